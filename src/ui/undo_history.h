#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

#include "frontend/undo_budget.h"

namespace npcgen {

// The texts the output box has held around its whole-text steps ("Generate",
// "Generate and add", "Clear text", and the typing between two such steps
// taken as one step), for undoing and redoing them. The box's document
// records the typing since the last step itself; this keeps what came before.
//
// Memory: as the front ends' undo budget allows (undoHistoryOverBudget:
// the last 10 steps, and at most 64 MB of text, as UTF-8, besides the text
// shown, but always at least the last step). A step that adds a run to the
// text shares its characters with the text before it instead of copying
// them, so adding run after run keeps one copy of the text, not one per
// step, and counts only once.
class UndoHistory {
public:
    static constexpr int kMaxSteps = kUndoSteps;
    static constexpr std::size_t kMaxBytes = kUndoBytes;

    UndoHistory();

    // The text of the current position.
    QString text() const;
    // Names the current position: no other position of this history has
    // had the same id.
    quint64 currentId() const { return states_[at_].id; }

    // A step from the current text to `after` (`utf8Bytes` long in UTF-8,
    // when the caller knows it); drops what could be redone.
    void replace(QString after, std::optional<std::size_t> utf8Bytes = std::nullopt);
    // A step that keeps the first `keep` characters of the current text and
    // puts `addition` after them; drops what could be redone.
    void append(qsizetype keep, const QString& addition);

    bool canUndo() const { return at_ > 0; }
    bool canRedo() const { return at_ + 1 < states_.size(); }
    // Move one step back or forward and give the text there.
    QString undo();
    QString redo();
    // Forgets the steps that could be redone (new typing makes them stale).
    void dropRedo();

    // The steps that can be undone, and the bytes the texts kept besides
    // the current one take as UTF-8 (the budget's measure).
    int undoSteps() const { return static_cast<int>(at_); }
    std::size_t keptBytes() const;

private:
    // A text: the first `length` characters of a buffer that later states
    // may extend, then a short tail of its own (the blank lines an added run
    // replaced).
    struct Buffer {
        QString text;
        std::size_t utf8 = 0;  // the size of `text` as UTF-8
    };
    struct State {
        std::shared_ptr<Buffer> buffer;
        qsizetype length = 0;
        QString tail;
        std::size_t utf8 = 0;  // the size of the state's text as UTF-8
        quint64 id = 0;
    };

    static QString textOf(const State& state);
    State makeState(QString text, std::optional<std::size_t> utf8Bytes = std::nullopt);
    void push(State state);
    void trim();

    std::deque<State> states_;
    std::size_t at_ = 0;
    quint64 nextId_ = 0;
};

}  // namespace npcgen
