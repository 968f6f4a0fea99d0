#pragma once

#include <cstdint>

namespace npcgen {

// The one pseudo-random sequence every decision of a run draws from.
// Injected by the caller, so tests can script draws and programs can seed.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // The next value u of the sequence, 0 <= u < 1.
    virtual float nextUniform() = 0;

    // Moves the sequence to a new point derived from the clock (or whatever
    // tick the source was built with); never back to a point already given.
    virtual void reseedFromClock() = 0;

    // The next value for a RollRange(lo, hi) draw. A scripted source checks
    // the range here, so a test fails loudly when draws go out of order;
    // other sources just give nextUniform(). One virtual call per draw keeps
    // the hot path cheap.
    virtual float nextUniformFor(int /*lo*/, int /*hi*/) { return nextUniform(); }
};

// A whole number from lo to hi, both included: floor((hi - lo + 1) * u) + lo.
// Takes exactly one value of the sequence, even where the caller then
// overrides the result.
inline std::int16_t RollRange(RandomSource& random, int lo, int hi) {
    // The product is formed in double so that no float rounding can push a
    // u just below 1 up to hi + 1. It is never negative, so truncating is
    // the floor.
    const double u = random.nextUniformFor(lo, hi);
    const double span = static_cast<double>(hi) - lo + 1.0;
    return static_cast<std::int16_t>(static_cast<int>(span * u) + lo);
}

}  // namespace npcgen
