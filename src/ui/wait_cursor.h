#pragma once

#include <QGuiApplication>

#include <cstddef>

namespace npcgen {

// Shows the busy cursor for its lifetime, when the work is long enough to
// be noticed (about half a second or more); shown at once, so the window
// says it is busy before it stops answering.
class WaitCursor {
public:
    explicit WaitCursor(bool active) : active_(active) {
        if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_;
};

// Characters whose cards, actors or sheets take about half a second to
// make or read.
inline constexpr std::size_t kManyCards = 500;
// Characters of text (a text of this many takes about half a second to
// lay out or read).
inline constexpr qsizetype kLongText = 2'000'000;

}  // namespace npcgen
