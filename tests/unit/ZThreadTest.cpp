/*
 * Exercises ZThread's lifecycle from the test thread. Each test starts a body with a small state
 * struct and polls with Eventually until the body reports it has entered. It then stops the run by
 * Cancel, a second Start or deletion, and checks what the body wrote. Bodies sleep for an hour, so
 * only the stop request can end them in time, and a body that keeps working after waking shows the
 * stopping call waited for it. A body that stops its own thread leaves it in a process-wide
 * retired list, which JoinRetired or ShutDown must drain.
 */
#include "threading/ZThread.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cerrno>

#include "ThreadTestSupport.h"
#include "threading/ShutDown.h"

using drem::threading::ZThread;
using vornix_test::Eventually;
using vornix_test::ThreadCount;

namespace {

// One hour in milliseconds, 3,600,000: a sleep this long that ends within a test can only have
// been cut short by a stop request.
constexpr int kHour = 3600 * 1000;

// State a body reports back; written by the body, read after it finished.
struct Probe {
    ZThread* thread = nullptr;
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};
    // Stays -1 until the body stores the bool from its sleep: 1 for a full sleep, 0 for one ended
    // by a stop request.
    std::atomic<int> sleepResult{-1};
    std::atomic<int> stopSeenAtStart{-1};
    std::atomic<int> loops{0};
};

void* SleepAnHour(void* parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    probe->stopSeenAtStart = ZThread::ThisThreadStopRequested();
    probe->entered = true;
    // Uses the member or the static sleep depending on whether the probe holds a thread pointer;
    // the same stop request must wake either.
    const bool slept = probe->thread ? probe->thread->SleepFor(kHour) : ZThread::ThisThreadSleepFor(kHour);
    probe->sleepResult = slept;
    // Work after the wake-up: Cancel must still wait for it.
    ZThread::Sleep(20);
    // Set only after the 20 ms of extra work, so reading true right after Cancel shows Cancel
    // joined the body rather than just waking it.
    probe->left = true;
    return nullptr;
}

void* LoopUntilStopped(void* parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    probe->entered = true;
    while (ZThread::ThisThreadSleepFor(1)) ++probe->loops;
    probe->left = true;
    return nullptr;
}

// Start rejects a null routine and a null argument alike with EINVAL, and the object stays neither
// started nor running.
TEST(ZThreadTest, NullRoutineOrArgumentCreatesNothing) {
    int argument = 0;
    ZThread thread(2);
    EXPECT_EQ(EINVAL, thread.Start(nullptr, &argument));
    EXPECT_FALSE(thread.Started());
    EXPECT_FALSE(thread.Running());
    EXPECT_EQ(EINVAL, thread.Start(SleepAnHour, nullptr));
    EXPECT_FALSE(thread.Started());
    EXPECT_FALSE(thread.Running());
}

// Class 2 gives the midpoint rounded down, e.g. (1 + 99) / 2 = 50 and (0 + 3) / 2 = 1; classes 3
// and 4 give max; 0, 1, 5, 7 and -1 give min; the range 0..0 gives 0.
TEST(ZThreadTest, PriorityClassChoosesMinimumMidpointOrMaximum) {
    struct Case {
        int priorityClass, min, max, expected;
    } cases[] = {
        {0, 1, 99, 1}, {1, 1, 99, 1},  {2, 1, 99, 50}, {3, 1, 99, 99}, {4, 1, 99, 99},
        {5, 1, 99, 1}, {7, 1, 99, 1},  {-1, 1, 99, 1}, {2, 0, 0, 0},   {2, 0, 3, 1},
        {3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ZThread::PriorityFor(c.priorityClass, c.min, c.max))
            << "class " << c.priorityClass << " in [" << c.min << ", " << c.max << "]";
    }
}

TEST(ZThreadTest, EveryPriorityClassStartsUnderTheDefaultPolicy) {
    for (int priorityClass : {0, 1, 2, 3, 4, 5, 7}) {
        Probe probe;
        ZThread thread(priorityClass);
        ASSERT_EQ(0, thread.Start(SleepAnHour, &probe)) << "class " << priorityClass;
        EXPECT_TRUE(thread.Started());
        ASSERT_TRUE(Eventually([&] { return probe.entered.load(); }));
        // Only the stop request can end the hour-long sleep, and `left` being true at once shows
        // Cancel returned after the body did.
        thread.Cancel();
        EXPECT_TRUE(probe.left);
    }
}

TEST(ZThreadTest, CancelOfNeverStartedThreadDoesNothing) {
    ZThread thread(3);
    thread.Cancel();
    EXPECT_FALSE(thread.Started());
    EXPECT_FALSE(thread.StopRequested());
}

