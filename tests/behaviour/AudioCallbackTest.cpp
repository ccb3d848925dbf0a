// The audio callback and setParameter (hosts call it from their audio
// thread) allocate nothing, take no lock, start or join no thread and do not
// sleep. This file replaces malloc and friends, pthread_mutex_lock, thread
// creation and joining and the sleeping calls for the whole test binary with
// forwarders that count the calls made on a thread while it has counting
// switched on; the plug-in, loaded with dlopen, binds to them like any
// library. Sanitizers bring their own allocator and lock interceptors, so
// the counting is left out of those builds.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include "host/TestHost.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORNIX_COUNT_CALLS 0
#else
#define VORNIX_COUNT_CALLS 1
#endif

#if VORNIX_COUNT_CALLS
namespace {

thread_local bool counting = false;
std::atomic<int> allocations{0};
std::atomic<int> locks{0};
std::atomic<int> threadStarts{0};
std::atomic<int> threadJoins{0};
std::atomic<int> sleeps{0};

using LockFunction = int (*)(pthread_mutex_t*);
using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
using JoinFunction = int (*)(pthread_t, void**);
using NanosleepFunction = int (*)(const timespec*, timespec*);
using ClockNanosleepFunction = int (*)(clockid_t, int, const timespec*, timespec*);
using UsleepFunction = int (*)(useconds_t);
LockFunction realLock = nullptr;
LockFunction realTryLock = nullptr;
CreateFunction realCreate = nullptr;
JoinFunction realJoin = nullptr;
NanosleepFunction realNanosleep = nullptr;
ClockNanosleepFunction realClockNanosleep = nullptr;
UsleepFunction realUsleep = nullptr;

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Resolved before main, while there is one thread.
struct ResolveLocks {
    ResolveLocks() {
        realLock = Next<LockFunction>("pthread_mutex_lock");
        realTryLock = Next<LockFunction>("pthread_mutex_trylock");
        realCreate = Next<CreateFunction>("pthread_create");
        realJoin = Next<JoinFunction>("pthread_join");
        realNanosleep = Next<NanosleepFunction>("nanosleep");
        realClockNanosleep = Next<ClockNanosleepFunction>("clock_nanosleep");
        realUsleep = Next<UsleepFunction>("usleep");
    }
} resolveLocks;

void CountAllocation() {
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    CountAllocation();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    CountAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return 12;  // ENOMEM
    *out = pointer;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (counting) locks.fetch_add(1, std::memory_order_relaxed);
    return realLock(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    if (counting) locks.fetch_add(1, std::memory_order_relaxed);
    return realTryLock(mutex);
}
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*), void* argument) {
    if (counting) threadStarts.fetch_add(1, std::memory_order_relaxed);
    return realCreate(thread, attributes, body, argument);
}
int pthread_join(pthread_t thread, void** result) {
    if (counting) threadJoins.fetch_add(1, std::memory_order_relaxed);
    return realJoin(thread, result);
}
int nanosleep(const timespec* duration, timespec* rest) {
    if (counting) sleeps.fetch_add(1, std::memory_order_relaxed);
    return realNanosleep(duration, rest);
}
int clock_nanosleep(clockid_t clock, int flags, const timespec* duration, timespec* rest) {
    if (counting) sleeps.fetch_add(1, std::memory_order_relaxed);
    return realClockNanosleep(clock, flags, duration, rest);
}
int usleep(useconds_t microseconds) {
    if (counting) sleeps.fetch_add(1, std::memory_order_relaxed);
    return realUsleep(microseconds);
}
}

namespace {

// A host callback that answers from fixed storage: the host side of the
// measured calls allocates nothing either.
VstMidiEvent received[512];
std::atomic<int> receivedCount{0};
std::atomic<int> receivedBlocks{0};

VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterProcessEvents: {
            const VstEvents* block = static_cast<const VstEvents*>(ptr);
            VstEvent* const* pointers = block->events;
            for (VstInt32 i = 0; i < block->numEvents; ++i) {
                const int at = receivedCount.fetch_add(1);
                if (at < 512) std::memcpy(&received[at], pointers[i], sizeof(VstMidiEvent));
            }
            receivedBlocks.fetch_add(1);
            return 1;
        }
        default: return 0;
    }
}

struct Counter {
    Counter() {
        allocations = 0;
        locks = 0;
        threadStarts = 0;
        threadJoins = 0;
        sleeps = 0;
        counting = true;
    }
    ~Counter() { Stop(); }
    void Stop() { counting = false; }
};

}  // namespace
#endif

