/*
 * ZRandom holds the seed and the last output; ZRandomMarsaglia adds the words x, y, z, w and the
 * carry, which Seed or the six-value constructor set and Integer advances, with a read-only
 * accessor for each.
 */
#pragma once
#include <cstdint>

namespace drem::math::random::generator {

class ZRandom {
public:
    virtual ~ZRandom() = default;

protected:
    std::uint32_t last = 0;
    std::uint32_t seed = 0;
};

// Marsaglia's subtract-with-borrow generator; gives windows unique names.
class ZRandomMarsaglia : public ZRandom {
public:
    // Leaves every word, the seed and the last output zero until Seed is called.
    ZRandomMarsaglia() = default;
    ZRandomMarsaglia(std::uint32_t seedValue, std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t w, std::uint32_t c);

    void Seed(std::uint32_t s);
    std::uint32_t Integer();

    std::uint32_t X() const { return x; }
    std::uint32_t Y() const { return y; }
    std::uint32_t Z() const { return z; }
    std::uint32_t W() const { return w; }
    std::uint32_t Carry() const { return c; }
    std::uint32_t Last() const { return last; }

private:
    std::uint32_t x = 0, y = 0, z = 0, w = 0, c = 0;
};

}  // namespace drem::math::random::generator
