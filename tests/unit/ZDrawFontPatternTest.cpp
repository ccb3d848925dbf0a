#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/context/ZDrawFont.h"

using drem::gui::context::ZDrawFont;

namespace {

struct Case {
    int size;
    bool bold;
    bool italic;
    const char* family;
    const char* first;  // the first pattern tried
    std::size_t count;  // how many are tried
};

const std::string kTail = "-*-*-*-*-*-iso8859-1";

}  // namespace

TEST(ZDrawFontPatternTest, PatternForEachSizeClass) {
    const Case cases[] = {
        // s = size + size / 4, truncated.
        {5, false, false, nullptr, "-misc-fixed-medium-r-*--6-*-*-*-*-*-iso8859-1", 1},
        {6, true, true, nullptr, "-misc-fixed-medium-r-*--7-*-*-*-*-*-iso8859-1", 1},  // weight, slant ignored
        {7, false, false, nullptr, "-adobe-helvetica-medium-r-*--8-*-*-*-*-*-iso8859-1", 1},
        {7, false, true, nullptr, "-adobe-helvetica-medium-o-*--8-*-*-*-*-*-iso8859-1", 1},
        {10, false, false, nullptr, "-adobe-helvetica-medium-r-*--12-*-*-*-*-*-iso8859-1", 1},
        {10, true, false, nullptr, "-adobe-helvetica-bold-r-*--12-*-*-*-*-*-iso8859-1", 1},
        // s 13: search 17 down to 13, then the 34-pixel bold.
        {11, false, false, nullptr, "-adobe-helvetica-medium-r-normal--17-*-*-*-*-*-iso8859-1", 6},
        // s 15: 19 down to 13 (italic ignored).
        {12, true, true, nullptr, "-adobe-helvetica-bold-r-normal--19-*-*-*-*-*-iso8859-1", 8},
        {12, false, true, "bitstream-charter", "-bitstream-charter-medium-i-normal--15-*-*-*-*-*-iso8859-1", 1},
        {4, true, false, "adobe-times", "-adobe-times-bold-r-normal--5-*-*-*-*-*-iso8859-1", 1},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> p = ZDrawFont::Patterns(c.size, c.bold, c.italic, c.family);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.front(), c.first) << "size " << c.size;
        EXPECT_EQ(p.size(), c.count) << "size " << c.size;
    }
}

TEST(ZDrawFontPatternTest, LargeSizesSearchDownwardsThenTakeBoldThirtyFour) {
    const std::vector<std::string> p = ZDrawFont::Patterns(12, false, false, nullptr);
    ASSERT_EQ(p.size(), 8u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(p[static_cast<std::size_t>(i)],
                  "-adobe-helvetica-medium-r-normal--" + std::to_string(19 - i) + kTail);
    // Whatever weight was asked for.
    EXPECT_EQ(p.back(), "-adobe-helvetica-bold-r-normal--34" + kTail);
}

TEST(ZDrawFontPatternTest, ScaledSizeIsFiveQuartersTruncated) {
    const int table[][2] = {{5, 6}, {6, 7}, {7, 8}, {10, 12}, {11, 13}, {12, 15}, {0, 0}, {3, 3}, {16, 20}};
    for (const auto& row : table) EXPECT_EQ(ZDrawFont::ScaledSize(row[0]), row[1]) << row[0];
}

TEST(ZDrawFontPatternTest, AbsurdSizesStayBounded) {
    // A huge request must not try millions of names.
    const std::vector<std::string> p = ZDrawFont::Patterns(2000000000, true, false, nullptr);
    EXPECT_LT(p.size(), 300u);
    EXPECT_EQ(p.back(), "-adobe-helvetica-bold-r-normal--34" + kTail);
    // Negative sizes fall into the small class and simply match nothing.
    EXPECT_EQ(ZDrawFont::Patterns(-8, false, false, nullptr).size(), 1u);
}

TEST(ZDrawFontPatternTest, WithoutDisplayNothingLoadsAndTheNameIsKept) {
    ZDrawFont font(12, true, false, false, nullptr);
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(font.GetFont(), 0ul);
    EXPECT_EQ(font.Ascent(), 0);
    // The name keeps the last size the search would try, not the final 34.
    EXPECT_STREQ(font.Name(), ("-adobe-helvetica-bold-r-normal--13" + kTail).c_str());
    ZDrawFont plain(10, false, false, false, nullptr);
    EXPECT_STREQ(plain.Name(), ("-adobe-helvetica-medium-r-*--12" + kTail).c_str());
}
