#pragma once
#include "gui/context/ZDrawBitmap.h"

namespace drem::gui::context {

// A bitmap that can serve as a mask; nothing in this system makes one.
class ZDrawBitmapMask : public ZDrawBitmap {
public:
    ZDrawBitmapMask() = default;
    ZDrawBitmapMask(unsigned char* xpm, int width_, int height_) { Create(xpm, width_, height_, false); }
    explicit ZDrawBitmapMask(int) {}

    bool Use() override { return use; }
    void SetMask(ZDrawBitmap*, int value) {
        use = false;
        mask = value;
    }
    int Mask() const { return mask; }

private:
    int mask = 0;
    bool use = false;
};

}  // namespace drem::gui::context
