// The panel on its own (no plug-in): the message font chosen for the width
// of the program name, the controls it creates, the logo and the tooltip
// switch.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GuiSupport.h"
#include "editor/ZGlobals.h"
#include "editor/ZImageLabel.h"
#include "editor/ZPluginPanel.h"
#include "gui/ZToolTip.h"
#include "gui/ZToolkitHold.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawing.h"
#include "gui/widgets/ZButton.h"
#include "gui/widgets/ZDial.h"

using drem::gui::ZToolkitHold;
using drem::gui::context::ZDrawFont;
using drem::gui::context::ZDrawing;

namespace {

// Measures the pixel width of `text` in `font` with ZDrawing::GetTextDimensions and discards the
// height. The message-font test uses it to build strings just past each font's 230-pixel limit.
int Width(const std::string& text, ZDrawFont* font) {
    int w = 0, h = 0;
    ZDrawing::GetTextDimensions(text.c_str(), &w, &h, font);
    return w;
}

class ZPluginPanelTest : public ::testing::Test {
protected:
    // Each test gets a fresh 360 × 125 panel with no parent, built under the toolkit hold. SetUp
    // asserts on the connection first, so every later statdata lookup has a display. LoadControls
    // is what creates the dials, buttons, logo and tooltip that the second test reads back.
    void SetUp() override {
        ASSERT_NE(guitest::Connect(), nullptr);
        ZToolkitHold hold;
        panel = new ZPluginPanel(&globals, nullptr, 0, "panel", 0x80001, 0, 0, 360, 125, 0, false);
        panel->LoadControls();
    }
    void TearDown() override {
        ZToolkitHold hold;
        delete panel;
    }
    ZGlobals globals;
    ZPluginPanel* panel = nullptr;
};

TEST_F(ZPluginPanelTest, MessageFontFollowsTheNameWidth) {
    // These come from the same statdata cache the panel uses. The expected fonts can therefore be
    // compared to CalculateFont's result by pointer, which relies on the cache returning one entry
    // per size and flags.
    ZDrawFont* big = statdata.FindFont(12, true, false);
    ZDrawFont* medium = statdata.FindFont(10, false, false);
    ZDrawFont* small = statdata.FindFont(7, false, false);
    // The shortest run of 'n' too wide for the big font: it fits font 10.
    std::string wide = "n";
    while (Width(wide, big) <= 230) wide += 'n';
    // The loop only guarantees the run is too wide for the big font. If it were also too wide for
    // font 10, the {wide, medium} case would expect the wrong font, so the test stops here
    // instead.
    ASSERT_LE(Width(wide, medium), 230);
    // `wider` starts from `wide` and gains 'M's until even the small font exceeds 230 pixels, so
    // the panel has to cut it.
    std::string wider = wide;
    while (Width(wider, small) <= 230) wider += 'M';

    ZToolkitHold hold;
    // One expectation per message: the font CalculateFont must pick, and whether MessageText must
    // come back shorter than what was set.
    struct Case {
        std::string text;
        ZDrawFont* font;
        bool cut;
    } cases[] = {
        {"", big, false}, {"Coffee is ready.", big, false}, {wide, medium, false}, {wider, small, true},
        {std::string(47, 'W'), small, true},
    };
    // The cases cover the empty string, a short sentence, just over the big limit, just over the
    // small limit, and 47 'W's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        panel->SetMessageText(c.text.c_str());
        EXPECT_EQ(panel->CalculateFont(), c.font);
        const std::string after = panel->MessageText();
        // A cut text must be a prefix of the input that fits 230 pixels in the small font. Adding
        // back the next character must overflow, so the cut keeps the longest prefix that fits.
        if (c.cut) {
            EXPECT_LT(after.size(), c.text.size());
            EXPECT_EQ(c.text.compare(0, after.size(), after), 0) << "cut from the end";
            EXPECT_LE(Width(after, small), 230);
            EXPECT_GT(Width(after + c.text[after.size()], small), 230) << "no more than needed";
        } else {
            EXPECT_EQ(after, c.text);
        }
    }
    // Painting twice makes no second font, pen or brush.
    const auto fonts = statdata.FontCount(), pens = statdata.PenCount(), brushes = statdata.BrushCount();
    // The counts are taken after all the font lookups above. Any new cache entry here would
    // therefore come from painting itself.
    panel->RefreshPanel();
    panel->RefreshLabels();
    EXPECT_EQ(statdata.FontCount(), fonts);
    EXPECT_EQ(statdata.PenCount(), pens);
    EXPECT_EQ(statdata.BrushCount(), brushes);
}

TEST_F(ZPluginPanelTest, TenControlsLogoAndTooltip) {
    ZToolkitHold hold;
    const struct {
        drem::gui::ZControl* control;
        const char* name;
        int x, y, w, h;
    } controls[] = {
        {panel->HoursDial(), "(Vorn) Control: Hours", 30, 76, 22, 18},
        {panel->MinutesDial(), "(Vorn) Control: Minutes", 70, 76, 22, 18},
        {panel->SecondsDial(), "(Vorn) Control: Seconds", 110, 76, 22, 18},
        {panel->RunButton(), "(Vorn) Button: Run", 160, 80, 40, 20},
        {panel->LoopButton(), "(Vorn) Button: Loop", 210, 80, 40, 20},
        {panel->FormatDial(), "(Vorn) Control: Message Format", 272, 37, 64, 16},
        {panel->ChannelDial(), "(Vorn) Control: MIDI Channel", 298, 57, 36, 14},
        {panel->NumberDial(), "(Vorn) Control: MIDI Number", 298, 72, 36, 14},
        {panel->ValueDial(), "(Vorn) Control: MIDI Value", 298, 87, 36, 14},
        {panel->SizeDial(), "(Vorn) Control: Message Size", 272, 82, 64, 16},
        {panel->Logo(), "(Vorn) Label: Title", 10, 12, 250, 30},
    };
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_STREQ(c.control->GetName().c_str(), c.name);
        const auto& r = c.control->GetWindowRect();
        EXPECT_EQ(r.left, c.x) << c.name;
        EXPECT_EQ(r.top, c.y) << c.name;
        EXPECT_EQ(r.Width(), c.w) << c.name;
        EXPECT_EQ(r.Height(), c.h) << c.name;
        EXPECT_EQ(c.control->GetParent(), panel);
    }
    EXPECT_EQ(panel->LogoArea().left, 10);
    EXPECT_EQ(panel->LogoArea().bottom, 42);
    EXPECT_STREQ(panel->FormatDial()->ValueText(), "Popup");
    EXPECT_STREQ(panel->SizeDial()->ValueText(), "small");
    EXPECT_EQ(panel->ChannelDial()->GetValue(), 1);
    ASSERT_NE(panel->Tooltip(), nullptr);
    EXPECT_FALSE(panel->Tooltip()->TooltipsEnabled());
}

}  // namespace
