/*
 * Holds the drawing state of one control: a device (the control's window, or a memory device for
 * double buffering) used through one X GC, plus colours, font, brush, fill and logic settings kept
 * between calls. Callers set state first and then call the Draw, Fill, Path and Memory methods,
 * which act on whatever device is current at the time. ZTextObjectX shows a typical order: read
 * the background colour, set its own, fill, restore the old colour, then set the font and text
 * colour before DrawLabel. GetTextDimensions is static and is also the measuring call ZTextBlock
 * relies on.
 */
#pragma once
// The drawing context of a control: a thin, stateful layer over one X GC.
// The target device can be swapped (a memory device for double buffering).

#include <X11/Xlib.h>

#include "gui/Geometry.h"
#include "gui/context/ZDrawDevice.h"
#include "system/datastring.h"
#include "threading/ZMutexID.h"

class ZGlobals;

namespace drem::gui {
class ZControl;
}

namespace drem::gui::context {

class ZDrawDevice;
class ZDrawBitmap;
class ZDrawBitmapMask;
class ZDrawBrush;
class ZDrawFont;
class ZDrawImage;
class ZDrawPath;
class ZDrawPen;

// Label placement flags; a missing horizontal or vertical bit centres.
enum ZLabelFlags {
    kLabelLeft = 1,
    kLabelTop = 2,
    kLabelRight = 4,
    kLabelBottom = 8,
};

// The drawing methods are virtual, so a subclass can replace single primitives. SetPen, SetBrush,
// SetFont, SetTextColour and the inline getters are not virtual and read or write the fields
// directly.
class ZDrawing {
public:
    using Point = math::geom::Point<int, 2>;
    using Rectangle = math::geom::Rectangle<int, 2>;
    using String = data::datastring<32, char>;

    // A device on the control's window; colours black on white text.
    ZDrawing(ZControl* control, ZGlobals* globals);
    virtual ~ZDrawing();
    // Copying is deleted, so two contexts never share the device pointer that InitDrawing deletes.
    ZDrawing(const ZDrawing&) = delete;
    ZDrawing& operator=(const ZDrawing&) = delete;

    virtual ZDrawDevice* GetDevice();
    // Replaces the device pointer only; the caller keeps ownership of it.
    virtual void SetDevice(ZDrawDevice* device);
    // Deletes the current device and makes a new one on the control's window.
    virtual void InitDrawing(ZControl* control, ZDrawing* parent);
    virtual void CleanDrawing();

    virtual void SetColours(int bgNormal, int bgActive, int parentBg, int fgNormal, int fgActive, int textNormal,
                            int textActive);
    virtual void SetBackgroundColour(bool active);
    // ZTextObjectX reads GetBackgroundColour, passes its own colour here for one DrawBackground
    // call, and then passes the saved value back through this overload.
    virtual void SetBackgroundColour(int colour);
    virtual void SetBackground(int colour, bool active);
    virtual void SetBackgroundMode(bool);
    virtual int GetBackgroundColour();
    virtual int GetParentBackgroundColour();
    virtual void SetForegroundColour(bool active);
    virtual int GetForegroundColour();
    virtual int GetFrameColour(bool enabled, bool highlighted);
    virtual void SetFrameColour(int normal, int highlighted, int disabled);
    virtual void SetFillMode(int mode);
    virtual int GetFillMode();
    virtual void SetFillStyle(int style);
    virtual int GetFillStyle();
    virtual void SetLogic(int index);

    // ZTextObjectX calls it with parent false, after choosing the colour with
    // SetBackgroundColour(int).
    virtual void DrawBackground(const Rectangle& rect, bool parent);

