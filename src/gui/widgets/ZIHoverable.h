#pragma once
// The two outline colours of a control under the pointer.

namespace drem::gui {

class ZIHoverable {
public:
    virtual ~ZIHoverable() = default;
    // Buttons draw `off` while their value is 0 and `on` while it is 1; a
    // dial uses the first as its plain outline and the second under the pointer.
    virtual void SetHoverColours(int off, int on) {
        hoverOff = off;
        hoverOn = on;
    }

protected:
    int hoverOn = 0;
    int hoverOff = 0;
};

}  // namespace drem::gui
