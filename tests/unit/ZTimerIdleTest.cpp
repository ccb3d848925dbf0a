/*
 * Tests the idle-call machinery at two levels. ZIdleRegistry keeps an ordered list of (argument,
 * address of a function-pointer variable) pairs, and CallAll walks it once on the calling thread,
 * even if entries are added or removed during the pass. ZTimerIdle instances share the
 * process-wide idledata registry and one idle thread that calls the list repeatedly. Creating a
 * timer starts that thread. Destroying a timer while the list is empty, StopIdleThread or ShutDown
 * stops it, after any call in progress has returned.
 */
#include "threading/ZTimerIdle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "ThreadTestSupport.h"
#include "threading/ShutDown.h"
#include "threading/ZGuiThread.h"
#include "threading/ZIdleRegistry.h"
#include "threading/ZThread.h"

using drem::threading::idledata;
using drem::threading::ZIdleData;
using drem::threading::ZIdleRegistry;
using drem::threading::ZThread;
using drem::threading::ZTimerIdle;
using vornix_test::Eventually;
using vornix_test::ThreadCount;

namespace {

// What an idle function records about its calls.
struct Calls {
    std::atomic<int> count{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> onIdleThread{false};
    std::vector<int>* order = nullptr;  // only for passes run on the test thread
    int tag = 0;
    // Milliseconds each call sleeps, which keeps a call in progress long enough for a stop or
    // removal to meet it.
    int pauseMs = 0;
};

void Record(void* argument) {
    auto* calls = static_cast<Calls*>(argument);
    // `inside` brackets the whole call, so reading false after a stop or removal shows no call was
    // still running.
    calls->inside = true;
    calls->onIdleThread = ZIdleRegistry::OnIdleThread();
    if (calls->order) calls->order->push_back(calls->tag);
    if (calls->pauseMs) ZThread::Sleep(calls->pauseMs);
    ++calls->count;
    calls->inside = false;
}

// Two distinct variables hold the same function. Entries are keyed by the variable's address, so
// they count as different functions; nullEntry holds null and must be skipped by a pass.
void (*recordEntry)(void*) = Record;
void (*otherEntry)(void*) = Record;
void (*nullEntry)(void*) = nullptr;

class ZIdleRegistryTest : public ::testing::Test {};

TEST_F(ZIdleRegistryTest, AddKeepsOrderAndSkipsAPairAlreadyListed) {
    ZIdleRegistry registry;
    int a = 0, b = 0;
    EXPECT_TRUE(registry.Add(&recordEntry, &a));
    EXPECT_FALSE(registry.Add(&recordEntry, &a));
    EXPECT_TRUE(registry.Add(&otherEntry, &a));   // same argument, other function
    EXPECT_TRUE(registry.Add(&recordEntry, &b));  // same function, other argument
    const std::vector<ZIdleData> expected = {{&a, &recordEntry}, {&a, &otherEntry}, {&b, &recordEntry}};
    // Entries keep insertion order; ZIdleData lists the argument first, then the address of the
    // function-pointer variable.
    EXPECT_EQ(expected, registry.Entries());
}

TEST_F(ZIdleRegistryTest, RemoveTakesTheFirstEqualEntryAndKeepsTheOrder) {
    ZIdleRegistry registry;
    int a = 0, b = 0, c = 0;
    registry.Add(&recordEntry, &a);
    registry.Add(&recordEntry, &b);
    registry.Add(&recordEntry, &c);
    EXPECT_TRUE(registry.Remove(&recordEntry, &b));
    EXPECT_FALSE(registry.Remove(&recordEntry, &b));
    EXPECT_FALSE(registry.Remove(&otherEntry, &a));
    const std::vector<ZIdleData> expected = {{&a, &recordEntry}, {&c, &recordEntry}};
    EXPECT_EQ(expected, registry.Entries());
}

TEST_F(ZIdleRegistryTest, PassCallsEntriesInOrderAndSkipsNullFunctions) {
    ZIdleRegistry registry;
    std::vector<int> order;
    Calls first, second;
    first.order = second.order = &order;
    first.tag = 1;
    second.tag = 2;
    registry.Add(&recordEntry, &first);
    // Neither a variable holding null nor a null address gets called by the pass, so only tags 1
    // and 2 are recorded.
    registry.Add(&nullEntry, &first);
    registry.Add(nullptr, &first);
    registry.Add(&otherEntry, &second);
    registry.CallAll();
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    EXPECT_FALSE(first.onIdleThread);
}

// An idle function may change the list it is called from.
struct Changer {
    ZIdleRegistry* registry;
    Calls* added;
    bool removeSelf;
    static void Call(void* argument) {
        auto* changer = static_cast<Changer*>(argument);
        if (changer->added) changer->registry->Add(&recordEntry, changer->added);
        if (changer->removeSelf) changer->registry->Remove(&changerEntry, changer);
    }
    static void (*changerEntry)(void*);
};
// A registry entry needs the address of a variable holding Call, so that variable is a static
// member defined here.
void (*Changer::changerEntry)(void*) = Changer::Call;

TEST_F(ZIdleRegistryTest, EntryAppendedDuringAPassIsCalledInThatPass) {
    ZIdleRegistry registry;
    Calls added;
    Changer changer{&registry, &added, false};
    registry.Add(&Changer::changerEntry, &changer);
    registry.CallAll();
    // The entry Changer appended during the pass was already called once in that same pass.
    EXPECT_EQ(1, added.count);
    const std::vector<ZIdleData> expected = {{&changer, &Changer::changerEntry}, {&added, &recordEntry}};
    EXPECT_EQ(expected, registry.Entries());
}

TEST_F(ZIdleRegistryTest, FunctionMayRemoveItselfDuringAPass) {
    // The removal must not wait for the very call it is made from.
    ZIdleRegistry registry;
    Calls before, after;
    Changer changer{&registry, nullptr, true};
    registry.Add(&recordEntry, &before);
    registry.Add(&Changer::changerEntry, &changer);
    registry.Add(&recordEntry, &after);
    registry.CallAll();
    EXPECT_EQ(1, before.count);
    const std::vector<ZIdleData> expected = {{&before, &recordEntry}, {&after, &recordEntry}};
    EXPECT_EQ(expected, registry.Entries());
    registry.CallAll();
    EXPECT_EQ(2, before.count);
    // Only at least one call is required; the test leaves open whether `after` was reached in the
    // pass where the entry before it removed itself.
    EXPECT_GE(after.count, 1);
}

// The process-wide registry: every test leaves it empty and its thread stopped.
class ZTimerIdleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All tests share the process-wide idledata, so an entry left behind by one test fails the
        // next one here.
        ASSERT_EQ(0u, idledata.Size());
        ZTimerIdle::StopIdleThread();
    }
    void TearDown() override {
        ZTimerIdle::StopIdleThread();
        EXPECT_EQ(0u, idledata.Size());
    }
};

