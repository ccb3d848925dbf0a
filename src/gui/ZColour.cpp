#include "gui/ZColour.h"

#include <X11/Xlib.h>

#include "gui/ZXConnection.h"

namespace drem::gui {

namespace {
int Component(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
}  // namespace

int ZCOL(int red, int green, int blue) {
    Display* display = XDisplay();
    if (!display) return 0;
    XColor colour{};
    // 8-bit components become X's 16-bit units: 255 -> 0xFF00.
    colour.red = static_cast<unsigned short>(Component(red) << 8);
    colour.green = static_cast<unsigned short>(Component(green) << 8);
    colour.blue = static_cast<unsigned short>(Component(blue) << 8);
    colour.flags = DoRed;  // flags 1, as the allocation has always been made
    XAllocColor(display, DefaultColormap(display, 0), &colour);
    return static_cast<int>(colour.pixel);
}

}  // namespace drem::gui
