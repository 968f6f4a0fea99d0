// Undo and redo of the output box's whole history, adding a run after the
// text, and the window's keyboard: the history on its own, the join between
// two runs, and the window driven through its controls.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest/QTest>

#include <vector>

#include "game/sheet_layout.h"
#include "writing/sheet_text.h"
#include "ui/added_run.h"
#include "ui/undo_history.h"
#include "window_driver.h"

using npcgen::UndoHistory;
using test::Window;
using test::sheetCount;

namespace {

const QString kSeparator = QString::fromLatin1(npcgen::kSheetSeparator.data(),
                                               static_cast<qsizetype>(npcgen::kSheetSeparator.size()));

// A text of `size` characters unlike any other of that size made here.
QString bulk(qsizetype size, char16_t fill) { return QString(size, QChar(fill)); }

// The characters two runs in a row draw from kSeed, as one text.
QString bothRunsAsOne(int first, int second) {
    auto random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::GeneratorOptions options;
    options.count = static_cast<std::int16_t>(first);
    std::vector<npcgen::Character> characters = npcgen::generateCharacters(options, random);
    options.count = static_cast<std::int16_t>(second);
    for (npcgen::Character& character : npcgen::generateCharacters(options, random)) {
        characters.push_back(std::move(character));
    }
    return test::shown(npcgen::sheetText(characters));
}

}  // namespace

class OutputHistoryTest : public QObject {
    Q_OBJECT
private slots:
    // The history alone.
    void historyWalksBackAndForthExactly();
    void historyKeepsTenStepsOfSmallTexts();
    void undoBudgetKeepsStepsBySize_data();
    void undoBudgetKeepsStepsBySize();
    void addedRunsShareOneCopy();
    // The join.
    void joinRun_data();
    void joinRun();
    // The window.
    void threeGeneratesWithAnEditUndoFromTheGenerateButton();
    void typingBetweenStepsUndoesAndRedoes();
    void shiftGenerateAddsAsOneRunWouldWrite();
    void everyWayToAddAddsOnce_data();
    void everyWayToAddAddsOnce();
    void addAfterAnEditedEnd();
    void undoRedoKeysFromAnyControl_data();
    void undoRedoKeysFromAnyControl();
    void countBoxKeepsItsOwnUndo();
    void contextMenuHoldsTheCommands();
    void windowHistoryStaysWithinItsBudget();
    void tabFollowsTheReadingOrder();
    void generateFromTheKeyboard();
    void commandsHaveNamesAndShortcuts();
};

void OutputHistoryTest::historyWalksBackAndForthExactly() {
    UndoHistory history;
    QVERIFY(!history.canUndo() && !history.canRedo());
    history.replace("first");
    history.append(5, "\n\nsecond");
    history.replace("first typed");  // typing, taken as a step
    history.append(4, "t\n\nthird");  // replaces "t typed"'s tail
    const QStringList texts{"", "first", "first\n\nsecond", "first typed", "first\n\nthird"};
    for (qsizetype i = texts.size() - 1; i > 0; --i) {
        QCOMPARE(history.text(), texts[i]);
        QCOMPARE(history.undo(), texts[i - 1]);
    }
    QVERIFY(!history.canUndo());
    for (qsizetype i = 1; i < texts.size(); ++i) QCOMPARE(history.redo(), texts[i]);
    QVERIFY(!history.canRedo());

    // A new step after undoing drops what could be redone, and adding to a
    // text reached by undo leaves the older texts as they were.
    (void)history.undo();
    (void)history.undo();
    history.append(13, " more");
    QVERIFY(!history.canRedo());
    QCOMPARE(history.text(), QStringLiteral("first\n\nsecond more"));
    QCOMPARE(history.undo(), QStringLiteral("first\n\nsecond"));
    QCOMPARE(history.undo(), QStringLiteral("first"));
    QCOMPARE(history.redo(), QStringLiteral("first\n\nsecond"));
    QCOMPARE(history.redo(), QStringLiteral("first\n\nsecond more"));
}

