/*
 * Implements the drawing context that controls paint through: it keeps colour state (background,
 * foreground, text, frame) and turns draw and fill calls into Xlib requests. Each primitive first
 * calls Target, which fetches display, drawable and GC from the current device. If any of the
 * three is missing, the call does nothing, so a drawing without a window, device or connection is
 * silent. Text calls go through TextTarget, which also needs a loaded font. Colours change the GC
 * foreground at the moment they are set, so the order of calls decides the colour of the following
 * primitives. Rotated and vertical text are rendered into a mono image, turned, then stamped.
 */
#include "gui/context/ZDrawing.h"

#include <X11/Xmu/Drawing.h>

#include <cstring>
#include <vector>

#include "gui/ZColour.h"
#include "gui/ZControl.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawBrush.h"
#include "gui/context/ZDrawCache.h"
#include "gui/context/ZDrawDevice.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawImage.h"
#include "gui/context/ZDrawPen.h"
#include "gui/context/ZTextRaster.h"

namespace drem::gui::context {

namespace {

// X arc angles are in 1/64 degree, so a full ellipse sweeps 360*64.
constexpr int kFullCircle = 360 * 64;

// A null control gives window 0, and the device then creates no GC.
int DeviceWindow(ZControl* control) { return control ? static_cast<int>(control->GetWindow()) : 0; }

// Going through unsigned keeps a negative colour from sign-extending: -1 becomes 0xFFFFFFFF, not
// all 64 bits set.
unsigned long Pixel(int colour) { return static_cast<unsigned long>(static_cast<unsigned>(colour)); }

// Polygons are short; they are converted on the stack unless they are not.
class XPoints {
public:
    // Up to 64 points use the member array; more are converted into the heap vector, and data
    // points at whichever is used.
    XPoints(const math::geom::Point<int, 2>* points, int n) {
        if (n > kOnStack) heap.resize(static_cast<std::size_t>(n));
        data = n > kOnStack ? heap.data() : stack;
        // Each point is converted with Z2POINT.
        for (int i = 0; i < n; ++i) data[i] = Z2POINT(points[i]);
    }
    XPoint* Get() { return data; }

private:
    static constexpr int kOnStack = 64;
    XPoint stack[kOnStack];
    std::vector<XPoint> heap;
    XPoint* data;
};

}  // namespace

// The drawing creates its own device for the control's window and deletes it in the destructor.
ZDrawing::ZDrawing(ZControl* control_, ZGlobals* globals_)
    : device(new ZDrawDevice(DeviceWindow(control_))), control(control_), globals(globals_) {
    // Defaults until SetColours runs: black backgrounds and frames, white foreground and text.
    const int black = ZCOL(0, 0, 0);
    const int white = ZCOL(255, 255, 255);
    bgCurrent = bgParent = bgActive = bgNormal = black;
    frameNormal = frameHighlighted = black;
    fgCurrent = fgActive = fgNormal = white;
    textNormal = textActive = white;
    frameDisabled = ZCOL(138, 145, 150);
}

ZDrawing::~ZDrawing() {
    delete device;
    device = nullptr;
}

// The GC comes from the virtual Get, so a memory device supplies its own GC and pixmap here.
bool ZDrawing::Target(Display** display, Drawable* drawable, GC* gc) {
    if (!device) return false;
    *display = device->Live();
    *drawable = device->GetDrawable();
    *gc = device->Get();
    // All three must be non-zero; otherwise each drawing call returns without touching X.
    return *display && *drawable && *gc;
}

bool ZDrawing::TextTarget(Display** display, Drawable* drawable, GC* gc) {
    if (!font || !font->Loaded() || !Target(display, drawable, gc)) return false;
    // The font is set on every text call so the GC carries this drawing's font even if it was
    // changed since SetFont.
    XSetFont(*display, *gc, font->GetFont());
    return true;
}

ZDrawDevice* ZDrawing::GetDevice() { return device; }

// The device passed in replaces the current one without deleting it, and the destructor later
// deletes whatever device is set.
void ZDrawing::SetDevice(ZDrawDevice* next) { device = next; }

// The second argument is ignored; the previous device and its GC are deleted before the new one is
// made.
void ZDrawing::InitDrawing(ZControl* control_, ZDrawing*) {
    delete device;
    device = new ZDrawDevice(DeviceWindow(control_));
    control = control_;
}

void ZDrawing::CleanDrawing() {
    // With no device, Target fails, so later calls draw nothing until InitDrawing runs.
    delete device;
    device = nullptr;
}

void ZDrawing::SetColours(int bgNormal_, int bgActive_, int parentBg, int fgNormal_, int fgActive_, int textNormal_,
                          int textActive_) {
    // Setting the normal background also resets the current background and both enabled frame
    // colours to it.
    bgNormal = bgCurrent = frameNormal = frameHighlighted = bgNormal_;
    bgActive = bgActive_;
    bgParent = parentBg;
    fgNormal = fgCurrent = fgNormal_;
    fgActive = fgActive_;
    textNormal = textNormal_;
    textActive = textActive_;
    // Restores the fixed disabled-frame colour, so any value from SetFrameColour is lost.
    frameDisabled = ZCOL(138, 145, 150);
}

void ZDrawing::SetBackgroundColour(bool active) { bgCurrent = active ? bgActive : bgNormal; }
void ZDrawing::SetBackgroundColour(int colour) { bgCurrent = colour; }

// Whichever slot is written becomes current; setting the normal colour switches bgCurrent to
// normal.
void ZDrawing::SetBackground(int colour, bool active) {
    (active ? bgActive : bgNormal) = colour;
    SetBackgroundColour(active);
}

// The mode argument is ignored and nothing changes.
void ZDrawing::SetBackgroundMode(bool) {}
int ZDrawing::GetBackgroundColour() { return bgCurrent; }
int ZDrawing::GetParentBackgroundColour() { return bgParent; }

void ZDrawing::SetForegroundColour(bool active) {
    fgCurrent = active ? fgActive : fgNormal;
    Display* display;
    Drawable drawable;
    GC gc;
    // Only the GC changes; colours stored later do not reach the GC until this or another setter
    // runs.
    if (Target(&display, &drawable, &gc)) XSetForeground(display, gc, Pixel(fgCurrent));
}

int ZDrawing::GetForegroundColour() { return fgCurrent; }

int ZDrawing::GetFrameColour(bool enabled, bool highlighted) {
    return enabled ? (highlighted ? frameHighlighted : frameNormal) : frameDisabled;
}

void ZDrawing::SetFrameColour(int normal, int highlighted, int disabled) {
    frameNormal = normal;
    frameHighlighted = highlighted;
    frameDisabled = disabled;
}

void ZDrawing::SetFillMode(int mode) {
    // The previous mode is kept before the change, even for values that never reach the GC.
    previousFillMode = fillMode;
    fillMode = mode;
    Display* display;
    Drawable drawable;
    GC gc;
    // Only the two X fill rules are sent to the GC; any other mode is stored but not applied.
    if (Target(&display, &drawable, &gc) && (mode == EvenOddRule || mode == WindingRule))
        XSetFillRule(display, gc, mode);
}

int ZDrawing::GetFillMode() { return fillMode; }

void ZDrawing::SetFillStyle(int style) {
    fillStyle = style;
    Display* display;
    Drawable drawable;
    GC gc;
    // Tiled and stippled styles need a tile or stipple that nothing sets.
    if (Target(&display, &drawable, &gc) && style >= FillSolid && style <= FillOpaqueStippled)
        XSetFillStyle(display, gc, style);
}

int ZDrawing::GetFillStyle() { return fillStyle; }

int ZDrawing::LogicFunction(int index) {
    static const int kFunctions[15] = {GXclear,       GXxor,          GXinvert, GXorReverse, GXandReverse,
                                       GXand,         GXor,           GXandInverted, GXnoop, GXnor,
                                       GXequiv,       GXcopyInverted, GXorInverted,  GXnand, GXset};
    // Index 1 gives GXxor and index 14 gives GXset; -1 or 15 falls back to GXcopy.
    return index >= 0 && index < 15 ? kFunctions[index] : GXcopy;
}

void ZDrawing::SetLogic(int index) {
    logic = index;
    Display* display;
    Drawable drawable;
    GC gc;
    if (Target(&display, &drawable, &gc)) XSetFunction(display, gc, LogicFunction(index));
}

// The parent flag picks the parent's background over the current one.
void ZDrawing::DrawBackground(const Rectangle& rect, bool parent) {
    const int colour = parent ? bgParent : bgCurrent;
    // Requires globals and a device even though the colour comes from members.
    if (!globals || !device) return;
    if (ZDrawCache* cache = ZDrawCache::Shared()) {
        device->SetPen(cache->FindPen(colour));
        // SetBrush sets the foreground last, so the fill uses the brush colour; it also becomes
        // this drawing's stored brush.
        SetBrush(cache->FindBrush(colour));
    } else {
        Display* display;
        Drawable drawable;
        GC gc;
        if (Target(&display, &drawable, &gc)) XSetForeground(display, gc, Pixel(colour));
    }
    // The fill uses the GC foreground set above and keeps the usual right/bottom exclusion.
    FillRect(rect);
}

void ZDrawing::DrawPoint(int x, int y) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (Target(&display, &drawable, &gc)) XDrawPoint(display, drawable, gc, x, y);
}
void ZDrawing::DrawPoint(const Point& p) { DrawPoint(p.x, p.y); }

