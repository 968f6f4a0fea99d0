// Saving, exporting and printing the output box's text, driven through the
// window's commands with the file dialogs answered by the test.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest/QTest>

#include <algorithm>
#include <csignal>
#include <map>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "game/dice_code.h"
#include "reading/equipment_items.h"
#include "export/foundry_pack.h"
#include "writing/foundry_actors.h"
#include "writing/foundry_module.h"
#include "reading/special_abilities_names.h"
#include "reading/sheet_reader.h"
#include "ui/output_commands.h"
#include "game/option_captions.h"
#include "ui/printing.h"
#include "ui/qt_window_questions.h"
#include "ui/stat_card.h"
#include "window_driver.h"

using npcgen::ExistingFiles;
using npcgen::SaveChoice;
using npcgen::SheetFileType;
using test::Window;

// The ExistingFiles and CardPlace metatypes let QTest data columns carry these types.
Q_DECLARE_METATYPE(npcgen::ExistingFiles)
Q_DECLARE_METATYPE(npcgen::CardPlace)

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares as empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// QVERIFY inside this helper returns from the helper only, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text of each page of a PDF.
QStringList pdfPages(const QString& path) {
    // pdftotext comes from poppler-utils. qFatal ends the whole test run when the tool is not
    // found.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) qFatal("pdftotext is missing (poppler-utils): run scripts/setup");
    QProcess process;
    // "-layout" keeps the text in its columns, and "-" sends the output to standard output.
    process.start(tool, {"-layout", path, "-"});
    process.waitForFinished(60000);
    // pdftotext ends each page with a form feed. For two pages, "A\fB\f" splits into "A", "B" and
    // "", and the empty last piece is dropped.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The box's characters as the core's reader reads them.
std::vector<npcgen::Character> charactersIn(Window& w) {
    // The box's text is read back through the core's sheet reader, so the tests see the characters
    // that the exporters work from.
    const std::string text = w.output()->document()->toPlainText().toStdString();
    return npcgen::readSheets(text).roster.characters;
}

QString nameOf(const npcgen::Character& character) { return QString::fromStdString(character.name); }

// Replaces the first `what` at or after `from` in the box, as an edit would.
void editBox(Window& w, const QString& what, const QString& with, int from = 0) {
    QTextDocument* document = w.output()->document();
    // find searches from the position `from`, and returns a null cursor when the text is not
    // found.
    QTextCursor cursor = document->find(what, from);
    QVERIFY2(!cursor.isNull(), qPrintable(what));
    // Inserting over the found selection replaces it through the document, the same way a typed
    // edit does.
    cursor.insertText(with);
}

// Every card whole on one page: each page holds as many names as moves, in
// order, and the names of all characters turn up once.
void checkCardsWhole(const QStringList& pages, const std::vector<npcgen::Character>& characters) {
    // `next` walks the characters in order. Each page claims the consecutive names it contains,
    // starting where the previous page stopped.
    std::size_t next = 0;
    for (const QString& page : pages) {
        int names = 0;
        // For example, if a page holds the names of characters 0 and 1 but not 2, then `names` is
        // 2 and the page must hold exactly two "Move:" lines.
        while (next < characters.size() && page.contains(nameOf(characters[next]))) {
            ++names;
            ++next;
        }
        // A card split over two pages would leave one of those pages with a "Move:" count that
        // differs from its name count.
        QCOMPARE(static_cast<int>(page.count(QStringLiteral("Move:"))), names);
    }
    // Every character has been matched to some page.
    QCOMPARE(next, characters.size());
}

// Files larger than `bytes` cannot be written while it lives, as on a full disk.
class FileSizeLimit {
public:
    // The old limits are saved first. SIGXFSZ is ignored so that a write past the limit fails with
    // an error instead of killing the process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The old limit and the old signal handler are restored when the object goes out of scope.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // Copying is deleted because two copies would each restore the limit and the handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // These fields hold the limits and the SIGXFSZ handler that were in force before construction,
    // to be restored by the destructor.
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

class OutputFilesTest : public QObject {
    Q_OBJECT
private slots:
    void savedTextIsTheTextModesBytes();
    void savedTextKeepsHandEdits();
    void saveProposesTheLastFolderAndAName();
    void saveDialogsExtensionFollowsTheType();
    void unreadReportsButtons_data();
    void unreadReportsButtons();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void blankBoxHasNothingToSave();
    void blankBoxHasNothingForAnyCommand_data();
    void blankBoxHasNothingForAnyCommand();
    void jsonAndMarkdownCarryHandEdits();
    void unreadPartsAreListedAndTheRestGoesOn_data();
    void unreadPartsAreListedAndTheRestGoesOn();
    void foundryActorsOneFilePerCharacter();
    void foundryNeverReplacesSilently_data();
    void foundryNeverReplacesSilently();
    void foundryModuleIsTheTextModesModule();
    void pdfHoldsEveryCardWhole();
    void printShowsAPreview();
    void cardsFillPagesWithoutSplitting_data();
    void cardsFillPagesWithoutSplitting();
    void aCardTallerThanAPageHasAPageOfItsOwn();
    void cardShowsTheWholeSheet_data();
    void cardShowsTheWholeSheet();
};

void OutputFilesTest::savedTextIsTheTextModesBytes() {
    QTemporaryDir folder;
    Window w;
    w.click("exlevel4");
    w.click("wookiee");
    w.click("mosthuman");
    w.generate("7");
    test::ScriptedQuestions& answers = w.questions;
    const QString path = folder.filePath("run.txt");
    answers.saveAs = SaveChoice{path, SheetFileType::Text};
    // Ctrl+S is sent while the Generate button holds focus, so the shortcut works outside the
    // output box.
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(answers.warnings.isEmpty());

    auto random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::GeneratorOptions options;
    options.count = 7;
    options.experienceChoice = 4;
    options.speciesChoice = npcgen::Species::Wookiee;
    options.mostlyHumans = true;
    const std::string expected = npcgen::generateSheets(options, random);
    // The saved bytes are exactly the core's output for the same options, with nothing added by
    // the window.
    QCOMPARE(readFile(path), QByteArray::fromStdString(expected));
}

void OutputFilesTest::savedTextKeepsHandEdits() {
    QTemporaryDir folder;
    Window w;
    w.generate("1");
    w.output()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w.output(), QString::fromUtf8("Note: the Twi\u00B4lek owes Jabba"));
    QTest::keyClick(w.output(), Qt::Key_Return);
    // Shift+Return puts a line separator inside a paragraph. The saved file writes it as CR LF
    // too, which gives the two CR LF pairs expected after the note.
    QTest::keyClick(w.output(), Qt::Key_Return, Qt::ShiftModifier);  // a line break within a paragraph
    test::ScriptedQuestions& answers = w.questions;
    answers.saveAs = SaveChoice{folder.filePath("edited.txt"), SheetFileType::Text};
    QVERIFY(w.pickFromMenu("Save as..."));

    const QByteArray saved = readFile(folder.filePath("edited.txt"));
    QVERIFY(saved.startsWith(QString::fromUtf8("Note: the Twi\u00B4lek owes Jabba\r\n\r\nNAME: ").toUtf8()));
    // Each LF is counted as part of a CR LF pair, so a bare LF would make the two counts differ.
    QCOMPARE(saved.count("\r\n"), saved.count('\n'));  // every line ends in CR LF
    // The file ends in three CR LF pairs.
    QVERIFY(saved.endsWith("\r\n\r\n\r\n"));
}

void OutputFilesTest::saveProposesTheLastFolderAndAName() {
    QTemporaryDir folder;
    Window w;
    w.generate("1");
    test::ScriptedQuestions& answers = w.questions;
    // Each time a path is asked for, the proposal is recorded, even when no answer is scripted.
    w.commands()->saveAs();  // cancelled: nothing written, nothing remembered
    QCOMPARE(answers.proposals.size(), 1);
    QCOMPARE(answers.proposals[0].type, SheetFileType::Text);
    // A cast with no file yet: "characters", as Export PDF proposes.
    QVERIFY2(answers.proposals[0].path.endsWith("/characters.txt"), qPrintable(answers.proposals[0].path));

    answers.saveAs = SaveChoice{folder.filePath("mine.txt"), SheetFileType::Text};
    w.commands()->saveAs();
    w.commands()->saveAs();
    QCOMPARE(answers.proposals.size(), 3);
    // After a save, the next proposal points to the folder of the file just saved.
    QCOMPARE(QFileInfo(answers.proposals[2].path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    QVERIFY(answers.warnings.isEmpty());
    // Once saved, the file's name, for the PDF too.
    QCOMPARE(QFileInfo(answers.proposals[2].path).fileName(), QStringLiteral("mine.txt"));
    // Export PDF proposes the saved file's base name with ".pdf".
    w.commands()->exportPdf();
    QCOMPARE(QFileInfo(answers.proposals[3].path).fileName(), QStringLiteral("mine.pdf"));
}

void OutputFilesTest::saveDialogsExtensionFollowsTheType() {
    QTemporaryDir folder;
    Window w;
    w.generate("1");
    const SaveChoice proposal{folder.filePath("characters.txt"), SheetFileType::Text};
    std::optional<SaveChoice> chosen;
    QString shownName;
    bool answered = false;
    QTimer watch;  // looks for the dialog each time the loop turns, until it is up
    // A zero-interval timer fires on every turn of the event loop, including the file dialog's
    // modal loop. That lets it drive the dialog while askSavePath is blocked.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // `answered` makes sure the dialog is driven only once.
        if (dialog == nullptr || !dialog->isVisible() || answered) return;
        answered = true;
        // These child names belong to the toolkit's own file dialog. If they are missing, the
        // dialog is rejected and the checks below fail.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (types == nullptr || name == nullptr) return dialog->reject();
        types->setFocus();
        // Down arrow steps through the type list until JSON is current, or until the last entry is
        // reached.
        while (types->currentText() != "JSON (*.json)" && types->currentIndex() + 1 < types->count()) {
            QTest::keyClick(types, Qt::Key_Down);
        }
        // The name is read after the type change, because picking JSON renames the proposed file
        // to a .json extension.
        shownName = name->text();
        QTest::keyClick(name, Qt::Key_Return);  // Save
    });
    watch.start(0);
    // askSavePath blocks until the dialog is closed.
    chosen = npcgen::QtWindowQuestions().askSavePath(&w.window, proposal);
    watch.stop();
    QVERIFY(answered);
    QCOMPARE(shownName, QStringLiteral("characters.json"));
    QVERIFY(chosen.has_value());
    QCOMPARE(chosen->type, SheetFileType::Json);
    QCOMPARE(chosen->path, folder.filePath("characters.json"));
}

void OutputFilesTest::unreadReportsButtons_data() {
    QTest::addColumn<bool>("canGoOn");
    QTest::addColumn<QString>("button");  // pressed, after picking the second part
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("part");
    using Action = npcgen::UnreadAnswer::Action;
    const QStringList exportButtons{"Continue", "Cancel", "Go to line"};
    QTest::newRow("Continue") << true << "Continue" << exportButtons << static_cast<int>(Action::GoOn) << -1;
    QTest::newRow("Cancel") << true << "Cancel" << exportButtons << static_cast<int>(Action::Stop) << -1;
    QTest::newRow("Go to line") << true << "Go to line" << exportButtons << static_cast<int>(Action::GoToLine) << 1;
    // When the work cannot go on, "Close" takes the place of "Continue" and "Cancel".
    QTest::newRow("after Open, Close") << false << "Close" << QStringList{"Close", "Go to line"}
                                       << static_cast<int>(Action::Stop) << -1;
    QTest::newRow("after Open, Go to line") << false << "Go to line" << QStringList{"Close", "Go to line"}
                                            << static_cast<int>(Action::GoToLine) << 1;
}

void OutputFilesTest::unreadReportsButtons() {
    QFETCH(bool, canGoOn);
    QFETCH(QString, button);
    QFETCH(QStringList, buttons);
    QFETCH(int, action);
    QFETCH(int, part);
    // The toolkit's dialog for the report, its buttons pressed as a user would.
    QWidget parent;
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Once the buttons have been collected, later timer ticks do nothing.
        if (dialog == nullptr || !shown.isEmpty()) return;
        auto* list = dialog->findChild<QListWidget*>("unreadParts");
        // Row 1 is selected so that "Go to line" reports part 1.
        list->setCurrentRow(1);
        QPushButton* pressed = nullptr;
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
            // '&' marks a mnemonic in a button's caption and is removed before comparing.
            const QString text = candidate->text().remove('&');
            shown << text;
            if (text == button) pressed = candidate;
        }
        // When the wanted button is absent, the dialog is rejected and the button comparison below
        // fails.
        if (pressed == nullptr) return dialog->reject();
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
    watch.start(0);
    const npcgen::UnreadAnswer answer = npcgen::QtWindowQuestions().askUnreadParts(
        &parent, npcgen::UnreadReport{"Save as", "2 parts of the text could not be read.",
                                      {"sheet 1, line 1: a note", "sheet 2, line 9: another"}, canGoOn});
    watch.stop();
    // Both lists are sorted before comparing, because button order in a dialog's button box
    // differs between platforms.
    std::sort(shown.begin(), shown.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(shown, buttons);
    QCOMPARE(static_cast<int>(answer.action), action);
    // A part is reported only for "Go to line". The other rows use -1 to skip this check.
    if (part >= 0) QCOMPARE(answer.part, part);
}

void OutputFilesTest::failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("target");  // "old.txt" already holds a file
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("the path is a folder") << "folder" << false;
    QTest::newRow("a folder that is not there") << "missing/new.txt" << false;
    QTest::newRow("the disk fills up") << "old.txt" << true;
}

