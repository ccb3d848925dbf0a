#pragma once
// Holds the toolkit lock for a scope (recursive). When the outermost hold of
// a thread other than the GUI thread ends, the pump holds dropped meanwhile
// are given back: the last one stops and joins the GUI thread, which must
// not happen with the lock held (the GUI thread may be waiting for it).

namespace drem::gui {

class ZToolkitHold {
public:
    ZToolkitHold();
    ~ZToolkitHold();
    ZToolkitHold(const ZToolkitHold&) = delete;
    ZToolkitHold& operator=(const ZToolkitHold&) = delete;
};

}  // namespace drem::gui
