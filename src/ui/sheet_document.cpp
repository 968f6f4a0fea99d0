/*
 * Connects the output box to files on disk: it keeps the current path, format and saved state,
 * opens sheet text or JSON into the box, and saves the box through the export service. Opening
 * refuses files that are too large, binary or unreadable. It shows JSON rosters as sheet text and
 * remembers each character's madeWith and kept flags by name, which addMadeWith puts back when
 * saving. Every question and warning goes through WindowQuestions. Each successful open or save,
 * and each recovery, passes through updateTitle, which sets the title and modified mark and emits
 * stateChanged. open asks settleUnsaved before choosing a file; openFile alone does not.
 */
#include "game/byte_size.h"
#include "ui/sheet_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

#include <string>
#include <string_view>

#include "frontend/window_texts.h"
#include "reading/sheet_reader.h"
#include "writing/foundry_actors.h"
#include "ui/output_box.h"
#include "ui/sheet_files.h"
#include "ui/ui_text.h"
#include "ui/unread_report.h"
#include "ui/wait_cursor.h"
#include "ui/window_questions.h"

namespace npcgen {
namespace {

// Returns a view into the array's bytes, valid only while that array lives; each caller here
// passes one that outlives the call.
std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Maps the dialog's file type to an export format; Text, and anything not listed, falls to sheet
// text.
ExportFormat formatOf(SheetFileType type) {
    switch (type) {
        case SheetFileType::Markdown: return ExportFormat::Markdown;
        case SheetFileType::Json: return ExportFormat::Json;
        case SheetFileType::Text: break;
    }
    return ExportFormat::SheetText;
}

// Maps the other way, for the type box's proposal: every format other than Markdown and JSON
// proposes Text.
SheetFileType typeOf(ExportFormat format) {
    switch (format) {
        case ExportFormat::Markdown: return SheetFileType::Markdown;
        case ExportFormat::Json: return SheetFileType::Json;
        default: return SheetFileType::Text;
    }
}

QString extensionOf(ExportFormat format) { return qtext(exportFormatFacts(format).extension); }

// Whether `bytes` are not text at all (a picture, a program): they hold
// a NUL near the start, which no text does.
bool isBinary(const QByteArray& bytes) { return bytes.left(8192).contains('\0'); }

}  // namespace

// Only the name part is passed, so a dot in a folder's name cannot decide a format.
std::optional<ExportFormat> formatOfFileName(const QString& fileName) {
    const QByteArray name = QFileInfo(fileName).fileName().toUtf8();
    return exportFormatFromFileName(view(name));
}

// A typed name whose extension formatOfFileName recognizes is returned unchanged.
QString savedFileName(const QString& typed, ExportFormat chosen) {
    // A folder stays what it is: saving onto it fails and says so.
    if (formatOfFileName(typed) || QFileInfo(typed).isDir()) return typed;
    // Trailing dots go first so the added extension does not follow a dot: "cast." becomes "cast"
    // plus the chosen extension.
    QString name = typed;
    while (name.endsWith(u'.')) name.chop(1);
    return name + extensionOf(chosen);
}

SheetDocument::SheetDocument(OutputBox& box, WindowQuestions& questions, QWidget& window)
    : QObject(&window), box_(box), questions_(questions), window_(window) {
    setObjectName(QStringLiteral("sheetDocument"));
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system has no usable documents folder; both dialogs
    // start there.
    if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
    openFolder_ = documents;
    saveFolder_ = documents;
    // The mark follows the text: typing, undo and redo to and from the
    // saved text, and the whole-text steps.
    const auto follow = [this] {
        // Only a change of state updates the title, so steps that keep the box on the same side of
        // the saved point emit no stateChanged.
        if (modified_ != !box_.isAtSaved()) updateTitle();
    };
    connect(box_.document(), &QTextDocument::modificationChanged, this, follow);
    connect(&box_, &OutputBox::historyChanged, this, follow);
    // Sets the first title and modified_ before any signal can arrive.
    updateTitle();
}

bool SheetDocument::hasUnsavedText() const {
    // At the saved point nothing is unsaved, whatever the text holds.
    if (box_.isAtSaved()) return false;
    // Blank is rare past the first lines: look no further than needed.
    for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next()) {
        // An all-blank box counts as nothing unsaved, so settleUnsaved asks no question.
        if (!block.text().trimmed().isEmpty()) return true;
    }
    return false;
}

