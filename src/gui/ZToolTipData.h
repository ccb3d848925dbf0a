#pragma once
// The content of one control's tooltip: its text laid out as one text
// object per line, the preferred side, and the offsets added to the
// computed position. Owned by the control.

#include <vector>

#include "gui/Geometry.h"
#include "system/datastring.h"

namespace drem::gui {

namespace context {
class ZDrawFont;
class ZDrawObject;
}  // namespace context

class ZControl;
class ZToolTip;

class ZToolTipData {
public:
    using String = data::datastring<32, char>;

    // How a tooltip window draws its lines (taken from the window).
    struct Style {
        context::ZDrawFont* font = nullptr;
        context::ZDrawFont* boldFont = nullptr;
        int background = 0;
        int foreground = 0;
        int textColour = 0;
        int alignment = 0;
        bool titleColoured = true;
        int titleColour = 0;
        bool boldSecondLine = false;
    };

    // A text laid out in its box: the lines and their rectangles in the
    // tooltip window, and the size of the box the text is centred in.
    struct Layout {
        int boxWidth = 16;
        int boxHeight = 16;
        std::vector<String> lines;
        std::vector<Rect2> rects;
    };

    ZToolTipData(ZToolTip* tip, ZControl* owner, int placement);
    // Deletes the text objects; a tooltip window that shows this data closes
    // and forgets it.
    virtual ~ZToolTipData();
    ZToolTipData(const ZToolTipData&) = delete;
    ZToolTipData& operator=(const ZToolTipData&) = delete;

    // Lays out a text (null: empty) with the tooltip window's font and
    // appends its lines; answers Calculate()'s result, or 0 without a
    // tooltip window or font. The second argument is not used.
    int AddLabel(const String& text, unsigned = 0);
    int AddLabel(String& text, unsigned = 0);
    int AddLabel(const char* text, unsigned = 0);
    // The same with an explicit style (what the tooltip window supplies).
    int AddLabel(const char* text, const Style& style);
    // Takes ownership of an object (null is ignored); answers Calculate().
    int AddObject(context::ZDrawObject* object, unsigned = 0);

    // contentRect := the union of the objects' rectangles; when that grew
    // wider, every object is widened to the new width. Answers 1 when there
    // are objects, 0 otherwise.
    int Calculate();

    // The offset for the side the tooltip was last put on.
    Point2 GetOffset() const;
    void SetOffset(const Point2& p, bool whenFlipped);
    // Closes the tooltip window showing this data.
    void Close();
    // Where the tooltip window opens for the owner (root coordinates); sets
    // the window's flipped state. (0, 0) without a window.
    Point2 Place() const;

    // The layout of a text for a side (0 above, 1 right, 2 below, 3 left):
    // a text with line feeds is measured line by line (W the widest, H the
    // heights' sum), otherwise as one line; the text block is W × (H + 4),
    // the box (W + 48) × (H + 20), the block centred in the box (moved 4
    // pixels away from the triangle for sides 1 and 3) and 4 pixels above
    // the middle; each line gets an equal slice of the block's height.
    static Layout LayOut(const char* text, context::ZDrawFont* font, int placement);

    ZToolTip* tip;
    ZControl* owner;
    std::vector<context::ZDrawObject*> objects;
    Rect2 contentRect;
    Point2 offset;
    Point2 flippedOffset;
    int placement;
    int boxWidth = 16;
    int boxHeight = 16;
};

}  // namespace drem::gui
