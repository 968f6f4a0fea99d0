/*
 * Answers the WindowQuestions calls with the toolkit's dialogs: file dialogs for paths, message
 * boxes for questions and reports, the unread-parts dialog and the print preview. Each method runs
 * its dialog modally and turns the outcome into the answer type callers expect. A cancelled path
 * question gives an empty string or nullopt. The Save-as choices come from kFileTypes and the
 * export service's format facts, so the filters, suffixes and chosen types all come from the same
 * facts.
 */
#include "ui/qt_window_questions.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <array>

#include "export/export_service.h"
#include "ui/ui_text.h"
#include "ui/unread_parts_dialog.h"

namespace npcgen {
namespace {

// The kinds of file "Save as" offers, in its order, and the export
// service's format of each.
struct FileType {
    SheetFileType type;
    ExportFormat format;
};

// The order here is the filter order the Save-as dialog shows.
constexpr std::array<FileType, 3> kFileTypes{{
    {SheetFileType::Text, ExportFormat::SheetText},
    {SheetFileType::Markdown, ExportFormat::Markdown},
    {SheetFileType::Json, ExportFormat::Json},
}};

// A type missing from the table falls back to sheet text.
ExportFormat formatOf(SheetFileType type) {
    for (const FileType& entry : kFileTypes) {
        if (entry.type == type) return entry.format;
    }
    return ExportFormat::SheetText;
}

// "Sheet text (*.txt)"
QString filterOf(SheetFileType type) {
    const ExportFormatFacts& facts = exportFormatFacts(formatOf(type));
    // The extension carries its own dot, so here it follows "*" directly, and suffixOf drops the
    // dot.
    return qtext(facts.caption) + QStringLiteral(" (*") + qtext(facts.extension) + QLatin1Char(')');
}

// "txt"
QString suffixOf(SheetFileType type) { return qtext(exportFormatFacts(formatOf(type)).extension.substr(1)); }

// completeBaseName drops only the last extension, so notes.v2.txt becomes notes.v2.md for
// Markdown.
QString withSuffix(const QString& path, SheetFileType type) {
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + suffixOf(type));
}

// A save dialog of the toolkit's, starting at `proposal`.
void startAt(QFileDialog& dialog, const QString& proposal) {
    // AnyFile lets the user choose a name that does not exist yet.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The folder and the file name are set apart, because the dialog takes them separately.
    dialog.setDirectory(QFileInfo(proposal).absolutePath());
    dialog.selectFile(QFileInfo(proposal).fileName());
}

QString chosenFile(QFileDialog& dialog) {
    // A cancel or an empty selection gives an empty string, which each caller treats as cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// A report of a few lines as it is; a longer one (an export of hundreds of
// files that failed) as its first lines, with the rest in a scrolling
// details area, so the box fits the screen.
void report(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    // A report of up to eight lines is shown whole. A 20-line report shows its first 3 lines and
    // "(17 more lines in the details)", with those 17 lines in the details area.
    constexpr qsizetype kShownLines = 8;
    const QStringList lines = text.split(u'\n');
    // The box starts with the full text, which is replaced only when the report is long.
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    if (lines.size() > kShownLines) {
        box.setText(lines.mid(0, 3).join(u'\n') + QStringLiteral("\n(%1 more lines in the details)").arg(lines.size() - 3));
        box.setDetailedText(lines.mid(3).join(u'\n'));
    }
    box.exec();
}

}  // namespace

QString QtWindowQuestions::askOpenPath(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), folder,
                                        QStringLiteral("Character sheets (*.txt *.json);;Sheet text (*.txt);;"
                                                       "JSON (*.json);;All files (*)"));
}

std::optional<SaveChoice> QtWindowQuestions::askSavePath(QWidget* parent, const SaveChoice& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Save as"));
    startAt(dialog, proposal.path);
    QStringList filters;
    for (const FileType& entry : kFileTypes) filters << filterOf(entry.type);
    dialog.setNameFilters(filters);
    // The proposal's type is preselected, and chosen starts from it in case the filter is never
    // changed.
    dialog.selectNameFilter(filterOf(proposal.type));
    dialog.setDefaultSuffix(suffixOf(proposal.type));
    SheetFileType chosen = proposal.type;
    // The name's extension follows the type picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        for (const FileType& entry : kFileTypes) {
            if (filter != filterOf(entry.type)) continue;
            chosen = entry.type;
            dialog.setDefaultSuffix(suffixOf(entry.type));
            const QStringList typed = dialog.selectedFiles();
            if (!typed.isEmpty() && !QFileInfo(typed.first()).fileName().isEmpty()) {
                dialog.selectFile(QFileInfo(withSuffix(typed.first(), chosen)).fileName());
            }
        }
    });
    // The type returned is the filter last picked, not one read from the name's extension.
    const QString path = chosenFile(dialog);
    if (path.isEmpty()) return std::nullopt;
    return SaveChoice{path, chosen};
}

QString QtWindowQuestions::askPdfPath(QWidget* parent, const QString& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Export PDF"));
    startAt(dialog, proposal);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    return chosenFile(dialog);
}

QString QtWindowQuestions::askSvgPath(QWidget* parent, const QString& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Save the map as SVG"));
    startAt(dialog, proposal);
    dialog.setNameFilter(QStringLiteral("SVG picture (*.svg)"));
    dialog.setDefaultSuffix(QStringLiteral("svg"));
    return chosenFile(dialog);
}

