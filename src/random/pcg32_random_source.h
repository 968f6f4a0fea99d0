#pragma once

#include <cstdint>
#include <functional>

#include "random/random_source.h"

namespace npcgen {

// PCG32 (XSH RR, 64-bit state). Re-seeds mix a tick reading into the current
// state through splitmix64, so two re-seeds within one tick still move the
// sequence somewhere new instead of replaying it.
class Pcg32RandomSource final : public RandomSource {
public:
    // Reads the tick that a re-seed mixes in: a clock in production, a
    // counter where a run must be reproducible.
    using TickSource = std::function<std::uint64_t()>;

    Pcg32RandomSource(std::uint64_t seed, TickSource ticks);

    // A source whose re-seeds mix a counter: the same seed gives the same
    // sequence, re-seeds included.
    static Pcg32RandomSource reproducible(std::uint64_t seed);

    float nextUniform() override { return uniform(); }
    float nextUniformFor(int /*lo*/, int /*hi*/) override { return uniform(); }
    void reseedFromClock() override;

    // The raw 32-bit output, for callers that need more than a float.
    std::uint32_t next32() {
        const std::uint64_t old = state_;
        state_ = old * kMultiplier + kIncrement;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        const auto rot = static_cast<std::uint32_t>(old >> 59U);
        return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
    }

private:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

    // 24 bits fill a float's mantissa exactly, so u is never rounded up to 1.
    float uniform() { return static_cast<float>(next32() >> 8) * 0x1.0p-24F; }

    std::uint64_t state_ = 0;
    TickSource ticks_;
};

}  // namespace npcgen
