/*
 * Keeps one slot's listener list without nulls or duplicates. Registering an already listed
 * control answers its existing position and adds nothing.
 */
#include "gui/ZEventHandler.h"

#include <algorithm>

namespace drem::gui {

int ZEventHandler::RegisterControl(ZControl* control) {
    if (!control) return -1;
    // A linear search, so the cost grows with the number of listeners.
    auto found = std::find(listeners.begin(), listeners.end(), control);
    if (found != listeners.end()) return static_cast<int>(found - listeners.begin());
    listeners.push_back(control);
    return static_cast<int>(listeners.size() - 1);
}

void ZEventHandler::UnRegisterControl(ZControl* control) {
    auto found = std::find(listeners.begin(), listeners.end(), control);
    if (found != listeners.end()) listeners.erase(found);
}

}  // namespace drem::gui
