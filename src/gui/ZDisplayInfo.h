#pragma once
#include "gui/Geometry.h"
#include "system/datastring.h"

namespace drem::gui {

// A description of one monitor: its rectangle, a name and a number.
class ZDisplayInfo {
public:
    ZDisplayInfo(const Rect2& rect_, const char* name_, int number_) : rect(rect_), name(name_), number(number_) {}

    Rect2 rect;
    data::datastring<32, char> name;
    int number;
};

}  // namespace drem::gui
