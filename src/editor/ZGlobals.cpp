#include "editor/ZGlobals.h"

#include <cstdint>
#include <ctime>

#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

std::uint64_t ReadTimeStampCounter() {
#if defined(__i386__) || defined(__x86_64__)
    return __rdtsc();
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec;
#endif
}

}  // namespace

ZGlobals::ZGlobals() : random(0x12b9b0a1u, 0xdab8b14u, 0x723e544u, 0x124f1378u, 0x51d50a48u, 0) {
    // Two readings of the time-stamp counter 3 ms apart give every window
    // tree its own sequence of window names.
    ReadTimeStampCounter();
    const timespec pause{0, 3 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    random.Seed(static_cast<std::uint32_t>(ReadTimeStampCounter()));
}
