#pragma once
// The one uniform 32-bit generator behind every random draw of the engine and the game.
// Seedable so that tests, the simulation and replays are deterministic.
#include <cstdint>

namespace eng {

class Random {
public:
    static Random& instance();
    void seed(uint64_t seed);
    uint32_t next32();
    // Uniform in [0, n); 0 when n is 0. Draws "modulo n" as the game's rules state.
    uint32_t below(uint32_t n) { return n ? next32() % n : 0; }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next32() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float signedUnit() { return unit() * 2.f - 1.f; }

private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
    uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

// Shorthand for Random::instance().next32().
inline uint32_t random32() { return Random::instance().next32(); }

}  // namespace eng
