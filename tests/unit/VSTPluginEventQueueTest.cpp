// The MIDI event ring: order, a full ring that refuses rather than
// overwrites, wrap-around, and one producer and one consumer thread at full
// speed (run under ThreadSanitizer as ConcurrentEventQueueTest).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "plugin/VSTPlugin.h"
#include "plugin/VSTPluginEventQueue.h"

namespace {

VstMidiEvent Numbered(int n) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = 24;
    std::memcpy(&event.noteLength, &n, sizeof n);  // a sequence number in the event's body
    event.midiData[0] = static_cast<char>(0x90);
    event.midiData[1] = static_cast<char>(n & 0x7F);
    return event;
}

int NumberOf(const VstMidiEvent& event) {
    int n = 0;
    std::memcpy(&n, &event.noteLength, sizeof n);
    return n;
}

}  // namespace

TEST(VSTPluginEventQueueTest, FullRefusesWithoutOverwritingAndWrapsAround) {
    auto queue = std::make_unique<VSTPluginEventQueue>();
    VstMidiEvent out{};
    EXPECT_FALSE(queue->Pop(out));
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(queue->Push(Numbered(i))) << i;
    EXPECT_TRUE(queue->Full());
    EXPECT_FALSE(queue->Push(Numbered(999)));
    EXPECT_EQ(queue->Count(), 256);

    // Take 100, put 100 more (across the end of the ring), then drain.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(queue->Pop(out));
        EXPECT_EQ(NumberOf(out), i);
    }
    for (int i = 256; i < 356; ++i) ASSERT_TRUE(queue->Push(Numbered(i)));
    EXPECT_FALSE(queue->Push(Numbered(999)));
    for (int i = 100; i < 356; ++i) {
        ASSERT_TRUE(queue->Pop(out));
        EXPECT_EQ(NumberOf(out), i);
        const VstMidiEvent want = Numbered(i);
        EXPECT_EQ(std::memcmp(&out, &want, sizeof out), 0);
    }
    EXPECT_FALSE(queue->Pop(out));
    EXPECT_EQ(queue->Count(), 0);
}

// The producer retries while the ring is full, so every event arrives, once,
// in order, with all its bytes.
TEST(ConcurrentEventQueueTest, OneProducerOneConsumerLoseNothing) {
    auto queue = std::make_unique<VSTPluginEventQueue>();
    constexpr int kEvents = 200000;
    std::thread producer([&] {
        for (int i = 0; i < kEvents; ++i)
            while (!queue->Push(Numbered(i))) std::this_thread::yield();
    });
    int expected = 0;
    int wrong = 0;
    VstMidiEvent out{};
    while (expected < kEvents) {
        if (!queue->Pop(out)) {
            std::this_thread::yield();
            continue;
        }
        const VstMidiEvent want = Numbered(expected);
        if (std::memcmp(&out, &want, sizeof out) != 0) ++wrong;
        ++expected;
    }
    producer.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(queue->Pop(out));
}

TEST(VSTPluginPopupFontTest, SizesAndClamps) {
    // Base 10, 20 or 40 plus a quarter of it; sizes out of range are clamped
    // rather than shifting by them.
    const int cases[][2] = {{0, 12}, {1, 25}, {2, 50}, {-1, 12}, {3, 50}, {1 << 30, 50}, {-2147483647 - 1, 12}};
    for (const auto& c : cases) EXPECT_EQ(VSTPlugin::PopupFontSize(c[0]), c[1]) << c[0];
}
