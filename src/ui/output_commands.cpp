/*
 * Turns the output box's text into files and printed pages from window-wide actions: the
 * constructor makes each QAction as a child of this object, adds it to the window and connects it
 * to a command method. Each command first gets its data through readSheetsForCommand or
 * exportForCommand. These read the box's raw text as bytes and show a busy cursor only for long
 * text. They stop on a blank box, on a read failure, or when the user declines to go on without
 * the unread parts. The commands then ask for a place through WindowQuestions, write, and report
 * back through it. lastFolder_ carries the last export folder from one command to the next, and
 * pageLayout_ carries the print preview's page to later prints and PDF exports.
 */
#include "ui/output_commands.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTextDocument>

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_service.h"
#include "writing/foundry_actors.h"
#include "writing/foundry_module.h"
#include "reading/sheet_reader.h"
#include "ui/output_box.h"
#include "ui/printing.h"
#include "ui/sheet_document.h"
#include "ui/sheet_files.h"
#include "ui/ui_text.h"
#include "ui/unread_report.h"
#include "ui/wait_cursor.h"

namespace npcgen {
namespace {

// Copies exactly size() bytes by explicit length, so the copy does not stop at an embedded zero
// byte.
QByteArray bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// The page layout of the printer the system would print on.
QPageLayout defaultPageLayout() {
    // A default QPrinter holds the page of the printer the system would use; cardPageLayout then
    // raises each margin to at least the card minimum.
    QPrinter printer;
    return cardPageLayout(printer.pageLayout());
}

}  // namespace

// The object is a child of the window, and every action it makes is a child of this object, so all
// of them go with the window. The box, document and questions are held by reference and must
// outlive it.
OutputCommands::OutputCommands(OutputBox& box, const SheetDocument& document, WindowQuestions& questions,
                               QWidget& window)
    : QObject(&window), box_(box), document_(document), questions_(questions), window_(window) {
    setObjectName(QStringLiteral("outputCommands"));
    // Exports start in the user's documents folder, or in the home folder when the system names
    // none or the name is not an existing folder.
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (lastFolder_.isEmpty() || !QFileInfo(lastFolder_).isDir()) lastFolder_ = QDir::homePath();

    undo_ = new QAction(QStringLiteral("Undo"), this);
    undo_->setObjectName(QStringLiteral("undo"));
    undo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    connect(undo_, &QAction::triggered, &box_, &OutputBox::undoStep);
    redo_ = new QAction(QStringLiteral("Redo"), this);
    redo_->setObjectName(QStringLiteral("redo"));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo_, &QAction::triggered, &box_, &OutputBox::redoStep);
    // Undo and redo are made here rather than through addAction because they call the box's slots,
    // not a member command, and they keep the default auto-repeat, so holding the key steps again
    // and again.
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window_.addAction(action);
    }
    // The actions follow the box's history and are enabled only while there is a step to take. The
    // lambda is also run once at once, so their state is right before the first historyChanged
    // arrives.
    const auto updateHistoryActions = [this] {
        undo_->setEnabled(box_.canUndo());
        redo_->setEnabled(box_.canRedo());
    };
    connect(&box_, &OutputBox::historyChanged, this, updateHistoryActions);
    updateHistoryActions();

    // Save as takes the platform's own SaveAs key bindings. The rest of the file commands go
    // through addAction, like this one.
    saveAs_ = addAction(QStringLiteral("Save as..."), QKeySequence::keyBindings(QKeySequence::SaveAs),
                        &OutputCommands::saveAs);
    saveAs_->setObjectName(QStringLiteral("saveAs"));
    exportForFoundry_ =
        addAction(QStringLiteral("Export for Foundry VTT..."), {}, &OutputCommands::exportForFoundry);
    exportForFoundry_->setObjectName(QStringLiteral("exportForFoundry"));
    exportFoundryModule_ =
        addAction(QStringLiteral("Export Foundry module..."), {}, &OutputCommands::exportFoundryModule);
    exportFoundryModule_->setObjectName(QStringLiteral("exportFoundryModule"));
    print_ = addAction(QStringLiteral("Print..."), {QKeySequence(Qt::CTRL | Qt::Key_P)}, &OutputCommands::print);
    print_->setObjectName(QStringLiteral("print"));
    exportPdf_ = addAction(QStringLiteral("Export PDF..."), {}, &OutputCommands::exportPdf);
    exportPdf_->setObjectName(QStringLiteral("exportPdf"));
}