void OutputHistoryTest::historyKeepsTenStepsOfSmallTexts() {
    UndoHistory history;
    for (int i = 1; i <= 15; ++i) history.replace(QString::number(i));
    QCOMPARE(history.undoSteps(), UndoHistory::kMaxSteps);
    for (int i = 14; i >= 5; --i) QCOMPARE(history.undo(), QString::number(i));
    QVERIFY(!history.canUndo());
}

void OutputHistoryTest::undoBudgetKeepsStepsBySize_data() {
    // Steps, each "KIND SIZE" or "KIND SIZExCOUNT": r replaces the text with
    // SIZE characters, e with SIZE euro signs (3 bytes each as UTF-8), a
    // adds SIZE characters after the text, t stands for typing: the text
    // with SIZE characters more, taken as a step when the next one comes.
    // Then the steps that can be undone, and the size of the text undo
    // reaches last. The rule: ten steps, and at most 64 MB (as UTF-8) of
    // texts besides the one shown, but always the last step.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("undoable");
    QTest::addColumn<qsizetype>("oldest");
    constexpr qsizetype kLargestRun = 24'386'981;  // a run of the largest count
    const QString largest = QString::number(kLargestRun);
    QTest::newRow("fifteen small texts: ten steps") << "r 100x15" << 10 << qsizetype{100};
    QTest::newRow("two largest runs: the first and the empty box") << "r " + largest + "x2" << 2 << qsizetype{0};
    QTest::newRow("three largest runs: all three") << "r " + largest + "x3" << 3 << qsizetype{0};
    QTest::newRow("four largest runs: the two before the last")
        << "r " + largest + "x4" << 2 << kLargestRun;
    QTest::newRow("a cast, one sheet, 20 MB typed: the cast comes back")
        << "r " + largest + ", r 3000, t 20000000" << 3 << qsizetype{0};
    QTest::newRow("texts of 8 MB: eight besides the last") << "r 8000000x15" << 8 << qsizetype{8'000'000};
    QTest::newRow("euro signs count three bytes: 36 MB texts") << "e 12000000x3" << 1 << qsizetype{12'000'000};
    QTest::newRow("a text over the budget is still the last step") << "r 70000000, r 10" << 1 << qsizetype{70'000'000};
    QTest::newRow("a text over the budget goes after another step") << "r 70000000, r 10, r 10" << 1 << qsizetype{10};
    QTest::newRow("added runs share their text: ten steps") << "a 2000000x12" << 10 << qsizetype{4'000'000};
}

void OutputHistoryTest::undoBudgetKeepsStepsBySize() {
    QFETCH(QString, steps);
    QFETCH(int, undoable);
    QFETCH(qsizetype, oldest);
    UndoHistory history;
    QString typed;  // typing not yet a step, as the box holds it
    char16_t fill = u'a';
    for (const QString& step : steps.split(QStringLiteral(", "))) {
        const QStringList parts = step.split(u' ');
        const QStringList sizeAndCount = parts[1].split(u'x');
        const qsizetype size = sizeAndCount[0].toLongLong();
        const int count = sizeAndCount.size() > 1 ? sizeAndCount[1].toInt() : 1;
        for (int i = 0; i < count; ++i) {
            if (!typed.isNull()) history.replace(std::exchange(typed, QString()));
            ++fill;
            if (parts[0] == "r") history.replace(bulk(size, fill));
            if (parts[0] == "e") history.replace(bulk(size, u'\u20AC'));
            if (parts[0] == "a") history.append(history.text().size(), bulk(size, fill));
            if (parts[0] == "t") typed = history.text() + bulk(size, fill);
        }
        QVERIFY(history.keptBytes() <= UndoHistory::kMaxBytes || history.undoSteps() == 1);
    }
    // Undo takes the typing as a step first, as the box does.
    if (!typed.isNull()) history.replace(typed);
    QCOMPARE(history.undoSteps(), undoable);
    QString text;
    while (history.canUndo()) text = history.undo();
    QCOMPARE(text.size(), oldest);
}