TEST(ZThreadTest, CancelWakesSleepingBodyAndWaitsUntilItReturned) {
    Probe probe;
    ZThread thread(2);
    ASSERT_EQ(0, thread.Start(SleepAnHour, &probe));
    ASSERT_TRUE(Eventually([&] { return probe.entered.load(); }));
    EXPECT_FALSE(thread.StopRequested());
    EXPECT_TRUE(thread.Running());
    // The body sleeps for an hour; only the stop request can end it here.
    thread.Cancel();
    EXPECT_TRUE(probe.left);
    // 0 means the sleep returned false because the stop request woke it; stopSeenAtStart 0 shows
    // no stop was pending when the body began.
    EXPECT_EQ(0, probe.sleepResult);
    EXPECT_EQ(0, probe.stopSeenAtStart);
    EXPECT_FALSE(thread.Started());
    EXPECT_FALSE(thread.Running());
}

TEST(ZThreadTest, MemberSleepForIsWokenByDestructor) {
    Probe probe;
    auto* thread = new ZThread(2);
    probe.thread = thread;
    ASSERT_EQ(0, thread->Start(SleepAnHour, &probe));
    ASSERT_TRUE(Eventually([&] { return probe.entered.load(); }));
    delete thread;
    EXPECT_TRUE(probe.left);
    EXPECT_EQ(0, probe.sleepResult);
}

TEST(ZThreadTest, StartAgainStopsThePreviousRunFirst) {
    Probe first, second;
    ZThread thread(2);
    ASSERT_EQ(0, thread.Start(SleepAnHour, &first));
    ASSERT_TRUE(Eventually([&] { return first.entered.load(); }));
    // A second Start first cancels and joins the running body: `first` has left, with a woken
    // sleep, before Start returns.
    ASSERT_EQ(0, thread.Start(SleepAnHour, &second));
    EXPECT_TRUE(first.left);
    EXPECT_EQ(0, first.sleepResult);
    EXPECT_TRUE(thread.Started());
    ASSERT_TRUE(Eventually([&] { return second.entered.load(); }));
    EXPECT_FALSE(second.left);
    thread.Cancel();
    EXPECT_TRUE(second.left);
}

TEST(ZThreadTest, StartStopAndDestroyManyTimes) {
    // Odd rounds cancel explicitly and every third round restarts. So round 3 cancels and then
    // restarts, round 0 restarts a running body, and round 1 relies on the destructor alone. Both
    // runs of a round share one probe.
    constexpr int kRounds = 40;
    int finished = 0;
    for (int i = 0; i < kRounds; ++i) {
        Probe probe;
        {
            ZThread thread(i % 6);
            ASSERT_EQ(0, thread.Start(LoopUntilStopped, &probe));
            if (i % 2) thread.Cancel();
            if (i % 3 == 0) {
                ASSERT_EQ(0, thread.Start(LoopUntilStopped, &probe));
            }
        }
        // The destructor returned: the body has left and no longer touches `probe`.
        if (probe.left) ++finished;
    }
    EXPECT_EQ(kRounds, finished);
}