void OutputFilesTest::failedSaveChangesNothing() {
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    QTemporaryDir folder;
    // The "folder" target names an existing directory, so a file cannot be written at that path.
    QVERIFY(QDir(folder.path()).mkdir("folder"));
    const QByteArray old = "an older file\r\n";
    writeFile(folder.filePath("old.txt"), old);

    Window w;
    w.generate("20");
    test::ScriptedQuestions& answers = w.questions;
    answers.saveAs = SaveChoice{folder.filePath(target), SheetFileType::Text};
    {
        std::optional<FileSizeLimit> limit;
        // Twenty sheets outgrow the 4096-byte limit, so the save into "old.txt" fails part-way.
        if (diskFull) limit.emplace(4096);
        w.commands()->saveAs();
    }
    QCOMPARE(answers.warnings.size(), 1);
    // The warning names the target in native separators.
    QVERIFY2(answers.warnings[0].contains(QDir::toNativeSeparators(folder.filePath(target))),
             qPrintable(answers.warnings[0]));
    QVERIFY2(!answers.warnings[0].contains("Unknown error"), qPrintable(answers.warnings[0]));
    // The old file keeps its bytes after the failed save.
    QCOMPARE(readFile(folder.filePath("old.txt")), old);
    // Nothing else was left in the folder: no half-written or temporary file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"folder", "old.txt"}));
    QVERIFY(QDir(folder.filePath("folder")).isEmpty());
}

