#include "gui/ZToolTipData.h"

#include "gui/ZControl.h"
#include "gui/ZToolTip.h"

namespace drem::gui {

ZToolTipData::ZToolTipData(ZToolTip* tip_, ZControl* owner_, int placement_)
    : tip(tip_), owner(owner_), placement(placement_) {}

ZToolTipData::~ZToolTipData() = default;

int ZToolTipData::AddLabel(const char* text, unsigned) {
    if (!tip) return 0;
    if (text) lines.emplace_back(text);
    return 1;
}

void ZToolTipData::Close() {
    if (tip) tip->Close();
}

math::geom::Point<int, 2> ZToolTipData::Place() const {
    if (!owner) return {};
    math::geom::Point<int, 2> p(0, -owner->GetWindowRect().Height() - 3);
    ZControl* control = owner;
    control->GetClient2Screen(p);
    return p;
}

}  // namespace drem::gui
