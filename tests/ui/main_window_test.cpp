// The main window and the read-me, driven through their controls as a user
// would: children found by name, mouse clicks and typed keys.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>

#include <memory>

#include "run/generation_run.h"
#include "writing/run_text.h"
#include "random/pcg32_random_source.h"
#include "ui/main_window.h"
#include "window_driver.h"

using npcgen::GeneratorOptions;
using npcgen::MainWindow;
using npcgen::Pcg32RandomSource;

namespace {

using test::kSeed;
using test::sheetCount;
using test::shown;

// The shared driver, with the few controls only these tests reach for.
struct Window : test::Window {
    // "-" is Command3 and "+" is Command2.
    QPushButton* minus() { return find<QPushButton>("Command3"); }
    // This label appears when a typed count is refused, and the tests expect it to name the
    // accepted range.
    QLabel* hint() { return find<QLabel>("countHint"); }

    // The keys go to the output box, so undo, redo, select all and copy act on its text.
    void keys(const QKeySequence& sequence) { QTest::keySequence(output(), sequence); }
};

// The read-me windows open now.
QList<QWidget*> readMeWindows() {
    // Deferred deletions are flushed first, so a window already queued for deletion is destroyed
    // before the top-level widgets are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Only visible top-level widgets named "Form2" are counted, so a read-me that was closed
        // but not yet destroyed is left out.
        if (widget->objectName() == "Form2" && widget->isVisible()) found << widget;
    }
    return found;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsInItsInitialState();
    void optionCaptionsAndGroups_data();
    void optionCaptionsAndGroups();
    void controlsStayInsideTheirContainersWithoutOverlap();
    void optionsOfAFrameAreExclusive();
    void countButtons_data();
    void countButtons();
    void fractionalCountsRoundHalfToEven_data();
    void fractionalCountsRoundHalfToEven();
    void refusedCountLeavesOutputAlone_data();
    void refusedCountLeavesOutputAlone();
    void generateShowsOnlyTheLatestRunLineByLine();
    void controlsBecomeTheRunsOptions();
    void mostlyHumansChangesNothingForAFixedSpecies();
    void clearTextAndGenerateCanBeUndone();
    void undoWalksBackThroughEarlierReplacements();
    void outputWrapsScrollsAndCopies();
    void readMeOpensOnceAndAgainAfterClosing();
};