// Print comes last here, after the PDF export, even though its action is made before it.
QList<QAction*> OutputCommands::fileActions() const {
    return {saveAs_, exportForFoundry_, exportFoundryModule_, exportPdf_, print_};
}

// Every file command goes through here: a window-wide shortcut and no auto-repeat, connected to
// the given member function. The action is added to the window so its shortcuts work without any
// menu holding it.
QAction* OutputCommands::addAction(const QString& text, QList<QKeySequence> shortcuts,
                                   void (OutputCommands::*command)()) {
    auto* action = new QAction(text, this);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setAutoRepeat(false);  // held down, a file command acts once
    connect(action, &QAction::triggered, this, command);
    window_.addAction(action);
    return action;
}

// Blank means nothing but whitespace after trimming. The warning is shown here, so a true result
// only tells the caller to stop.
bool OutputCommands::boxIsBlank(const QString& title) {
    if (!box_.document()->toRawText().trimmed().isEmpty()) return false;
    questions_.warn(&window_, title, QStringLiteral("There is nothing in the text box yet: generate some characters first."));
    return true;
}

bool OutputCommands::goOnWithout(const QString& title, const std::vector<UnreadPart>& unread,
                                 std::size_t characters, bool keptInFile) {
    // With nothing read and nothing kept in the file, there is nothing worth writing, so every
    // unread part is listed in one warning and the command stops without a question. A format that
    // keeps the unread parts skips this, and can write a file with no characters.
    if (!keptInFile && characters == 0) {
        QStringList parts;
        for (const UnreadPart& part : unread) parts << qtext(describe(part));
        questions_.warn(&window_, title,
                        QStringLiteral("None of the text could be read as character sheets:\n%1").arg(parts.join('\n')));
        return false;
    }
    // Everything was read, so the command goes on without asking.
    if (unread.empty()) return true;
    const UnreadAnswer answer = questions_.askUnreadParts(&window_, unreadReport(title, unread, characters, keptInFile));
    if (answer.action == UnreadAnswer::Action::GoToLine && answer.part >= 0 &&
        answer.part < static_cast<int>(unread.size())) {
        box_.goToLine(unread[static_cast<std::size_t>(answer.part)].line - 1);
    }
    // Both "go to line" and cancelling stop the command; only an explicit go-on lets it continue.
    return answer.action == UnreadAnswer::Action::GoOn;
}

std::optional<Roster> OutputCommands::readSheetsForCommand(const QString& title) {
    if (boxIsBlank(title)) return std::nullopt;
    // The WaitCursor sits in an optional so it can be dropped before any dialog. It is made with
    // whether the text reaches kLongText characters.
    std::optional<WaitCursor> wait(std::in_place, box_.document()->characterCount() >= kLongText);
    // The bytes live until the method returns, so the string_view handed to readSheets stays valid
    // for the whole read.
    const QByteArray text = sheetTextBytes(box_.document()->toRawText());
    Reading reading = readSheets(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    // A failure here concerns the reading as a whole. Parts that merely could not be read are
    // dealt with after it, in goOnWithout.
    if (reading.failure) {
        questions_.warn(&window_, title, QStringLiteral("The text could not be read: %1.").arg(qtext(*reading.failure)));
        return std::nullopt;
    }
    wait.reset();  // not while the user is asked
    // Passed false for keptInFile because cards never carry unread parts: with no characters read,
    // the command stops with a warning.
    if (!goOnWithout(title, reading.roster.unread, reading.roster.characters.size(), false)) return std::nullopt;
    return std::move(reading.roster);
}

std::optional<TextExport> OutputCommands::exportForCommand(const QString& title, ExportFormat format) {
    if (boxIsBlank(title)) return std::nullopt;
    std::optional<WaitCursor> wait(std::in_place, box_.document()->characterCount() >= kLongText);
    const QByteArray text = sheetTextBytes(box_.document()->toRawText());
    // The export service gets the raw bytes, the format, kExportBaseName and the document's
    // made-with choice. It reads the sheets itself, apart from readSheetsForCommand.
    TextExport exported =
        exportFromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), format, std::nullopt,
                       kExportBaseName, document_.addMadeWith());
    if (exported.failure) {
        questions_.warn(&window_, title, QStringLiteral("The text could not be read: %1.").arg(qtext(*exported.failure)));
        return std::nullopt;
    }
    wait.reset();  // not while the user is asked
    // Whether the written file keeps the unread parts comes from the format's facts, and that
    // decides whether an export with no characters may still go ahead.
    if (!goOnWithout(title, exported.unread, exported.characters, exportFormatFacts(format).keepsUnreadParts)) {
        return std::nullopt;
    }
    return exported;
}

