#pragma once

#include <cstdint>

namespace npcgen {

// One step of splitmix64 over `state`: a small, well-known stream, enough
// for shuffling and for the draws that keep apart from a run's own source.
inline std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace npcgen