void ZDrawing::DrawLine(int x1, int y1, int x2, int y2) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (Target(&display, &drawable, &gc)) XDrawLine(display, drawable, gc, x1, y1, x2, y2);
}
void ZDrawing::DrawLine(const Point& from, const Point& to) { DrawLine(from.x, from.y, to.x, to.y); }

void ZDrawing::DrawRect(int l, int t, int r, int b) {
    Display* display;
    Drawable drawable;
    GC gc;
    // The outline covers l..r-1 and t..b-1; an empty rectangle draws nothing.
    if (r - l < 1 || b - t < 1 || !Target(&display, &drawable, &gc)) return;
    // XDrawRectangle covers width+1 pixels, so l=10, r=20 passes 9 and the outline spans x 10..19.
    XDrawRectangle(display, drawable, gc, l, t, static_cast<unsigned>(r - l - 1), static_cast<unsigned>(b - t - 1));
}
void ZDrawing::DrawRect(const Point& lt, const Point& rb) { DrawRect(lt.x, lt.y, rb.x, rb.y); }
void ZDrawing::DrawRect(const Rectangle& r) { DrawRect(r.left, r.top, r.right, r.bottom); }

void ZDrawing::DrawRoundedRect(int l, int t, int r, int b, int ew, int eh) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (r - l < 1 || b - t < 1 || !Target(&display, &drawable, &gc)) return;
    // The width and height lose one pixel here for the same reason as DrawRect.
    XmuDrawRoundedRectangle(display, drawable, gc, l, t, r - l - 1, b - t - 1, ew, eh);
}
void ZDrawing::DrawRoundedRect(const Point& lt, const Point& rb, int ew, int eh) {
    DrawRoundedRect(lt.x, lt.y, rb.x, rb.y, ew, eh);
}
void ZDrawing::DrawRoundedRect(const Rectangle& r, int ew, int eh) {
    DrawRoundedRect(r.left, r.top, r.right, r.bottom, ew, eh);
}

