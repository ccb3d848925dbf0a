// The plug-in's arrow, read back from the server with XFixes.

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include "GuiSupport.h"
#include "gui/ZCursor.h"

using namespace drem::gui;

namespace {

// Cursor rows are 24 pixels packed into 3 bytes, lowest bit first: x=10, y=2 is byte 2*3+1 = 7,
// bit 2.
bool Bit(const unsigned char* bits, int x, int y) { return (bits[y * 3 + (x >> 3)] >> (x & 7)) & 1; }

// Warps the pointer to 10,10 inside w and syncs, so XFixes reports the cursor shown over w; the
// caller frees the image.
XFixesCursorImage* CursorOver(Window w) {
    XWarpPointer(dps, None, w, 0, 0, 0, 0, 10, 10);
    XSync(dps, False);
    return XFixesGetCursorImage(dps);
}

}  // namespace

TEST(ZCursorTest, DefaultArrowIsOrangeWithBlackOutlineAndTopLeftHotSpot) {
    ASSERT_NE(guitest::Connect(), nullptr);
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(dps, &event, &error));
    Window w = guitest::MakeWindow(50, 50, 100, 100, 0);
    ZCursor cursor;
    cursor.window = w;
    // CreateDefault needs no window, and after it the cursor must not count as hidden.
    ASSERT_TRUE(cursor.CreateDefault());
    EXPECT_FALSE(cursor.Hidden());
    cursor.Set();

    XFixesCursorImage* image = CursorOver(w);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 24);
    EXPECT_EQ(image->height, 24);
    EXPECT_EQ(image->xhot, 0);
    EXPECT_EQ(image->yhot, 0);
    int orange = 0, black = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // pixels are unsigned long, possibly 64-bit, so only the low 32 ARGB bits are
            // compared.
            const unsigned long argb = image->pixels[y * 24 + x] & 0xFFFFFFFFul;
            unsigned long expected = 0;  // transparent outside the mask
            if (Bit(ZCursor::kArrowMask, x, y))
                expected = Bit(ZCursor::kArrowImage, x, y) ? 0xFF000000ul : 0xFFFF7F00ul;
            ASSERT_EQ(argb, expected) << x << "," << y;
            orange += expected == 0xFFFF7F00ul;
            black += expected == 0xFF000000ul;
        }
    // More than 30 pixels of each colour ensures both the fill and the outline really appear.
    EXPECT_GT(orange, 30);
    EXPECT_GT(black, 30);
    EXPECT_EQ(image->pixels[0] & 0xFFFFFFFFul, 0xFF000000ul);  // the tip
    XFree(image);

    // Free shows the parent's cursor again (the root's: not our arrow).
    cursor.Free();
    image = CursorOver(w);
    ASSERT_NE(image, nullptr);
    // Passes unless every trait of the arrow is present at once: its size, its hot spot and orange
    // at 2,5.
    EXPECT_FALSE(image->width == 24 && image->height == 24 && image->xhot == 0 && image->yhot == 0 &&
                 (image->pixels[5 * 24 + 2] & 0xFFFFFFFFul) == 0xFFFF7F00ul);
    XFree(image);
    XDestroyWindow(dps, w);
}

TEST(ZCursorTest, InvisibleCursorIsHiddenAndShownAtOnce) {
    ASSERT_NE(guitest::Connect(), nullptr);
    Window w = guitest::MakeWindow(50, 50, 100, 100, 0);
    // Built with a window, the invisible cursor is set at once.
    ZCursor cursor(0, static_cast<int>(w));
    EXPECT_TRUE(cursor.Hidden());
    EXPECT_NE(cursor.GetCursor(), 0ul);
    XFixesCursorImage* image = CursorOver(w);
    ASSERT_NE(image, nullptr);
    int visible = 0;
    // Alpha is the top byte of each ARGB pixel, so a single nonzero alpha would mean a visible
    // pixel.
    for (int i = 0; i < image->width * image->height; ++i) visible += (image->pixels[i] >> 24) & 0xFF ? 1 : 0;
    EXPECT_EQ(visible, 0);
    XFree(image);
    XDestroyWindow(dps, w);
}

TEST(ZCursorTest, SetAndFreeWithoutWindowDoNothing) {
    ASSERT_NE(guitest::Connect(), nullptr);
    const unsigned long errors = ZXConnection::ErrorCount();
    ZCursor cursor;
    cursor.Set();
    cursor.Free();
    ASSERT_TRUE(cursor.CreateDefault());
    // With no window set, Set and Free, before and after creating the arrow, must send no request
    // that raises an X error.
    cursor.Set();  // no window yet
    cursor.Free();
    XSync(dps, False);
    EXPECT_EQ(ZXConnection::ErrorCount(), errors);
}
