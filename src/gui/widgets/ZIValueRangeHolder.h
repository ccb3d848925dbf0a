#pragma once
// An integer value inside a range [minimum, maximum] with a default, a
// median and a step.
//
// Range arithmetic is done in 64 bits: a range may span the whole int type
// (INT_MIN..INT_MAX), whose width does not fit an int. A range given with
// its minimum above its maximum is stored the right way round, and a step
// below 1 becomes 1, so that every operation below stays well defined.

#include <climits>
#include <cmath>
#include <cstdint>

#include "gui/widgets/ZIValueHolder.h"

namespace drem::gui {

template <typename T>
class ZIValueRangeHolder;

template <>
class ZIValueRangeHolder<int> : public ZIValueHolder<int> {
public:
    // The default is kept inside the range: raised to the minimum, then
    // lowered to the maximum.
    void SetValueDef(int d) override { valueDef = Clamp(d); }

    virtual void SetValueRange(int min, int max, int def) {
        StoreRange(min, max);
        SetValueDef(def);
        CalcValueMed();
    }
    // Clamps v into the range and hands it to the (overridable) SetValue.
    virtual bool SetValueClipped(int v) { return SetValue(Clamp(v), true); }
    // Neither of the two changes the value.
    virtual void SetValueMin(int m) {
        minimum = m;
        if (maximum < minimum) maximum = minimum;
        if (valueDef < minimum) valueDef = minimum;
        CalcValueMed();
    }
    virtual void SetValueMax(int m) {
        maximum = m;
        if (minimum > maximum) minimum = maximum;
        if (valueDef > maximum) valueDef = maximum;
        CalcValueMed();
    }
    // value := median; answers whether it changed (no redraw, no notification).
    virtual bool SetValueMed() {
        if (value == median) return false;
        value = median;
        return true;
    }
    virtual void SetValueStep(int s) { step = s < 1 ? 1 : s; }
    virtual int GetValueStep() { return step; }
    // maximum − minimum, saturated at INT_MAX for ranges wider than an int.
    virtual int GetValueRange() {
        const std::int64_t r = Width();
        return r > INT_MAX ? INT_MAX : static_cast<int>(r);
    }
    virtual int GetValueMin() { return minimum; }
    virtual int GetValueMax() { return maximum; }
    virtual int GetValueMed() { return median; }
    virtual void CalcValueMed() { median = static_cast<int>(minimum + (Width() >> 1)); }
    // A fraction in [0, 1] (clamped) mapped into the range, rounded to the
    // nearest integer: from the maximum down when inverted.
    virtual int ScaleValue(float x, bool inverted) {
        double f = std::isnan(x) ? 0.0 : static_cast<double>(x);
        f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
        const double span = static_cast<double>(Width()) * f;
        const double v = inverted ? maximum - span : minimum + span;
        return Clamp(static_cast<std::int64_t>(std::llround(v)));
    }

    // v moved into [minimum, maximum].
    int Clamp(std::int64_t v) const {
        return static_cast<int>(v < minimum ? minimum : (v > maximum ? maximum : v));
    }
    std::int64_t Width() const { return static_cast<std::int64_t>(maximum) - minimum; }

protected:
    void StoreRange(int min, int max) {
        minimum = min <= max ? min : max;
        maximum = min <= max ? max : min;
    }

    int minimum = 0;
    int maximum = 0;
    int median = 0;
    int step = 1;
};

}  // namespace drem::gui
