/*
 * Implements the integer range control shared by the dials. Bitmap faces, the double buffer and
 * the mouse handling live here, on top of the inherited range, clamp and reset helpers.
 * MouseStateChanged tracks hover, and inside the handle zone a middle press steps the value by
 * one. Other presses record the pointer's root position as the drag origin and open an edit
 * gesture (kEditKind, value2 1) that the release closes with value2 0; a subclass turns the motion
 * in between into ValueChange calls, which send kind 5 events. SetDoubleBuffer replaces the handle
 * face only when kFaces is already set, and it needs bufferWidth and bufferHeight set beforehand.
 */
#include "gui/widgets/ZControllable.h"

#include <cmath>
#include <cstdint>

#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"

namespace drem::gui {

using context::ZInput;

ZControllable<int, false>::ZControllable(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_,
                                         int style_, int x, int y, int width, int height, int parentWindow_,
                                         bool flag)
    : ZLabel<false>(globals_, parent_, id_, name_, style_, x, y, width, height, parentWindow_, flag),
      valueColour(ZCOL(0, 255, 255)),
      controlColours{statdata.Colour(4), statdata.Colour(4), statdata.Colour(0), statdata.Colour(10)} {}

ZControllable<int, false>::~ZControllable() {
    DeleteFaces();
    DeleteBuffer();
}

void ZControllable<int, false>::DeleteFaces() {
    delete deviceBackground;
    delete deviceHandle;
    deviceBackground = deviceHandle = nullptr;
    delete faceBackground;
    delete faceHandle;
    faceBackground = faceHandle = nullptr;
}

void ZControllable<int, false>::DeleteBuffer() {
    delete deviceBuffer;
    deviceBuffer = nullptr;
    delete buffer;
    buffer = nullptr;
}

void ZControllable<int, false>::SetType(int t) { type = t; }

// Only the value goes back to the default here; no repaint and no event follow from this method.
void ZControllable<int, false>::Reset() { ResetValue(); }

void ZControllable<int, false>::SetValueRange(int min, int max, int def) { ZIControllable<int>::SetValueRange(min, max, def); }

void ZControllable<int, false>::SetControlColours(int a, int b, int c, int handle) {
    controlColours[0] = a;
    controlColours[1] = b;
    controlColours[2] = c;
    controlColours[3] = handle;
}

void ZControllable<int, false>::SetValueColour(int colour) { valueColour = colour; }
int ZControllable<int, false>::GetValueColour() { return valueColour; }
void ZControllable<int, false>::SetValueFont(context::ZDrawFont* f) { valueFont = f; }
void ZControllable<int, false>::SetHoverColours(int normal, int hover) { ZIHoverable::SetHoverColours(normal, hover); }
void ZControllable<int, false>::SetHandleZone(const Rectangle& zone) { handleZone = zone; }

// The arguments are stored in reverse index order: `handle` goes to slot 3 and `third` to slot 2.
void ZControllable<int, false>::SetHandleColours(int handle, int third) {
    controlColours[3] = handle;
    controlColours[2] = third;
}

// No method shown here clears kValueZone again once a zone has been set.
void ZControllable<int, false>::SetValueZone(const Rectangle& zone) {
    valueZone = zone;
    type |= kValueZone;
}

void ZControllable<int, false>::SetValueOffset(const Point& offset) { valueOffset = offset; }

// On success, handleRect becomes the handle bitmap's size at the origin, and CalcHandleOffset
// subtracts its width. On failure, the bitmaps passed in are deleted.
void ZControllable<int, false>::SetBitmaps(context::ZDrawBitmap* background, context::ZDrawBitmap* handle) {
    DeleteFaces();
    if (background && handle && background->GetPixmap() && handle->GetPixmap()) {
        faceBackground = background;
        faceHandle = handle;
        context::ZDrawDevice* parentDevice = drawing ? drawing->GetDevice() : nullptr;
        deviceBackground = new context::ZDrawMemoryDevice(parentDevice, faceBackground);
        deviceHandle = new context::ZDrawMemoryDevice(parentDevice, faceHandle);
        type |= kFaces;
        handleRect = Rectangle(0, 0, static_cast<int>(handle->Width()), static_cast<int>(handle->Height()));
        return;
    }
    type &= ~kFaces;
    if (handle != background) delete handle;
    delete background;
}

// Any earlier buffer is freed first, so the method can be called again after a resize of
// bufferWidth and bufferHeight.
void ZControllable<int, false>::SetDoubleBuffer() {
    DeleteBuffer();
    context::ZDrawDevice* parentDevice = drawing ? drawing->GetDevice() : nullptr;
    // A window may be up to 32767 pixels a side; a buffer that large would
    // ask the server for gigabytes. Such a control draws straight into its
    // window instead.
    if (static_cast<long long>(bufferWidth) * bufferHeight <= kMostBufferPixels) {
        buffer = new context::ZDrawBitmap(nullptr, bufferWidth, bufferHeight, false);
        deviceBuffer = new context::ZDrawMemoryDevice(parentDevice, buffer);
    }
    // With faces, the supplied handle image is replaced by a blank bitmap of the same size, which
    // is then drawn into through deviceHandle.
    if (type & kFaces) {
        delete deviceHandle;
        delete faceHandle;
        faceHandle = new context::ZDrawBitmap(nullptr, handleRect.Width(), handleRect.Height(), false);
        deviceHandle = new context::ZDrawMemoryDevice(parentDevice, faceHandle);
    }
}

// The travel is the zone width minus the handle width. For example, with a zone from 10 to 110, a
// handle 20 wide, a minimum of 0, a value of 50 and a scale of 0.01, the travel is 80, v is 40 and
// the result is 50.
int ZControllable<int, false>::CalcHandleOffset() {
    const double travel = static_cast<double>(handleZone.right) - handleZone.left - handleRect.Width();
    const double v = travel * (static_cast<double>(value) - minimum) * scale;
    return handleZone.left + static_cast<int>(std::lround(v));
}

void ZControllable<int, false>::SendControlEvent() { SendEvent(5, 1, value, 0.0f, nullptr, this, nullptr); }

// A step below 1 is ignored. The value steps only if it is not already at the end it moves toward;
// for example, with a maximum of 100, a value of 98 and a step of 5, it becomes 103 and is clamped
// to 100.
void ZControllable<int, false>::ValueChange(bool up, int s) {
    if (s < 1) return;
    // 64 bits: a step added to a value near the ends of int must not wrap.
    std::int64_t v = value;
    if (up) {
        if (v < maximum) v += s;
    } else {
        if (v > minimum) v -= s;
    }
    if (v == value) return;
    // A single step from inside the range cannot leave it, so it is stored without clamping. A
    // multi-step change that SetValueClipped refuses ends here without a repaint or an event.
    if (s == 1) {
        SetValue(static_cast<int>(v), false);
    } else if (!SetValueClipped(Clamp(v))) {
        return;
    }
    Refresh();
    SendControlEvent();
}

// Returns false without a display or window, or when XQueryPointer reports the pointer on another
// screen. The outputs are left untouched in that case.
bool ZControllable<int, false>::QueryPointer(Point* inWindow, Point* onRoot) {
    Display* d = dps;
    if (!d || !window) return false;
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(d, window, &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
    if (inWindow) *inWindow = Point(wx, wy);
    if (onRoot) *onRoot = Point(rx, ry);
    return true;
}

void ZControllable<int, false>::MouseStateChanged(bool* state, int index) {
    ZWindow::MouseStateChanged(state, index);
    if (!state) return;
    // If the query fails, `where` stays at (-1, -1), so a press is not taken as inside a handle
    // zone that starts at 0.
    Point where(-1, -1), root(0, 0);
    QueryPointer(&where, &root);
    switch (index) {
        case ZInput::kEntered:
            hovering = true;
            RefreshOutlines();
            break;
        case ZInput::kMoving:
            if (!hovering) {
                hovering = true;
                RefreshOutlines();
            }
            break;
        case ZInput::kLeft:
            hovering = false;
            RefreshOutlines();
            break;
        case ZInput::kLeftDown:
        case ZInput::kRightDown:
        case ZInput::kMiddleDown:
        case ZInput::kLeftDouble:
        case ZInput::kRightDouble:
        case ZInput::kMiddleDouble: {
            if (!hovering) {
                hovering = true;
                RefreshOutlines();
            }
            // A press outside the handle zone, or on a non-interactive control, only updates
            // hover.
            if (!interactive || !handleZone.Contains(where)) break;
            if (state[ZInput::kMiddleDown] || state[ZInput::kMiddleDouble]) {
                int v = value;
                // The midpoint is computed in 64 bits so that wide coordinates cannot overflow.
                // With a zone from 10 to 110 the midpoint is 60: a click at 61 steps up, and a
                // click at 60 steps down.
                const int middle = static_cast<int>(handleZone.left + ((static_cast<std::int64_t>(handleZone.right) - handleZone.left) >> 1));
                if (where.x > middle) {
                    if (v < maximum) ++v;
                } else {
                    if (v > minimum) --v;
                }
                if (SetValue(v, true)) {
                    Refresh();
                    SendControlEvent();
                }
            } else {
                // The origin is taken in root coordinates, so the drag distance does not depend on
                // where the window sits.
                dragOrigin = root;
                // A Control-press resets the value to the default before the drag starts.
                if (state[ZInput::kControl] && ResetValue()) Refresh();
                // The flag makes a double press inside a gesture send only one begin event.
                if (!editing) {
                    editing = true;
                    SendEvent(kEditKind, 1, 1, 0.0f, nullptr, this, nullptr);
                }
            }
            break;
        }
        case ZInput::kReleased:
            hovering = state[ZInput::kInside];
            RefreshOutlines();
            // An end event is sent only if a begin event was sent, so the two always pair up.
            if (editing) {
                editing = false;
                SendEvent(kEditKind, 1, 0, 0.0f, nullptr, this, nullptr);
            }
            break;
        case ZInput::kCaptured:
            // A capture taken while the pointer is outside the handle zone is released at once.
            if (!handleZone.Contains(where) && capture == this) MouseReleaseCapture();
            break;
        default:
            break;
    }
}

}  // namespace drem::gui
