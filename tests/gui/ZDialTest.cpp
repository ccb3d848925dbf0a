// Dials under real input (XTest) on a real X server: drag steps, the wheel,
// middle-click halves, Control-click reset, names by value, drawing, and
// ranges and values that make no sense.

#include <gtest/gtest.h>

#include <climits>

#include "WidgetSupport.h"
#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawFont.h"
#include "gui/widgets/ZDial.h"

using namespace widgettest;
using drem::gui::Point2;
using drem::gui::ZDial;
using String = drem::data::datastring<32, char>;

namespace {

class ZDialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(guitest::Connect());
        Hold hold(ToolkitLock());
        host = new Host(&globals, 100, 300, 300, 100);
        host->SetColours(Colour(26), Colour(26), Colour(26), Colour(0), Colour(0), Colour(0), Colour(0));
        host->Show();
    }
    void TearDown() override {
        MoveTo(5, 5);
        Hold hold(ToolkitLock());
        delete host;
    }
    static int Colour(int n) { return statdata.Colour(n); }

    ZDial<int>* MakeDial(int value, int min, int max, int def) {
        Hold hold(ToolkitLock());
        auto* d = new ZDial<int>(&globals, host, globals.TakeChildId(), "dial", 48, 20, 40, 60, 24, false, true, 0,
                                 value, min, max, def);
        d->SetColours(Colour(26), Colour(26), Colour(26), Colour(0), Colour(0), Colour(0), Colour(0));
        d->SetLabelColours(Colour(0), Colour(23));
        d->SetHandleColours(Colour(11), Colour(0));
        d->SetHoverColours(Colour(28), Colour(1));
        d->SetValueFont(statdata.FindFont(10, true, false));
        host->Add(d);
        recorder.Listen(d);
        d->Show();
        return d;
    }
    int ValueOf(ZDial<int>* d) {
        Hold hold(ToolkitLock());
        return d->GetValue();
    }
    void Remove(ZDial<int>* d) {
        Hold hold(ToolkitLock());
        host->Remove(d, true);
    }
    std::vector<int> Sent5() {
        std::vector<int> out;
        for (const Sent& e : recorder.Take()) {
            EXPECT_EQ(e.kind, 5);
            out.push_back(e.value);
        }
        return out;
    }

    ZGlobals globals;
    Host* host = nullptr;
    Recorder recorder;
};

}  // namespace

// Press in the dial's middle, move the pointer vertically by `pixels`
// (negative: up) one pixel per motion event or in one jump, release.
TEST_F(ZDialTest, DragStepsByDistance) {
    struct Case {
        const char* what;
        unsigned button;
        int start;
        int pixels;
        bool oneJump;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"left, 5 up: not past the fine distance", 1, 5, -5, false, {}},
        {"left, 6 up", 1, 5, -6, false, {6}},
        {"left, 11 up: one step, the next measured from there", 1, 5, -11, false, {6}},
        {"left, 12 up", 1, 5, -12, false, {6, 7}},
        {"left, 5 down: not past the fine distance", 1, 5, 5, false, {}},
        {"left, 13 down", 1, 5, 13, false, {4, 3}},
        {"left, 30 up in one jump", 1, 5, -30, true, {6}},
        {"right, 12 up: not past the coarse distance", 3, 5, -12, false, {}},
        {"right, 26 up", 3, 5, -26, false, {6, 7}},
        {"left, up at the maximum", 1, 10, -20, false, {}},
        {"left, down at the minimum", 1, 0, 20, false, {}},
        {"left, up to the maximum and beyond", 1, 9, -30, false, {10}},
    };
    for (const Case& k : cases) {
        ZDial<int>* d = MakeDial(k.start, 0, 10, 2);
        const Point2 at = ScreenOf(d);
        const int x = at.x + 30, y = at.y + 12;
        MoveTo(x, y);
        Button(k.button, true);
        if (k.oneJump) {
            MoveTo(x, y + k.pixels);
        } else {
            const int dir = k.pixels < 0 ? -1 : 1;
            for (int i = 1; i <= k.pixels * dir; ++i) MoveTo(x, y + i * dir);
        }
        Button(k.button, false);
        EXPECT_EQ(Sent5(), k.sent) << k.what;
        const int expected = k.sent.empty() ? k.start : k.sent.back();
        EXPECT_EQ(ValueOf(d), expected) << k.what;
        Remove(d);
    }
}