void MainWindowTest::startsInItsInitialState() {
    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Valdoran D6 NPC generator Ver. 1.1"));
    // The client area under the menu bar keeps its size.
    QCOMPARE(w.find<QWidget>("clientArea")->size(), QSize(681, 652));
    // The menu bar's height is added to the 652-pixel client area rather than taken from it.
    QCOMPARE(w.window.size(), QSize(681, 652 + w.find<QWidget>("menuBar")->height()));
    // This geometry is relative to the client area, the output box's parent.
    QCOMPARE(w.output()->geometry(), QRect(8, 16, 289, 625));

    QVERIFY(w.output()->toPlainText().isEmpty());
    QVERIFY(!w.output()->isReadOnly());
    // Both scroll bars stay hidden. Scrolling by wheel and keys is checked in
    // outputWrapsScrollsAndCopies.
    QCOMPARE(w.output()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w.output()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w.count()->text(), QStringLiteral("1"));
    // Alignment is a bit mask, so only the horizontal-centre bit is compared.
    QCOMPARE(w.count()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(w.find<QPushButton>("Command2")->isEnabled());
    // "-" starts disabled because the count starts at 1.
    QVERIFY(!w.minus()->isEnabled());
    QVERIFY(!w.find<QCheckBox>("nosavage")->isChecked());
    QVERIFY(!w.find<QCheckBox>("mosthuman")->isChecked());
    QVERIFY(!w.hint()->isVisible());

    // Each of the three option frames is painted in the window's Midlight colour, the same as the
    // output box below.
    for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
        QCOMPARE(w.find<QWidget>(name)->palette().color(QPalette::Window),
                 w.window.palette().color(QPalette::Midlight));
    }
    QCOMPARE(w.output()->palette().color(QPalette::Base), w.window.palette().color(QPalette::Midlight));

    // Captions, shown whole in the fonts the system gives (it may substitute
    // a face), the frames' captions and the bold ones larger or heavier.
    const struct {
        const char* name;
        const char* caption;
        bool bold;
    } controls[] = {
        {"Text", "", false},
        {"Frame1", "Species", true},
        {"Frame2", "Type", true},
        {"Frame3", "Experience", true},
        {"Frame4", "Number of characters", true},
        {"Command1", "Generate", true},
        {"Command2", "+", true},
        {"Command3", "-", true},
        {"Command4", "Clear text", true},
        {"Command5", "Read me", true},
        {"numberofcharacters", "1", true},
        {"nosavage", "No shamans or savages", false},
        {"mosthuman", "Mostly humans", false},
        {"exlevel1", "Trained", false},
    };
    for (const auto& control : controls) {
        QWidget* widget = w.find<QWidget>(control.name);
        // Each control type keeps its caption in a different property: title for group boxes,
        // plainText for the output box and text for everything else.
        const char* property = qobject_cast<QGroupBox*>(widget)        ? "title"
                               : qobject_cast<QPlainTextEdit*>(widget) ? "plainText"
                                                                       : "text";
        QCOMPARE(widget->property(property).toString(), QString::fromUtf8(control.caption));
        // QFontInfo reports the font that was actually resolved, so a face the system substituted
        // is judged as it is drawn.
        QCOMPARE(QFontInfo(widget->font()).bold(), control.bold);
        // One line of the caption fits the control (the check boxes wrap theirs).
        const QString longestWord = [&] {
            QString longest;
            for (const QString& word : QString::fromUtf8(control.caption).split(' ')) {
                if (word.size() > longest.size()) longest = word;
            }
            return longest;
        }();
        // The control's name is given as the failure message, so a failure shows which caption
        // does not fit.
        QVERIFY2(QFontMetrics(widget->font()).horizontalAdvance(longestWord) <= widget->width(), control.name);
    }
    // The frames' captions stand out from the options they hold.
    QVERIFY(QFontInfo(w.find<QWidget>("Frame1")->font()).pointSizeF() >
            QFontInfo(w.find<QWidget>("aqualish")->font()).pointSizeF());
}

void MainWindowTest::optionCaptionsAndGroups_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("Species") << "Frame1"
        << QStringList{"randomrace", "aqualish", "barabel", "bith", "devaronian", "duros", "Gamorian",
                       "givin", "gran", "human", "ithorian", "moncalamari", "quarren", "rodian",
                       "sullustan", QString::fromUtf8("twi\u00B4lek"), "verpine", "weequay", "wookiee"}
        << QStringList{"Random", "Aqualish", "Barabel", "Bith", "Devaronian", "Duros", "Gamorian",
                       "Givin", "Gran", "Human", "Ithorian", "Mon Calamari", "Quarren", "Rodian",
                       "Sullustan", QString::fromUtf8("Twi\u00B4lek"), "Verpine", "Weequay", "Wookiee"};
    QTest::newRow("Type") << "Frame2"
        << QStringList{"randomclass", "bountyhunter", "doctor", "forceuser", "gambler", "mechanic",
                       "merchant", "pilot", "savage", "Scout", "shaman", "smuggler", "soldier", "thief"}
        << QStringList{"Random", "Bountyhunter/ Outlaw", "Doctor/Medic", "Force user", "Gambler",
                       "Mechanic", "Merchant", "Pilot", "Savage", "Scout", "Shaman", "Smuggler/pirate",
                       "Soldier", "Thief/agent"};
    QTest::newRow("Experience") << "Frame3"
        << QStringList{"exlevel1", "exlevel2", "exlevel3", "exlevel4", "exlevel5", "exlevel6"}
        << QStringList{"Trained", "Experinced", "Veteran", "Elite", "Minor hero/villan", "Major hero/villan"};
}

