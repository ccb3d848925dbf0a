/*
 * Builds the tooltip window with two owned fonts and a set of colours. Open and SetData size the
 * window from a ZToolTipData's content rectangle. Place asks ZToolTipPlacement for a position on
 * the control's monitor and records whether the side was flipped. Draw then paints the frame, the
 * data's drawing objects and a pointer triangle on that side. The list of served controls receives
 * each enable switch, and the destructor detaches them; Forget is the other half, called by data
 * that is going away.
 */
#include "gui/ZToolTip.h"

#include <algorithm>

#include "editor/ZGlobals.h"
#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/ZToolTipPlacement.h"
#include "gui/ZWindow.h"
#include "gui/context/ZDrawCache.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawObject.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"

namespace drem::gui {

namespace {

// Indices passed to statdata.Colour: the indicator's on and off colours, and the border colour.
constexpr int kRed = 4;
constexpr int kBlue = 10;
constexpr int kBlack = 20;

// Pen and brush both get the colour. With no shared cache, both are left as they were, so the next
// shape uses whatever colour was set before.
void Paint(context::ZDrawing* d, int colour) {
    if (context::ZDrawCache* cache = context::ZDrawCache::Shared()) {
        d->SetPen(cache->FindPen(colour));
        d->SetBrush(cache->FindBrush(colour));
    }
}

}  // namespace

ZToolTip::ZToolTip(ZWindow* owner_, bool)
    : ZControl(owner_ ? owner_->GetGlobals() : nullptr),
      owner(owner_),
      textColour(ZCOL(0, 0, 0)),
      titleColour(ZCOL(255, 0, 0)),
      pointerColour(ZCOL(255, 128, 0)),
      indicatorColour(statdata.Colour(kBlue)) {
    String title(64, "%s (Tooltip)", owner_ ? owner_->GetName().c_str() : "");
    // Without globals the window's id is 0.
    const unsigned tipId = globals ? static_cast<unsigned>(globals->TakeChildId()) : 0u;
    // The initial 200x32 size at 100,100 is only a starting value; SetData resizes before each
    // showing. The parent is the owner's window, or 0 without an owner.
    Create(globals, owner_, tipId, title.c_str(), kStyleDialog | kStyleRootDialog, 100, 100, 200, 32,
           owner_ ? static_cast<int>(owner_->GetWindow()) : 0, false);
    const int white = ZCOL(255, 255, 255), black = ZCOL(0, 0, 0);
    SetColours(white, white, white, black, black, white, white);
    font = new context::ZDrawFont(10, false, false, false, nullptr);
    boldFont = new context::ZDrawFont(10, true, false, false, nullptr);
    // The window joins the owner's children only once it is created and has its fonts, so the
    // owner's deletion of it finds a complete object.
    if (owner_) owner_->Add(this);
}

ZToolTip::~ZToolTip() {
    cleaning = true;
    // The controls outlive their link to this window: their data must not
    // reach back into it.
    for (ZControl* c : controls)
        if (ZToolTipData* data = c->GetTooltipData())
            if (data->tip == this) data->tip = nullptr;
    controls.clear();
    // The shown data is not owned here; only the pointer is dropped.
    current = nullptr;
    // Both fonts belong to the window and go with it.
    delete font;
    delete boldFont;
    font = boldFont = nullptr;
}

ZToolTipData::Style ZToolTip::TextStyle() {
    ZToolTipData::Style s;
    s.font = font;
    s.boldFont = boldFont;
    s.background = GetBackgroundColour();
    s.foreground = GetForegroundColour();
    s.textColour = textColour;
    s.alignment = alignment;
    s.titleColoured = titleColoured;
    s.titleColour = titleColour;
    s.boldSecondLine = boldSecondLine;
    return s;
}

int ZToolTip::SetData(ZToolTipData* data) {
    if (!data) return 0;
    current = data;
    // The window is the content plus a margin: content 100x20 gives a 148x36 window, the same size
    // Place assumes.
    SetSize(data->contentRect.Width() + 48, data->contentRect.Height() + 16);
    if (round) {
        // After resizing, the round shape is switched off and on again so that it is set for the
        // new size.
        SetRoundShape(false);
        SetRoundShape(true);
    }
    return 1;
}

void ZToolTip::Open(ZToolTipData* data, const Point& position) {
    if (!data) return;
    // Hides any current showing before resizing and moving, so the window never shows the new data
    // at the old size or place.
    Close();
    openWord = 0;
    SetData(data);
    SetPosition(position.x, position.y);
    Show();
    open = true;
}

void ZToolTip::Close() {
    if (!open) return;
    Hide();
    open = false;
}

ZControl::Point ZToolTip::Place(ZToolTipData* data) {
    // Reset first, so null data or a data without a control leaves Flipped false and answers
    // (0,0).
    flipped = false;
    if (!data || !data->owner) return Point(0, 0);
    ZControl* control = data->owner;
    const int tw = data->contentRect.Width() + 48, th = data->contentRect.Height() + 16;
    Point origin(0, 0);
    // The control's client origin in root coordinates; onRoot is the control's window rectangle
    // moved there.
    control->GetClient2Screen(origin);
    const Rectangle& w = control->GetWindowRect();
    const Rectangle onRoot(origin.x, origin.y, origin.x + w.Width(), origin.y + w.Height());
    // The monitor that shows the control: a tooltip placed by the whole
    // desktop's edges could end up on another monitor, or across two.
    Rectangle monitor = statdata.desktop.MonitorRect(Point(origin.x + w.Width() / 2, origin.y + w.Height() / 2));
    // Monitors unknown (no connection set them up): X's coordinate range.
    if (monitor.Width() <= 0 || monitor.Height() <= 0) monitor = Rectangle(-32768, -32768, 32767, 32767);
    bool flip = false;
    const Point p = ZToolTipPlacement::Place(data->placement, tw, th, onRoot, monitor, data->offset,
                                             data->flippedOffset, &flip);
    // Stored so that Draw's triangle and the data's GetOffset follow the side actually used.
    flipped = flip;
    return p;
}

// The update rectangle is ignored; every call repaints the whole window.
void ZToolTip::Draw(const Rectangle&) {
    if (!drawing) return;
    const int w = windowRect.Width(), h = windowRect.Height();
    const Rectangle all(0, 0, w, h);
    const int black = statdata.Colour(kBlack);
    if (round) {
        // Round windows fill in the drawing's background colour, then outline in black with
        // 7-pixel corners.
        Paint(drawing, drawing->GetBackgroundColour());
        drawing->FillRoundedRect(all, 7, 7);
        Paint(drawing, black);
        drawing->DrawRoundedRect(all, 7, 7);
    } else {
        drawing->DrawBackground(all, false);
        Paint(drawing, black);
        drawing->DrawRect(all);
    }
    // With no data, or data without objects, only the frame is drawn: no pointer triangle.
    if (!current || current->objects.empty()) return;
    for (context::ZDrawObject* o : current->objects) o->Draw(drawing);
    Point points[4];
    // The four points depend on the data's placement and on the flipped side, so Place must run
    // before the window is drawn.
    ZToolTipPlacement::Triangle(current->placement, flipped, w, h, points);
    Paint(drawing, pointerColour);
    drawing->FillPoly(points, 4);
}

void ZToolTip::MouseStateChanged(bool* state, int index) {
    ZControl::MouseStateChanged(state, index);
    // The pointer crossing the tooltip closes it.
    if (index == context::ZInput::kLeft || (state && !state[context::ZInput::kInside])) Close();
}

void ZToolTip::Register(ZControl* control) {
    // Linear search; a null control or one already listed is not added.
    if (control && std::find(controls.begin(), controls.end(), control) == controls.end()) controls.push_back(control);
}

void ZToolTip::Forget(ZToolTipData* data) {
    if (!data) return;
    // The window closes only when it shows this very data; other data leaves it open.
    if (current == data) {
        Close();
        current = nullptr;
    }
    ZControl* control = data->owner;
    if (!control) return;
    ZToolTipData* now = control->GetTooltipData();
    // The control keeps its place in the list when it already has different data, so that newer
    // data can still reach the window.
    if (now && now != data) return;
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
}

void ZToolTip::EnableTooltips(bool on) {
    enabled = on;
    // Every listed control is told, even when the setting did not change.
    for (ZControl* c : controls) c->EnableTooltip(enabled);
    indicatorColour = statdata.Colour(enabled ? kRed : kBlue);
    // Switching off also hides an open tooltip.
    if (!enabled) Close();
}

void ZToolTip::ToggleTooltips() { EnableTooltips(!enabled); }

void ZToolTip::DrawTiprect(context::ZDrawing* d) {
    // Draws into the caller's drawing, not the tooltip's own, at the fixed indicator rectangle.
    if (!d) return;
    Paint(d, indicatorColour);
    d->FillRect(indicatorRect);
}

}  // namespace drem::gui
