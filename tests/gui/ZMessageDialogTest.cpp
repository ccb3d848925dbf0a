// The message dialog on a real X server: its layout for the texts it is
// given, the OK button's click and what ParseEvent ignores, the modal loop
// off the GUI thread, and the popup adapter's promise to the countdown
// (requests never wait for the GUI thread; the shown flag changes at the
// request; no X server gives the line on standard error at once).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "WidgetSupport.h"
#include "editor/ZDialogPopup.h"
#include "editor/ZMessageDialog.h"
#include "editor/ZStaticData.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZInput.h"
#include "host/TestHost.h"

using namespace widgettest;
using drem::gui::ZEvent;
using drem::gui::ZToolkitHold;
using drem::gui::context::ZDrawFont;

namespace {

class ZMessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(guitest::Connect());
        ZToolkitHold hold;
        dialog = new ZMessageDialog();
        dialog->SetMessageFont(new ZDrawFont(25, true, false, false, nullptr));
    }
    void TearDown() override {
        ZToolkitHold hold;
        delete dialog;
    }

    int LineHeight() { return dialog->MessageFont()->Ascent() + dialog->MessageFont()->Descent(); }
    int Width(const char* text) { return ZMessageDialog::TextWidth(text, dialog->MessageFont()); }
    int TitleWidth(const char* text) { return ZMessageDialog::TextWidth(text, dialog->TitleFont()); }

    ZMessageDialog* dialog = nullptr;
};

struct Sizes {
    int width, height, buttonX, buttonY;
};

Sizes Of(ZMessageDialog* d) {
    ZToolkitHold hold;
    const auto& w = d->GetWindowRect();
    const auto& b = d->OkButton()->GetWindowRect();
    return {w.Width(), w.Height(), b.left, b.top};
}

}  // namespace

// The layout for one line, a title wider than the message, an empty line
// between two lines, a final newline, and nothing at all.
TEST_F(ZMessageDialogTest, LayoutFollowsTheTexts) {
    const int line = LineHeight();
    ASSERT_GT(line, 20);
    struct Case {
        const char* message;
        const char* title;
        int textWidth;  // the wider of message and title
        int messageHeight;
    };
    const std::string longTitle(60, 'M');
    const Case cases[] = {
        {"Guests about to arrive !", "V o r n i x", Width("Guests about to arrive !"), line},
        {"Hi", longTitle.c_str(), TitleWidth(longTitle.c_str()), line},
        {"First\n\nThird line", "V o r n i x", Width("Third line"), 3 * line},
        {"Ends\n", "", Width("Ends"), 2 * line},
        {"", "", 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "(null)");
        {
            ZToolkitHold hold;
            dialog->SetMessage(c.message, c.title);
        }
        ASSERT_GE(c.textWidth, TitleWidth(c.title ? c.title : ""));
        // The server's ConfigureNotify of the previous case, read late,
        // writes its size back into the control: let every one arrive.
        Settle();
        const Sizes s = Of(dialog);
        EXPECT_EQ(s.width, c.textWidth + 64);
        EXPECT_EQ(s.height, c.messageHeight + 128);
        EXPECT_EQ(s.buttonX, ((c.textWidth + 64) >> 1) - 20);
        EXPECT_EQ(s.buttonY, c.messageHeight + 88);
        EXPECT_EQ(std::string(dialog->Title().c_str()), c.title ? c.title : "");
        EXPECT_FALSE(dialog->Showing()) << "SetMessage keeps the dialog hidden";
    }
}

// An empty line before any text counts the height of "W".
TEST_F(ZMessageDialogTest, LeadingEmptyLineCountsTheLetterW) {
    const ZMessageDialog::Extent e = ZMessageDialog::Measure("\nAfter", dialog->MessageFont());
    EXPECT_EQ(e.height, 2 * LineHeight());
    EXPECT_EQ(ZMessageDialog::Measure("text", nullptr).height, 0);
}

// The OK button's left click closes the dialog and clears its pointer
// record; a right click, another sender, another kind or no event do not.
TEST_F(ZMessageDialogTest, OnlyTheOkButtonsLeftClickCloses) {
    {
        ZToolkitHold hold;
        dialog->ShowMessage("Tea", "V o r n i x");
    }
    ASSERT_TRUE(dialog->Showing());
    EXPECT_EQ(dialog->ParseEvent(nullptr), 0);
    ZEvent event;
    event.kind = 3;
    event.value1 = 1;
    event.value2 = 3;  // right click
    event.sender = dialog->OkButton();
    EXPECT_EQ(dialog->ParseEvent(&event), 0);
    event.value2 = 1;
    event.sender = dialog->TitleLabel();
    EXPECT_EQ(dialog->ParseEvent(&event), 0);
    event.sender = dialog->OkButton();
    event.kind = 5;
    EXPECT_EQ(dialog->ParseEvent(&event), 0);
    EXPECT_TRUE(dialog->Showing());

    event.kind = 3;
    dialog->OkButton()->GetInput()->x = 7;
    dialog->OkButton()->GetInput()->mouseState[drem::gui::context::ZInput::kLeftDown] = true;
    {
        ZToolkitHold hold;
        EXPECT_EQ(dialog->ParseEvent(&event), 1);
    }
    EXPECT_FALSE(dialog->Showing());
    EXPECT_EQ(dialog->OkButton()->GetInput()->x, -1);
    EXPECT_FALSE(dialog->OkButton()->GetInput()->mouseState[drem::gui::context::ZInput::kLeftDown]);
}

