/*
 * Tests for ZTextRaster's bitmap rotations on ZMonoImage. FromArt and ToArt convert between rows
 * of '#' and '.' and images, so expected bitmaps can be written as pictures. Turn90 turns an image
 * a quarter counter-clockwise and pads each side to an odd length. Rotate takes degrees and is
 * compared with Turn90 by set-pixel positions up to a common offset. At 180 degrees it is checked
 * for where the pixel lands and for equal results at equivalent angles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/context/ZTextRaster.h"

using drem::gui::context::ZMonoImage;
using drem::gui::context::ZTextRaster;

namespace {

// The width comes from the first row, so rows must be non-empty and equally long; only '#' sets a
// pixel.
ZMonoImage FromArt(const std::vector<std::string>& rows) {
    ZMonoImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') image.Set(x, y);
    return image;
}

std::vector<std::string> ToArt(const ZMonoImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) row += image.Get(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(ZTextRasterTest, TurnIsCounterClockwiseWithOddSides) {
    // An "L" 4 wide, 3 tall: the text's start (left) ends at the bottom and
    // the glyph tops face left.
    const ZMonoImage source = FromArt({
        "#...",
        "#...",
        "####",
    });
    // Source pixel (x, y) lands at column y and row (new height − 1 − x), so the padding row ends
    // up at the top. For example, (3, 2) goes to column 2, row 1.
    const ZMonoImage turned = ZTextRaster::Turn90(source);
    EXPECT_EQ(turned.width, 3);   // height 3 is odd already
    EXPECT_EQ(turned.height, 5);  // width 4 becomes 5
    EXPECT_EQ(ToArt(turned), (std::vector<std::string>{
                                 "...",  // the extra line stays empty
                                 "..#",
                                 "..#",
                                 "..#",
                                 "###",
                             }));
}

TEST(ZTextRasterTest, EvenHeightGetsAnEmptyColumnOnTheRight) {
    const ZMonoImage source = FromArt({
        "###",
        "#..",
    });
    // By the same rule, (x, y) goes to (y, 2 − x), so source column 0 fills turned row 2. The
    // padding of the even height 2 up to 3 becomes the empty third column.
    const ZMonoImage turned = ZTextRaster::Turn90(source);
    EXPECT_EQ(ToArt(turned), (std::vector<std::string>{
                                 "#..",
                                 "#..",
                                 "##.",
                             }));
}

// Rotate may place the result with a margin. The test takes the offset between the first set pixel
// of the turn and the first of the rotation in row order, checks every turned pixel at that
// offset, then compares the totals so the rotation has no extra pixels.
TEST(ZTextRasterTest, QuarterRotationMatchesTheTurnUpToPosition) {
    const ZMonoImage source = FromArt({
        "##....#",
        "#.#..##",
        "##....#",
        "#.....#",
    });
    const ZMonoImage turned = ZTextRaster::Turn90(source);
    const ZMonoImage rotated = ZTextRaster::Rotate(source, 90);
    // Same set pixels, shifted by the rotation's margin.
    int dx = -1, dy = -1, setTurned = 0, setRotated = 0;
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x)
            if (turned.Get(x, y)) {
                ++setTurned;
                if (dx < 0) {
                    // The break only leaves the rx loop, and the dx < 0 condition stops the ry
                    // loop once the offset is found.
                    for (int ry = 0; ry < rotated.height && dx < 0; ++ry)
                        for (int rx = 0; rx < rotated.width; ++rx)
                            if (rotated.Get(rx, ry)) {
                                dx = rx - x;
                                dy = ry - y;
                                break;
                            }
                }
                EXPECT_TRUE(rotated.Get(x + dx, y + dy)) << x << "," << y;
            }
    for (int y = 0; y < rotated.height; ++y)
        for (int x = 0; x < rotated.width; ++x) setRotated += rotated.Get(x, y);
    EXPECT_EQ(setTurned, setRotated);
    EXPECT_EQ(rotated.width % 2, 1);
    EXPECT_EQ(rotated.height % 2, 1);
}

TEST(ZTextRasterTest, HalfTurnIsUpsideDown) {
    const ZMonoImage source = FromArt({
        "#..",
        "...",
    });
    const ZMonoImage rotated = ZTextRaster::Rotate(source, 180);
    // The single pixel moves from the top-left to the bottom-right area.
    int px = -1, py = -1;
    for (int y = 0; y < rotated.height; ++y)
        for (int x = 0; x < rotated.width; ++x)
            if (rotated.Get(x, y)) {
                px = x;
                py = y;
            }
    ASSERT_GE(px, 0);
    // The pixel from the top-left corner must land right of the centre column and no higher than
    // row height / 2.
    EXPECT_GT(px, rotated.width / 2);
    EXPECT_GT(py, rotated.height / 2 - 1);
    // Rotations of −180 and 540 give the same bits as 180, so angles that differ by whole turns
    // match.
    EXPECT_EQ(ZTextRaster::Rotate(source, -180).bits, rotated.bits);
    EXPECT_EQ(ZTextRaster::Rotate(source, 540).bits, rotated.bits);
}
