#pragma once
// One X core font, chosen by size and weight through an XLFD pattern.

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "gui/ZXConnection.h"
#include "system/datastring.h"

namespace drem::gui::context {

class ZDrawFont {
public:
    // Loads the font the pattern rules pick for `size` (scaled by 1.25).
    // The fourth argument is not used; a null family selects helvetica
    // (and misc fixed for small sizes). When nothing matches, the server's
    // "fixed" font is taken so that text is still drawn.
    ZDrawFont(int size, bool bold, bool italic, bool unused, const char* family);
    // The font of the default screen's default GC; size 10, no name.
    explicit ZDrawFont(bool unused);
    // Records a description without loading anything.
    ZDrawFont(int size, int, int, int, bool bold, bool italic, unsigned char, unsigned char, unsigned char,
              unsigned char, unsigned char, unsigned char, unsigned char, const char* name);
    virtual ~ZDrawFont();
    ZDrawFont(const ZDrawFont&) = delete;
    ZDrawFont& operator=(const ZDrawFont&) = delete;

    // The patterns tried for a request, in order. The last entry is the
    // final attempt of the search for large sizes (34-pixel bold helvetica).
    static std::vector<std::string> Patterns(int size, bool bold, bool italic, const char* family);
    // The pixel size a request asks for: size × 1.25, truncated.
    static int ScaledSize(int size);
    // The font that every X server has; taken when the search finds nothing.
    static constexpr const char* kFallbackName = "fixed";

    int Size() const { return size; }
    bool Bold() const { return bold; }
    bool Italic() const { return italic; }
    const char* Name() const { return name.c_str(); }
    Font GetFont() const { return fontId; }
    XFontStruct* GetInfo() const { return info; }
    bool Loaded() const { return info != nullptr; }
    // True when the font is the fallback, not one of the pattern's.
    bool IsFallback() const { return fallback; }
    int Ascent() const { return info ? info->ascent : 0; }
    int Descent() const { return info ? info->descent : 0; }

private:
    void Load(const char* family);
    bool TryLoad(Display* display, const char* pattern);

    int size = 0;
    data::datastring<32, char> name;
    bool bold = false;
    bool italic = false;
    Font fontId = 0;
    XFontStruct* info = nullptr;
    bool ownsFont = true;  // the default GC's font is the server's, not ours
    bool fallback = false;
    ZXOwner owner;
};

}  // namespace drem::gui::context
