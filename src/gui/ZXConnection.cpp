#include "gui/ZXConnection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

std::atomic<Display*> dps{nullptr};
std::atomic<Display*> dp{nullptr};

namespace drem::gui {

namespace {

std::atomic<unsigned> generation{0};
std::atomic<unsigned long> errorCount{0};
std::atomic<XErrorHandler> previousHandler{nullptr};
std::atomic<bool> handlerInstalled{false};
std::mutex connectionLock;  // serialises Open, Close and handler changes
std::atomic<bool (*)(XID)> quietWindowTest{nullptr};
std::atomic<unsigned long> quietErrorCount{0};
thread_local ZXErrorTrap* currentTrap = nullptr;

}  // namespace

Display* XDisplay() { return dps.load(std::memory_order_acquire); }

Display* ZXConnection::Open(const char* name, Display* host) {
    std::lock_guard<std::mutex> hold(connectionLock);
    if (!dps.load()) {
        // Xlib must be made thread-safe before any other call on this
        // connection: the GUI thread and the host's threads both use it.
        XInitThreads();
        const char* env = name ? name : std::getenv("DISPLAY");
        const bool haveEnv = env && *env;
        // A host that runs with a display of its own but an environment
        // that names none (or a wrong one) still gets an editor: we connect
        // to the server the host's own connection goes to.
        const char* hostName = !name && host ? DisplayString(host) : nullptr;
        const bool haveHost = hostName && *hostName;
        Display* opened = XOpenDisplay(haveEnv ? env : haveHost ? hostName : ":0.0");
        if (!opened && haveEnv && haveHost && std::strcmp(env, hostName) != 0) opened = XOpenDisplay(hostName);
        if (opened) {
            XFlush(opened);
            generation.fetch_add(1);
            dps.store(opened, std::memory_order_release);
        } else {
            std::fputs("Error: XOpenDisplay failed.\n", stderr);
        }
    }
    Display* opened = dps.load();
    if (opened && !handlerInstalled.load()) {
        previousHandler.store(XSetErrorHandler(&ZXConnection::HandleError));
        handlerInstalled.store(true);
    }
    return opened;
}

void ZXConnection::Close() {
    std::lock_guard<std::mutex> hold(connectionLock);
    Display* closing = dps.exchange(nullptr);
    if (!closing) return;
    generation.fetch_add(1);
    XCloseDisplay(closing);
}

void ZXConnection::RecordHostDisplay(Display* host) {
    if (!host) return;
    Display* none = nullptr;
    dp.compare_exchange_strong(none, host);
}

void ZXConnection::ForgetHostDisplay() { dp.store(nullptr); }

unsigned ZXConnection::Generation() { return generation.load(); }

bool ZXConnection::Live(Display* display, unsigned gen) {
    return display && display == dps.load() && gen == generation.load();
}

void ZXConnection::InstallErrorHandler() {
    std::lock_guard<std::mutex> hold(connectionLock);
    if (handlerInstalled.load()) return;
    previousHandler.store(XSetErrorHandler(&ZXConnection::HandleError));
    handlerInstalled.store(true);
}

void ZXConnection::RemoveErrorHandler() {
    std::lock_guard<std::mutex> hold(connectionLock);
    if (!handlerInstalled.load()) return;
    XErrorHandler previous = previousHandler.load();
    XErrorHandler current = XSetErrorHandler(previous);
    if (current != &ZXConnection::HandleError) {
        // Someone installed a handler after ours; leave theirs in place.
        XSetErrorHandler(current);
        return;
    }
    handlerInstalled.store(false);
    previousHandler.store(nullptr);
}

bool ZXConnection::ErrorHandlerInstalled() { return handlerInstalled.load(); }

unsigned long ZXConnection::ErrorCount() { return errorCount.load(); }

void ZXConnection::PrintError(Display* display, const XErrorEvent* error) {
    if (!display || !error) return;
    char text[1024] = {0};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "XError Message: %s\n", text);
    if (error->request_code < 128) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", error->request_code);
        char request[1024] = {0};
        XGetErrorDatabaseText(display, "XRequest", key, "", request, sizeof request);
        std::fprintf(stderr, "XError Message: (%s)\n", request);
        std::fprintf(stderr, "XError Message: Request=%i\n", static_cast<int>(error->request_code));
        std::fprintf(stderr, "XError Message: Serial=%i\n", static_cast<int>(error->serial));
        std::fprintf(stderr, "XError Message: Minor=%i\n", static_cast<int>(error->minor_code));
        std::fprintf(stderr, "XError Message: XID=%i\n", static_cast<int>(error->resourceid));
    }
}

void ZXConnection::SetQuietWindowTest(bool (*test)(XID)) { quietWindowTest.store(test); }

unsigned long ZXConnection::QuietErrorCount() { return quietErrorCount.load(); }

int ZXConnection::HandleError(Display* display, XErrorEvent* error) {
    if (display && display == dps.load()) {
        if (ZXErrorTrap* trap = currentTrap) {
            ++trap->errors;
            trap->lastError = error ? error->error_code : 0;
            return 0;
        }
        bool (*quiet)(XID) = quietWindowTest.load();
        if (error && quiet && (error->error_code == BadWindow || error->error_code == BadDrawable) &&
            quiet(error->resourceid)) {
            quietErrorCount.fetch_add(1);
            return 0;
        }
        errorCount.fetch_add(1);
        PrintError(display, error);
        return 0;  // Xlib carries on
    }
    // Not ours: the host's toolkit decides, as it would without us.
    XErrorHandler previous = previousHandler.load();
    if (previous && previous != &ZXConnection::HandleError) return previous(display, error);
    return 0;
}

ZXErrorTrap::ZXErrorTrap() : outer(currentTrap) { currentTrap = this; }

ZXErrorTrap::~ZXErrorTrap() { currentTrap = outer; }

// The generation is read before the display: a connection opened in
// between then carries a newer generation than the one recorded, so the
// resource counts as stale rather than as made on the new connection (which
// may even reuse the old one's address).
ZXOwner::ZXOwner() : display(nullptr), generation(ZXConnection::Generation()) { display = XDisplay(); }

Display* ZXOwner::Live() const { return ZXConnection::Live(display, generation) ? display : nullptr; }

}  // namespace drem::gui
