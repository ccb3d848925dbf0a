// Tooltips on a real X server: the laid-out text, when the window opens and
// closes under real pointer motion (XTest), where it goes, what it draws,
// and what happens when the control or the tooltip window goes first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <X11/extensions/shape.h>

#include "WidgetSupport.h"
#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/ZToolTip.h"
#include "gui/ZToolTipData.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawing.h"
#include "gui/widgets/ZLabel.h"

using namespace widgettest;
using drem::gui::Point2;
using drem::gui::Rect2;
using drem::gui::ZLabel;
using drem::gui::ZToolTip;
using drem::gui::ZToolTipData;
using drem::gui::context::ZDrawFont;
using drem::gui::context::ZDrawing;

namespace {

// Measures the pixel width of a C string in `font`, discarding the height.
int Width(const char* text, ZDrawFont* font) {
    int w = 0, h = 0;
    ZDrawing::GetTextDimensions(text, &w, &h, font);
    return w;
}

// The window's place on the root window, and whether it is mapped.
struct Placed {
    Rect2 rect;
    bool mapped = false;
};
// XSync first, so the window's latest moves and maps are visible. If the attributes cannot be
// read, an empty, unmapped result is returned. Translating the window's (0, 0) to the root gives
// its screen position. "Mapped" means IsViewable, which also needs all its ancestors to be mapped.
Placed Where(Window w) {
    XSync(dps, False);
    XWindowAttributes a{};
    Placed p;
    if (!XGetWindowAttributes(dps, w, &a)) return p;
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(dps, w, DefaultRootWindow(dps.load()), 0, 0, &x, &y, &child);
    p.rect = Rect2(x, y, x + a.width, y + a.height);
    p.mapped = a.map_state == IsViewable;
    return p;
}

}  // namespace

TEST(ZToolTipLayoutTest, BoxesAndLinesOfTexts) {
    ASSERT_TRUE(guitest::Connect());
    ZDrawFont font(10, false, false, false, nullptr);
    ASSERT_TRUE(font.Loaded());
    // `h` is the height of one line of text. Box heights add 20 pixels to the total text height.
    const int h = font.Ascent() + font.Descent();

    // One line: (W + 48) × (ascent + descent + 20), text 24 from the left, 6 from the top.
    ZToolTipData::Layout one = ZToolTipData::LayOut("Option:", &font, 0);
    const int w = Width("Option:", &font);
    EXPECT_EQ(one.boxWidth, w + 48);
    EXPECT_EQ(one.boxHeight, h + 20);
    ASSERT_EQ(one.rects.size(), 1u);
    // The single text rect is 4 pixels taller than the line itself.
    EXPECT_EQ(one.rects[0], Rect2(24, 6, 24 + w, 6 + h + 4));

    // Empty and null texts: an object of width 0 in a 48 × 20 box.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        ZToolTipData::Layout e = ZToolTipData::LayOut(empty, &font, 0);
        EXPECT_EQ(e.boxWidth, 48);
        EXPECT_EQ(e.boxHeight, 20);
        ASSERT_EQ(e.rects.size(), 1u);
        EXPECT_EQ(e.rects[0].Width(), 0);
    }

    // Three lines: the widest gives the width, each line a third of the height.
    ZToolTipData::Layout three = ZToolTipData::LayOut("Option:\nSeconds of the time\nDrag", &font, 0);
    const int widest = Width("Seconds of the time", &font);
    EXPECT_EQ(three.boxWidth, widest + 48);
    EXPECT_EQ(three.boxHeight, 3 * h + 20);
    ASSERT_EQ(three.rects.size(), 3u);
    // The three lines share the text height 3h + 4 by integer division. For example, with h = 13
    // this gives (39 + 4) / 3 = 14 per line.
    const int slice = (3 * h + 4) / 3;
    EXPECT_EQ(three.rects[0], Rect2(24, 6, 24 + widest, 6 + slice));
    EXPECT_EQ(three.rects[1].top, 6 + slice);
    // The last line ends at the full text height, not at 6 + 3 × slice, so rounding is absorbed
    // there.
    EXPECT_EQ(three.rects[2].bottom, 6 + 3 * h + 4);

    // An empty line counts as high as the line before it; sides 1 and 3
    // move the text 4 pixels away from the triangle.
    ZToolTipData::Layout gap = ZToolTipData::LayOut("A\n\nB", &font, 1);
    // The empty middle line adds height but no rect, so there are two rects for three lines.
    EXPECT_EQ(gap.boxHeight, 3 * h + 20);
    EXPECT_EQ(gap.rects.size(), 2u);
    // With side 1 the first line is centred in the box and then moved 4 pixels right. With side 3
    // it is moved 4 pixels left.
    EXPECT_EQ(gap.rects[0].left, ((gap.boxWidth - Width("A", &font)) >> 1) + 4);
    EXPECT_EQ(ZToolTipData::LayOut("A\n\nB", &font, 3).rects[0].left, ((gap.boxWidth - Width("A", &font)) >> 1) - 4);
}

