/*
 * Turns text into one-bit ZMonoImage bitmaps and puts them back on a drawable, so text can be
 * turned by any angle with X core calls alone. Render draws a string into a depth-1 pixmap and
 * reads it back pixel by pixel. Turn90 and Rotate map such an image into a new one by resampling.
 * Stamp packs an image into a stipple and fills through it with the function, plane mask and
 * colours of a given GC. Images made by Turn90 and Rotate always have odd sides.
 */
#include "gui/context/ZTextRaster.h"

#include <X11/Xutil.h>

#include <cmath>
#include <cstring>

#include "gui/context/ZDrawFont.h"

namespace drem::gui::context {

namespace {
// An odd side has a centre pixel, which lets a turn about the centre map pixel centres onto pixel
// centres.
int MakeOdd(int v) { return v % 2 ? v : v + 1; }
}  // namespace

ZMonoImage ZTextRaster::Turn90(const ZMonoImage& source) {
    const int w = source.width;
    const int h = source.height;
    // The sides swap: a 7×4 source gives a 5×7 target, because the side of 4 becomes 5.
    ZMonoImage target(MakeOdd(h), MakeOdd(w));
    // Target row i counted from the bottom shows source column i, target
    // column j shows source row j: the pixel centres line up exactly, and
    // the extra line of an even side stays empty at the top or right.
    for (int i = 0; i < target.height; ++i)
        for (int j = 0; j < target.width; ++j)
            if (source.Get(i, j)) target.Set(j, target.height - 1 - i);
    return target;
}

ZMonoImage ZTextRaster::Rotate(const ZMonoImage& source, int angle) {
    angle %= 360;
    double c = 0.0, s = 0.0;
    // % keeps the sign (-90 % 360 is -90), so 360 is added to reach the quarter cases. The default
    // branch uses the signed angle, which cosine and sine accept as is.
    switch ((angle + 360) % 360) {
        // Quarter turns are exact; sin and cos of them are not.
        case 0: c = 1.0; break;
        case 90: s = 1.0; break;
        case 180: c = -1.0; break;
        case 270: s = -1.0; break;
        default: {
            const double radians = angle * 0.017453292;
            c = std::cos(radians);
            s = std::sin(radians);
        }
    }
    const double w = source.width;
    const double h = source.height;
    // This is the bounding box of the turned rectangle plus just under three pixels of slack
    // before truncation. Example: 10×4 at 90 degrees gives 4 + 2.99999 → 6 → 7 wide and 10 +
    // 2.99999 → 12 → 13 high.
    const int tw = MakeOdd(static_cast<int>(std::fabs(h * s) + std::fabs(w * c) + 2.99999));
    const int th = MakeOdd(static_cast<int>(std::fabs(h * c) + std::fabs(w * s) + 2.99999));
    ZMonoImage target(tw, th);
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            // Back from the target pixel's centre to the source (y grows
            // downwards, so a counter-clockwise turn on the screen).
            const double dx = tx + 0.5 - tw / 2.0;
            const double dy = ty + 0.5 - th / 2.0;
            const double sx = dx * c - dy * s + w / 2.0;
            const double sy = dx * s + dy * c + h / 2.0;
            // floor is used instead of truncation so that values in (-1, 0) give -1, outside the
            // source, and not row or column 0.
            if (source.Get(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)))) target.Set(tx, ty);
        }
    }
    return target;
}

