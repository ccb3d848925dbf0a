#pragma once
// An X pixmap: an off-screen buffer, or an image made from XPM data.

#include <X11/Xlib.h>

#include "gui/ZXConnection.h"
#include "system/datastring.h"

namespace drem::gui::context {

class ZDrawBitmap {
public:
    ZDrawBitmap() = default;
    explicit ZDrawBitmap(int) {}
    ZDrawBitmap(int, int, int, int, void*) {}
    ZDrawBitmap(const data::datastring<32, char>&, bool, int) {}
    ZDrawBitmap(void* xpm, int width, int height, bool flag);
    virtual ~ZDrawBitmap();
    ZDrawBitmap(const ZDrawBitmap&) = delete;
    ZDrawBitmap& operator=(const ZDrawBitmap&) = delete;

    virtual bool Use() { return false; }

    // Without data: an empty pixmap of width × height at the root depth
    // (nothing for a size outside 1..32767). With data (an XPM image as an
    // array of strings): the image, whose size then comes from the data;
    // data that does not parse leaves a 1 × 1 bitmap without a pixmap.
    // Does nothing when a pixmap exists already.
    bool Create(void* xpm, int width, int height, bool flag);
    bool Create(int) { return false; }
    bool Create(int, int, int, int, void*) { return false; }
    bool Create(const data::datastring<32, char>&, bool, int) { return false; }

    unsigned Width() const { return pixmap ? width : 0; }
    unsigned Height() const { return pixmap ? height : 0; }
    Pixmap GetPixmap() const { return pixmap; }
    bool Flag() const { return flag; }

    // Whether the strings look like a complete XPM image: a header of four
    // sane numbers, then the colour lines and rows it announces, none of
    // them null or short. The XPM reader itself trusts its input.
    static bool CheckXpm(const char* const* data);

protected:
    unsigned width = 0;
    unsigned height = 0;
    bool flag = false;
    Pixmap pixmap = 0;
    ZXOwner owner;
};

}  // namespace drem::gui::context
