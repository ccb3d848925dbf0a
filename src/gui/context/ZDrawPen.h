#pragma once

namespace drem::gui::context {

// A line colour and width; applied by the drawing devices.
class ZDrawPen {
public:
    ZDrawPen(int colour_, int width_, bool dashed_)
        : width(static_cast<unsigned>(width_ < 0 ? 0 : width_)), dashed(dashed_), colour(static_cast<unsigned>(colour_)) {}

    unsigned width;
    bool dashed;  // on-off dashed instead of solid
    unsigned colour;
};

}  // namespace drem::gui::context