TEST_F(ZTimerIdleTest, IdleThreadCallsRegisteredFunctionsUntilLastTimerGoes) {
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    Calls calls;
    // Creating the timer starts the idle thread before any function is registered; its third
    // constructor argument becomes the shared period.
    auto* timer = new ZTimerIdle(nullptr, 1, 1, false);
    EXPECT_TRUE(ZTimerIdle::IdleThreadRunning());
    EXPECT_EQ(1, idledata.Period());
    EXPECT_TRUE(timer->AddFunction(&recordEntry, &calls));
    EXPECT_FALSE(timer->AddFunction(&recordEntry, &calls));
    EXPECT_EQ(1u, idledata.Size());
    ASSERT_TRUE(Eventually([&] { return calls.count >= 3; }));
    EXPECT_TRUE(calls.onIdleThread);
    // Deleting the last timer removes its entry, empties the list and stops the thread, and
    // returns only after the running call has ended.
    delete timer;
    EXPECT_EQ(0u, idledata.Size());
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    EXPECT_FALSE(calls.inside);
}

TEST_F(ZTimerIdleTest, NewTimerStartsTheIdleThreadAgain) {
    for (int round = 0; round < 5; ++round) {
        Calls calls;
        {
            ZTimerIdle timer(nullptr, round, 1 + round, false);
            EXPECT_TRUE(ZTimerIdle::IdleThreadRunning()) << "round " << round;
            EXPECT_EQ(1 + round, idledata.Period());
            timer.AddFunction(&recordEntry, &calls);
            ASSERT_TRUE(Eventually([&] { return calls.count >= 1; }));
        }
        EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
        EXPECT_FALSE(calls.inside);
    }
}

TEST_F(ZTimerIdleTest, ThreadKeepsRunningWhileAnotherEntryIsListed) {
    Calls first, second;
    auto* a = new ZTimerIdle(nullptr, 1, 1, false);
    auto* b = new ZTimerIdle(nullptr, 2, 1, false);
    a->AddFunction(&recordEntry, &first);
    b->AddFunction(&recordEntry, &second);
    // Deleting a timer while another timer's entry is still listed keeps the thread running for
    // that entry.
    delete a;
    EXPECT_TRUE(ZTimerIdle::IdleThreadRunning());
    const int before = second.count;
    ASSERT_TRUE(Eventually([&] { return second.count > before; }));
    delete b;
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
}

TEST_F(ZTimerIdleTest, RegisteringRestartsAThreadStoppedByAnotherTimer) {
    Calls calls;
    auto* first = new ZTimerIdle(nullptr, 1, 1, false);
    auto* second = new ZTimerIdle(nullptr, 2, 1, false);
    delete first;  // the list was empty: the thread stopped although `second` exists
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    second->AddFunction(&recordEntry, &calls);
    // Registering a function restarts the stopped thread without creating a new timer.
    EXPECT_TRUE(ZTimerIdle::IdleThreadRunning());
    ASSERT_TRUE(Eventually([&] { return calls.count >= 1; }));
    delete second;
}

