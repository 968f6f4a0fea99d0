#include "random/pcg32_random_source.h"

#include <utility>

namespace npcgen {
namespace {

std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

Pcg32RandomSource::Pcg32RandomSource(std::uint64_t seed, TickSource ticks)
    : state_(splitmix64(seed)), ticks_(std::move(ticks)) {}

Pcg32RandomSource Pcg32RandomSource::reproducible(std::uint64_t seed) {
    return Pcg32RandomSource(seed, [counter = std::uint64_t{0}]() mutable { return ++counter; });
}

void Pcg32RandomSource::reseedFromClock() {
    // Mixing the current state in (not just the tick) keeps re-seeds within
    // one tick from landing on the same point twice.
    state_ = splitmix64(state_ ^ splitmix64(ticks_()));
}

}  // namespace npcgen