TEST(AudioCallbackTest, AllocatesNothingAndTakesNoLock) {
#if !VORNIX_COUNT_CALLS
    GTEST_SKIP() << "the sanitizer's allocator and interceptors replace ours";
#else
    using namespace vornix::testhost;
    PluginLibrary library{PluginPath()};
    ASSERT_TRUE(library.Loaded()) << library.Error();
    auto entry = library.Entry();
    ASSERT_NE(entry, nullptr);

    // The counters see the plug-in's calls: creating an instance allocates.
    Counter creating;
    AEffect* effect = entry(&QuietHost);
    creating.Stop();
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(allocations.load(), 0) << "the allocation counter does not see the plug-in";
    // The lock counter as well: a lock taken on purpose counts.
    {
        pthread_mutex_t probe = PTHREAD_MUTEX_INITIALIZER;
        Counter probing;
        pthread_mutex_lock(&probe);
        probing.Stop();
        pthread_mutex_unlock(&probe);
        EXPECT_EQ(locks.load(), 1);
    }

    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> left(4096, 0.25f), right(4096, 0.5f), outLeft(4096), outRight(4096);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    // MIDI traffic both ways: host events in, countdown-side events queued.
    std::vector<VstMidiEvent> events(40);
    std::vector<unsigned char> storage(sizeof(VstEvents) + events.size() * sizeof(VstEvent*), 0);
    VstEvents* block = reinterpret_cast<VstEvents*>(storage.data());
    block->numEvents = static_cast<VstInt32>(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i] = MidiEvent(0x90, static_cast<unsigned char>(i), 100);
        block->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }

    int allocationsInCallback = 0;
    int locksInCallback = 0;
    for (int frames : {64, 512, 4096}) {
        for (int round = 0; round < 5; ++round) {
            effect->dispatcher(effect, effProcessEvents, 0, 0, block, 0.0f);
            effect->setParameter(effect, 18, 0.0f);
            Counter measuring;
            effect->processReplacing(effect, inputs, outputs, frames);
            effect->process(effect, inputs, outputs, frames);
            effect->processReplacing(effect, inputs, outputs, frames);  // nothing queued
            measuring.Stop();
            allocationsInCallback += allocations.load();
            locksInCallback += locks.load();
        }
    }
    EXPECT_EQ(allocationsInCallback, 0);
    EXPECT_EQ(locksInCallback, 0);
    // The events did go out, one block per call that had any.
    EXPECT_EQ(receivedBlocks.load(), 15);
    EXPECT_EQ(receivedCount.load(), 15 * 41);
    EXPECT_EQ(outLeft[100], 0.25f);

    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
#endif
}

// Hosts play parameter automation from their audio thread, so every index
// is wait-free, starting and stopping the countdown included: the instance's
// countdown worker exists from its creation to its close, and a start or a
// stop only changes atomic state and wakes it.
TEST(AudioCallbackTest, SetParameterOfEveryIndexIsWaitFree) {
#if !VORNIX_COUNT_CALLS
    GTEST_SKIP() << "the sanitizer's allocator and interceptors replace ours";
#else
    using namespace vornix::testhost;
    PluginLibrary library{PluginPath()};
    ASSERT_TRUE(library.Loaded()) << library.Error();
    auto entry = library.Entry();
    ASSERT_NE(entry, nullptr);

    // The counters see the plug-in's calls: creating an instance starts its
    // countdown worker, closing it joins it.
    Counter creating;
    AEffect* effect = entry(&QuietHost);
    creating.Stop();
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(allocations.load(), 0) << "the allocation counter does not see the plug-in";
    const int startsAtCreation = threadStarts.load();
    {
        timespec nap{0, 1000};
        Counter probing;
        nanosleep(&nap, nullptr);
        probing.Stop();
        EXPECT_EQ(sleeps.load(), 1) << "the sleep counter does not see sleeps";
    }

    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->dispatcher(effect, effSetProgram, 0, 7, nullptr, 0.0f);
    // A set time of five seconds: starts do start.
    effect->setParameter(effect, 15, 5.0f / 59.0f);

    int startsSeen = 0;
    Counter measuring;
    for (int round = 0; round < 20; ++round) {
        effect->setParameter(effect, 8, 1.0f);  // start
        startsSeen += effect->getParameter(effect, 8) > 0.5f;
        effect->setParameter(effect, 8, 0.0f);  // stop
        effect->setParameter(effect, 8, 1.0f);  // start again
        for (VstInt32 index = -1; index <= 24; ++index) {
            if (index == 15) continue;  // keeps the set time
            for (float value : {0.0f, 0.25f, 1.0f, 0.5f, -1.0f}) effect->setParameter(effect, index, value);
        }
        effect->setParameter(effect, 8, 0.0f);  // stop
    }
    measuring.Stop();
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
    EXPECT_EQ(threadStarts.load(), 0);
    EXPECT_EQ(threadJoins.load(), 0);
    EXPECT_EQ(sleeps.load(), 0);
    EXPECT_EQ(startsSeen, 20);

    Counter closing;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    closing.Stop();
    EXPECT_EQ(threadJoins.load(), startsAtCreation) << "the instance's threads are joined at its close";
#endif
}