// The platform's folder picker is used; it gives an empty string on cancel.
QString QtWindowQuestions::askActorFolder(QWidget* parent, const QString& proposal) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Export for Foundry VTT: pick a folder"),
                                             proposal);
}

QString QtWindowQuestions::askModuleFolder(QWidget* parent, const QString& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Export Foundry module: name the module's folder"));
    startAt(dialog, proposal);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked apart, knowing what is there
    return chosenFile(dialog);
}

bool QtWindowQuestions::askReplaceFile(QWidget* parent, const QString& path) {
    // Cancel is the default button, so pressing Enter does not replace the file.
    return QMessageBox::question(parent, QStringLiteral("Save as"),
                                 QStringLiteral("%1 is there already. Replace it?").arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
}

// Only the destructive button gives true; Cancel or closing the box gives false.
bool QtWindowQuestions::askReplaceFolder(QWidget* parent, const QString& title, const QString& folder) {
    QMessageBox box(QMessageBox::Question, title,
                    QStringLiteral("%1 already holds files.").arg(QDir::toNativeSeparators(folder)),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Replace the whole folder with the module? What is in it now is lost."));
    QPushButton* replace = box.addButton(QStringLiteral("Replace the folder"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == replace;
}

ExistingFiles QtWindowQuestions::askExistingFiles(QWidget* parent, int existing, int total, const QString& folder) {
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
    // Skip is the default, so pressing Enter never overwrites anything.
    box.setDefaultButton(skip);
    box.exec();
    if (box.clickedButton() == replace) return ExistingFiles::Replace;
    if (box.clickedButton() == skip) return ExistingFiles::Skip;
    // Cancel, or closing the box, ends up here.
    return ExistingFiles::Cancel;
}

UnreadAnswer QtWindowQuestions::askUnreadParts(QWidget* parent, const UnreadReport& unread) {
    UnreadPartsDialog dialog(parent, unread.title, unread.intro, unread.parts);
    QPushButton* goOn = nullptr;
    // With canGoOn set, the dialog offers Continue and Cancel; without it, only Close. Go to line
    // is offered either way.
    if (unread.canGoOn) {
        goOn = dialog.buttons()->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
        dialog.buttons()->addButton(QDialogButtonBox::Cancel);
    } else {
        dialog.buttons()->addButton(QDialogButtonBox::Close);
    }
    // Continue is the default button when it exists; otherwise Go to line is.
    QPushButton* goTo = dialog.buttons()->addButton(QStringLiteral("&Go to line"), QDialogButtonBox::ActionRole);
    (goOn != nullptr ? goOn : goTo)->setDefault(true);
    UnreadAnswer answer;
    // Go to line records the current row, which can be −1 when none is selected, and closes the
    // dialog as rejected. So exec's result cannot tell it apart from a cancel; the answer's action
    // does.
    const auto goToPicked = [&] {
        answer = UnreadAnswer{UnreadAnswer::Action::GoToLine, dialog.list()->currentRow()};
        dialog.done(QDialog::Rejected);
    };
    QObject::connect(goTo, &QPushButton::clicked, &dialog, goToPicked);
    // A double click or Enter on a part goes to it.
    QObject::connect(dialog.list(), &QListWidget::itemActivated, &dialog, goToPicked);
    // Only an accepted dialog with no go-to picked becomes GoOn. Any other way out keeps the
    // answer as it was made, or as the go-to set it.
    if (dialog.exec() == QDialog::Accepted && answer.action != UnreadAnswer::Action::GoToLine) {
        answer.action = UnreadAnswer::Action::GoOn;
    }
    return answer;
}

UnsavedText QtWindowQuestions::askUnsavedText(QWidget* parent, const QString& name) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved characters"),
                    name.isEmpty() ? QStringLiteral("The characters in the text box are not saved.")
                                   : QStringLiteral("The changes to %1 are not saved.").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Save them before they are gone?"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape or closing the box gives neither Save nor Discard, so it counts as Cancel.
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedText::Save;
        case QMessageBox::Discard: return UnsavedText::Discard;
        default: return UnsavedText::Cancel;
    }
}

bool QtWindowQuestions::askRecover(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bring back the characters?"),
                    QStringLiteral("npcgen ended last time without closing, and the text box held characters "
                                   "that were not saved."),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Bring that text back into the text box?"));
    QPushButton* restore = box.addButton(QStringLiteral("Bring it back"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Discard);
    box.setDefaultButton(restore);
    box.exec();
    // Only the restore button brings the text back; Discard or closing the box does not.
    return box.clickedButton() == restore;
}

QString QtWindowQuestions::askStoryTablesPath(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Story tables"), QString(),
                                        QStringLiteral("Story tables (*.json);;All files (*)"));
}

void QtWindowQuestions::preview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // paintRequested can come more than once, for example when the preview's settings change, and
    // each time the callback paints again on the printer the preview renders to.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) { paint(*target); });
    dialog.exec();
}

void QtWindowQuestions::tell(QWidget* parent, const QString& title, const QString& text) {
    // Information and warnings both go through report, so a long text gets the same shortened form
    // with details in either case.
    report(parent, QMessageBox::Information, title, text);
}

void QtWindowQuestions::warn(QWidget* parent, const QString& title, const QString& text) {
    report(parent, QMessageBox::Warning, title, text);
}

void QtWindowQuestions::about(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

}  // namespace npcgen
