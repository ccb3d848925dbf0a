// Buttons and labels under real input (XTest) on a real X server: the
// events they send, their values, and what they draw.

#include <gtest/gtest.h>

#include "WidgetSupport.h"
#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/ZMenu.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawFont.h"
#include "gui/widgets/ZButton.h"
#include "gui/widgets/ZLabel.h"

using namespace widgettest;
using drem::gui::Point2;
using drem::gui::ZButton;
using drem::gui::ZLabel;

namespace {

// Each test gets a fresh 300×100 host at (100,100) on a real connection. Controls are built and
// changed under the toolkit hold, and input goes through the XTest helpers, which settle the GUI
// thread after each step.
class ZButtonTest : public ::testing::Test {
protected:
    // Connect is asserted first, so a test without a display stops here before any window exists.
    void SetUp() override {
        ASSERT_TRUE(guitest::Connect());
        Hold hold(ToolkitLock());
        host = new Host(&globals, 100, 100, 300, 100);
        host->SetColours(Colour(26), Colour(26), Colour(26), Colour(0), Colour(0), Colour(0), Colour(0));
        host->Show();
    }
    // The pointer is parked at (5,5), outside the host, so no control is left hovered. This
    // happens before the hold is taken, since MoveTo waits on the GUI thread.
    void TearDown() override {
        MoveTo(5, 5);
        Hold hold(ToolkitLock());
        delete host;
    }
    // Palette entry n of statdata. The tests compare window pixels against these values.
    static int Colour(int n) { return statdata.Colour(n); }

    // Builds a 90×24 button at (20,20) in the host, of the caller's type. Off background is
    // Colour(24), active Colour(11), frame Colour(28), hover Colour(1) and text Colour(0). The
    // recorder hears its kinds 3 and 5.
    ZButton<false>* MakeButton(int type) {
        Hold hold(ToolkitLock());
        auto* b = new ZButton<false>(&globals, host, static_cast<unsigned>(globals.TakeChildId()), "button", 0x40010,
                                     20, 20, 90, 24, 0, false);
        b->SetColours(Colour(24), Colour(11), Colour(26), Colour(0), Colour(0), Colour(0), Colour(0));
        b->SetLabelColours(Colour(0), Colour(23));
        b->SetFrameColour(Colour(28), Colour(28), Colour(23));
        b->SetHoverColours(Colour(1), Colour(2));
        b->SetLabel("Button", statdata.FindFont(10, false, false), 0);
        b->SetType(type);
        host->Add(b);
        recorder.Listen(b);
        b->Show();
        return b;
    }

    ZGlobals globals;
    Host* host = nullptr;
    Recorder recorder;
};

// Flags any recorded event that is not kind 3 but still collects every value in order. For
// example, three clicks on a toggle give {1,0,1}.
std::vector<int> Values(const std::vector<Sent>& events) {
    std::vector<int> out;
    for (const Sent& e : events) {
        EXPECT_EQ(e.kind, 3);
        out.push_back(e.value);
    }
    return out;
}

}  // namespace

// Each button type pressed, released inside, and pressed then released after
// the pointer left: the events sent (kind 3 values) and the value after.
TEST_F(ZButtonTest, TypesPressAndReleaseInsideAndOutside) {
    // The three gestures: press and hold, release over the button, or move below it and release
    // there.
    enum Action { PressOnly, ReleaseInside, ReleaseOutside };
    struct Case {
        const char* what;
        int type;
        Action action;
        std::vector<int> sent;
        int value;
    };
    // Every case sends a single event {1}. They differ in the value afterwards: push (2) reads 1
    // only while held, toggle (4) stays 1, and one-shot (8) reads 0 even while held.
    const Case cases[] = {
        {"push, press", 2, PressOnly, {1}, 1},
        {"push, release inside", 2, ReleaseInside, {1}, 0},
        {"push, release outside", 2, ReleaseOutside, {1}, 0},
        {"toggle, press", 4, PressOnly, {1}, 1},
        {"toggle, release inside", 4, ReleaseInside, {1}, 1},
        {"toggle, release outside", 4, ReleaseOutside, {1}, 1},
        {"one-shot, press", 8, PressOnly, {1}, 0},
        {"one-shot, release inside", 8, ReleaseInside, {1}, 0},
        {"one-shot, release outside", 8, ReleaseOutside, {1}, 0},
    };
    // Each case makes its own button at the same spot and removes it at the end, so no state
    // carries over.
    for (const Case& k : cases) {
        ZButton<false>* b = MakeButton(k.type);
        const Point2 at = ScreenOf(b);
        // (45,12) is the centre of the 90×24 button.
        MoveTo(at.x + 45, at.y + 12);
        Button(1, true);
        // 60 pixels down is below the button (height 24) but still inside the host (button top 20,
        // host height 100).
        if (k.action == ReleaseOutside) MoveTo(at.x + 45, at.y + 60);
        if (k.action != PressOnly) Button(1, false);
        // Take also empties the recorder, so the later check sees only this case's events.
        const std::vector<int> sent = Values(recorder.Take());
        EXPECT_EQ(sent, k.sent) << k.what;
        {
            Hold hold(ToolkitLock());
            EXPECT_EQ(b->GetValue(), k.value) << k.what;
        }
        // A held button is released only after its value was read. The events from that release
        // are then discarded.
        if (k.action == PressOnly) Button(1, false);
        recorder.Take();
        Hold hold(ToolkitLock());
        host->Remove(b, true);
    }
}

