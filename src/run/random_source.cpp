#include "run/random_source.h"

#include <cmath>

namespace npcgen {

std::int16_t RollRange(RandomSource& random, int lo, int hi) {
    // The product is formed in double so that no float rounding can push a
    // u just below 1 up to hi + 1.
    random.onRollRange(lo, hi);
    const double u = random.nextUniform();
    const double span = static_cast<double>(hi) - lo + 1.0;
    return static_cast<std::int16_t>(std::floor(span * u) + lo);
}

}  // namespace npcgen
