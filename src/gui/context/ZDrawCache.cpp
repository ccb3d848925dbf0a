/*
 * Keeps one process-wide pointer to the active cache, plus lookup-or-create methods for pens,
 * brushes and fonts. Every method that reads or changes a list holds the cache's mutex through a
 * scoped Hold for its whole body. A missing entry is created, appended, and owned by the owning
 * list until Release or destruction. The returned pointers stay valid only until Release runs.
 */
#include "gui/context/ZDrawCache.h"

#include <atomic>

namespace drem::gui::context {

namespace {

// Atomic, so Shared and SetShared may be called from any thread without taking the cache's mutex.
std::atomic<ZDrawCache*> shared{nullptr};

// Locks the mutex for the lifetime of a scope, so every return path unlocks it.
class Hold {
public:
    explicit Hold(threading::ZMutexOS& m) : mutex(m) { mutex.Lock(); }
    ~Hold() { mutex.Unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    threading::ZMutexOS& mutex;
};

}  // namespace

ZDrawCache::~ZDrawCache() {
    ZDrawCache* self = this;
    // Clears the shared pointer only when it still names this cache, leaving any other registered
    // cache in place.
    shared.compare_exchange_strong(self, nullptr);
}

ZDrawCache* ZDrawCache::Shared() { return shared.load(); }
void ZDrawCache::SetShared(ZDrawCache* cache) { shared.store(cache); }

ZDrawPen* ZDrawCache::FindPen(int colour) {
    Hold hold(lock);
    // A linear search that compares colour only, so a dashed or wide pen of the same colour is
    // returned as is.
    for (ZDrawPen* pen : pens.items)
        if (pen && pen->colour == static_cast<unsigned>(colour)) return pen;
    ZDrawPen* pen = new ZDrawPen(colour, 1, false);
    pens.Add(pen);
    return pen;
}

ZDrawBrush* ZDrawCache::FindBrush(int colour) {
    Hold hold(lock);
    // Matching on EffectiveColour means a non-solid brush matches by its secondColour.
    for (ZDrawBrush* brush : brushes.items)
        if (brush && brush->EffectiveColour() == colour) return brush;
    ZDrawBrush* brush = new ZDrawBrush(colour, -1, nullptr);
    brushes.Add(brush);
    return brush;
}

ZDrawFont* ZDrawCache::FindFont(int size, bool bold, bool italic) {
    Hold hold(lock);
    for (ZDrawFont* font : fonts.items)
        if (font && font->Size() == size && font->Bold() == bold && font->Italic() == italic) return font;
    ZDrawFont* font = new ZDrawFont(size, bold, italic, false, nullptr);
    fonts.Add(font);
    return font;
}

std::size_t ZDrawCache::PenCount() {
    Hold hold(lock);
    return pens.Count();
}

std::size_t ZDrawCache::BrushCount() {
    Hold hold(lock);
    return brushes.Count();
}

std::size_t ZDrawCache::FontCount() {
    Hold hold(lock);
    return fonts.Count();
}

void ZDrawCache::Release() {
    Hold hold(lock);
    // Returned pointers dangle after this; callers must look them up again.
    pens.Clear();
    brushes.Clear();
    fonts.Clear();
}

}  // namespace drem::gui::context
