#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class QTextDocument;

namespace npcgen {

// A copy of a document's raw text (blocks ended by U+2029), kept current
// edit by edit, so that work away from the window (the recovery copy, the
// cast list) can take the whole text at once without asking the document
// for it: the document gives its text only slowly, in the window's thread.
class TextMirror : public QObject {
    Q_OBJECT
public:
    explicit TextMirror(QTextDocument& document, QObject* parent = nullptr);

    // The text as it is now; shares its characters until the next edit.
    QString text() const { return text_; }
    // The raw text the next change will leave, when the caller has it
    // already (a new run): taken as it is instead of asked for again.
    void expect(QString raw) { expected_ = std::move(raw); }

signals:
    void changed();

private:
    void follow(int position, int removed, int added);

    QTextDocument& document_;
    QString text_;
    std::optional<QString> expected_;
};

}  // namespace npcgen
