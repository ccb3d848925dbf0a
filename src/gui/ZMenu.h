#pragma once
// A window's menu. The plug-in never makes one; a window that owns one
// deletes it with its other children.

#include "gui/ZWindow.h"

namespace drem::gui {

class ZMenu : public ZWindow {
public:
    using ZWindow::ZWindow;

    void SetOwner(ZControl* owner_) { owner = owner_; }
    ZControl* GetOwner() const { return owner; }
    void SetMenuWord(unsigned word) { menuWord = word; }
    unsigned GetMenuWord() const { return menuWord; }

private:
    ZControl* owner = nullptr;
};

}  // namespace drem::gui
