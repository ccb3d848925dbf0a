#pragma once
// Turned and rotated text: the glyphs are rendered into a one-bit image,
// turned in client memory and stamped onto the target through a stipple,
// so that only the glyph pixels change.

#include <X11/Xlib.h>

#include <vector>

namespace drem::gui::context {

class ZDrawFont;

// A one-bit image, one byte per pixel (0 or 1), rows top to bottom.
struct ZMonoImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bits;

    ZMonoImage() = default;
    ZMonoImage(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
    bool Get(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<std::size_t>(y) * width + x];
    }
    void Set(int x, int y) { bits[static_cast<std::size_t>(y) * width + x] = 1; }
};

class ZTextRaster {
public:
    // The image turned 90° counter-clockwise (read from bottom to top, the
    // tops of the glyphs facing left). Both sides of the result are odd:
    // an even side gets one empty line more.
    static ZMonoImage Turn90(const ZMonoImage& source);
    // The image rotated counter-clockwise by `angle` degrees into a frame
    // that holds it with a margin; both sides odd.
    static ZMonoImage Rotate(const ZMonoImage& source, int angle);

    // Renders `text` with the font's baseline at (x, y) into a width ×
    // height one-bit image. False without a loaded font or for a size of 0.
    static bool Render(Display* display, Drawable drawable, ZDrawFont* font, const char* text, int width,
                       int height, int x, int y, ZMonoImage* out);

    // Fills the set pixels of `image` at (x, y) on the drawable, with the
    // function, plane mask and colours of `model` (the foreground replaced
    // by `colour` when `useColour`).
    static void Stamp(Display* display, Drawable drawable, GC model, const ZMonoImage& image, int x, int y,
                      bool useColour, unsigned long colour);
};

}  // namespace drem::gui::context
