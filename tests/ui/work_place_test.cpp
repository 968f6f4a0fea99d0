// The window as a place to prepare a cast: nothing lost on close or after a
// kill, open and save, re-roll one character, find, and the cast list. The
// real window is driven as a user drives it; the dialogs are answered by
// the test.
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>
#include <QTreeView>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdlib>
#include <iostream>

#include "reading/sheet_reader.h"
#include "ui/cast_list.h"
#include "ui/stat_card.h"
#include "ui/find_bar.h"
#include "ui/recovery_file.h"
#include "ui/qt_window_questions.h"
#include "ui/sheet_document.h"
#include "window_driver.h"

using npcgen::SaveChoice;
using npcgen::SheetFileType;
using npcgen::UnsavedText;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// A window whose recovery copy lives in a folder of the test's, with every
// dialog answered here.
struct Window : test::Window {
    npcgen::SheetDocument& document() { return window.sheetDocument(); }

    QAction* menuCommand(const char* name) {
        auto* action = window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>(name);
        if (action == nullptr) qFatal("no menu command %s", name);
        return action;
    }

    // Closes the window as its close box does; gives whether it closed.
    bool closeWindow() {
        QCloseEvent event;
        QApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }

    // Puts the cursor on the line `line` of the text box (from 0).
    void cursorToLine(int line) {
        output()->setTextCursor(QTextCursor(output()->document()->findBlockByNumber(line)));
    }

    npcgen::CastList* castList() { return find<npcgen::CastList>("castList"); }
    QStringList castNames() {
        castList()->refreshNow();
        QStringList names;
        const npcgen::CastModel& model = castList()->model();
        for (int i = 0; i < model.rowCount(); ++i) names << model.row(i).name;
        return names;
    }
};

// The names of the characters in a text, as the core reads them.
QStringList namesIn(const QString& text) {
    QStringList names;
    for (const npcgen::Character& character : npcgen::readSheets(text.toStdString()).roster.characters) {
        names << QString::fromStdString(character.name);
    }
    return names;
}

// The lines of `text` from 0, with the line each sheet starts on.
QList<int> sheetStarts(const QString& text) {
    QList<int> starts;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith("NAME: ")) starts << i;
    }
    return starts;
}

// Whether `json` validates against the characters' schema, by the same
// validator the format tests use.
bool validatesAgainstSchema(const QString& path, QString* why) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import json,sys,jsonschema\n"
                  "schema=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                  "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2],encoding='utf-8')))\n",
                  NPCGEN_SCHEMA, path});
    python.waitForFinished(60000);
    *why = QString::fromUtf8(python.readAllStandardError());
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

constexpr const char* kChildFolder = "NPCGEN_TEST_RECOVERY_CHILD";
constexpr const char* kChildPart = "NPCGEN_TEST_RECOVERY_PART";

// Runs a window in a process of its own, playing `part` of
// runRecoveryChild, and kills it once it has written `signal` (a file in
// `folder`): a crash at that moment.
bool runChildUntilKilled(const QString& folder, const char* part, const char* signal) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildFolder, folder);
    environment.insert(kChildPart, QString::fromLatin1(part));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted()) return false;
    const QString path = QDir(folder).filePath(QString::fromLatin1(signal));
    // Waits for the file (or the child's end), never for a stretch of time.
    while (!QFile::exists(path) && child.state() == QProcess::Running) child.waitForFinished(50);
    child.kill();
    child.waitForFinished();
    return QFile::exists(path);
}

// The copies of unsaved text and the lock files in the recovery folder.
QStringList recoveryFiles(const QString& folder, const char* pattern) {
    return QDir(folder).entryList({QString::fromLatin1(pattern)}, QDir::Files);
}

}  // namespace

class WorkPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void closingWithUnsavedTextAsks_data();
    void closingWithUnsavedTextAsks();
    void nothingIsAskedWhenEmptyOrSaved();
    void recoveryBringsBackTheTextOfAKilledWindow();
    void declinedRecoveryIsGoneAndTypingReplacesIt();
    void aKeyHeldDownFromAClosedDialogChangesNothing();
    void enterInTheCastListGoesToTheSheet();
    void goToInASavesReportGoesToThatSavesLine();
    void markFollowsWhetherTheTextIsTheSavedOne();
    void arrowKeysPickAnOptionInAGroup();
    void rerollMakesTheCharacterAgainAsItWasMade();
    void rerollInAReopenedJsonCastKeepsItsOptions();
    void openSaysWhatIsWrong_data();
    void openSaysWhatIsWrong();
    void saveAgainWritesWithoutADialog();
    void typedExtensionChoosesTheFormat_data();
    void typedExtensionChoosesTheFormat();
    void openingSavedJsonGivesBackTheSheets();
    void openingTextReportsUnreadPartsAndGoesToThem();
    void titleNamesTheFileAndItsChanges();
    void rerollReplacesOnlyTheSheetUnderTheCursor();
    void rerollOfASelectionAndOnANote();
    void castListFollowsTheText();
    void findsCaseAndApostropheInsensitively();
    void findInALongTextWaitsForAPauseInTyping();
    void zoomKeys();
    void typingACountAtStartReplacesTheOne();
    void clientAreaKeepsItsSizeAndTheTextTakesTheRest();
    void menusHoldTheCommands();
    void storiesAndNotesTravelWithTheirCharacters();
    void landscapeFromThePreviewReachesThePdf();
};

void WorkPlaceTest::init() {
    // Every window keeps its recovery copy in a folder of this run's own.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
}

void WorkPlaceTest::closingWithUnsavedTextAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel keeps the window and the text") << static_cast<int>(UnsavedText::Cancel) << false;
    QTest::newRow("discard closes") << static_cast<int>(UnsavedText::Discard) << true;
    QTest::newRow("save closes once saved") << static_cast<int>(UnsavedText::Save) << true;
}

