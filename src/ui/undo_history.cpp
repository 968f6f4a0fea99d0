#include "ui/undo_history.h"

#include <utility>
#include <vector>

namespace npcgen {

UndoHistory::UndoHistory() { states_.push_back(State{std::make_shared<QString>(), 0, {}}); }

QString UndoHistory::textOf(const State& state) {
    if (state.tail.isEmpty() && state.length == state.buffer->size()) return *state.buffer;
    return state.buffer->left(state.length) + state.tail;
}

QString UndoHistory::text() const { return textOf(states_[at_]); }

void UndoHistory::replace(QString after) {
    const qsizetype length = after.size();
    push(State{std::make_shared<QString>(std::move(after)), length, {}});
}

void UndoHistory::append(qsizetype keep, const QString& addition) {
    dropRedo();
    State& current = states_[at_];
    if (!current.tail.isEmpty() || current.length != current.buffer->size()) {
        // Back here by undo: the buffer runs on past this text, so start a
        // buffer of its own rather than cut the one the older states share.
        current = State{std::make_shared<QString>(textOf(current)), 0, {}};
        current.length = current.buffer->size();
    }
    // The text before the step keeps the characters the step replaces as its
    // tail; the shared buffer goes on with the addition. Older states that
    // share it read only characters before `keep`, which stay as they are.
    const std::shared_ptr<QString> buffer = current.buffer;
    current.tail = buffer->mid(keep);
    current.length = keep;
    buffer->truncate(keep);
    buffer->append(addition);
    push(State{buffer, buffer->size(), {}});
}

QString UndoHistory::undo() {
    if (canUndo()) --at_;
    return text();
}

QString UndoHistory::redo() {
    if (canRedo()) ++at_;
    return text();
}

void UndoHistory::dropRedo() { states_.resize(at_ + 1); }

std::size_t UndoHistory::bytes() const {
    std::vector<const QString*> counted;
    std::size_t total = 0;
    for (const State& state : states_) {
        total += static_cast<std::size_t>(state.tail.capacity()) * sizeof(QChar);
        const QString* buffer = state.buffer.get();
        bool seen = false;
        for (const QString* other : counted) seen = seen || other == buffer;
        if (seen) continue;
        counted.push_back(buffer);
        total += static_cast<std::size_t>(buffer->capacity()) * sizeof(QChar);
    }
    return total;
}

void UndoHistory::push(State state) {
    dropRedo();
    states_.push_back(std::move(state));
    ++at_;
    trim();
}

void UndoHistory::trim() {
    while (undoHistoryOverBudget(static_cast<int>(at_), bytes())) {
        states_.pop_front();
        --at_;
    }
}

}  // namespace npcgen