// A real click on OK (XTest) closes the shown dialog; the closed hook runs
// once; CloseDialog on the hidden dialog only clears the flags.
TEST_F(ZMessageDialogTest, RealClickClosesAndHookRunsOnce) {
    std::atomic<int> closed{0};
    {
        ZToolkitHold hold;
        dialog->SetClosedHook([](void* n) { ++*static_cast<std::atomic<int>*>(n); }, &closed);
        dialog->ShowMessage("Tea is ready", "V o r n i x");
        dialog->Center();
    }
    Settle();
    const drem::gui::Point2 at = ScreenOf(dialog->OkButton());
    MoveTo(at.x + 20, at.y + 10);
    Click(1);
    EXPECT_TRUE(WaitFor([&] { return !dialog->Showing(); }));
    EXPECT_EQ(closed.load(), 1);
    {
        ZToolkitHold hold;
        dialog->CloseDialog();
    }
    EXPECT_EQ(closed.load(), 1) << "closing a hidden dialog calls nobody";
    EXPECT_FALSE(dialog->Visible());
}

// ShowModal off the GUI thread: the pump delivers while the caller waits;
// the title's width does not count, an empty message puts the button at
// (12, 88); CloseDialog from another thread ends the loop.
TEST_F(ZMessageDialogTest, ShowModalOffTheGuiThreadEndsOnClose) {
    std::atomic<int> result{-2};
    std::thread modal([&] { result = dialog->ShowModal("", std::string(60, 'M').c_str()); });
    ASSERT_TRUE(WaitFor([&] { return dialog->ModalLoop(); }));
    Settle();
    const Sizes s = Of(dialog);
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 128);
    EXPECT_EQ(s.buttonX, 12);
    EXPECT_EQ(s.buttonY, 88);
    EXPECT_EQ(result.load(), -2) << "still in its loop";
    {
        ZToolkitHold hold;
        dialog->CloseDialog();
    }
    modal.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(dialog->Showing());
    EXPECT_FALSE(dialog->ModalLoop());
}

// ShowModal refuses to wait with the toolkit lock held (the pump could not
// run a pass).
TEST_F(ZMessageDialogTest, ShowModalWithTheToolkitLockHeldRefuses) {
    ZToolkitHold hold;
    EXPECT_EQ(dialog->ShowModal("Tea", "V o r n i x"), -1);
}

// The countdown's calls never wait for the GUI thread: with the toolkit
// lock held by another thread (as during a long pass), Raise, Up and Close
// return, and the shown flag follows each request at once.
TEST(ZDialogPopupTest, RequestsNeverWaitForTheGuiThread) {
    ASSERT_TRUE(guitest::Connect());
    ZDialogPopup popup;
    std::atomic<bool> locked{false}, requestsDone{false}, timedOut{false};
    std::thread holder([&] {
        ZToolkitHold hold;
        locked = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!requestsDone && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        timedOut = !requestsDone;
    });
    ASSERT_TRUE(WaitFor([&] { return locked.load(); }));
    popup.Raise("Tea", 12);
    const bool upAfterRaise = popup.Up();
    popup.Close();
    const bool upAfterClose = popup.Up();
    popup.Raise("Tea again", 25);
    const bool upAgain = popup.Up();
    requestsDone = true;
    holder.join();
    EXPECT_FALSE(timedOut.load()) << "a request waited for the toolkit lock";
    EXPECT_TRUE(upAfterRaise);
    EXPECT_FALSE(upAfterClose);
    EXPECT_TRUE(upAgain);
    // The GUI thread carries the requests out: the last one shows.
    EXPECT_TRUE(WaitFor([&] { return popup.Up(); }));
    popup.Close();
    EXPECT_FALSE(popup.Up());
}

// Without any X server to ask (DISPLAY unset, no connection, no host
// display), the popup writes its line and counts as closed at once.
TEST(ZDialogPopupTest, NoDisplayFallsBackToStandardErrorAtOnce) {
    const vornix::testhost::ChildResult result = vornix::testhost::RunInChild(
        [] {
            // The parent's connection is not this process's to use.
            dps.store(nullptr);
            dp.store(nullptr);
            ZDialogPopup popup;
            popup.Raise("Coffee is ready.", 25);
            if (popup.Up()) return 1;
            popup.Close();
            return 0;
        },
        {{"DISPLAY", nullptr}}, 30);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.errors.find("V o r n i x: Coffee is ready.\n"), std::string::npos) << result.errors;
}