void OutputFilesTest::blankBoxHasNothingToSave() {
    Window w;
    test::ScriptedQuestions& answers = w.questions;
    // Blanks and a newline count as nothing to save.
    QTest::keyClicks(w.output(), "  ");
    QTest::keyClick(w.output(), Qt::Key_Return);
    w.press(w.find<QWidget>("Command1"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(answers.proposals.isEmpty());
    QCOMPARE(answers.warnings.size(), 1);
    QVERIFY(answers.warnings[0].contains("nothing", Qt::CaseInsensitive));
}

void OutputFilesTest::blankBoxHasNothingForAnyCommand_data() {
    QTest::addColumn<QString>("entry");
    for (const char* entry : {"Save as...", "Export for Foundry VTT...", "Export Foundry module...", "Print...",
                              "Export PDF..."}) {
        QTest::newRow(entry) << entry;
    }
}

void OutputFilesTest::blankBoxHasNothingForAnyCommand() {
    QFETCH(QString, entry);
    Window w;
    test::ScriptedQuestions& answers = w.questions;
    QVERIFY(w.pickFromMenu(entry));
    QCOMPARE(answers.warnings.size(), 1);
    QVERIFY(answers.warnings[0].contains("nothing", Qt::CaseInsensitive));
    // A blank box is caught before any path proposal, any preview or any list of unread parts.
    QVERIFY(answers.proposals.isEmpty() && answers.previews == 0 && answers.unreadListed.isEmpty());
}

void OutputFilesTest::jsonAndMarkdownCarryHandEdits() {
    QTemporaryDir folder;
    Window w;
    w.generate("2");
    const std::vector<npcgen::Character> before = charactersIn(w);
    // The second character is renamed by editing its NAME line.
    editBox(w, "NAME: " + nameOf(before[1]), "NAME: Grimbo the Bold");
    // Replacing "MOVE: " with "MOVE: 1" puts a digit in front of the old value of the first MOVE
    // line after Grimbo, so "MOVE: 10" becomes "MOVE: 110".
    editBox(w, "MOVE: ", "MOVE: 1", w.output()->toPlainText().indexOf("Grimbo"));
    test::ScriptedQuestions& answers = w.questions;

    answers.saveAs = SaveChoice{folder.filePath("cast.json"), SheetFileType::Json};
    w.commands()->saveAs();
    const QByteArray json = readFile(folder.filePath("cast.json"));
    // JSON is written with LF line endings only.
    QVERIFY(!json.contains('\r'));
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    QCOMPARE(root.value("format").toString(), QStringLiteral("npcgen-characters"));
    QVERIFY(json.contains("\"Grimbo the Bold\""));
    QVERIFY(json.contains(nameOf(before[0]).toUtf8()));
    // The type picked last is proposed next, with its extension.
    answers.saveAs = SaveChoice{folder.filePath("cast.md"), SheetFileType::Markdown};
    w.commands()->saveAs();
    // The proposal for the Markdown save still has the JSON type and path, because the type picked
    // last was JSON.
    QCOMPARE(answers.proposals.last().type, SheetFileType::Json);
    QCOMPARE(answers.proposals.last().path, folder.filePath("cast.json"));  // the file saved last
    const QByteArray markdown = readFile(folder.filePath("cast.md"));
    QVERIFY(markdown.contains("Grimbo the Bold"));
    // Markdown is written with CR LF line endings, like the text file.
    QCOMPARE(markdown.count("\r\n"), markdown.count('\n'));
    QVERIFY(answers.warnings.isEmpty() && answers.unreadListed.isEmpty());
}

void OutputFilesTest::unreadPartsAreListedAndTheRestGoesOn_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("goOn");
    // Each command is run twice, once answering go on and once answering cancel.
    for (const char* command : {"markdown", "json", "foundry", "pdf", "print"}) {
        QTest::newRow(qPrintable(QString(command) + ", go on")) << command << true;
        QTest::newRow(qPrintable(QString(command) + ", cancel")) << command << false;
    }
}

void OutputFilesTest::unreadPartsAreListedAndTheRestGoesOn() {
    QFETCH(QString, command);
    QFETCH(bool, goOn);
    QTemporaryDir folder;
    Window w;
    w.generate("4");
    const std::vector<npcgen::Character> characters = charactersIn(w);
    QCOMPARE(characters.size(), std::size_t{4});
    // The third sheet loses its sex line.
    const QString text = w.output()->toPlainText();
    const int third = static_cast<int>(text.indexOf("NAME: " + nameOf(characters[2])));
    // This is the 1-based line number, in the whole box, of the third sheet's SEX line, measured
    // before any edit. With twelve newlines before it, the line is 13.
    const int sexLine = static_cast<int>(text.left(text.indexOf("SEX: ", third)).count('\n')) + 1;
    // Replacing "SEX: " leaves a line that the reader cannot read.
    editBox(w, "SEX: ", "Species and sex: unknown ", third);
    // A note before the first sheet is a part of its own; one typed after
    // the last sheet is that character's notes, listed nowhere.
    const QString first = "NAME: " + nameOf(characters[0]);
    const int noteLine = 1;
    // The note and a blank line are put above the first sheet, which moves every later line down
    // by two. That is why the SEX line is expected at sexLine + 2.
    editBox(w, first, "Note: owes Jabba 500 credits.\n\n" + first);
    w.typeAtEnd("Owes the moneylender 300 credits.");

    test::ScriptedQuestions& answers = w.questions;
    answers.goOn = goOn;
    // JSON is picked for the "json" command, and Markdown for every other command.
    answers.saveAs = SaveChoice{folder.filePath(command == "json" ? "out.json" : "out.md"),
                                command == "json" ? SheetFileType::Json : SheetFileType::Markdown};
    answers.folder = folder.path();
    answers.pdfPath = folder.filePath("out.pdf");
    answers.previewPdf = folder.filePath("printed.pdf");
    if (command == "markdown" || command == "json") w.commands()->saveAs();
    if (command == "foundry") w.commands()->exportForFoundry();
    if (command == "pdf") w.commands()->exportPdf();
    if (command == "print") w.commands()->print();

    // Exactly two parts are listed. The note typed after the last sheet belongs to that character,
    // so it is not listed.
    QCOMPARE(answers.unreadListed.size(), 2);
    QVERIFY2(answers.unreadListed[0].startsWith(QStringLiteral("sheet 1, line %1: ").arg(noteLine)),
             qPrintable(answers.unreadListed[0]));
    // Two lines further down for the note's.
    QVERIFY2(answers.unreadListed[1].startsWith(QStringLiteral("sheet 3, line %1: ").arg(sexLine + 2)),
             qPrintable(answers.unreadListed[1]));
    QVERIFY(answers.warnings.isEmpty());
    QStringList written = QDir(folder.path()).entryList(QDir::Files);
    // After cancel, nothing is written to the folder and no preview is shown.
    if (!goOn) {
        QVERIFY2(written.isEmpty(), qPrintable(written.join(", ")));
        QCOMPARE(answers.previews, 0);
        return;
    }
    // The third character's sheet cannot be read, so the card-based commands leave it out.
    const std::vector<npcgen::Character> readable{characters[0], characters[1], characters[3]};
    if (command == "markdown" || command == "json") {
        const QByteArray file = readFile(answers.saveAs->path);
        // Markdown and JSON keep all four names, the unread sheet included.
        for (const npcgen::Character& character : characters) QVERIFY(file.contains(character.name.c_str()));
        // The parts kept as they stand.
        QVERIFY(file.contains("Species and sex: unknown") && file.contains("owes Jabba 500 credits"));
        // The notes go with their character.
        QVERIFY(file.contains("Owes the moneylender 300 credits."));
        if (command == "json") {
            // In JSON, the trailing note becomes the last character's notes text.
            const QJsonObject last = QJsonDocument::fromJson(file).object().value("characters").toArray().last().toObject();
            QCOMPARE(last.value("notes").toObject().value("text").toString(), "Owes the moneylender 300 credits.");
        }
    } else if (command == "foundry") {
        // The Foundry export writes one actor file for each readable character, three in all.
        QCOMPARE(written.size(), 3);
        QVERIFY(answers.told.value(0).contains("Wrote 3 actor files"));
    } else {
        checkCardsWhole(pdfPages(folder.filePath(command == "pdf" ? "out.pdf" : "printed.pdf")), readable);
    }
}

void OutputFilesTest::foundryActorsOneFilePerCharacter() {
    QTemporaryDir folder;
    Window w;
    w.generate("12");
    // Two characters of one name still get a file each.
    const std::vector<npcgen::Character> generated = charactersIn(w);
    // The sixth character takes the third one's name, so two characters share a name.
    editBox(w, "NAME: " + nameOf(generated[5]), "NAME: " + nameOf(generated[2]));
    const std::vector<npcgen::Character> characters = charactersIn(w);
    test::ScriptedQuestions& answers = w.questions;
    answers.folder = folder.path();
    QVERIFY(w.pickFromMenu("Export for Foundry VTT..."));

    QStringList expected;
    // actorFileNames must give twelve distinct file names. Twelve files in the folder show that no
    // file overwrote another.
    for (const std::string& name : npcgen::actorFileNames(characters)) expected << QString::fromStdString(name);
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
    QCOMPARE(expected.size(), 12);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Each file, looked up by the character's index, holds that character's name.
        const QString file = folder.filePath(QString::fromStdString(npcgen::actorFileNames(characters)[i]));
        const QJsonObject actor = QJsonDocument::fromJson(readFile(file)).object();
        QCOMPARE(actor.value("name").toString(), nameOf(characters[i]));
    }
    QCOMPARE(answers.told.size(), 1);
    QVERIFY(answers.told[0].contains("Wrote 12 actor files"));
    QVERIFY(answers.told[0].contains(QDir::toNativeSeparators(folder.path())));
    // An empty folder has no existing files, so no question about them is asked.
    QVERIFY(answers.existingAsked.isEmpty());
}