void ZDrawing::DrawText(const char* text, int x, int y) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (!text || !*text || !TextTarget(&display, &drawable, &gc)) return;
    // y is the top of the text; adding the ascent gives the baseline that XDrawString needs.
    XDrawString(display, drawable, gc, x, y + font->Ascent(), text, static_cast<int>(std::strlen(text)));
}
void ZDrawing::DrawText(const char* text, const Point& p) { DrawText(text, p.x, p.y); }
void ZDrawing::DrawText(String& text, int x, int y) { DrawText(text.c_str(), x, y); }
void ZDrawing::DrawText(String& text, const Point& p) { DrawText(text.c_str(), p.x, p.y); }

void ZDrawing::DrawLabel(const char* text, Rectangle rect, int flags, const Point& offset) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (!text || !*text || !TextTarget(&display, &drawable, &gc)) return;
    rect = rect.Offset(offset);
    const int length = static_cast<int>(std::strlen(text));
    const int ascent = font->Ascent();
    int y;
    // Vertical alignment: the top flag takes priority over bottom, and with neither the text is
    // centred.
    if (flags & kLabelTop)
        y = rect.top + ascent;
    else if (flags & kLabelBottom)
        y = rect.bottom - font->Descent();
    else
        y = rect.top + (ascent >> 1) + ((rect.bottom - rect.top) >> 1) - 1;
    int x;
    if (flags & kLabelLeft)
        x = rect.left;
    else if (flags & kLabelRight)
        x = rect.right - XTextWidth(font->GetInfo(), text, length);
    else
        x = rect.left + ((rect.right - rect.left) >> 1) - (XTextWidth(font->GetInfo(), text, length) >> 1);
    XDrawString(display, drawable, gc, x, y, text, length);
}
void ZDrawing::DrawLabel(String& text, Rectangle rect, int flags, const Point& offset) {
    DrawLabel(text.c_str(), rect, flags, offset);
}

