/*
 * Makes an X pixmap for a bitmap in one of two ways: blank at the root window's depth, or decoded
 * from XPM string data. XPM data is checked by CheckXpm first, and Create reads it only when the
 * check passes. The pixmap is freed in the destructor only while owner.Live() still returns a
 * display. Width and height stay readable after a failure, but Width() and Height() report 0
 * whenever there is no pixmap.
 */
#include "gui/context/ZDrawBitmap.h"

#include <X11/xpm.h>

#include <cstdio>
#include <cstring>

namespace drem::gui::context {

namespace {
constexpr int kLargestSide = 32767;  // X sizes are 16-bit
// Upper bound on the colour count that CheckXpm accepts in the header.
constexpr int kMostColours = 1 << 16;
// Upper bound on the characters per pixel; one per pixel is the usual case.
constexpr int kMostCharsPerPixel = 8;
}  // namespace

ZDrawBitmap::ZDrawBitmap(void* xpm, int width_, int height_, bool flag_) { Create(xpm, width_, height_, flag_); }

// A closed connection has already released the server-side pixmap, so nothing is freed then.
ZDrawBitmap::~ZDrawBitmap() {
    Display* display = owner.Live();
    if (display && pixmap) XFreePixmap(display, pixmap);
    pixmap = 0;
}

bool ZDrawBitmap::CheckXpm(const char* const* data) {
    if (!data || !data[0]) return false;
    int w = 0, h = 0, colours = 0, cpp = 0;
    // The header must yield all four numbers; "16 16 4 1" gives w=16, h=16, colours=4, cpp=1.
    if (std::sscanf(data[0], "%d %d %d %d", &w, &h, &colours, &cpp) != 4) return false;
    if (w < 1 || h < 1 || w > kLargestSide || h > kLargestSide) return false;
    if (colours < 1 || colours > kMostColours || cpp < 1 || cpp > kMostCharsPerPixel) return false;
    // Colour lines sit at indices 1..colours; each must be at least cpp characters long to hold
    // its key.
    for (int i = 1; i <= colours; ++i)
        if (!data[i] || std::strlen(data[i]) < static_cast<std::size_t>(cpp)) return false;
    // Computed in size_t so the product is compared against strlen without sign conversion.
    const std::size_t row = static_cast<std::size_t>(w) * static_cast<std::size_t>(cpp);
    for (int i = 0; i < h; ++i) {
        // Pixel rows follow the colour lines: with 4 colours and h=16 they are data[5]..data[20],
        // each needing at least w*cpp characters.
        const char* line = data[1 + colours + i];
        if (!line || std::strlen(line) < row) return false;
    }
    return true;
}

bool ZDrawBitmap::Create(void* xpm, int width_, int height_, bool flag_) {
    // A bitmap is created at most once; a second call returns false and changes nothing.
    if (pixmap) return false;
    // A fresh owner ties the coming pixmap to the connection that is live now.
    owner = ZXOwner();
    flag = flag_;
    // Negative sizes are clamped to 0 here, while the checks below still test the raw arguments.
    width = static_cast<unsigned>(width_ < 0 ? 0 : width_);
    height = static_cast<unsigned>(height_ < 0 ? 0 : height_);
    Display* display = owner.Live();

    if (!xpm) {
        // A pixmap of size 0 (or beyond X's 16 bits) is an X error.
        if (!display || width_ < 1 || height_ < 1 || width_ > kLargestSide || height_ > kLargestSide) return false;
        // The pixmap takes the root window of the default screen and uses the clamped width and
        // height set above.
        const int screen = DefaultScreen(display);
        pixmap = XCreatePixmap(display, RootWindow(display, screen), width, height,
                               static_cast<unsigned>(DefaultDepth(display, screen)));
        return pixmap != 0;
    }

    char** lines = static_cast<char**>(xpm);
    if (display && CheckXpm(lines)) {
        XpmAttributes attributes{};
        // XpmReturnInfos asks for extra results that XpmFreeAttributes must release on every path
        // below.
        attributes.valuemask = XpmReturnInfos | XpmCloseness;  // 0x1100
        attributes.closeness = 40000;
        Pixmap image = 0, shape = 0;
        const int status =
            XpmCreatePixmapFromData(display, DefaultRootWindow(display), lines, &image, &shape, &attributes);
        // The shape is freed before the status is tested, so it is never kept on any path.
        if (shape) XFreePixmap(display, shape);  // a shape mask is not used
        // Positive Xpm status values are warnings (such as an approximated colour), so they still
        // count as success.
        if (status >= XpmSuccess && image) {
            pixmap = image;
            // With data, the size comes from the decoded image and the width and height arguments
            // are discarded.
            width = attributes.width;
            height = attributes.height;
            XpmFreeAttributes(&attributes);
            return true;
        }
        if (image) XFreePixmap(display, image);
        XpmFreeAttributes(&attributes);
    }
    // On any failure pixmap stays 0, so Width() and Height() still answer 0 despite these values.
    width = 1;
    height = 1;
    return false;
}

}  // namespace drem::gui::context
