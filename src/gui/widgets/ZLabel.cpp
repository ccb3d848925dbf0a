/*
 * Implements the text widget's storage, layout, drawing and click reporting. SetLabel stores the
 * text and, for text with line feeds, measures it and splits it into `lines`; RedrawLabel then
 * turns the measured block size and alignment into one rectangle per line in `lineRects`;
 * DrawLabel draws each line in its rectangle. A font must be set before SetLabel, which otherwise
 * stores nothing. Draw paints a plain or a rounded panel under the text, and DrawOutlines picks
 * the highlight colour over the style's frame.
 */
#include "gui/widgets/ZLabel.h"

#include "gui/ZXConnection.h"
#include "gui/context/ZDrawCache.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"
#include "gui/context/ZTextBlock.h"

namespace drem::gui {

using context::ZInput;
using context::ZTextBlock;

ZLabel<false>::ZLabel(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_, int style_, int x,
                      int y, int width, int height, int parentWindow_, bool flag)
    : ZWindow(globals_, parent_, id_, name_, style_, x, y, width, height, parentWindow_, flag) {}

ZLabel<false>::~ZLabel() = default;

void ZLabel<false>::UsePen(int colour) {
    if (!drawing) return;
    // Without a drawing context or a shared cache no pen is set and the previous one stays.
    if (context::ZDrawCache* cache = context::ZDrawCache::Shared()) drawing->SetPen(cache->FindPen(colour));
}

void ZLabel<false>::UsePenAndBrush(int colour) {
    if (!drawing) return;
    if (context::ZDrawCache* cache = context::ZDrawCache::Shared()) {
        drawing->SetPen(cache->FindPen(colour));
        drawing->SetBrush(cache->FindBrush(colour));
    }
}

bool ZLabel<false>::PointerInside(Point* where) {
    Display* d = dps;
    if (!d || !window) return false;
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    // XQueryPointer fails when the pointer is on another screen; wx and wy are relative to
    // `window`.
    if (!XQueryPointer(d, window, &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
    if (where) *where = Point(wx, wy);
    return clientRect.Contains(Point(wx, wy));
}

const ZControl::String& ZLabel<false>::GetLabel() { return label; }

void ZLabel<false>::SetAlignment(int a) { alignment = a; }

void ZLabel<false>::SetLabelColours(int normal, int disabled) {
    labelColour = normal;
    labelColourDisabled = disabled;
}

// A disabled label draws in its second colour.
int ZLabel<false>::GetLabelColour() { return Enabled() ? labelColour : labelColourDisabled; }

void ZLabel<false>::SetLabel(const char* text, context::ZDrawFont* font_, int alignment_) {
    font = font_;
    alignment = alignment_;
    SetLabel(text);
}

void ZLabel<false>::SetLabel(const String& text, context::ZDrawFont* font_, int alignment_) {
    SetLabel(text.c_str(), font_, alignment_);
}

void ZLabel<false>::SetLabel(const String& text) { SetLabel(text.c_str()); }

void ZLabel<false>::SetLabel(const char* text) {
    if (!font) return;
    if (!text) text = "";
    // The text may be our own label string (SetLabel(GetLabel())).
    const String copy(text);
    label = copy;
    lines.clear();
    lineRects.clear();
    // Text on one line is neither measured nor split: it fills the whole client rectangle, and
    // blockWidth and blockHeight keep their earlier values.
    if (!ZTextBlock::HasLineFeed(copy.c_str())) {
        lines.push_back(copy);
        lineRects.push_back(clientRect);
        return;
    }
    const ZTextBlock::Size block = ZTextBlock::Measure(copy.c_str(), font);
    blockWidth = block.width;
    blockHeight = block.height;
    lines = ZTextBlock::Split(copy.c_str());
    RedrawLabel();
}

void ZLabel<false>::RedrawLabel() {
    if (!font || lines.empty()) return;
    // The single-line case needs no measured block: its one rectangle is the client rectangle as
    // it is now.
    if (lines.size() == 1 && !ZTextBlock::HasLineFeed(label.c_str())) {
        lineRects.assign(1, clientRect);
        return;
    }
    // The measured block is placed inside the client area by the alignment, then cut into one
    // rectangle per stored line.
    const Rectangle block =
        ZTextBlock::Place(clientRect.Width(), clientRect.Height(), blockWidth, blockHeight, alignment);
    lineRects = ZTextBlock::Slice(block, static_cast<int>(lines.size()));
}

void ZLabel<false>::SetSize(int width, int height) {
    // The line rectangles depend on the client size, so they are recomputed after every resize.
    ZWindow::SetSize(width, height);
    RedrawLabel();
}

void ZLabel<false>::SetLabelOffset(Point offset) { labelOffset = offset; }

void ZLabel<false>::SetLabelRounding(int r) { rounding = r; }

void ZLabel<false>::Highlight(bool on, int colour, int, int) {
    // The colour is kept even when the state does not change, so the next outline drawing uses it;
    // only a change of state repaints.
    highlightColour = colour;
    if (on == highlighted) return;
    highlighted = on;
    RefreshOutlines();
}

void ZLabel<false>::DrawLines(const char* whole) {
    // A given `whole` text is drawn once over the whole client rectangle and the stored lines are
    // ignored.
    if (whole) {
        if (vertical)
            drawing->DrawVerticalLabel(whole, clientRect, 8, alignment, labelOffset, false, false, nullptr);
        else
            drawing->DrawLabel(whole, clientRect, alignment, labelOffset);
        return;
    }
    // Bounded by both vectors, so a layout that lags behind the lines never reads past either of
    // them.
    for (std::size_t i = 0; i < lines.size() && i < lineRects.size(); ++i) {
        if (vertical)
            drawing->DrawVerticalLabel(lines[i], lineRects[i], 8, alignment, labelOffset, false, false, nullptr);
        else
            drawing->DrawLabel(lines[i], lineRects[i], alignment, labelOffset);
    }
}

void ZLabel<false>::DrawLabel() {
    if (!drawing || !font || lines.empty()) return;
    drawing->SetFont(font);
    const int colour = GetLabelColour();
    drawing->SetTextColour(colour, false);
    UsePen(colour);
    DrawLines(nullptr);
}

void ZLabel<false>::Draw(const Rectangle&) {
    if (!drawing) return;
    // Drawing is in the window's own coordinates, from the origin; the rectangle passed in is not
    // used.
    const Rectangle client(0, 0, clientRect.Width(), clientRect.Height());
    if (!Rounded()) {
        ZWindow::Draw(client);
        DrawLabel();
        return;
    }
    // The rounded panel is filled in the background colour before the text, and the frame comes
    // last so that it lies on top.
    drawing->DrawBackground(client, true);
    UsePenAndBrush(drawing->GetBackgroundColour());
    drawing->FillRoundedRect(client, rounding, rounding);
    DrawLabel();
    DrawOutlines(client);
}

void ZLabel<false>::DrawOutlines(const Rectangle& rect) {
    if (!drawing) return;
    int colour;
    // A highlight draws a frame even on a label without the outlined style; otherwise such a label
    // gets no frame.
    if (highlighted)
        colour = highlightColour;
    else if (!Outlined())
        return;
    else
        colour = drawing->GetFrameColour(Enabled(), false);
    UsePen(colour);
    if (Rounded())
        drawing->DrawRoundedRect(rect, rounding, rounding);
    else
        drawing->DrawRect(rect);
}

void ZLabel<false>::MouseStateChanged(bool* state, int index) {
    // The base handler runs first; only presses and double clicks go on to report, so a release
    // returns without an event.
    ZWindow::MouseStateChanged(state, index);
    int value = 0;
    switch (index) {
        case ZInput::kLeftDown:
        case ZInput::kLeftDouble:
            value = 1;
            break;
        case ZInput::kRightDown:
        case ZInput::kRightDouble:
            value = 3;
            break;
        case ZInput::kMiddleDown:
        case ZInput::kMiddleDouble:
            value = 2;
            break;
        default:
            return;
    }
    // A right double click, for example, sends kind 3 with value1 1 and value2 3.
    SendEvent(3, 1, value, 0.0f, nullptr, this, nullptr);
}

}  // namespace drem::gui