namespace {

class ZToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(guitest::Connect());
        // The root rectangle gives the screen size. The bottom-right corner serves as a resting
        // place for the pointer, away from any host window.
        root = Where(DefaultRootWindow(dps.load())).rect;
    }
    void TearDown() override {
        // The pointer is moved off the windows before they are deleted, so no crossing arrives for
        // a control that is going away.
        MoveTo(root.right - 2, root.bottom - 2);
        Hold hold(ToolkitLock());
        delete host;
    }
    static int Colour(int n) { return statdata.Colour(n); }

    // A host window at (x, y) with one label at (10, 10), 60 × 20, that has a tooltip.
    ZLabel<false>* Make(int x, int y, int placement, const char* text = "Option:\nHours\nDrag to change") {
        Hold hold(ToolkitLock());
        host = new Host(&globals, x, y, 80, 40);
        host->SetColours(Colour(26), Colour(26), Colour(26), Colour(0), Colour(0), Colour(0), Colour(0));
        auto* label = new ZLabel<false>(&globals, host, static_cast<unsigned>(globals.TakeChildId()), "label", 0, 10,
                                        10, 60, 20, 0, false);
        host->Add(label);
        tip = new ZToolTip(host, false);
        label->SetTooltip(tip, text, placement);
        host->Show();
        label->Show();
        return label;
    }
    // Leaving to the corner first makes the move in a fresh enter, even if the pointer was already
    // over the label. The target point (30, 10) is inside the 60 × 20 label.
    void Enter(ZLabel<false>* label) {
        const Point2 at = ScreenOf(label);
        MoveTo(root.right - 2, root.bottom - 2);
        MoveTo(at.x + 30, at.y + 10);
    }

    ZGlobals globals;
    Host* host = nullptr;
    ZToolTip* tip = nullptr;
    Rect2 root;
};

}  // namespace

