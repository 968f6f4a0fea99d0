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

    // Told the range of the RollRange draw about to take the next value. A
    // scripted source checks it, so a test fails loudly when draws go out of
    // order; other sources ignore it.
    virtual void onRollRange(int /*lo*/, int /*hi*/) {}
};

// A whole number from lo to hi, both included: floor((hi - lo + 1) * u) + lo.
// Takes exactly one value of the sequence, even where the caller then
// overrides the result.
std::int16_t RollRange(RandomSource& random, int lo, int hi);

}  // namespace npcgen
