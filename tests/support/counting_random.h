#pragma once

#include "random/random_source.h"

namespace npcgen::testing {

// Passes every value and re-seed through to another source and counts them.
class CountingRandom final : public RandomSource {
public:
    explicit CountingRandom(RandomSource& inner) : inner_(inner) {}

    float nextUniform() override {
        ++draws;
        return inner_.nextUniform();
    }

    void reseedFromClock() override {
        ++reseeds;
        inner_.reseedFromClock();
    }

    int draws = 0;
    int reseeds = 0;

private:
    RandomSource& inner_;
};

}  // namespace npcgen::testing