TEST_F(ZToolTipTest, OffByDefaultThenOpensAboveWithTheTextAndClosesOnLeave) {
    ZLabel<false>* label = Make(300, 300, 0);
    Enter(label);
    EXPECT_FALSE(Where(tip->GetWindow()).mapped) << "tooltips start switched off";
    {
        Hold hold(ToolkitLock());
        // The indicator shows colour 10 while tooltips are off and colour 4 once they are on.
        EXPECT_EQ(tip->IndicatorColour(), Colour(10));
        tip->ToggleTooltips();
        EXPECT_EQ(tip->IndicatorColour(), Colour(4));
    }
    Enter(label);
    ASSERT_TRUE(WaitFor([&] { return Where(tip->GetWindow()).mapped; })) << "opens on enter";
    const Point2 control = ScreenOf(label);
    const Placed placed = Where(tip->GetWindow());
    ZDrawFont* font = tip->GetFont();
    // The widest of the three lines sets the box width.
    const int w = Width("Drag to change", font) + 48;
    const int h = 3 * (font->Ascent() + font->Descent()) + 20;
    EXPECT_EQ(placed.rect.Width(), w);
    EXPECT_EQ(placed.rect.Height(), h);
    EXPECT_EQ(placed.rect.bottom, control.y - 3) << "3 pixels above the control";
    // The box is centred on the 60-pixel label. Since w is larger than 60, (60 - w) >> 1 is
    // negative and the box starts left of the label.
    EXPECT_EQ(placed.rect.left, control.x + ((60 - w) >> 1)) << "centred over it";

    // What it shows: the title line in red, the others in black on white, the
    // orange triangle at the bottom, pointing down.
    Settle();
    // Settle lets the tooltip finish drawing before its pixels are read.
    guitest::Pixels p(tip->GetWindow(), w, h);
    const unsigned long red = static_cast<unsigned long>(drem::gui::ZCOL(255, 0, 0));
    const unsigned long black = static_cast<unsigned long>(drem::gui::ZCOL(0, 0, 0));
    const unsigned long white = static_cast<unsigned long>(drem::gui::ZCOL(255, 255, 255));
    const unsigned long orange = static_cast<unsigned long>(drem::gui::ZCOL(255, 128, 0));
    const int line = font->Ascent() + font->Descent();
    int redInk = 0, blackInk = 0;
    // Red is counted in the first line's band. Black is counted from just below it down to the
    // 10-pixel bottom margin, between the 24-pixel side margins.
    for (int y = 6; y < 6 + line; ++y)
        for (int x = 24; x < w - 24; ++x) redInk += p.At(x, y) == red;
    for (int y = 6 + line + 2; y < h - 10; ++y)
        for (int x = 24; x < w - 24; ++x) blackInk += p.At(x, y) == black;
    EXPECT_GT(redInk, 10) << "the heading";
    EXPECT_GT(blackInk, 20) << "the description lines";
    EXPECT_EQ(p.At(w / 2, h - 3), orange) << "the triangle";
    EXPECT_EQ(p.At(w / 2, 2), white) << "no triangle at the top";
    EXPECT_EQ(p.At(w / 2, 0), black) << "the frame";

    // Leaving the control closes it.
    MoveTo(root.right - 2, root.bottom - 2);
    EXPECT_TRUE(WaitFor([&] { return !Where(tip->GetWindow()).mapped; }));
    {
        Hold hold(ToolkitLock());
        tip->ToggleTooltips();
    }
    Enter(label);
    EXPECT_FALSE(Where(tip->GetWindow()).mapped) << "switched off again";
}

TEST_F(ZToolTipTest, FlipsBelowWhenThereIsNoRoomAboveAndStaysOnTheMonitor) {
    ZLabel<false>* label = Make(0, 0, 0, "Option:\nA rather long description that is wider than the control");
    {
        Hold hold(ToolkitLock());
        tip->EnableTooltips(true);
    }
    Enter(label);
    ASSERT_TRUE(WaitFor([&] { return Where(tip->GetWindow()).mapped; }));
    const Point2 control = ScreenOf(label);
    const Placed placed = Where(tip->GetWindow());
    // The host sits at the screen's origin, so there is no room above. The tooltip opens 3 pixels
    // below the 20-pixel label.
    EXPECT_EQ(placed.rect.top, control.y + 20 + 3) << "below the control";
    EXPECT_EQ(placed.rect.left, 0) << "kept on the monitor instead of starting left of it";
    EXPECT_TRUE(tip->Flipped());
    Settle();
    const int w = placed.rect.Width(), h = placed.rect.Height();
    guitest::Pixels p(tip->GetWindow(), w, h);
    const unsigned long orange = static_cast<unsigned long>(drem::gui::ZCOL(255, 128, 0));
    EXPECT_EQ(p.At(w / 2, 3), orange) << "the triangle at the top, pointing up";
    EXPECT_NE(p.At(w / 2, h - 3), orange);
}

TEST_F(ZToolTipTest, RightSideFlipsAtTheMonitorsRightEdge) {
    ZLabel<false>* label = Make(root.right - 80, 400, 1);
    {
        Hold hold(ToolkitLock());
        tip->EnableTooltips(true);
    }
    Enter(label);
    ASSERT_TRUE(WaitFor([&] { return Where(tip->GetWindow()).mapped; }));
    const Point2 control = ScreenOf(label);
    const Placed placed = Where(tip->GetWindow());
    // With placement 1 the tooltip would pass the monitor's right edge, so it ends 3 pixels left
    // of the control.
    EXPECT_EQ(placed.rect.right, control.x - 3) << "left of the control";
    EXPECT_LE(placed.rect.right, root.right);
}