void OutputFilesTest::foundryNeverReplacesSilently_data() {
    QTest::addColumn<ExistingFiles>("answer");
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("oldKept");
    // Replace writes all five files. Skip writes the three that were missing. Cancel writes none,
    // leaving only the two old files.
    QTest::newRow("replace") << ExistingFiles::Replace << 5 << false;
    QTest::newRow("skip") << ExistingFiles::Skip << 3 << true;
    QTest::newRow("cancel") << ExistingFiles::Cancel << 0 << true;
}

void OutputFilesTest::foundryNeverReplacesSilently() {
    QFETCH(ExistingFiles, answer);
    QFETCH(int, written);
    QFETCH(bool, oldKept);
    QTemporaryDir folder;
    Window w;
    w.generate("5");
    const std::vector<std::string> names = npcgen::actorFileNames(charactersIn(w));
    const QByteArray old = "{\"an\": \"older actor\"}";
    // Files already exist at the names of characters 1 and 3.
    for (int i : {1, 3}) writeFile(folder.filePath(QString::fromStdString(names[static_cast<std::size_t>(i)])), old);

    test::ScriptedQuestions& answers = w.questions;
    answers.folder = folder.path();
    answers.existing = answer;
    w.commands()->exportForFoundry();
    QCOMPARE(answers.existingAsked.size(), 1);
    // The pair reads as two existing files out of five.
    QCOMPARE(answers.existingAsked[0], std::pair(2, 5));  // asked once, for both
    for (int i : {1, 3}) {
        const QByteArray now = readFile(folder.filePath(QString::fromStdString(names[static_cast<std::size_t>(i)])));
        QCOMPARE(now == old, oldKept);
    }
    const qsizetype files = QDir(folder.path()).entryList(QDir::Files).size();
    QCOMPARE(files, answer == ExistingFiles::Cancel ? 2 : 5);
    if (answer == ExistingFiles::Cancel) {
        QVERIFY(answers.told.isEmpty());
    } else {
        QCOMPARE(answers.told.size(), 1);
        QVERIFY2(answers.told[0].contains(QStringLiteral("Wrote %1 ").arg(written)), qPrintable(answers.told[0]));
    }
}

