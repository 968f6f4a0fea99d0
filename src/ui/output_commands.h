#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "character/roster.h"
#include "export/export_service.h"

class QAction;
class QPrinter;
class QWidget;

namespace npcgen {

class OutputBox;

// The kinds of file "Save as" writes.
enum class SheetFileType { Text, Markdown, Json };

struct SaveChoice {
    QString path;
    SheetFileType type = SheetFileType::Text;
};

// What to do with actor files that are already in the chosen folder.
enum class ExistingFiles { Replace, Skip, Cancel };

// What the commands ask the user and tell them: the toolkit's dialogs, or a
// test's answers in their place.
struct CommandDialogs {
    // Where and as what to save, starting from a proposal; nothing when the
    // user cancels. The dialog itself asks before replacing a file.
    std::function<std::optional<SaveChoice>(QWidget* parent, const SaveChoice& proposal)> askSaveAs;
    // Where to write a PDF; empty when the user cancels. The dialog asks
    // before replacing a file.
    std::function<QString(QWidget* parent, const QString& proposal)> askPdfPath;
    // A folder to export into, starting from a proposal; empty when the
    // user cancels.
    std::function<QString(QWidget* parent, const QString& proposal)> askFolder;
    // The path of a Foundry module folder to make, starting from a
    // proposal; empty when the user cancels.
    std::function<QString(QWidget* parent, const QString& proposal)> askModuleFolder;
    // Some of the files to write are already there: replace them, skip
    // them, or cancel.
    std::function<ExistingFiles(QWidget* parent, int existing, int total, const QString& folder)> askExisting;
    // Parts of the text are not sheets: go on with the rest?
    std::function<bool(QWidget* parent, const QString& title, const QString& intro, const QStringList& parts)>
        askContinue;
    // Shows the pages that `paint` paints on the printer, with the choice to
    // print them.
    std::function<void(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint)> preview;
    // What came of a command, and a failure the user should know of.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> tell;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
};

// The commands on the output box's text that reach past the window: undo
// and redo of the whole history from anywhere in the window, saving,
// exporting and printing. Each is an action with a shortcut or a place in
// the box's menu. Every file is written by the core's export service,
// which reads the sheets with the core's reader, never with the window's
// own reading of the text.
class OutputCommands : public QObject {
    Q_OBJECT
public:
    // Adds the actions to `window`, their shortcuts working wherever the
    // focus is in it (a text field keeps its own undo while it has the focus).
    OutputCommands(OutputBox& box, QWidget& window);

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    // Saving, exporting and printing, in menu order.
    QList<QAction*> fileActions() const { return fileActions_; }

    CommandDialogs& dialogs() { return dialogs_; }

    void saveAs();
    void exportForFoundry();
    // The whole cast as a Foundry VTT module (one compendium pack) in a
    // folder the user names, as `npcgen --format foundry-module` writes it.
    void exportFoundryModule();
    void print();
    void exportPdf();

private:
    // Whether to go on when parts of the text could not be read as sheets
    // (asking the user), where the file keeps them or leaves them out.
    bool goOnWithout(const QString& title, const std::vector<UnreadPart>& unread, std::size_t characters,
                     bool keptInFile);
    // The box's text read as sheets for the cards, or nothing when there is
    // nothing to read, nothing could be read, or the user would not go on
    // without the parts that could not be read.
    std::optional<Roster> readSheetsForCommand(const QString& title);
    // The box's text in a format through the export service, or nothing as
    // for readSheetsForCommand (where the format keeps the unread parts,
    // the user is told so instead).
    std::optional<TextExport> exportForCommand(const QString& title, ExportFormat format);

    QAction* addAction(const QString& text, QList<QKeySequence> shortcuts, void (OutputCommands::*command)());
    // Says there is nothing to work on when the box is blank.
    bool boxIsBlank(const QString& title);

    OutputBox& box_;
    QWidget& window_;
    CommandDialogs dialogs_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QList<QAction*> fileActions_;
    QString lastFolder_;
    SheetFileType lastType_ = SheetFileType::Text;
};

}  // namespace npcgen
