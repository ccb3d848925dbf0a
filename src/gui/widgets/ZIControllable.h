#pragma once
// A ranged value that the user controls: adds the scale factor (one over the
// range's width) and Reset.

#include "gui/widgets/ZIValueRangeHolder.h"

namespace drem::gui {

template <typename T>
class ZIControllable;

template <>
class ZIControllable<int> : public ZIValueRangeHolder<int> {
public:
    void SetValueRange(int min, int max, int def) override {
        ZIValueRangeHolder<int>::SetValueRange(min, max, def);
        CalcScale();
    }
    // Back to the default (through SetValue, with notification). void, like
    // the control's own Reset, so that one override in a control serves both.
    virtual void Reset() { ResetValue(); }

    float GetScale() const { return scale; }

protected:
    // 1 / (maximum − minimum), or 1 for a range of one value.
    void CalcScale() {
        const std::int64_t w = Width();
        scale = w == 0 ? 1.0f : static_cast<float>(1.0 / static_cast<double>(w));
    }

    float scale = 1.0f;
};

}  // namespace drem::gui
