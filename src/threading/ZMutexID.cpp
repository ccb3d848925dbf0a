#include "threading/ZMutexID.h"

#include <cerrno>
#include <ctime>

namespace drem::threading {

ZMutexID::~ZMutexID() {
    if (held.load()) counter.fetch_sub(1);
}

int ZMutexID::Lock() {
    while (counter.fetch_add(1) + 1 > 1) {
        counter.fetch_sub(1);
        const timespec yield{0, 0};
        nanosleep(&yield, nullptr);
    }
    held.store(true);
    return 0;
}

int ZMutexID::Unlock() {
    // Cleared before the release so that it cannot overwrite the next owner's
    // flag. Unlocking a lock nobody holds would drive the counter below 0 and
    // later let two lockers in at once, so it is refused.
    if (!held.exchange(false)) return EPERM;
    counter.fetch_sub(1);
    return 0;
}

}  // namespace drem::threading
