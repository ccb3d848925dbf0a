/*
 * Holds one control's tooltip content as a list of drawing objects that it owns, and a link to the
 * tooltip window that shows them. AddLabel lays text out into lines and rectangles and appends one
 * text object per line in the window's style. Calculate keeps contentRect as the union of all
 * objects, which the window uses for sizing. The destructor first tells the window to Forget this
 * data, then deletes the objects.
 */
#include "gui/ZToolTipData.h"

#include "gui/ZToolTip.h"
#include "gui/context/ZDrawObject.h"
#include "gui/context/ZTextBlock.h"
#include "gui/context/ZTextObjectX.h"

namespace drem::gui {

using context::ZTextBlock;

ZToolTipData::ZToolTipData(ZToolTip* tip_, ZControl* owner_, int placement_)
    : tip(tip_), owner(owner_), placement(placement_) {}

ZToolTipData::~ZToolTipData() {
    // The window must not keep drawing objects that are about to go.
    if (tip) tip->Forget(this);
    // Objects passed to AddObject are deleted here too: adding one hands over its ownership.
    for (context::ZDrawObject* o : objects) delete o;
    objects.clear();
}

// The box is the text plus 48 wide and 20 high, with the text centred. A 100x12 single line gives
// a 148x32 box, text height 16, left 24, top (32-16-4)>>1 = 6. Placement 1 moves the text 4 right,
// placement 3 moves it 4 left.
ZToolTipData::Layout ZToolTipData::LayOut(const char* text, context::ZDrawFont* font, int placement) {
    Layout out;
    // A null text is laid out as one empty line.
    if (!text) text = "";
    int w, t;
    if (ZTextBlock::HasLineFeed(text)) {
        const ZTextBlock::Size block = ZTextBlock::Measure(text, font);
        w = block.width;
        t = block.height + 4;
        out.boxWidth = block.width + 48;
        out.boxHeight = block.height + 20;
        out.lines = ZTextBlock::Split(text);
    } else {
        const ZTextBlock::Size line = ZTextBlock::MeasureLine(text, font);
        w = line.width;
        t = line.height + 4;
        out.boxWidth = line.width + 48;
        out.boxHeight = line.height + 20;
        out.lines.emplace_back(text);
    }
    int left = (out.boxWidth - w) >> 1;
    if (placement == 1) left += 4;
    if (placement == 3) left -= 4;
    const int top = (out.boxHeight - t - 4) >> 1;
    // Slice turns the text rectangle into one rectangle per line, matched to lines by index below.
    out.rects = ZTextBlock::Slice(Rect2(left, top, left + w, top + t), static_cast<int>(out.lines.size()));
    return out;
}

// The String forms pass on only the text; the flag is ignored.
int ZToolTipData::AddLabel(const String& text, unsigned) { return AddLabel(text.c_str(), 0u); }
int ZToolTipData::AddLabel(String& text, unsigned) { return AddLabel(text.c_str(), 0u); }

int ZToolTipData::AddLabel(const char* text, unsigned) {
    // Without a window there is no style to take, so nothing is added.
    if (!tip) return 0;
    return AddLabel(text, tip->TextStyle());
}

int ZToolTipData::AddLabel(const char* text, const Style& style) {
    // Without a font nothing is measured or added, and the answer is 0.
    if (!style.font) return 0;
    const Layout layout = LayOut(text, style.font, placement);
    boxWidth = layout.boxWidth;
    boxHeight = layout.boxHeight;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        int colour = style.textColour;
        // The first line may take the title colour, and the second may take the bold font when it
        // is set.
        if (i == 0 && style.titleColoured) colour = style.titleColour;
        context::ZDrawFont* font = style.font;
        if (i == 1 && style.boldSecondLine && style.boldFont) font = style.boldFont;
        objects.push_back(new context::ZTextObjectX(layout.rects[i], style.background, style.foreground,
                                                    layout.lines[i].c_str(), colour, style.alignment, font));
        Calculate();
    }
    return Calculate();
}

int ZToolTipData::AddObject(context::ZDrawObject* object, unsigned) {
    if (object) objects.push_back(object);
    return Calculate();
}

// Empty data gets an empty content rectangle and answers 0; otherwise the answer is 1.
int ZToolTipData::Calculate() {
    if (objects.empty()) {
        contentRect = Rect2();
        return 0;
    }
    const int oldWidth = contentRect.Width();
    // Out-of-range start values, so the first object sets every edge.
    Rect2 u(1000000, 1000000, -100000, -100000);
    for (const context::ZDrawObject* o : objects) {
        if (o->rect.left < u.left) u.left = o->rect.left;
        if (o->rect.top < u.top) u.top = o->rect.top;
        if (o->rect.right > u.right) u.right = o->rect.right;
        if (o->rect.bottom > u.bottom) u.bottom = o->rect.bottom;
    }
    contentRect = u;
    // When the union is wider than before, each object's right edge is recomputed from the union's
    // right edge and its own left offset.
    if (u.Width() > oldWidth)
        for (context::ZDrawObject* o : objects) o->rect.right = u.right + (o->rect.left - u.left);
    return 1;
}

// Gives the offset for the side the window last chose, so it follows the latest Place.
Point2 ZToolTipData::GetOffset() const { return tip && tip->Flipped() ? flippedOffset : offset; }

void ZToolTipData::SetOffset(const Point2& p, bool whenFlipped) { (whenFlipped ? flippedOffset : offset) = p; }

// Without a window the answer is the origin.
Point2 ZToolTipData::Place() const { return tip ? tip->Place(const_cast<ZToolTipData*>(this)) : Point2(0, 0); }

void ZToolTipData::Close() {
    if (tip) tip->Close();
}

}  // namespace drem::gui
