#pragma once
// The state shared by all controls of one window tree. Kept free of X
// headers: the plug-in object owns one and the engine builds without X.

#include <atomic>

#include "editor/ZRandomMarsaglia.h"
#include "system/datastring.h"
#include "threading/ZMutexOS.h"

namespace drem::gui {
class ZCursor;
class ZMenu;
}  // namespace drem::gui

class ZGlobals {
public:
    ZGlobals();
    ~ZGlobals() = default;
    ZGlobals(const ZGlobals&) = delete;
    ZGlobals& operator=(const ZGlobals&) = delete;

    // A top-level window takes the counter's value and restarts the count
    // for its children.
    int TakeTopLevelId() { return nextId.exchange(0); }
    // Children, tooltips and timers take the incremented value.
    int TakeChildId() { return nextId.fetch_add(1) + 1; }

    std::atomic<int> nextId{0};
    drem::data::datastring<32, char> effectName;
    drem::data::datastring<32, char> pluginDirectory;
    void* reserved[2] = {nullptr, nullptr};
    unsigned long parentWindow = 0;  // X window id of the host's editor window
    drem::gui::ZMenu* shownMenu = nullptr;
    drem::gui::ZCursor* defaultCursor = nullptr;  // not owned
    drem::threading::ZMutexOS lock;
    drem::math::random::generator::ZRandomMarsaglia random;
};
