#pragma once
// Seeded random numbers (xoshiro128**): the same seed gives the same sequence on every machine.

#include <array>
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

    // The generator's whole state, to go on later from the same point.
    std::array<uint32_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    // Goes on from a state State gave; false, leaving the generator as it was, for the all-zero state (which
    // would give zeros for ever).
    bool SetState(const std::array<uint32_t, 4>& state);

private:
    uint32_t s_[4];
};

} // namespace engine
