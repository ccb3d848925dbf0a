/*
 * Allocates a fixed table of eight colours once, at construction, in the default colormap of
 * screen 0, and hands out their pixel values by index; Get answers 0 for any index outside
 * 0..Count()-1.
 */
#include "gui/ZColourListSimple.h"

#include <X11/Xlib.h>

#include "gui/ZXConnection.h"

namespace drem::gui {

namespace {
struct Rgb16 {
    unsigned short r, g, b;
};
constexpr Rgb16 kColours[8] = {
    {0xFF00, 0xFF00, 0xFF00}, {0x0000, 0x0000, 0xFF00}, {0xFF00, 0xFF00, 0x0000}, {0xFF00, 0x0000, 0x0000},
    {0xFF00, 0x0000, 0xFF00}, {0x0000, 0xFF00, 0xFF00}, {0x8000, 0xFF00, 0x0000}, {0xFF00, 0xEC00, 0xC800},
};
}  // namespace

ZColourListSimple::ZColourListSimple() {
    Display* display = XDisplay();
    colours.reserve(8);
    for (const Rgb16& c : kColours) {
        XColor colour{};
        colour.red = c.r;
        colour.green = c.g;
        colour.blue = c.b;
        colour.flags = DoRed | DoGreen | DoBlue;
        // Without a display no allocation is made, yet a pixel is still pushed, so Count() stays 8
        // and the indices keep their meaning; the zeroed XColor then gives 0.
        if (display) XAllocColor(display, DefaultColormap(display, 0), &colour);
        colours.push_back(static_cast<int>(colour.pixel));
    }
}

int ZColourListSimple::Get(int index) const {
    return index >= 0 && index < Count() ? colours[static_cast<std::size_t>(index)] : 0;
}

}  // namespace drem::gui