void OutputHistoryTest::addedRunsShareOneCopy() {
    constexpr qsizetype kRun = 2'000'000;
    UndoHistory history;
    QString expected;
    for (int i = 0; i < 10; ++i) {
        const QString run = bulk(kRun, u'a' + static_cast<char16_t>(i));
        history.append(history.text().size(), run);
        expected += run;
    }
    QCOMPARE(history.undoSteps(), 10);
    // Ten texts of growing size, held as the one text that grew: nothing
    // is kept besides the text shown.
    QCOMPARE(history.keptBytes(), std::size_t{0});
    QCOMPARE(history.text(), expected);
    QCOMPARE(history.undo(), expected.first(9 * kRun));
    QCOMPARE(history.undo(), expected.first(8 * kRun));
}

void OutputHistoryTest::joinRun_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");  // the text with "NAME" added, "=" standing for the separator
    const QString between = "\n\n=\n\nNAME";
    QTest::newRow("a run's end: three breaks") << "MOVE: 10\r\n\r\n\r\n" << "MOVE: 10" + between;
    QTest::newRow("the box's paragraphs") << QString("MOVE: 10\u2029\u2029\u2029") << "MOVE: 10" + between;
    QTest::newRow("no line break") << "MOVE: 10" << "MOVE: 10" + between;
    QTest::newRow("one line break") << "MOVE: 10\n" << "MOVE: 10" + between;
    QTest::newRow("more blank lines") << "MOVE: 10\n\n\n\n\n\n" << "MOVE: 10" + between;
    QTest::newRow("blank lines with blanks") << "MOVE: 10\n  \n\t\n" << "MOVE: 10" + between;
    QTest::newRow("the last line's blanks stay") << "notes  \n\n" << "notes  " + between;
    QTest::newRow("a line break within a paragraph") << QString("MOVE: 10\u2028\u2029") << "MOVE: 10" + between;
    QTest::newRow("ends with the separator") << "MOVE: 10\n\n=\n" << "MOVE: 10\n\n=\n\nNAME";
    QTest::newRow("ends with the separator, no break") << "x\n=" << "x\n=\n\nNAME";
    QTest::newRow("ends with the separator and more lines") << "=\n\n\n\n" << "=\n\nNAME";
    QTest::newRow("empty") << "" << "NAME";
    QTest::newRow("only blanks") << "\n \n\n" << "NAME";
    // Long texts: the joint is found from the text's end, however far back
    // its last line begins.
    const QString longLine(10000, u'x');
    QTest::newRow("a long last line") << "MOVE: 10\n" + longLine + "\n\n" << "MOVE: 10\n" + longLine + between;
    QTest::newRow("one long line") << longLine << longLine + between;
    QTest::newRow("many blank lines") << "MOVE: 10" + QString(9000, u'\n') << "MOVE: 10" + between;
    QTest::newRow("many blank paragraphs") << longLine + QString(9000, QChar::ParagraphSeparator)
                                           << longLine + between;
    QTest::newRow("the separator after a long text") << longLine + "\n\n=\n" + QString(5000, u'\n')
                                                     << longLine + "\n\n=\n\nNAME";
    QTest::newRow("a long text of blanks") << QString(20000, u' ') + "\n\n" << "NAME";
}

void OutputHistoryTest::joinRun() {
    QFETCH(QString, text);
    QFETCH(QString, joined);
    text.replace('=', kSeparator);
    joined.replace('=', kSeparator);
    const npcgen::RunJoint joint = npcgen::joinRun(text);
    QCOMPARE(text.first(joint.keep) + joint.between + "NAME", joined);

    // The web page joins runs by the core's rule: the two must agree.
    if (text.contains(QChar::ParagraphSeparator) || text.contains(QChar::LineSeparator)) return;
    const auto crLf = [](QString t) { return t.replace("\r\n", "\n").replace('\n', "\r\n"); };
    QCOMPARE(QString::fromStdString(npcgen::textWithRunAdded(crLf(text).toStdString(), "NAME")), crLf(joined));
}