TEST_F(ZDialTest, WheelMiddleClickAndControlClickReset) {
    struct Case {
        const char* what;
        int start;
        int dx;  // pointer's x in the dial (width 60: the middle column is 30)
        unsigned button;
        bool control;
        std::vector<int> sent;
        int value;
    };
    const Case cases[] = {
        {"wheel up", 5, 30, 4, false, {6}, 6},
        {"wheel up at the maximum", 10, 30, 4, false, {}, 10},
        {"wheel down", 5, 30, 5, false, {4}, 4},
        {"wheel down at the minimum", 0, 30, 5, false, {}, 0},
        {"middle click, right half", 5, 31, 2, false, {6}, 6},
        {"middle click, the middle column", 5, 30, 2, false, {4}, 4},
        {"middle click, left half", 5, 3, 2, false, {4}, 4},
        {"middle click, right half at the maximum", 10, 50, 2, false, {}, 10},
        {"middle click, left half at the minimum", 0, 5, 2, false, {}, 0},
        {"Control and left click: the default, no event", 7, 30, 1, true, {}, 2},
        {"Control and right click", 9, 30, 3, true, {}, 2},
        {"left click alone changes nothing", 7, 30, 1, false, {}, 7},
    };
    for (const Case& k : cases) {
        ZDial<int>* d = MakeDial(k.start, 0, 10, 2);
        const Point2 at = ScreenOf(d);
        MoveTo(at.x + k.dx, at.y + 12);
        if (k.control) Key(XK_Control_L, true);
        Click(k.button);
        if (k.control) Key(XK_Control_L, false);
        EXPECT_EQ(Sent5(), k.sent) << k.what;
        EXPECT_EQ(ValueOf(d), k.value) << k.what;
        Remove(d);
    }
}

TEST_F(ZDialTest, NotInteractiveKeepsHoverButIgnoresInput) {
    ZDial<int>* d = MakeDial(5, 0, 10, 2);
    {
        Hold hold(ToolkitLock());
        d->SetInteractive(false);
    }
    const Point2 at = ScreenOf(d);
    MoveTo(at.x + 50, at.y + 12);
    Click(4);
    Click(2);
    Button(1, true);
    for (int i = 1; i <= 20; ++i) MoveTo(at.x + 50, at.y + 12 - i);
    Button(1, false);
    EXPECT_TRUE(Sent5().empty());
    EXPECT_EQ(ValueOf(d), 5);
    // The outline still shows the hover colour while the pointer is over it.
    MoveTo(at.x + 50, at.y + 12);
    EXPECT_EQ(guitest::Pixels(d->GetWindow(), 60, 24).At(30, 0), static_cast<unsigned long>(Colour(1)));
    MoveTo(at.x + 50, at.y + 70);
    EXPECT_EQ(guitest::Pixels(d->GetWindow(), 60, 24).At(30, 0), static_cast<unsigned long>(Colour(28)));
}

