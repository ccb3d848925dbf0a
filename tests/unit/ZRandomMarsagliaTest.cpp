#include <gtest/gtest.h>

#include "editor/ZGlobals.h"
#include "editor/ZRandomMarsaglia.h"

using drem::math::random::generator::ZRandomMarsaglia;

TEST(ZRandomMarsagliaTest, SeedZeroSetsTheXorConstantsAndCarry) {
    ZRandomMarsaglia r;
    r.Seed(0);
    EXPECT_EQ(r.X(), 0x1f123bb5u);
    EXPECT_EQ(r.Y(), 0x159a55e5u);
    EXPECT_EQ(r.Z(), 0x00f6a3d9u);
    EXPECT_EQ(r.W(), 0x436cbae9u);
    EXPECT_EQ(r.Carry(), 1u);  // y 0x159a55e5 > z 0x00f6a3d9
    EXPECT_EQ(r.Last(), 0u);
}

TEST(ZRandomMarsagliaTest, SeedClearsCarryWhenYIsNotAboveZ) {
    ZRandomMarsaglia r;
    // y = 0x12345678 ^ 0x159a55e5 = 0x07ae039d, z = 0x12345678 ^ 0x00f6a3d9 = 0x12c2f5a1: y < z.
    r.Seed(0x12345678u);
    EXPECT_EQ(r.X(), 0x0d266dcdu);
    EXPECT_EQ(r.Y(), 0x07ae039du);
    EXPECT_EQ(r.Z(), 0x12c2f5a1u);
    EXPECT_EQ(r.W(), 0x5158ec91u);
    EXPECT_EQ(r.Carry(), 0u);
}

// Worked by hand from the rule: s = x + c; y > s ? (t = y - s, c = 0)
// : (t = y - s - 18, c = 1); x, y, z = y, z, t; w = 69069; result
// t + 1489463708 (0x58c7699c), all modulo 2^32.
TEST(ZRandomMarsagliaTest, IntegerFollowsTheSubtractWithBorrowSequence) {
    struct Step {
        std::uint32_t result, x, y, z, c;
    };
    // Seed 0. Step 1: s = 0x1f123bb5 + 1 = 0x1f123bb6 >= y, so
    // t = 0x159a55e5 - 0x1f123bb6 - 18 = 0xf6881a1d, carry 1;
    // result 0xf6881a1d + 0x58c7699c = 0x4f4f83b9.
    // Step 3: s = 0x00f6a3d9 + 1 = 0x00f6a3da < y = 0xf6881a1d, so
    // t = 0xf6881a1d - 0x00f6a3da = 0xf5917643 and the carry drops to 0.
    const Step fromZero[] = {
        {0x4f4f83b9u, 0x159a55e5u, 0x00f6a3d9u, 0xf6881a1du, 1u},
        {0x4423b77du, 0x00f6a3d9u, 0xf6881a1du, 0xeb5c4de1u, 1u},
        {0x4e58dfdfu, 0xf6881a1du, 0xeb5c4de1u, 0xf5917643u, 0u},
        {0x4d9b9d4eu, 0xeb5c4de1u, 0xf5917643u, 0xf4d433b2u, 1u},
    };
    ZRandomMarsaglia r;
    r.Seed(0);
    for (const Step& s : fromZero) {
        EXPECT_EQ(r.Integer(), s.result);
        EXPECT_EQ(r.X(), s.x);
        EXPECT_EQ(r.Y(), s.y);
        EXPECT_EQ(r.Z(), s.z);
        EXPECT_EQ(r.Carry(), s.c);
        EXPECT_EQ(r.W(), 69069u);
        EXPECT_EQ(r.Last(), s.result);
    }

    // Seed 0x12345678 starts with carry 0: s = x = 0x0d266dcd >= y, so
    // t = 0x07ae039d - 0x0d266dcd - 18 = 0xfa8795be and the carry becomes 1.
    r.Seed(0x12345678u);
    const std::uint32_t expected[] = {0x534eff5au, 0x63dc5b9fu, 0x408c09b9u, 0x6954c5cfu};
    for (std::uint32_t e : expected) EXPECT_EQ(r.Integer(), e);
}

TEST(ZRandomMarsagliaTest, SameSeedSameSequence) {
    ZRandomMarsaglia a, b;
    a.Seed(0xdeadbeefu);
    b.Seed(0xdeadbeefu);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Integer(), b.Integer());
}

TEST(ZGlobalsTest, ConstructionSeedsTheGeneratorFromTheCounter) {
    ZGlobals g;
    const auto& r = g.random;
    // Whatever the counter read, the state must be the Seed rule applied to it.
    const std::uint32_t s = r.Last();
    EXPECT_EQ(r.X(), s ^ 0x1f123bb5u);
    EXPECT_EQ(r.Y(), s ^ 0x159a55e5u);
    EXPECT_EQ(r.Z(), s ^ 0x00f6a3d9u);
    EXPECT_EQ(r.W(), s ^ 0x436cbae9u);
    EXPECT_EQ(r.Carry(), r.Y() > r.Z() ? 1u : 0u);
    EXPECT_EQ(g.nextId.load(), 0);
    EXPECT_EQ(g.parentWindow, 0ul);
    EXPECT_EQ(g.defaultCursor, nullptr);
    EXPECT_TRUE(g.effectName.IsEmpty());
    EXPECT_EQ(g.effectName.Capacity(), 32u);
}

TEST(ZGlobalsTest, TopLevelTakesTheCounterAndChildrenCountFromOne) {
    ZGlobals g;
    EXPECT_EQ(g.TakeTopLevelId(), 0);
    EXPECT_EQ(g.TakeChildId(), 1);
    EXPECT_EQ(g.TakeChildId(), 2);
    // A second top-level window gets what the counter held; its children
    // start again at 1.
    EXPECT_EQ(g.TakeTopLevelId(), 2);
    EXPECT_EQ(g.TakeChildId(), 1);
}
