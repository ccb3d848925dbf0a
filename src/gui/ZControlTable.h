#pragma once
// The live controls of the process, found by X window and by serial number.
//
// Events carry only a window id, and posted work outlives the moment it was
// posted; both find their control here instead of trusting a pointer read
// back from the server or kept in a request: a control that is gone is
// simply not found. Also remembers the windows we destroyed lately, whose
// late events and BadWindow errors are expected and ignored.

#include <X11/Xlib.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace drem::gui {

class ZControl;

class ZControlTable {
public:
    static ZControlTable& Instance();

    // A new serial for a control coming to life.
    std::uint64_t Add(ZControl* control);
    // Forgets the control and its window.
    void Remove(ZControl* control, std::uint64_t serial);
    void SetWindow(ZControl* control, Window window);
    // Forgets the window (destroyed), remembering it as recently ours.
    void ForgetWindow(Window window);

    ZControl* ByWindow(Window window) const;
    ZControl* BySerial(std::uint64_t serial) const;
    // A window of a live control, or one destroyed lately.
    bool Ours(XID window) const;
    std::size_t Count() const;
    std::size_t WindowCount() const;

private:
    static constexpr std::size_t kRecent = 256;

    mutable std::mutex lock;
    std::uint64_t nextSerial = 0;
    std::unordered_map<std::uint64_t, ZControl*> bySerial;
    std::unordered_map<Window, ZControl*> byWindow;
    XID recent[kRecent] = {};
    std::size_t recentNext = 0;
};

}  // namespace drem::gui