void MainWindowTest::optionCaptionsAndGroups() {
    QFETCH(QString, frame);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    Window w;
    QWidget* container = w.find<QWidget>(frame);
    // Starting at -1 lets a first button at y 0 pass the strictly-increasing check.
    int previousTop = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* button = w.find<QPushButton>(names[i]);
        QCOMPARE(button->parentWidget(), container);
        QCOMPARE(button->text(), captions[i]);
        QVERIFY2(button->isCheckable(), qPrintable(names[i]));
        // Each checkable push button must sit in an exclusive button group, which is what makes
        // the frame's options behave like radio buttons.
        QVERIFY(button->group() != nullptr && button->group()->exclusive());
        QCOMPARE(button->isChecked(), i == 0);  // the first of each frame starts selected
        QCOMPARE(button->x(), 8);
        QVERIFY2(button->y() > previousTop, "options run top to bottom in this order");
        previousTop = button->y();
    }
    // The number of push buttons in the frame equals the number of listed names, so no option is
    // left unlisted.
    QCOMPARE(container->findChildren<QPushButton*>().size(), names.size());
}

void MainWindowTest::controlsStayInsideTheirContainersWithoutOverlap() {
    Window w;
    // The client area and every group box are each treated as a container of the controls directly
    // inside them.
    QList<QWidget*> containers{w.find<QWidget>("clientArea")};
    for (QGroupBox* frame : w.window.findChildren<QGroupBox*>()) containers << frame;
    for (QWidget* container : containers) {
        QList<QWidget*> controls;
        // Only named direct children that are not windows count, so a frame's inner widgets and
        // any pop-up are skipped.
        for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->objectName().isEmpty() && !child->isWindow()) controls << child;
        }
        for (QWidget* control : controls) {
            // A child's geometry is in its parent's coordinates, which is the same space as the
            // container's own rect.
            QVERIFY2(container->rect().contains(control->geometry()), qPrintable(control->objectName()));
            for (QWidget* other : controls) {
                if (other != control && other->isVisible() && control->isVisible()) {
                    // "+" and "-" share one row of pixels by design; more is an overlap.
                    const QRect inner = control->geometry().adjusted(0, 0, -1, -1);
                    QVERIFY2(!inner.intersects(other->geometry().adjusted(0, 0, -1, -1)),
                             qPrintable(control->objectName() + " overlaps " + other->objectName()));
                }
            }
        }
    }
}

void MainWindowTest::optionsOfAFrameAreExclusive() {
    Window w;
    w.click("gran");
    QVERIFY(w.find<QPushButton>("gran")->isChecked());
    QVERIFY(!w.find<QPushButton>("randomrace")->isChecked());
    // In an exclusive group, clicking the checked button leaves it checked.
    w.click("gran");  // clicking the selected option keeps it selected
    QVERIFY(w.find<QPushButton>("gran")->isChecked());
    // Other frames are not touched.
    QVERIFY(w.find<QPushButton>("randomclass")->isChecked());
    QVERIFY(w.find<QPushButton>("exlevel1")->isChecked());
}

void MainWindowTest::countButtons_data() {
    // Steps are separated by spaces, so "= +" types an empty text and then presses "+".
    QTest::addColumn<QString>("steps");  // "+", "-", or "=text" to type a text
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("minusEnabled");
    QTest::addColumn<bool>("refused");
    // The rows show that "-" turns disabled whenever a click or a keystroke leaves the count at
    // the value 1, and "+" enables it again. Typing any other value leaves the button as it was.
    QTest::newRow("three up") << "+ + +" << "4" << true << false;
    QTest::newRow("three up, three down") << "+ + + - - -" << "1" << false << false;
    QTest::newRow("down to 1 disables minus") << "+ -" << "1" << false << false;
    QTest::newRow("typing 5 keeps minus disabled") << "=5" << "5" << false << false;
    QTest::newRow("plus after typing enables minus") << "=5 +" << "6" << true << false;
    QTest::newRow("typing 1 disables minus") << "+ =1" << "1" << false << false;
    // The typed text "1.0" stays as typed, but its value is 1, so "-" is disabled.
    QTest::newRow("typing 1.0 is the value 1") << "+ =1.0" << "1.0" << false << false;
    QTest::newRow("typing 3 leaves minus enabled") << "+ =3" << "3" << true << false;
    // From a typed 0, "-" writes -1 and then -2, and the button stays enabled below 1.
    QTest::newRow("minus goes below 1 from a typed count") << "+ =0 - -" << "-2" << true << false;
    QTest::newRow("fractions count in steps of one") << "=2.5 + + -" << "3.5" << true << false;
    // As the row name says, the typed text passes through "1" on its way to "1.5", which disables
    // "-". The later keystrokes do not enable it again.
    QTest::newRow("typing 1.5 passes through 1") << "+ =1.5" << "1.5" << false << false;
    QTest::newRow("minus from a fraction") << "+ =2.5 -" << "1.5" << true << false;
    // "+" writes 32768 although that count would be refused by Generate.
    QTest::newRow("out of range still counts") << "=32767 +" << "32768" << true << false;
    // A refused text is left untouched by "+" and "-", the hint shows, and the enabled state of
    // "-" does not change.
    QTest::newRow("letters are left alone by plus") << "=abc +" << "abc" << false << true;
    QTest::newRow("letters are left alone by minus") << "+ =abc -" << "abc" << true << true;
    QTest::newRow("empty text is left alone") << "= +" << "" << false << true;
    QTest::newRow("exponent is left alone") << "=1e9 +" << "1e9" << false << true;
    // Typing a new text after a refusal hides the hint again.
    QTest::newRow("retyping after a refusal clears the message") << "=x + =7" << "7" << false << false;
}

