/*
 * Tests datastring, a text buffer whose capacity grows in steps of its template size and always
 * keeps room for the terminator. The cases cover capacity, appending plain and formatted text, the
 * formatted constructor and tokenizing.
 */
#include <gtest/gtest.h>

#include <string>

#include "system/datastring.h"

using drem::data::datastring;

// A text always keeps its terminator inside the buffer.
TEST(DatastringTest, CapacityGrowsInSteps) {
    struct Case {
        std::size_t length;
        std::size_t capacity;
    };
    // Capacity is the smallest multiple of 32 that can hold the length plus the terminator: 31
    // characters need 32 bytes, but 32 characters need 33 and so get 64.
    for (const Case& c : {Case{0, 32}, Case{31, 32}, Case{32, 64}, Case{33, 64}, Case{63, 64}, Case{64, 96}}) {
        const std::string text(c.length, 'a');
        datastring<32, char> s(text.c_str());
        EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(std::string(s.c_str()), text);
    }
}

TEST(DatastringTest, AppendKeepsTextAndTerminator) {
    datastring<32, char> s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Capacity(), 32u);
    s.Append("Failed to load plugin\n(Reason: ");  // 31 characters and the terminator
    EXPECT_EQ(s.Capacity(), 32u);
    // A null pointer appends nothing; the expected text below carries no trace of it.
    s.Append(static_cast<const char*>(nullptr));
    s.Append('x');  // 33 bytes now: the next multiple of 32
    EXPECT_EQ(s.Capacity(), 64u);
    s.Append(16, "%s=%d", "value", 123456789);  // cut at 15 characters
    EXPECT_EQ(std::string(s.c_str()), "Failed to load plugin\n(Reason: xvalue=123456789");
    s.Empty();
    EXPECT_EQ(std::string(s.c_str()), "");
    EXPECT_EQ(s.Length(), 0u);
}

TEST(DatastringTest, FormattedConstructorCutsAtSizeMinusOne) {
    datastring<32, char> s(8, "%s", "abcdefghijkl");
    EXPECT_EQ(std::string(s.c_str()), "abcdefg");
    // The formatted text is only 20 characters, yet the expected capacity is 64, which matches the
    // size argument 40 rounded up to a multiple of 32.
    datastring<32, char> version(40, "\nThis version = %.2f", 100 / 100.0);
    EXPECT_EQ(std::string(version.c_str()), "\nThis version = 1.00");
    EXPECT_EQ(version.Capacity(), 64u);
}

TEST(DatastringTest, TokenizeCountsNonEmptyTokens) {
    datastring<32, char> s(",a,,bc,d,");
    datastring<32, char> out;
    // In ",a,,bc,d," the empty pieces between commas are skipped, leaving a, bc and d, so 3. The
    // output holds the tokens joined with no separator.
    EXPECT_EQ(s.Tokenize(&out, ","), 3);
    EXPECT_EQ(std::string(out.c_str()), "abcd");
}
