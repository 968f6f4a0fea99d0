#include "ui/output_commands.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "export/export_service.h"
#include "writing/foundry_module.h"
#include "reading/sheet_reader.h"
#include "ui/output_box.h"
#include "ui/printing.h"
#include "ui/sheet_document.h"
#include "ui/sheet_files.h"
#include "ui/unread_parts_dialog.h"

namespace npcgen {
namespace {

QString qtext(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The kinds of file "Save as" offers, in its order, and the export
// service's format of each.
struct FileType {
    SheetFileType type;
    ExportFormat format;

    // "Sheet text (*.txt)"
    QString filter() const {
        const ExportFormatFacts& facts = exportFormatFacts(format);
        return qtext(facts.caption) + QStringLiteral(" (*") + qtext(facts.extension) + QLatin1Char(')');
    }
    // "txt"
    QString suffix() const { return qtext(exportFormatFacts(format).extension.substr(1)); }
};

constexpr std::array<FileType, 3> kFileTypes{{
    {SheetFileType::Text, ExportFormat::SheetText},
    {SheetFileType::Markdown, ExportFormat::Markdown},
    {SheetFileType::Json, ExportFormat::Json},
}};

const FileType& fileType(SheetFileType type) {
    for (const FileType& entry : kFileTypes) {
        if (entry.type == type) return entry;
    }
    return kFileTypes[0];
}

QString withSuffix(const QString& path, SheetFileType type) {
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + fileType(type).suffix());
}

std::optional<SaveChoice> askSaveAsWithDialog(QWidget* parent, const SaveChoice& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Save as"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& entry : kFileTypes) filters << entry.filter();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(fileType(proposal.type).filter());
    dialog.setDefaultSuffix(fileType(proposal.type).suffix());
    dialog.setDirectory(QFileInfo(proposal.path).absolutePath());
    dialog.selectFile(QFileInfo(proposal.path).fileName());
    SheetFileType chosen = proposal.type;
    // The name's extension follows the type picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        for (const FileType& entry : kFileTypes) {
            if (filter != entry.filter()) continue;
            chosen = entry.type;
            dialog.setDefaultSuffix(entry.suffix());
            const QStringList typed = dialog.selectedFiles();
            if (!typed.isEmpty() && !QFileInfo(typed.first()).fileName().isEmpty()) {
                dialog.selectFile(QFileInfo(withSuffix(typed.first(), chosen)).fileName());
            }
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return SaveChoice{dialog.selectedFiles().first(), chosen};
}

QString askPdfPathWithDialog(QWidget* parent, const QString& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Export PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QFileInfo(proposal).absolutePath());
    dialog.selectFile(QFileInfo(proposal).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString askFolderWithDialog(QWidget* parent, const QString& proposal) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Export for Foundry VTT: pick a folder"),
                                             proposal);
}

QString askModuleFolderWithDialog(QWidget* parent, const QString& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Export Foundry module: name the module's folder"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, knowing what is there
    dialog.setDirectory(QFileInfo(proposal).absolutePath());
    dialog.selectFile(QFileInfo(proposal).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

ExistingFiles askExistingWithMessageBox(QWidget* parent, int existing, int total, const QString& folder) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Export for Foundry VTT"),
                    QStringLiteral("%1 of the %2 actor files are already in %3.")
                        .arg(existing)
                        .arg(total)
                        .arg(QDir::toNativeSeparators(folder)),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Replace them, or write only the others?"));
    QPushButton* replace = box.addButton(QStringLiteral("Replace %1").arg(existing), QMessageBox::DestructiveRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip them"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(skip);
    box.exec();
    if (box.clickedButton() == replace) return ExistingFiles::Replace;
    if (box.clickedButton() == skip) return ExistingFiles::Skip;
    return ExistingFiles::Cancel;
}

// Lists the parts that are not sheets: Continue, Cancel, or Go to the part
// picked in the list (which cancels), set in `goTo`.
bool askContinueWithDialog(QWidget* parent, const QString& title, const QString& intro, const QStringList& parts,
                           int* goTo) {
    UnreadPartsDialog dialog(parent, title, intro, parts);
    QPushButton* proceed = dialog.buttons()->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    QPushButton* go = dialog.buttons()->addButton(QStringLiteral("&Go to"), QDialogButtonBox::ActionRole);
    dialog.buttons()->addButton(QDialogButtonBox::Cancel);
    proceed->setDefault(true);
    QObject::connect(go, &QPushButton::clicked, &dialog, [&] {
        *goTo = dialog.list()->currentRow();
        dialog.reject();
    });
    return dialog.exec() == QDialog::Accepted;
}

void previewWithDialog(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) { paint(*target); });
    dialog.exec();
}

// A report of a few lines as it is; a longer one (an export of hundreds of
// files that failed) as its first lines, with the rest in a scrolling
// details area, so the box fits the screen.
void report(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    constexpr qsizetype kShownLines = 8;
    const QStringList lines = text.split(u'\n');
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    if (lines.size() > kShownLines) {
        box.setText(lines.mid(0, 3).join(u'\n') + QStringLiteral("\n(%1 more lines in the details)").arg(lines.size() - 3));
        box.setDetailedText(lines.mid(3).join(u'\n'));
    }
    box.exec();
}

void tellWithMessageBox(QWidget* parent, const QString& title, const QString& text) {
    report(parent, QMessageBox::Information, title, text);
}

void warnWithMessageBox(QWidget* parent, const QString& title, const QString& text) {
    report(parent, QMessageBox::Warning, title, text);
}

// "1 sheet", "3 sheets".
QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QByteArray bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// The page layout of the printer the system would print on.
QPageLayout defaultPageLayout() {
    QPrinter printer;
    return cardPageLayout(printer.pageLayout());
}

}  // namespace