void SheetDocument::updateTitle() {
    // Stored here so the follow lambda compares against the state last shown.
    modified_ = !box_.isAtSaved();
    const QString title = qtext(kWindowTitle);
    // An untitled window has no [*] placeholder in its title, so it shows no modified mark.
    if (path_.isEmpty()) {
        window_.setWindowTitle(title);
        window_.setWindowModified(false);
    } else {
        // Qt shows the [*] placeholder as the modified mark only while windowModified is set, for
        // example "cast.txt[*] - " followed by the program title.
        window_.setWindowTitle(QStringLiteral("%1[*] - %2").arg(QFileInfo(path_).fileName(), title));
        window_.setWindowModified(modified_);
    }
    emit stateChanged();
}

void SheetDocument::markSaved(const QString& path, ExportFormat format) {
    path_ = path;
    format_ = format;
    // The box takes its current point as the saved one before updateTitle reads isAtSaved.
    box_.markSaved();
    updateTitle();
}

void SheetDocument::showRecovered(const QString& text, const QString& path, ExportFormat format) {
    // One step, so undo gives back the empty box; the text is not the file's.
    box_.replaceText(text);
    // The box is not marked saved, so the recovered text stays unsaved with the mark shown. Save
    // then writes it to the recovered file's path in the given format.
    path_ = path;
    format_ = format;
    updateTitle();
}

// Returns true when the caller may go on: nothing is unsaved, the user discarded it, or saving
// succeeded. A cancel, or a failed or cancelled save, gives false.
bool SheetDocument::settleUnsaved() {
    if (!hasUnsavedText()) return true;
    // Untitled text gives the question an empty name.
    switch (questions_.askUnsavedText(&window_, path_.isEmpty() ? QString() : QFileInfo(path_).fileName())) {
        case UnsavedText::Save: return save();
        case UnsavedText::Discard: return true;
        case UnsavedText::Cancel: break;
    }
    return false;
}

bool SheetDocument::open() {
    if (!settleUnsaved()) return false;
    const QString path = questions_.askOpenPath(&window_, openFolder_);
    if (path.isEmpty()) return false;
    return openFile(path);
}