bool ZTextRaster::Render(Display* display, Drawable drawable, ZDrawFont* font, const char* text, int width,
                         int height, int x, int y, ZMonoImage* out) {
    // On these failures out is left untouched.
    if (!display || !drawable || !font || !font->Loaded() || !text || !out) return false;
    // Sides are kept within the signed 16-bit range of X coordinates.
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return false;
    Pixmap canvas = XCreatePixmap(display, drawable, static_cast<unsigned>(width), static_cast<unsigned>(height), 1);
    if (!canvas) return false;
    XGCValues values{};
    // At depth 1, pixel 0 is blank and 1 is ink. A new pixmap's contents are undefined, so it is
    // first cleared with foreground 0, and the text is then drawn with foreground 1.
    values.background = 0;
    values.foreground = 0;
    values.font = font->GetFont();
    GC gc = XCreateGC(display, canvas, GCBackground | GCForeground | GCFont, &values);
    XFillRectangle(display, canvas, gc, 0, 0, static_cast<unsigned>(width) + 1, static_cast<unsigned>(height) + 1);
    XSetForeground(display, gc, 1);
    // x, y is the origin on the text's baseline inside the pixmap; glyph parts outside width ×
    // height are clipped.
    XDrawString(display, canvas, gc, x, y, text, static_cast<int>(std::strlen(text)));
    // An XYPixmap with plane mask 1 fetches the single plane only.
    XImage* image = XGetImage(display, canvas, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                              XYPixmap);
    // The GC and pixmap are freed before the null check, so both paths release them.
    XFreeGC(display, gc);
    XFreePixmap(display, canvas);
    if (!image) return false;
    *out = ZMonoImage(width, height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (XGetPixel(image, col, row) & 1) out->Set(col, row);
    XDestroyImage(image);
    return true;
}

void ZTextRaster::Stamp(Display* display, Drawable drawable, GC model, const ZMonoImage& image, int x, int y,
                        bool useColour, unsigned long colour) {
    if (!display || !drawable || !model || image.width < 1 || image.height < 1) return;
    const unsigned W = static_cast<unsigned>(image.width);
    const unsigned H = static_cast<unsigned>(image.height);
    Pixmap stipple = XCreatePixmap(display, drawable, W, H, 1);
    if (!stipple) return;

    // Rows of ((W - 1) >> 3) + 1 bytes, most significant bit first.
    const int stride = ((image.width - 1) >> 3) + 1;
    std::vector<char> packed(static_cast<std::size_t>(stride) * H, 0);
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col)
            if (image.Get(col, row)) packed[static_cast<std::size_t>(row) * stride + (col >> 3)] |= static_cast<char>(0x80 >> (col & 7));
    // The image is an XYBitmap of depth 1 with offset 0 and 8-bit padding over the packed vector.
    // Byte and bit order are then forced to MSBFirst to match the packing.
    XImage* bits = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 1, XYBitmap, 0,
                                packed.data(), W, H, 8, stride);
    if (bits) {
        bits->byte_order = MSBFirst;
        bits->bitmap_bit_order = MSBFirst;
        XGCValues values{};
        values.foreground = 1;
        values.background = 0;
        GC bitGc = XCreateGC(display, stipple, GCForeground | GCBackground, &values);
        XPutImage(display, stipple, bitGc, bits, 0, 0, 0, 0, W, H);
        XFreeGC(display, bitGc);
        // XDestroyImage frees a non-null data pointer, which would free the vector's buffer a
        // second time.
        bits->data = nullptr;  // the vector owns it
        XDestroyImage(bits);

        // The fresh GC copies only the function, plane mask, foreground and background from model,
        // so model's own fill style, stipple and clip stay unchanged.
        GC stamp = XCreateGC(display, drawable, 0, nullptr);
        XCopyGC(display, model, GCFunction | GCPlaneMask | GCForeground | GCBackground, stamp);
        if (useColour) XSetForeground(display, stamp, colour);
        XSetFillStyle(display, stamp, FillStippled);
        XSetStipple(display, stamp, stipple);
        // The stipple origin at x, y lines up bit (0,0) of the image with the rectangle's corner.
        // FillStippled paints only where bits are 1 and leaves the other pixels as they were.
        XSetTSOrigin(display, stamp, x, y);
        XFillRectangle(display, drawable, stamp, x, y, W, H);
        XFreeGC(display, stamp);
    }
    XFreePixmap(display, stipple);
}

}  // namespace drem::gui::context
