#pragma once
// A label-based control that holds an integer in a range: the common part
// of the dials. Handles hover, presses (middle-click steps, Control-click
// reset, the drag origin) and owns the faces and the double buffer.

#include "gui/widgets/ZIControllable.h"
#include "gui/widgets/ZIHoverable.h"
#include "gui/widgets/ZLabel.h"

namespace drem::gui {

namespace context {
class ZDrawBitmap;
class ZDrawFont;
class ZDrawMemoryDevice;
}  // namespace context

template <typename T, bool>
class ZControllable;

template <>
class ZControllable<int, false> : public ZLabel<false>, public ZIControllable<int>, public ZIHoverable {
public:
    // Type bits.
    enum Type : int {
        kLabelFace = 0x02,   // the label's own face is the background
        kFaces = 0x04,       // drawn from bitmap faces
        kWholeZone = 0x08,   // the whole control is the handle zone
        kValueZone = 0x10,   // a value zone was set
    };

    // Event kind of a drag's begin (value2 1, at the press) and end (value2
    // 0, at the release): a listener that reports changes to someone who
    // wants whole gestures (a host's automation) brackets the value events
    // of a drag with them.
    static constexpr int kEditKind = 6;

    // The largest double buffer made (width × height); larger controls draw
    // directly into their window.
    static constexpr long long kMostBufferPixels = 4096LL * 4096;

    ZControllable(ZGlobals* globals, ZControl* parent, unsigned id, const char* name, int style, int x, int y,
                  int width, int height, int parentWindow, bool flag);
    ~ZControllable() override;

    // ---- overrides ----
    void SetType(int type) override;
    void SetBitmaps(context::ZDrawBitmap* background, context::ZDrawBitmap* handle) override;
    void MouseStateChanged(bool* state, int index) override;
    // Both the control's Reset and the value's: back to the default.
    void Reset() override;
    void SetValueRange(int min, int max, int def) override;

    // ---- added ----
    virtual void SetControlColours(int a, int b, int c, int handle);
    virtual void SetValueColour(int colour);
    virtual int GetValueColour();
    virtual void SetValueFont(context::ZDrawFont* font);
    void SetHoverColours(int normal, int hover) override;
    virtual void SetHandleZone(const Rectangle& zone);
    virtual void SetHandleColours(int handle, int third);
    virtual void SetValueZone(const Rectangle& zone);
    virtual void SetValueOffset(const Point& offset);
    virtual void SetDoubleBuffer();
    virtual int CalcHandleOffset();
    // Steps the value up or down by `step` (refused beyond the range, a
    // multi-step change clamped into it); on a change repaints and notifies.
    virtual void ValueChange(bool up, int step);
    virtual void SendControlEvent();

    int GetType() const { return type; }
    bool Hovering() const { return hovering; }
    const Rectangle& HandleRect() const { return handleRect; }
    const Rectangle& HandleZone() const { return handleZone; }
    Point DragOrigin() const { return dragOrigin; }

protected:
    // The pointer's window and root positions from the server.
    bool QueryPointer(Point* inWindow, Point* onRoot);
    void DeleteBuffer();
    void DeleteFaces();

    bool hovering = false;
    bool editing = false;  // a press began a drag; its release ends it
    context::ZDrawBitmap* faceBackground = nullptr;
    context::ZDrawBitmap* faceHandle = nullptr;
    context::ZDrawBitmap* buffer = nullptr;
    context::ZDrawMemoryDevice* deviceBackground = nullptr;
    context::ZDrawMemoryDevice* deviceHandle = nullptr;
    context::ZDrawMemoryDevice* deviceBuffer = nullptr;
    context::ZDrawFont* valueFont = nullptr;
    int valueColour;
    int controlColours[4];
    int type = 0;
    int bufferWidth = 0;
    int bufferHeight = 0;
    Rectangle handleRect;
    Rectangle handleZone;
    Rectangle valueZone;
    bool unusedFlag = false;
    Point dragOrigin;
    Point valueOffset;
};

}  // namespace drem::gui
