#include "threading/ShutDown.h"

#include "threading/ZGuiThread.h"
#include "threading/ZThread.h"

namespace drem::threading {

void ShutDown() {
    // The GUI thread first: its last pass may still stop threads of its own.
    ZGuiThread::Instance().ShutDown();
    ZThread::JoinRetired();
}

}  // namespace drem::threading