// The pack's actors, each with its items in place of their ids, and the
// names of its folders.
std::pair<std::vector<nlohmann::json>, QStringList> packActors(const QString& module) {
    const npcgen::FoundryPackReading reading =
        npcgen::readFoundryPack(QFile::encodeName(module + "/packs/characters").toStdString());
    std::map<std::string, nlohmann::json> byKey;
    // Entries are keyed by their key, so a later entry with the same key replaces an earlier one.
    for (const npcgen::FoundryPackEntry& entry : reading.entries) byKey[entry.key] = nlohmann::json::parse(entry.value);
    std::vector<nlohmann::json> actors;
    QStringList folders;
    for (auto& [key, value] : byKey) {
        // rfind with position 0 tests whether the key starts with the prefix.
        if (key.rfind("!folders!", 0) == 0) folders << QString::fromStdString(value["name"].get<std::string>());
        if (key.rfind("!actors!", 0) != 0) continue;
        nlohmann::json actor = value;
        // An actor's items list holds item ids. Each id is replaced by the item document stored
        // under "!actors.items!<actor id>.<item id>".
        for (nlohmann::json& item : actor["items"]) {
            item = byKey["!actors.items!" + value["_id"].get<std::string>() + "." + item.get<std::string>()];
        }
        actors.push_back(actor);
    }
    return {actors, folders};
}

