#pragma once
#include "gui/context/ZDrawDevice.h"

namespace drem::gui::context {

class ZDrawBitmap;

// Draws into a bitmap's pixmap through a GC of its own (double buffering).
class ZDrawMemoryDevice : public ZDrawDevice {
public:
    // Neither the parent device nor the bitmap is owned.
    ZDrawMemoryDevice(ZDrawDevice* parent, ZDrawBitmap* bitmap);
    ~ZDrawMemoryDevice() override;

    GC Get() override { return ownGc; }
    Drawable GetDrawable() override;

    // Re-targets the device to another bitmap (null does nothing).
    void Select(ZDrawBitmap* bitmap);

    ZDrawDevice* Parent() const { return parent; }
    ZDrawBitmap* Bitmap() const { return bitmap; }

private:
    void MakeGc();

    ZDrawDevice* parent;
    ZDrawBitmap* bitmap;
    GC ownGc = nullptr;
};

}  // namespace drem::gui::context
