/*
 * Resolves the toolkit's X atoms once per connection generation and caches them under one mutex.
 * The eight names of its own are created when absent, while the eight window-manager convention
 * names are only looked up, so those may come back as None and can be retried later through
 * lookUpMissing.
 */
#include "gui/ZAtoms.h"

#include <mutex>

#include "gui/ZXConnection.h"

namespace drem::gui {

namespace {

std::mutex lock;
ZAtoms cached;
// Starts at ~0u so that the first call fills the cache, unless the generation itself is ~0u.
unsigned cachedGeneration = ~0u;

// XInternAtoms takes non-const char*, so the cast lets the literals be passed.
char* Name(const char* text) { return const_cast<char*>(text); }

void LookUpConventions(Display* display, ZAtoms& atoms) {
    char* names[] = {Name("WM_DELETE_WINDOW"),    Name("_MOTIF_WM_HINTS"),
                     Name("_WIN_HINTS"),          Name("KWM_WIN_DECORATION"),
                     Name("_NET_WM_WINDOW_TYPE"), Name("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
                     Name("_NET_WM_WINDOW_TYPE_NORMAL"), Name("WM_CHANGE_STATE")};
    Atom found[8] = {};
    // True asks only for existing atoms; a name the server lacks yields None (0).
    XInternAtoms(display, names, 8, True, found);
    atoms.deleteWindow = found[0];
    atoms.motifHints = found[1];
    atoms.winHints = found[2];
    atoms.kwmDecoration = found[3];
    atoms.netWmWindowType = found[4];
    atoms.kdeOverride = found[5];
    atoms.typeNormal = found[6];
    atoms.changeState = found[7];
}

bool AnyMissing(const ZAtoms& a) {
    return !a.deleteWindow || !a.motifHints || !a.winHints || !a.kwmDecoration || !a.netWmWindowType ||
           !a.kdeOverride || !a.typeNormal || !a.changeState;
}

}  // namespace

ZAtoms ZAtoms::Of(Display* display, bool lookUpMissing) {
    // A null display answers an all-zero set and leaves the cache untouched.
    if (!display) return {};
    std::lock_guard<std::mutex> guard(lock);
    const unsigned generation = ZXConnection::Generation();
    if (cachedGeneration != generation) {
        char* names[] = {Name("_DREMWND"),         Name("_XEventProc"),   Name("WM_PROTOCOLS"),
                         Name("WM_PAINT_REGION"),  Name("WM_PAINT_AREA"), Name("WM_PAINT_OUTLINES"),
                         Name("WM_MENU_ENTERED"),  Name("WM_MENU_LEFT")};
        Atom made[8] = {};
        XInternAtoms(display, names, 8, False, made);
        // Cleared first so that no atom from an earlier connection survives.
        cached = ZAtoms();
        cached.dremWnd = made[0];
        cached.eventProc = made[1];
        cached.protocols = made[2];
        cached.paintRegion = made[3];
        cached.paintArea = made[4];
        cached.paintOutlines = made[5];
        cached.menuEntered = made[6];
        cached.menuLeft = made[7];
        LookUpConventions(display, cached);
        cachedGeneration = generation;
    } else if (lookUpMissing && AnyMissing(cached)) {
        // Repeats the convention lookup on the same connection, since a window manager may have
        // created those names after the first attempt.
        LookUpConventions(display, cached);
    }
    return cached;
}

}  // namespace drem::gui
