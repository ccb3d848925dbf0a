#pragma once

namespace drem::threading {

// A lock the toolkit can pass around without knowing its kind.
class ZMutexBase {
public:
    virtual ~ZMutexBase() = default;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
};

}  // namespace drem::threading
