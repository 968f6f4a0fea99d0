/*
 * Decides when long work shows its progress and what percent it shows. Nothing is shown until
 * afterMs has passed since start(), and after that only a percent higher than the last one shown.
 * The clock is passed in, so tests can drive time.
 */
#include "ui/work_progress.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace npcgen {

WorkProgress::WorkProgress()
    : WorkProgress(
          [] {
              // One timer, started on first use and shared by every default WorkProgress, so each
              // reading is milliseconds since that first use.
              static QElapsedTimer since = [] {
                  QElapsedTimer timer;
                  timer.start();
                  return timer;
              }();
              return since.elapsed();
          },
          kAfterMs) {}

WorkProgress::WorkProgress(Clock clock, qint64 afterMs) : clock_(std::move(clock)), afterMs_(afterMs) {}

void WorkProgress::start() {
    startedAt_ = clock_();
    last_ = -1;
}

std::optional<int> WorkProgress::shown(qint64 done, qint64 total) {
    // A total of zero or less gives nothing, which also keeps the division below from dividing by
    // zero.
    if (clock_() - startedAt_ < afterMs_ || total <= 0) return std::nullopt;
    // E.g. 250 done of 1000 gives 25; done beyond total clamps to 100, and a percent equal to or
    // below the last shown gives nothing.
    const int percent = static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
    if (percent <= last_) return std::nullopt;
    last_ = percent;
    return percent;
}

}  // namespace npcgen