void MainWindowTest::countButtons() {
    QFETCH(QString, steps);
    QFETCH(QString, count);
    QFETCH(bool, minusEnabled);
    QFETCH(bool, refused);
    Window w;
    for (const QString& step : steps.split(' ')) {
        if (step.startsWith('=')) {
            w.typeCount(step.mid(1));
        } else {
            w.click(step == "+" ? "Command2" : "Command3");
        }
    }
    QCOMPARE(w.count()->text(), count);
    QCOMPARE(w.minus()->isEnabled(), minusEnabled);
    QCOMPARE(w.hint()->isVisible(), refused);
    // The hint must name the accepted range, -32768 to 32767.
    if (refused) QVERIFY(w.hint()->text().contains("-32768 to 32767"));
}

void MainWindowTest::fractionalCountsRoundHalfToEven_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("sheets");
    QTest::newRow("2.5 makes two") << "2.5" << 2;
    QTest::newRow("3.5 makes four") << "3.5" << 4;
    // Counts of zero or below still produce one sheet.
    QTest::newRow("0 makes one") << "0" << 1;
    QTest::newRow("-32768 makes one") << "-32768" << 1;
    // Blanks around the number are ignored when the count is read.
    QTest::newRow("blanks around") << " 3 " << 3;
}

void MainWindowTest::fractionalCountsRoundHalfToEven() {
    QFETCH(QString, count);
    QFETCH(int, sheets);
    Window w;
    w.generate(count);
    QCOMPARE(sheetCount(w.output()->toPlainText()), sheets);
}

void MainWindowTest::refusedCountLeavesOutputAlone_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("exponent") << "1e9";
    QTest::newRow("only blanks") << "   ";
    QTest::newRow("above the range") << "32768";
    QTest::newRow("rounds above the range") << "32767.5";
    QTest::newRow("below the range") << "-32769";
}

void MainWindowTest::refusedCountLeavesOutputAlone() {
    QFETCH(QString, count);
    Window w;
    w.generate("2");
    // The notes are typed after a run, so that the refused Generate below has both generated text
    // and typed text to leave alone.
    w.output()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.output(), "my notes");
    const QString before = w.output()->toPlainText();

    w.generate(count);
    QCOMPARE(w.output()->toPlainText(), before);
    QVERIFY(w.hint()->isVisible());
    // The refused text stays in the count box as typed, so the user can correct it.
    QCOMPARE(w.count()->text(), count);
    // The refusal did not disturb the history: undo still takes back the typing.
    w.keys(QKeySequence::Undo);
    QVERIFY(!w.output()->toPlainText().contains("my notes"));

    // Pressing Enter in the count box is the same as "Generate".
    w.typeCount("1");
    QVERIFY(!w.hint()->isVisible());
    // Return pressed in the count box runs Generate.
    QTest::keyClick(w.count(), Qt::Key_Return);
    QCOMPARE(sheetCount(w.output()->toPlainText()), 1);
}

