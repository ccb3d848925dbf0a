#pragma once
// The atoms the toolkit uses, interned once per connection in one round
// trip. Window-manager conventions are looked up only if they exist (a
// property or message for one the server does not know is skipped); those
// missing can be looked up again, since a window manager may start later.

#include <X11/Xlib.h>

namespace drem::gui {

struct ZAtoms {
    // Made when absent: the toolkit's own.
    Atom dremWnd = 0;
    Atom eventProc = 0;
    Atom protocols = 0;
    Atom paintRegion = 0;
    Atom paintArea = 0;
    Atom paintOutlines = 0;
    Atom menuEntered = 0;
    Atom menuLeft = 0;
    // Only if they exist.
    Atom deleteWindow = 0;
    Atom motifHints = 0;
    Atom winHints = 0;
    Atom kwmDecoration = 0;
    Atom netWmWindowType = 0;
    Atom kdeOverride = 0;
    Atom typeNormal = 0;
    Atom changeState = 0;

    // The atoms of `display` (our connection); with `lookUpMissing` the
    // conventions not known before are asked for again.
    static ZAtoms Of(Display* display, bool lookUpMissing = false);
};

}  // namespace drem::gui
