#include "ui/output_commands.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextDocument>

#include <array>

#include "ui/output_box.h"
#include "ui/sheet_files.h"

namespace npcgen {
namespace {

struct FileType {
    SheetFileType type;
    const char* filter;
    const char* suffix;
};

constexpr std::array<FileType, 1> kFileTypes{{
    {SheetFileType::Text, "Sheet text (*.txt)", "txt"},
}};

const FileType& fileType(SheetFileType type) {
    for (const FileType& entry : kFileTypes) {
        if (entry.type == type) return entry;
    }
    return kFileTypes[0];
}

QString withSuffix(const QString& path, SheetFileType type) {
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(fileType(type).suffix));
}

std::optional<SaveChoice> askSaveAsWithDialog(QWidget* parent, const SaveChoice& proposal) {
    QFileDialog dialog(parent, QStringLiteral("Save as"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& entry : kFileTypes) filters << QLatin1String(entry.filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(QLatin1String(fileType(proposal.type).filter));
    dialog.setDefaultSuffix(QLatin1String(fileType(proposal.type).suffix));
    dialog.setDirectory(QFileInfo(proposal.path).absolutePath());
    dialog.selectFile(QFileInfo(proposal.path).fileName());
    SheetFileType chosen = proposal.type;
    // The name's extension follows the type picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        for (const FileType& entry : kFileTypes) {
            if (filter != QLatin1String(entry.filter)) continue;
            chosen = entry.type;
            dialog.setDefaultSuffix(QLatin1String(entry.suffix));
            const QStringList typed = dialog.selectedFiles();
            if (!typed.isEmpty() && !QFileInfo(typed.first()).fileName().isEmpty()) {
                dialog.selectFile(QFileInfo(withSuffix(typed.first(), chosen)).fileName());
            }
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return SaveChoice{dialog.selectedFiles().first(), chosen};
}

void warnWithMessageBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

}  // namespace

OutputCommands::OutputCommands(OutputBox& box, QWidget& window)
    : QObject(&window), box_(box), window_(window) {
    setObjectName(QStringLiteral("outputCommands"));
    dialogs_.askSaveAs = askSaveAsWithDialog;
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

    addAction(QStringLiteral("Save as..."), {QKeySequence(Qt::CTRL | Qt::Key_S)}, &OutputCommands::saveAs)
        ->setObjectName(QStringLiteral("saveAs"));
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

void OutputCommands::saveAs() {
    const QString title = QStringLiteral("Save as");
    if (boxIsBlank(title)) return;
    const SaveChoice proposal{withSuffix(QDir(lastFolder_).filePath(QStringLiteral("characters")), lastType_), lastType_};
    const std::optional<SaveChoice> choice = dialogs_.askSaveAs(&window_, proposal);
    if (!choice) return;
    lastFolder_ = QFileInfo(choice->path).absolutePath();
    lastType_ = choice->type;

    const QByteArray bytes = sheetTextBytes(box_.document()->toRawText());
    if (const std::optional<QString> error = writeWhole(choice->path, bytes)) {
        dialogs_.warn(&window_, title,
                      QStringLiteral("Could not save %1:\n%2\nNothing was changed.")
                          .arg(QDir::toNativeSeparators(choice->path), *error));
    }
}

}  // namespace npcgen