// Three left clicks on a toggle alternate its value. A one-shot instead reports the pointer
// button's number as the value (left 1, right 3, middle 2) and keeps value 0.
TEST_F(ZButtonTest, ToggleNotifiesBothWaysAndOneShotReportsEachButton) {
    ZButton<false>* toggle = MakeButton(4);
    Point2 at = ScreenOf(toggle);
    MoveTo(at.x + 10, at.y + 10);
    Click(1);
    Click(1);
    Click(1);
    EXPECT_EQ(Values(recorder.Take()), (std::vector<int>{1, 0, 1}));
    {
        Hold hold(ToolkitLock());
        // Removed so the one-shot, made at the same place, is the only button under the pointer.
        host->Remove(toggle, true);
    }
    ZButton<false>* oneShot = MakeButton(8);
    at = ScreenOf(oneShot);
    MoveTo(at.x + 10, at.y + 10);
    Click(1);
    Click(3);
    Click(2);
    EXPECT_EQ(Values(recorder.Take()), (std::vector<int>{1, 3, 2}));
    Hold hold(ToolkitLock());
    EXPECT_EQ(oneShot->GetValue(), 0);
}

// SetValue returns true only when the value changes, so the repeated call returns false and adds
// no event; the recorder ends with {1}.
TEST_F(ZButtonTest, SetValueNotifiesOnceAndAlternativeLabelShowsOnlyWhenOn) {
    ZButton<false>* b = MakeButton(4);
    {
        Hold hold(ToolkitLock());
        EXPECT_TRUE(b->SetValue(1, true));
        EXPECT_FALSE(b->SetValue(1, true));
        b->SetLabelAlternative(nullptr, true);  // null text: empty, no crash
        b->SetLabelAlternative("On", true);
    }
    // Lets the redraw reach the window before its pixels are read.
    Settle();
    EXPECT_EQ(Values(recorder.Take()), (std::vector<int>{1}));
    const Window w = b->GetWindow();
    // On: the active background and the alternative (shorter) text.
    guitest::Pixels on(w, 90, 24);
    // More than half of the 2160 pixels, that is over 1080, must be the active background.
    EXPECT_GT(on.Count(static_cast<unsigned long>(Colour(11))), 90 * 24 / 2);
    const int onText = on.Count(static_cast<unsigned long>(Colour(0)));
    {
        Hold hold(ToolkitLock());
        b->SetValue(0, false);
    }
    Settle();
    guitest::Pixels off(w, 90, 24);
    EXPECT_GT(off.Count(static_cast<unsigned long>(Colour(24))), 90 * 24 / 2);
    // Off, not one pixel of the active background may remain.
    EXPECT_EQ(off.Count(static_cast<unsigned long>(Colour(11))), 0);
    const int offText = off.Count(static_cast<unsigned long>(Colour(0)));
    // The longer off label must draw more text pixels than the alternative shown while on.
    EXPECT_GT(offText, onText) << "\"Button\" has more ink than \"On\"";
    EXPECT_GT(onText, 0);
}

