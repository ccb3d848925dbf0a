/*
 * Wraps a drawable and a GC created for it, and applies pens, brushes and fonts to whichever GC
 * Get() returns. Subclasses override Get and GetDrawable, so SetPen, SetBrush and SetFont act on
 * the subclass's GC. Every call checks Live() first, so nothing reaches X once the connection has
 * gone.
 */
#include "gui/context/ZDrawDevice.h"

#include "gui/context/ZDrawBrush.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawPen.h"

namespace drem::gui::context {

ZDrawDevice::ZDrawDevice(int drawable_) : drawable(static_cast<Drawable>(static_cast<unsigned>(drawable_))) {
    Display* display = owner.Live();
    // A GC made with an empty value mask starts from X defaults; pens, brushes and fonts change it
    // later.
    if (display && drawable) gc = XCreateGC(display, drawable, 0, nullptr);
}

ZDrawDevice::~ZDrawDevice() {
    Display* display = owner.Live();
    if (!display) return;
    // Flushes before freeing the GC so that drawing requests still queued are sent.
    XFlush(display);
    if (gc) XFreeGC(display, gc);
    gc = nullptr;
}

void ZDrawDevice::SetPen(ZDrawPen* pen) {
    Display* display = Live();
    GC target = Get();
    if (!pen || !display || !target) return;
    // Pen width 0 gives X's thin lines; CapNotLast leaves out the end point of each segment.
    XSetLineAttributes(display, target, pen->width, pen->dashed ? LineOnOffDash : LineSolid, CapNotLast, JoinRound);
    XSetForeground(display, target, pen->colour);
}

void ZDrawDevice::SetBrush(ZDrawBrush* brush) {
    Display* display = Live();
    GC target = Get();
    if (!brush || !display || !target) return;
    // Cast through unsigned so a negative colour becomes a 32-bit pixel value rather than a
    // sign-extended one.
    XSetForeground(display, target, static_cast<unsigned long>(static_cast<unsigned>(brush->EffectiveColour())));
}

void ZDrawDevice::SetFont(ZDrawFont* font) {
    Display* display = Live();
    GC target = Get();
    if (!font || !display || !target) return;
    // A GC font of 0 is not a font; a font that did not load keeps the GC's.
    if (font->GetFont()) XSetFont(display, target, font->GetFont());
}

}  // namespace drem::gui::context
