#pragma once
// Plain and owning lists of pens, brushes and fonts. The plain lists only
// point; the owned ones delete their elements when they go.

#include <vector>

#include "gui/context/ZDrawBrush.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawPen.h"

namespace drem::gui::context {

template <typename T>
class ZDrawList {
public:
    ZDrawList() = default;
    virtual ~ZDrawList() = default;
    ZDrawList(const ZDrawList&) = delete;
    ZDrawList& operator=(const ZDrawList&) = delete;

    void Add(T* item) { items.push_back(item); }
    T* Get(std::size_t i) const { return i < items.size() ? items[i] : nullptr; }
    std::size_t Count() const { return items.size(); }

    std::vector<T*> items;
};

template <typename T>
class ZDrawListOwned : public ZDrawList<T> {
public:
    ~ZDrawListOwned() override { Clear(); }

    // Deletes every element (null slots are skipped) and empties the list.
    void Clear() {
        for (T*& item : this->items) {
            if (!item) continue;
            delete item;
            item = nullptr;
        }
        this->items.clear();
    }
};

using ZPenList = ZDrawList<ZDrawPen>;
using ZBrushList = ZDrawList<ZDrawBrush>;
using ZFontList = ZDrawList<ZDrawFont>;
using ZPenListOwned = ZDrawListOwned<ZDrawPen>;
using ZBrushListOwned = ZDrawListOwned<ZDrawBrush>;
using ZFontListOwned = ZDrawListOwned<ZDrawFont>;

}  // namespace drem::gui::context
