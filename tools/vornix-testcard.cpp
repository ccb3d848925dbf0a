// Draws a test card of the drawing layer and writes it as PNG images, so
// that a person can look at what the toolkit puts on the screen:
//
//   tools/with-xvfb.sh build/x86_64/vornix-testcard OUTDIR
//
// writes OUTDIR/testcard.png (primitives, labels in the three fonts, vertical
// and rotated text, the logo, the palette) and OUTDIR/digits.png (the pixel
// digits, magnified). The images are converted with ImageMagick's convert;
// without it the PPM files are kept.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/ZGlobals.h"
#include "editor/ZStaticData.h"
#include "gui/ZControl.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawPen.h"
#include "gui/context/ZDrawing.h"
#include "images/text_logo.h"

using namespace drem::gui;
using namespace drem::gui::context;
using Rect = ZDrawing::Rectangle;
using Pt = ZDrawing::Point;

namespace {

// Sets the inherited window to the given drawable, so a ZDrawing built on this control draws into
// that pixmap off screen, which WritePpm later reads back.
class Canvas : public ZControl {
public:
    explicit Canvas(Drawable d, ZGlobals* g) : ZControl(g) { window = d; }
};

// Reads the drawable back over dps with XGetImage and writes a binary PPM: a P6 header, then one
// RGB byte triple per pixel, row by row from the top left. It answers false, with nothing written,
// when the image cannot be taken or the file cannot be opened.
bool WritePpm(Drawable d, int w, int h, const std::string& path) {
    XImage* image = XGetImage(dps, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        XDestroyImage(image);
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    // Pixels are read through the default visual, which matches because both pixmaps are created
    // with the default depth of the default screen.
    Visual* v = DefaultVisual(dps.load(), DefaultScreen(dps.load()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            XColor c{};
            c.pixel = XGetPixel(image, x, y);
            if (v->c_class == TrueColor) {
                c.red = static_cast<unsigned short>(((c.pixel & v->red_mask) >> 16) << 8);
                c.green = static_cast<unsigned short>(((c.pixel & v->green_mask) >> 8) << 8);
                c.blue = static_cast<unsigned short>((c.pixel & v->blue_mask) << 8);
            } else {
                // Any other visual asks the server for the colormap entry, one round trip per
                // pixel; the answer is in 16-bit channels like the TrueColor branch.
                XQueryColor(dps, DefaultColormap(dps.load(), DefaultScreen(dps.load())), &c);
            }
            const unsigned char rgb[3] = {static_cast<unsigned char>(c.red >> 8), static_cast<unsigned char>(c.green >> 8),
                                          static_cast<unsigned char>(c.blue >> 8)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
    XDestroyImage(image);
    return true;
}

// Converts to PNG (optionally magnified); keeps the PPM when that fails.
void Publish(const std::string& ppm, const std::string& png, int scale) {
    // With scale 8 the command becomes convert 'x.ppm' -scale 800% 'x.png', so the 84 by 14 digits
    // become 672 by 112. The error output of convert is discarded; only its exit status decides.
    std::string command = "convert '" + ppm + "'";
    if (scale > 1) command += " -scale " + std::to_string(scale * 100) + "%";
    command += " '" + png + "' 2>/dev/null";
    if (std::system(command.c_str()) == 0) {
        std::remove(ppm.c_str());
        std::printf("%s\n", png.c_str());
    } else {
        std::printf("%s (convert failed; PPM kept)\n", ppm.c_str());
    }
}

// Leaves its font and text colour in force afterwards, so each section below sets its own font and
// colour again before drawing.
void Heading(ZDrawing& d, ZDrawFont* font, const char* text, int x, int y) {
    d.SetFont(font);
    d.SetTextColour(statdata.Colour(2), false);
    d.DrawText(text, x, y);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    // The result is not checked, so an existing directory is fine; a directory that cannot be made
    // shows up later as a failed fopen and exit status 1.
    mkdir(out.c_str(), 0755);
    if (!GuiLoad()) return 1;

    constexpr int W = 640, H = 420;
    const int screen = DefaultScreen(dps.load());
    // Depth and screen must match the default visual that WritePpm uses to decode the pixels.
    Pixmap card = XCreatePixmap(dps, RootWindow(dps.load(), screen), W, H, static_cast<unsigned>(DefaultDepth(dps.load(), screen)));
    ZGlobals globals;
    Canvas canvas(card, &globals);
    ZDrawing d(&canvas, &globals);
    ZDrawFont* small = statdata.FindFont(7, false, false);
    ZDrawFont* normal = statdata.FindFont(10, false, false);
    ZDrawFont* large = statdata.FindFont(12, true, false);
    const int white = statdata.Colour(0), black = statdata.Colour(20), ground = statdata.Colour(25);

    // X leaves a new pixmap's contents undefined, so the whole card is painted with the ground
    // colour before anything is drawn on it.
    d.SetColours(ground, ground, ground, white, white, white, white);
    d.DrawBackground(Rect(0, 0, W, H), false);

    // Primitives.
    Heading(d, normal, "Primitives", 10, 6);
    ZDrawPen thin(statdata.Colour(0), 1, false), thick(statdata.Colour(12), 3, false),
        dashed(statdata.Colour(1), 1, true);
    d.SetPen(&thin);
    d.DrawRect(10, 26, 60, 76);
    d.SetBrush(statdata.FindBrush(statdata.Colour(4)));
    d.FillRect(70, 26, 120, 76);
    d.SetPen(&thick);
    d.DrawRoundedRect(130, 26, 190, 76, 12, 12);
    d.SetBrush(statdata.FindBrush(statdata.Colour(13)));
    d.FillRoundedRect(200, 26, 260, 76, 12, 12);
    d.SetPen(&dashed);
    d.DrawEllipse(270, 26, 320, 76);
    d.DrawLine(10, 84, 320, 84);
    d.SetBrush(statdata.FindBrush(statdata.Colour(10)));
    d.FillPie(330, 26, 380, 76, 30, 300);
    d.SetBrush(statdata.FindBrush(statdata.Colour(7)));
    d.FillChord(390, 26, 440, 76, 0, 200);
    Pt star[5] = {{475, 26}, {490, 76}, {450, 45}, {500, 45}, {460, 76}};
    d.SetBrush(statdata.FindBrush(statdata.Colour(1)));
    d.FillPoly(star, 5);
    d.SetPen(&thin);
    Pt zigzag[5] = {{510, 76}, {530, 26}, {550, 76}, {570, 26}, {590, 76}};
    d.DrawPoly(zigzag, 5);

    // Pixel digits, at their real size here and magnified below.
    Heading(d, normal, "Digits", 10, 92);
    d.SetForegroundColour(false);
    // Digits sit at an 8-pixel pitch from x 10, so digit 9 starts at x 82.
    for (int digit = 0; digit < 10; ++digit) d.DrawPixelNumber(10 + digit * 8, 108, digit);

    // Labels in the three fonts, with their placement flags.
    Heading(d, normal, "Labels (7, 10, 12 bold)", 10, 130);
    ZDrawFont* fonts[3] = {small, normal, large};
    const char* names[3] = {"size 7", "size 10", "size 12 bold"};
    // Each box shows a different flag combination: 3, none, and 12.
    const int flags[3] = {1 | 2, 0, 4 | 8};
    for (int i = 0; i < 3; ++i) {
        // Boxes are 150 pixels wide at a 160-pixel step, leaving 10-pixel gaps: 10..160, 170..320,
        // 330..480.
        const Rect box(10 + i * 160, 150, 160 + i * 160, 190);
        d.SetPen(&thin);
        d.SetForegroundColour(false);
        d.DrawRect(box);
        d.SetFont(fonts[i]);
        d.SetTextColour(white, false);
        d.DrawLabel(names[i], box, flags[i], Pt(0, 0));
    }
    d.SetFont(large);
    d.SetTextColour(statdata.Colour(1), false);
    d.DrawLabel("Coffee is ready.", Rect(10, 196, 490, 226), 0, Pt(0, 0));

    // Turned text.
    Heading(d, normal, "Vertical", 500, 130);
    d.SetFont(normal);
    d.SetTextColour(white, false);
    d.DrawVerticalLabel("Vertical 12", Rect(500, 150, 530, 260), 0, 0, Pt(0, 0), false, false, nullptr);
    d.SetTextColour(statdata.Colour(12), false);
    d.DrawRotatedText("Rotated 30", Rect(530, 150, 630, 260), 30, 0, Pt(0, 0));

    // The logo, double-buffered through a memory device like the panel does.
    Heading(d, normal, "Logo", 10, 234);
    // The image data is const, but ZDrawBitmap takes a plain char**.
    ZDrawBitmap logo(const_cast<char**>(drem::images::text_logo), 0, 0, false);
    // The logo goes into a memory device made from the drawing's device, and DrawMemory then
    // copies its whole area to (10, 252) on the card.
    ZDrawMemoryDevice logoDevice(d.GetDevice(), &logo);
    d.DrawMemory(&logoDevice, Pt(10, 252), Rect(0, 0, static_cast<int>(logo.Width()), static_cast<int>(logo.Height())));

    // The palette.
    Heading(d, normal, "Palette 0..28", 10, 292);
    d.SetFont(small);
    for (int n = 0; n < ZStaticData::kColours; ++n) {
        // Fifteen swatches to a row at a 41-pixel pitch and 50-pixel row step; colour 16 lands at
        // (51, 362), with its number label in the 14 pixels under the swatch.
        const int x = 10 + (n % 15) * 41, y = 312 + (n / 15) * 50;
        d.SetBrush(statdata.FindBrush(statdata.Colour(n)));
        d.FillRect(x, y, x + 36, y + 30);
        d.SetPen(&thin);
        d.DrawRect(x, y, x + 36, y + 30);
        d.SetTextColour(white, false);
        d.DrawLabel(std::to_string(n).c_str(), Rect(x, y + 30, x + 36, y + 44), 0, Pt(0, 0));
    }

    // The digits alone, magnified.
    Pixmap digits = XCreatePixmap(dps, RootWindow(dps.load(), screen), 84, 14, static_cast<unsigned>(DefaultDepth(dps.load(), screen)));
    Canvas digitCanvas(digits, &globals);
    ZDrawing dd(&digitCanvas, &globals);
    dd.SetColours(black, black, black, white, white, white, white);
    // Sets black as the X foreground of the device's handle right before FillRect covers the whole
    // 84 by 14 pixmap, whose contents are otherwise undefined.
    XSetForeground(dps, dd.GetDevice()->Get(), static_cast<unsigned long>(black));
    dd.FillRect(0, 0, 84, 14);
    dd.SetForegroundColour(false);
    for (int digit = 0; digit < 10; ++digit) dd.DrawPixelNumber(2 + digit * 8, 1, digit);

    // Only a failed read-back sets status 1; a failed convert keeps the PPM and still exits 0.
    int status = 0;
    if (WritePpm(card, W, H, out + "/testcard.ppm"))
        Publish(out + "/testcard.ppm", out + "/testcard.png", 1);
    else
        status = 1;
    if (WritePpm(digits, 84, 14, out + "/digits.ppm"))
        Publish(out + "/digits.ppm", out + "/digits.png", 8);
    else
        status = 1;
    // The pixmaps are freed here, while the canvases and drawings that refer to them are destroyed
    // when main returns.
    XFreePixmap(dps, card);
    XFreePixmap(dps, digits);
    return status;
}
