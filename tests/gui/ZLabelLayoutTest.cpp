// How a label lays out its text: lines, tokens and rectangles measured with
// a real X font.

#include <gtest/gtest.h>

#include "WidgetSupport.h"
#include "editor/ZStaticData.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawing.h"
#include "gui/widgets/ZLabel.h"

using namespace widgettest;
using drem::gui::Rect2;
using drem::gui::ZLabel;
using drem::gui::context::ZDrawFont;
using drem::gui::context::ZDrawing;

namespace {

class ZLabelLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(guitest::Connect());
        font = statdata.FindFont(10, false, false);
        ASSERT_TRUE(font && font->Loaded());
        lineHeight = font->Ascent() + font->Descent();
        Hold hold(ToolkitLock());
        label = new ZLabel<false>(&globals, nullptr, 1, "label", 0, 0, 0, 200, 100, 0, false);
    }
    void TearDown() override {
        Hold hold(ToolkitLock());
        delete label;
    }
    int Width(const char* text) {
        int w = 0, h = 0;
        ZDrawing::GetTextDimensions(text, &w, &h, font);
        return w;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& l : label->Lines()) out.emplace_back(l.c_str());
        return out;
    }

    ZGlobals globals;
    ZLabel<false>* label = nullptr;
    ZDrawFont* font = nullptr;
    int lineHeight = 0;
};

}  // namespace

TEST_F(ZLabelLayoutTest, WithoutAFontNothingIsStored) {
    Hold hold(ToolkitLock());
    label->SetLabel("text");
    EXPECT_STREQ(label->GetLabel().c_str(), "");
    EXPECT_TRUE(label->Lines().empty());
}

TEST_F(ZLabelLayoutTest, EmptyAndNullTextsAreOneEmptyLineOverTheClientArea) {
    Hold hold(ToolkitLock());
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        label->SetLabel(text, font, 0);
        EXPECT_STREQ(label->GetLabel().c_str(), "");
        EXPECT_EQ(Lines(), std::vector<std::string>{""});
        ASSERT_EQ(label->LineRects().size(), 1u);
        EXPECT_EQ(label->LineRects()[0], Rect2(0, 0, 200, 100));
    }
}

TEST_F(ZLabelLayoutTest, LinesTokensAndBlocks) {
    Hold hold(ToolkitLock());
    // A tab without a line feed stays in the one line.
    label->SetLabel("a\tb", font, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"a\tb"});
    // A line feed and a tab: two measured lines, three tokens.
    label->SetLabel("a\nb\tc", font, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(label->BlockHeight(), 2 * lineHeight);
    // Letter, two line feeds, letter: three lines measured (the empty one as
    // high as the first), two tokens sharing the block's height.
    label->SetLabel("W\n\nW", font, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"W", "W"}));
    EXPECT_EQ(label->BlockWidth(), Width("W"));
    EXPECT_EQ(label->BlockHeight(), 3 * lineHeight);
    const int bw = Width("W"), bh = 3 * lineHeight;
    const int left = (200 - bw) >> 1, top = (100 - bh) >> 1;
    ASSERT_EQ(label->LineRects().size(), 2u);
    EXPECT_EQ(label->LineRects()[0], Rect2(left, top, left + bw, top + bh / 2));
    EXPECT_EQ(label->LineRects()[1], Rect2(left, top + bh / 2, left + bw, top + bh));
}

TEST_F(ZLabelLayoutTest, AlignmentPlacesTheBlock) {
    Hold hold(ToolkitLock());
    const int bw = Width("Longer line");
    label->SetLabel("Short\nLonger line", font, 12);  // right and bottom
    ASSERT_EQ(label->LineRects().size(), 2u);
    EXPECT_EQ(label->LineRects()[0].left, 200 - bw);
    EXPECT_EQ(label->LineRects()[1].bottom, 100);
    label->SetLabel("Short\nLonger line", font, 8);  // bottom only: centred across
    EXPECT_EQ(label->LineRects()[0].left, (200 - bw) >> 1);
    EXPECT_EQ(label->LineRects()[1].bottom, 100);
    // SetAlignment only stores; a new size lays the lines out again.
    label->SetAlignment(3);  // left and top
    EXPECT_EQ(label->LineRects()[1].bottom, 100);
    label->SetSize(300, 60);
    EXPECT_EQ(label->LineRects()[0], Rect2(0, 0, bw, lineHeight));
}
