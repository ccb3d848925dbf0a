/*
 * Keeps two process-wide maps behind one mutex, serial to control and X window to control, so each
 * call is atomic against every other thread. Add hands out serials, SetWindow maps windows, and
 * Remove or ForgetWindow drop entries. Each dropped window goes into a fixed ring of recent ids,
 * which Ours checks as well as the live map.
 */
#include "gui/ZControlTable.h"

namespace drem::gui {

ZControlTable& ZControlTable::Instance() {
    // Never destroyed: controls of static objects may go after it would.
    static ZControlTable* table = new ZControlTable;
    return *table;
}

std::uint64_t ZControlTable::Add(ZControl* control) {
    std::lock_guard<std::mutex> guard(lock);
    // Pre-increment makes the first serial 1, so serial 0 is never handed out and BySerial(0)
    // finds nothing.
    const std::uint64_t serial = ++nextSerial;
    bySerial[serial] = control;
    return serial;
}

void ZControlTable::Remove(ZControl* control, std::uint64_t serial) {
    std::lock_guard<std::mutex> guard(lock);
    bySerial.erase(serial);
    // The map is keyed by window, so the whole map is walked and every entry pointing at this
    // control goes.
    for (auto it = byWindow.begin(); it != byWindow.end();) {
        if (it->second == control) {
            // The ring has kRecent (256) slots and wraps: the 257th window remembered (recentNext
            // 256) overwrites slot 0, the oldest.
            recent[recentNext++ % kRecent] = it->first;
            it = byWindow.erase(it);
        } else {
            ++it;
        }
    }
}

void ZControlTable::SetWindow(ZControl* control, Window window) {
    // Window 0 is never mapped or remembered, so lookups of 0 find nothing.
    if (!window) return;
    std::lock_guard<std::mutex> guard(lock);
    byWindow[window] = control;
}

void ZControlTable::ForgetWindow(Window window) {
    if (!window) return;
    std::lock_guard<std::mutex> guard(lock);
    byWindow.erase(window);
    recent[recentNext++ % kRecent] = window;
}

ZControl* ZControlTable::ByWindow(Window window) const {
    if (!window) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    auto found = byWindow.find(window);
    return found == byWindow.end() ? nullptr : found->second;
}

ZControl* ZControlTable::BySerial(std::uint64_t serial) const {
    std::lock_guard<std::mutex> guard(lock);
    auto found = bySerial.find(serial);
    return found == bySerial.end() ? nullptr : found->second;
}

bool ZControlTable::Ours(XID window) const {
    if (!window) return false;
    std::lock_guard<std::mutex> guard(lock);
    if (byWindow.count(window)) return true;
    // Unused slots hold 0, which cannot match here because window 0 already answered false.
    for (XID known : recent) {
        if (known == window) return true;
    }
    return false;
}

std::size_t ZControlTable::Count() const {
    std::lock_guard<std::mutex> guard(lock);
    return bySerial.size();
}

std::size_t ZControlTable::WindowCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return byWindow.size();
}

}  // namespace drem::gui
