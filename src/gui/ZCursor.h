#pragma once
// The plug-in's mouse pointer.

#include <X11/Xlib.h>

#include "gui/ZXConnection.h"

namespace drem::gui {

class ZCursor {
public:
    // The arrow's two 24 × 24 bitmaps (X bitmap layout, rows of 3 bytes,
    // least significant bit first): the outline and the filled silhouette.
    static constexpr int kArrowSize = 24;
    static const unsigned char kArrowImage[72];
    static const unsigned char kArrowMask[72];

    ZCursor() = default;
    // Type 0: an invisible cursor; 2: the hand; 3: the watch; any other:
    // the left pointer. The cursor is shown on `window` at once.
    ZCursor(unsigned type, int window);
    virtual ~ZCursor();
    ZCursor(const ZCursor&) = delete;
    ZCursor& operator=(const ZCursor&) = delete;

    virtual void Set();
    virtual void Free();

    // The orange arrow with a black outline, hot spot at its top-left pixel.
    // Replaces a cursor made before.
    bool CreateDefault();

    Cursor GetCursor() const { return cursor; }
    bool Hidden() const { return hidden != 0; }

    unsigned type = 0;
    Window window = 0;  // set by the owner
    int hidden = 0;
    Cursor cursor = 0;

protected:
    void Release();
    ZXOwner owner;
};

// A cursor that remembers whether it is shown; the plug-in does not use it.
class ZCursorDefault : public ZCursor {
public:
    using ZCursor::ZCursor;
    void Set() override;
    void Free() override;

    bool active = false;
};

}  // namespace drem::gui
