#include "ui/sheet_document.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>

#include <string>
#include <string_view>

#include "frontend/window_texts.h"
#include "reading/sheet_reader.h"
#include "writing/foundry_actors.h"
#include "ui/output_box.h"
#include "ui/output_commands.h"
#include "ui/sheet_files.h"
#include "ui/unread_parts_dialog.h"

namespace npcgen {
namespace {

QString qtext(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

ExportFormat formatOf(SheetFileType type) {
    switch (type) {
        case SheetFileType::Markdown: return ExportFormat::Markdown;
        case SheetFileType::Json: return ExportFormat::Json;
        case SheetFileType::Text: break;
    }
    return ExportFormat::SheetText;
}

SheetFileType typeOf(ExportFormat format) {
    switch (format) {
        case ExportFormat::Markdown: return SheetFileType::Markdown;
        case ExportFormat::Json: return SheetFileType::Json;
        default: return SheetFileType::Text;
    }
}

QString extensionOf(ExportFormat format) { return qtext(exportFormatFacts(format).extension); }

QString askOpenPathWithDialog(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), folder,
                                        QStringLiteral("Character sheets (*.txt *.json);;Sheet text (*.txt);;"
                                                       "JSON (*.json);;All files (*)"));
}

UnsavedText askUnsavedWithMessageBox(QWidget* parent, const QString& name) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved characters"),
                    name.isEmpty() ? QStringLiteral("The characters in the text box are not saved.")
                                   : QStringLiteral("The changes to %1 are not saved.").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Save them before they are gone?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedText::Save;
        case QMessageBox::Discard: return UnsavedText::Discard;
        default: return UnsavedText::Cancel;
    }
}

bool askReplaceWithMessageBox(QWidget* parent, const QString& path) {
    return QMessageBox::question(parent, QStringLiteral("Save as"),
                                 QStringLiteral("%1 is there already. Replace it?").arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
}

int showUnreadWithDialog(QWidget* parent, const QString& title, const QString& intro, const QStringList& parts) {
    UnreadPartsDialog dialog(parent, title, intro, parts);
    dialog.buttons()->addButton(QDialogButtonBox::Close);
    QPushButton* goTo = dialog.buttons()->addButton(QStringLiteral("&Go to"), QDialogButtonBox::AcceptRole);
    goTo->setDefault(true);
    QObject::connect(dialog.list(), &QListWidget::itemActivated, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted ? dialog.list()->currentRow() : -1;
}

}  // namespace

QStringList describeUnread(const Reading& reading) {
    QStringList parts;
    for (const UnreadPart& part : reading.roster.unread) {
        QString line = qtext(describe(part));
        if (part.charactersBefore > 0) {
            line += QStringLiteral(" (after %1)").arg(qtext(reading.roster.characters[part.charactersBefore - 1].name));
        }
        parts << line;
    }
    return parts;
}

void goToLine(OutputBox& box, int line) {
    const QTextBlock block = box.document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    box.setTextCursor(QTextCursor(block));
    box.verticalScrollBar()->setValue(block.firstLineNumber());
    box.ensureCursorVisible();
    box.setFocus();
}

std::optional<ExportFormat> formatOfFileName(const QString& fileName) {
    const QByteArray name = QFileInfo(fileName).fileName().toUtf8();
    return exportFormatFromFileName(view(name));
}

QString savedFileName(const QString& typed, ExportFormat chosen) {
    // A folder stays what it is: saving onto it fails and says so.
    if (formatOfFileName(typed) || QFileInfo(typed).isDir()) return typed;
    QString name = typed;
    while (name.endsWith(u'.')) name.chop(1);
    return name + extensionOf(chosen);
}

SheetDocument::SheetDocument(OutputBox& box, CommandDialogs& commandDialogs, QWidget& window)
    : QObject(&window), box_(box), commandDialogs_(commandDialogs), window_(window) {
    setObjectName(QStringLiteral("sheetDocument"));
    dialogs_.askOpenPath = askOpenPathWithDialog;
    dialogs_.askUnsaved = askUnsavedWithMessageBox;
    dialogs_.askReplace = askReplaceWithMessageBox;
    dialogs_.showUnread = showUnreadWithDialog;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
    openFolder_ = documents;
    saveFolder_ = documents;
    connect(box_.document(), &QTextDocument::contentsChanged, this, [this] {
        if (changed_) return;
        changed_ = true;
        updateTitle();
    });
    updateTitle();
}

bool SheetDocument::hasUnsavedText() const {
    if (!changed_) return false;
    // Blank is rare past the first lines: look no further than needed.
    for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().trimmed().isEmpty()) return true;
    }
    return false;
}

