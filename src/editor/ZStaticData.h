#pragma once
// The process-wide GUI tables: the 29-colour palette that every control
// addresses by number, and the caches of pens, brushes and fonts.

#include <X11/Xlib.h>

#include <atomic>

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
};

extern ZStaticData statdata;

// Load time (and again at the first editor open when the display was
// missing at load): opens our X connection (XInitThreads first), installs
// the X error handler once and fills the palette. Answers the display or
// null; never fails otherwise.
Display* GuiLoad();
// Unload: frees the caches, closes the connection and puts the previous X
// error handler back.
void GuiUnload();
