#pragma once
#include <vector>

namespace drem::gui {

// Eight colours allocated at construction: white, blue, yellow, red,
// magenta, cyan, a dark yellow-green and a pale orange.
class ZColourListSimple {
public:
    ZColourListSimple();
    virtual ~ZColourListSimple() = default;

    int Get(int index) const;
    int Count() const { return static_cast<int>(colours.size()); }

private:
    std::vector<int> colours;
};

}  // namespace drem::gui