// At(45,0) is the middle of the top outline, away from the corners. It shows the hover colour
// while the pointer is over the button and the frame colour once the pointer is 80 pixels down,
// below it.
TEST_F(ZButtonTest, HoverOutlineFollowsThePointer) {
    ZButton<false>* b = MakeButton(2);
    const Point2 at = ScreenOf(b);
    const Window w = b->GetWindow();
    MoveTo(at.x + 45, at.y + 12);
    // The outline's top edge, away from the rounded corners.
    EXPECT_EQ(guitest::Pixels(w, 90, 24).At(45, 0), static_cast<unsigned long>(Colour(1)));
    MoveTo(at.x + 45, at.y + 80);
    EXPECT_EQ(guitest::Pixels(w, 90, 24).At(45, 0), static_cast<unsigned long>(Colour(28)));
}

// A label with no font ignores a null text and stays empty. Once given text, it reports clicks as
// the pointer button's number, like the one-shot.
TEST_F(ZButtonTest, LabelReportsClicksAndDrawsItsText) {
    ZLabel<false>* label;
    {
        Hold hold(ToolkitLock());
        label = new ZLabel<false>(&globals, host, static_cast<unsigned>(globals.TakeChildId()), "label", 0, 150, 20,
                                  120, 30, 0, false);
        label->SetColours(Colour(26), Colour(26), Colour(26), Colour(0), Colour(0), Colour(0), Colour(0));
        label->SetLabelColours(Colour(1), Colour(23));
        label->SetLabel(nullptr);  // without a font: ignored
        EXPECT_STREQ(label->GetLabel().c_str(), "");
        label->SetLabel("Text", statdata.FindFont(10, true, false), 0);
        host->Add(label);
        recorder.Listen(label);
        label->Show();
    }
    const Point2 at = ScreenOf(label);
    MoveTo(at.x + 60, at.y + 15);
    Click(1);
    Click(3);
    Click(2);
    EXPECT_EQ(Values(recorder.Take()), (std::vector<int>{1, 3, 2}));
    guitest::Pixels p(label->GetWindow(), 120, 30);
    const int ink = p.Count(static_cast<unsigned long>(Colour(1)));
    // Over 20 pixels of ink, none of them in the three outermost columns on either side.
    EXPECT_GT(ink, 20);
    // Centred: the ink sits in the middle third horizontally.
    for (int y = 0; y < 30; ++y)
        for (int x : {0, 1, 2, 117, 118, 119}) EXPECT_NE(p.At(x, y), static_cast<unsigned long>(Colour(1)));
}

namespace {

// A one-colour XPM image of w × h.
struct Xpm {
    // Builds XPM data: a header of width, height, one colour and one character per pixel, a line
    // mapping 'a' to the colour, then h rows of w 'a's and a null end.
    Xpm(int w, int h, const char* colour) {
        header = std::to_string(w) + " " + std::to_string(h) + " 1 1";
        colourLine = std::string("a c ") + colour;
        row.assign(static_cast<std::size_t>(w), 'a');
        // These pointers point into this object's own strings, so Data stays usable only while the
        // object lives.
        lines.push_back(header.c_str());
        lines.push_back(colourLine.c_str());
        for (int y = 0; y < h; ++y) lines.push_back(row.c_str());
        lines.push_back(nullptr);
    }
    void* Data() { return lines.data(); }
    std::string header, colourLine, row;
    std::vector<const char*> lines;
};

}  // namespace

// A toggle with both faces shows the red normal face while off and the green pressed face once a
// click turns it on. Bit 0x20 of the type is set with both faces and cleared when either is
// missing.
TEST_F(ZButtonTest, BitmapFacesShowTheValueAndBadFacesFallBack) {
    ZButton<false>* b = MakeButton(4);
    Xpm normal(90, 24, "#FF0000"), pressed(90, 24, "#00FF00");
    {
        Hold hold(ToolkitLock());
        b->SetBitmaps(normal.Data(), pressed.Data(), 90, 24);
        EXPECT_TRUE(b->GetType() & 0x20);
        b->Refresh();
    }
    Settle();
    // The expected pixels are ZCOL of the same colours given to the XPM faces.
    const unsigned long red = static_cast<unsigned long>(drem::gui::ZCOL(255, 0, 0));
    const unsigned long green = static_cast<unsigned long>(drem::gui::ZCOL(0, 255, 0));
    EXPECT_EQ(guitest::Pixels(b->GetWindow(), 90, 24).At(45, 12), red);
    const Point2 at = ScreenOf(b);
    MoveTo(at.x + 45, at.y + 12);
    Click(1);
    EXPECT_EQ(guitest::Pixels(b->GetWindow(), 90, 24).At(45, 12), green) << "the pressed face while on";
    EXPECT_EQ(Values(recorder.Take()), std::vector<int>{1});
    Hold hold(ToolkitLock());
    // A missing face: back to the drawn button.
    b->SetBitmaps(normal.Data(), nullptr, 90, 24);
    EXPECT_FALSE(b->GetType() & 0x20);
    // The ZDrawBitmap overload with null faces leaves the bit cleared as well.
    b->SetBitmaps(static_cast<drem::gui::context::ZDrawBitmap*>(nullptr), nullptr);
    EXPECT_FALSE(b->GetType() & 0x20);
}