bool SheetDocument::openFile(const QString& path) {
    const QString title = QStringLiteral("Open");
    const QString shownPath = QDir::toNativeSeparators(path);
    // Set before the file is tried, so even a failed open starts the next dialog in its folder.
    openFolder_ = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        questions_.warn(&window_, title, QStringLiteral("Could not open %1:\n%2").arg(shownPath, file.errorString()));
        return false;
    }
    // The size is checked before reading, so an oversized file is never loaded.
    if (file.size() > static_cast<qint64>(kLargestInput)) {
        questions_.warn(&window_, title,
                        QStringLiteral("%1 is too large (%2): npcgen reads at most %3.")
                            .arg(shownPath,
                                 QString::fromStdString(byteSizeTexts(static_cast<std::uintmax_t>(file.size()),
                                                                      kLargestInput).first),
                                 QString::fromStdString(byteSizeText(kLargestInput))));
        return false;
    }
    // The wait cursor shows only for files of kLongText bytes or more. It is reset before each
    // warning so no dialog appears under a busy cursor.
    std::optional<WaitCursor> wait(std::in_place, file.size() >= kLongText);
    const QByteArray bytes = file.readAll();
    // Only the first 8192 bytes are searched for a NUL.
    if (isBinary(bytes)) {
        wait.reset();
        questions_.warn(&window_, title,
                        QStringLiteral("Could not open %1: it is not a text file. npcgen opens character sheets as "
                                       "text (.txt) or JSON (.json).")
                            .arg(shownPath));
        return false;
    }
    SheetPlaces places;
    Reading reading = readSheetsOrJson(view(bytes), places);
    if (reading.failure) {
        wait.reset();
        questions_.warn(&window_, title, QStringLiteral("Could not open %1: %2.").arg(shownPath, qtext(*reading.failure)));
        return false;
    }
    // Only sheet text has places: the reader finds a sheet or a part that is
    // not one in any text that is not blank.
    const bool json = places.characters.empty() && places.unread.empty();
    // A JSON roster with no characters but some unread parts is refused; one with neither opens as
    // empty text.
    if (json && reading.roster.characters.empty() && !reading.roster.unread.empty()) {
        // Nothing in it is a character: not a cast of ours.
        wait.reset();
        questions_.warn(&window_, title,
                        QStringLiteral("Could not open %1: none of it could be read as a character.\n%2")
                            .arg(shownPath, describeUnread(reading).join(u'\n')));
        return false;
    }
    QString text;
    ExportFormat format = ExportFormat::SheetText;
    // Described from the first reading, before the sheets are read again below.
    QStringList unread = describeUnread(reading);
    if (json) {
        // The characters as sheets; parts that were not read stand where
        // they stood, as they were. The report names them as the JSON
        // reading did (the field that was wrong); the sheets give their lines.
        text = qtext(exportText(reading.roster, ExportFormat::SheetText));
        format = ExportFormat::Json;
        for (const Character& character : reading.roster.characters) {
            // Kept by character name for addMadeWith to put back at save time.
            if (character.madeWith) madeWith_.remember(character.name, *character.madeWith);
            if (character.kept) kept_.setKept(character.name, true);
        }
        // The shown sheets are read again only to fill places with the lines of the unread parts,
        // for the report's go-to-line.
        if (!reading.roster.unread.empty()) {
            const QByteArray sheets = text.toUtf8();
            (void)readSheets(view(sheets), places);
        }
    } else {
        // Sheet text as it is, byte for byte, but for its line ends.
        text = QString::fromUtf8(bytes);
        // A leading byte order mark is dropped.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        // CRLF is replaced first, then any lone CR, so "a\r\nb\rc" becomes "a\nb\nc" rather than
        // gaining an extra blank line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // The file name decides the format, or sheet text when it names none; a Markdown name
        // keeps saving as Markdown.
        format = formatOfFileName(path).value_or(ExportFormat::SheetText);
    }
    box_.replaceText(text);
    box_.moveCursor(QTextCursor::Start);
    // The opened text counts as saved, so hasUnsavedText stays false until it is edited.
    markSaved(path, format);
    wait.reset();

    if (!unread.isEmpty()) {
        UnreadReport report;
        report.title = title;
        report.parts = unread;
        // counted gives the number with its singular or plural word; the last argument is the
        // number of characters read.
        report.intro =
            QStringLiteral("%1 of %2 could not be read as character sheets. They are in the text as they were; "
                           "the other %3 were read.")
                .arg(counted(unread.size(), "part", "parts"), QFileInfo(path).fileName())
                .arg(reading.roster.characters.size());
        const UnreadAnswer answer = questions_.askUnreadParts(&window_, report);
        const int chosen = answer.part;
        // The chosen index is checked against places.unread before it is used, so no choice or an
        // out-of-range one moves nothing.
        if (answer.action == UnreadAnswer::Action::GoToLine && chosen >= 0 &&
            chosen < static_cast<int>(places.unread.size())) {
            box_.goToLine(static_cast<int>(places.unread[static_cast<std::size_t>(chosen)].first));
        }
    }
    return true;
}

// The returned function captures this, so it must not outlive the document. Each character gets
// the record remembered for its name, with count set to 1, and its kept flag.
AddMadeWith SheetDocument::addMadeWith() const {
    return [this](std::vector<Character>& characters) {
        for (Character& character : characters) {
            character.madeWith = madeWith_.of(character.name);
            if (character.madeWith) character.madeWith->count = 1;
            character.kept = kept_.isKept(character.name);
        }
    };
}

bool SheetDocument::save() {
    // Untitled text goes through Save as. A titled save keeps its path and format and asks nothing
    // about unread parts.
    if (path_.isEmpty()) return saveAs();
    return writeTo(path_, format_, false);
}