TEST_F(ZDialTest, NamesByValueAndDrawing) {
    ZDial<int>* d = MakeDial(1, 0, 2, 0);
    {
        Hold hold(ToolkitLock());
        auto* names = new String[3]{String("Small"), String("Medium"), String("Large")};
        d->SetValueTexts(names, 3, true);
        EXPECT_STREQ(d->ValueText(), "Medium");
        d->SetValue(2, false);
        EXPECT_STREQ(d->ValueText(), "Large");
    }
    Settle();
    // The handle colour fills the box, the text is in the label colour, the
    // outline in the normal hover-pair colour.
    guitest::Pixels p(d->GetWindow(), 60, 24);
    EXPECT_GT(p.Count(static_cast<unsigned long>(Colour(11))), 60 * 24 / 2);
    const int large = p.Count(static_cast<unsigned long>(Colour(0)));
    EXPECT_GT(large, 10);
    EXPECT_EQ(p.At(30, 0), static_cast<unsigned long>(Colour(28)));
    {
        Hold hold(ToolkitLock());
        d->SetValue(0, false);
        EXPECT_STREQ(d->ValueText(), "Small");
    }
    Settle();
    guitest::Pixels small(d->GetWindow(), 60, 24);
    EXPECT_NE(small.Count(static_cast<unsigned long>(Colour(0))), large) << "the text changed with the value";
    // The wheel moves through the names and reports the values.
    const Point2 at = ScreenOf(d);
    MoveTo(at.x + 30, at.y + 12);
    Click(4);
    Click(4);
    Click(4);
    EXPECT_EQ(Sent5(), (std::vector<int>{1, 2}));
    Hold hold(ToolkitLock());
    EXPECT_STREQ(d->ValueText(), "Large");
}

// Ranges, values and steps that make no sense end in a usable dial.
TEST_F(ZDialTest, BadRangesValuesAndSteps) {
    Hold hold(ToolkitLock());
    // Minimum above maximum: the range is taken the right way round.
    auto* swapped = new ZDial<int>(&globals, host, globals.TakeChildId(), "swapped", 48, 0, 0, 40, 20, false, true, 0,
                                   5, 10, 0, 3);
    host->Add(swapped);
    EXPECT_EQ(swapped->GetValueMin(), 0);
    EXPECT_EQ(swapped->GetValueMax(), 10);
    EXPECT_EQ(swapped->GetValue(), 5);
    EXPECT_EQ(swapped->ValueCount(), 11);
    // A value outside the range is clamped, at construction and later.
    auto* outside = new ZDial<int>(&globals, host, globals.TakeChildId(), "outside", 48, 0, 0, 40, 20, false, true,
                                   0, 500, 0, 59, 900);
    host->Add(outside);
    EXPECT_EQ(outside->GetValue(), 59);
    EXPECT_EQ(outside->GetValueDef(), 59);
    outside->SetValue(-4, false);
    EXPECT_EQ(outside->GetValue(), 0);
    // Step 0 and negative steps change nothing; a huge step is clamped.
    outside->SetValueStep(0);
    EXPECT_EQ(outside->GetValueStep(), 1);
    outside->ValueChange(true, 0);
    outside->ValueChange(true, -7);
    EXPECT_EQ(outside->GetValue(), 0);
    outside->ValueChange(true, INT_MAX);
    EXPECT_EQ(outside->GetValue(), 59);
    // The whole int range: steps at the ends do not wrap.
    auto* wide = new ZDial<int>(&globals, host, globals.TakeChildId(), "wide", 48, 0, 0, 40, 20, false, true, 0,
                                INT_MAX - 1, INT_MIN, INT_MAX, 0);
    host->Add(wide);
    wide->ValueChange(true, INT_MAX);
    EXPECT_EQ(wide->GetValue(), INT_MAX);
    wide->ValueChange(true, 1);
    EXPECT_EQ(wide->GetValue(), INT_MAX);
    wide->SetValue(INT_MIN, false);
    wide->ValueChange(false, INT_MAX);
    EXPECT_EQ(wide->GetValue(), INT_MIN);
    EXPECT_EQ(wide->ValueCount(), INT_MAX);
    // A name table shorter than the range: values without a name show numbers.
    auto* named = new ZDial<int>(&globals, host, globals.TakeChildId(), "named", 48, 0, 0, 40, 20, false, true, 0, 0,
                                 0, 5, 0);
    host->Add(named);
    String names[2] = {String("zero"), String("one")};
    named->SetValueTexts(names, 2, false);
    EXPECT_STREQ(named->ValueText(), "zero");
    named->SetValue(4, false);
    EXPECT_STREQ(named->ValueText(), "4");
    named->SetValueTexts(nullptr, 0, false);
    // Zero and negative sizes still make a drawable dial.
    auto* tiny = new ZDial<int>(&globals, host, globals.TakeChildId(), "tiny", 48, 0, 0, 0, -5, false, true, 0, 0, 0,
                                1, 0);
    host->Add(tiny);
    tiny->Draw(tiny->GetClientRect());
    // Huge sizes: the window is clamped, and no buffer of gigabytes is asked
    // for; the dial draws straight into its window.
    const unsigned long errors = drem::gui::ZXConnection::ErrorCount();
    auto* huge = new ZDial<int>(&globals, host, globals.TakeChildId(), "huge", 48, 0, 0, 40000, 50000, false, true, 0,
                                1, 0, 9, 0);
    host->Add(huge);
    EXPECT_EQ(huge->GetClientRect().Width(), 32767);
    huge->Draw(huge->GetClientRect());
    XSync(dps, False);
    EXPECT_EQ(drem::gui::ZXConnection::ErrorCount(), errors);
}

