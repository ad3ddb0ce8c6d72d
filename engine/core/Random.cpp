/*
 * Expands a 64-bit seed into four state words and draws every number from them through NextUInt.
 * Value and both Range methods take one draw each, except that an empty integer range takes none,
 * so results depend on the order of calls.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    // x moves on between the calls and the mixing is one-to-one, so a and b differ and the state
    // cannot be all zero.
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

bool Random::SetState(const std::array<uint32_t, 4>& state) {
    if ((state[0] | state[1] | state[2] | state[3]) == 0) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        s_[i] = state[static_cast<std::size_t>(i)];
    }
    return true;
}

uint32_t Random::NextUInt() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, as the difference of two ints can overflow. For Range(1, 7) the span is 6,
    // and a draw of 0x80000000 scales to 3, giving 4.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for game use and avoids a modulo.
    return minInclusive + static_cast<int>((static_cast<uint64_t>(NextUInt()) * span) >> 32);
}

float Random::Value() {
    // The top 24 bits fit a float exactly, so the largest draw gives exactly 1.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Random& Random::Global() {
    static Random global;
    return global;
}

} // namespace engine