// The window's module is the text mode's for the same text: the actors the
// core writes for the box's characters, in a folder named after the module;
// a folder that holds anything is replaced only when the user says so, and
// a name Foundry would not load is refused before anything is written.
void OutputFilesTest::foundryModuleIsTheTextModesModule() {
    QTemporaryDir folder;
    Window w;
    w.generate("6");
    const std::vector<npcgen::Character> characters = charactersIn(w);
    test::ScriptedQuestions& answers = w.questions;
    answers.moduleFolder = folder.filePath("my-cast");
    QVERIFY(w.pickFromMenu("Export Foundry module..."));
    QVERIFY2(answers.warnings.isEmpty(), qPrintable(answers.warnings.join('\n')));
    QCOMPARE(answers.told.size(), 1);
    QVERIFY(answers.told[0].contains("6 actors"));
    const auto [actors, folders] = packActors(answers.moduleFolder);
    // The pack holds exactly one folder, named after the module.
    QCOMPARE(folders, QStringList{"my-cast"});
    std::map<std::string, nlohmann::json> byId;
    // Actors are indexed by their _id, so the comparison does not depend on the order of the pack.
    for (const nlohmann::json& actor : actors) byId[actor["_id"]] = actor;
    // The text mode's actors, their tokens in the module's own folder.
    const std::vector<std::string> expected =
        npcgen::foundryActorDocuments(characters, npcgen::foundryModuleTokenPath("my-cast"));
    QCOMPARE(byId.size(), expected.size());
    for (const std::string& document : expected) {
        const nlohmann::json actor = nlohmann::json::parse(document);
        QVERIFY(byId[actor["_id"]] == actor);
    }

    // Asked before a folder with files in it is replaced.
    writeFile(answers.moduleFolder + "/notes.txt", "mine");
    // With the answer "no", the folder holding a foreign file is left as it was.
    answers.replaceFolder = false;
    w.commands()->exportFoundryModule();
    QCOMPARE(readFile(answers.moduleFolder + "/notes.txt"), QByteArray("mine"));
    answers.replaceFolder = true;
    w.commands()->exportFoundryModule();
    // With the answer "yes", the whole folder is replaced, and the foreign file goes with it.
    QVERIFY(!QFile::exists(answers.moduleFolder + "/notes.txt"));
    QCOMPARE(packActors(answers.moduleFolder).first.size(), 6U);
    // Hidden entries are listed too, so no temporary or backup folder is left beside the module.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"my-cast"});

    // A name Foundry cannot load goes on as the nearest one it can, and
    // the report says so.
    answers.moduleFolder = folder.filePath("Tonight Cast");
    answers.told.clear();
    w.commands()->exportFoundryModule();
    QVERIFY(answers.warnings.isEmpty());
    QVERIFY(!QFile::exists(answers.moduleFolder));
    QCOMPARE(packActors(folder.filePath("tonight-cast")).first.size(), 6U);
    QCOMPARE(answers.told.size(), 1);
    QVERIFY2(answers.told[0].contains("tonight-cast"), qPrintable(answers.told[0]));
}

void OutputFilesTest::pdfHoldsEveryCardWhole() {
    QTemporaryDir folder;
    Window w;
    w.click("givin");  // long special abilities
    w.generate("5");
    w.click("randomrace");
    // A Shift-modified Generate adds its 14 sheets to the 5 already there, which gives the 19
    // characters checked below.
    w.generate("14", Qt::ShiftModifier);
    const std::vector<npcgen::Character> characters = charactersIn(w);
    QCOMPARE(characters.size(), std::size_t{19});
    test::ScriptedQuestions& answers = w.questions;
    answers.pdfPath = folder.filePath("cards.pdf");
    QVERIFY(w.pickFromMenu("Export PDF..."));
    // With no file saved yet, the PDF is proposed as "characters.pdf".
    QVERIFY(answers.proposals.value(0).path.endsWith("/characters.pdf"));
    QVERIFY(answers.warnings.isEmpty());

    const QStringList pages = pdfPages(answers.pdfPath);
    // Between 3 and 18 pages for 19 cards means several cards share a page.
    QVERIFY2(pages.size() > 2 && pages.size() < 19, "several cards to a page");
    checkCardsWhole(pages, characters);
    // The page is the printer's paper.
    QProcess info;
    // pdfinfo reports the page size as "W x H pts".
    info.start(QStandardPaths::findExecutable("pdfinfo"), {answers.pdfPath});
    info.waitForFinished(60000);
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    // The default printer's full page in points, rounded, must match the PDF's page.
    const QSizeF paper = QPrinter().pageLayout().fullRect(QPageLayout::Point).size();
    QVERIFY2(facts.contains(QStringLiteral("%1 x %2 pts").arg(qRound(paper.width())).arg(qRound(paper.height()))),
             qPrintable(facts));
}

