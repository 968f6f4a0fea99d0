#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace npcgen {

// How far long work has come, said only once it has gone on for a while
// (half a second): shorter work shows the busy cursor alone, and a bar that
// flashes up and away tells nobody anything.
class WorkProgress {
public:
    // Milliseconds from any fixed point.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kAfterMs = 500;

    // The steady clock, half a second.
    WorkProgress();
    // `clock` and the time after which to speak (tests set both).
    WorkProgress(Clock clock, qint64 afterMs);

    // New work starts now.
    void start();
    // The percent of `done` in `total` to show now, or nothing: too early,
    // or not a whole percent further than last shown.
    std::optional<int> shown(qint64 done, qint64 total);
    // Whether a percent was shown since start().
    bool spoke() const { return last_ >= 0; }

private:
    Clock clock_;
    qint64 afterMs_;
    qint64 startedAt_ = 0;
    int last_ = -1;
};

}  // namespace npcgen
