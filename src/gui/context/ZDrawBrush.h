#pragma once

namespace drem::gui::context {

class ZDrawBitmap;

// A fill colour. Every brush of this system is solid (style -1).
class ZDrawBrush {
public:
    ZDrawBrush(int colour_, int style_, ZDrawBitmap* bitmap_);
    ~ZDrawBrush();
    ZDrawBrush(const ZDrawBrush&) = delete;
    ZDrawBrush& operator=(const ZDrawBrush&) = delete;

    // The colour that is drawn with and by which brushes are looked up.
    int EffectiveColour() const { return style == -1 ? static_cast<int>(colour) : secondColour; }

    ZDrawBitmap* bitmap;  // owned
    int style;            // -1: solid
    unsigned colour;
    int secondColour = 0;
};

}  // namespace drem::gui::context