void ZDrawing::DrawLabelRect(const char* text, const Rectangle& rect, int colour, const Point& offset) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (!Target(&display, &drawable, &gc)) return;
    // The fill takes colour from the GC foreground, so the foreground is set first.
    XSetForeground(display, gc, Pixel(colour));
    FillRect(rect);
    // Text in the fill colour would not show; it takes the text colour.
    XSetForeground(display, gc, Pixel(textNormal));
    // Flags 0 centre the label both ways inside the filled rectangle.
    DrawLabel(text, rect, 0, offset);
}
void ZDrawing::DrawLabelRect(String& text, const Rectangle& rect, int colour, const Point& offset) {
    DrawLabelRect(text.c_str(), rect, colour, offset);
}

// Positions a block of width by height in rect using the same flag priorities as DrawLabel, but
// measured from the block's top-left corner.
void ZDrawing::Place(const Rectangle& rect, int flags, int width, int height, int* x, int* y) const {
    if (flags & kLabelLeft)
        *x = rect.left;
    else if (flags & kLabelRight)
        *x = rect.right - width;
    else
        *x = rect.left + ((rect.right - rect.left - width) >> 1);
    if (flags & kLabelTop)
        *y = rect.top;
    else if (flags & kLabelBottom)
        *y = rect.bottom - height;
    else
        *y = rect.top + ((rect.bottom - rect.top - height) >> 1);
}

// The third parameter and the trailing bool and string parameters are ignored.
void ZDrawing::DrawVerticalLabel(const char* text, Rectangle rect, int, int flags, const Point& offset, bool, bool,
                                 const char*) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (!text || !*text || !TextTarget(&display, &drawable, &gc)) return;
    int width = 0, height = 0;
    // The text is measured with the current font, giving the ascent-plus-descent box.
    GetTextDimensions(text, &width, &height, font);
    ZMonoImage glyphs;
    // The text is drawn into an off-screen mono image of exactly that size, with its baseline at
    // the ascent.
    if (!ZTextRaster::Render(display, drawable, font, text, width, height, 0, font->Ascent(), &glyphs)) return;
    // Turned by 90 degrees, so the width and height of the placed block are swapped.
    const ZMonoImage turned = ZTextRaster::Turn90(glyphs);
    int x = 0, y = 0;
    Place(rect.Offset(offset), flags, turned.width, turned.height, &x, &y);
    ZTextRaster::Stamp(display, drawable, gc, turned, x, y, false, 0);
}
void ZDrawing::DrawVerticalLabel(String& text, Rectangle rect, int a, int flags, const Point& offset, bool b, bool c,
                                 const char* d) {
    DrawVerticalLabel(text.c_str(), rect, a, flags, offset, b, c, d);
}

