#pragma once
// One line of text in a rectangle: the rectangle is filled with the
// background colour and the text centred (or aligned) in it.

#include "gui/context/ZDrawObject.h"
#include "system/datastring.h"

namespace drem::gui::context {

class ZDrawFont;

class ZTextObjectX : public ZDrawObject {
public:
    // A null text is empty.
    ZTextObjectX(const Rect2& rect, int background, int foreground, const char* text, int textColour, int alignment,
                 ZDrawFont* font);

    // Fills the rectangle (the drawing's background colour is put back
    // afterwards), then draws the text with DrawLabel in the text colour.
    void Draw(ZDrawing* drawing) override;

    data::datastring<32, char> text;
    Point2 textOffset;
    int textColour = 0;
    int alignment = 0;
    ZDrawFont* font = nullptr;  // not owned
};

}  // namespace drem::gui::context