OutputCommands::OutputCommands(OutputBox& box, QWidget& window)
    : QObject(&window), box_(box), window_(window) {
    setObjectName(QStringLiteral("outputCommands"));
    dialogs_.askSaveAs = askSaveAsWithDialog;
    dialogs_.askPdfPath = askPdfPathWithDialog;
    dialogs_.askFolder = askFolderWithDialog;
    dialogs_.askModuleFolder = askModuleFolderWithDialog;
    dialogs_.askExisting = askExistingWithMessageBox;
    dialogs_.askContinue = [this](QWidget* parent, const QString& title, const QString& intro,
                                  const QStringList& parts) {
        int goTo = -1;
        const bool goOn = askContinueWithDialog(parent, title, intro, parts, &goTo);
        if (goTo >= 0 && goTo < unreadLines_.size()) goToLine(box_, unreadLines_[goTo] - 1);
        return goOn && goTo < 0;
    };
    dialogs_.preview = previewWithDialog;
    dialogs_.tell = tellWithMessageBox;
    dialogs_.warn = warnWithMessageBox;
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
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window_.addAction(action);
    }
    const auto updateHistoryActions = [this] {
        undo_->setEnabled(box_.canUndo());
        redo_->setEnabled(box_.canRedo());
    };
    connect(&box_, &OutputBox::historyChanged, this, updateHistoryActions);
    updateHistoryActions();

    addAction(QStringLiteral("Save as..."), QKeySequence::keyBindings(QKeySequence::SaveAs), &OutputCommands::saveAs)
        ->setObjectName(QStringLiteral("saveAs"));
    addAction(QStringLiteral("Export for Foundry VTT..."), {}, &OutputCommands::exportForFoundry)
        ->setObjectName(QStringLiteral("exportForFoundry"));
    addAction(QStringLiteral("Export Foundry module..."), {}, &OutputCommands::exportFoundryModule)
        ->setObjectName(QStringLiteral("exportFoundryModule"));
    addAction(QStringLiteral("Print..."), {QKeySequence(Qt::CTRL | Qt::Key_P)}, &OutputCommands::print)
        ->setObjectName(QStringLiteral("print"));
    addAction(QStringLiteral("Export PDF..."), {}, &OutputCommands::exportPdf)->setObjectName(QStringLiteral("exportPdf"));
}

QAction* OutputCommands::addAction(const QString& text, QList<QKeySequence> shortcuts,
                                   void (OutputCommands::*command)()) {
    auto* action = new QAction(text, this);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, command);
    window_.addAction(action);
    fileActions_ << action;
    return action;
}