void OutputHistoryTest::threeGeneratesWithAnEditUndoFromTheGenerateButton() {
    Window w;
    QStringList texts{w.text()};
    w.generate("3");
    texts << w.text();
    w.typeAtEnd("my notes");
    texts << w.text();
    w.generate("2");
    texts << w.text();
    w.generate("4");
    texts << w.text();
    QCOMPARE(sheetCount(texts[4]), 4);

    QWidget* generate = w.generateButton();
    for (qsizetype i = texts.size() - 1; i > 0; --i) {
        QCOMPARE(w.text(), texts[i]);
        w.press(generate, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(w.text(), texts[i - 1]);
    }
    QVERIFY(!w.output()->canUndo());
    w.press(generate, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), texts[0]);
    for (qsizetype i = 1; i < texts.size(); ++i) {
        w.press(generate, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(w.text(), texts[i]);
    }
    QVERIFY(!w.output()->canRedo());
}

void OutputHistoryTest::typingBetweenStepsUndoesAndRedoes() {
    Window w;
    w.generate("1");
    const QString run = w.text();
    w.typeAtEnd("abc");
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClicks(w.output(), "def");
    const QString typed = w.text();

    // Typing since the last step undoes in the box's own steps first.
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(w.text() != typed && w.text().startsWith(run));
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(w.text(), typed);

    w.generate("2");
    const QString second = w.text();
    QCOMPARE(w.output()->document()->toRawText().contains('\r'), false);

    // Typing before a later step comes back whole, and goes whole.
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), typed);
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), run);

    // Typing undone but kept for redo survives an undo of the step before it.
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(w.text(), second);
    w.typeAtEnd("xyz");
    const QString secondTyped = w.text();
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), second);
    QVERIFY(w.output()->document()->isRedoAvailable());
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), typed);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(w.text(), second);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(w.text(), secondTyped);

    // New typing after an undo drops the redo, as in any editor.
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), typed);
    w.typeAtEnd("!");
    QVERIFY(!w.output()->canRedo());
    QVERIFY(!w.commands()->redoAction()->isEnabled());
}

void OutputHistoryTest::shiftGenerateAddsAsOneRunWouldWrite() {
    Window w;
    w.generate("2");
    const QString first = w.text();
    w.generate("3", Qt::ShiftModifier);
    const QString both = w.text();
    QCOMPARE(both, bothRunsAsOne(2, 3));
    QCOMPARE(sheetCount(both), 5);
    QVERIFY(both.contains("\n\n" + kSeparator + "\n\nNAME: "));

    // The cursor stands at the start of the added run, in view.
    const int start = static_cast<int>(both.indexOf("NAME: ", first.size() - 3));
    QCOMPARE(w.output()->textCursor().position(), start);
    QVERIFY(w.output()->viewport()->rect().contains(w.output()->cursorRect()));
    QVERIFY(w.output()->verticalScrollBar()->value() > 0);

    w.generate("1", Qt::ShiftModifier);
    const QString three = w.text();
    QCOMPARE(sheetCount(three), 6);
    QVERIFY(three.startsWith(both.chopped(3)));

    // One step each.
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), both);
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), first);
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(w.text(), both);
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(w.text(), three);

    // Into an empty box, adding is generating.
    Window fresh;
    fresh.generate("2", Qt::ShiftModifier);
    QCOMPARE(fresh.text(), test::expectedRun(2));
}

void OutputHistoryTest::everyWayToAddAddsOnce_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Shift+click") << "click";
    QTest::newRow("Shift+Space on Generate") << "space";
    QTest::newRow("Shift+Enter in the count box") << "enter";
    QTest::newRow("Ctrl+Shift+G") << "keys";
    QTest::newRow("context menu") << "menu";
}

