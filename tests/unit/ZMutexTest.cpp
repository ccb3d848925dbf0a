/*
 * Unit tests for two mutex kinds that share the ZMutexBase interface. ZMutexID reports a lock
 * count and a held flag, and ZMutexOS reports initialisation and a held flag; each answers errno
 * codes. Both are checked for mutual exclusion through Hammer, which has two threads increment an
 * unsynchronised counter. ZMutexID is also checked for making a second locker wait and for
 * refusing a stray unlock. ZMutexOS is checked for EPERM on an unlock by a non-owner and for
 * EDEADLK on a relock from the owning thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "ThreadTestSupport.h"
#include "threading/ZMutexID.h"
#include "threading/ZMutexOS.h"

using drem::threading::ZMutexBase;
using drem::threading::ZMutexID;
using drem::threading::ZMutexOS;
using vornix_test::Eventually;

namespace {

// Two threads add to a plain counter under the lock; a lost update (or, under
// ThreadSanitizer, the race itself) shows a lock that lets both in.
void Hammer(ZMutexBase& mutex, int& counter, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        mutex.Lock();
        ++counter;
        mutex.Unlock();
    }
}

// The main thread takes the lock first, so the second thread's Lock has to wait; Eventually only
// waits until that thread has set trying, just before it calls Lock.
TEST(ZMutexIDTest, SecondLockerWaitsUntilTheFirstUnlocks) {
    ZMutexID mutex;
    std::atomic<bool> trying{false}, acquired{false};
    ASSERT_EQ(0, mutex.Lock());
    std::thread second([&] {
        trying = true;
        mutex.Lock();
        acquired = true;
        mutex.Unlock();
    });
    ASSERT_TRUE(Eventually([&] { return trying.load(); }));
    // The second locker is spinning (or about to): it cannot have the lock.
    EXPECT_FALSE(acquired);
    EXPECT_TRUE(mutex.Held());
    mutex.Unlock();
    // Joining ensures the waiter's Lock and Unlock pair has finished before Count and Held are
    // read.
    second.join();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(0, mutex.Count());
    EXPECT_FALSE(mutex.Held());
}

TEST(ZMutexIDTest, ExcludesAnotherThreadAndCounterReturnsToZero) {
    ZMutexID mutex;
    int counter = 0;
    std::thread other([&] { Hammer(mutex, counter, 20000); });
    Hammer(mutex, counter, 20000);
    other.join();
    // Two threads of 20000 rounds each give 40000, and any lost increment leaves the counter
    // lower.
    EXPECT_EQ(40000, counter);
    EXPECT_EQ(0, mutex.Count());
}

TEST(ZMutexIDTest, UnlockOfUnheldLockIsRefusedAndChangesNothing) {
    ZMutexID mutex;
    // Unlocking a fresh mutex is refused with EPERM, and the count stays at 0 instead of going
    // negative.
    EXPECT_EQ(EPERM, mutex.Unlock());
    EXPECT_EQ(0, mutex.Count());
    // A stray unlock must not let two lockers in later.
    ASSERT_EQ(0, mutex.Lock());
    // Had the refused unlock dropped the count to -1, this lock would read 0 here rather than 1.
    EXPECT_EQ(1, mutex.Count());
    EXPECT_EQ(0, mutex.Unlock());
    EXPECT_EQ(0, mutex.Count());
}

TEST(ZMutexOSTest, UnlockWhenNotHeldAnswersEpermAndKeepsHeldFlag) {
    ZMutexOS mutex;
    ASSERT_TRUE(mutex.Initialised());
    EXPECT_EQ(EPERM, mutex.Unlock());
    EXPECT_FALSE(mutex.Held());

    ASSERT_EQ(0, mutex.Lock());
    int foreign = -1;
    // The unlock runs on a thread that does not own the lock, so it is refused and the owner keeps
    // the lock.
    std::thread([&] { foreign = mutex.Unlock(); }).join();
    EXPECT_EQ(EPERM, foreign);
    EXPECT_TRUE(mutex.Held());
    EXPECT_EQ(0, mutex.Unlock());
    EXPECT_FALSE(mutex.Held());
}

TEST(ZMutexOSTest, SecondLockFromSameThreadAnswersEdeadlkInsteadOfHanging) {
    ZMutexOS mutex;
    ASSERT_EQ(0, mutex.Lock());
    // The relock returns EDEADLK instead of blocking and is not counted, so the single Unlock
    // below releases the mutex.
    EXPECT_EQ(EDEADLK, mutex.Lock());
    EXPECT_TRUE(mutex.Held());
    EXPECT_EQ(0, mutex.Unlock());
    EXPECT_FALSE(mutex.Held());
}

TEST(ZMutexOSTest, ExcludesAnotherThread) {
    ZMutexOS mutex;
    int counter = 0;
    std::thread other([&] { Hammer(mutex, counter, 20000); });
    Hammer(mutex, counter, 20000);
    other.join();
    EXPECT_EQ(40000, counter);
    EXPECT_FALSE(mutex.Held());
}

}  // namespace
