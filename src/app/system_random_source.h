#pragma once

#include <cstdint>
#include <memory>

#include "random/random_source.h"

namespace npcgen {

// The program's generator: its first state comes from the system's entropy,
// so two starts differ, and each re-seed mixes in a clock reading.
std::unique_ptr<RandomSource> makeSystemRandomSource();

// A number from the system's entropy: the story seed of a run that has no
// seed of its own, so its stories draw nothing from the run's source.
std::uint64_t entropySeed();

// A generator for a reproducible run: re-seeds mix a counter, not the clock,
// so the same seed and options give the same sheets.
std::unique_ptr<RandomSource> makeSeededRandomSource(std::uint64_t seed);

}  // namespace npcgen
