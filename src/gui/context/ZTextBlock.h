#pragma once
// Measuring and placing a block of text lines. Labels and tooltips lay out
// their texts the same way: the block is measured line by line (a line ends
// at a line feed or at the end of the text), while the lines drawn are the
// tokens between line feeds, tabs and carriage returns (empty ones dropped).

#include <vector>

#include "gui/Geometry.h"
#include "system/datastring.h"

namespace drem::gui::context {

class ZDrawFont;

class ZTextBlock {
public:
    using String = data::datastring<32, char>;

    struct Size {
        int width = 0;
        int height = 0;
    };

    // The block of a text with line feeds: the widest line's logical width
    // and the sum of the lines' heights (ascent + descent). An empty line
    // counts as high as the line measured before the first empty one, or as
    // "W" when none was measured before it. A null text is empty.
    static Size Measure(const char* text, ZDrawFont* font);
    // One line (no splitting): its logical width and ascent + descent; an
    // empty or null text measures 0 × 0.
    static Size MeasureLine(const char* text, ZDrawFont* font);
    // The tokens between line feeds, tabs and carriage returns.
    static std::vector<String> Split(const char* text);
    static bool HasLineFeed(const char* text);

    // Where a bw × bh block sits in a w × h area for the label alignment
    // flags (1 left, 4 right, 2 top, 8 bottom; a missing bit centres).
    static Rect2 Place(int w, int h, int bw, int bh, int alignment);
    // n slices of the block's height, each s = height / n high, the last one
    // down to the block's bottom. None for n < 1.
    static std::vector<Rect2> Slice(const Rect2& block, int n);
};

}  // namespace drem::gui::context
