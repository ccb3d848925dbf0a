#include "threading/ZGuiThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ThreadTestSupport.h"
#include "threading/ZIdleRegistry.h"
#include "threading/ZThread.h"

using drem::threading::ZGuiThread;
using drem::threading::ZIdleRegistry;
using drem::threading::ZThread;
using vornix_test::Eventually;
using vornix_test::ThreadCount;

namespace {

int GuiThreads() { return ThreadCount(ZGuiThread::kThreadName); }

// Long enough that nothing in a test waits for a second idle call: whatever
// happens before it was brought by a wake-up, not by the period.
constexpr int kLongPeriodMs = 600 * 1000;

// A registry of its own per test, with one idle function counting its calls.
class ZGuiThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.SetPeriod(kLongPeriodMs);
        registry.Add(&countEntry, &idleCalls);
    }
    void TearDown() override {
        gui().ShutDown();
        registry.Remove(&countEntry, &idleCalls);
    }
    ZGuiThread& gui() { return registry.GuiThread(); }

    // Retains the thread and waits for its first pass (which makes the
    // first idle call): from then on, the next idle call is a period away.
    void StartAndSettle() {
        ASSERT_TRUE(gui().Retain());
        ASSERT_TRUE(Eventually([&] { return idleCalls.load() >= 1; }));
    }

    static void CountIdle(void* counter) { ++*static_cast<std::atomic<int>*>(counter); }
    static void (*countEntry)(void*);

    ZIdleRegistry registry;
    std::atomic<int> idleCalls{0};
};
void (*ZGuiThreadTest::countEntry)(void*) = ZGuiThreadTest::CountIdle;

// What requests record; written on the GUI thread, read after `done`.
struct Journal {
    ZGuiThread* gui = nullptr;
    std::vector<int> order;
    std::vector<bool> onGuiThread;
    std::vector<bool> lockHeld;
    std::atomic<int> done{0};
};

struct Entry {
    Journal* journal;
    int tag;
};

void Record(void* parameter) {
    auto* entry = static_cast<Entry*>(parameter);
    Journal* journal = entry->journal;
    journal->order.push_back(entry->tag);
    journal->onGuiThread.push_back(journal->gui->OnThread());
    journal->lockHeld.push_back(journal->gui->ToolkitLock().HeldByCaller());
    ++journal->done;
}

TEST_F(ZGuiThreadTest, PostFromAnotherThreadRunsOnTheGuiThreadAtOnceAndInOrder) {
    StartAndSettle();
    Journal journal;
    journal.gui = &gui();
    Entry entries[] = {{&journal, 1}, {&journal, 2}, {&journal, 3}};
    std::thread poster([&] {
        for (Entry& entry : entries) EXPECT_TRUE(gui().Post(Record, &entry));
    });
    poster.join();
    ASSERT_TRUE(Eventually([&] { return journal.done.load() == 3; }, 30));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), journal.order);
    EXPECT_EQ((std::vector<bool>{true, true, true}), journal.onGuiThread);
    EXPECT_EQ((std::vector<bool>{true, true, true}), journal.lockHeld);
    // Woken by the posts, not by the period; and the wake-ups made no extra
    // idle call.
    EXPECT_EQ(1, idleCalls.load());
}

// Each poster's requests keep their order; none is lost.
TEST_F(ZGuiThreadTest, PostsFromSeveralThreadsKeepEachThreadsOrder) {
    StartAndSettle();
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    Journal journal;
    journal.gui = &gui();
    std::vector<Entry> entries;
    entries.reserve(kThreads * kEach);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) entries.push_back({&journal, t * kEach + i});
    }
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) gui().Post(Record, &entries[t * kEach + i]);
        });
    }
    for (std::thread& poster : posters) poster.join();
    ASSERT_TRUE(Eventually([&] { return journal.done.load() == kThreads * kEach; }, 30));
    std::vector<int> last(kThreads, -1);
    for (int tag : journal.order) {
        const int t = tag / kEach;
        EXPECT_LT(last[t], tag % kEach);
        last[t] = tag % kEach;
    }
    EXPECT_EQ(std::vector<int>(kThreads, kEach - 1), last);
}

// A request posted on the GUI thread itself runs on the next pass, after
// the ones already queued.
void PostAnother(void* parameter) {
    auto* entries = static_cast<Entry*>(parameter);
    Record(&entries[0]);
    entries[0].journal->gui->Post(Record, &entries[1]);
}

TEST_F(ZGuiThreadTest, RequestPostedByARequestRunsOnTheNextPass) {
    StartAndSettle();
    Journal journal;
    journal.gui = &gui();
    Entry chain[] = {{&journal, 1}, {&journal, 3}};
    Entry second{&journal, 2};
    {
        // Both queued before the pass that carries them out.
        std::lock_guard<ZGuiThread::Lock> hold(gui().ToolkitLock());
        gui().Post(PostAnother, chain);
        gui().Post(Record, &second);
    }
    ASSERT_TRUE(Eventually([&] { return journal.done.load() == 3; }, 30));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), journal.order);
}

