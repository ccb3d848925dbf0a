#include "gui/ZToolkitHold.h"

#include "gui/ZEventPump.h"
#include "threading/ZGuiThread.h"

namespace drem::gui {

ZToolkitHold::ZToolkitHold() { threading::ZGuiThread::Instance().ToolkitLock().lock(); }

ZToolkitHold::~ZToolkitHold() {
    threading::ZGuiThread& gui = threading::ZGuiThread::Instance();
    gui.ToolkitLock().unlock();
    if (gui.ToolkitLock().HeldByCaller() || gui.OnThread()) return;
    ZEventPump::FlushDrops();
    // A thread that ended while it could not be joined (an idle timer
    // deleted under the lock drops its hold there) is joined now.
    gui.Reap();
}

}  // namespace drem::gui