void ZDrawing::DrawRotatedText(const char* text, Rectangle rect, int angle, int flags, const Point& offset) {
    angle %= 360;  // -359 ... 359
    // A zero angle, including 360 and -360, takes the ordinary label path without rasterising.
    if (angle == 0) {
        DrawLabel(text, rect, flags, offset);
        return;
    }
    Display* display;
    Drawable drawable;
    GC gc;
    if (!text || !*text || !TextTarget(&display, &drawable, &gc)) return;
    // Grown by one pixel on each side to match the 1-pixel margin rendered around the glyphs.
    rect = Rectangle(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
    int width = 0, height = 0;
    GetTextDimensions(text, &width, &height, font);
    ZMonoImage glyphs;
    // A 1-pixel border on every side, so width and height grow by 2 and the origin moves to (1, 1
    // + ascent).
    if (!ZTextRaster::Render(display, drawable, font, text, width + 2, height + 2, 1, 1 + font->Ascent(), &glyphs))
        return;
    const ZMonoImage turned = ZTextRaster::Rotate(glyphs, angle);
    int x = 0, y = 0;
    Place(rect.Offset(offset), flags, turned.width, turned.height, &x, &y);
    // Stamped in the normal text colour, whatever the GC foreground is.
    ZTextRaster::Stamp(display, drawable, gc, turned, x, y, true, Pixel(textNormal));
}
void ZDrawing::DrawRotatedText(String& text, Rectangle rect, int angle, int flags, const Point& offset) {
    DrawRotatedText(text.c_str(), rect, angle, flags, offset);
}

void ZDrawing::DrawPixelNumber(int x, int y, int digit) {
    // Seven-segment bits; each digit's entry in the table below is an OR of these.
    enum : unsigned { Top = 1, UpperLeft = 2, LowerLeft = 4, UpperRight = 8, LowerRight = 16, Middle = 32, Bottom = 64 };
    static const unsigned kSegments[10] = {
        Top | UpperLeft | LowerLeft | UpperRight | LowerRight | Bottom,           // 0
        0,                                                                        // 1: drawn apart
        Top | UpperRight | Middle | LowerLeft | Bottom,                           // 2
        Top | UpperRight | LowerRight | Middle | Bottom,                          // 3
        UpperLeft | Middle | UpperRight | LowerRight,                             // 4
        Top | UpperLeft | Middle | LowerRight | Bottom,                           // 5
        Top | UpperLeft | LowerLeft | Middle | LowerRight | Bottom,               // 6
        Top | UpperRight | LowerRight,                                            // 7
        Top | UpperLeft | LowerLeft | UpperRight | LowerRight | Middle | Bottom,  // 8
        Top | UpperLeft | Middle | UpperRight | LowerRight | Bottom,              // 9
    };
    if (digit < 0 || digit > 9) return;
    // The cell spans x+1..x+5 and y+3..y+9; a 7 draws the top bar at y+3 and the right bar from
    // y+3 to y+9.
    const int left = x + 1, right = x + 5, top = y + 3, middle = y + 6, bottom = y + 9;
    // A 1 is a short serif plus a stem at x+3, not the right-hand segments, so its table entry is
    // 0.
    if (digit == 1) {
        DrawLine(x + 2, top, x + 3, top);
        DrawLine(x + 3, top, x + 3, bottom);
        return;
    }
    const unsigned s = kSegments[digit];
    if (s & Top) DrawLine(left, top, right, top);
    if (s & UpperLeft) DrawLine(left, top, left, middle);
    if (s & LowerLeft) DrawLine(left, middle, left, bottom);
    if (s & UpperRight) DrawLine(right, top, right, middle);
    if (s & LowerRight) DrawLine(right, middle, right, bottom);
    if (s & Middle) DrawLine(left, middle, right, middle);
    if (s & Bottom) DrawLine(left, bottom, right, bottom);
}
void ZDrawing::DrawPixelNumber(Point& p, int digit) { DrawPixelNumber(p.x, p.y, digit); }

// These pixel-label variants ignore their arguments and draw nothing.
void ZDrawing::DrawVerticalPixelNumber(int, int, int, bool) {}
void ZDrawing::DrawVerticalPixelNumber(Point& p, int digit, bool flag) { DrawVerticalPixelNumber(p.x, p.y, digit, flag); }
void ZDrawing::DrawPixelLabel(const char*, int, int) {}
void ZDrawing::DrawVerticalPixelLabel(const char*, int, int) {}

void ZDrawing::Arc(bool fill, int mode, int l, int t, int r, int b, int start, int extent) {
    Display* display;
    Drawable drawable;
    GC gc;
    // A zero width or height is allowed here, unlike the rectangle calls.
    if (r - l < 0 || b - t < 0 || !Target(&display, &drawable, &gc)) return;
    // The arc mode stays set on the GC after the call, so it also governs later XFillArc calls.
    XSetArcMode(display, gc, mode);
    const unsigned w = static_cast<unsigned>(r - l), h = static_cast<unsigned>(b - t);
    if (fill)
        XFillArc(display, drawable, gc, l, t, w, h, start, extent);
    else
        XDrawArc(display, drawable, gc, l, t, w, h, start, extent);
}

void ZDrawing::DrawEllipse(int l, int t, int r, int b) { Arc(false, ArcPieSlice, l, t, r, b, 0, kFullCircle); }
void ZDrawing::DrawChord(int l, int t, int r, int b, int start, int extent) {
    // Angles arrive in degrees and are scaled by 64: start 90 becomes 5760.
    Arc(false, ArcChord, l, t, r, b, start * 64, extent * 64);
}
void ZDrawing::DrawPie(int l, int t, int r, int b, int start, int extent) {
    Arc(false, ArcPieSlice, l, t, r, b, start * 64, extent * 64);
}
// DrawArc and DrawBezier ignore their arguments and draw nothing.
void ZDrawing::DrawArc(int, int, int, int, int, int) {}
void ZDrawing::DrawBezier(Point*, int) {}

void ZDrawing::DrawPoly(Point* points, int n) {
    Display* display;
    Drawable drawable;
    GC gc;
    // At least two points are needed for a line.
    if (!points || n <= 1 || !Target(&display, &drawable, &gc)) return;
    XPoints xpoints(points, n);
    // CoordModeOrigin makes every point absolute rather than relative to the one before.
    XDrawLines(display, drawable, gc, xpoints.Get(), n, CoordModeOrigin);
}

void ZDrawing::FillRect(int l, int t, int r, int b) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (r - l < 1 || b - t < 1 || !Target(&display, &drawable, &gc)) return;
    // XFillRectangle covers exactly width pixels, so l=10, r=20 fills x 10..19, the same span as
    // DrawRect's outline.
    XFillRectangle(display, drawable, gc, l, t, static_cast<unsigned>(r - l), static_cast<unsigned>(b - t));
}
void ZDrawing::FillRect(const Point& lt, const Point& rb) { FillRect(lt.x, lt.y, rb.x, rb.y); }
void ZDrawing::FillRect(const Rectangle& r) { FillRect(r.left, r.top, r.right, r.bottom); }

