#include "writing/large_output.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

namespace npcgen {

void reserveLargeOutput(std::string& out, std::size_t bytes) {
    out.reserve(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole huge pages inside the room; a refusal changes nothing.
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + out.capacity()) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace npcgen