TEST_F(ZToolTipTest, ControlOrTooltipDeletedFirst) {
    ZLabel<false>* label = Make(300, 300, 0);
    {
        Hold hold(ToolkitLock());
        tip->EnableTooltips(true);
    }
    Enter(label);
    ASSERT_TRUE(WaitFor([&] { return Where(tip->GetWindow()).mapped; }));
    {
        // The control goes while its tooltip is open: the window closes and
        // forgets both (ASan would see a use after free otherwise).
        Hold hold(ToolkitLock());
        // The control is removed while its tooltip is open. The two toggles then run with no
        // current control.
        host->Remove(label, true);
        EXPECT_FALSE(tip->IsOpen());
        EXPECT_EQ(tip->Current(), nullptr);
        EXPECT_TRUE(tip->Controls().empty());
        tip->ToggleTooltips();
        tip->ToggleTooltips();
    }
    Settle();
    EXPECT_FALSE(Where(tip->GetWindow()).mapped);
    {
        // The tooltip window goes first: the control's data lets go of it.
        Hold hold(ToolkitLock());
        auto* other = new ZLabel<false>(&globals, host, static_cast<unsigned>(globals.TakeChildId()), "other", 0, 10,
                                        10, 60, 20, 0, false);
        host->Add(other);
        other->SetTooltip(tip, "Option:\nOther", 0);
        // Setting a tooltip twice on one control replaces its text but keeps one entry in the
        // tooltip's list.
        other->SetTooltip(tip, "Option:\nReplaced", 0);
        EXPECT_EQ(tip->Controls().size(), 1u) << "set twice, listed once";
        other->Show();
        host->Remove(tip, true);
        // `tip` is cleared so that nothing later in the test touches the deleted tooltip.
        tip = nullptr;
        ASSERT_NE(other->GetTooltipData(), nullptr);
        EXPECT_EQ(other->GetTooltipData()->tip, nullptr);
    }
    // The pointer passes over the area where `other` sits and then leaves. With its tooltip gone,
    // the control must handle the crossing without it.
    MoveTo(330, 320);
    MoveTo(root.right - 2, root.bottom - 2);
}

TEST_F(ZToolTipTest, NullTextIsAnEmptyTooltip) {
    ZLabel<false>* label = Make(300, 300, 0, nullptr);
    Hold hold(ToolkitLock());
    ZToolTipData* data = label->GetTooltipData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->boxWidth, 48);
    EXPECT_EQ(data->boxHeight, 20);
    ASSERT_EQ(data->objects.size(), 1u);
    EXPECT_EQ(data->contentRect.Width(), 0);
    // Opened, it is a 48 × (4 + 16) box.
    tip->Open(data, Point2(10, 10));
    EXPECT_EQ(tip->GetWindowRect().Width(), 48);
    EXPECT_EQ(tip->GetWindowRect().Height(), 20);
    tip->Close();
}