void OutputFilesTest::printShowsAPreview() {
    QTemporaryDir folder;
    Window w;
    w.generate("3");
    {
        test::ScriptedQuestions& answers = w.questions;
        answers.previewPdf = folder.filePath("printed.pdf");
        // Ctrl+P is sent with the Generate button focused, and the scripted preview writes its
        // pages to a PDF.
        w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(answers.previews, 1);
        checkCardsWhole(pdfPages(answers.previewPdf), charactersIn(w));
    }
    // The toolkit's preview, with the pages drawn.
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    // This window is built without the test driver, so print below opens the toolkit's preview
    // dialog.
    npcgen::MainWindow real(random);
    real.show();
    real.findChild<QLineEdit*>("numberofcharacters")->setText("3");
    QTest::mouseClick(real.findChild<QAbstractButton*>("Command1"), Qt::LeftButton);
    int pages = -1;
    bool previewed = false;
    QTimer watch;  // looks for the preview each time the loop turns, until it is up
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || previewed) return;
        auto* view = dialog->findChild<QPrintPreviewWidget*>();
        // The preview is not touched until it has drawn at least one page.
        if (view != nullptr && view->pageCount() == 0) return;  // its pages are not drawn yet
        previewed = true;
        if (view != nullptr) pages = view->pageCount();
        dialog->reject();
    });
    watch.start(0);
    // print blocks inside the preview's modal loop, and the timer drives it from there.
    real.findChild<npcgen::OutputCommands*>("outputCommands")->print();
    watch.stop();
    QVERIFY(previewed);
    // Three cards fit on one page.
    QCOMPARE(pages, 1);
}

void OutputFilesTest::cardsFillPagesWithoutSplitting_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<qreal>>("heights");
    QTest::addColumn<QList<npcgen::CardPlace>>("places");
    using npcgen::CardPlace;
    // Pages 100 high, cards 5 apart.
    QTest::newRow("three fit") << 1 << QList<qreal>{30, 30, 30} << QList<CardPlace>{{0, 0, 1}, {0, 35, 1}, {0, 70, 1}};
    // The third card would start at 90 and end at 130, so it moves to page 1.
    QTest::newRow("the third moves on") << 1 << QList<qreal>{40, 40, 40}
                                        << QList<CardPlace>{{0, 0, 1}, {0, 45, 1}, {1, 0, 1}};
    // The 45-high card ends exactly at 100. The next would start at 105, so it moves on.
    QTest::newRow("exactly full") << 1 << QList<qreal>{50, 45, 10} << QList<CardPlace>{{0, 0, 1}, {0, 55, 1}, {1, 0, 1}};
    QTest::newRow("a page high") << 1 << QList<qreal>{100, 20} << QList<CardPlace>{{0, 0, 1}, {1, 0, 1}};
    // A 400-high card is scaled by 100/400 = 0.25 to fit one page.
    QTest::newRow("too tall, first") << 1 << QList<qreal>{400, 20} << QList<CardPlace>{{0, 0, 0.25}, {1, 0, 1}};
    // A card twice the page height, following another card, gets page 1 to itself at scale 0.5.
    // The card after it starts page 2.
    QTest::newRow("too tall, after another")
        << 1 << QList<qreal>{20, 200, 20} << QList<CardPlace>{{0, 0, 1}, {1, 0, 0.5}, {2, 0, 1}};
    QTest::newRow("two too tall") << 1 << QList<qreal>{200, 200} << QList<CardPlace>{{0, 0, 0.5}, {1, 0, 0.5}};
    // Two columns (landscape): the next column before the next page.
    QTest::newRow("two columns") << 2 << QList<qreal>{60, 60, 30, 60}
                                 << QList<CardPlace>{{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 65, 1, 1}, {1, 0, 1, 0}};
    // The tall card takes column 1 of page 0 at scale 0.5, and the next card goes to page 1.
    QTest::newRow("too tall in two columns")
        << 2 << QList<qreal>{20, 200, 20} << QList<CardPlace>{{0, 0, 1, 0}, {0, 0, 0.5, 1}, {1, 0, 1, 0}};
}

void OutputFilesTest::cardsFillPagesWithoutSplitting() {
    QFETCH(int, columns);
    QFETCH(QList<qreal>, heights);
    QFETCH(QList<npcgen::CardPlace>, places);
    // The placer is built for pages 100 high, a gap of 5 between cards, and the given number of
    // columns.
    npcgen::CardPlacer placer(100, 5, columns);
    for (qsizetype i = 0; i < heights.size(); ++i) {
        const npcgen::CardPlace place = placer.place(heights[i]);
        QCOMPARE(place.page, places[i].page);
        QCOMPARE(place.top, places[i].top);
        // Scales such as 0.25 and 0.5 are exact in binary, so an exact comparison holds.
        QCOMPARE(place.scale, places[i].scale);
        QCOMPARE(place.column, places[i].column);
        // Every placed card, once scaled, ends within the page height.
        QVERIFY(place.top + heights[i] * place.scale <= 100);
    }
}

