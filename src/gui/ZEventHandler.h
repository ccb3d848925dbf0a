#pragma once
// One event slot of a control: the listeners of one event kind.

#include <vector>

namespace drem::gui {

class ZControl;

class ZEventHandler {
public:
    // Appends the control unless it is listed (null is ignored); answers its
    // index, or -1 for null.
    int RegisterControl(ZControl* control);
    // Erases the first occurrence, keeping the order of the rest.
    void UnRegisterControl(ZControl* control);

    std::vector<ZControl*> listeners;
    int id = -1;
    bool enabled = false;
};

}  // namespace drem::gui