TEST(ZThreadTest, BodyThatReturnsByItselfIsJoinedByCancel) {
    struct Quick {
        static void* Body(void* parameter) {
            static_cast<std::atomic<bool>*>(parameter)->store(true);
            return nullptr;
        }
    };
    std::atomic<bool> ran{false};
    ZThread thread(1);
    ASSERT_EQ(0, thread.Start(Quick::Body, &ran));
    // A body that returned on its own leaves Running false but Started true; the thread still
    // needs joining, which Cancel does.
    ASSERT_TRUE(Eventually([&] { return !thread.Running(); }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(thread.Started());
    thread.Cancel();
    EXPECT_FALSE(thread.Started());
}

// A body that stops its own thread must neither wait for itself nor lose
// its wake-up: its own sleeps end at once afterwards.
struct SelfStop {
    ZThread* thread = nullptr;
    bool deleteObject = false;
    std::atomic<int> stopSeen{-1};
    std::atomic<int> sleepResult{-1};
    std::atomic<bool> done{false};

    static void* Body(void* parameter) {
        auto* self = static_cast<SelfStop*>(parameter);
        if (self->deleteObject) {
            // Destroying the object from its own body must not join the calling thread; the test
            // expects that thread to end up in the retired list.
            delete self->thread;
            self->thread = nullptr;
        } else {
            self->thread->Cancel();
        }
        // The self-issued stop is visible at once, so the hour-long sleep below returns false
        // immediately and `done` is reached without waiting.
        self->stopSeen = ZThread::ThisThreadStopRequested();
        self->sleepResult = ZThread::ThisThreadSleepFor(kHour);
        self->done = true;
        return nullptr;
    }
};

TEST(ZThreadTest, BodyCancellingItsOwnThreadEndsWithoutWaitingForItself) {
    SelfStop self;
    ZThread thread(2);
    self.thread = &thread;
    ASSERT_EQ(0, thread.Start(SelfStop::Body, &self));
    ASSERT_TRUE(Eventually([&] { return self.done.load(); }));
    EXPECT_EQ(1, self.stopSeen);
    EXPECT_EQ(0, self.sleepResult);
    EXPECT_FALSE(thread.Started());
    thread.Cancel();  // nothing left to stop
    // The retired thread is joined by the teardown.
    EXPECT_EQ(1u, ZThread::RetiredCount());
    // The retired list is process-wide and holds exactly this body's thread until it is joined
    // here.
    ZThread::JoinRetired();
    EXPECT_EQ(0u, ZThread::RetiredCount());
}

TEST(ZThreadTest, BodyDeletingItsOwnThreadObjectEndsSafely) {
    SelfStop self;
    self.deleteObject = true;
    self.thread = new ZThread(2);
    ASSERT_EQ(0, self.thread->Start(SelfStop::Body, &self));
    ASSERT_TRUE(Eventually([&] { return self.done.load(); }));
    EXPECT_EQ(1, self.stopSeen);
    EXPECT_EQ(0, self.sleepResult);
    ZThread::JoinRetired();
    EXPECT_EQ(0u, ZThread::RetiredCount());
}

// A body that stops its own run and then still works a while: the
// teardown must wait for it, not leave it running.
struct LingeringSelfStop {
    static constexpr const char* kName = "lingering-test";
    ZThread* thread = nullptr;
    std::atomic<bool> stopped{false};
    std::atomic<bool> left{false};
    static void* Body(void* parameter) {
        auto* self = static_cast<LingeringSelfStop*>(parameter);
        pthread_setname_np(pthread_self(), kName);
        self->thread->Cancel();
        self->stopped = true;
        // 200 ms of work after the self-stop, long enough that a ShutDown that did not wait would
        // return before `left` is set.
        ZThread::Sleep(200);
        self->left = true;
        return nullptr;
    }
};

TEST(ZThreadTest, SelfStoppedThreadIsJoinedByTheShutDown) {
    LingeringSelfStop self;
    ZThread thread(2);
    self.thread = &thread;
    ASSERT_EQ(0, thread.Start(LingeringSelfStop::Body, &self));
    ASSERT_TRUE(Eventually([&] { return self.stopped.load(); }));
    EXPECT_FALSE(thread.Started());
    EXPECT_EQ(1u, ZThread::RetiredCount());
    // ShutDown joins the retired thread, so `left` is already true when it returns.
    drem::threading::ShutDown();
    EXPECT_TRUE(self.left);
    EXPECT_EQ(0u, ZThread::RetiredCount());
    EXPECT_TRUE(Eventually([&] { return ThreadCount(LingeringSelfStop::kName) == 0; }));
}

TEST(ZThreadTest, WaitReturnsOnlyAfterResume) {
    struct Waiter {
        ZThread* thread;
        std::atomic<bool> returned{false};
        static void* Body(void* parameter) {
            auto* waiter = static_cast<Waiter*>(parameter);
            // The test expects Waiting() to read true while the body is inside Wait, with no
            // return before Resume.
            waiter->thread->Wait(1);
            waiter->returned = true;
            return nullptr;
        }
    };
    ZThread thread(2);
    Waiter waiter{&thread};
    ASSERT_EQ(0, thread.Start(Waiter::Body, &waiter));
    ASSERT_TRUE(Eventually([&] { return thread.Waiting(); }));
    EXPECT_FALSE(waiter.returned);
    thread.Resume();
    ASSERT_TRUE(Eventually([&] { return waiter.returned.load(); }));
    EXPECT_FALSE(thread.Waiting());
    thread.Cancel();
}

TEST(ZThreadTest, CancelEndsAWaitThatIsNeverResumed) {
    struct Waiter {
        ZThread* thread;
        std::atomic<bool> returned{false};
        static void* Body(void* parameter) {
            auto* waiter = static_cast<Waiter*>(parameter);
            waiter->thread->Wait(kHour);
            waiter->returned = true;
            return nullptr;
        }
    };
    ZThread thread(2);
    Waiter waiter{&thread};
    ASSERT_EQ(0, thread.Start(Waiter::Body, &waiter));
    ASSERT_TRUE(Eventually([&] { return thread.Waiting(); }));
    thread.Cancel();
    EXPECT_TRUE(waiter.returned);
}

TEST(ZThreadTest, SleepingOffAnyBodyIsAPlainSleep) {
    // On a thread not started by ZThread no stop is ever requested; the sleep runs to its end and
    // returns true, as it does through a never-started object.
    EXPECT_FALSE(ZThread::ThisThreadStopRequested());
    EXPECT_TRUE(ZThread::ThisThreadSleepFor(1));
    ZThread idle(2);
    EXPECT_TRUE(idle.SleepFor(1));
    EXPECT_FALSE(idle.StopRequested());
}

}  // namespace
