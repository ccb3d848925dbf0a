// Our connection (dps) and the host's display (dp) are written by the
// host's threads (editor open, last instance closing) while the GUI thread
// and the countdown read them. Run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "GuiSupport.h"

using namespace drem::gui;

TEST(ZXConnectionConcurrentTest, HostDisplayKeepsTheFirstOfConcurrentHandOvers) {
    constexpr int kThreads = 8, kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        ZXConnection::ForgetHostDisplay();
        std::vector<Display*> seen(kThreads, nullptr);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                // Addresses only: nothing dereferences a recorded display.
                ZXConnection::RecordHostDisplay(reinterpret_cast<Display*>(0x10000UL * (t + 1)));
                seen[t] = dp;
            });
        go.store(true);
        for (std::thread& th : threads) th.join();
        ASSERT_NE(dp.load(), nullptr);
        for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], dp.load()) << "thread " << t << ", round " << round;
    }
    ZXConnection::ForgetHostDisplay();
    EXPECT_EQ(dp.load(), nullptr);
}

// One thread opens and closes the connection (editor opens, last instance
// closing) while others take the display for resources and ask whether
// theirs is still backed by the server.
TEST(ZXConnectionConcurrentTest, ConnectionOpenedAndClosedWhileOthersAskForIt) {
    ASSERT_NE(guitest::Connect(), nullptr);
    GuiUnload();
    constexpr int kReaders = 3, kCycles = 20;
    std::atomic<bool> done{false};
    std::vector<ZXOwner> last(kReaders);
    std::vector<long> sightings(kReaders, 0);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&, r] {
            while (!done.load()) {
                ZXOwner owner;
                if (owner.display) {
                    ++sightings[r];
                    last[r] = owner;
                }
                Display* current = dps;
                (void)current;
                (void)XDisplay();
                (void)owner.Live();
            }
        });
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ASSERT_NE(GuiLoad(), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        GuiUnload();
    }
    done.store(true);
    for (std::thread& th : readers) th.join();
    EXPECT_EQ(XDisplay(), nullptr);
    // Every connection the readers saw has been closed since: none of them
    // may still count as backed by the server.
    for (int r = 0; r < kReaders; ++r) {
        if (sightings[r]) {
            EXPECT_EQ(last[r].Live(), nullptr) << "reader " << r;
        }
    }
}