bool OutputCommands::boxIsBlank(const QString& title) {
    if (!box_.document()->toRawText().trimmed().isEmpty()) return false;
    dialogs_.warn(&window_, title, QStringLiteral("There is nothing in the text box yet: generate some characters first."));
    return true;
}

bool OutputCommands::goOnWithout(const QString& title, const std::vector<UnreadPart>& unread,
                                 std::size_t characters, bool keptInFile) {
    QStringList parts;
    unreadLines_.clear();
    for (const UnreadPart& part : unread) {
        parts << qtext(describe(part));
        unreadLines_ << part.line;  // where reading stopped, for "Go to"
    }
    if (!keptInFile && characters == 0) {
        dialogs_.warn(&window_, title,
                      QStringLiteral("None of the text could be read as character sheets:\n%1").arg(parts.join('\n')));
        return false;
    }
    if (parts.isEmpty()) return true;
    const QString intro =
        keptInFile ? QStringLiteral("%1 of the text could not be read as character sheets. The file keeps them as "
                                    "they are, marked as not read, and the %2 that could be read as characters.")
                   : QStringLiteral("%1 of the text could not be read as character sheets and will be left out. Go on "
                                    "with the %2 that could be read?");
    const QString parted = counted(parts.size(), "part", "parts");
    const QString sheets = counted(static_cast<qsizetype>(characters), "sheet", "sheets");
    return dialogs_.askContinue(&window_, title, intro.arg(parted, sheets), parts);
}

std::optional<Roster> OutputCommands::readSheetsForCommand(const QString& title) {
    if (boxIsBlank(title)) return std::nullopt;
    const QByteArray text = sheetTextBytes(box_.document()->toRawText());
    Reading reading = readSheets(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (reading.failure) {
        dialogs_.warn(&window_, title, QStringLiteral("The text could not be read: %1.").arg(qtext(*reading.failure)));
        return std::nullopt;
    }
    if (!goOnWithout(title, reading.roster.unread, reading.roster.characters.size(), false)) return std::nullopt;
    return std::move(reading.roster);
}

std::optional<TextExport> OutputCommands::exportForCommand(const QString& title, ExportFormat format) {
    if (boxIsBlank(title)) return std::nullopt;
    const QByteArray text = sheetTextBytes(box_.document()->toRawText());
    TextExport exported =
        exportFromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), format);
    if (exported.failure) {
        dialogs_.warn(&window_, title, QStringLiteral("The text could not be read: %1.").arg(qtext(*exported.failure)));
        return std::nullopt;
    }
    if (!goOnWithout(title, exported.unread, exported.characters, exportFormatFacts(format).keepsUnreadParts)) {
        return std::nullopt;
    }
    return exported;
}

void OutputCommands::saveAs() { emit saveAsRequested(); }

void OutputCommands::exportForFoundry() {
    const QString title = QStringLiteral("Export for Foundry VTT");
    const std::optional<TextExport> exported = exportForCommand(title, ExportFormat::FoundryActors);
    if (!exported) return;
    const QString folder = dialogs_.askFolder(&window_, lastFolder_);
    if (folder.isEmpty()) return;
    lastFolder_ = folder;
    const QDir dir(folder);
    if (!dir.exists()) {
        dialogs_.warn(&window_, title, QStringLiteral("There is no folder %1.").arg(QDir::toNativeSeparators(folder)));
        return;
    }

    const std::vector<ExportedFile>& files = exported->files;
    int existing = 0;
    for (const ExportedFile& file : files) existing += QFileInfo::exists(dir.filePath(qtext(file.name))) ? 1 : 0;
    ExistingFiles choice = ExistingFiles::Replace;
    if (existing > 0) {
        choice = dialogs_.askExisting(&window_, existing, static_cast<int>(files.size()), folder);
        if (choice == ExistingFiles::Cancel) return;
    }

    int written = 0;
    int skipped = 0;
    QStringList failures;
    for (const ExportedFile& file : files) {
        const QString path = dir.filePath(qtext(file.name));
        if (choice == ExistingFiles::Skip && QFileInfo::exists(path)) {
            ++skipped;
            continue;
        }
        if (const std::optional<QString> error = writeWhole(path, bytes(file.bytes))) {
            failures << QStringLiteral("%1: %2").arg(qtext(file.name), *error);
        } else {
            ++written;
        }
    }
    QString report = QStringLiteral("Wrote %1 to %2.")
                         .arg(counted(written, "actor file", "actor files"), QDir::toNativeSeparators(folder));
    if (skipped > 0) {
        report += QStringLiteral("\nLeft alone %1 already in the folder.")
                      .arg(counted(skipped, "file", "files"));
    }
    if (!failures.isEmpty()) {
        report += QStringLiteral("\nCould not write %1:\n%2")
                      .arg(counted(failures.size(), "file", "files"), failures.join('\n'));
        dialogs_.warn(&window_, title, report);
    } else {
        dialogs_.tell(&window_, title, report);
    }
}

