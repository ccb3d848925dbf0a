#pragma once
// The tooltip content of one control, owned by the control. Placeholder:
// only what the control tree calls; the tooltip work completes it.

#include <vector>

#include "gui/Geometry.h"
#include "system/datastring.h"

namespace drem::gui {

class ZControl;
class ZToolTip;

class ZToolTipData {
public:
    using String = data::datastring<32, char>;

    ZToolTipData(ZToolTip* tip, ZControl* owner, int placement);
    virtual ~ZToolTipData();
    ZToolTipData(const ZToolTipData&) = delete;
    ZToolTipData& operator=(const ZToolTipData&) = delete;

    // Adds the text's lines; a null text adds nothing. Answers 1, 0 without
    // a tooltip window.
    int AddLabel(const char* text, unsigned flags);
    // Closes the tooltip window when it shows this data.
    void Close();
    // Where the tooltip opens for the control (root coordinates).
    math::geom::Point<int, 2> Place() const;

    ZToolTip* tip;
    ZControl* owner;
    std::vector<String> lines;
    int placement;
    int boxWidth = 16;
    int boxHeight = 16;
};

}  // namespace drem::gui