void MainWindowTest::generateShowsOnlyTheLatestRunLineByLine() {
    Window w;
    w.generate("3");
    w.generate("2");

    // The same seed as the window's source yields the same sequence of draws.
    auto expectedRandom = Pcg32RandomSource::reproducible(kSeed);
    GeneratorOptions options;
    options.count = 3;
    (void)npcgen::generateSheets(options, expectedRandom);
    options.count = 2;
    const std::string second = npcgen::generateSheets(options, expectedRandom);

    QCOMPARE(w.output()->toPlainText(), shown(second));
    // The box holds no carriage returns, whatever line endings the core's text uses.
    QVERIFY(!w.output()->document()->toRawText().contains('\r'));
    // Each line of the run becomes its own text block, so the block count is the number of
    // newlines plus one.
    QCOMPARE(w.output()->blockCount(), static_cast<int>(shown(second).count('\n')) + 1);
}

void MainWindowTest::controlsBecomeTheRunsOptions() {
    Window w;
    w.click("exlevel5");
    w.click("bith");
    w.click("smuggler");
    w.click("nosavage");
    w.click("mosthuman");
    w.generate("3");

    auto expectedRandom = Pcg32RandomSource::reproducible(kSeed);
    GeneratorOptions options;
    options.count = 3;
    // Experience choice 5 is the fifth option, "exlevel5".
    options.experienceChoice = 5;
    options.speciesChoice = npcgen::Species::Bith;
    options.classChoice = npcgen::CharacterClass::Smuggler;
    options.mostlyHumans = true;
    options.noShamansOrSavages = true;
    QCOMPARE(w.output()->toPlainText(), shown(npcgen::generateSheets(options, expectedRandom)));
    // The caption chosen in the Type frame appears on the sheet.
    QVERIFY(w.output()->toPlainText().contains("TYPE: Bith smuggler/pirate"));
}

void MainWindowTest::mostlyHumansChangesNothingForAFixedSpecies() {
    Window plain;
    // The option's name contains U+00B4 (acute accent) as the apostrophe.
    plain.click(QString::fromUtf8("twi\u00B4lek"));
    plain.generate("6");

    Window ticked;
    ticked.click(QString::fromUtf8("twi\u00B4lek"));
    ticked.click("mosthuman");
    QVERIFY(ticked.find<QCheckBox>("mosthuman")->isChecked());
    ticked.generate("6");

    // Both windows start from the same seed, so identical texts show that ticking the box changed
    // neither the draws nor the sheets for a fixed species.
    QCOMPARE(ticked.output()->toPlainText(), plain.output()->toPlainText());
    // All six sheets carry the fixed species.
    QCOMPARE(plain.output()->toPlainText().count(QString::fromUtf8("TYPE: Twi\u00B4lek ")), 6);
}

void MainWindowTest::clearTextAndGenerateCanBeUndone() {
    Window w;
    QTest::keyClicks(w.output(), "notes of my own");
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClicks(w.output(), "second line");
    const QString typed = w.output()->toPlainText();

    w.generate("2");
    const QString run = w.output()->toPlainText();
    QCOMPARE(sheetCount(run), 2);
    // A Generate replaces the text in one step that undo can take back as a whole.
    w.keys(QKeySequence::Undo);
    QCOMPARE(w.output()->toPlainText(), typed);  // the generate did not lose the typing
    w.keys(QKeySequence::Redo);
    QCOMPARE(w.output()->toPlainText(), run);

    // Command4 is "Clear text".
    w.click("Command4");
    QVERIFY(w.output()->toPlainText().isEmpty());
    w.keys(QKeySequence::Undo);
    QCOMPARE(w.output()->toPlainText(), run);
    w.keys(QKeySequence::Redo);
    QVERIFY(w.output()->toPlainText().isEmpty());

    // "Clear text" changes nothing else.
    QCOMPARE(w.count()->text(), QStringLiteral("2"));
    QVERIFY(w.find<QPushButton>("randomrace")->isChecked());
}