void OutputFilesTest::aCardTallerThanAPageHasAPageOfItsOwn() {
    auto random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::GeneratorOptions options;
    options.count = 3;
    std::vector<npcgen::Character> characters = npcgen::generateCharacters(options, random);
    // A hand-made list of skills longer than any page.
    for (int i = 0; i < 400; ++i) {
        // Each added skill has 9 pips, which is written as "3D".
        characters[1].skills.push_back({npcgen::SheetText("Lore of world " + std::to_string(i)), 9, std::nullopt});
    }
    QTemporaryDir folder;
    {
        QPdfWriter writer(folder.filePath("tall.pdf"));
        writer.setPageLayout(npcgen::cardPageLayout(QPrinter().pageLayout()));
        QVERIFY(npcgen::paintCards(characters, writer));
    }
    const QStringList pages = pdfPages(folder.filePath("tall.pdf"));
    // The tall card gets the middle page to itself, scaled down whole, and the last of its skills
    // is still shown.
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[0].contains(nameOf(characters[0])) && !pages[0].contains(nameOf(characters[1])));
    // simplified collapses the runs of spaces that the layout mode puts between columns.
    QVERIFY(pages[1].contains(nameOf(characters[1])) && pages[1].simplified().contains("Lore of world 399 3D"));
    QVERIFY(pages[2].contains(nameOf(characters[2])));
    checkCardsWhole(pages, characters);
}

void OutputFilesTest::cardShowsTheWholeSheet_data() {
    QTest::addColumn<int>("species");  // index into the options, 0 for random
    QTest::newRow("random") << 0;
    QTest::newRow("Givin: named abilities") << 7;
    QTest::newRow("Quarren: swimming") << 12;
}

void OutputFilesTest::cardShowsTheWholeSheet() {
    QFETCH(int, species);
    auto random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::GeneratorOptions options;
    options.count = 6;
    // Experience choice 6 is the highest option in the Experience frame.
    options.experienceChoice = 6;
    // Index 7 is Givin and index 12 is Quarren, in the order of the Species frame. Index 0 is
    // Random.
    options.speciesChoice = npcgen::SpeciesOptions[static_cast<std::size_t>(species)].species;
    // The image serves as the paint device that the card lays itself out for, 1000 wide.
    QImage page(1200, 1200, QImage::Format_RGB32);
    for (const npcgen::Character& character : npcgen::generateCharacters(options, random)) {
        const npcgen::StatCard card(character, &page, 1000);
        const QString text = card.document().toPlainText();
        const auto has = [&](const QString& part) { QVERIFY2(text.contains(part), qPrintable(part + " in " + text)); };
        has(nameOf(character));
        has(QStringLiteral("%1 %2").arg(QString::fromUtf8(character.species.view().data(),
                                                            static_cast<qsizetype>(character.species.view().size())),
                                         QString::fromUtf8(character.className.view().data(),
                                                           static_cast<qsizetype>(character.className.view().size()))));
        // Each attribute must appear as its name followed by its dice code.
        for (const npcgen::AttributeWords& words : npcgen::AttributeTable) {
            has(QStringLiteral("%1 %2").arg(QString::fromUtf8(words.name.data(), static_cast<qsizetype>(words.name.size())),
                                            QString::fromStdString(npcgen::DiceCode(character.pips(words.attribute)))));
        }
        for (const npcgen::Skill& skill : character.skills) {
            has(QString::fromUtf8(skill.name.view().data(), static_cast<qsizetype>(skill.name.view().size())) + " " +
                QString::fromStdString(npcgen::DiceCode(skill.pips)));
        }
        for (const npcgen::EquipmentItem& item : npcgen::equipmentItems(character)) has(QString::fromStdString(item.text));
        // %L1 writes the credits with the locale's digit grouping.
        if (character.credits) has(QStringLiteral("%L1 credits").arg(*character.credits));
        has(QStringLiteral("Force points: %1").arg(character.forcePoints));
        has(QStringLiteral("Character points: %1").arg(character.characterPoints));
        has(QStringLiteral("Move: %1").arg(character.move));
        // Every Quarren in the swimming row must have a swimming move.
        if (QByteArray(QTest::currentDataTag()).contains("swimming")) QVERIFY(character.swimmingMove);
        if (character.swimmingMove) has(QStringLiteral("swimming %1").arg(*character.swimmingMove));

        // Each named ability's name stands in bold before its text.
        if (!character.specialAbilities) continue;
        const std::vector<npcgen::NamedAbility> abilities = npcgen::namedAbilities(character.specialAbilities->view());
        for (const npcgen::NamedAbility& ability : abilities) {
            if (ability.name.empty()) continue;
            const QString name = QString::fromUtf8(ability.name.data(), static_cast<qsizetype>(ability.name.size()));
            const QTextCursor found = card.document().find(name + ":");
            QVERIFY2(!found.isNull(), qPrintable(name));
            QTextCursor inside(found);
            // charFormat reports the format of the character before the cursor. Moving one past
            // the start therefore reads the format of the name's first letter.
            inside.setPosition(found.selectionStart() + 1);
            QVERIFY2(inside.charFormat().fontWeight() >= QFont::Bold, qPrintable(name));
        }
        // Givin sheets hold more than one named ability.
        if (species == 7) QVERIFY(abilities.size() > 1);
    }
}

// QTEST_MAIN creates the QApplication that the windows, dialogs and fonts need.
QTEST_MAIN(OutputFilesTest)
#include "output_files_test.moc"