void WorkPlaceTest::closingWithUnsavedTextAsks() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QTemporaryDir folder;
    Window w;
    w.generate("3");
    w.typeAtEnd("Note: the smugglers meet at dawn.");
    const QString text = w.text();
    w.questions.unsaved = static_cast<UnsavedText>(answer);
    w.questions.saveAs = SaveChoice{folder.filePath("cast.txt"), SheetFileType::Text};

    QCOMPARE(w.closeWindow(), closes);
    QCOMPARE(w.questions.unsavedAsked, 1);
    QCOMPARE(w.text(), text);
    QVERIFY(w.output()->canUndo());  // the history is untouched too
    if (static_cast<UnsavedText>(answer) == UnsavedText::Save) {
        QCOMPARE(QString::fromUtf8(readFile(folder.filePath("cast.txt"))).replace("\r\n", "\n"), text);
    }
}

void WorkPlaceTest::nothingIsAskedWhenEmptyOrSaved() {
    QTemporaryDir folder;
    {
        Window w;  // never touched
        QVERIFY(w.closeWindow());
        QCOMPARE(w.questions.unsavedAsked, 0);
    }
    {
        Window w;
        w.generate("2");
        w.click("Command4");  // cleared: nothing to lose
        QVERIFY(w.closeWindow());
        QCOMPARE(w.questions.unsavedAsked, 0);
    }
    {
        Window w;
        w.generate("2");
        w.questions.saveAs = SaveChoice{folder.filePath("saved.txt"), SheetFileType::Text};
        QVERIFY(w.document().save());
        QVERIFY(w.closeWindow());
        QCOMPARE(w.questions.unsavedAsked, 0);
    }
}

void WorkPlaceTest::recoveryBringsBackTheTextOfAKilledWindow() {
    QTemporaryDir folder;
    // A window with a saved cast and a typed note, killed without a chance
    // to close.
    QVERIFY(runChildUntilKilled(folder.path(), "type", "expected.txt"));
    const QString expected = QString::fromUtf8(readFile(QDir(folder.path()).filePath("expected.txt")));
    QVERIFY(expected.contains("NAME: ") && expected.contains(QString::fromUtf8("Twi\u00B4lek owes")));
    // The next start is killed too, while it asks whether to bring the text back.
    QVERIFY(runChildUntilKilled(folder.path(), "ask", "asking.txt"));

    // The start after that offers it all the same, and the copy stays on
    // disk while the question is on the screen.
    test::ScriptedQuestions questions;
    QStringList copiesWhileAsked;
    questions.whileRecoverAsked = [&] { copiesWhileAsked = recoveryFiles(folder.path(), "unsaved-*.txt"); };
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::MainWindow window(random, questions, folder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    window.offerRecovery();
    QCOMPARE(questions.recoverAsked, 1);
    QCOMPARE(questions.recoverParent, &window);
    QCOMPARE(copiesWhileAsked.size(), 1);
    auto* box = window.findChild<npcgen::OutputBox*>("Text");
    QCOMPARE(box->toPlainText(), expected);
    // The text is the saved file's, changed: its name and the mark show.
    QVERIFY2(window.windowTitle().startsWith("cast.txt"), qPrintable(window.windowTitle()));
    QVERIFY(window.isWindowModified());
    // The controls start as always.
    QCOMPARE(window.findChild<QLineEdit*>("numberofcharacters")->text(), QStringLiteral("1"));
    QVERIFY(window.findChild<QAbstractButton*>("randomrace")->isChecked());
    // One step: undo gives back the empty box.
    box->undoStep();
    QVERIFY(box->toPlainText().isEmpty());
    box->redoStep();
    // Still on disk until the text is saved: Save writes the file it came from.
    QCOMPARE(recoveryFiles(folder.path(), "unsaved-*.txt").size(), 1);
    box->setFocus();
    QTest::keySequence(box, QKeySequence::Save);
    QCOMPARE(questions.saveDialogs, 0);
    QCOMPARE(QString::fromUtf8(readFile(QDir(folder.path()).filePath("cast.txt"))).replace("\r\n", "\n"), expected);
    QVERIFY(!window.isWindowModified());
    QVERIFY(recoveryFiles(folder.path(), "unsaved-*.txt").isEmpty());

    // Offered once: a second window finds nothing left, and the locks of
    // the killed windows are gone; only the two running windows hold one.
    test::ScriptedQuestions again;
    npcgen::MainWindow second(random, again, folder.path());
    second.offerRecovery();
    QCOMPARE(again.recoverAsked, 0);
    QCOMPARE(recoveryFiles(folder.path(), "unsaved-*.lock").size(), 2);
}

void WorkPlaceTest::declinedRecoveryIsGoneAndTypingReplacesIt() {
    QTemporaryDir folder;
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    const auto leaveCopy = [&](const QByteArray& text) {
        QFile copy(QDir(folder.path()).filePath("unsaved-1.txt"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write("npcgen unsaved text\n\n" + text);
    };
    // Declined: the copy goes.
    leaveCopy("Note: the broker wants them alive.\n");
    {
        test::ScriptedQuestions questions;
        questions.recover = false;
        npcgen::MainWindow window(random, questions, folder.path());
        window.offerRecovery();
        QCOMPARE(questions.recoverAsked, 1);
        QVERIFY(window.findChild<npcgen::OutputBox*>("Text")->toPlainText().isEmpty());
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath("unsaved-1.txt")));
    }
    // Brought back: a copy of the window's own replaces it once written.
    leaveCopy("Note: the broker wants them alive.\n");
    test::ScriptedQuestions questions;
    npcgen::MainWindow window(random, questions, folder.path());
    window.offerRecovery();
    QVERIFY(!window.windowTitle().contains("*"));  // no file: no name, no mark
    QVERIFY(window.sheetDocument().hasUnsavedText());
    QVERIFY(QFile::exists(QDir(folder.path()).filePath("unsaved-1.txt")));
    window.recoveryFile().flush();
    QVERIFY(!QFile::exists(QDir(folder.path()).filePath("unsaved-1.txt")));
    QCOMPARE(recoveryFiles(folder.path(), "unsaved-*.txt"), QStringList{QFileInfo(window.recoveryFile().path()).fileName()});
}

void WorkPlaceTest::aKeyHeldDownFromAClosedDialogChangesNothing() {
    // The toolkit's own save dialog, closed by a Return whose release never
    // comes (it goes to the closed dialog); the system then repeats the held
    // key to the main window. Everything goes through the window system's
    // path, as real keys do.
    QTemporaryDir folder;
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::QtWindowQuestions dialogs;  // the toolkit's own
    npcgen::MainWindow window(random, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QWindow* handle = window.windowHandle();
    auto* box = window.findChild<npcgen::OutputBox*>("Text");
    QTest::keyClick(handle, Qt::Key_3);
    QTest::keyClick(handle, Qt::Key_Return);
    const QString run = box->toPlainText();
    QCOMPARE(test::sheetCount(run), 3);

    bool answered = false;
    QTimer watch;  // looks for the dialog once it is up, each time the loop turns
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || answered) return;
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(folder.filePath("cast.json"));
        answered = true;
        QTest::simulateEvent(dialog->windowHandle(), true, Qt::Key_Return, Qt::NoModifier, "\r", false);
    });
    watch.start(0);
    QTest::keyClick(handle, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    watch.stop();
    QVERIFY(answered);
    QVERIFY(QFile::exists(folder.filePath("cast.json")));

    // A click in the text, Select all, and the repeats of the held Return.
    QTest::mouseClick(handle, Qt::LeftButton, {}, box->mapTo(&window, QPoint(40, 40)));
    QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i) QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QCOMPARE(box->toPlainText(), run);
    QVERIFY(!window.isWindowModified());

    // A key pressed here still repeats: held Return types line breaks.
    box->moveCursor(QTextCursor::End);
    QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", false);
    QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QTest::simulateEvent(handle, false, Qt::Key_Return, Qt::NoModifier, "\r", false);
    QCOMPARE(box->toPlainText(), run + "\n\n");

    // Held down in the count box, Enter makes one run, not one per repeat.
    window.findChild<QLineEdit*>("numberofcharacters")->setFocus();
    QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", false);
    const QString once = box->toPlainText();
    for (int i = 0; i < 3; ++i) QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QTest::simulateEvent(handle, false, Qt::Key_Return, Qt::NoModifier, "\r", false);
    QCOMPARE(box->toPlainText(), once);
    QVERIFY(once != run);
}

