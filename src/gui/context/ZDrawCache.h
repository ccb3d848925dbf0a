#pragma once
// Process-wide caches of pens, brushes and fonts. Whichever thread paints
// looks resources up here, so finding and appending happen under one lock.

#include "gui/context/ZDrawLists.h"
#include "threading/ZMutexOS.h"

namespace drem::gui::context {

class ZDrawCache {
public:
    ZDrawCache() = default;
    ~ZDrawCache();
    ZDrawCache(const ZDrawCache&) = delete;
    ZDrawCache& operator=(const ZDrawCache&) = delete;

    // The first pen of the colour (whatever its width and style), else a
    // new solid pen of width 1 appended.
    ZDrawPen* FindPen(int colour);
    // The first brush whose effective colour is `colour`, else a new solid
    // brush appended.
    ZDrawBrush* FindBrush(int colour);
    // The first font of that size, weight and slant (built-in families),
    // else a new one appended.
    ZDrawFont* FindFont(int size, bool bold, bool italic);

    std::size_t PenCount();
    std::size_t BrushCount();
    std::size_t FontCount();

    // Deletes every cached pen, brush and font (before the connection closes).
    void Release();

    // The cache that drawing contexts use (the static GUI data), or null.
    static ZDrawCache* Shared();
    static void SetShared(ZDrawCache* cache);

    ZPenListOwned pens;
    ZBrushListOwned brushes;
    ZFontListOwned fonts;

protected:
    threading::ZMutexOS lock;
};

}  // namespace drem::gui::context
