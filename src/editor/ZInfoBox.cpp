#include "editor/ZInfoBox.h"

#include <atomic>
#include <mutex>
#include <new>

#include "editor/ZDialogPopup.h"

namespace {

std::mutex boxLock;
// Made once and never deleted: a static object's destructor could run after
// the GUI thread's own statics are gone at process exit. Its dialog goes
// with Release.
ZDialogPopup* box = nullptr;

ZDialogPopup* Box() {
    std::lock_guard<std::mutex> hold(boxLock);
    if (!box) box = new (std::nothrow) ZDialogPopup();
    return box;
}

}  // namespace

void ZInfoBox::Show(const char* text, const char* title) {
    if (ZDialogPopup* b = Box()) b->Show(text, title, 0, false);
}

bool ZInfoBox::Up() {
    std::lock_guard<std::mutex> hold(boxLock);
    return box && box->Up();
}

void ZInfoBox::Release() {
    ZDialogPopup* b = nullptr;
    {
        std::lock_guard<std::mutex> hold(boxLock);
        b = box;
    }
    if (b) b->Destroy();
}
