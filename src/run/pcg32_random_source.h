#pragma once

#include <cstdint>
#include <functional>

#include "run/random_source.h"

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

    float nextUniform() override;
    void reseedFromClock() override;

    // The raw 32-bit output, for callers that need more than a float.
    std::uint32_t next32();

private:
    std::uint64_t state_ = 0;
    TickSource ticks_;
};

}  // namespace npcgen
