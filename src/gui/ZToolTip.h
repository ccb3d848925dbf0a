#pragma once
// The tooltip window. Placeholder: only what the control tree calls (open,
// close, the list of registered controls); the tooltip work completes it.

#include <vector>

#include "gui/ZControl.h"

namespace drem::gui {

class ZWindow;

class ZToolTip : public ZControl {
public:
    ZToolTip(ZWindow* owner, bool flag);
    ~ZToolTip() override;

    virtual void Open(ZToolTipData* data, const Point& position);
    virtual void Close();

    // Appends the control to `controls` unless it is listed.
    void Register(ZControl* control);
    bool IsOpen() const { return open; }
    ZToolTipData* Current() const { return current; }
    const std::vector<ZControl*>& Controls() const { return controls; }

protected:
    ZWindow* owner;
    ZToolTipData* current = nullptr;
    bool open = false;
    std::vector<ZControl*> controls;
};

}  // namespace drem::gui