// A desktop of two monitors side by side (one 2560 × 1024 screen, taken as
// two 1280 × 1024 monitors): the tooltip keeps to the control's monitor,
// though the desktop goes on beyond its edge.
TEST(ZToolTipMonitorTest, FlipsAndStaysByTheControlsMonitor) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    // A private Xvfb server with RANDR and one 2560 × 1024 screen, which the toolkit sees as two
    // monitors.
    guitest::PrivateServer wide({"-extension", "RANDR", "-screen", "0", "2560x1024x24"});
    ASSERT_TRUE(wide.ready);
    const char* saved = std::getenv("DISPLAY");
    // The old DISPLAY is kept to restore at the end, or an empty string if it was unset.
    const std::string restore = saved ? saved : "";
    {
        // The toolkit lock first, then the pump's: the order Show takes them in.
        Hold hold(ToolkitLock());
        GuiUnload();
    }
    setenv("DISPLAY", wide.name.c_str(), 1);
    ASSERT_NE(GuiLoad(), nullptr);
    // The cases below only make sense if the toolkit found two monitors.
    ASSERT_EQ(statdata.desktop.count, 2);

    struct Case {
        const char* what;
        int hostX;  // the label sits 10 pixels in
        int placement;
    };
    const Case cases[] = {
        {"right side at monitor 0's right edge: flipped to the left", 1280 - 80, 1},
        {"above, at monitor 1's left edge: kept on monitor 1", 1280 - 10, 0},
    };
    for (const Case& k : cases) {
        ZGlobals globals;
        Host* host;
        ZLabel<false>* label;
        ZToolTip* tip;
        {
            Hold hold(ToolkitLock());
            host = new Host(&globals, k.hostX, 500, 80, 40);
            label = new ZLabel<false>(&globals, host, static_cast<unsigned>(globals.TakeChildId()), "label", 0, 10, 10,
                                      60, 20, 0, false);
            host->Add(label);
            tip = new ZToolTip(host, false);
            label->SetTooltip(tip, "Option:\nA description wide enough to matter", k.placement);
            tip->EnableTooltips(true);
            host->Show();
            label->Show();
        }
        const Point2 control = ScreenOf(label);
        // A move to the corner and then onto the label gives a fresh enter for each case.
        MoveTo(5, 5);
        MoveTo(control.x + 30, control.y + 10);
        ASSERT_TRUE(WaitFor([&] { return Where(tip->GetWindow()).mapped; })) << k.what;
        const Placed placed = Where(tip->GetWindow());
        if (k.placement == 1) {
            EXPECT_TRUE(tip->Flipped()) << k.what;
            EXPECT_EQ(placed.rect.right, control.x - 3) << k.what;
        } else {
            EXPECT_FALSE(tip->Flipped()) << k.what;
            EXPECT_EQ(placed.rect.left, 1280) << k.what << ": not across the two monitors";
            EXPECT_EQ(placed.rect.bottom, control.y - 3) << k.what;
        }
        MoveTo(5, 5);
        // Each case deletes its own host, which owns that case's tooltip.
        Hold hold(ToolkitLock());
        delete host;
    }
    {
        // The toolkit lock first, then the pump's: the order Show takes them in.
        Hold hold(ToolkitLock());
        GuiUnload();
    }
    // The previous display is restored and loaded again for the tests that follow. The result of
    // this load is not checked.
    setenv("DISPLAY", restore.c_str(), 1);
    GuiLoad();
}

TEST_F(ZToolTipTest, RoundedTooltipCutsItsCorners) {
    ZLabel<false>* label = Make(300, 300, 0);
    {
        Hold hold(ToolkitLock());
        tip->SetRound(true);
        tip->EnableTooltips(true);
    }
    Enter(label);
    ASSERT_TRUE(WaitFor([&] { return Where(tip->GetWindow()).mapped; }));
    int count = 0, ordering = 0;
    XSync(dps, False);
    // The bounding shape is read back as rectangles, and `covered` tests whether a pixel lies in
    // any of them.
    XRectangle* rects = XShapeGetRectangles(dps, tip->GetWindow(), ShapeBounding, &count, &ordering);
    ASSERT_NE(rects, nullptr);
    const Rect2 size = Where(tip->GetWindow()).rect;
    auto covered = [&](int x, int y) {
        for (int i = 0; i < count; ++i)
            if (x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y && y < rects[i].y + rects[i].height)
                return true;
        return false;
    };
    const int w = size.Width(), h = size.Height();
    for (const Point2& corner : {Point2(0, 0), Point2(w - 1, 0), Point2(0, h - 1), Point2(w - 1, h - 1)})
        EXPECT_FALSE(covered(corner.x, corner.y)) << corner.x << "," << corner.y;
    EXPECT_TRUE(covered(w / 2, 0));
    EXPECT_TRUE(covered(0, h / 2));
    // The top edge is covered from x = 5 but not at x = 4, so each corner loses a 5-pixel cut
    // along the top.
    EXPECT_TRUE(covered(5, 0)) << "the cut is 5 pixels along the top";
    EXPECT_FALSE(covered(4, 0));
    XFree(rects);
}
