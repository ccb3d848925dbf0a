#pragma once

namespace drem::threading {

// One registered idle function: an argument and the address of a function
// pointer (the pointer is read at every call, so its owner may change it).
struct ZIdleData {
    void* argument = nullptr;
    void (**function)(void*) = nullptr;

    bool operator==(const ZIdleData& other) const {
        return argument == other.argument && function == other.function;
    }
    bool operator!=(const ZIdleData& other) const { return !(*this == other); }
};

}  // namespace drem::threading
