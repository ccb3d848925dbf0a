// Real font loading: the sizes the plug-in asks for with the core fonts,
// and the fallback on a server that has only the misc fonts.

#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <cctype>
#include <string>

#include "GuiSupport.h"
#include "editor/ZGlobals.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawing.h"

using namespace drem::gui;
using namespace drem::gui::context;

namespace {

// Returns 0 in two cases: when the font has no XFontStruct, and when the server lists no such
// property. Callers therefore cannot tell a missing property from a value of zero.
unsigned long Property(const ZDrawFont& font, const char* name) {
    unsigned long value = 0;
    if (!font.GetInfo() || !XGetFontProperty(font.GetInfo(), XInternAtom(dps, name, False), &value)) return 0;
    return value;
}

// Reads the property as an atom and returns its name in lower case. An absent or zero property
// gives an empty string, and the name from XGetAtomName is released with XFree once it has been
// copied.
std::string AtomProperty(const ZDrawFont& font, const char* name) {
    const unsigned long atom = Property(font, name);
    if (!atom) return "";
    char* text = XGetAtomName(dps, atom);
    std::string out = text ? text : "";
    if (text) XFree(text);
    // Font files differ in the case of these names.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Lights some pixels when the font draws.
int DrawnPixels(ZDrawFont* font) {
    // The pixmap starts with every pixel 0. After the font is set, the foreground is written
    // straight onto the device's GC, so the label is drawn in 0xFFFFFF. Any count above zero means
    // glyphs reached the pixmap.
    Pixmap p = guitest::MakePixmap(120, 40, 0);
    guitest::DrawableControl control(p);
    ZDrawing drawing(&control, nullptr);
    drawing.SetFont(font);
    XSetForeground(dps, drawing.GetDevice()->Get(), 0xFFFFFF);
    drawing.DrawLabel("Vornix 12:34", ZDrawing::Rectangle(0, 0, 120, 40), 0, ZDrawing::Point());
    const int lit = guitest::Pixels(p, 120, 40).Count(0xFFFFFF);
    XFreePixmap(dps, p);
    return lit;
}

}  // namespace

// Every case uses the default family (nullptr) and must get helvetica from the core fonts, not the
// fallback. A pixels value of 0 marks the one case whose exact size depends on which sizes the
// server has installed, so any size from 13 to 19 is accepted.
TEST(ZDrawFontLoadTest, SizesThePluginUsesLoadFromTheCoreFonts) {
    ASSERT_NE(guitest::Connect(), nullptr);
    struct Case {
        int size;
        bool bold;
        unsigned long pixels;
        const char* weight;
    };
    // 7 -> 8 pixels, 10 -> 12 pixels, 12 bold -> the first of 19..13 that exists.
    const Case cases[] = {{7, false, 8, "medium"}, {10, false, 12, "medium"}, {10, true, 12, "bold"},
                          {12, true, 0, "bold"}};
    for (const Case& c : cases) {
        ZDrawFont font(c.size, c.bold, false, false, nullptr);
        ASSERT_TRUE(font.Loaded()) << c.size << ": install xfonts-75dpi and xfonts-100dpi";
        EXPECT_FALSE(font.IsFallback()) << c.size;
        EXPECT_EQ(AtomProperty(font, "FAMILY_NAME"), "helvetica") << c.size;
        EXPECT_EQ(AtomProperty(font, "WEIGHT_NAME"), c.weight) << c.size;
        const unsigned long pixels = Property(font, "PIXEL_SIZE");
        if (c.pixels)
            EXPECT_EQ(pixels, c.pixels) << c.size;
        else
            EXPECT_TRUE(pixels >= 13 && pixels <= 19) << pixels;
        EXPECT_GT(DrawnPixels(&font), 0) << c.size;
    }
}

// Checks that the search for 12 bold stops at the first size the server has. Every size above the
// one taken, down from 19, must be absent: if 14 was taken, the patterns for 19, 18, 17, 16 and 15
// must each list no font.
TEST(ZDrawFontLoadTest, LargeBoldTakesTheLargestSizeFromTheSearch) {
    ASSERT_NE(guitest::Connect(), nullptr);
    ZDrawFont font(12, true, false, false, nullptr);
    ASSERT_TRUE(font.Loaded());
    // The search goes 19, 18, ... and stops at the first name the server has.
    const unsigned long got = Property(font, "PIXEL_SIZE");
    for (unsigned long t = 19; t > got; --t) {
        const std::string pattern = "-adobe-helvetica-bold-r-normal--" + std::to_string(t) + "-*-*-*-*-*-iso8859-1";
        int count = 0;
        char** names = XListFonts(dps, pattern.c_str(), 1, &count);
        if (names) XFreeFontNames(names);
        EXPECT_EQ(count, 0) << "size " << t << " exists but " << got << " was taken";
    }
}

TEST(ZDrawFontLoadTest, SmallSizesUseMiscFixed) {
    ASSERT_NE(guitest::Connect(), nullptr);
    ZDrawFont font(6, true, true, false, nullptr);  // s = 7
    // Skips rather than fails, because a server without the 7-pixel misc font leaves the
    // constructor on its fallback.
    if (font.IsFallback()) GTEST_SKIP() << "no 7-pixel misc fixed font on this server";
    EXPECT_EQ(AtomProperty(font, "FAMILY_NAME"), "fixed");
    EXPECT_EQ(Property(font, "PIXEL_SIZE"), 7ul);
}

TEST(ZDrawFontLoadTest, UnknownFontsRaiseNoXError) {
    ASSERT_NE(guitest::Connect(), nullptr);
    // The count is taken before the unknown font is opened. XSync makes the server handle every
    // request first, so any error from opening the font would already be counted when the two
    // counts are compared.
    const unsigned long errors = ZXConnection::ErrorCount();
    {
        // An unknown family still gives a loaded font, which is the fallback.
        ZDrawFont font(10, false, false, false, "nosuchfoundry-nosuchfamily");
        EXPECT_TRUE(font.Loaded());
        EXPECT_TRUE(font.IsFallback());
    }
    XSync(dps, False);
    EXPECT_EQ(ZXConnection::ErrorCount(), errors);
}

// The font path is only the misc directory, and the lack of helvetica is asserted first. Each size
// and weight must then fall back, still have a positive height and still draw text.
TEST(ZDrawFontLoadTest, FallsBackToFixedWithOnlyTheMiscFonts) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    guitest::PrivateServer server({"-screen", "0", "640x480x24", "-fp", "/usr/share/fonts/X11/misc"});
    ASSERT_TRUE(server.ready);
    ASSERT_NE(guitest::SwitchTo(server.name), nullptr);
    int count = 0;
    char** names = XListFonts(dps, "-adobe-helvetica-*", 1, &count);
    if (names) XFreeFontNames(names);
    ASSERT_EQ(count, 0) << "the private server was meant to have no helvetica";

    for (int size : {7, 10, 12}) {
        for (bool bold : {false, true}) {
            ZDrawFont font(size, bold, false, false, nullptr);
            ASSERT_TRUE(font.Loaded()) << size;
            EXPECT_TRUE(font.IsFallback()) << size;
            EXPECT_GT(font.Ascent() + font.Descent(), 0);
            EXPECT_GT(DrawnPixels(&font), 0) << "text must still be drawn, size " << size;
        }
    }
    // This runs while the private server is still up; its destructor runs only at the end of the
    // scope.
    GuiUnload();
}
