#pragma once
// The process's own X connection and the X error handler.
//
// All windows and drawing of the toolkit live on `dps`, a connection the
// library opens itself. `dp` only records the display a host handed over
// with the first editor open; nothing is created or drawn on it, because
// most hosts never pass our window's events on.

#include <X11/Xlib.h>

#include <atomic>

// Both are read and written on several threads (the host's, the GUI
// thread, the countdown), hence atomic; they convert to Display* wherever a
// plain pointer is wanted.
extern std::atomic<Display*> dps;  // our connection; null until opened, or when it could not be
extern std::atomic<Display*> dp;   // the host's display from the first editor open (recorded only)

namespace drem::gui {

// The display every X request of the toolkit goes to (dps), or null.
Display* XDisplay();

class ZXConnection {
public:
    // Opens dps when it is not open yet: XInitThreads first, then the
    // display named by `name`; without a name, the one named by DISPLAY,
    // and when DISPLAY is unset or cannot be connected to, the display of
    // the host's connection `host` (its DisplayString); with neither,
    // ":0.0". Flushes it on success; writes "Error: XOpenDisplay failed.\n"
    // to standard error when no connection can be made. Installs the error
    // handler. Safe to call again (a later call retries a failed open).
    // Answers dps.
    static Display* Open(const char* name = nullptr, Display* host = nullptr);

    // Closes dps. Resources made on it become inert (see Live()).
    static void Close();

    // Keeps the first non-null host display in dp.
    static void RecordHostDisplay(Display* host);
    // Forgets the host display (its instances are all gone).
    static void ForgetHostDisplay();

    // Counts every open of dps; a resource made on generation g is still
    // backed by the server only while Generation() == g and dps is open.
    static unsigned Generation();
    static bool Live(Display* display, unsigned generation);

    // Takes the errors of dps (printed, then Xlib carries on) and hands
    // every other display's errors to the handler installed before. Once
    // per process until RemoveErrorHandler.
    static void InstallErrorHandler();
    // Puts the previous handler back when ours is still the current one
    // (the library may be unloaded while the host keeps using Xlib).
    static void RemoveErrorHandler();
    static bool ErrorHandlerInstalled();

    // Number of X errors taken on dps so far.
    static unsigned long ErrorCount();

    // Errors of dps that name a window for which `test` answers true
    // (windows of ours, live or destroyed a moment ago: a host may destroy
    // its window, and ours inside it, before we tear down) are counted but
    // not printed. One test per process; null removes it.
    static void SetQuietWindowTest(bool (*test)(XID));
    static unsigned long QuietErrorCount();

    // Writes the lines that describe an X error to standard error.
    static void PrintError(Display* display, const XErrorEvent* error);

private:
    static int HandleError(Display* display, XErrorEvent* error);
};

// Catches the X errors of dps raised on the calling thread while it lives
// (a request whose failure is an answer, e.g. asking for the geometry of a
// window that may be gone): they are neither printed nor counted. Call
// Failed() after a round trip (XSync or a request with a reply).
class ZXErrorTrap {
public:
    ZXErrorTrap();
    ~ZXErrorTrap();
    ZXErrorTrap(const ZXErrorTrap&) = delete;
    ZXErrorTrap& operator=(const ZXErrorTrap&) = delete;

    bool Failed() const { return errors != 0; }
    int LastError() const { return lastError; }

private:
    friend class ZXConnection;
    ZXErrorTrap* outer;
    int errors = 0;
    int lastError = 0;
};

// A resource's record of the connection it was made on.
struct ZXOwner {
    ZXOwner();
    // The display when the resource is still backed by the server, else null.
    Display* Live() const;

    Display* display;
    unsigned generation;
};

}  // namespace drem::gui
