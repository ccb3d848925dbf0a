#pragma once
// The thirteen event slots of a control, one per event kind 0 to 12. Kinds
// outside that range (negative ones too) are ignored by every operation.

#include "gui/ZEventHandler.h"

namespace drem::gui {

class ZEventManager {
public:
    static constexpr int kKinds = 13;

    void EnableHandler(int kind);
    void DisableHandler(int kind);
    // The slot's enabled flag; delivery does not look at it.
    bool EventHandled(int kind) const;
    // The slot, or null for a kind outside 0..12.
    ZEventHandler* GetEventHandler(int kind);
    // Appends the control to the kind's listeners; answers its index (also
    // when it was listed already), -1 for null or a kind outside 0..12.
    int EnableListener(ZControl* control, int kind);
    void DisableListener(ZControl* control, int kind);

    ZEventHandler handlers[kKinds];
};

}  // namespace drem::gui
