// Painting threads look resources up at the same time: one entry per
// colour and font, whoever asks first. Run under ThreadSanitizer too.


#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "GuiSupport.h"
#include "gui/context/ZDrawFont.h"

using namespace drem::gui::context;

TEST(ZStaticDataConcurrentTest, ConcurrentLookupsGiveOneEntryPerColour) {
    ASSERT_NE(guitest::Connect(), nullptr);
    // The test uses 40 distinct colours starting at 0x100000, looked up 20 times over by 6
    // threads.
    constexpr int kThreads = 6, kColours = 40, kRounds = 20;
    // The baseline counts cover entries made by earlier tests in the same process.
    const std::size_t pens = statdata.PenCount(), brushes = statdata.BrushCount();
    std::vector<std::vector<ZDrawPen*>> seenPens(kThreads, std::vector<ZDrawPen*>(kColours));
    std::vector<std::vector<ZDrawBrush*>> seenBrushes(kThreads, std::vector<ZDrawBrush*>(kColours));
    // The threads spin on `go` so that they all start their lookups together, not one after
    // another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round)
                for (int c = 0; c < kColours; ++c) {
                    // Each thread walks the colours in its own order.
                    const int colour = 0x100000 + (c + t * 7) % kColours;
                    ZDrawPen* pen = statdata.FindPen(colour);
                    ZDrawBrush* brush = statdata.FindBrush(colour);
                    // `slot` maps the colour back to 0–39, so each thread writes only its own row
                    // of both tables.
                    const int slot = colour - 0x100000;
                    if (round == 0) {
                        seenPens[t][slot] = pen;
                        seenBrushes[t][slot] = brush;
                    } else if (seenPens[t][slot] != pen || seenBrushes[t][slot] != brush) {
                        seenPens[t][slot] = nullptr;  // changed between rounds: a fault
                    }
                }
        });
    go.store(true);
    for (std::thread& th : threads) th.join();
    // Exactly 40 new pens and 40 new brushes mean that no race created a second entry for any
    // colour.
    EXPECT_EQ(statdata.PenCount(), pens + kColours);
    EXPECT_EQ(statdata.BrushCount(), brushes + kColours);
    for (int c = 0; c < kColours; ++c)
        for (int t = 0; t < kThreads; ++t) {
            ASSERT_NE(seenPens[t][c], nullptr);
            // Every thread must have seen the same pen and brush as thread 0, and each pen must
            // carry the colour it was asked for.
            EXPECT_EQ(seenPens[t][c], seenPens[0][c]);
            EXPECT_EQ(seenBrushes[t][c], seenBrushes[0][c]);
            EXPECT_EQ(static_cast<int>(seenPens[t][c]->colour), 0x100000 + c);
        }
}

TEST(ZStaticDataConcurrentTest, ConcurrentFontLookupsLoadEachFontOnce) {
    ASSERT_NE(guitest::Connect(), nullptr);
    constexpr int kThreads = 4;
    const std::size_t fonts = statdata.FontCount();
    // got[t * 3 + k] holds thread t's result for font spec k, where k is 0, 1 or 2.
    std::vector<ZDrawFont*> got(kThreads * 3);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            got[t * 3 + 0] = statdata.FindFont(7, false, false);
            got[t * 3 + 1] = statdata.FindFont(10, true, false);
            got[t * 3 + 2] = statdata.FindFont(12, true, false);
        });
    go.store(true);
    for (std::thread& th : threads) th.join();
    // Three specs looked up by four threads must add exactly three fonts. All threads must also
    // get the same pointers, and every font must be loaded.
    EXPECT_EQ(statdata.FontCount(), fonts + 3);
    for (int t = 1; t < kThreads; ++t)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got[t * 3 + k], got[k]);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(got[k]->Loaded());
}
