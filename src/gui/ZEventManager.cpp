/*
 * Sends each per-kind request to one of the thirteen slots after a range check. An out-of-range
 * kind turns each request into a no-op, false, null or -1.
 */
#include "gui/ZEventManager.h"

namespace drem::gui {

namespace {
// The unsigned cast turns a negative kind into a very large value, so one comparison rejects both
// ends: -1 fails just like 13.
bool Valid(int kind) { return static_cast<unsigned>(kind) < static_cast<unsigned>(ZEventManager::kKinds); }
}  // namespace

void ZEventManager::EnableHandler(int kind) {
    if (Valid(kind)) handlers[kind].enabled = true;
}

void ZEventManager::DisableHandler(int kind) {
    if (Valid(kind)) handlers[kind].enabled = false;
}

bool ZEventManager::EventHandled(int kind) const { return Valid(kind) && handlers[kind].enabled; }

ZEventHandler* ZEventManager::GetEventHandler(int kind) { return Valid(kind) ? &handlers[kind] : nullptr; }

int ZEventManager::EnableListener(ZControl* control, int kind) {
    if (!Valid(kind)) return -1;
    return handlers[kind].RegisterControl(control);
}

void ZEventManager::DisableListener(ZControl* control, int kind) {
    if (Valid(kind)) handlers[kind].UnRegisterControl(control);
}

}  // namespace drem::gui
