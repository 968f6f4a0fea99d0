#include "run/pcg32_random_source.h"

#include <utility>

namespace npcgen {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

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

std::uint32_t Pcg32RandomSource::next32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

float Pcg32RandomSource::nextUniform() {
    // 24 bits fill a float's mantissa exactly, so u is never rounded up to 1.
    return static_cast<float>(next32() >> 8) * 0x1.0p-24F;
}

void Pcg32RandomSource::reseedFromClock() {
    // Mixing the current state in (not just the tick) keeps re-seeds within
    // one tick from landing on the same point twice.
    state_ = splitmix64(state_ ^ splitmix64(ticks_()));
}

}  // namespace npcgen
