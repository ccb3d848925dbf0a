// The panel's conversions between control values and parameter values.

#include <gtest/gtest.h>

#include "editor/ZPluginPanel.h"
#include "plugin/VSTPlugin.h"

namespace {

// One expected pair: a control value for a parameter index and the normalised parameter value it
// writes.
struct Conversion {
    int index;
    int control;
    float parameter;
};

// Each control value written and shown back, at the ends and inside.
const Conversion kConversions[] = {
    {VSTPlugin::kHours, 0, 0.0f},           {VSTPlugin::kHours, 5, 5.0f / 99},
    {VSTPlugin::kHours, 99, 1.0f},          {VSTPlugin::kStartHours, 5, 5.0f / 99},
    {VSTPlugin::kMinutes, 59, 1.0f},        {VSTPlugin::kSeconds, 2, 2.0f / 59},
    {VSTPlugin::kStartSeconds, 58, 58.0f / 59}, {VSTPlugin::kMessageFormat, 1, 0.5f},
    {VSTPlugin::kMessageFormat, 2, 1.0f},   {VSTPlugin::kPopupSize, 2, 1.0f},
    {VSTPlugin::kMidiChannel, 1, 0.0f},     {VSTPlugin::kMidiChannel, 16, 1.0f},
    {VSTPlugin::kMidiChannel, 10, 9.0f / 15}, {VSTPlugin::kMidiNumber, 60, 60.0f / 127},
    {VSTPlugin::kMidiValue, 127, 1.0f},     {VSTPlugin::kLoop, 1, 1.0f},
    {VSTPlugin::kStartStop, 0, 0.0f},
};

// Each row is checked both ways, with Written going from control to parameter and Shown back. For
// example, MIDI channel 10 in its 1–16 range writes (10 − 1) / 15 = 9/15.
TEST(ZPluginPanelConversionTest, WrittenAndShownBack) {
    for (const Conversion& c : kConversions) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " control " << c.control);
        EXPECT_FLOAT_EQ(ZPluginPanel::Written(c.index, c.control), c.parameter);
        EXPECT_EQ(ZPluginPanel::Shown(c.index, c.parameter), c.control);
    }
    // Every value of every range survives the round trip.
    const struct {
        // Each row gives a raw index with its lowest and highest control value, and every integer
        // between them must come back unchanged.
        int index, minimum, maximum;
    } ranges[] = {{0, 0, 99}, {1, 0, 59}, {2, 0, 59}, {4, 0, 2}, {5, 1, 16}, {6, 0, 127}, {7, 0, 127}, {10, 0, 2}};
    for (const auto& r : ranges)
        for (int v = r.minimum; v <= r.maximum; ++v)
            EXPECT_EQ(ZPluginPanel::Shown(r.index, ZPluginPanel::Written(r.index, v)), v) << r.index << " " << v;
}

// Shown rounds halves upward. Message format spans 0–2, so 0.25 scales to 0.5 and becomes 1,
// 0.2499 scales to about 0.4998 and becomes 0, and 0.75 becomes 2.
TEST(ZPluginPanelConversionTest, HalvesGoUpward) {
    EXPECT_EQ(ZPluginPanel::Shown(VSTPlugin::kMessageFormat, 0.25f), 1);  // 0.5
    EXPECT_EQ(ZPluginPanel::Shown(VSTPlugin::kMessageFormat, 0.2499f), 0);
    EXPECT_EQ(ZPluginPanel::Shown(VSTPlugin::kMessageFormat, 0.75f), 2);  // 1.5
}

}  // namespace
