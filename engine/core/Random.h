#pragma once
// Seeded random numbers (xoshiro128**): the same seed gives the same sequence on every machine.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextUInt();
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Real in [minInclusive, maxInclusive], both ends reachable.
    float Range(float minInclusive, float maxInclusive);
    // Real in [0, 1], both ends reachable.
    float Value();

    // The world's generator (seeded by the runner's --seed); game code draws from it.
    static Random& Global();

private:
    uint32_t s_[4];
};

} // namespace engine