void OutputHistoryTest::everyWayToAddAddsOnce() {
    QFETCH(QString, way);
    Window w;
    w.generate("2");
    w.typeCount("3");
    if (way == "click") {
        w.click("Command1", Qt::ShiftModifier);
    } else if (way == "space") {
        w.generateButton()->setFocus();
        QTest::keyClick(w.generateButton(), Qt::Key_Space, Qt::ShiftModifier);
    } else if (way == "enter") {
        QTest::keyClick(w.count(), Qt::Key_Return, Qt::ShiftModifier);
    } else if (way == "keys") {
        w.press(w.find<QCheckBox>("mosthuman"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    } else {
        QVERIFY(w.pickFromMenu("Generate and add"));
    }
    QCOMPARE(w.text(), bothRunsAsOne(2, 3));

    // A plain click afterwards replaces again.
    w.click("Command1");
    QCOMPARE(sheetCount(w.text()), 3);
}

void OutputHistoryTest::addAfterAnEditedEnd() {
    Window w;
    w.generate("1");
    // The end edited: the blank lines gone, a note typed after the move.
    QTextCursor cursor = w.output()->textCursor();
    cursor.movePosition(QTextCursor::End);
    while (w.output()->document()->lastBlock().text().isEmpty()) {
        w.output()->setTextCursor(cursor);
        QTest::keyClick(w.output(), Qt::Key_Backspace);
        cursor.movePosition(QTextCursor::End);
    }
    w.typeAtEnd(" (limps)");
    const QString edited = w.text();
    QVERIFY(edited.endsWith(" (limps)"));

    w.generate("1", Qt::ShiftModifier);
    const QString added = w.text();
    QVERIFY(added.startsWith(edited + "\n\n" + kSeparator + "\n\nNAME: "));
    QCOMPARE(sheetCount(added), 2);
    QVERIFY(added.endsWith("\n\n\n"));

    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), edited);
}

void OutputHistoryTest::undoRedoKeysFromAnyControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Generate") << "Command1";
    QTest::newRow("Clear text") << "Command4";
    QTest::newRow("an option") << "gran";
    QTest::newRow("a check box") << "nosavage";
    QTest::newRow("the output box") << "Text";
}

void OutputHistoryTest::undoRedoKeysFromAnyControl() {
    QFETCH(QString, control);
    Window w;
    w.generate("1");
    const QString run = w.text();
    w.click("Command4");
    QVERIFY(w.text().isEmpty());

    QWidget* focus = w.find<QWidget>(control);
    w.press(focus, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), run);
    w.press(focus, QKeySequence(Qt::CTRL | Qt::Key_Y));
    QVERIFY(w.text().isEmpty());
    w.press(focus, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), run);
    w.press(focus, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QVERIFY(w.text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), focus);
}

