/*
 * Implements the two-state button over the label. The value (0 or 1) picks the drawing mode, the
 * label colour and the face, and changes reach listeners as kind 3 events. MouseStateChanged
 * receives the pointer reports and uses the type bits (push, one-shot, menu, passive) to decide
 * whether to Toggle, Flash or only refresh the hover outline, while Toggle and SetValue carry
 * every value change. menuPending is set by Reset, and while it is set the next left or right
 * press on a menu button only clears it instead of toggling. The button owns its bitmap faces and
 * their memory devices until DeleteFaces frees them.
 */
#include "gui/widgets/ZButton.h"

#include "gui/ZColour.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"

namespace drem::gui {

using context::ZInput;

ZButton<false>::ZButton(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_, int style_, int x,
                        int y, int width, int height, int parentWindow_, bool flag)
    : ZLabel<false>(globals_, parent_, id_, name_, style_, x, y, width, height, parentWindow_, flag),
      labelColourActive(ZCOL(255, 255, 255)) {
    // Every button gets the hover outline, whatever style the caller passed.
    style |= kStyleHoverOutline;
}

ZButton<false>::~ZButton() { DeleteFaces(); }

// The pointers are nulled, so the later call from the destructor after a replacement deletes
// nothing twice.
void ZButton<false>::DeleteFaces() {
    delete deviceNormal;
    delete devicePressed;
    deviceNormal = devicePressed = nullptr;
    delete faceNormal;
    delete facePressed;
    faceNormal = facePressed = nullptr;
}

void ZButton<false>::SetType(int t) { type = t; }

// SetDrawingMode switches the drawing to its pressed colours for any nonzero value. An unchanged
// value causes no repaint and no event.
bool ZButton<false>::SetValue(int v, bool notify) {
    if (v == value) return false;
    value = v;
    SetDrawingMode(v != 0);
    Refresh();
    if (notify) SendEvent(3, 1, value, 0.0f, nullptr, this, nullptr);
    return true;
}

int ZButton<false>::GetValue() { return value; }

// Turning off notifies only when kNotifyOff or kNotifyOff2 is set, and a menu button closes its
// menu first.
void ZButton<false>::Toggle() {
    if (value) {
        if (type & kMenu) CloseMenu();
        SetValue(0, (type & (kNotifyOff | kNotifyOff2)) != 0);
        return;
    }
    if (!(type & kMenu)) {
        SetValue(1, true);
        return;
    }
    // The menu opens at the button's bottom-left corner: (0, height) in client coordinates,
    // converted to the screen. With no menu, or one already shown, the value stays 0 and only the
    // pending flag and the menu are cleared.
    if (menu && !menuShown) {
        Point at(0, windowRect.Height());
        GetClient2Screen(at);
        ShowMenu(at);
        SetValue(1, true);
    } else {
        menuPending = false;
        CloseMenu();
    }
}

// The order matters. SetValue first notifies the switch-off, and then menuPending is set so that
// the next press is swallowed.
void ZButton<false>::Reset() {
    SetValue(0, true);
    menuPending = true;
}

// A held push button drops back to 0 by direct assignment, so no kind 3 event is sent. The repaint
// happens only when the button is visible.
void ZButton<false>::ClearState() {
    CloseTip();
    if ((style & kStyleAutoCapture) && capture == this) MouseReleaseCapture();
    if (input) input->Reset();
    MouseTracker(false);
    hovering = false;
    if ((type & kPush) && value == 1) {
        value = 0;
        SetDrawingMode(false);
    }
    if (Visible()) Draw(clientRect);
}

void ZButton<false>::SetHoverColours(int offColour, int onColour) { ZIHoverable::SetHoverColours(offColour, onColour); }

void ZButton<false>::SetLabelColourActive(int colour) { labelColourActive = colour; }

void ZButton<false>::SetLabelColours(int normal, int disabled) {
    ZLabel<false>::SetLabelColours(normal, disabled);
    // The on-state colour follows the normal colour, so a distinct active colour must be set with
    // SetLabelColourActive after this call.
    labelColourActive = normal;
}

// Disabled wins over the value: a disabled button that is on still shows labelColourDisabled.
int ZButton<false>::GetLabelColour() {
    if (!Enabled()) return labelColourDisabled;
    return value == 1 ? labelColourActive : labelColour;
}

void ZButton<false>::SetLabelAlternative(const char* text, bool use) {
    alternative = String(text ? text : "");
    useAlternative = use;
}

// The button takes ownership of both bitmaps: on success it keeps them, and on failure it deletes
// them. A face is accepted only when both bitmaps exist and both have pixmaps.
void ZButton<false>::SetBitmaps(context::ZDrawBitmap* normal, context::ZDrawBitmap* pressed) {
    DeleteFaces();
    if (normal && pressed && normal->GetPixmap() && pressed->GetPixmap()) {
        faceNormal = normal;
        facePressed = pressed;
        // Before the button has a drawing, the memory devices are made with a null parent device.
        context::ZDrawDevice* parentDevice = drawing ? drawing->GetDevice() : nullptr;
        deviceNormal = new context::ZDrawMemoryDevice(parentDevice, faceNormal);
        devicePressed = new context::ZDrawMemoryDevice(parentDevice, facePressed);
        type |= kFaces;
        return;
    }
    // With kFaces cleared, Draw falls back to the background and the label.
    type &= ~kFaces;
    // A face that is the other one must not be deleted twice.
    if (pressed != normal) delete pressed;
    delete normal;
}

// Either XPM missing clears the faces through the pointer overload, which deletes nothing new.
void ZButton<false>::SetBitmaps(void* normalXpm, void* pressedXpm, int width, int height) {
    if (!normalXpm || !pressedXpm) {
        SetBitmaps(static_cast<context::ZDrawBitmap*>(nullptr), nullptr);
        return;
    }
    SetBitmaps(new context::ZDrawBitmap(normalXpm, width, height, false),
               new context::ZDrawBitmap(pressedXpm, width, height, false));
}

void ZButton<false>::Highlight(bool on, int colour, int a, int b) { ZLabel<false>::Highlight(on, colour, a, b); }

// The alternative text replaces the lines only while the value is exactly 1. The label's own lines
// must still be non-empty for anything to be drawn.
void ZButton<false>::DrawLabel() {
    if (!drawing || !font || lines.empty()) return;
    drawing->SetFont(font);
    const int colour = GetLabelColour();
    drawing->SetTextColour(colour, value > 0);
    UsePen(colour);
    DrawLines(value == 1 && useAlternative ? alternative.c_str() : nullptr);
}

// The given rectangle is ignored: the whole client area is repainted from (0, 0), using the
// pressed face for any nonzero value.
void ZButton<false>::Draw(const Rectangle&) {
    if (!drawing) return;
    const Rectangle client(0, 0, clientRect.Width(), clientRect.Height());
    if (type & kFaces) {
        context::ZDrawMemoryDevice* face = value ? devicePressed : deviceNormal;
        if (face) drawing->DrawMemory(face, Point(0, 0), client);
    } else {
        drawing->SetBackgroundColour(value > 0);
        if (Rounded()) {
            drawing->DrawBackground(client, true);
            UsePenAndBrush(drawing->GetBackgroundColour());
            drawing->FillRoundedRect(client, rounding, rounding);
        } else {
            drawing->DrawBackground(client, false);
        }
        DrawLabel();
    }
    DrawOutlines(client);
}

// The outline colour is chosen by priority: highlight, then hover (hoverOff when off, hoverOn when
// on), then the frame colour. The last choice is the parent's background colour, which erases the
// outline.
void ZButton<false>::DrawOutlines(const Rectangle& rect) {
    if (!drawing) return;
    int colour;
    if (highlighted)
        colour = highlightColour;
    else if (hovering)
        colour = value < 1 ? hoverOff : hoverOn;
    else if (Outlined())
        colour = drawing->GetFrameColour(Enabled(), value > 0);
    else
        colour = drawing->GetParentBackgroundColour();
    UsePen(colour);
    if (Rounded())
        drawing->DrawRoundedRect(rect, rounding, rounding);
    else
        drawing->DrawRect(rect);
}

// value2 carries the click's source (3 for right, 2 for middle). The value goes back to 0 without
// a second event, and hover is recomputed because the pointer may have left during the
// notification.
void ZButton<false>::Flash(int v) {
    SetDrawingMode(true);
    Refresh();
    SendEvent(3, 1, v, 0.0f, nullptr, this, nullptr);
    value = 0;
    SetDrawingMode(false);
    Refresh();
    hovering = PointerInside();
    RefreshOutlines();
}

void ZButton<false>::MouseStateChanged(bool* state, int index) {
    // The label's own click reports are not a button's: only the base.
    ZWindow::MouseStateChanged(state, index);
    // A non-interactive button still gets the base handling but never changes state or hover.
    if (!interactive) return;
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
            menuPending = false;
            break;
        case ZInput::kLeft:
            // A push button that is held on is released by the pointer leaving, as it is by the
            // button release.
            if ((type & kPush) && value == 1) Toggle();
            hovering = false;
            RefreshOutlines();
            menuPending = false;
            break;
        case ZInput::kLeftDown:
        case ZInput::kLeftDouble:
            hovering = true;
            // Toggle sets the value to 1 and sends the event. The forced 0 afterwards sends
            // nothing, so each click gives exactly one kind 3 event with value 1.
            if (type & kOneShot) {
                Toggle();
                value = 0;
                SetDrawingMode(false);
                hovering = PointerInside();
                Refresh();
            } else if (type & kMenu) {
                if (value || menuPending)
                    menuPending = false;
                else
                    Toggle();
            } else if (type & kPassive) {
            } else {
                Toggle();
            }
            break;
        case ZInput::kRightDown:
        case ZInput::kRightDouble:
            // The right press on a menu button behaves like the left one. A one-shot button then
            // flashes with 3.
            if (type & kMenu) {
                if (value || menuPending)
                    menuPending = false;
                else
                    Toggle();
            }
            hovering = true;
            if (type & kOneShot) Flash(3);
            break;
        case ZInput::kMiddleDown:
        case ZInput::kMiddleDouble:
            // The middle press on a menu button closes the menu and notifies the switch-off, and
            // leaves hover unchanged.
            if (type & kMenu) {
                CloseMenu();
                SetValue(0, true);
                break;
            }
            hovering = true;
            if (type & kOneShot) Flash(2);
            break;
        case ZInput::kReleased:
            // Releasing a held push button turns it off through Toggle, so it notifies only with
            // the notify-off bits. A menu button that is still off drops its pending flag.
            if ((type & kPush) && value == 1) Toggle();
            hovering = PointerInside();
            RefreshOutlines();
            if ((type & kMenu) && value == 0) menuPending = false;
            break;
        default:
            break;
    }
}

}  // namespace drem::gui
