#pragma once
#include <ctime>

namespace drem::threading {
class ZMutexID;
}

namespace drem::gui {

class ZControl;

// The record a control sends to its listeners.
struct ZEvent {
    ZEvent() : time(static_cast<int>(std::clock())) {}

    int time;            // clock() when filled
    int kind = -1;       // 0..12; -1 in a fresh record
    int value1 = 0;      // 1: integer in value2, 4: record at data
    int value2 = 0;
    float valueF = 0.0f;
    ZControl* sender = nullptr;
    threading::ZMutexID* mutex = nullptr;
    void* data = nullptr;
};

}  // namespace drem::gui
