// The logo as a control: what it draws, what its clicks send, and image
// data that does not parse.

#include <gtest/gtest.h>

#include <set>

#include "WidgetSupport.h"
#include "editor/ZImageLabel.h"
#include "editor/ZStaticData.h"
#include "images/text_logo.h"

using namespace widgettest;
using drem::gui::Point2;

TEST(ZImageLabelTest, DrawsTheLogoAndReportsClicks) {
    ASSERT_TRUE(guitest::Connect());
    ZGlobals globals;
    Recorder recorder;
    Host* host;
    ZImageLabel* logo;
    {
        Hold hold(ToolkitLock());
        host = new Host(&globals, 400, 500, 270, 50);
        logo = new ZImageLabel(&globals, host, globals.TakeChildId(), "logo", 0, 10, 10, 250, 30, 0);
        host->Add(logo);
        EXPECT_FALSE(logo->HasImage());
        // Neither a one-line array whose header does not parse nor a null array may leave the
        // label with an image.
        const char* broken[] = {"250 30 2", nullptr};  // a header that does not parse
        logo->LoadBackground(const_cast<char**>(broken), 250, 30);
        EXPECT_FALSE(logo->HasImage());
        logo->LoadBackground(nullptr, 250, 30);
        EXPECT_FALSE(logo->HasImage());
        logo->LoadBackground(const_cast<char**>(drem::images::text_logo), 250, 30);
        EXPECT_TRUE(logo->HasImage());
        recorder.Listen(logo);
        host->Show();
        logo->Show();
    }
    // Lets the server map and paint the windows before their pixels are read.
    Settle();
    guitest::Pixels p(logo->GetWindow(), 250, 30);
    std::set<unsigned long> colours(p.values.begin(), p.values.end());
    EXPECT_GT(colours.size(), 20u) << "the artwork, not a flat fill";

    const Point2 at = ScreenOf(logo);
    MoveTo(at.x + 100, at.y + 15);
    // Left, right and middle clicks in that order; each must arrive as one event of kind 3
    // carrying the button number.
    Click(1);
    Click(3);
    Click(2);
    std::vector<int> sent;
    for (const Sent& e : recorder.Take()) {
        EXPECT_EQ(e.kind, 3);
        sent.push_back(e.value);
    }
    EXPECT_EQ(sent, (std::vector<int>{1, 3, 2}));
    MoveTo(5, 5);
    // The host is deleted under the toolkit lock, as it was created.
    Hold hold(ToolkitLock());
    delete host;
}
