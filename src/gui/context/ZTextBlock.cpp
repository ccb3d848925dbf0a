/*
 * Lays out multi-line text with plain arithmetic. Measure sums per-line extents, Split cuts a text
 * into drawable tokens, and Place and Slice position the block and its lines. Only MeasureLine
 * touches the font, through ZDrawing::GetTextDimensions. Measure cuts only at line feeds while
 * Split also cuts at tabs and carriage returns and drops empty tokens, so the two can count
 * different numbers of lines for one text.
 */
#include "gui/context/ZTextBlock.h"

#include <cstring>
#include <string>

#include "gui/context/ZDrawing.h"

namespace drem::gui::context {

ZTextBlock::Size ZTextBlock::MeasureLine(const char* text, ZDrawFont* font) {
    Size s;
    ZDrawing::GetTextDimensions(text, &s.width, &s.height, font);
    return s;
}

ZTextBlock::Size ZTextBlock::Measure(const char* text, ZDrawFont* font) {
    Size block;
    if (!text) text = "";
    int lastHeight = -1;   // height of the line measured last
    int emptyHeight = -1;  // fixed at the first empty line
    const char* p = text;
    for (;;) {
        const char* end = std::strchr(p, '\n');
        const std::size_t n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (n > 0) {
            // The line is copied because MeasureLine needs a NUL-terminated string, and the text
            // itself continues past the line feed.
            const std::string line(p, n);
            const Size s = MeasureLine(line.c_str(), font);
            if (s.width > block.width) block.width = s.width;
            block.height += s.height;
            lastHeight = s.height;
        } else {
            // Example: in "A\n\nB", if A is 14 high, the empty line counts 14 and B adds its own
            // height. A text that starts with a line feed uses the height of "W" instead. A
            // trailing line feed adds one more empty line. Once fixed, emptyHeight stays the same
            // for later empty lines.
            if (emptyHeight < 0) emptyHeight = lastHeight >= 0 ? lastHeight : MeasureLine("W", font).height;
            block.height += emptyHeight;
        }
        if (!end) break;
        p = end + 1;
    }
    return block;
}

std::vector<ZTextBlock::String> ZTextBlock::Split(const char* text) {
    std::vector<String> lines;
    if (!text) return lines;
    const char* p = text;
    while (*p) {
        // Runs of separators are skipped, so "a\n\nb" gives two tokens, and a tab splits a line
        // that Measure treats as one.
        p += std::strspn(p, "\n\t\r");
        if (!*p) break;
        const std::size_t n = std::strcspn(p, "\n\t\r");
        lines.emplace_back(std::string(p, n).c_str());
        p += n;
    }
    return lines;
}

bool ZTextBlock::HasLineFeed(const char* text) { return text && std::strchr(text, '\n'); }

Rect2 ZTextBlock::Place(int w, int h, int bw, int bh, int alignment) {
    int left;
    // Right is tested first, so it overrides left.
    if (alignment & kLabelRight)
        left = w - bw;
    else if (alignment & kLabelLeft)
        left = 0;
    else
        left = (w - bw) >> 1;
    int top;
    if (alignment & kLabelTop)
        top = 0;
    else if (alignment & kLabelBottom)
        top = h - bh;
    else
        top = (h - bh) >> 1;
    return Rect2(left, top, left + bw, top + bh);
}

std::vector<Rect2> ZTextBlock::Slice(const Rect2& block, int n) {
    std::vector<Rect2> out;
    if (n < 1) return out;
    // The division truncates: a height of 10 over 3 lines gives s 3, and the slices are 3, 3 and 4
    // high, with the last taking the remainder.
    const int s = block.Height() / n;
    for (int i = 0; i < n; ++i) {
        const int top = block.top + i * s;
        const int bottom = i < n - 1 ? top + s : block.bottom;
        out.emplace_back(block.left, top, block.right, bottom);
    }
    return out;
}

}  // namespace drem::gui::context