void OutputCommands::exportFoundryModule() {
    const QString title = QStringLiteral("Export Foundry module");
    const std::optional<Roster> roster = readSheetsForCommand(title);
    if (!roster) return;
    const QString path = dialogs_.askModuleFolder(&window_, QDir(lastFolder_).filePath(QStringLiteral("npcgen-cast")));
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    lastFolder_ = info.absolutePath();
    const QString name = info.fileName();
    if (const std::optional<std::string> problem = foundryModuleIdProblem(name.toStdString())) {
        dialogs_.warn(&window_, title, qtext(*problem) + QLatin1Char('.'));
        return;
    }
    bool replace = false;
    if (info.isDir() && !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString question = QStringLiteral("%1 already holds files. Replace the folder with the module?")
                                     .arg(QDir::toNativeSeparators(path));
        if (!dialogs_.askContinue(&window_, title, question, {})) return;
        replace = true;
    }
    const std::filesystem::path place(QFile::encodeName(path).toStdString());
    if (const std::optional<std::string> problem = writeFoundryModule(*roster, place, name.toStdString(), replace)) {
        dialogs_.warn(&window_, title,
                      QStringLiteral("Could not export the module:\n%1\nNothing was changed.").arg(qtext(*problem)));
        return;
    }
    dialogs_.tell(&window_, title,
                  QStringLiteral("Wrote the module %1 with %2. Copy the folder into Foundry's Data/modules and "
                                 "enable it in your world.")
                      .arg(QDir::toNativeSeparators(path),
                           counted(static_cast<qsizetype>(roster->characters.size()), "actor", "actors")));
}

void OutputCommands::print() {
    const QString title = QStringLiteral("Print");
    const std::optional<Roster> roster = readSheetsForCommand(title);
    if (!roster) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Characters"));
    printer.setPageLayout(cardPageLayout(pageLayout_.value_or(printer.pageLayout())));
    dialogs_.preview(&window_, printer, [&](QPrinter& target) {
        // The paper or its orientation may have changed in the preview:
        // keep them, and the margins.
        target.setPageLayout(cardPageLayout(target.pageLayout()));
        (void)paintCards(roster->characters, target);
    });
    pageLayout_ = printer.pageLayout();
}

void OutputCommands::exportPdf() {
    const QString title = QStringLiteral("Export PDF");
    const std::optional<Roster> roster = readSheetsForCommand(title);
    if (!roster) return;
    const QString path = dialogs_.askPdfPath(&window_, QDir(lastFolder_).filePath(QStringLiteral("characters.pdf")));
    if (path.isEmpty()) return;
    lastFolder_ = QFileInfo(path).absolutePath();

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Characters"));
        writer.setCreator(QStringLiteral("npcgen"));
        writer.setPageLayout(pageLayout_ ? cardPageLayout(*pageLayout_) : defaultPageLayout());
        painted = paintCards(roster->characters, writer);
    }
    const std::optional<QString> error =
        painted ? writeWhole(path, pdf) : std::optional<QString>(QStringLiteral("The pages could not be drawn."));
    if (error) {
        dialogs_.warn(&window_, title,
                      QStringLiteral("Could not export %1:\n%2\nNothing was changed.")
                          .arg(QDir::toNativeSeparators(path), *error));
        return;
    }
    dialogs_.tell(&window_, title,
                  QStringLiteral("Wrote %1 to %2.")
                      .arg(counted(static_cast<qsizetype>(roster->characters.size()), "card", "cards"),
                           QDir::toNativeSeparators(path)));
}

}  // namespace npcgen