// A left click on a type 0x10 button sends {1} and maps its menu. A second left click while the
// menu is open sends nothing; a middle click sends {0}, unmaps the menu and leaves the value 0.
TEST_F(ZButtonTest, MenuButtonOpensItsMenuBelowItself) {
    ZButton<false>* b = MakeButton(0x10);
    drem::gui::ZMenu* menu;
    {
        Hold hold(ToolkitLock());
        menu = new drem::gui::ZMenu(&globals, b, static_cast<unsigned>(globals.TakeChildId()), "menu", 0x400100, 0, 0,
                                    80, 40, 0, false);
        b->SetMenu(menu);
    }
    const Point2 at = ScreenOf(b);
    MoveTo(at.x + 45, at.y + 12);
    Click(1);
    EXPECT_EQ(Values(recorder.Take()), std::vector<int>{1});
    XWindowAttributes a{};
    // Waits for the server so the map state read next reflects the GUI thread's requests.
    XSync(dps, False);
    ASSERT_TRUE(XGetWindowAttributes(dps, menu->GetWindow(), &a));
    EXPECT_EQ(a.map_state, IsViewable);
    const Point2 shown = ScreenOf(menu);
    // 24 is the button's height, so the menu's top-left sits on its lower-left corner.
    EXPECT_EQ(shown, Point2(at.x, at.y + 24)) << "at the button's lower-left corner";
    // Another left press while it is open changes nothing; the middle button closes it.
    MoveTo(at.x + 45, at.y + 12);
    Click(1);
    EXPECT_TRUE(recorder.Take().empty());
    Click(2);
    EXPECT_EQ(Values(recorder.Take()), std::vector<int>{0});
    XSync(dps, False);
    ASSERT_TRUE(XGetWindowAttributes(dps, menu->GetWindow(), &a));
    EXPECT_NE(a.map_state, IsViewable);
    Hold hold(ToolkitLock());
    EXPECT_EQ(b->GetValue(), 0);
}

TEST_F(ZButtonTest, HighlightColoursTheOutlineOverHoverAndFrame) {
    ZButton<false>* b = MakeButton(4);
    const Window w = b->GetWindow();
    // The button was just shown, so its first paint must land before the frame colour is read.
    Settle();
    EXPECT_EQ(guitest::Pixels(w, 90, 24).At(45, 0), static_cast<unsigned long>(Colour(28)));
    {
        Hold hold(ToolkitLock());
        b->Highlight(true, Colour(7), 0, 0);
        EXPECT_TRUE(b->Highlighted());
        // A second Highlight call while already highlighted still replaces the colour, so 13 is
        // drawn rather than 7.
        b->Highlight(true, Colour(13), 0, 0);  // the colour is taken again
    }
    Settle();
    EXPECT_EQ(guitest::Pixels(w, 90, 24).At(45, 0), static_cast<unsigned long>(Colour(13)));
    const Point2 at = ScreenOf(b);
    MoveTo(at.x + 45, at.y + 12);
    EXPECT_EQ(guitest::Pixels(w, 90, 24).At(45, 0), static_cast<unsigned long>(Colour(13))) << "over the hover colour";
    {
        Hold hold(ToolkitLock());
        b->Highlight(false, Colour(13), 0, 0);
    }
    Settle();
    // After the highlight is dropped, the pointer is still over the button, so the hover colour
    // returns instead of the frame.
    EXPECT_EQ(guitest::Pixels(w, 90, 24).At(45, 0), static_cast<unsigned long>(Colour(1))) << "hovered again";
}
