#include "threading/ZMutexID.h"

#include <ctime>

namespace drem::threading {

ZMutexID::~ZMutexID() {
    if (held) counter.fetch_sub(1);
}

int ZMutexID::Lock() {
    while (counter.fetch_add(1) + 1 > 1) {
        counter.fetch_sub(1);
        const timespec yield{0, 0};
        nanosleep(&yield, nullptr);
    }
    held = true;
    return 0;
}

int ZMutexID::Unlock() {
    counter.fetch_sub(1);
    held = false;
    return 0;
}

}  // namespace drem::threading
