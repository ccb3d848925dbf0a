#include "gui/ZControl.h"

#include <algorithm>

#include "threading/ZMutexID.h"
#include "threading/ZTimerObject.h"

namespace drem::gui {

ZControl::ZControl(ZGlobals* globals_, ZControl* parent_, unsigned id_)
    : globals(globals_), parent(parent_), id(id_) {}

ZControl::~ZControl() { cleaning = true; }

int ZControl::ParseEvent(ZEvent*) { return 0; }

void ZControl::TimerTick(int identifier, int time) {
    // A record of its own per tick on the worker's stack: a listener may stop
    // or delete the timer while the delivery loop still reads the record.
    ZEvent tick;
    tick.kind = threading::ZTimerObject::kTimerEvent;
    tick.value1 = 0;
    tick.value2 = identifier;
    tick.valueF = 0.0f;
    tick.sender = this;
    tick.time = time;
    SendEvent(&tick);
}

int ZControl::SendEvent(ZEvent* record) {
    if (!record) return 0;
    const unsigned kind = static_cast<unsigned>(record->kind);
    if (kind >= kEventKinds) return 0;
    int delivered = 0;
    // A listener may unregister itself while handling the event, so walk by index.
    for (std::size_t i = 0; i < listeners[kind].size(); ++i) {
        ZControl* listener = listeners[kind][i];
        if (!listener) continue;
        if (record->mutex) record->mutex->Lock();
        listener->ParseEvent(record);
        if (record->mutex) record->mutex->Unlock();
        ++delivered;
    }
    return delivered;
}

int ZControl::AddEventListener(ZControl* listener, int kind) {
    const unsigned k = static_cast<unsigned>(kind);
    if (!listener || k >= kEventKinds) return -1;
    auto& list = listeners[k];
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) return static_cast<int>(found - list.begin());
    list.push_back(listener);
    return static_cast<int>(list.size() - 1);
}

void ZControl::RemoveEventListener(ZControl* listener, int kind) {
    const unsigned k = static_cast<unsigned>(kind);
    if (k >= kEventKinds) return;
    auto& list = listeners[k];
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) list.erase(found);
}

}  // namespace drem::gui
