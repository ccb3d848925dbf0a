/*
 * Seed builds the x, y, z, w and carry state from one value; each Integer call shifts x, y, z down
 * one place, feeds in a new difference with a borrow, and returns it plus a fixed offset.
 */
#include "editor/ZRandomMarsaglia.h"

namespace drem::math::random::generator {

ZRandomMarsaglia::ZRandomMarsaglia(std::uint32_t seedValue, std::uint32_t x_, std::uint32_t y_, std::uint32_t z_,
                                   std::uint32_t w_, std::uint32_t c_)
    : x(x_), y(y_), z(z_), w(w_), c(c_) {
    // The state words are taken as given rather than derived from the seed, so Last() answers the
    // seed until the first Integer call.
    seed = seedValue;
    last = seedValue;
}

void ZRandomMarsaglia::Seed(std::uint32_t s) {
    c = 0;
    last = s;
    seed = s;
    x = s ^ 0x1f123bb5u;
    y = s ^ 0x159a55e5u;
    z = s ^ 0xf6a3d9u;
    w = s ^ 0x436cbae9u;
    c = y > z ? 1 : 0;
}

std::uint32_t ZRandomMarsaglia::Integer() {
    const std::uint32_t s = x + c;
    std::uint32_t t;
    if (y > s) {
        t = y - s;
        c = 0;
    } else {
        // Wraps modulo 2^32 and sets the borrow; for example x=5, c=0, y=3 gives s=5, and t =
        // 3-5-18 = 4294967276 with c=1.
        t = y - s - 18u;
        c = 1;
    }
    x = y;
    y = z;
    z = t;
    w = 69069u;
    last = t + 1489463708u;
    return last;
}

}  // namespace drem::math::random::generator
