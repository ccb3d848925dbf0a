/*
 * Gives a drawing device its own GC on a bitmap's pixmap, so drawing goes off-screen. Get and
 * GetDrawable are overridden, so every ZDrawDevice setter and ZDrawing call targets the bitmap.
 * Select swaps the bitmap and rebuilds the GC, since a GC is bound to a drawable's depth and
 * screen.
 */
#include "gui/context/ZDrawMemoryDevice.h"

#include "gui/context/ZDrawBitmap.h"

namespace drem::gui::context {

// The base default constructor leaves the base drawable and gc empty; only ownGc is used.
ZDrawMemoryDevice::ZDrawMemoryDevice(ZDrawDevice* parent_, ZDrawBitmap* bitmap_) : parent(parent_), bitmap(bitmap_) {
    MakeGc();
}

ZDrawMemoryDevice::~ZDrawMemoryDevice() {
    Display* display = Live();
    if (display && ownGc) XFreeGC(display, ownGc);
    ownGc = nullptr;
}

// A bitmap without a pixmap gives drawable 0, which makes ZDrawing's Target refuse to draw.
Drawable ZDrawMemoryDevice::GetDrawable() { return bitmap ? bitmap->GetPixmap() : 0; }

void ZDrawMemoryDevice::MakeGc() {
    Display* display = Live();
    if (!display || !bitmap || !bitmap->GetPixmap()) return;
    // A bitmap that has no pixmap leaves ownGc null, and drawing through this device then does
    // nothing.
    ownGc = XCreateGC(display, bitmap->GetPixmap(), 0, nullptr);
}

void ZDrawMemoryDevice::Select(ZDrawBitmap* next) {
    if (!next) return;
    bitmap = next;
    Display* display = Live();
    // The old GC is freed before MakeGc runs, and a failed MakeGc leaves ownGc null rather than
    // pointing at a stale GC.
    if (display && ownGc) XFreeGC(display, ownGc);
    ownGc = nullptr;
    MakeGc();
}

}  // namespace drem::gui::context
