// The countdown's popup reminders through the popup interface: what is
// raised, with which text and font, that the count waits while the popup is
// up, that closing it ends or restarts the count, that a stop takes it down;
// and a rename racing with the countdown's read of the name (run under
// ThreadSanitizer with the other countdown tests).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/VSTPlugin.h"
#include "plugin/ZIMessagePopup.h"
#include "ThreadTestSupport.h"

using vornix_test::Eventually;

namespace {

VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Records every raise; stays up until the test closes it, unless told to
// count as closed at once.
class FakePopup : public ZIMessagePopup {
public:
    void Raise(const char* message, int fontSize) override {
        std::lock_guard<std::mutex> guard(mutex);
        raised.push_back({message, fontSize});
        if (!closesAtOnce) up = true;
    }
    bool Up() override { return up; }
    void Close() override {
        if (up.exchange(false)) ++closedByCountdown;
    }

    struct Raised {
        std::string message;
        int fontSize;
    };
    std::vector<Raised> Taken() {
        std::lock_guard<std::mutex> guard(mutex);
        return raised;
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> guard(mutex);
        return raised.size();
    }
    void UserCloses() { up = false; }

    std::atomic<bool> up{false};
    std::atomic<int> closedByCountdown{0};
    std::atomic<bool> closesAtOnce{false};

private:
    std::mutex mutex;
    std::vector<Raised> raised;
};

class VSTPluginCountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.Countdown().HasWorker());
        plugin.Countdown().SetPopup(&popup);
    }

    // A one-second popup reminder on program 7.
    void Configure(const char* name, bool loop, int popupSize) {
        plugin.setProgram(7);
        for (VstInt32 index : {VSTPlugin::kStartSeconds, VSTPlugin::kSeconds}) plugin.setParameter(index, 1.0f / 59.0f);
        plugin.setParameter(VSTPlugin::kMessageFormat, 0.0f);
        plugin.setParameter(VSTPlugin::kLoop, loop ? 1.0f : 0.0f);
        plugin.setParameter(VSTPlugin::kPopupSize, popupSize / 2.0f);
        plugin.setProgramName(const_cast<char*>(name));
    }
    int LiveSeconds() { return static_cast<int>(std::lround(plugin.getParameter(VSTPlugin::kSeconds) * 59.0f)); }

    // Declared first: it outlives the plug-in, whose worker is joined when
    // the plug-in goes.
    FakePopup popup;
    int error = 0;
    VSTPlugin plugin{QuietHost, error};
};

}  // namespace

// Loop on: the name goes up once per expiry in the chosen size; while it is
// up the count neither moves nor raises again; closing it starts the next
// count; a stop takes an open popup down.
TEST_F(VSTPluginCountdownTest, PopupHoldsTheCountUntilClosedThenLoops) {
    Configure("Tea is ready", true, 1);

    plugin.setParameter(VSTPlugin::kStartStop, 1.0f);
    ASSERT_TRUE(Eventually([&] { return popup.Count() == 1; }, 10));
    const auto first = popup.Taken();
    EXPECT_EQ(first[0].message, "Tea is ready");
    EXPECT_EQ(first[0].fontSize, 25);
    EXPECT_TRUE(plugin.PopupShown());

    // Up for longer than a second: no count, no second popup.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(popup.Count(), 1u);
    EXPECT_EQ(LiveSeconds(), 0);
    EXPECT_TRUE(plugin.Running());

    popup.UserCloses();
    ASSERT_TRUE(Eventually([&] { return popup.Count() == 2; }, 10));
    EXPECT_TRUE(popup.up);
    EXPECT_TRUE(plugin.Running());

    plugin.setParameter(VSTPlugin::kStartStop, 0.0f);
    EXPECT_FALSE(plugin.Running());
    EXPECT_EQ(LiveSeconds(), 1);
    ASSERT_TRUE(Eventually([&] { return !popup.up && popup.closedByCountdown == 1; }, 10));
    EXPECT_FALSE(plugin.PopupShown());
}

// Loop off: one popup; the countdown runs until the user closes it, then
// parameter 8 goes off and the set time is back.
TEST_F(VSTPluginCountdownTest, WithoutLoopTheCountEndsWhenThePopupIsClosed) {
    Configure("Coffee", false, 0);

    plugin.setParameter(VSTPlugin::kStartStop, 1.0f);
    ASSERT_TRUE(Eventually([&] { return popup.Count() == 1; }, 10));
    EXPECT_EQ(popup.Taken()[0].fontSize, 12);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(plugin.Running()) << "ended while the popup is still up";

    popup.UserCloses();
    ASSERT_TRUE(Eventually([&] { return !plugin.Running(); }, 10));
    EXPECT_EQ(LiveSeconds(), 1);
    EXPECT_EQ(popup.Count(), 1u);
}

// The host renames the program while the countdown copies the name for the
// popup: every raised text is one whole name, never a mixture.
TEST_F(VSTPluginCountdownTest, RenamingWhileThePopupReadsTheName) {
    popup.closesAtOnce = true;
    const std::string a(47, 'A'), b(47, 'B');
    Configure(a.c_str(), true, 2);

    std::atomic<bool> stop{false};
    std::thread renamer([&] {
        std::string names[2] = {a, b};
        for (int i = 0; !stop; ++i) plugin.setProgramName(&names[i % 2][0]);
    });
    plugin.setParameter(VSTPlugin::kStartStop, 1.0f);
    const bool raised = Eventually([&] { return popup.Count() >= 2; }, 10);
    stop = true;
    renamer.join();
    plugin.setParameter(VSTPlugin::kStartStop, 0.0f);
    ASSERT_TRUE(raised);
    for (const auto& r : popup.Taken()) EXPECT_TRUE(r.message == a || r.message == b) << r.message;
}

// Starts and stops in quick succession from one thread (as automation from
// the audio thread), while the host's thread reads chunks, names and
// displays: after each stop parameter 8 reads off and the live time is the
// set time, whatever the worker is doing with the requests before it.
TEST_F(VSTPluginCountdownTest, StopsFromAnAudioThreadWhileTheHostReads) {
    plugin.setProgram(7);
    plugin.setParameter(VSTPlugin::kStartMinutes, 2.0f / 59.0f);
    plugin.setParameter(VSTPlugin::kStartSeconds, 3.0f / 59.0f);
    plugin.setParameter(VSTPlugin::kSeconds, 30.0f / 59.0f);  // live time differs from the set time

    std::atomic<bool> stop{false};
    std::thread host([&] {
        char text[64];
        while (!stop) {
            void* chunk = nullptr;
            EXPECT_EQ(plugin.getChunk(&chunk, true), 112);
            plugin.getParameterDisplay(VSTPlugin::kSeconds, text);
            plugin.setProgramName(const_cast<char*>("Automated"));
            plugin.getProgramName(text);
        }
    });
    int wrong = 0;
    for (int i = 0; i < 2000; ++i) {
        plugin.setParameter(VSTPlugin::kStartStop, 1.0f);
        if (!plugin.Running()) ++wrong;
        plugin.setParameter(VSTPlugin::kSeconds, static_cast<float>(i % 59) / 59.0f);  // automation meanwhile
        plugin.setParameter(VSTPlugin::kStartStop, 0.0f);
        if (plugin.Running() || LiveSeconds() != 3 ||
            std::lround(plugin.getParameter(VSTPlugin::kMinutes) * 59.0f) != 2)
            ++wrong;
    }
    stop = true;
    host.join();
    EXPECT_EQ(wrong, 0);
    plugin.Countdown().Halt();
    EXPECT_EQ(LiveSeconds(), 3);
}
