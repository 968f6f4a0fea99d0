#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

namespace npcgen {

// A copy of a document's raw text (blocks ended by U+2029), kept current
// edit by edit, so that work away from the window (the recovery copy, the
// cast list) can take the whole text at once without asking the document
// for it: the document gives its text only slowly, in the window's thread.
//
// The copy is kept in pieces. A snapshot shares them, and an edit while a
// snapshot is held copies only the piece it changes: one copy of the whole
// text (48 MB for the largest run) would stall the keystroke that made it.
class TextMirror : public QObject {
    Q_OBJECT
public:
    // The text as it was at one moment: its pieces in order. Cheap to take
    // and to hand to another thread; join it there.
    using Snapshot = std::vector<QString>;

    explicit TextMirror(QTextDocument& document, QObject* parent = nullptr);

    // The text as it is now.
    Snapshot snapshot() const { return pieces_; }
    // A snapshot's text as one string: for the thread that reads it.
    static QString joined(const Snapshot& snapshot);
    // Runs `change`, whose result the caller has already as raw text (a new
    // run): the change that leaves the document that long takes it as it is
    // instead of asking the document again. Changes on the way there (the
    // old text cleared first) are followed as any other.
    template <class Change>
    void whileExpecting(QString raw, Change&& change) {
        expected_ = std::move(raw);
        std::forward<Change>(change)();
        expected_.reset();
    }

signals:
    void changed();

private:
    void follow(int position, int removed, int added);
    void setWhole(const QString& raw);
    qsizetype size() const;

    QTextDocument& document_;
    Snapshot pieces_;
    std::optional<QString> expected_;
};

}  // namespace npcgen
