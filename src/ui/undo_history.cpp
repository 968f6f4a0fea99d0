#include "ui/undo_history.h"

#include <utility>
#include <vector>

namespace npcgen {
namespace {

// The size of `text` as UTF-8.
std::size_t utf8Size(QStringView text) {
    std::size_t size = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // A surrogate pair (4 bytes) is two units of 2 each.
        size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : QChar::isSurrogate(unit) ? 2 : 3;
    }
    return size;
}

}  // namespace

UndoHistory::UndoHistory() { states_.push_back(makeState(QString())); }

UndoHistory::State UndoHistory::makeState(QString text, std::optional<std::size_t> utf8Bytes) {
    State state;
    state.length = text.size();
    state.utf8 = utf8Bytes ? *utf8Bytes : utf8Size(text);
    state.buffer = std::make_shared<Buffer>(Buffer{std::move(text), state.utf8});
    state.id = nextId_++;
    return state;
}

QString UndoHistory::textOf(const State& state) {
    const QString& buffer = state.buffer->text;
    if (state.tail.isEmpty() && state.length == buffer.size()) return buffer;
    return buffer.left(state.length) + state.tail;
}

QString UndoHistory::text() const { return textOf(states_[at_]); }

void UndoHistory::replace(QString after, std::optional<std::size_t> utf8Bytes) {
    push(makeState(std::move(after), utf8Bytes));
}

void UndoHistory::append(qsizetype keep, const QString& addition) {
    dropRedo();
    State& current = states_[at_];
    if (!current.tail.isEmpty() || current.length != current.buffer->text.size()) {
        // Back here by undo: the buffer runs on past this text, so start a
        // buffer of its own rather than cut the one the older states share.
        const quint64 id = current.id;  // the same text: the same position
        current = makeState(textOf(current));
        current.id = id;
    }
    // The text before the step keeps the characters the step replaces as its
    // tail; the shared buffer goes on with the addition. Older states that
    // share it read only characters before `keep`, which stay as they are.
    const std::shared_ptr<Buffer> buffer = current.buffer;
    current.tail = buffer->text.mid(keep);
    current.length = keep;
    const std::size_t tailUtf8 = utf8Size(current.tail);
    buffer->text.truncate(keep);
    buffer->text.append(addition);
    buffer->utf8 = buffer->utf8 - tailUtf8 + utf8Size(addition);
    State added;
    added.buffer = buffer;
    added.length = buffer->text.size();
    added.utf8 = buffer->utf8;
    added.id = nextId_++;
    push(std::move(added));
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

std::size_t UndoHistory::keptBytes() const {
    std::vector<const Buffer*> counted;
    std::size_t total = 0;
    for (const State& state : states_) {
        total += utf8Size(state.tail);
        const Buffer* buffer = state.buffer.get();
        bool seen = false;
        for (const Buffer* other : counted) seen = seen || other == buffer;
        if (seen) continue;
        counted.push_back(buffer);
        total += buffer->utf8;
    }
    // The text shown is not kept for undo: it is the box's.
    return total - states_[at_].utf8;
}

void UndoHistory::push(State state) {
    dropRedo();
    states_.push_back(std::move(state));
    ++at_;
    trim();
}

void UndoHistory::trim() {
    while (undoHistoryOverBudget(static_cast<int>(at_), keptBytes())) {
        states_.pop_front();
        --at_;
    }
}

}  // namespace npcgen
