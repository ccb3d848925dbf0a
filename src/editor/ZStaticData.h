#pragma once
// The process-wide GUI tables: the 29-colour palette that every control
// addresses by number, and the caches of pens, brushes and fonts.

#include <X11/Xlib.h>

#include <atomic>

#include "gui/ZDisplay.h"
#include "gui/context/ZDrawCache.h"

class ZStaticData : public drem::gui::context::ZDrawCache {
public:
    static constexpr int kColours = 29;

    ZStaticData();
    ~ZStaticData();

    // Allocates the palette's colours on our connection, once. Without a
    // display it does nothing and answers false; a later call, once a
    // display exists, fills the palette. A full palette adds nothing.
    bool AddColours();
    // Palette entry n (0 before the colours are added or out of range).
    int Colour(int n) const;
    bool Initialised() const { return initialised.load(); }
    int Count() const { return count; }

    // Frees every cached pen, brush and font and forgets the colours;
    // done before the connection closes (the fonts live on the server).
    void Release();

    // The RGB components of palette entry n, as given to ZCOL.
    static void Rgb(int n, int* red, int* green, int* blue);

    std::atomic<bool> initialised{false};
    int* writePosition;
    int* start;
    int capacity = kColours;
    int count = 0;
    int palette[kColours] = {};

    // The monitors of the desktop our connection shows, built each time
    // the connection is (re)opened; read on the GUI's threads.
    drem::gui::ZDisplay desktop;
    unsigned desktopGeneration = 0;  // connection generation the monitors belong to
};

extern ZStaticData statdata;

// The first thing that needs X (an editor open, a popup, a message box):
// opens our X connection when it is not open (XInitThreads first; see
// ZXConnection::Open for `host`), installs the X error handler once, fills
// the palette, and on every new connection finds the monitors and hands
// them to the system information. Nothing opens X at load. Answers the
// display or null; never fails otherwise.
Display* GuiLoad(Display* host = nullptr);
// When the last instance is gone (or the process ends): frees the caches
// and closes the connection, and takes our X error handler out when it is
// still the current one.
void GuiUnload();