// The window's file handling does the saving; this only passes the request on.
void OutputCommands::saveAs() { emit saveAsRequested(); }

void OutputCommands::exportForFoundry() {
    const QString title = QStringLiteral("Export for Foundry VTT");
    const std::optional<TextExport> exported = exportForCommand(title, ExportFormat::FoundryActors);
    if (!exported) return;
    // An empty answer means the dialog was cancelled. The folder is remembered even if it then
    // turns out not to exist.
    const QString folder = questions_.askActorFolder(&window_, lastFolder_);
    if (folder.isEmpty()) return;
    lastFolder_ = folder;
    const QDir dir(folder);
    if (!dir.exists()) {
        questions_.warn(&window_, title, QStringLiteral("There is no folder %1.").arg(QDir::toNativeSeparators(folder)));
        return;
    }

    const std::vector<ExportedFile>& files = exported->files;
    int existing = 0;
    // Clashes are counted before anything is written, so the user is asked once for the whole
    // batch rather than once per file.
    for (const ExportedFile& file : files) existing += QFileInfo::exists(dir.filePath(qtext(file.name))) ? 1 : 0;
    // With no clash, Replace stands, and it writes every file.
    ExistingFiles choice = ExistingFiles::Replace;
    if (existing > 0) {
        choice = questions_.askExistingFiles(&window_, existing, static_cast<int>(files.size()), folder);
        if (choice == ExistingFiles::Cancel) return;
    }

    // The busy cursor shows only for kManyCards files or more.
    const WaitCursor wait(files.size() >= kManyCards);
    int written = 0;
    int skipped = 0;
    QStringList failures;
    for (const ExportedFile& file : files) {
        const QString path = dir.filePath(qtext(file.name));
        // Skip leaves each clashing file as it is. Replace goes straight on to overwrite it.
        if (choice == ExistingFiles::Skip && QFileInfo::exists(path)) {
            ++skipped;
            continue;
        }
        // A failed write is noted with the file's name and the loop carries on, so one bad file
        // does not stop the others.
        if (const std::optional<QString> error = writeWhole(path, bytes(file.bytes))) {
            failures << QStringLiteral("%1: %2").arg(qtext(file.name), *error);
        } else {
            ++written;
        }
    }
    // The tokens the actors name, in their folder beside them: a token of a
    // name is always the same drawing, so one already there is left as it is.
    for (const ExportedFile& picture : exported->pictures) {
        // Token names can hold a subfolder, kFoundryTokenFolder, which the report below names.
        const QString path = dir.filePath(qtext(picture.name));
        QFile held(path);
        // A token whose bytes already match the file on disk is not rewritten. A missing or
        // unreadable file fails to open and is written.
        if (held.open(QIODevice::ReadOnly) && held.readAll() == bytes(picture.bytes)) continue;
        held.close();
        // The token's own folder, which may lie below dir, is made before writing.
        dir.mkpath(QFileInfo(path).absolutePath());
        if (const std::optional<QString> error = writeWhole(path, bytes(picture.bytes))) {
            failures << QStringLiteral("%1: %2").arg(qtext(picture.name), *error);
        }
    }
    // The written count covers actor files only; tokens appear in the report only when they fail.
    QString report = QStringLiteral("Wrote %1 to %2.")
                         .arg(counted(written, "actor file", "actor files"), QDir::toNativeSeparators(folder));
    if (!exported->pictures.empty()) {
        report += QStringLiteral("\nTheir tokens are in %1 beside them: copy that folder into Foundry's user data "
                                 "folder (Data).")
                      .arg(QString::fromUtf8(kFoundryTokenFolder.data(), static_cast<qsizetype>(kFoundryTokenFolder.size())));
    }
    if (skipped > 0) {
        report += QStringLiteral("\nLeft alone %1 already in the folder.")
                      .arg(counted(skipped, "file", "files"));
    }
    // Any failure turns the whole report into a warning; otherwise it is told as plain
    // information.
    if (!failures.isEmpty()) {
        report += QStringLiteral("\nCould not write %1:\n%2")
                      .arg(counted(failures.size(), "file", "files"), failures.join('\n'));
        questions_.warn(&window_, title, report);
    } else {
        questions_.tell(&window_, title, report);
    }
}

