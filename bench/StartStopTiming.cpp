/*
 * Times setParameter(8, 1.0) and then setParameter(8, 0.0) on a thread of its own, kCalls times
 * with a 50 µs pause between pairs, next to a seq_cst atomic store timed the same way as a
 * baseline. Each span includes one clock reading. After the thread is joined, each series is
 * sorted for its median and maximum, and the start and stop medians are printed as ratios to the
 * store's.
 */
#include "StartStopTiming.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "vst/VstTypes.h"

namespace {

constexpr int kCalls = 10000;

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

struct Figures {
    double median;
    double max;
};

Figures Of(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    // After sorting, index size/2 is the median and the last element the maximum; with 10000
    // entries the median is element 5000, the upper of the two middle values.
    return {times[times.size() / 2], times.back()};
}

}  // namespace

void PrintStartStopTiming(AEffect* effect) {
    if (!effect) return;
    effect->dispatcher(effect, effSetProgram, 0, 7, nullptr, 0.0f);
    effect->setParameter(effect, 15, 5.0f / 59.0f);  // 0:00:05: a start does start

    std::vector<double> starts, stops, stores;
    starts.reserve(kCalls);
    stops.reserve(kCalls);
    stores.reserve(kCalls);
    std::atomic<int> word{0};
    std::thread audio([&] {
        for (int i = 0; i < kCalls; ++i) {
            Clock::time_point t0 = Clock::now();
            effect->setParameter(effect, 8, 1.0f);
            Clock::time_point t1 = Clock::now();
            effect->setParameter(effect, 8, 0.0f);
            Clock::time_point t2 = Clock::now();
            // Nothing reads this value; the store only gives the baseline cost that the ratio
            // column divides by.
            word.store(i, std::memory_order_seq_cst);
            Clock::time_point t3 = Clock::now();
            starts.push_back(Nanoseconds(t1 - t0));
            stops.push_back(Nanoseconds(t2 - t1));
            stores.push_back(Nanoseconds(t3 - t2));
            // A block's worth of pause, as automation comes once a block.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // Joined before the vectors are read: the thread fills them, and join makes those writes
    // visible here.
    audio.join();

    const Figures start = Of(starts), stop = Of(stops), store = Of(stores);
    std::printf("\nsetParameter(8, ...) from an audio thread, %d calls each (ns, clock reading included)\n", kCalls);
    std::printf("%-14s  %10s  %10s  %14s\n", "", "median", "max", "median ratio");
    std::printf("%-14s  %10.0f  %10.0f  %13.1fx\n", "start", start.median, start.max, start.median / store.median);
    std::printf("%-14s  %10.0f  %10.0f  %13.1fx\n", "stop", stop.median, stop.max, stop.median / store.median);
    std::printf("%-14s  %10.0f  %10.0f  %13.1fx\n", "atomic store", store.median, store.max, 1.0);
}
