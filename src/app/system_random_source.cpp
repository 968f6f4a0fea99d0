#include "app/system_random_source.h"

#include <chrono>
#include <random>

#include "random/pcg32_random_source.h"

namespace npcgen {

std::unique_ptr<RandomSource> makeSystemRandomSource() {
    std::random_device entropy;
    const std::uint64_t seed = (std::uint64_t{entropy()} << 32U) | entropy();
    return std::make_unique<Pcg32RandomSource>(seed, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    });
}

std::unique_ptr<RandomSource> makeSeededRandomSource(std::uint64_t seed) {
    return std::make_unique<Pcg32RandomSource>(Pcg32RandomSource::reproducible(seed));
}

}  // namespace npcgen