void WorkPlaceTest::enterInTheCastListGoesToTheSheet() {
    Window w;
    w.menuCommand("castList")->trigger();
    w.generate("3");
    w.castList()->refreshNow();
    const QString run = w.text();
    auto* view = w.castList()->findChild<QTreeView*>("castView");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(w.text(), run);  // no new run
    QCOMPARE(w.output()->textCursor().block().text(), "NAME: " + namesIn(run)[1] + " ");
}

void WorkPlaceTest::goToInASavesReportGoesToThatSavesLine() {
    QTemporaryDir folder;
    Window w;
    w.generate("2");
    // A sheet begun and left before the second, which no reader takes for a
    // sheet (a line that reads as none after a sheet is its character's note).
    const QString note = QStringLiteral("NAME: Note the broker wants them alive.");
    const int noteLine = sheetStarts(w.text())[1];
    w.cursorToLine(noteLine);
    QTest::keyClicks(w.output(), note);
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClick(w.output(), Qt::Key_Return);
    // An export before, whose report had other lines, and was stopped.
    w.questions.goOn = false;
    w.questions.pdfPath = folder.filePath("cards.pdf");
    w.commands()->exportPdf();
    QCOMPARE(w.questions.unreadReports.size(), 1);
    // More lines above the note: Save as's report is of the text as it is now.
    w.output()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w.output(), "Tonight's cast");
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClick(w.output(), Qt::Key_Return);
    w.output()->moveCursor(QTextCursor::End);
    w.questions.goTo = 1;  // the note, after the heading that is a part too
    w.questions.saveAs = SaveChoice{folder.filePath("cast.json"), SheetFileType::Json};
    QVERIFY(!w.document().saveAs());
    QCOMPARE(w.questions.unreadReports.size(), 2);
    QVERIFY(w.questions.unreadReports[1].canGoOn);
    QCOMPARE(w.questions.unreadReports[1].parts.size(), 2);
    // The line where reading that sheet stopped: the next sheet's name line.
    QVERIFY(w.output()->textCursor().block().text().startsWith("NAME: "));
    QCOMPARE(w.output()->textCursor().blockNumber(), noteLine + 2 + 2);
    QVERIFY(!QFile::exists(folder.filePath("cast.json")));  // Go to line stops the save
    // Continue saves, the note kept in the file.
    w.questions.goTo = -1;
    w.questions.goOn = true;
    QVERIFY(w.document().saveAs());
    QVERIFY(readFile(folder.filePath("cast.json")).contains("the broker wants them alive"));
}

void WorkPlaceTest::markFollowsWhetherTheTextIsTheSavedOne() {
    QTemporaryDir folder;
    Window w;
    w.generate("2");
    w.questions.saveAs = SaveChoice{folder.filePath("cast.txt"), SheetFileType::Text};
    QVERIFY(w.document().save());
    QVERIFY(!w.window.isWindowModified());
    w.typeAtEnd("x");
    QVERIFY(w.window.isWindowModified());
    w.press(w.output(), QKeySequence::Undo);
    QVERIFY(!w.window.isWindowModified());  // back to the saved text
    w.press(w.output(), QKeySequence::Redo);
    QVERIFY(w.window.isWindowModified());
    // A new run and its undo; typing undone past a later step.
    w.generate("1");
    QVERIFY(w.window.isWindowModified());
    w.press(w.output(), QKeySequence::Undo);
    QVERIFY(w.window.isWindowModified());  // the typed "x" is back
    w.press(w.output(), QKeySequence::Undo);
    QVERIFY(!w.window.isWindowModified());
    QVERIFY(!w.document().hasUnsavedText());
    QVERIFY(w.closeWindow());
    QCOMPARE(w.questions.unsavedAsked, 0);
}