void MainWindowTest::undoWalksBackThroughEarlierReplacements() {
    Window w;
    w.generate("1");
    const QString first = w.output()->toPlainText();
    w.output()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.output(), "edited");
    const QString edited = w.output()->toPlainText();
    // Two more runs make the box's history three replacements deep, counting the typed edit.
    w.generate("40");
    w.generate("3");

    w.keys(QKeySequence::Undo);
    QCOMPARE(sheetCount(w.output()->toPlainText()), 40);
    // The document keeps no copies of replaced texts; the box's history does.
    QVERIFY(!w.output()->document()->isUndoAvailable());
    w.keys(QKeySequence::Undo);
    // The second undo skips over the forty-sheet run back to the hand edit, and the third reaches
    // the first run.
    QCOMPARE(w.output()->toPlainText(), edited);
    w.keys(QKeySequence::Undo);
    QCOMPARE(w.output()->toPlainText(), first);

    // Typing after an undo drops the redo, as in any editor.
    QTest::keyClicks(w.output(), "x");
    QVERIFY(!w.output()->document()->isRedoAvailable());
}

void MainWindowTest::outputWrapsScrollsAndCopies() {
    Window w;
    QPlainTextEdit* output = w.output();
    QVERIFY(!output->verticalScrollBar()->isVisible());
    QVERIFY(!output->horizontalScrollBar()->isVisible());

    // A Givin's special abilities make one long line: it wraps on screen
    // and stays one line of text.
    w.click("givin");
    w.generate("30");
    // Pending events are processed so the wrapped layout exists before its line count is read.
    QApplication::processEvents();
    const QString text = output->toPlainText();
    QTextBlock longest = output->document()->firstBlock();
    for (QTextBlock block = longest; block.isValid(); block = block.next()) {
        // A block's length includes its block separator, which does not change which block is the
        // longest.
        if (block.length() > longest.length()) longest = block;
    }
    QVERIFY2(longest.length() > 200, "the sheets hold a long line");
    // More than one layout line means the block wraps on screen.
    QVERIFY(longest.layout()->lineCount() > 1);
    // The wrapping comes from the layout alone and inserts no line separators into the text.
    QVERIFY(!text.contains(QChar::LineSeparator));

    // The wheel and the keys scroll though no scroll bar is shown.
    QCOMPARE(output->verticalScrollBar()->value(), 0);
    const QPoint middle = output->viewport()->rect().center();
    // An angle delta of -360 is three wheel notches of 120 each, scrolling toward the end of the
    // text.
    QWheelEvent wheel(middle, output->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(output->viewport(), &wheel);
    const int afterWheel = output->verticalScrollBar()->value();
    QVERIFY(afterWheel > 0);
    // Ctrl+End moves the cursor to the end of the text, which scrolls further than the wheel did.
    QTest::keyClick(output, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(output->verticalScrollBar()->value() > afterWheel);
    QTest::keyClick(output, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(output->verticalScrollBar()->value(), 0);

    // Select all and copy hand the sheets to any other program.
    w.keys(QKeySequence::SelectAll);
    w.keys(QKeySequence::Copy);
    // The clipboard must get exactly the box's plain text.
    QCOMPARE(QApplication::clipboard()->text(), text);
}

void MainWindowTest::readMeOpensOnceAndAgainAfterClosing() {
    Window w;
    QVERIFY(readMeWindows().isEmpty());
    w.click("Command5");
    // A second click while the read-me is open does not open another one.
    w.click("Command5");
    QList<QWidget*> open = readMeWindows();
    QCOMPARE(open.size(), 1);
    QWidget* readMe = open.first();
    QCOMPARE(readMe->windowTitle(), QStringLiteral("Read me"));
    QCOMPARE(readMe->size(), QSize(637, 356));
    QVERIFY(readMe->isEnabled());
    // The read-me is non-modal, and no modal widget is active, so the main window is never
    // blocked.
    QCOMPARE(readMe->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The read-me's text is exposed through its accessible description, which is what is checked
    // here.
    const QString content = readMe->accessibleDescription();
    QVERIFY(content.contains("BR = blast radius") && content.contains("FR = fire rate"));
    // The text must contain no '@' sign and no "http".
    QVERIFY(!content.contains('@') && !content.contains("http"));

    // The main window goes on working while the read-me is open.
    w.generate("2");
    QCOMPARE(sheetCount(w.output()->toPlainText()), 2);

    readMe->close();
    // A closed read-me no longer counts once deferred deletions have run, and the next click opens
    // exactly one again.
    QVERIFY(readMeWindows().isEmpty());
    w.click("Command5");
    QCOMPARE(readMeWindows().size(), 1);
    w.click("Command5");
    QCOMPARE(readMeWindows().size(), 1);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