void OutputHistoryTest::countBoxKeepsItsOwnUndo() {
    Window w;
    w.generate("2");
    const QString run = w.text();
    w.typeCount("57");
    QLineEdit* count = w.count();
    QVERIFY(count->hasFocus());
    QTest::keyClick(count, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(count->text(), QStringLiteral("2"));  // the typing over "2" taken back
    QCOMPARE(w.text(), run);  // the sheets are not touched
}

void OutputHistoryTest::contextMenuHoldsTheCommands() {
    Window w;
    w.generate("1");
    const QStringList entries = w.menuEntries();
    for (const char* entry : {"Undo", "Redo", "Generate and add", "Save as..."}) {
        QVERIFY2(entries.contains(entry), entry);
    }
    QVERIFY2(entries.indexOf("Undo") < entries.indexOf("Generate and add"), "the box's own entries first");
    QVERIFY(entries.contains(QStringLiteral("Select All")) || entries.contains(QStringLiteral("Select all")));
    QCOMPARE(entries.count("Undo"), 1);  // ours in place of the box's own

    w.click("Command4");
    QVERIFY(w.pickFromMenu("Undo"));
    QCOMPARE(sheetCount(w.text()), 1);
    QVERIFY(w.pickFromMenu("Redo"));
    QVERIFY(w.text().isEmpty());
}

void OutputHistoryTest::windowHistoryStaysWithinItsBudget() {
    Window w;
    for (int i = 0; i < 15; ++i) w.generate("20", i % 2 == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    const UndoHistory& history = w.output()->history();
    QCOMPARE(history.undoSteps(), UndoHistory::kMaxSteps);
    QVERIFY(history.keptBytes() <= UndoHistory::kMaxBytes);
    for (int i = 0; i < UndoHistory::kMaxSteps; ++i) w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(!w.output()->canUndo());
    QCOMPARE(sheetCount(w.text()), 20);
}

void OutputHistoryTest::tabFollowsTheReadingOrder() {
    Window w;
    w.click("gran");
    w.click("pilot");
    w.click("exlevel3");
    w.click("Command2");  // so "-" is enabled and takes its place in the order
    // Each group of options is one stop, at its selected option, as radio
    // buttons are; the arrow keys move within it.
    const QStringList expected{"gran", "pilot", "exlevel3", "numberofcharacters", "Command2", "Command3",
                               "nosavage", "mosthuman", "Command5", "Command4", "Command1", "Text", "gran"};
    w.find<QWidget>("gran")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    // Back again from the sheets.
    w.output()->setFocus();
    QTest::keyClick(w.output(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));

    // Down picks the next option of the group.
    w.find<QWidget>("gran")->setFocus();
    QTest::keyClick(w.find<QWidget>("gran"), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("human"));
    QVERIFY(w.find<QPushButton>("human")->isChecked());
    QVERIFY(!w.find<QPushButton>("gran")->isChecked());
}

void OutputHistoryTest::generateFromTheKeyboard() {
    Window w;
    // The window opens ready for a count and Enter, which makes one run.
    QCOMPARE(QApplication::focusWidget(), w.count());
    QTest::keyClick(w.count(), Qt::Key_Return);
    QCOMPARE(w.text(), test::expectedRun(1));

    // Enter on an option or a check box generates, as in a dialog; on a
    // command it presses that command, as Space does.
    const struct {
        const char* control;
        int key;
        int sheets;
    } presses[] = {
        {"Command1", Qt::Key_Return, 2}, {"Command1", Qt::Key_Enter, 2}, {"Command1", Qt::Key_Space, 2},
        {"gran", Qt::Key_Return, 2},     {"exlevel1", Qt::Key_Enter, 2}, {"nosavage", Qt::Key_Return, 2},
        {"Command4", Qt::Key_Return, 0}, {"Command2", Qt::Key_Return, 0},
    };
    for (const auto& press : presses) {
        w.typeCount("2");
        w.click("Command4");
        QWidget* control = w.find<QWidget>(press.control);
        control->setFocus();
        QTest::keyClick(control, static_cast<Qt::Key>(press.key));
        QVERIFY2(sheetCount(w.text()) == press.sheets, press.control);
    }
    QCOMPARE(w.count()->text(), QStringLiteral("3"));  // "+" pressed by Enter

    // Enter in the box is a new line, not a run.
    w.generate("1");
    const QString run = w.text();
    w.output()->setFocus();
    QTest::keyClick(w.output(), Qt::Key_Return);
    QCOMPARE(sheetCount(w.text()), 1);
    QCOMPARE(w.text().size(), run.size() + 1);

    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(sheetCount(w.text()), 1);
    QVERIFY(w.text() != run);
}

void OutputHistoryTest::commandsHaveNamesAndShortcuts() {
    Window w;
    const QList<QAction*> actions = w.window.actions();
    QVERIFY(!actions.isEmpty());
    for (QAction* action : actions) {
        QVERIFY2(!action->text().isEmpty(), "every command has a name");
        // The menu's entries come without their accelerator marks.
        QVERIFY2(!action->shortcut().isEmpty() || w.menuEntries().contains(QString(action->text()).remove('&')),
                 qPrintable(action->text() + " has a shortcut or a menu entry"));
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    }
    QCOMPARE(w.count()->accessibleName(), QStringLiteral("Number of characters"));
    QVERIFY(!w.output()->accessibleName().isEmpty());
}

QTEST_MAIN(OutputHistoryTest)
#include "output_history_test.moc"
