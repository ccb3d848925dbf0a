#include "editor/ZStaticData.h"

#include "gui/ZColour.h"
#include "gui/ZXConnection.h"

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

Display* GuiLoad() {
    Display* display = drem::gui::ZXConnection::Open();
    drem::gui::ZXConnection::InstallErrorHandler();
    if (display) statdata.AddColours();
    return display;
}

void GuiUnload() {
    statdata.Release();
    drem::gui::ZXConnection::Close();
    drem::gui::ZXConnection::RemoveErrorHandler();
}
