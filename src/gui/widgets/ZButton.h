#pragma once
// A two-state button (value 0 or 1) over the label: push, toggle, one-shot
// and menu behaviours, hover colours, an alternative label for the on
// state and optional bitmap faces. Value changes go to the listeners of
// event kind 3 (value1 1, value2 the value).

#include "gui/widgets/ZIHoverable.h"
#include "gui/widgets/ZIValueHolder.h"
#include "gui/widgets/ZLabel.h"

namespace drem::gui {

namespace context {
class ZDrawBitmap;
class ZDrawMemoryDevice;
}  // namespace context

template <bool>
class ZButton;

template <>
class ZButton<false> : public ZLabel<false>, public ZIHoverable, public ZIValueHolder<int> {
public:
    // Type bits.
    enum Type : int {
        kPassive = 0x01,       // a left press does nothing
        kPush = 0x02,          // back to 0 on release or when the pointer leaves
        kNotifyOff = 0x04,     // switching off through Toggle notifies too
        kOneShot = 0x08,       // every click notifies; the value falls back to 0 at once
        kMenu = 0x10,          // switching on opens the window's menu below the button
        kFaces = 0x20,         // drawn from its bitmap faces
        kNotifyOff2 = 0x40,    // as kNotifyOff
    };

    ZButton(ZGlobals* globals, ZControl* parent, unsigned id, const char* name, int style, int x, int y, int width,
            int height, int parentWindow, bool flag);
    ~ZButton() override;

    // ---- overrides ----
    void SetType(int type) override;
    void Reset() override;
    void Toggle() override;
    void ClearState() override;
    void Draw(const Rectangle& rect) override;
    void DrawOutlines(const Rectangle& rect) override;
    void SetBitmaps(context::ZDrawBitmap* normal, context::ZDrawBitmap* pressed) override;
    void MouseStateChanged(bool* state, int index) override;
    void Highlight(bool on, int colour, int, int) override;
    void SetLabelColours(int normal, int disabled) override;
    int GetLabelColour() override;
    void DrawLabel() override;

    // ---- the button's own ----
    void SetHoverColours(int offColour, int onColour) override;
    virtual void SetLabelColourActive(int colour);
    // A null text is empty.
    virtual void SetLabelAlternative(const char* text, bool use);
    // Faces from XPM data (both needed).
    virtual void SetBitmaps(void* normalXpm, void* pressedXpm, int width, int height);
    // Equal to the value: false. Otherwise stores it, switches the drawing's
    // colours, repaints and, with `notify`, sends kind 3 with the value.
    bool SetValue(int v, bool notify) override;
    int GetValue() override;

    int GetType() const { return type; }
    bool Hovering() const { return hovering; }

protected:
    void DeleteFaces();
    // The one-shot's right or middle click: flash on, notify `value`, off.
    void Flash(int value);

    bool hovering = false;
    int type = kPush;
    int labelColourActive;
    String alternative;
    bool useAlternative = false;
    context::ZDrawBitmap* faceNormal = nullptr;
    context::ZDrawBitmap* facePressed = nullptr;
    context::ZDrawMemoryDevice* deviceNormal = nullptr;
    context::ZDrawMemoryDevice* devicePressed = nullptr;
};

}  // namespace drem::gui
