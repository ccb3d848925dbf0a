#pragma once
// The value dial: a rounded box in the handle colour with the value (or a
// name chosen by the value) centred in it. Dragging vertically, the wheel,
// a middle click on the left or right half change it; a left or right click
// with Control held resets it to its default. Every change the user makes
// is sent to the listeners of event kind 5 (value1 1, value2 the value).
// Drawn through a pixmap of the control's size.

#include "gui/widgets/ZControllable.h"

namespace drem::gui {

template <typename T>
class ZDial;

template <>
class ZDial<int> : public ZControllable<int, false> {
public:
    // A range with its minimum above its maximum is taken the right way
    // round; the value and the default are clamped into the range.
    ZDial(ZGlobals* globals, ZControl* parent, int id, const char* name, int style, int x, int y, int width,
          int height, bool labelFace, bool wholeHandleZone, int windowArg, int value, int minimum, int maximum,
          int defaultValue);
    ~ZDial() override;

    void Draw(const Rectangle& rect) override;
    void DrawOutlines(const Rectangle& rect) override;
    void MouseStateChanged(bool* state, int index) override;
    void MousePosChanged(int dx, int dy) override;

    virtual void DrawHandle();
    virtual void DrawValue();
    // Stores v (clamped into the range) and repaints; never notifies.
    // Answers whether the value changed.
    bool SetValue(int v, bool notify) override;
    virtual int Value2Index(int) { return 0; }
    virtual int Index2Value(int) { return 0; }

    // A table of names shown instead of the number: entry [value − minimum]
    // for every value of the range (`count` entries). With `owned` the dial
    // deletes it (allocated with new[]). `second` picks the second table.
    void SetValueTexts(data::datastring<32, char>* table, int count, bool owned, bool second = true);
    // The text shown for the current value.
    const char* ValueText();

    void SetStepDistances(int fine, int coarse);
    void SetSteppedLeftDrag(bool on) { steppedLeftDrag = on; }
    void SetSpecialColour(int colour, int specialValue, bool use);
    int ValueCount() const { return valueCount; }

protected:
    bool showFirst = false;
    bool showSecond = false;
    data::datastring<32, char>* firstTable = nullptr;
    data::datastring<32, char>* secondTable = nullptr;
    bool ownsFirst = false;
    bool ownsSecond = false;
    int firstCount = 0;
    int secondCount = 0;
    int valueCount = 1;
    int initialValue = 0;
    int fineDistance = 5;
    int coarseDistance = 12;
    bool steppedLeftDrag = true;
    int specialColour = 0;
    int specialValue = 0;
    bool useSpecialColour = false;
    char number[16] = {};
};

}  // namespace drem::gui
