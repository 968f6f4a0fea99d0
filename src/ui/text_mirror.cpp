#include "ui/text_mirror.h"

#include <QTextCursor>
#include <QTextDocument>

namespace npcgen {
TextMirror::TextMirror(QTextDocument& document, QObject* parent)
    : QObject(parent), document_(document), text_(document.toRawText()) {
    connect(&document_, &QTextDocument::contentsChange, this, &TextMirror::follow);
}

void TextMirror::follow(int position, int removed, int added) {
    // The raw text has one character fewer than the document: the last
    // block's end is not in it.
    const qsizetype length = document_.characterCount() - 1;
    const bool fits = position >= 0 && removed >= 0 && added >= 0 && position + removed <= text_.size() &&
                      text_.size() - removed + added == length;
    const std::optional<QString> expected = std::exchange(expected_, std::nullopt);
    if (expected && expected->size() == length) {
        text_ = *expected;
    } else if (!fits) {
        text_ = document_.toRawText();
    } else {
        QTextCursor cursor(&document_);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        text_.replace(position, removed, cursor.selectedText());
    }
    emit changed();
}

}  // namespace npcgen