void ZDrawing::FillRoundedRect(int l, int t, int r, int b, int ew, int eh) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (r - l < 1 || b - t < 1 || !Target(&display, &drawable, &gc)) return;
    // Unlike the outline, the fill takes the full r - l and b - t.
    XmuFillRoundedRectangle(display, drawable, gc, l, t, r - l, b - t, ew, eh);
}
void ZDrawing::FillRoundedRect(const Point& lt, const Point& rb, int ew, int eh) {
    FillRoundedRect(lt.x, lt.y, rb.x, rb.y, ew, eh);
}
void ZDrawing::FillRoundedRect(const Rectangle& r, int ew, int eh) {
    FillRoundedRect(r.left, r.top, r.right, r.bottom, ew, eh);
}

void ZDrawing::FillEllipse(int l, int t, int r, int b) { Arc(true, ArcPieSlice, l, t, r, b, 0, kFullCircle); }
void ZDrawing::FillChord(int l, int t, int r, int b, int start, int extent) {
    Arc(true, ArcChord, l, t, r, b, start * 64, extent * 64);
}
void ZDrawing::FillPie(int l, int t, int r, int b, int start, int extent) {
    Arc(true, ArcPieSlice, l, t, r, b, start * 64, extent * 64);
}

void ZDrawing::FillPoly(Point* points, int n) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (!points || n <= 1 || !Target(&display, &drawable, &gc)) return;
    XPoints xpoints(points, n);
    // Nonconvex lets X handle any simple polygon; overlaps are filled by the rule that SetFillMode
    // set.
    XFillPolygon(display, drawable, gc, xpoints.Get(), n, Nonconvex, CoordModeOrigin);
}

// Paths and bitmaps are not drawn; these calls ignore their arguments.
void ZDrawing::PathStart() {}
void ZDrawing::PathStroke(ZDrawPath*) {}
void ZDrawing::PathFill(ZDrawPath*) {}
void ZDrawing::PathStrokeFill(ZDrawPath*) {}
void ZDrawing::PathEnd() {}
void ZDrawing::DrawBitmap(ZDrawBitmap*, int, int, int, int, bool, ZDrawBitmapMask*) {}
void ZDrawing::DrawBitmap(ZDrawBitmap*, const Rectangle&, bool, ZDrawBitmapMask*) {}