void WorkPlaceTest::arrowKeysPickAnOptionInAGroup() {
    Window w;
    // From the count box back to the experience: one stop, at "Trained".
    QTest::keyClick(w.count(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("exlevel1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(w.find<QAbstractButton>("exlevel3")->isChecked());
    QVERIFY(!w.find<QAbstractButton>("exlevel1")->isChecked());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("exlevel3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(w.find<QAbstractButton>("exlevel2")->isChecked());
    // Back once more: the type group, at its selected "Random".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("randomclass"));
}

void WorkPlaceTest::rerollMakesTheCharacterAgainAsItWasMade() {
    QTemporaryDir folder;
    Window w;
    w.click("wookiee");
    w.generate("2");
    // Other options now: the re-rolled sheet keeps its own.
    w.click("bith");
    w.cursorToLine(sheetStarts(w.text())[1] + 2);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(w.text().count("TYPE: Wookiee "), 2);
    auto* status = w.find<QLabel>("status");
    QVERIFY(status->isVisible());
    QVERIFY2(status->text().contains("options it was made with"), qPrintable(status->text()));

    // Read from a file by another window, the sheets do not say what they
    // were made with: the options chosen now, and the status line says so.
    w.questions.saveAs = SaveChoice{folder.filePath("cast.txt"), SheetFileType::Text};
    QVERIFY(w.document().saveAs());
    Window reopened;
    reopened.click("bith");
    QVERIFY(reopened.document().openFile(folder.filePath("cast.txt")));
    reopened.cursorToLine(0);
    reopened.press(reopened.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QVERIFY(reopened.text().startsWith("NAME: "));
    QCOMPARE(reopened.text().count("TYPE: Bith "), 1);
    auto* said = reopened.find<QLabel>("status");
    QVERIFY(said->isVisible());
    QVERIFY2(said->text().contains("options chosen now"), qPrintable(said->text()));
}

void WorkPlaceTest::rerollInAReopenedJsonCastKeepsItsOptions() {
    QTemporaryDir folder;
    const QString path = folder.filePath("cast.json");
    {
        Window w;
        w.click("exlevel4");
        w.click("wookiee");
        w.generate("2");
        w.questions.saveAs = SaveChoice{path, SheetFileType::Json};
        QVERIFY(w.document().saveAs());
    }
    // Opened at the options a window starts with, and others chosen: the
    // sheets' own options still make them again.
    Window reopened;
    reopened.click("bith");
    QVERIFY(reopened.document().openFile(path));
    reopened.cursorToLine(0);
    reopened.press(reopened.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(reopened.text().count("TYPE: Wookiee "), 2);
    auto* status = reopened.find<QLabel>("status");
    QVERIFY2(status->text().contains("options it was made with"), qPrintable(status->text()));
    // The re-rolled character is a Veteran Wookiee too, as its save says.
    reopened.questions.saveAs = SaveChoice{folder.filePath("again.json"), SheetFileType::Json};
    QVERIFY(reopened.document().saveAs());
    QFile again(folder.filePath("again.json"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    const QJsonArray characters = QJsonDocument::fromJson(again.readAll()).object()["characters"].toArray();
    QCOMPARE(characters.size(), 2);
    for (const QJsonValue character : characters) {
        const QJsonObject made = character.toObject()["madeWith"].toObject();
        QCOMPARE(made["level"].toInt(), 4);
        QCOMPARE(made["species"].toString(), QStringLiteral("Wookiee"));
        QVERIFY(made["type"].isNull());
    }
}

void WorkPlaceTest::openSaysWhatIsWrong_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning");  // refused with this, or
    QTest::addColumn<QString>("part");     // opened, with this part reported
    QTest::newRow("a list of numbers") << QByteArray("[1,2,3]\n") << "none of it could be read as a character"
                                       << "";
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not a text file" << "";
    QTest::newRow("a field of the wrong kind")
        << QByteArray("a saved cast, its second character's attributes a text") << ""
        << "character 2: 'attributes' must be an object";
}

void WorkPlaceTest::openSaysWhatIsWrong() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    QFETCH(QString, part);
    QTemporaryDir folder;
    if (bytes.startsWith("a saved cast")) {
        Window saving;
        saving.generate("3");
        saving.questions.saveAs = SaveChoice{folder.filePath("saved.json"), SheetFileType::Json};
        QVERIFY(saving.document().saveAs());
        QJsonDocument cast = QJsonDocument::fromJson(readFile(folder.filePath("saved.json")));
        QJsonObject root = cast.object();
        QJsonArray characters = root["characters"].toArray();
        QJsonObject second = characters[1].toObject();
        second["attributes"] = "tall";
        characters[1] = second;
        root["characters"] = characters;
        bytes = QJsonDocument(root).toJson();
    }
    QFile file(folder.filePath("cast.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Window w;
    w.generate("1");
    const QString before = w.text();
    w.questions.unsaved = UnsavedText::Discard;
    w.questions.openPath = file.fileName();
    w.press(w.output(), QKeySequence::Open);
    if (!warning.isEmpty()) {
        QCOMPARE(w.questions.warnings.size(), 1);
        QVERIFY2(w.questions.warnings[0].contains(warning), qPrintable(w.questions.warnings[0]));
        QVERIFY2(!w.questions.warnings[0].contains("UTF-8"), qPrintable(w.questions.warnings[0]));
        QCOMPARE(w.text(), before);
    } else {
        QVERIFY(w.questions.warnings.isEmpty());
        QCOMPARE(w.questions.unreadListed.size(), 1);
        QVERIFY2(w.questions.unreadListed[0].contains(part), qPrintable(w.questions.unreadListed[0]));
    }
}

void WorkPlaceTest::saveAgainWritesWithoutADialog() {
    QTemporaryDir folder;
    Window w;
    w.generate("2");
    w.questions.saveAs = SaveChoice{folder.filePath("cast.txt"), SheetFileType::Text};
    w.press(w.output(), QKeySequence::Save);  // no file yet: asks where
    QCOMPARE(w.questions.saveDialogs, 1);
    w.typeAtEnd("Note: Kessel run tonight.");
    w.questions.saveAs.reset();  // a dialog now would write nothing
    w.press(w.output(), QKeySequence::Save);
    QCOMPARE(w.questions.saveDialogs, 1);
    QVERIFY(w.questions.warnings.isEmpty());
    QCOMPARE(QString::fromUtf8(readFile(folder.filePath("cast.txt"))).replace("\r\n", "\n"), w.text());
    QVERIFY(!w.document().hasUnsavedText());
}

void WorkPlaceTest::typedExtensionChoosesTheFormat_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("typeBox");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");
    const int text = static_cast<int>(SheetFileType::Text);
    const int markdown = static_cast<int>(SheetFileType::Markdown);
    const int json = static_cast<int>(SheetFileType::Json);
    QTest::newRow(".json with text chosen") << "cast.json" << text << "cast.json" << "json";
    QTest::newRow(".TXT with JSON chosen") << "cast.TXT" << json << "cast.TXT" << "text";
    QTest::newRow(".md with text chosen") << "cast.md" << text << "cast.md" << "markdown";
    QTest::newRow("no extension takes the type's") << "cast" << markdown << "cast.md" << "markdown";
    QTest::newRow("another format's extension is kept apart") << "cast.pdf" << json << "cast.pdf.json" << "json";
}

void WorkPlaceTest::typedExtensionChoosesTheFormat() {
    QFETCH(QString, typed);
    QFETCH(int, typeBox);
    QFETCH(QString, written);
    QFETCH(QString, format);
    QTemporaryDir folder;
    Window w;
    w.generate("3");
    w.questions.saveAs = SaveChoice{folder.filePath(typed), static_cast<SheetFileType>(typeBox)};
    QVERIFY(w.document().saveAs());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    const QByteArray bytes = readFile(folder.filePath(written));
    if (format == "json") {
        QString why;
        QVERIFY2(validatesAgainstSchema(folder.filePath(written), &why), qPrintable(why));
    } else if (format == "text") {
        QCOMPARE(QString::fromUtf8(bytes).replace("\r\n", "\n"), w.text());
    } else {
        QVERIFY(bytes.startsWith("## "));  // a section per character
    }
    QCOMPARE(w.document().path(), folder.filePath(written));
}

void WorkPlaceTest::openingSavedJsonGivesBackTheSheets() {
    QTemporaryDir folder;
    QString saved;
    {
        Window w;
        w.generate("5");
        saved = w.text();
        w.questions.saveAs = SaveChoice{folder.filePath("cast.json"), SheetFileType::Json};
        QVERIFY(w.document().saveAs());
    }
    Window w;
    w.generate("1");
    const QString before = w.text();
    w.questions.unsaved = UnsavedText::Discard;
    w.questions.openPath = folder.filePath("cast.json");
    w.press(w.output(), QKeySequence::Open);
    QCOMPARE(w.text(), saved);
    QVERIFY(w.questions.unreadListed.isEmpty() && w.questions.warnings.isEmpty());
    QVERIFY(!w.document().hasUnsavedText());
    // One step.
    w.output()->undoStep();
    QCOMPARE(w.text(), before);
}

void WorkPlaceTest::openingTextReportsUnreadPartsAndGoesToThem() {
    QTemporaryDir folder;
    const QString run = test::expectedRun(2);
    const QString second = run.mid(run.lastIndexOf("NAME: "));
    const QString first = run.left(run.lastIndexOf("NAME: "));
    // A sheet cut short is a part the reader cannot read (lines after a
    // sheet that read as none are its character's notes, and not reported).
    const QString text = first + "NAME: Note the broker wants them alive.\n\n" + second;
    QFile file(folder.filePath("notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString(text).replace("\n", "\r\n").toUtf8());
    file.close();

    Window w;
    w.questions.openPath = file.fileName();
    w.questions.goTo = 0;
    QVERIFY(w.document().open());
    QCOMPARE(w.text(), text);  // kept verbatim
    QCOMPARE(w.questions.unreadListed.size(), 1);
    const QString firstName = namesIn(run).first();
    QVERIFY2(w.questions.unreadListed[0].contains("after " + firstName), qPrintable(w.questions.unreadListed[0]));
    QCOMPARE(w.output()->textCursor().block().text(), QStringLiteral("NAME: Note the broker wants them alive."));
}

void WorkPlaceTest::titleNamesTheFileAndItsChanges() {
    QTemporaryDir folder;
    Window w;
    const QString title = QStringLiteral("Valdoran D6 NPC generator Ver. 1.1");
    w.generate("1");
    QCOMPARE(w.window.windowTitle(), title);
    w.questions.saveAs = SaveChoice{folder.filePath("tonight.txt"), SheetFileType::Text};
    QVERIFY(w.document().save());
    QVERIFY(w.window.windowTitle().startsWith("tonight.txt"));
    QVERIFY(w.window.windowTitle().endsWith(title));
    QVERIFY(!w.window.isWindowModified());
    w.typeAtEnd("x");
    QVERIFY(w.window.isWindowModified());
}

void WorkPlaceTest::rerollReplacesOnlyTheSheetUnderTheCursor() {
    Window w;
    w.generate("3");
    // A hand edit in the first sheet stays as it is.
    w.output()->moveCursor(QTextCursor::Start);
    w.output()->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClicks(w.output(), " (the captain)");
    const QString before = w.text();
    const QList<int> starts = sheetStarts(before);
    QCOMPARE(starts.size(), 3);
    const QStringList lines = before.split('\n');
    w.cursorToLine(starts[1] + 3);  // inside the second sheet
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_R));

    const QString after = w.text();
    QVERIFY(w.questions.told.isEmpty());
    const QList<int> newStarts = sheetStarts(after);
    QCOMPARE(newStarts.size(), 3);
    // Everything before the second sheet and from the separator after it is
    // the same, byte for byte.
    const QString head = lines.mid(0, starts[1]).join('\n');
    const int separator = static_cast<int>(lines.indexOf(QString(77, '-'), starts[1]));
    const QString tail = lines.mid(separator).join('\n');
    QVERIFY(after.startsWith(head + '\n'));
    QVERIFY(after.endsWith('\n' + tail));
    const QStringList namesBefore = namesIn(before);
    const QStringList namesAfter = namesIn(after);
    QCOMPARE(namesAfter.size(), 3);
    QCOMPARE(namesAfter[0], namesBefore[0]);
    QVERIFY(namesAfter[0].endsWith("(the captain)"));
    QCOMPARE(namesAfter[2], namesBefore[2]);
    QVERIFY(after != before);
    QVERIFY(npcgen::readSheets(after.toStdString()).roster.unread.empty());

    w.output()->undoStep();
    QCOMPARE(w.text(), before);
}

void WorkPlaceTest::rerollOfASelectionAndOnANote() {
    Window w;
    w.generate("3");
    w.output()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w.output(), "Note: the crew of the Dusty Bantha.");
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClick(w.output(), Qt::Key_Return);
    const QString before = w.text();

    // On the note: says so, changes nothing.
    w.cursorToLine(0);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(w.questions.told.size(), 1);
    QCOMPARE(w.text(), before);

    // A selection from the first sheet into the third re-rolls all three,
    // the note and separators kept.
    const QList<int> starts = sheetStarts(before);
    QTextCursor selection(w.output()->document()->findBlockByNumber(starts[0] + 2));
    selection.setPosition(w.output()->document()->findBlockByNumber(starts[2] + 1).position(), QTextCursor::KeepAnchor);
    w.output()->setTextCursor(selection);
    w.click("exlevel6");
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(w.questions.told.size(), 1);
    const QString after = w.text();
    QVERIFY(after.startsWith("Note: the crew of the Dusty Bantha.\n\nNAME: "));
    QCOMPARE(after.count(QString(77, '-')), 2);
    const npcgen::Reading reading = npcgen::readSheets(after.toStdString());
    QCOMPARE(reading.roster.characters.size(), std::size_t{3});
    for (const QString& name : namesIn(before)) QVERIFY(!namesIn(after).contains(name));
    QVERIFY(after.endsWith("\n\n\n"));  // the run's closing lines stay
}

void WorkPlaceTest::castListFollowsTheText() {
    Window w;
    w.menuCommand("castList")->trigger();
    QVERIFY(w.castList()->isVisible());
    w.generate("4");
    QCOMPARE(w.castNames(), namesIn(w.text()));
    QCOMPARE(w.castNames().size(), 4);

    // Editing a name shows at once the list is read again.
    w.output()->moveCursor(QTextCursor::Start);
    w.output()->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClicks(w.output(), "son");
    QTRY_COMPARE(w.castList()->model().row(0).name, namesIn(w.text()).first());
    QVERIFY(w.castList()->model().row(0).name.endsWith("son"));

    // Undo back to before the run: an empty list.
    w.output()->undoStep();
    w.output()->undoStep();
    QVERIFY(w.text().isEmpty());
    QTRY_COMPARE(w.castList()->model().rowCount(), 0);

    // A click on a row goes to that sheet.
    w.generate("3");
    w.castList()->refreshNow();
    auto* view = w.castList()->findChild<QTreeView*>("castView");
    const QModelIndex third = view->model()->index(2, 0);
    QCOMPARE(w.castList()->model().row(2).speciesAndType.isEmpty(), false);
    QVERIFY(w.castList()->model().row(2).highestAttribute.contains('D'));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());
    QCOMPARE(w.output()->textCursor().block().text(), "NAME: " + namesIn(w.text())[2] + " ");
}

void WorkPlaceTest::findsCaseAndApostropheInsensitively() {
    Window w;
    w.output()->setPlainText(QString::fromUtf8("NAME: Kel Dorran \nTYPE: Twi\u00B4lek smuggler/pirate\n"
                                               "the TWI'LEK dancer\nnothing"));
    w.press(w.output(), QKeySequence::Find);
    auto* bar = w.find<npcgen::FindBar>("findBar");
    QVERIFY(bar->isVisible());
    QVERIFY(bar->field()->hasFocus());
    QTest::keyClicks(bar->field(), "twi'lek");
    QCOMPARE(w.output()->textCursor().selectedText(), QString::fromUtf8("Twi\u00B4lek"));
    QTest::keyClick(bar->field(), Qt::Key_F3);
    QCOMPARE(w.output()->textCursor().selectedText(), QStringLiteral("TWI'LEK"));
    QTest::keyClick(bar->field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.output()->textCursor().blockNumber(), 1);
    QTRY_VERIFY(!w.output()->extraSelections().isEmpty());  // matches highlighted
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(w.output()->hasFocus());
}

void WorkPlaceTest::findInALongTextWaitsForAPauseInTyping() {
    Window w;
    QString text;
    while (text.size() < 2'100'000) text += QStringLiteral("a line of a long text\n");
    text += QStringLiteral("NAME: Kel Dorran \n");
    w.output()->setPlainText(text);
    w.output()->moveCursor(QTextCursor::Start);
    w.press(w.output(), QKeySequence::Find);
    auto* bar = w.find<npcgen::FindBar>("findBar");
    QTest::keyClicks(bar->field(), "dorran");
    QVERIFY(!w.output()->textCursor().hasSelection());  // no search per key
    QTRY_COMPARE(w.output()->textCursor().selectedText(), QStringLiteral("Dorran"));
    // In a short text, each key finds at once.
    w.output()->setPlainText(QStringLiteral("NAME: Kel Dorran \n"));
    bar->field()->clear();
    QTest::keyClicks(bar->field(), "kel");
    QCOMPARE(w.output()->textCursor().selectedText(), QStringLiteral("Kel"));
}

void WorkPlaceTest::zoomKeys() {
    Window w;
    const qreal size = w.output()->font().pointSizeF();
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Equal));  // "+" without Shift
    QVERIFY(w.output()->font().pointSizeF() > size);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QCOMPARE(w.output()->font().pointSizeF(), size);
}

void WorkPlaceTest::typingACountAtStartReplacesTheOne() {
    Window w;
    QVERIFY(w.count()->hasFocus());
    QTest::keyClicks(w.count(), "3");
    QCOMPARE(w.count()->text(), QStringLiteral("3"));
    QTest::keyClick(w.count(), Qt::Key_Return);
    QCOMPARE(test::sheetCount(w.text()), 3);
    // All five digits of the largest count show in the box, which widens to
    // the left for them: "+" and "-" keep their places, and a short count
    // gives the box its first size back.
    const QRect first = w.count()->geometry();
    const QPoint plus = w.find<QAbstractButton>("Command2")->pos();
    w.typeCount("32767");
    const QFontMetrics metrics(w.count()->font());
    QVERIFY(w.count()->contentsRect().width() >= metrics.horizontalAdvance("32767"));
    QCOMPARE(w.count()->geometry().right(), first.right());
    QCOMPARE(w.find<QAbstractButton>("Command2")->pos(), plus);
    w.typeCount("2");
    QCOMPARE(w.count()->geometry(), first);
}

void WorkPlaceTest::clientAreaKeepsItsSizeAndTheTextTakesTheRest() {
    Window w;
    auto* client = w.find<QWidget>("clientArea");
    QCOMPARE(client->size(), QSize(681, 652));
    QCOMPARE(client->minimumSize(), QSize(681, 652));
    const QRect generate = w.generateButton()->geometry();
    w.window.resize(w.window.width() + 200, w.window.height() + 100);
    QTRY_COMPARE(client->size(), QSize(881, 752));
    QCOMPARE(w.output()->geometry(), QRect(8, 16, 489, 725));
    QCOMPARE(w.generateButton()->geometry(), generate.translated(200, 0));
    // Zoom changes the text's size only.
    const QFont buttons = w.generateButton()->font();
    const qreal size = w.output()->font().pointSizeF();
    w.press(w.output(), QKeySequence::ZoomIn);
    QVERIFY(w.output()->font().pointSizeF() > size);
    QCOMPARE(w.generateButton()->font(), buttons);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_0));
    QCOMPARE(w.output()->font().pointSizeF(), size);
}

void WorkPlaceTest::menusHoldTheCommands() {
    Window w;
    const struct {
        const char* menu;
        QStringList entries;
    } menus[] = {
        {"fileMenu", {"Open...", "Save", "Save as...", "Export for Foundry VTT...", "Export Foundry module...", "Export PDF...",
          "Print...", "", "Story tables...", "", "Quit"}},
        {"editMenu",
         {"Undo", "Redo", "", "Cut", "Copy", "Paste", "Select all", "", "Find...", "", "Generate", "Generate and add",
          "Story", "Re-roll this character", "Clear text"}},
        {"viewMenu", {"Zoom in", "Zoom out", "Actual size", "", "Cast list", "Relationship map"}},
        {"helpMenu", {"Read me", "About npcgen"}},
    };
    for (const auto& menu : menus) {
        QStringList entries;
        for (QAction* action : w.find<QMenu>(menu.menu)->actions()) entries << action->text().remove('&');
        QCOMPARE(entries, menu.entries);
    }
    for (QAction* menu : w.window.findChild<QMenuBar*>("menuBar")->actions()) QVERIFY(menu->text().startsWith('&'));
}

void WorkPlaceTest::storiesAndNotesTravelWithTheirCharacters() {
    QTemporaryDir folder;
    Window w;
    QAction* story = w.menuCommand("story");
    QVERIFY(story->isCheckable());
    QVERIFY(!story->isChecked());  // off at every start
    w.generate("3");
    QCOMPARE(w.text().count("\nLOOKS: "), 0);

    // A game master's file that does not fit is refused with its line.
    QFile bad(folder.filePath("bad.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("{\n  \"hooks\": []\n}\n");
    bad.close();
    w.questions.storyTablesPath = bad.fileName();
    w.menuCommand("storyTables")->trigger();
    QCOMPARE(w.questions.warnings.size(), 1);
    QVERIFY2(w.questions.warnings[0].contains("bad.json:2: 'hooks' is not a field"), qPrintable(w.questions.warnings[0]));
    QVERIFY(!story->isChecked());

    // One that fits replaces the hooks, and turns stories on.
    QFile hooks(folder.filePath("hooks.json"));
    QVERIFY(hooks.open(QIODevice::WriteOnly));
    hooks.write(R"({"replace": ["hook"], "hook": [{"text": "Was at the siege of Kessa"}]})");
    hooks.close();
    w.questions.storyTablesPath = hooks.fileName();
    w.menuCommand("storyTables")->trigger();
    QCOMPARE(w.questions.told.size(), 1);
    QVERIFY(story->isChecked());
    w.generate("3");
    QCOMPARE(w.text().count("\nLOOKS: "), 3);
    QCOMPARE(w.text().count("\nHOOK: Was at the siege of Kessa\n"), 3);

    // Notes typed after the second sheet's story belong to it, and a
    // re-roll of that sheet gives it a new story and keeps the notes.
    const QList<int> starts = sheetStarts(w.text());
    // The story's last line is its voice, or its ties to the others when it
    // has any.
    int lastStoryLine = static_cast<int>(w.text().split('\n').indexOf(QRegularExpression("^VOICE: .*"), starts[1]));
    if (w.text().split('\n').value(lastStoryLine + 1).startsWith("TIES: ")) ++lastStoryLine;
    w.cursorToLine(lastStoryLine);
    w.output()->moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClicks(w.output(), "Owes the moneylender 300 credits.");
    const QStringList looksBefore = w.text().split('\n').filter(QRegularExpression("^LOOKS: "));
    w.cursorToLine(starts[1] + 2);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QVERIFY(w.questions.told.size() == 1);
    const QStringList looksAfter = w.text().split('\n').filter(QRegularExpression("^LOOKS: "));
    QCOMPARE(looksAfter.size(), 3);
    QCOMPARE(looksAfter[0], looksBefore[0]);
    QCOMPARE(looksAfter[2], looksBefore[2]);
    const npcgen::Reading reading = npcgen::readSheets(w.text().toStdString());
    QVERIFY(reading.roster.unread.empty());
    QCOMPARE(reading.roster.characters.size(), std::size_t{3});
    const npcgen::Character& second = reading.roster.characters[1];
    QVERIFY(second.story && second.notes);
    QCOMPARE(QString::fromStdString(second.notes->text), QStringLiteral("Owes the moneylender 300 credits."));
    const std::string_view hook = second.story->fields[4]->view();
    QCOMPARE(QString::fromUtf8(hook.data(), static_cast<qsizetype>(hook.size())), QStringLiteral("Was at the siege of Kessa"));

    // Find reaches the story's lines.
    auto* bar = w.find<npcgen::FindBar>("findBar");
    w.press(w.output(), QKeySequence::Find);
    QTest::keyClicks(bar->field(), "siege of kessa");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QVERIFY(w.output()->textCursor().block().text().startsWith("HOOK: "));

    // The cast list shows what each wants; the print card the story and notes.
    w.menuCommand("castList")->trigger();
    w.castList()->refreshNow();
    const QModelIndex row = w.castList()->model().index(1, 0);
    QCOMPARE(w.castList()->model().data(row, Qt::ToolTipRole).toString(),
             "Wants: " + QString::fromUtf8(second.story->fields[2]->view().data(),
                                           static_cast<qsizetype>(second.story->fields[2]->view().size())));
    const QString card = npcgen::statCardHtml(second);
    QVERIFY(card.contains("<i>Hook:</i> Was at the siege of Kessa"));
    QVERIFY(card.contains("Owes the moneylender 300 credits."));

    // Saved as JSON, the notes are the character's, and nothing is reported
    // as a part that is not a sheet.
    w.questions.saveAs = SaveChoice{folder.filePath("cast.json"), SheetFileType::Json};
    QVERIFY(w.document().saveAs());
    QVERIFY(w.questions.unreadListed.isEmpty());
    const npcgen::Reading saved = npcgen::readSheetsOrJson(readFile(folder.filePath("cast.json")).toStdString());
    QVERIFY(saved.roster.characters.at(1).notes);
    QCOMPARE(saved.roster.characters.at(1).notes->text, second.notes->text);
    QVERIFY(saved.roster.unread.empty());

    // The cast remembers it was made with stories: opened again in a window
    // whose switch is off, a re-roll draws a story again.
    QVERIFY(saved.roster.characters.at(0).madeWith && saved.roster.characters.at(0).madeWith->story);
    Window reopened;
    QVERIFY(!reopened.menuCommand("story")->isChecked());
    QVERIFY(reopened.document().openFile(folder.filePath("cast.json")));
    reopened.cursorToLine(2);
    reopened.press(reopened.output(), QKeySequence(Qt::CTRL | Qt::Key_R));
    const npcgen::Reading rerolled = npcgen::readSheets(reopened.text().toStdString());
    QCOMPARE(rerolled.roster.characters.size(), std::size_t{3});
    QVERIFY(rerolled.roster.characters[0].name != saved.roster.characters[0].name);
    QVERIFY(rerolled.roster.characters[0].story);
    QVERIFY(rerolled.roster.characters[0].story->fields[6]);
}

// The page box of the first page of a PDF: width and height in points.
QSizeF pdfPageSize(const QByteArray& pdf) {
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch()) return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// The number of pages of a PDF.
int pdfPageCount(const QByteArray& pdf) {
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

void WorkPlaceTest::landscapeFromThePreviewReachesThePdf() {
    QTemporaryDir folder;
    Window w;
    w.generate("12");
    // Turned to landscape in the preview, and printed (to a PDF file).
    w.questions.onPreview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("printed.pdf"));
        paint(printer);
    };
    w.commands()->print();
    const QSizeF printed = pdfPageSize(readFile(folder.filePath("printed.pdf")));
    QVERIFY2(printed.width() > printed.height(), "the printout is landscape");

    // Export PDF keeps the orientation, and says where it wrote.
    w.questions.pdfPath = folder.filePath("cards.pdf");
    w.commands()->exportPdf();
    const QByteArray landscape = readFile(folder.filePath("cards.pdf"));
    const QSizeF exported = pdfPageSize(landscape);
    QVERIFY2(exported.width() > exported.height(), "the PDF is landscape");
    QCOMPARE(w.questions.told.size(), 1);
    QVERIFY2(w.questions.told[0].contains(QDir::toNativeSeparators(folder.filePath("cards.pdf"))),
             qPrintable(w.questions.told[0]));

    // Cards side by side: no more pages than the same cards upright.
    Window upright;
    upright.output()->setPlainText(w.text());
    upright.questions.pdfPath = folder.filePath("upright.pdf");
    upright.commands()->exportPdf();
    const QByteArray portrait = readFile(folder.filePath("upright.pdf"));
    QVERIFY(pdfPageCount(portrait) > 1);
    QVERIFY2(pdfPageCount(landscape) <= pdfPageCount(portrait),
             qPrintable(QStringLiteral("%1 landscape pages, %2 upright").arg(pdfPageCount(landscape)).arg(pdfPageCount(portrait))));
}

// The children of recoveryBringsBackTheTextOfAKilledWindow, waiting to be
// killed. "type": a window with a saved cast and a typed note, once its
// copy is on disk. "ask": a window killed while it asks whether to bring
// the text back.
int runRecoveryChild(int argc, char** argv, const QString& folder, const QByteArray& part) {
    QApplication application(argc, argv);
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    test::ScriptedQuestions questions;
    questions.saveAs = SaveChoice{QDir(folder).filePath("cast.txt"), SheetFileType::Text};
    questions.whileRecoverAsked = [&] {
        QFile asking(QDir(folder).filePath("asking.txt"));
        if (asking.open(QIODevice::WriteOnly)) asking.close();
        for (;;) QThread::sleep(1);  // until killed
    };
    npcgen::MainWindow window(random, questions, folder);
    window.show();
    if (part == "ask") {
        window.offerRecovery();
        return 1;
    }
    auto* box = window.findChild<npcgen::OutputBox*>("Text");
    QTest::mouseClick(window.findChild<QAbstractButton*>("Command1"), Qt::LeftButton);
    if (!window.sheetDocument().save()) return 1;
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QString::fromUtf8("The Twi\u00B4lek owes Ossel Varn."));
    window.recoveryFile().flush();
    QFile expected(QDir(folder).filePath("expected.txt"));
    if (!expected.open(QIODevice::WriteOnly)) return 1;
    expected.write(box->toPlainText().toUtf8());
    expected.close();
    return QApplication::exec();
}

int main(int argc, char** argv) {
    if (const QByteArray folder = qgetenv(kChildFolder); !folder.isEmpty()) {
        return runRecoveryChild(argc, argv, QString::fromUtf8(folder), qgetenv(kChildPart));
    }
    QApplication application(argc, argv);
    WorkPlaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "work_place_test.moc"