// The dial holds the pointer while a button is down: it keeps stepping when
// the pointer leaves its window and lets go on the release outside.
TEST_F(ZDialTest, DragOutsideKeepsTrackingAndReleasesTheCapture) {
    ZDial<int>* d = MakeDial(0, 0, 10, 0);
    const Point2 at = ScreenOf(d);
    MoveTo(at.x + 30, at.y + 12);
    Button(1, true);
    {
        Hold hold(ToolkitLock());
        EXPECT_EQ(drem::gui::capture, d);
    }
    for (int i = 1; i <= 40; ++i) MoveTo(at.x + 30 + i, at.y + 12 - i);  // up and out to the right
    Button(1, false);
    EXPECT_EQ(Sent5(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Hold hold(ToolkitLock());
    EXPECT_EQ(drem::gui::capture, nullptr);
}

namespace {

struct Face {
    Face(int w, int h, const char* colour) {
        header = std::to_string(w) + " " + std::to_string(h) + " 1 1";
        colourLine = std::string("a c ") + colour;
        row.assign(static_cast<std::size_t>(w), 'a');
        lines = {header.c_str(), colourLine.c_str()};
        for (int y = 0; y < h; ++y) lines.push_back(row.c_str());
        lines.push_back(nullptr);
    }
    std::string header, colourLine, row;
    std::vector<const char*> lines;
};

}  // namespace

TEST_F(ZDialTest, BitmapFaces) {
    ZDial<int>* d = MakeDial(3, 0, 10, 0);
    Face background(60, 24, "#FF0000"), handle(20, 10, "#00FF00");
    {
        Hold hold(ToolkitLock());
        d->SetBitmaps(new drem::gui::context::ZDrawBitmap(background.lines.data(), 60, 24, false),
                      new drem::gui::context::ZDrawBitmap(handle.lines.data(), 20, 10, false));
        EXPECT_TRUE(d->GetType() & 0x04);
        EXPECT_EQ(d->HandleRect(), drem::gui::Rect2(0, 0, 20, 10));
        d->SetValueFont(nullptr);  // faces only
        d->Refresh();
    }
    Settle();
    guitest::Pixels p(d->GetWindow(), 60, 24);
    EXPECT_EQ(p.At(5, 5), static_cast<unsigned long>(drem::gui::ZCOL(0, 255, 0))) << "the handle face";
    EXPECT_EQ(p.At(40, 15), static_cast<unsigned long>(drem::gui::ZCOL(255, 0, 0))) << "the background face";
    Hold hold(ToolkitLock());
    // One face missing: drawn handles again, the given face deleted (ASan: no leak).
    d->SetBitmaps(new drem::gui::context::ZDrawBitmap(background.lines.data(), 60, 24, false), nullptr);
    EXPECT_FALSE(d->GetType() & 0x04);
}
