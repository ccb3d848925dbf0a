#pragma once
// The text widget: one or more lines of text in a font and colour,
// optionally on a rounded panel with a frame; mouse clicks are reported to
// the listeners of event kind 3 (1 left, 3 right, 2 middle).

#include <vector>

#include "gui/ZWindow.h"

namespace drem::gui {

namespace context {
class ZDrawFont;
}

template <bool>
class ZLabel;

template <>
class ZLabel<false> : public ZWindow {
public:
    ZLabel(ZGlobals* globals, ZControl* parent, unsigned id, const char* name, int style, int x, int y, int width,
           int height, int parentWindow, bool flag);
    ~ZLabel() override;

    // ---- overrides of the control ----
    void Draw(const Rectangle& rect) override;
    void DrawOutlines(const Rectangle& rect) override;
    void MouseStateChanged(bool* state, int index) override;
    const String& GetLabel() override;
    void SetAlignment(int alignment) override;
    void Highlight(bool on, int colour, int, int) override;
    void SetSize(int width, int height) override;

    // ---- the label's own ----
    virtual void SetLabelColours(int normal, int disabled);
    virtual int GetLabelColour();
    // Without a font nothing happens (the text is not even stored). A null
    // text is empty. Lays out; does not redraw.
    virtual void SetLabel(const char* text);
    virtual void SetLabel(const String& text);
    virtual void SetLabel(const char* text, context::ZDrawFont* font, int alignment);
    virtual void SetLabel(const String& text, context::ZDrawFont* font, int alignment);
    // Lays the stored lines out again for the current size and alignment.
    virtual void RedrawLabel();
    virtual void SetLabelOffset(Point offset);
    virtual void SetLabelRounding(int rounding);
    virtual void DrawLabel();

    context::ZDrawFont* GetLabelFont() const { return font; }
    const std::vector<String>& Lines() const { return lines; }
    const std::vector<Rectangle>& LineRects() const { return lineRects; }
    int BlockWidth() const { return blockWidth; }
    int BlockHeight() const { return blockHeight; }
    bool Highlighted() const { return highlighted; }

protected:
    // Pen (and brush) of a colour from the process-wide lists.
    void UsePen(int colour);
    void UsePenAndBrush(int colour);
    bool Rounded() const { return (style & kStyleRounded) != 0; }
    bool Outlined() const { return (style & kStyleOutlined) != 0; }
    // The pointer's position in the window's client coordinates, from the
    // server; false when it cannot be asked.
    bool PointerInside(Point* where = nullptr);
    // Draws the label's lines (or `whole` over the client area) in the
    // current font and text colour.
    void DrawLines(const char* whole);

    context::ZDrawFont* font = nullptr;
    int textSize = 10;
    String label;
    std::vector<String> lines;
    std::vector<Rectangle> lineRects;
    int blockWidth = 1;
    int blockHeight = 1;
    int labelColour = 0;
    int labelColourDisabled = 0;
    Point labelOffset;
    int alignment = 0;
    bool vertical = false;
    int rounding = 7;
    bool highlighted = false;
    int highlightColour = 0;
};

}  // namespace drem::gui
