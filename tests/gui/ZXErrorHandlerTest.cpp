// X errors never end the host: ours are reported and swallowed, those of
// other displays reach the handler that was there before.

#include <gtest/gtest.h>

#include <unistd.h>

#include "GuiSupport.h"

using namespace drem::gui;

namespace {

int ExitingHandler(Display*, XErrorEvent*) { _exit(3); }

// Draws into a pixmap that no longer exists.
void ProvokeError(Display* d) {
    Pixmap gone = XCreatePixmap(d, DefaultRootWindow(d), 4, 4, static_cast<unsigned>(DefaultDepth(d, 0)));
    GC gc = XCreateGC(d, gone, 0, nullptr);
    XFreePixmap(d, gone);
    XDrawPoint(d, gone, gc, 1, 1);
    XSync(d, False);
    XFreeGC(d, gc);
    XSync(d, False);
}

}  // namespace

using ZXErrorHandlerDeathTest = testing::Test;

TEST_F(ZXErrorHandlerDeathTest, ErrorOnOurConnectionIsReportedAndTheProcessGoesOn) {
    EXPECT_EXIT(
        {
            XSetErrorHandler(&ExitingHandler);  // what a host's toolkit might have
            if (!GuiLoad()) _exit(4);
            ProvokeError(dps);
            if (ZXConnection::ErrorCount() != 1) _exit(5);
            _exit(0);
        },
        testing::ExitedWithCode(0),
        "XError Message: BadDrawable.*\nXError Message: \\(X_PolyPoint\\)\nXError Message: Request=64\n"
        "XError Message: Serial=[0-9]+\nXError Message: Minor=0\nXError Message: XID=[0-9]+\n");
}

TEST_F(ZXErrorHandlerDeathTest, ErrorOfAnotherDisplayGoesToThePreviousHandler) {
    EXPECT_EXIT(
        {
            XSetErrorHandler(&ExitingHandler);
            if (!GuiLoad()) _exit(4);
            Display* host = XOpenDisplay(nullptr);
            if (!host) _exit(4);
            ProvokeError(host);  // the host's own error: its handler decides
            _exit(0);
        },
        testing::ExitedWithCode(3), "^$");
}

TEST_F(ZXErrorHandlerDeathTest, InstalledOnceAndRemovedAtUnload) {
    EXPECT_EXIT(
        {
            XErrorHandler before = XSetErrorHandler(&ExitingHandler);
            (void)before;
            if (!GuiLoad()) _exit(4);
            GuiLoad();  // a second load (editor open) does not chain to itself
            ZXConnection::InstallErrorHandler();
            ProvokeError(dps);
            if (ZXConnection::ErrorCount() != 1) _exit(5);
            GuiUnload();
            if (ZXConnection::ErrorHandlerInstalled()) _exit(6);
            // Ours is gone: the previous handler is current again.
            if (XSetErrorHandler(nullptr) != &ExitingHandler) _exit(7);
            _exit(0);
        },
        testing::ExitedWithCode(0), "XError Message: BadDrawable");
}