struct Reader {
    ZGuiThread* gui = nullptr;
    int fd = -1;
    std::atomic<int> calls{0};
    std::atomic<int> bytes{0};
    std::atomic<bool> onGuiThread{false};
};

void ReadOne(void* parameter) {
    auto* reader = static_cast<Reader*>(parameter);
    reader->onGuiThread = reader->gui->OnThread();
    char byte = 0;
    if (read(reader->fd, &byte, 1) == 1) ++reader->bytes;
    ++reader->calls;
}

TEST_F(ZGuiThreadTest, ReadableDescriptorCallsItsCallbackOnTheGuiThread) {
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    Reader reader;
    reader.gui = &gui();
    reader.fd = pipeFds[0];
    EXPECT_FALSE(gui().AddDescriptor(-1, ReadOne, &reader));
    EXPECT_FALSE(gui().AddDescriptor(pipeFds[0], nullptr, &reader));
    ASSERT_TRUE(gui().AddDescriptor(pipeFds[0], ReadOne, &reader));
    EXPECT_FALSE(gui().AddDescriptor(pipeFds[0], ReadOne, &reader));
    StartAndSettle();
    EXPECT_EQ(0, reader.calls.load());  // not readable yet

    ASSERT_EQ(1, write(pipeFds[1], "x", 1));
    ASSERT_TRUE(Eventually([&] { return reader.bytes.load() == 1; }, 30));
    EXPECT_TRUE(reader.onGuiThread);
    EXPECT_EQ(1, idleCalls.load());

    // Once removed, the callback is not called again: a request posted
    // after the write runs in a pass that sees the byte waiting.
    EXPECT_TRUE(gui().RemoveDescriptor(pipeFds[0]));
    EXPECT_FALSE(gui().RemoveDescriptor(pipeFds[0]));
    const int calls = reader.calls;
    ASSERT_EQ(1, write(pipeFds[1], "y", 1));
    std::atomic<bool> passed{false};
    gui().Post([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &passed);
    ASSERT_TRUE(Eventually([&] { return passed.load(); }, 30));
    EXPECT_EQ(calls, reader.calls.load());
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// A descriptor registered for every pass has its callback called on each
// pass, readable or not (Xlib's own queue may hold events already read).
TEST_F(ZGuiThreadTest, EachPassDescriptorIsCalledOnEveryPass) {
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    Reader reader;
    reader.gui = &gui();
    reader.fd = -1;  // nothing to read: only counts the calls
    ASSERT_TRUE(gui().AddDescriptor(pipeFds[0], ReadOne, &reader, true));
    StartAndSettle();
    for (int i = 1; i <= 3; ++i) {
        const int before = reader.calls;
        std::atomic<bool> passed{false};
        gui().Post([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &passed);
        ASSERT_TRUE(Eventually([&] { return passed.load() && reader.calls.load() > before; }, 30));
    }
    EXPECT_TRUE(reader.onGuiThread);
    EXPECT_EQ(0, reader.bytes.load());
    EXPECT_EQ(1, idleCalls.load());
    gui().RemoveDescriptor(pipeFds[0]);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(ZGuiThreadTest, ThreadRunsExactlyWhileSomethingHoldsIt) {
    const int baseline = GuiThreads();
    EXPECT_FALSE(gui().Running());
    // A post alone starts nothing; it waits for the thread.
    std::atomic<bool> ran{false};
    ASSERT_TRUE(gui().Post([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &ran));
    EXPECT_FALSE(gui().Running());
    EXPECT_EQ(baseline, GuiThreads());
    EXPECT_FALSE(ran);

    ASSERT_TRUE(gui().Retain());
    EXPECT_TRUE(gui().Running());
    ASSERT_TRUE(Eventually([&] { return ran.load(); }, 30));
    EXPECT_EQ(baseline + 1, GuiThreads());
    ASSERT_TRUE(gui().Retain());
    EXPECT_EQ(2, gui().RetainCount());
    gui().Release();
    EXPECT_TRUE(gui().Running());
    gui().Release();
    // Stopped and joined on return.
    EXPECT_FALSE(gui().Running());
    EXPECT_EQ(0, gui().RetainCount());
    EXPECT_TRUE(Eventually([&] { return GuiThreads() == baseline; }));
    gui().Release();  // one too many: the count stays at 0
    EXPECT_EQ(0, gui().RetainCount());
    EXPECT_FALSE(gui().Running());

    // The idle functions' hold counts like a window.
    EXPECT_TRUE(gui().TakeIdleHold());
    EXPECT_FALSE(gui().TakeIdleHold());
    EXPECT_TRUE(gui().Running());
    gui().DropIdleHold();
    EXPECT_FALSE(gui().Running());
}

// The host thread holds the toolkit lock while the last window goes: the
// release must not wait for the GUI thread, which may be waiting for that
// very lock.
TEST_F(ZGuiThreadTest, ReleaseUnderTheToolkitLockDoesNotWaitForTheThread) {
    StartAndSettle();
    Journal journal;
    journal.gui = &gui();
    Entry entry{&journal, 1};
    {
        std::lock_guard<ZGuiThread::Lock> hold(gui().ToolkitLock());
        gui().Post(Record, &entry);  // the thread wakes and waits for the lock
        gui().Release();
        EXPECT_FALSE(gui().Running());
    }
    // The pass that was waiting completes, then the thread ends; the next
    // stop joins it.
    ASSERT_TRUE(Eventually([&] { return journal.done.load() == 1; }, 30));
    EXPECT_TRUE(journal.onGuiThread[0]);
    gui().ShutDown();
    EXPECT_FALSE(gui().Running());
}

// A modal loop on the GUI thread runs passes inline until its end flag is
// set by a request from another thread.
struct Modal {
    ZGuiThread* gui;
    std::atomic<bool> entered{false};
    std::atomic<bool> end{false};
    std::atomic<int> passes{0};
    std::atomic<bool> finished{false};
};

void RunModal(void* parameter) {
    auto* modal = static_cast<Modal*>(parameter);
    modal->entered = true;
    while (!modal->end) {
        if (!modal->gui->RunOnePass(-1)) break;
        ++modal->passes;
    }
    modal->finished = true;
}

TEST_F(ZGuiThreadTest, ModalLoopRunsPassesInlineOnlyOnTheGuiThread) {
    EXPECT_FALSE(gui().RunOnePass(0));  // not the GUI thread
    StartAndSettle();
    Modal modal{&gui()};
    gui().Post(RunModal, &modal);
    ASSERT_TRUE(Eventually([&] { return modal.entered.load(); }, 30));
    std::thread other([&] {
        gui().Post([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &modal.end);
    });
    other.join();
    ASSERT_TRUE(Eventually([&] { return modal.finished.load(); }, 30));
    EXPECT_GE(modal.passes.load(), 1);
    // The nested passes did not call the idle functions before the period.
    EXPECT_EQ(1, idleCalls.load());
}

// A request that tries to keep the thread alive while it is being shut down.
struct Reviver {
    ZGuiThread* gui;
    std::atomic<int> retained{-1};
};

void RetainWhenStopping(void* parameter) {
    auto* reviver = static_cast<Reviver*>(parameter);
    ASSERT_TRUE(Eventually([] { return ZThread::ThisThreadStopRequested(); }, 30));
    reviver->retained = reviver->gui->Retain();
}

TEST_F(ZGuiThreadTest, ShutDownRefusesStartsUntilItReturns) {
    const int baseline = GuiThreads();
    StartAndSettle();
    Reviver reviver{&gui()};
    gui().Post(RetainWhenStopping, &reviver);
    gui().ShutDown();
    EXPECT_EQ(0, reviver.retained.load());
    EXPECT_FALSE(gui().Running());
    EXPECT_EQ(0, gui().RetainCount());
    EXPECT_TRUE(Eventually([&] { return GuiThreads() == baseline; }));
    // Afterwards the thread starts again.
    EXPECT_TRUE(gui().Retain());
    EXPECT_TRUE(gui().Running());
    gui().Release();
    EXPECT_FALSE(gui().Running());
}

// The last window closes itself from an event: the thread ends after the
// pass; a window opened later in the same pass keeps it running.
void ReleaseThenRetain(void* parameter) {
    auto* gui = static_cast<ZGuiThread*>(parameter);
    gui->Release();
    EXPECT_FALSE(gui->Running());
    EXPECT_TRUE(gui->Retain());
    EXPECT_TRUE(gui->Running());
}

TEST_F(ZGuiThreadTest, ReleaseOnTheGuiThreadEndsItAfterThePassUnlessRetainedAgain) {
    StartAndSettle();
    gui().Post(ReleaseThenRetain, &gui());
    std::atomic<bool> later{false};
    gui().Post([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &later);
    ASSERT_TRUE(Eventually([&] { return later.load(); }, 30));
    EXPECT_TRUE(gui().Running());
    EXPECT_EQ(1, gui().RetainCount());
}

}  // namespace

namespace {

// A request dropped by a shutdown gives what it owns back through its
// discard function; one that runs is not discarded.
TEST_F(ZGuiThreadTest, ShutDownDiscardsDroppedRequestsThroughTheirDiscardFunction) {
    struct Counts {
        std::atomic<int> ran{0};
        std::atomic<int> discarded{0};
    } counts;
    auto ran = [](void* c) { ++static_cast<Counts*>(c)->ran; };
    auto discarded = [](void* c) { ++static_cast<Counts*>(c)->discarded; };
    // The thread is not running: the requests wait, and the shutdown drops them.
    ASSERT_TRUE(gui().Post(ran, &counts, discarded));
    ASSERT_TRUE(gui().Post(ran, &counts, discarded));
    ASSERT_TRUE(gui().Post(ran, &counts));
    gui().ShutDown();
    EXPECT_EQ(counts.ran.load(), 0);
    EXPECT_EQ(counts.discarded.load(), 2);
    // After it, a posted request runs and is not discarded.
    StartAndSettle();
    ASSERT_TRUE(gui().Post(ran, &counts, discarded));
    ASSERT_TRUE(Eventually([&] { return counts.ran.load() == 1; }));
    gui().ShutDown();
    EXPECT_EQ(counts.discarded.load(), 2);
}

}  // namespace
