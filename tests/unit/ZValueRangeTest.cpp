/*
 * Checks the value and range rules of ZIValueHolder and ZIControllable<int> through their public
 * calls. It covers whether SetValue and ResetValue report a change, how the default is clamped as
 * the bounds move, and the range, median and scale derived from the bounds. It also covers how
 * ScaleValue maps a fraction, and the clipped, median, step and reset setters. Counting wraps
 * SetValue so the tests can see which calls pass through the overridable method and with which
 * notify flag.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gui/widgets/ZIControllable.h"

using drem::gui::ZIControllable;
using drem::gui::ZIValueHolder;

namespace {

// Counts the calls of the overridable SetValue that the interfaces route through.
class Counting : public ZIControllable<int> {
public:
    // Records each call and its notify flag, then defers to the base so the value still changes.
    bool SetValue(int v, bool notify) override {
        ++calls;
        lastNotify = notify;
        return ZIControllable<int>::SetValue(v, notify);
    }
    int calls = 0;
    bool lastNotify = false;
};

}  // namespace

TEST(ZValueRangeTest, ValueHolderAnswersWhetherTheValueChanged) {
    ZIValueHolder<int> h;
    EXPECT_TRUE(h.SetValue(1, true));
    // Setting the same value again is no change, so the answer is false.
    EXPECT_FALSE(h.SetValue(1, true));
    h.SetValueDef(7);
    EXPECT_TRUE(h.ResetValue());
    EXPECT_EQ(h.GetValue(), 7);
    EXPECT_FALSE(h.ResetValue());
}

TEST(ZValueRangeTest, DefaultIsKeptInsideTheRange) {
    Counting c;
    c.SetValueRange(0, 99, 200);
    EXPECT_EQ(c.GetValueDef(), 99);
    c.SetValueRange(0, 99, -5);
    EXPECT_EQ(c.GetValueDef(), 0);
    c.SetValueRange(0, 99, 10);
    // Raising the minimum to 50 drags the default 10 up to 50. The median becomes 50 + 49/2 = 74,
    // rounded down.
    c.SetValueMin(50);
    EXPECT_EQ(c.GetValueDef(), 50);
    EXPECT_EQ(c.GetValueMed(), 74);
    c.SetValueMax(60);
    EXPECT_EQ(c.GetValueDef(), 50);
    c.SetValueMax(40);  // below the minimum: the range shrinks to one value
    EXPECT_EQ(c.GetValueMin(), 40);
    EXPECT_EQ(c.GetValueMax(), 40);
    EXPECT_EQ(c.GetValueDef(), 40);
    EXPECT_EQ(c.GetValue(), 0) << "range setters never change the value";
}

TEST(ZValueRangeTest, RangeMedianAndScale) {
    struct Case {
        int min, max;
        int range, median;
        float scale;
    };
    // The median is the minimum plus half the range, rounded down: 0..59 gives 29. The scale is
    // one over the range, or 1 when the range is 0.
    const Case cases[] = {
        {0, 59, 59, 29, 1.0f / 59},
        {3, 3, 0, 3, 1.0f},
        {-10, 10, 20, 0, 0.05f},
        {99, 0, 99, 49, 1.0f / 99},  // minimum above maximum: stored the right way round
        {INT_MIN, INT_MAX, INT_MAX, -1, static_cast<float>(1.0 / 4294967295.0)},
    };
    for (const Case& k : cases) {
        Counting c;
        c.SetValueRange(k.min, k.max, 0);
        EXPECT_LE(c.GetValueMin(), c.GetValueMax()) << k.min << ".." << k.max;
        EXPECT_EQ(c.GetValueRange(), k.range) << k.min << ".." << k.max;
        EXPECT_EQ(c.GetValueMed(), k.median) << k.min << ".." << k.max;
        EXPECT_FLOAT_EQ(c.GetScale(), k.scale) << k.min << ".." << k.max;
    }
}

TEST(ZValueRangeTest, ScaleValueMapsFractionsIntoTheRange) {
    Counting c;
    c.SetValueRange(10, 20, 10);
    // In 10..20, 0.5 lands on 15 either way. With the second argument true the fraction counts
    // from the top, so 0.0 gives 20.
    EXPECT_EQ(c.ScaleValue(0.5f, false), 15);
    EXPECT_EQ(c.ScaleValue(0.5f, true), 15);
    EXPECT_EQ(c.ScaleValue(0.0f, true), 20);
    // 0.26 of a span of 10 is 2.6, and the expected 13 shows it is rounded to the nearest value,
    // not truncated.
    EXPECT_EQ(c.ScaleValue(0.26f, false), 13);
    // Outside [0, 1] the fraction is clamped.
    EXPECT_EQ(c.ScaleValue(7.0f, false), 20);
    EXPECT_EQ(c.ScaleValue(-1.0f, false), 10);
    // Both ends of the full int range must come back exactly.
    c.SetValueRange(INT_MIN, INT_MAX, 0);
    EXPECT_EQ(c.ScaleValue(1.0f, false), INT_MAX);
    EXPECT_EQ(c.ScaleValue(0.0f, false), INT_MIN);
}

TEST(ZValueRangeTest, ClippedMedianStepAndReset) {
    Counting c;
    c.SetValueRange(0, 10, 4);
    // A true answer means the clamped value differs from the old one; 50 is clamped to the maximum
    // 10.
    EXPECT_TRUE(c.SetValueClipped(50));
    EXPECT_EQ(c.GetValue(), 10);
    EXPECT_TRUE(c.SetValueClipped(INT_MIN));
    EXPECT_EQ(c.GetValue(), 0);
    EXPECT_TRUE(c.SetValueMed());
    EXPECT_EQ(c.GetValue(), 5);
    EXPECT_FALSE(c.SetValueMed());
    c.calls = 0;
    c.Reset();
    EXPECT_EQ(c.GetValue(), 4);
    EXPECT_EQ(c.calls, 1) << "Reset goes through the overridable SetValue";
    EXPECT_TRUE(c.lastNotify);
    // A step below 1 is stored as 1.
    c.SetValueStep(0);
    EXPECT_EQ(c.GetValueStep(), 1);
    c.SetValueStep(-3);
    EXPECT_EQ(c.GetValueStep(), 1);
    c.SetValueStep(5);
    EXPECT_EQ(c.GetValueStep(), 5);
}