QString SheetDocument::proposedBaseName() const {
    // completeBaseName keeps all but the last suffix, so "cast.v2.txt" proposes "cast.v2".
    if (!path_.isEmpty()) return QFileInfo(path_).completeBaseName();
    return QStringLiteral("characters");
}

bool SheetDocument::saveAs() {
    const QString title = QStringLiteral("Save as");
    // A blank box is refused before any dialog opens.
    if (box_.document()->toRawText().trimmed().isEmpty()) {
        questions_.warn(&window_, title,
                        QStringLiteral("There is nothing in the text box yet: generate some characters first."));
        return false;
    }
    // Uses the current file's folder first, else the folder last saved to.
    const QString folder = path_.isEmpty() ? saveFolder_ : QFileInfo(path_).absolutePath();
    const SaveChoice proposal{QDir(folder).filePath(proposedBaseName() + extensionOf(format_)), typeOf(format_)};
    const std::optional<SaveChoice> choice = questions_.askSavePath(&window_, proposal);
    if (!choice) return false;
    // The typed extension decides; the type box only fills in a missing one.
    const QString path = savedFileName(choice->path, formatOf(choice->type));
    // The dialog confirmed only the path as typed. When an extension was added the result is
    // another path, so replacing it is asked about here.
    if (path != choice->path && QFileInfo::exists(path) && !questions_.askReplaceFile(&window_, path)) return false;
    // The typed extension wins; the chosen type counts only when the name has none.
    const ExportFormat format = formatOfFileName(path).value_or(formatOf(choice->type));
    // Remembered before writing, so even a failed write moves the next untitled proposal there.
    saveFolder_ = QFileInfo(path).absolutePath();
    return writeTo(path, format, true);
}

bool SheetDocument::writeTo(const QString& path, ExportFormat format, bool askAboutUnread) {
    const QString title = QStringLiteral("Save as");
    // Through the export service: sheet text is the box's text as it
    // stands, read or not; the other formats are written from its sheets.
    std::optional<WaitCursor> wait(std::in_place, box_.document()->characterCount() >= kLongText);
    const QByteArray text = sheetTextBytes(box_.document()->toRawText());
    const TextExport exported = exportFromText(view(text), format, std::nullopt, kExportBaseName, addMadeWith());
    // A failure, or an export with no file, stops before anything is written; a failure without a
    // message shows an empty reason.
    if (exported.failure || exported.files.empty()) {
        wait.reset();
        questions_.warn(&window_, title,
                        QStringLiteral("The text could not be read: %1.").arg(qtext(exported.failure.value_or(""))));
        return false;
    }
    // Only Save as asks about unread parts.
    if (askAboutUnread && !exported.unread.empty()) {
        wait.reset();
        const UnreadAnswer answer =
            questions_.askUnreadParts(&window_, unreadReport(title, exported.unread, exported.characters, true));
        // GoToLine moves to the part's line less one, yet like every answer but GoOn it cancels
        // the save.
        if (answer.action == UnreadAnswer::Action::GoToLine && answer.part >= 0 &&
            answer.part < static_cast<int>(exported.unread.size())) {
            // The line of this save's report, in the text as it stands.
            box_.goToLine(exported.unread[static_cast<std::size_t>(answer.part)].line - 1);
        }
        if (answer.action != UnreadAnswer::Action::GoOn) return false;
        // The wait cursor comes back for the write after the question.
        wait.emplace(box_.document()->characterCount() >= kLongText);
    }
    // Only the first exported file is written to the path.
    const std::string& written = exported.files.front().bytes;
    // writeWhole returns a message only when writing failed; the document then keeps its previous
    // path and mark.
    if (const std::optional<QString> error =
            writeWhole(path, QByteArray(written.data(), static_cast<qsizetype>(written.size())))) {
        wait.reset();
        questions_.warn(&window_, title,
                        QStringLiteral("Could not save %1:\n%2\nNothing was changed.")
                            .arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    // Only after the bytes are written do the path, format and saved point change and saved() go
    // out.
    markSaved(path, format);
    emit saved();
    return true;
}

}  // namespace npcgen
