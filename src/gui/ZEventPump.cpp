#include "gui/ZEventPump.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "gui/ZControl.h"
#include "gui/ZXConnection.h"
#include "threading/ZGuiThread.h"

namespace drem::gui {

namespace {

using threading::ZGuiThread;

std::mutex connectLock;
int registeredFd = -1;
unsigned registeredGeneration = 0;
std::atomic<unsigned long> dispatched{0};
std::atomic<int> pendingDrops{0};

#if defined(__x86_64__)
// A page below 4 GiB holding `movabs rax, eventProc; jmp rax`, so that a
// host reading one 32-bit item gets an address it can call. Mapped once and
// kept for the life of the process (the library is never unmapped, and a
// host may call it after our windows are gone: it then answers 0).
std::uintptr_t MakeTrampoline() {
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (page == MAP_FAILED) return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(page);
    if (at + 4096 > 0xFFFFFFFFull) {
        munmap(page, 4096);
        return 0;
    }
    int (*target)(XEvent*) = &ZControl::eventProc;
    const auto address = reinterpret_cast<std::uint64_t>(target);
    unsigned char code[12] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
    std::memcpy(code + 2, &address, sizeof address);
    std::memcpy(page, code, sizeof code);
    if (mprotect(page, 4096, PROT_READ | PROT_EXEC) != 0) {
        munmap(page, 4096);
        return 0;
    }
    __builtin___clear_cache(static_cast<char*>(page), static_cast<char*>(page) + sizeof code);
    return at;
}
#endif

}  // namespace

bool ZEventPump::Hold() {
    if (!ZGuiThread::Instance().Retain()) return false;
    Connect();
    return true;
}

void ZEventPump::Drop() {
    ZGuiThread& gui = ZGuiThread::Instance();
    if (!gui.OnThread() && gui.ToolkitLock().HeldByCaller()) {
        pendingDrops.fetch_add(1);
        return;
    }
    gui.Release();
}

void ZEventPump::FlushDrops() {
    ZGuiThread& gui = ZGuiThread::Instance();
    if (gui.ToolkitLock().HeldByCaller()) return;
    int pending = pendingDrops.load();
    while (pending > 0) {
        if (pendingDrops.compare_exchange_weak(pending, pending - 1)) {
            gui.Release();
            pending = pendingDrops.load();
        }
    }
}

void ZEventPump::Connect() {
    Display* display = XDisplay();
    if (!display) return;
    const int fd = ConnectionNumber(display);
    const unsigned generation = ZXConnection::Generation();
    // The toolkit lock first, always: removing a descriptor takes it.
    std::lock_guard<ZGuiThread::Lock> hold(ZGuiThread::Instance().ToolkitLock());
    std::lock_guard<std::mutex> guard(connectLock);
    if (registeredFd == fd && registeredGeneration == generation) return;
    if (registeredFd >= 0) ZGuiThread::Instance().RemoveDescriptor(registeredFd);
    registeredFd = ZGuiThread::Instance().AddDescriptor(fd, &ZEventPump::Drain, nullptr, true) ? fd : -1;
    registeredGeneration = generation;
}

void ZEventPump::Disconnect() {
    std::lock_guard<ZGuiThread::Lock> hold(ZGuiThread::Instance().ToolkitLock());
    std::lock_guard<std::mutex> guard(connectLock);
    if (registeredFd >= 0) ZGuiThread::Instance().RemoveDescriptor(registeredFd);
    registeredFd = -1;
}

void ZEventPump::Drain(void*) {
    Display* display = XDisplay();
    if (!display) return;
    // XPending flushes and reads what the socket holds without waiting.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        dispatched.fetch_add(1, std::memory_order_relaxed);
        ZControl::eventProc(&event);
    }
    XFlush(display);
}

bool ZEventPump::OnPumpThread() { return ZGuiThread::Instance().OnThread(); }

bool ZEventPump::Running() { return ZGuiThread::Instance().Running(); }

bool ZEventPump::EventProcItem(unsigned long* item) {
#if defined(__x86_64__)
    static const std::uintptr_t trampoline = MakeTrampoline();
    if (!trampoline) return false;
    if (item) *item = static_cast<unsigned long>(trampoline);
    return true;
#elif defined(__i386__)
    int (*function)(XEvent*) = &ZControl::eventProc;
    if (item) *item = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(function));
    return true;
#else
    // No form a 32-bit reader cannot misread: no property.
    (void)item;
    return false;
#endif
}

void ZEventPump::Publish(Display* display, Window window) {
    unsigned long item = 0;
    if (!display || !window || !EventProcItem(&item)) return;
    const Atom atom = XInternAtom(display, "_XEventProc", False);
    // Format 32 items are passed as longs.
    const long value = static_cast<long>(item);
    XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value),
                    1);
}

unsigned long ZEventPump::Dispatched() { return dispatched.load(); }

}  // namespace drem::gui
