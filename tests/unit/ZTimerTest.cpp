#include "threading/ZTimer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "ThreadTestSupport.h"
#include "gui/ZControl.h"
#include "threading/ZThread.h"
#include "threading/ZTimerObject.h"

using drem::gui::ZControl;
using drem::gui::ZEvent;
using drem::threading::ZThread;
using drem::threading::ZTimer;
using drem::threading::ZTimerObject;
using vornix_test::Eventually;

namespace {

// A control that records the timer events it is sent.
class Recorder : public ZControl {
public:
    int ParseEvent(ZEvent* event) override {
        inside = true;
        if (count == 0) {
            firstKind = event->kind;
            firstValue2 = event->value2;
            firstSender = event->sender;
        }
        if (onEvent) onEvent(this);
        ++count;
        inside = false;
        return 1;
    }

    std::atomic<int> count{0};
    std::atomic<bool> inside{false};
    int firstKind = -1;
    int firstValue2 = -1;
    ZControl* firstSender = nullptr;
    void (*onEvent)(Recorder*) = nullptr;
    ZTimer* timer = nullptr;
};

// A control being torn down.
class CleaningControl : public ZControl {
public:
    CleaningControl() { cleaning = true; }
};

TEST(ZTimerTest, DeliversKindNineEventsToTheControlsListeners) {
    ZControl target;
    Recorder listener;
    target.AddEventListener(&listener, ZTimerObject::kTimerEvent);
    ZTimer timer(&target, 7, 0);
    EXPECT_FALSE(timer.Running());
    timer.Start(1);
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(1, timer.Period());
    ASSERT_TRUE(Eventually([&] { return listener.count >= 3; }));
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    // Stop waited for the worker: no delivery is in progress any more.
    EXPECT_FALSE(listener.inside);
    const int delivered = listener.count;
    EXPECT_EQ(static_cast<unsigned>(delivered), timer.Object()->Ticks());
    EXPECT_EQ(9, listener.firstKind);
    EXPECT_EQ(7, listener.firstValue2);
    EXPECT_EQ(&target, listener.firstSender);
    EXPECT_EQ(0, timer.Object()->Identifier());
}

TEST(ZTimerTest, EachStartMakesAFreshWorker) {
    ZControl target;
    Recorder listener;
    target.AddEventListener(&listener, ZTimerObject::kTimerEvent);
    ZTimer timer(&target, 3, 0);
    for (int round = 1; round <= 5; ++round) {
        const int before = listener.count;
        timer.Start(1);
        ASSERT_TRUE(Eventually([&] { return listener.count > before; })) << "round " << round;
        timer.Stop();
        EXPECT_FALSE(listener.inside);
    }
    // Starting while running replaces the worker.
    timer.Start(1);
    timer.Start(2);
    const int before = listener.count;
    ASSERT_TRUE(Eventually([&] { return listener.count > before; }));
    EXPECT_EQ(2, timer.Object()->Period());
}

TEST(ZTimerTest, NothingIsDeliveredWhileTheControlIsCleaning) {
    CleaningControl target;
    Recorder listener;
    target.AddEventListener(&listener, ZTimerObject::kTimerEvent);
    ZTimer timer(&target, 1, 0);
    timer.Start(1);
    ASSERT_TRUE(Eventually([&] { return timer.Object()->Ticks() >= 3; }));
    timer.Stop();
    EXPECT_EQ(0, listener.count);
}

TEST(ZTimerTest, DestroyingARunningTimerStopsItsWorker) {
    ZControl target;
    Recorder listener;
    target.AddEventListener(&listener, ZTimerObject::kTimerEvent);
    auto* timer = new ZTimer(&target, 1, 0);
    timer->Start(1);
    ASSERT_TRUE(Eventually([&] { return listener.count >= 1; }));
    delete timer;
    EXPECT_FALSE(listener.inside);
}

TEST(ZTimerTest, ListenerMayStopItsTimerDuringADelivery) {
    ZControl target;
    Recorder listener;
    target.AddEventListener(&listener, ZTimerObject::kTimerEvent);
    ZTimer timer(&target, 1, 0);
    listener.timer = &timer;
    listener.onEvent = [](Recorder* self) { self->timer->Stop(); };
    timer.Start(1);
    ASSERT_TRUE(Eventually([&] { return listener.count >= 1; }));
    EXPECT_FALSE(timer.Running());
    // From this thread, Stop waits for the worker that stopped itself: it
    // ended after that one delivery.
    timer.Stop();
    EXPECT_EQ(1, listener.count);
    EXPECT_FALSE(listener.inside);

    // And the timer starts again afterwards.
    listener.onEvent = nullptr;
    timer.Start(1);
    ASSERT_TRUE(Eventually([&] { return listener.count >= 2; }));
}

TEST(ZTimerTest, ListenerMayDeleteItsTimerDuringADelivery) {
    // The worker of a timer deleted by its own delivery lets itself go and
    // still returns through the control's delivery loop: the control and
    // listener must outlive it, so they live as long as the process here.
    static ZControl target;
    static Recorder listener;
    listener.count = 0;  // the test may be repeated in one process
    target.AddEventListener(&listener, ZTimerObject::kTimerEvent);
    listener.timer = new ZTimer(&target, 1, 0);
    listener.onEvent = [](Recorder* self) {
        delete self->timer;
        self->timer = nullptr;
    };
    listener.timer->Start(1);
    ASSERT_TRUE(Eventually([&] { return listener.count >= 1; }));
    // The deleted timer never delivers again (a use after free would be
    // reported by the sanitizer builds).
    ZThread::Sleep(20);
    EXPECT_EQ(1, listener.count);
    // Its worker retired itself; the teardown joins it.
    ZThread::JoinRetired();
    EXPECT_EQ(0u, ZThread::RetiredCount());
}

TEST(ZTimerTest, NotificationWithoutControlSendsNothing) {
    ZTimerObject object;
    object.Notification();
    EXPECT_EQ(0u, object.Ticks());
    EXPECT_EQ(nullptr, object.Target());
    EXPECT_FALSE(object.Running());
}

}  // namespace
