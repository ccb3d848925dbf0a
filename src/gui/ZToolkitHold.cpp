/*
 * A scoped, recursive toolkit lock whose release may give back pump holds that were dropped
 * meanwhile.
 */
#include "gui/ZToolkitHold.h"

#include "gui/ZEventPump.h"
#include "threading/ZGuiThread.h"

namespace drem::gui {

ZToolkitHold::ZToolkitHold() { threading::ZGuiThread::Instance().ToolkitLock().lock(); }

ZToolkitHold::~ZToolkitHold() {
    threading::ZGuiThread& gui = threading::ZGuiThread::Instance();
    gui.ToolkitLock().unlock();
    // The lock is released first; only the outermost hold on a non-GUI thread flushes.
    if (!gui.ToolkitLock().HeldByCaller() && !gui.OnThread()) ZEventPump::FlushDrops();
}

}  // namespace drem::gui
