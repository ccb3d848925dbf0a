#pragma once
// Colours. Everywhere in the toolkit a colour is an `int` holding an X pixel
// value of the default colormap of screen 0, as ZCOL returns it.

#include <cstdint>

namespace drem::gui {

// Allocates (red, green, blue), each 0..255, in the default colormap of
// screen 0 and answers the pixel the server chose. Without a display: 0.
int ZCOL(int red, int green, int blue);

// A colour as four floats; kept for the toolkit's other users.
class ZColour {
public:
    ZColour() = default;
    ZColour(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    ZColour(int r, int g, int b, int a)
        : red(static_cast<float>(r)), green(static_cast<float>(g)), blue(static_cast<float>(b)),
          alpha(static_cast<float>(a)) {}
    ZColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : red(static_cast<float>(r)), green(static_cast<float>(g)), blue(static_cast<float>(b)),
          alpha(static_cast<float>(a)) {}

    float red = 255.0f;
    float green = 255.0f;
    float blue = 255.0f;
    float alpha = 255.0f;
};

}  // namespace drem::gui
