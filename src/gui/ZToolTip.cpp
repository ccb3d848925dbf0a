#include "gui/ZToolTip.h"

#include <algorithm>

#include "gui/ZToolTipData.h"
#include "gui/ZWindow.h"

namespace drem::gui {

ZToolTip::ZToolTip(ZWindow* owner_, bool) : ZControl(owner_ ? owner_->GetGlobals() : nullptr), owner(owner_) {
    String title(64, "%s (Tooltip)", owner_ ? owner_->GetName().c_str() : "");
    Create(globals, owner_, 0, title.c_str(), kStyleDialog | kStyleRootDialog, 100, 100, 200, 32,
           owner_ ? static_cast<int>(owner_->GetWindow()) : 0, false);
    if (owner_) owner_->Add(this);
}

ZToolTip::~ZToolTip() { cleaning = true; }

void ZToolTip::Open(ZToolTipData* data, const Point& position) {
    if (!data) return;
    Close();
    current = data;
    SetPosition(position.x, position.y);
    Show();
    open = true;
}

void ZToolTip::Close() {
    if (!open) return;
    Hide();
    open = false;
}

void ZToolTip::Register(ZControl* control) {
    if (control && std::find(controls.begin(), controls.end(), control) == controls.end()) controls.push_back(control);
}

}  // namespace drem::gui
