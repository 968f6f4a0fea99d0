#include "ui/text_mirror.h"

#include <QTextCursor>
#include <QTextDocument>

namespace npcgen {
namespace {

// Pieces are cut this long; an edit grows or shrinks its piece, which is
// cut again once it is twice as long.
constexpr qsizetype kPiece = qsizetype{1} << 16;

}  // namespace

TextMirror::TextMirror(QTextDocument& document, QObject* parent) : QObject(parent), document_(document) {
    setWhole(document.toRawText());
    connect(&document_, &QTextDocument::contentsChange, this, &TextMirror::follow);
}

QString TextMirror::joined(const Snapshot& snapshot) {
    if (snapshot.size() == 1) return snapshot.front();
    qsizetype size = 0;
    for (const QString& piece : snapshot) size += piece.size();
    QString text;
    text.reserve(size);
    for (const QString& piece : snapshot) text += piece;
    return text;
}

void TextMirror::setWhole(const QString& raw) {
    pieces_.clear();
    pieces_.reserve(static_cast<std::size_t>(raw.size() / kPiece + 1));
    for (qsizetype at = 0; at < raw.size(); at += kPiece) pieces_.push_back(raw.mid(at, kPiece));
}

qsizetype TextMirror::size() const {
    qsizetype size = 0;
    for (const QString& piece : pieces_) size += piece.size();
    return size;
}

void TextMirror::follow(int position, int removed, int added) {
    // The raw text has one character fewer than the document: the last
    // block's end is not in it.
    const qsizetype length = document_.characterCount() - 1;
    const qsizetype before = size();
    const bool fits = position >= 0 && removed >= 0 && added >= 0 && position + removed <= before &&
                      before - removed + added == length;
    if (expected_ && expected_->size() == length) {
        setWhole(*std::exchange(expected_, std::nullopt));
        emit changed();
        return;
    }
    if (!fits) {
        setWhole(document_.toRawText());
        emit changed();
        return;
    }
    // The piece the edit starts in; an edit that reaches past its end (a
    // large deletion or paste) is rare enough to take the whole text again.
    std::size_t index = 0;
    qsizetype start = 0;
    while (index + 1 < pieces_.size() && start + pieces_[index].size() < position) {
        start += pieces_[index].size();
        ++index;
    }
    if (pieces_.empty() || position + removed > start + pieces_[index].size()) {
        setWhole(document_.toRawText());
        emit changed();
        return;
    }
    QTextCursor cursor(&document_);
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    QString& piece = pieces_[index];
    piece.replace(position - start, removed, cursor.selectedText());
    if (piece.size() > 2 * kPiece) {
        const QString whole = std::exchange(piece, QString());
        Snapshot cut;
        for (qsizetype at = 0; at < whole.size(); at += kPiece) cut.push_back(whole.mid(at, kPiece));
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(index));
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index), cut.begin(), cut.end());
    } else if (piece.isEmpty() && pieces_.size() > 1) {
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    emit changed();
}

}  // namespace npcgen