void SheetDocument::updateTitle() {
    const QString title = QString::fromUtf8(kWindowTitle.data(), static_cast<qsizetype>(kWindowTitle.size()));
    if (path_.isEmpty()) {
        window_.setWindowTitle(title);
        window_.setWindowModified(false);
    } else {
        window_.setWindowTitle(QStringLiteral("%1[*] - %2").arg(QFileInfo(path_).fileName(), title));
        window_.setWindowModified(changed_);
    }
    emit stateChanged();
}

void SheetDocument::markSaved(const QString& path, ExportFormat format) {
    path_ = path;
    format_ = format;
    changed_ = false;
    updateTitle();
}

bool SheetDocument::settleUnsaved() {
    if (!hasUnsavedText()) return true;
    switch (dialogs_.askUnsaved(&window_, path_.isEmpty() ? QString() : QFileInfo(path_).fileName())) {
        case UnsavedText::Save: return save();
        case UnsavedText::Discard: return true;
        case UnsavedText::Cancel: break;
    }
    return false;
}

bool SheetDocument::open() {
    if (!settleUnsaved()) return false;
    const QString path = dialogs_.askOpenPath(&window_, openFolder_);
    if (path.isEmpty()) return false;
    return openFile(path);
}

bool SheetDocument::openFile(const QString& path) {
    const QString title = QStringLiteral("Open");
    openFolder_ = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        commandDialogs_.warn(&window_, title,
                             QStringLiteral("Could not open %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    if (file.size() > static_cast<qint64>(kLargestInput)) {
        commandDialogs_.warn(&window_, title,
                             QStringLiteral("%1 is too large: npcgen reads at most %2 MB.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(kLargestInput / (1024 * 1024)));
        return false;
    }
    const QByteArray bytes = file.readAll();
    SheetPlaces places;
    Reading reading = readSheetsOrJson(view(bytes), places);
    if (reading.failure) {
        commandDialogs_.warn(&window_, title,
                             QStringLiteral("Could not open %1: %2.")
                                 .arg(QDir::toNativeSeparators(path), qtext(*reading.failure)));
        return false;
    }
    // Only sheet text has places: the reader finds a sheet or a part that is
    // not one in any text that is not blank.
    const bool json = places.characters.empty() && places.unread.empty();
    QString text;
    ExportFormat format = ExportFormat::SheetText;
    if (json) {
        // The characters as sheets; parts that were not read stand where
        // they stood, as they were.
        text = qtext(exportText(reading.roster, ExportFormat::SheetText));
        format = ExportFormat::Json;
        if (!reading.roster.unread.empty()) {
            const QByteArray sheets = text.toUtf8();
            reading = readSheets(view(sheets), places);
        }
    } else {
        // Sheet text as it is, byte for byte, but for its line ends.
        text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        format = formatOfFileName(path).value_or(ExportFormat::SheetText);
    }
    box_.replaceText(text);
    box_.moveCursor(QTextCursor::Start);
    markSaved(path, format);

    if (!reading.roster.unread.empty()) {
        const QStringList parts = describeUnread(reading);
        const QString intro =
            QStringLiteral("%1 of %2 could not be read as character sheets. They are in the text as they were; "
                           "the other %3 were read.")
                .arg(parts.size() == 1 ? QStringLiteral("1 part") : QStringLiteral("%1 parts").arg(parts.size()),
                     QFileInfo(path).fileName())
                .arg(reading.roster.characters.size());
        const int chosen = dialogs_.showUnread(&window_, title, intro, parts);
        if (chosen >= 0 && chosen < static_cast<int>(places.unread.size())) {
            goToLine(box_, static_cast<int>(places.unread[static_cast<std::size_t>(chosen)].first));
        }
    }
    return true;
}

bool SheetDocument::save() {
    if (path_.isEmpty()) return saveAs();
    return writeTo(path_, format_, false);
}

QString SheetDocument::proposedBaseName() const {
    if (!path_.isEmpty()) return QFileInfo(path_).completeBaseName();
    // The first character's name, read from the first lines only.
    std::string start;
    int lines = 0;
    for (QTextBlock block = box_.document()->begin(); block.isValid() && lines < 200; block = block.next(), ++lines) {
        start += block.text().toStdString();
        start += '\n';
    }
    const Reading reading = readSheets(start);
    if (!reading.roster.characters.empty()) {
        return QString::fromStdString(safeFileStem(reading.roster.characters.front().name));
    }
    return QStringLiteral("characters");
}

bool SheetDocument::saveAs() {
    const QString title = QStringLiteral("Save as");
    if (box_.document()->toRawText().trimmed().isEmpty()) {
        commandDialogs_.warn(&window_, title,
                             QStringLiteral("There is nothing in the text box yet: generate some characters first."));
        return false;
    }
    const QString folder = path_.isEmpty() ? saveFolder_ : QFileInfo(path_).absolutePath();
    const SaveChoice proposal{QDir(folder).filePath(proposedBaseName() + extensionOf(format_)), typeOf(format_)};
    const std::optional<SaveChoice> choice = commandDialogs_.askSaveAs(&window_, proposal);
    if (!choice) return false;
    // The typed extension decides; the type box only fills in a missing one.
    const QString path = savedFileName(choice->path, formatOf(choice->type));
    if (path != choice->path && QFileInfo::exists(path) && !dialogs_.askReplace(&window_, path)) return false;
    const ExportFormat format = formatOfFileName(path).value_or(formatOf(choice->type));
    saveFolder_ = QFileInfo(path).absolutePath();
    return writeTo(path, format, true);
}

bool SheetDocument::writeTo(const QString& path, ExportFormat format, bool askAboutUnread) {
    const QString title = QStringLiteral("Save as");
    // Through the export service: sheet text is the box's text as it
    // stands, read or not; the other formats are written from its sheets.
    const QByteArray text = sheetTextBytes(box_.document()->toRawText());
    const TextExport exported = exportFromText(view(text), format);
    if (exported.failure || exported.files.empty()) {
        commandDialogs_.warn(&window_, title,
                             QStringLiteral("The text could not be read: %1.").arg(qtext(exported.failure.value_or(""))));
        return false;
    }
    if (askAboutUnread && !exported.unread.empty()) {
        const qsizetype count = static_cast<qsizetype>(exported.unread.size());
        const qsizetype sheets = static_cast<qsizetype>(exported.characters);
        const QString intro =
            QStringLiteral("%1 of the text could not be read as character sheets. The file keeps them as they "
                           "are, marked as not read, and the %2 that could be read as characters.")
                .arg(count == 1 ? QStringLiteral("1 part") : QStringLiteral("%1 parts").arg(count),
                     sheets == 1 ? QStringLiteral("1 sheet") : QStringLiteral("%1 sheets").arg(sheets));
        QStringList parts;
        for (const UnreadPart& part : exported.unread) parts << qtext(describe(part));
        if (!commandDialogs_.askContinue(&window_, title, intro, parts)) return false;
    }
    const std::string& written = exported.files.front().bytes;
    if (const std::optional<QString> error =
            writeWhole(path, QByteArray(written.data(), static_cast<qsizetype>(written.size())))) {
        commandDialogs_.warn(&window_, title,
                             QStringLiteral("Could not save %1:\n%2\nNothing was changed.")
                                 .arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    markSaved(path, format);
    return true;
}

}  // namespace npcgen
