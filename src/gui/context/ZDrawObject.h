#pragma once
// A free-standing thing that draws itself into a drawing context.

#include "gui/Geometry.h"

namespace drem::gui::context {

class ZDrawing;

class ZDrawObject {
public:
    ZDrawObject() = default;
    virtual ~ZDrawObject() = default;
    ZDrawObject(const ZDrawObject&) = delete;
    ZDrawObject& operator=(const ZDrawObject&) = delete;

    virtual void Draw(ZDrawing* drawing) = 0;

    Rect2 rect;
    Point2 offset;
    int background = 0;
    int foreground = 0;
};

}  // namespace drem::gui::context
