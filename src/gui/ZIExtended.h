#pragma once

namespace drem::gui {

// The root of the toolkit's objects: deleted through a base pointer.
class ZIExtended {
public:
    virtual ~ZIExtended() = default;
};

}  // namespace drem::gui
