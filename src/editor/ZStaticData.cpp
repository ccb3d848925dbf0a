#include "editor/ZStaticData.h"

#include "gui/ZColour.h"
#include "gui/ZEventPump.h"
#include "gui/ZXConnection.h"
#include "system/ZSystemData.h"

#include <mutex>
#include <vector>

// Built before the library's load-time set-up runs (that code lives in
// another file, and would otherwise find it unconstructed) and destroyed
// after its unload code.
ZStaticData statdata __attribute__((init_priority(60000)));

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kPalette[ZStaticData::kColours] = {
    {255, 255, 255}, {255, 255, 0}, {255, 128, 0},   {128, 64, 0},    {255, 0, 0},     {100, 0, 0},
    {64, 0, 0},      {255, 0, 255}, {128, 0, 255},   {172, 128, 255}, {0, 0, 255},     {0, 128, 255},
    {0, 255, 255},   {0, 255, 0},   {0, 128, 0},     {0, 64, 0},      {128, 255, 0},   {192, 255, 0},
    {255, 236, 200}, {128, 128, 128}, {0, 0, 0},     {247, 231, 168}, {236, 213, 123}, {138, 145, 150},
    {77, 81, 84},    {22, 22, 22},  {44, 44, 44},    {66, 66, 66},    {90, 90, 90},
};

class Hold {
public:
    explicit Hold(drem::threading::ZMutexOS& m) : mutex(m) { mutex.Lock(); }
    ~Hold() { mutex.Unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    drem::threading::ZMutexOS& mutex;
};

}  // namespace

ZStaticData::ZStaticData() : writePosition(palette), start(palette) { SetShared(this); }

ZStaticData::~ZStaticData() {
    Release();
    if (Shared() == this) SetShared(nullptr);
}

void ZStaticData::Rgb(int n, int* red, int* green, int* blue) {
    const bool valid = n >= 0 && n < kColours;
    if (red) *red = valid ? kPalette[n].r : 0;
    if (green) *green = valid ? kPalette[n].g : 0;
    if (blue) *blue = valid ? kPalette[n].b : 0;
}

bool ZStaticData::AddColours() {
    Hold hold(lock);
    if (initialised.load()) return true;
    // Without a display there is nothing to allocate in; the palette is
    // filled when a display first exists.
    if (!drem::gui::XDisplay()) return false;
    for (const auto& c : kPalette) {
        if (count >= capacity) break;
        *writePosition = drem::gui::ZCOL(c.r, c.g, c.b);
        ++writePosition;
        if (writePosition == start + capacity) writePosition = start;
        ++count;
    }
    initialised.store(true);
    return true;
}

int ZStaticData::Colour(int n) const { return n >= 0 && n < kColours ? palette[n] : 0; }

void ZStaticData::Release() {
    ZDrawCache::Release();
    Hold hold(lock);
    initialised.store(false);
    count = 0;
    writePosition = start;
    for (int& entry : palette) entry = 0;
}

namespace {
std::mutex guiLoadLock;  // one thread at a time builds the tables of a new connection
}

Display* GuiLoad(Display* host) {
    std::lock_guard<std::mutex> hold(guiLoadLock);
    Display* display = drem::gui::ZXConnection::Open(nullptr, host);
    drem::gui::ZXConnection::InstallErrorHandler();
    if (!display) return nullptr;
    statdata.AddColours();
    const unsigned generation = drem::gui::ZXConnection::Generation();
    if (statdata.desktopGeneration != generation) {
        statdata.desktop.AllMonitorRects();
        std::vector<drem::system::ZMonitorRect> rects;
        rects.reserve(statdata.desktop.monitors.size());
        for (const drem::gui::Rect2& r : statdata.desktop.monitors) rects.push_back({r.left, r.top, r.right, r.bottom});
        sd.SetMonitors(rects);
        statdata.desktopGeneration = generation;
    }
    return display;
}

void GuiUnload() {
    // Before our lock: the pump's descriptor is removed under the toolkit
    // lock, and a thread holding that one may be loading.
    drem::gui::ZEventPump::Disconnect();
    std::lock_guard<std::mutex> hold(guiLoadLock);
    statdata.Release();
    drem::gui::ZXConnection::Close();
    // Ours is taken out when it is still the current handler; when a host
    // installed its own after ours it may chain to ours, which stays
    // callable because the library is never unmapped.
    drem::gui::ZXConnection::RemoveErrorHandler();
}