    virtual void DrawPoint(int x, int y);
    virtual void DrawPoint(const Point& p);
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine(const Point& from, const Point& to);
    virtual void DrawRect(int l, int t, int r, int b);
    virtual void DrawRect(const Point& lt, const Point& rb);
    virtual void DrawRect(const Rectangle& rect);
    virtual void DrawRoundedRect(int l, int t, int r, int b, int ew, int eh);
    virtual void DrawRoundedRect(const Point& lt, const Point& rb, int ew, int eh);
    virtual void DrawRoundedRect(const Rectangle& rect, int ew, int eh);
    // Each text call has a const char* form and a String& form. The String& forms take a non-const
    // reference, so a temporary or const datastring cannot be passed to them.
    virtual void DrawText(const char* text, int x, int y);
    virtual void DrawText(const char* text, const Point& p);
    virtual void DrawText(String& text, int x, int y);
    virtual void DrawText(String& text, const Point& p);
    // The flags are ZLabelFlags bits. ZTextObjectX passes its alignment and textOffset through
    // unchanged, after SetFont and SetTextColour.
    virtual void DrawLabel(const char* text, Rectangle rect, int flags, const Point& offset);
    virtual void DrawLabel(String& text, Rectangle rect, int flags, const Point& offset);
    virtual void DrawLabelRect(const char* text, const Rectangle& rect, int colour, const Point& offset);
    virtual void DrawLabelRect(String& text, const Rectangle& rect, int colour, const Point& offset);
    virtual void DrawRotatedText(const char* text, Rectangle rect, int angle, int flags, const Point& offset);
    virtual void DrawRotatedText(String& text, Rectangle rect, int angle, int flags, const Point& offset);
    virtual void DrawVerticalLabel(const char* text, Rectangle rect, int, int flags, const Point& offset, bool, bool,
                                   const char*);
    virtual void DrawVerticalLabel(String& text, Rectangle rect, int, int flags, const Point& offset, bool, bool,
                                   const char*);
    virtual void DrawPixelNumber(int x, int y, int digit);
    virtual void DrawPixelNumber(Point& p, int digit);
    virtual void DrawVerticalPixelNumber(int x, int y, int digit, bool);
    virtual void DrawVerticalPixelNumber(Point& p, int digit, bool);
    virtual void DrawPixelLabel(const char* text, int x, int y);
    virtual void DrawVerticalPixelLabel(const char* text, int x, int y);
    virtual void DrawEllipse(int l, int t, int r, int b);
    virtual void DrawChord(int l, int t, int r, int b, int start, int extent);
    virtual void DrawPie(int l, int t, int r, int b, int start, int extent);
    virtual void DrawArc(int l, int t, int r, int b, int start, int extent);
    // points must hold n entries.
    virtual void DrawBezier(Point* points, int n);
    virtual void DrawPoly(Point* points, int n);
    virtual void FillRect(int l, int t, int r, int b);
    virtual void FillRect(const Point& lt, const Point& rb);
    virtual void FillRect(const Rectangle& rect);
    virtual void FillRoundedRect(int l, int t, int r, int b, int ew, int eh);
    virtual void FillRoundedRect(const Point& lt, const Point& rb, int ew, int eh);
    virtual void FillRoundedRect(const Rectangle& rect, int ew, int eh);
    virtual void FillEllipse(int l, int t, int r, int b);
    virtual void FillChord(int l, int t, int r, int b, int start, int extent);
    virtual void FillPie(int l, int t, int r, int b, int start, int extent);
    virtual void FillPoly(Point* points, int n);
    virtual void PathStart();
    virtual void PathStroke(ZDrawPath*);
    virtual void PathFill(ZDrawPath*);
    virtual void PathStrokeFill(ZDrawPath*);
    virtual void PathEnd();
    virtual void DrawBitmap(ZDrawBitmap*, int l, int t, int r, int b, bool, ZDrawBitmapMask*);
    virtual void DrawBitmap(ZDrawBitmap*, const Rectangle& rect, bool, ZDrawBitmapMask*);
    // The source rectangle is given by its left, top, right and bottom edges on another device,
    // such as a memory device filled off screen.
    virtual void DrawMemory(ZDrawDevice* src, int dstX, int dstY, int srcL, int srcT, int srcR, int srcB);
    virtual void DrawMemory(ZDrawDevice* src, int dstX, int dstY, int srcL, int srcT, int srcR, int srcB,
                            unsigned char alpha);
    virtual void DrawMemory(ZDrawDevice* src, int dstX, int dstY, int srcL, int srcT, int srcR, int srcB, int,
                            ZDrawBitmapMask*);
    virtual void DrawMemory(ZDrawDevice* src, const Point& dst, const Rectangle& srcRect);
    virtual void DrawMemory(ZDrawDevice* src, const Point& dst, const Rectangle& srcRect, unsigned char alpha);
    virtual void DrawMemory(ZDrawDevice* src, const Point& dst, const Rectangle& srcRect, int, ZDrawBitmapMask*);
    virtual void DrawImage(ZDrawImage* image, const Rectangle& src, const Rectangle& dst);

    // These setters are not virtual, so every subclass shares them.
    void SetPen(ZDrawPen* pen);
    void SetBrush(ZDrawBrush* brush);
    void SetFont(ZDrawFont* font);
    void SetTextColour(int colour, bool active);
    int GetTextColour(bool active) const { return active ? textActive : textNormal; }
    ZDrawFont* GetFont() const { return font; }
    ZDrawBrush* GetBrush() const { return brush; }
    int GetLogic() const { return logic; }

    // Logical width and height (ascent + descent) of a text in a font;
    // 0 and 0 for an empty text or a font that did not load.
    static void GetTextDimensions(const char* text, int* width, int* height, ZDrawFont* font);
    // The X function that SetLogic selects for an index.
    static int LogicFunction(int index);

protected:
    // The device's display, drawable and GC when all three are usable.
    bool Target(Display** display, Drawable* drawable, GC* gc);
    // Makes the GC draw text in the current font (a memory device's GC
    // starts without it).
    bool TextTarget(Display** display, Drawable* drawable, GC* gc);
    // Its l, t, r, b, start and extent match the parameters of DrawChord, DrawPie, DrawArc,
    // FillChord and FillPie; fill tells an outline from a filled shape.
    void Arc(bool fill, int mode, int l, int t, int r, int b, int start, int extent);
    // Unlike ZTextBlock::Place, which returns a rectangle, it takes the block's width and height
    // and writes the position through x and y.
    void Place(const Rectangle& rect, int flags, int width, int height, int* x, int* y) const;

    // This is the device every drawing call goes through. Target yields nothing usable unless its
    // display, drawable and GC are all usable.
    ZDrawDevice* device = nullptr;
    ZControl* control = nullptr;
    ZGlobals* globals = nullptr;
    // This is the current font. TextTarget puts it into the GC for text calls, so SetFont has to
    // come before DrawLabel, as ZTextObjectX does.
    ZDrawFont* font = nullptr;
    ZDrawBrush* brush = nullptr;
    threading::ZMutexID lock;

    // Each colour role keeps a normal and an active value. GetTextColour picks textActive or
    // textNormal from its flag.
    int bgCurrent = 0;
    int bgParent = 0;
    int bgActive = 0;
    int bgNormal = 0;
    int fgCurrent = 0;
    int fgActive = 0;
    int fgNormal = 0;
    int textNormal = 0;
    int textActive = 0;
    int frameNormal = 0;
    int frameDisabled = 0;
    int frameHighlighted = 0;

    int fillMode = 0;
    int previousFillMode = 0;
    int fillStyle = 0;
    int logic = 15;
};

}  // namespace drem::gui::context