TEST_F(ZTimerIdleTest, RemovingWaitsForACallInProgress) {
    Calls calls;
    calls.pauseMs = 30;
    ZTimerIdle timer(nullptr, 1, 1, false);
    timer.AddFunction(&recordEntry, &calls);
    // Each call takes 30 ms, so the removal below almost always meets one.
    ASSERT_TRUE(Eventually([&] { return calls.inside.load(); }));
    // Returns only once the 30 ms call that was running has returned.
    EXPECT_TRUE(timer.RemoveFunction());
    // The call that was running has returned; none begins afterwards.
    EXPECT_FALSE(calls.inside);
    const int after = calls.count;
    EXPECT_GE(after, 1);
    ZThread::Sleep(10);
    EXPECT_EQ(after, calls.count);
}

TEST_F(ZTimerIdleTest, ShutdownStopsAndFinishesTheIdleThread) {
    Calls calls;
    calls.pauseMs = 5;
    ZTimerIdle timer(nullptr, 1, 1, false);
    timer.AddFunction(&recordEntry, &calls);
    ASSERT_TRUE(Eventually([&] { return calls.count >= 1; }));
    ZTimerIdle::StopIdleThread();
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    EXPECT_FALSE(calls.inside);
    const int after = calls.count;
    ZThread::Sleep(10);
    EXPECT_EQ(after, calls.count);
    EXPECT_EQ(1u, idledata.Size());  // entries stay registered
}

// An idle function that shuts the idle thread down from the idle thread.
void StopFromInside(void* argument) {
    auto* calls = static_cast<Calls*>(argument);
    // Runs on the idle thread, so the stop must not wait for this very call.
    ZTimerIdle::StopIdleThread();
    ++calls->count;
}
void (*stopEntry)(void*) = StopFromInside;

TEST_F(ZTimerIdleTest, IdleFunctionMayStopItsOwnThread) {
    Calls calls;
    ZTimerIdle timer(nullptr, 1, 1, false);
    timer.AddFunction(&stopEntry, &calls);
    ASSERT_TRUE(Eventually([&] { return calls.count >= 1; }));
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    // Removing the entry returns: the call that stopped the thread is over.
    EXPECT_TRUE(timer.RemoveFunction());
    EXPECT_EQ(1, calls.count);
}

// An idle function that, once the stop of its thread has begun, registers a
// new idle timer (as a control created during the teardown would).
struct LateTimer {
    std::atomic<bool> arm{false};
    std::atomic<bool> inside{false};
    std::atomic<bool> created{false};
    ZTimerIdle* timer = nullptr;
};

void CreateTimerDuringTheStop(void* argument) {
    auto* late = static_cast<LateTimer*>(argument);
    if (!late->arm || late->created) return;
    late->inside = true;
    // Waits, inside the idle call, until the stop request for the idle thread is visible; if it
    // never appears, no timer is created.
    if (!Eventually([] { return ZThread::ThisThreadStopRequested(); }, 30)) return;
    // Created while the idle thread is stopping; the test expects this not to start a new thread.
    late->timer = new ZTimerIdle(nullptr, 2, 1, false);
    late->created = true;
}
void (*lateEntry)(void*) = CreateTimerDuringTheStop;

// Both ways down: the idle timers' stop and the library's teardown.
class ZIdleShutDownTest : public ZTimerIdleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ZIdleShutDownTest, TimerRegisteredDuringTheStopStartsNoThread) {
    // Number of threads named ZGuiThread::kThreadName before the test, to compare with once the
    // stop is over.
    const int baseline = ThreadCount(drem::threading::ZGuiThread::kThreadName);
    LateTimer late;
    ZTimerIdle timer(nullptr, 1, 1, false);
    timer.AddFunction(&lateEntry, &late);
    ASSERT_TRUE(ZTimerIdle::IdleThreadRunning());
    late.arm = true;
    ASSERT_TRUE(Eventually([&] { return late.inside.load(); }));
    // The parameter chooses the path: true uses the library-wide ShutDown, false uses
    // StopIdleThread.
    if (GetParam()) {
        drem::threading::ShutDown();
    } else {
        ZTimerIdle::StopIdleThread();
    }
    ASSERT_TRUE(late.created);
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    EXPECT_TRUE(Eventually([&] { return ThreadCount(drem::threading::ZGuiThread::kThreadName) == baseline; }));
    delete late.timer;
    // The original timer's entry is still registered after the stop and is removed here.
    EXPECT_TRUE(timer.RemoveFunction());
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
    // After the stop a new idle timer starts the thread again.
    Calls calls;
    {
        ZTimerIdle again(nullptr, 3, 1, false);
        again.AddFunction(&recordEntry, &calls);
        ASSERT_TRUE(Eventually([&] { return calls.count >= 1; }));
    }
    EXPECT_FALSE(ZTimerIdle::IdleThreadRunning());
}

INSTANTIATE_TEST_SUITE_P(StopAndTeardown, ZIdleShutDownTest, ::testing::Bool());

}  // namespace
