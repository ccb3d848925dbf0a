/*
 * Implements the dial, whose handle covers the whole window and shows the value as text. A
 * vertical drag, the wheel or a middle click changes the value. The constructor stores the range,
 * the default and the scale before clamping the starting value, then sizes the handle and the
 * double buffer from the window's real size. Draw composes the background, the handle, the value
 * text and the outline into the buffer and copies it to the window. MousePosChanged works only
 * while the pointer is captured, and it measures root y against the drag origin that the press
 * recorded.
 */
#include "gui/widgets/ZDial.h"

#include <cstdint>
#include <cstdio>

#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"

namespace drem::gui {

using context::ZInput;

ZDial<int>::ZDial(ZGlobals* globals_, ZControl* parent_, int id_, const char* name_, int style_, int x, int y,
                  int width, int height, bool labelFace, bool wholeHandleZone, int windowArg, int value_,
                  int minimum_, int maximum_, int defaultValue)
    : ZControllable<int, false>(globals_, parent_, static_cast<unsigned>(id_), name_,
                                style_ | kStyleHoverOutline | kStyleAutoCapture, x, y, width, height, windowArg,
                                false) {
    // Auto capture keeps motion reports coming during a drag, and MousePosChanged requires the
    // captured state.
    style |= kStyleHoverOutline | kStyleAutoCapture;
    type = (labelFace ? kLabelFace : 0) | (wholeHandleZone ? kWholeZone : 0);
    // The range comes first so that the default, the scale and the clamp of the starting value all
    // use it.
    StoreRange(minimum_, maximum_);
    SetValueDef(defaultValue);
    CalcValueMed();
    CalcScale();
    value = Clamp(value_);
    // valueCount is the width plus 1, saturated at INT32_MAX. A value-text table replaces it with
    // the table's count.
    const std::int64_t count = Width() + 1;
    valueCount = count > INT32_MAX ? INT32_MAX : static_cast<int>(count);
    initialValue = value;
    // The window's real size (sizes are clamped when the window is made).
    const int w = clientRect.Width(), h = clientRect.Height();
    handleRect = Rectangle(0, 0, w, h);
    if (wholeHandleZone) handleZone = handleRect;
    bufferWidth = w;
    bufferHeight = h;
    SetDoubleBuffer();
}

// Only tables handed over as owned are freed. The base destructor frees the faces and the buffer.
ZDial<int>::~ZDial() {
    if (ownsFirst) delete[] firstTable;
    if (ownsSecond) delete[] secondTable;
    firstTable = secondTable = nullptr;
}

// A null table turns that slot off with a count of 0. An owned old table is freed unless the same
// pointer is passed again.
void ZDial<int>::SetValueTexts(data::datastring<32, char>* table, int count, bool owned, bool second) {
    data::datastring<32, char>*& slot = second ? secondTable : firstTable;
    bool& owns = second ? ownsSecond : ownsFirst;
    if (owns && slot != table) delete[] slot;
    slot = table;
    owns = owned && table;
    (second ? secondCount : firstCount) = table ? count : 0;
    (second ? showSecond : showFirst) = table != nullptr;
    if (table) valueCount = count;
}

// A negative distance becomes 0, and then any movement past the origin counts as a step.
void ZDial<int>::SetStepDistances(int fine, int coarse) {
    fineDistance = fine < 0 ? 0 : fine;
    coarseDistance = coarse < 0 ? 0 : coarse;
}

void ZDial<int>::SetSpecialColour(int colour, int special, bool use) {
    specialColour = colour;
    specialValue = special;
    useSpecialColour = use;
}

// The notify flag is ignored and no event is sent; callers send SendControlEvent themselves. For
// example, in a range of 0 to 127, 200 is stored as 127.
bool ZDial<int>::SetValue(int v, bool) {
    v = Clamp(v);
    if (v == value) return false;
    value = v;
    Refresh();
    return true;
}

const char* ZDial<int>::ValueText() {
    // Names are looked up only inside the table: a value without a name
    // (a table shorter than the range) shows its number.
    const std::int64_t index = static_cast<std::int64_t>(value) - minimum;
    // The first table wins. For example, with a minimum of -10 and a value of -8 the index is 2;
    // if firstCount is 2, the lookup falls through to the second table or to the number.
    if (showFirst && firstTable && index >= 0 && index < firstCount) return firstTable[index].c_str();
    if (showSecond && secondTable && index >= 0 && index < secondCount) return secondTable[index].c_str();
    // The text lives in the member buffer, so it stays valid only until the next call.
    std::snprintf(number, sizeof number, "%i", value);
    return number;
}

void ZDial<int>::Draw(const Rectangle&) {
    if (!drawing) return;
    const Rectangle cr(0, 0, clientRect.Width(), clientRect.Height());
    context::ZDrawDevice* saved = drawing->GetDevice();
    // Without a buffer (a control too large for one) the same drawing goes
    // straight to the window.
    const bool buffered = deviceBuffer && buffer && buffer->GetPixmap();
    if (buffered) drawing->SetDevice(deviceBuffer);
    if ((type & kFaces) && faceBackground && faceBackground->GetPixmap()) {
        drawing->DrawMemory(deviceBackground, Point(0, 0), cr);
    } else if (type & kLabelFace) {
        ZLabel<false>::Draw(cr);
    } else if (Rounded()) {
        drawing->DrawBackground(cr, true);
        UsePenAndBrush(drawing->GetBackgroundColour());
        drawing->FillRoundedRect(cr, 5, 5);
    } else {
        drawing->DrawBackground(cr, false);
    }
    DrawHandle();
    DrawValue();
    DrawOutlines(cr);
    // Without a buffer everything has already been drawn on the window. Otherwise the original
    // device is restored before the buffer is copied to it.
    if (!buffered) return;
    drawing->SetDevice(saved);
    drawing->DrawMemory(deviceBuffer, Point(0, 0), cr);
}

void ZDial<int>::DrawHandle() {
    if (type & kFaces) {
        if (faceBackground && faceBackground->GetPixmap())
            drawing->DrawMemory(deviceHandle, Point(handleRect.left, handleRect.top), handleRect);
        return;
    }
    // Without faces, the handle is a filled rectangle in control colour 3, rounded with a radius
    // of 5 when the control is rounded.
    UsePenAndBrush(controlColours[3]);
    if (Rounded())
        drawing->FillRoundedRect(handleRect, 5, 5);
    else
        drawing->FillRect(handleRect);
}

void ZDial<int>::DrawValue() {
    if (!valueFont) return;
    drawing->SetFont(valueFont);
    // Only the exact special value takes the special colour; every other value uses the label
    // colour.
    const int colour = useSpecialColour && value == specialValue ? specialColour : GetLabelColour();
    drawing->SetTextColour(colour, false);
    UsePen(colour);
    drawing->DrawLabel(ValueText(), handleRect.Offset(labelOffset), 0, Point(0, 0));
}

void ZDial<int>::DrawOutlines(const Rectangle& rect) {
    if (!drawing) return;
    // The outline always uses the hover colours: hoverOn while hovering, hoverOff otherwise.
    UsePen(hovering ? hoverOn : hoverOff);
    if (Rounded())
        drawing->DrawRoundedRect(rect, 5, 5);
    else
        drawing->DrawRect(rect);
}

void ZDial<int>::MouseStateChanged(bool* state, int index) {
    ZControllable<int, false>::MouseStateChanged(state, index);
    // Each wheel notch steps the value by one and notifies.
    if (!interactive || !state || index != ZInput::kWheel) return;
    if (state[ZInput::kWheelUp])
        ValueChange(true, 1);
    else if (state[ZInput::kWheelDown])
        ValueChange(false, 1);
}

// Distances are measured with the pointer's root y, and dy gives only the direction. For example,
// with a distance of 4, an origin of 300 and downward motion, y = 305 steps once and moves the
// origin to 305, while y = 303 does nothing.
void ZDial<int>::MousePosChanged(int, int dy) {
    bool* state = MouseState();
    if (!interactive || !state || !state[ZInput::kCaptured]) return;
    Point root(0, 0);
    if (!QueryPointer(nullptr, &root)) return;
    const int y = root.y;
    const std::int64_t origin = dragOrigin.y;
    auto stepped = [&](int distance) {
        if (dy > 0 && y > origin + distance) {
            ValueChange(false, 1);
            dragOrigin.y = y;
        } else if (dy < 0 && y < origin - distance) {
            ValueChange(true, 1);
            dragOrigin.y = y;
        }
    };
    // A left drag without stepping moves the value by dy per report, so each pixel moved is one
    // unit of value.
    if (state[ZInput::kLeftDown]) {
        if (steppedLeftDrag) {
            stepped(fineDistance);
        } else if (dy > 0 && y > origin) {
            ValueChange(false, dy);
            dragOrigin.y = y;
        } else if (dy < 0 && y < origin) {
            ValueChange(true, -dy);
            dragOrigin.y = y;
        }
    } else if (state[ZInput::kRightDown]) {
        // A right drag always steps by one per coarseDistance pixels.
        stepped(coarseDistance);
    }
}

}  // namespace drem::gui
