/*
 * Builds the program's random sources: one seeded from system entropy whose re-seeds mix in a
 * nanosecond clock reading, and a reproducible one from a given seed.
 */
#include "app/system_random_source.h"

#include <chrono>
#include <random>

#include "random/pcg32_random_source.h"

namespace npcgen {

std::uint64_t entropySeed() {
    std::random_device entropy;
    // Two entropy draws are joined as the high and low halves of one 64-bit seed.
    return (std::uint64_t{entropy()} << 32U) | entropy();
}

std::unique_ptr<RandomSource> makeSystemRandomSource() {
    const std::uint64_t seed = entropySeed();
    return std::make_unique<Pcg32RandomSource>(seed, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    });
}

std::unique_ptr<RandomSource> makeSeededRandomSource(std::uint64_t seed) {
    return std::make_unique<Pcg32RandomSource>(Pcg32RandomSource::reproducible(seed));
}

}  // namespace npcgen
