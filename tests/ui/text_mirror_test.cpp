// The window's copy of its text follows every edit exactly, and a copy
// taken earlier keeps the text as it was.
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "ui/text_mirror.h"

using npcgen::TextMirror;

class TextMirrorTest : public QObject {
    Q_OBJECT
private slots:
    void followsEditsAnywhereInALargeText();
    void takesAnExpectedTextOnlyFromTheChangeThatLeavesIt();
};

void TextMirrorTest::followsEditsAnywhereInALargeText() {
    // Several pieces' worth of lines, so edits fall inside pieces, at their
    // ends and across them.
    QString start;
    for (int line = 0; line < 12000; ++line) start += QStringLiteral("line %1 of the text\n").arg(line);
    QTextDocument document;
    (void)document.documentLayout();  // a document tells its changes once it is laid out, as in a text box
    document.setPlainText(start);
    TextMirror mirror(document);
    QCOMPARE(TextMirror::joined(mirror.snapshot()), document.toRawText());

    QRandomGenerator random(7);
    const TextMirror::Snapshot first = mirror.snapshot();
    const QString firstText = document.toRawText();
    for (int edit = 0; edit < 400; ++edit) {
        QTextCursor cursor(&document);
        const int size = document.characterCount() - 1;
        const int at = static_cast<int>(random.bounded(size + 1));
        cursor.setPosition(at);
        // Mostly keystrokes; now and then a deletion that may span pieces,
        // or a pasted block with line breaks.
        const int kind = static_cast<int>(random.bounded(4));
        switch (kind) {
            case 0: cursor.insertText(QStringLiteral("a")); break;
            case 1: cursor.insertText(QStringLiteral("pasted\nlines\n")); break;
            case 2:
                cursor.setPosition(std::min(size, at + static_cast<int>(random.bounded(150000))), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                break;
            default: cursor.deletePreviousChar(); break;
        }
        QCOMPARE(TextMirror::joined(mirror.snapshot()), document.toRawText());
    }
    QCOMPARE(TextMirror::joined(first), firstText);

    document.setPlainText(QString());
    QCOMPARE(TextMirror::joined(mirror.snapshot()), QString());
    QTextCursor(&document).insertText(QStringLiteral("x"));
    QCOMPARE(TextMirror::joined(mirror.snapshot()), QStringLiteral("x"));
}

void TextMirrorTest::takesAnExpectedTextOnlyFromTheChangeThatLeavesIt() {
    QTextDocument document;
    (void)document.documentLayout();
    document.setPlainText(QStringLiteral("old text\nof two lines"));
    TextMirror mirror(document);
    // A box given a new text first tells that the old one is gone; the
    // expected text is the one its second change leaves.
    const QString next = QStringLiteral("new\nrun");
    mirror.whileExpecting(QString(next).replace(u'\n', QChar::ParagraphSeparator), [&] {
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.insertText(next);
    });
    QCOMPARE(TextMirror::joined(mirror.snapshot()), document.toRawText());
    // Once the change is made, an edit that happens to leave the same length
    // is followed as itself.
    mirror.whileExpecting(QStringLiteral("stale"), [] {});
    QTextCursor cursor(&document);
    cursor.setPosition(0);
    cursor.deleteChar();
    cursor.insertText(QStringLiteral("N"));
    QCOMPARE(TextMirror::joined(mirror.snapshot()), document.toRawText());
}

QTEST_MAIN(TextMirrorTest)
#include "text_mirror_test.moc"