void OutputCommands::exportFoundryModule() {
    const QString title = QStringLiteral("Export Foundry module");
    const std::optional<Roster> roster = readSheetsForCommand(title);
    if (!roster) return;
    // The proposal is npcgen-cast in the last export folder. The chosen path names the module's
    // folder itself, which need not exist yet.
    QString path = questions_.askModuleFolder(&window_, QDir(lastFolder_).filePath(QStringLiteral("npcgen-cast")));
    if (path.isEmpty()) return;
    // The parent of the module's folder is remembered, so the next proposal lands beside it.
    lastFolder_ = QFileInfo(path).absolutePath();
    // Foundry loads a module only from a folder named as its id: a name
    // that cannot be one becomes the nearest that can, and the report says so.
    QString renamed;
    // When the typed name is rejected as an id, the path becomes the suggested id in the same
    // parent folder, and renamed keeps it for the report.
    if (const QString typed = QFileInfo(path).fileName(); foundryModuleIdProblem(typed.toStdString())) {
        renamed = qtext(foundryModuleIdSuggestion(typed.toStdString()));
        path = QDir(lastFolder_).filePath(renamed);
    }
    const QFileInfo info(path);
    const QString name = info.fileName();
    bool replace = false;
    // An existing plain file of that name is refused outright.
    if (info.exists() && !info.isDir()) {
        questions_.warn(&window_, title,
                        QStringLiteral("%1 is a file, not a folder. Nothing was changed.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A folder holding any entry, hidden and system ones included, needs the user's consent,
    // because writeFoundryModule is then told to replace it. An empty or missing folder is written
    // without asking.
    if (info.isDir() && !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!questions_.askReplaceFolder(&window_, title, path)) return;
        replace = true;
    }
    // The path goes through QFile::encodeName, so std::filesystem sees the same bytes that Qt's
    // file functions would use.
    const std::filesystem::path place(QFile::encodeName(path).toStdString());
    const WaitCursor wait(roster->characters.size() >= kManyCards);
    // A returned string is a problem that stopped the module from being written, and it is shown
    // as it is.
    if (const std::optional<std::string> problem = writeFoundryModule(*roster, place, name.toStdString(), replace)) {
        questions_.warn(&window_, title,
                        QStringLiteral("Could not export the module:\n%1\nNothing was changed.").arg(qtext(*problem)));
        return;
    }
    QString report = QStringLiteral("Wrote the module %1 with %2. Copy the folder into Foundry's Data/modules and "
                                    "enable it in your world.")
                         .arg(QDir::toNativeSeparators(path),
                              counted(static_cast<qsizetype>(roster->characters.size()), "actor", "actors"));
    // The rename note is placed in front, so it is read before the count.
    if (!renamed.isEmpty()) {
        report.prepend(QStringLiteral("Foundry needs a module's folder named in lower-case letters, digits, \"-\" "
                                      "and \"_\", so the folder is %1.\n")
                           .arg(renamed));
    }
    questions_.tell(&window_, title, report);
}

void OutputCommands::print() {
    const QString title = QStringLiteral("Print");
    const std::optional<Roster> roster = readSheetsForCommand(title);
    if (!roster) return;
    // HighResolution makes the printer use the printer's own resolution rather than the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Characters"));
    // The page starts from the layout the last preview left, or else the printer's own, with the
    // card margins applied.
    printer.setPageLayout(cardPageLayout(pageLayout_.value_or(printer.pageLayout())));
    // The preview calls this each time it needs its pages, with the printer it renders to. The
    // roster is captured by reference, which is fine because the preview is modal and ends before
    // the roster goes away.
    questions_.preview(&window_, printer, [&](QPrinter& target) {
        // The paper or its orientation may have changed in the preview:
        // keep them, and the margins.
        target.setPageLayout(cardPageLayout(target.pageLayout()));
        (void)paintCards(roster->characters, target);
    });
    // The preview's paper, orientation and margins are kept for the next print and for PDF
    // exports.
    pageLayout_ = printer.pageLayout();
}

void OutputCommands::exportPdf() {
    const QString title = QStringLiteral("Export PDF");
    const std::optional<Roster> roster = readSheetsForCommand(title);
    if (!roster) return;
    // The proposal is the document's base name with .pdf, in the last export folder.
    const QString path =
        questions_.askPdfPath(&window_, QDir(lastFolder_).filePath(document_.proposedBaseName() + QStringLiteral(".pdf")));
    if (path.isEmpty()) return;
    lastFolder_ = QFileInfo(path).absolutePath();

    const WaitCursor wait(roster->characters.size() >= kManyCards);
    // Cards one by one: a bar once it takes longer than about half a
    // second, with the choice to stop.
    QProgressDialog progress(QStringLiteral("Drawing the cards..."), QStringLiteral("Stop"), 0,
                             static_cast<int>(roster->characters.size()), &window_);
    // The bar runs from 0 to the number of cards, one step per card.
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The PDF is drawn into memory first, so a drawing that is stopped or fails never touches the
    // file. Only a finished drawing is written, whole.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // The writer is scoped to this block, so it is gone before the buffer's bytes are used.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Characters"));
        writer.setCreator(QStringLiteral("npcgen"));
        // The page the preview left is used when there was a preview; otherwise the page is the
        // default printer's.
        writer.setPageLayout(pageLayout_ ? cardPageLayout(*pageLayout_) : defaultPageLayout());
        // Each card moves the bar. Once Stop is pressed the callback gives false, and the painting
        // ends.
        painted = paintCards(roster->characters, writer, [&](std::size_t done) {
            progress.setValue(static_cast<int>(done));
            return !progress.wasCanceled();
        });
    }
    const bool stopped = progress.wasCanceled();
    progress.reset();
    // A stop by the user ends the command in silence. A drawing that failed without a stop is
    // reported. A Stop pressed after the last card still writes the file, since painted is then
    // true.
    if (!painted && stopped) return;  // stopped: nothing written, nothing to say
    const std::optional<QString> error =
        painted ? writeWhole(path, pdf) : std::optional<QString>(QStringLiteral("The pages could not be drawn."));
    if (error) {
        questions_.warn(&window_, title,
                      QStringLiteral("Could not export %1:\n%2\nNothing was changed.")
                          .arg(QDir::toNativeSeparators(path), *error));
        return;
    }
    questions_.tell(&window_, title,
                  QStringLiteral("Wrote %1 to %2.")
                      .arg(counted(static_cast<qsizetype>(roster->characters.size()), "card", "cards"),
                           QDir::toNativeSeparators(path)));
}

}  // namespace npcgen
