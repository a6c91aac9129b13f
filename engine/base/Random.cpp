/*
 * Draws random numbers from a PCG32 state that one multiply-and-add advances per call; the shared
 * instance takes its seed from the clock on first use, so repeatable runs must call seed() on it.
 */
#include "engine/base/Random.h"

#include <chrono>

namespace eng {

Random& Random::instance() {
    static Random r = [] {
        Random g;
        g.seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return g;
    }();
    return r;
}

// PCG32 (XSH RR).
void Random::seed(uint64_t s) {
    state_ = 0;
    // The increment must be odd for the state to visit all 2^64 values.
    inc_ = (s << 1u) | 1u;
    next32();
    state_ += s ^ 0x9E3779B97F4A7C15ULL;
    next32();
}

uint32_t Random::next32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

}  // namespace eng
