#pragma once
// A drawable with its GC: the target of a drawing context.

#include <X11/Xlib.h>

#include "gui/ZXConnection.h"

namespace drem::gui::context {

class ZDrawPen;
class ZDrawBrush;
class ZDrawFont;

class ZDrawDevice {
public:
    // Creates a GC for the drawable (none for drawable 0 or without a display).
    explicit ZDrawDevice(int drawable);
    virtual ~ZDrawDevice();
    ZDrawDevice(const ZDrawDevice&) = delete;
    ZDrawDevice& operator=(const ZDrawDevice&) = delete;

    virtual GC Get() { return gc; }
    virtual Drawable GetDrawable() { return drawable; }

    // Line width, dash and colour of the pen; null does nothing.
    void SetPen(ZDrawPen* pen);
    // The brush's effective colour as foreground; null does nothing.
    void SetBrush(ZDrawBrush* brush);
    // The font's X font (when it has one) for text; null does nothing.
    void SetFont(ZDrawFont* font);

    // The display when this device's X resources are still valid, else null.
    Display* Live() const { return owner.Live(); }

protected:
    ZDrawDevice() = default;  // for memory devices: no drawable, no GC

    Drawable drawable = 0;
    GC gc = nullptr;
    ZXOwner owner;
};

}  // namespace drem::gui::context
