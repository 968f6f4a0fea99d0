#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "random/random_source.h"

namespace npcgen::testing {

// One expected step of a scripted sequence: a RollRange(lo, hi) draw that
// must yield `roll`, or a re-seed.
struct Step {
    bool reseed = false;
    int lo = 0;
    int hi = 0;
    int roll = 0;
};

// A RollRange(lo, hi) draw that yields `roll`.
inline Step draw(int lo, int hi, int roll) { return Step{false, lo, hi, roll}; }
// A re-seed.
inline Step reseed() { return Step{true, 0, 0, 0}; }

// A RandomSource that gives the rolls a test asks for and fails the test at
// the first draw or re-seed that comes out of the expected order or range.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<Step> steps) : steps_(steps) {}

    // Appends more expected steps.
    ScriptedRandom& then(std::initializer_list<Step> steps) {
        steps_.insert(steps_.end(), steps);
        return *this;
    }

    // Every scripted step was taken, and no more.
    bool finished() const { return next_ == steps_.size() && !overrun_; }
    std::size_t taken() const { return next_; }

    float nextUniformFor(int lo, int hi) override {
        const Step* step = expect("RollRange(" + std::to_string(lo) + ", " + std::to_string(hi) + ")");
        if (step == nullptr) return 0.0F;
        if (step->reseed || step->lo != lo || step->hi != hi) {
            ADD_FAILURE() << "step " << next_ << ": expected " << describe(*step) << ", got RollRange("
                          << lo << ", " << hi << ")";
        }
        if (step->roll < lo || step->roll > hi) {
            ADD_FAILURE() << "step " << next_ << ": scripted roll " << step->roll << " is outside "
                          << describe(*step);
        }
        ++next_;
        // The middle of the roll's slice of [0, 1): RollRange turns it back
        // into exactly that roll.
        const double span = static_cast<double>(hi) - lo + 1.0;
        return static_cast<float>((step->roll - lo + 0.5) / span);
    }

    float nextUniform() override {
        ADD_FAILURE() << "step " << next_ << ": a value was taken outside RollRange";
        return 0.0F;
    }

    void reseedFromClock() override {
        const Step* step = expect("re-seed");
        if (step == nullptr) return;
        if (!step->reseed) ADD_FAILURE() << "step " << next_ << ": expected " << describe(*step) << ", got a re-seed";
        ++next_;
    }

private:
    const Step* expect(const std::string& what) {
        if (next_ < steps_.size()) return &steps_[next_];
        if (!overrun_) ADD_FAILURE() << "step " << next_ << ": the script has ended, got " << what;
        overrun_ = true;
        return nullptr;
    }

    static std::string describe(const Step& step) {
        if (step.reseed) return "a re-seed";
        return "RollRange(" + std::to_string(step.lo) + ", " + std::to_string(step.hi) + ") = " +
               std::to_string(step.roll);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool overrun_ = false;
};

}  // namespace npcgen::testing
