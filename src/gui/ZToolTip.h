#pragma once
// The tooltip window: one small undecorated window per panel that shows the
// help text of the control under the pointer, next to it, on the control's
// monitor. Tooltips are off until switched on (ToggleTooltips, the panel's
// indicator square).
//
// Lifetimes: the window and the controls it serves may go in either order.
// A control's tooltip data, when deleted, closes the window if it shows that
// data and takes the control off the window's list; the window, when
// deleted, detaches every registered control's data from itself.

#include <vector>

#include "gui/ZControl.h"
#include "gui/ZToolTipData.h"

namespace drem::gui {

namespace context {
class ZDrawFont;
}

class ZWindow;

class ZToolTip : public ZControl {
public:
    // A hidden dialog-style window in the root window (style 0x400100),
    // named after the owner ("<owner> (Tooltip)"), added to the owner's
    // children (the owner deletes it). The flag is not used.
    ZToolTip(ZWindow* owner, bool flag);
    ~ZToolTip() override;

    void Draw(const Rectangle& rect) override;
    void MouseStateChanged(bool* state, int index) override;

    // Sizes the window for the data, shapes it, moves it to `position`
    // (root coordinates) and shows it. Null data does nothing.
    virtual void Open(ZToolTipData* data, const Point& position);
    // Hides the window when it is open.
    virtual void Close();

    // Sizing and shaping of Open without moving or showing; 0 for null data.
    int SetData(ZToolTipData* data);
    void ToggleTooltips();
    void EnableTooltips(bool on);
    // Fills the indicator square (red while tooltips are on, blue while off).
    void DrawTiprect(context::ZDrawing* drawing);

    // Where the window opens for a control's data (root coordinates), on the
    // data's preferred side or flipped to the opposite one (see
    // ZToolTipPlacement), and sets Flipped().
    Point Place(ZToolTipData* data);

    // Appends the control unless it is listed.
    void Register(ZControl* control);
    // Called by data that is being deleted: closes the window when it shows
    // that data and takes its control off the list (unless the control has
    // other data by now).
    void Forget(ZToolTipData* data);

    // The colours and fonts that laid-out lines take.
    ZToolTipData::Style TextStyle();

    bool IsOpen() const { return open; }
    bool Flipped() const { return flipped; }
    bool TooltipsEnabled() const { return enabled; }
    ZToolTipData* Current() const { return current; }
    const std::vector<ZControl*>& Controls() const { return controls; }
    int IndicatorColour() const { return indicatorColour; }
    const Rectangle& IndicatorRect() const { return indicatorRect; }
    context::ZDrawFont* GetFont() const { return font; }

    void SetRound(bool on) { round = on; }
    void SetBoldSecondLine(bool on) { boldSecondLine = on; }
    void SetTextColours(int text, int title, bool titleColoured_) {
        textColour = text;
        titleColour = title;
        titleColoured = titleColoured_;
    }
    void SetPointerColour(int colour) { pointerColour = colour; }

protected:
    ZWindow* owner;
    ZToolTipData* current = nullptr;
    context::ZDrawFont* font = nullptr;
    context::ZDrawFont* boldFont = nullptr;
    int openWord = 0;
    bool open = false;
    int textColour;
    int alignment = 0;
    bool titleColoured = true;
    int titleColour;
    int pointerColour;
    bool round = false;
    bool boldSecondLine = false;
    bool flipped = false;
    std::vector<ZControl*> controls;
    Rectangle indicatorRect{1, 1, 10, 10};
    int indicatorColour;
    bool enabled = false;
};

}  // namespace drem::gui
