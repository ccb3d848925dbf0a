#include "gui/context/ZDrawFont.h"

#include <cstdio>

namespace drem::gui::context {

namespace {

// Fonts larger than this do not exist as bitmaps; a search from a larger
// request starts here instead of trying every size down to 13.
constexpr int kLargestSearched = 256;

std::string Decimal(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

}  // namespace

int ZDrawFont::ScaledSize(int size) {
    const long long s = static_cast<long long>(size) + (size >> 2);
    if (s > 1 << 20) return 1 << 20;
    if (s < -(1 << 20)) return -(1 << 20);
    return static_cast<int>(s);
}

std::vector<std::string> ZDrawFont::Patterns(int size, bool bold, bool italic, const char* family) {
    std::vector<std::string> out;
    const int s = ScaledSize(size);
    const std::string weight = bold ? "bold" : "medium";
    const std::string tail = "-*-*-*-*-*-iso8859-1";
    if (family) {
        out.push_back(std::string("-") + family + "-" + weight + "-" + (italic ? "i-" : "r-") + "normal" + "--" +
                      Decimal(s) + tail);
    } else if (s <= 7) {
        out.push_back("-misc-fixed-medium-r-*--" + Decimal(s) + tail);
    } else if (s <= 12) {
        out.push_back(std::string(bold ? "-adobe-helvetica-bold" : "-adobe-helvetica-medium") +
                      (italic ? "-o-*--" : "-r-*--") + Decimal(s) + tail);
    } else {
        const int first = s + 4 < kLargestSearched ? s + 4 : kLargestSearched;
        for (int t = first; t >= 13; --t)
            out.push_back("-adobe-helvetica-" + weight + "-r-normal--" + Decimal(t) + tail);
        out.push_back("-adobe-helvetica-bold-r-normal--34" + tail);
    }
    return out;
}

ZDrawFont::ZDrawFont(int size_, bool bold_, bool italic_, bool, const char* family)
    : size(size_), bold(bold_), italic(italic_) {
    Load(family);
}

ZDrawFont::ZDrawFont(bool) : size(10) {
    Display* display = owner.Live();
    if (!display) return;
    GC gc = DefaultGC(display, DefaultScreen(display));
    fontId = XGContextFromGC(gc);
    info = XQueryFont(display, fontId);
    ownsFont = false;
}

ZDrawFont::ZDrawFont(int size_, int, int, int, bool bold_, bool italic_, unsigned char, unsigned char, unsigned char,
                     unsigned char, unsigned char, unsigned char, unsigned char, const char* name_)
    : size(size_), name(name_), bold(bold_), italic(italic_) {}

bool ZDrawFont::TryLoad(Display* display, const char* pattern) {
    // XLoadQueryFont answers null for a name the server does not know
    // without raising an X error (XLoadFont followed by XQueryFont would).
    XFontStruct* loaded = XLoadQueryFont(display, pattern);
    if (!loaded) return false;
    info = loaded;
    fontId = loaded->fid;
    return true;
}

void ZDrawFont::Load(const char* family) {
    const std::vector<std::string> patterns = Patterns(size, bold, italic, family);
    const bool search = !family && ScaledSize(size) >= 13;
    // The name keeps the pattern that was built; for the search the last
    // size tried, not the final 34-pixel attempt.
    name.Empty();
    name.Append(patterns[search && patterns.size() > 1 ? patterns.size() - 2 : 0].c_str());

    Display* display = owner.Live();
    if (!display) return;
    for (const std::string& pattern : patterns)
        if (TryLoad(display, pattern.c_str())) return;
    // Servers without the 75/100 dpi fonts know none of the patterns;
    // without a font every text of the plug-in would vanish.
    fallback = TryLoad(display, kFallbackName);
}

ZDrawFont::~ZDrawFont() {
    Display* display = owner.Live();
    if (display && fontId && ownsFont) XUnloadFont(display, fontId);
    // The metrics are client memory and are freed even when the connection
    // (and with it the server's font) is gone.
    if (info) XFreeFontInfo(nullptr, info, 1);
    info = nullptr;
    fontId = 0;
}

}  // namespace drem::gui::context
