/*
 * Draws one stored label: it fills the rectangle in the object's own background colour and, when a
 * font is set, writes the text over it through ZDrawing.
 */
#include "gui/context/ZTextObjectX.h"

#include "gui/context/ZDrawing.h"

namespace drem::gui::context {

ZTextObjectX::ZTextObjectX(const Rect2& rect_, int background_, int foreground_, const char* text_, int textColour_,
                           int alignment_, ZDrawFont* font_)
    : text(text_ ? text_ : ""), textColour(textColour_), alignment(alignment_), font(font_) {
    rect = rect_;
    background = background_;
    foreground = foreground_;
}

void ZTextObjectX::Draw(ZDrawing* drawing) {
    if (!drawing) return;
    // The background colour is state shared with later users of the drawing, so it is read here
    // and put back after the fill.
    const int saved = drawing->GetBackgroundColour();
    drawing->SetBackgroundColour(background);
    drawing->DrawBackground(rect, false);
    drawing->SetBackgroundColour(saved);
    // Without a font only the fill is drawn.
    if (!font) return;
    drawing->SetFont(font);
    drawing->SetTextColour(textColour, false);
    drawing->DrawLabel(text, rect, alignment, textOffset);
}

}  // namespace drem::gui::context