void ZDrawing::DrawMemory(ZDrawDevice* src, int dstX, int dstY, int srcL, int srcT, int srcR, int srcB) {
    Display* display;
    Drawable drawable;
    GC gc;
    if (!src || srcR - srcL < 1 || srcB - srcT < 1 || !Target(&display, &drawable, &gc)) return;
    const Drawable from = src->GetDrawable();
    GC srcGc = src->Get();
    // The source device must have its own live connection, a drawable and a GC.
    if (!from || !srcGc || !src->Live()) return;
    // Copies with the source device's GC, so the source GC's function and clipping apply; the
    // destination GC is not used.
    XCopyArea(display, from, drawable, srcGc, srcL, srcT, static_cast<unsigned>(srcR - srcL),
              static_cast<unsigned>(srcB - srcT), dstX, dstY);
}
void ZDrawing::DrawMemory(ZDrawDevice* src, int dstX, int dstY, int srcL, int srcT, int srcR, int srcB,
                          unsigned char) {
    // The alpha value is ignored and the copy is opaque.
    DrawMemory(src, dstX, dstY, srcL, srcT, srcR, srcB);
}
void ZDrawing::DrawMemory(ZDrawDevice* src, int dstX, int dstY, int srcL, int srcT, int srcR, int srcB, int,
                          ZDrawBitmapMask*) {
    // The value and the mask are ignored, and the plain copy is made.
    DrawMemory(src, dstX, dstY, srcL, srcT, srcR, srcB);
}
void ZDrawing::DrawMemory(ZDrawDevice* src, const Point& dst, const Rectangle& r) {
    DrawMemory(src, dst.x, dst.y, r.left, r.top, r.right, r.bottom);
}
void ZDrawing::DrawMemory(ZDrawDevice* src, const Point& dst, const Rectangle& r, unsigned char alpha) {
    DrawMemory(src, dst.x, dst.y, r.left, r.top, r.right, r.bottom, alpha);
}
void ZDrawing::DrawMemory(ZDrawDevice* src, const Point& dst, const Rectangle& r, int value, ZDrawBitmapMask* mask) {
    DrawMemory(src, dst.x, dst.y, r.left, r.top, r.right, r.bottom, value, mask);
}

void ZDrawing::DrawImage(ZDrawImage* image, const Rectangle& src, const Rectangle& dst) {
    Display* display;
    Drawable drawable;
    GC gc;
    // Only the size of the source rectangle counts; the destination gives just a top-left corner,
    // so nothing is scaled.
    if (!image || !image->GetImage() || src.Width() < 1 || src.Height() < 1 || !Target(&display, &drawable, &gc))
        return;
    XPutImage(display, drawable, gc, image->GetImage(), src.left, src.top, dst.left, dst.top,
              static_cast<unsigned>(src.Width()), static_cast<unsigned>(src.Height()));
}

void ZDrawing::SetPen(ZDrawPen* pen) {
    // The pen is applied to the GC but not stored, unlike the brush and the font.
    if (device) device->SetPen(pen);
}

void ZDrawing::SetBrush(ZDrawBrush* brush_) {
    brush = brush_;
    // A null brush is stored, but the GC keeps its old foreground.
    if (brush && device) device->SetBrush(brush);
}

void ZDrawing::SetFont(ZDrawFont* font_) {
    font = font_;
    // A null font is stored, and text calls then draw nothing because TextTarget fails.
    if (font && device) device->SetFont(font);
}

void ZDrawing::SetTextColour(int colour, bool active) {
    (active ? textActive : textNormal) = colour;
    Display* display;
    Drawable drawable;
    GC gc;
    // The foreground changes at once, so lines and fills drawn next also take the text colour.
    if (Target(&display, &drawable, &gc)) XSetForeground(display, gc, Pixel(colour));
}

// The height is the font's ascent plus descent and does not depend on the text, so every line
// measures the same.
void ZDrawing::GetTextDimensions(const char* text, int* width, int* height, ZDrawFont* font) {
    int w = 0, h = 0;
    // Empty or null text, or a font that is null or not loaded, gives 0 by 0.
    if (text && *text && font && font->Loaded()) {
        int direction = 0, ascent = 0, descent = 0;
        XCharStruct overall{};
        XTextExtents(font->GetInfo(), text, static_cast<int>(std::strlen(text)), &direction, &ascent, &descent,
                     &overall);
        w = overall.width;
        h = font->Ascent() + font->Descent();
    }
    // Either output pointer may be null, and it is then skipped.
    if (width) *width = w;
    if (height) *height = h;
}

}  // namespace drem::gui::context
