#pragma once

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QString>

#include <optional>
#include <vector>

#include "character/roster.h"
#include "export/export_service.h"
#include "ui/window_questions.h"

class QAction;
class QWidget;

namespace npcgen {

class OutputBox;
class SheetDocument;

// The commands on the output box's text that reach past the window: undo
// and redo of the whole history from anywhere in the window, exporting and
// printing (and the place of "Save as" among them). Each is an action with a
// shortcut or a place in the box's menu. Every file is written by the core's
// export service, which reads the sheets with the core's reader, never with
// the window's own reading of the text.
class OutputCommands : public QObject {
    Q_OBJECT
public:
    // Adds the actions to `window`, their shortcuts working wherever the
    // focus is in it (a text field keeps its own undo while it has the
    // focus); asks and tells through `questions`; names its files after
    // `document`'s.
    OutputCommands(OutputBox& box, const SheetDocument& document, WindowQuestions& questions, QWidget& window);

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* saveAsAction() const { return saveAs_; }
    QAction* exportForFoundryAction() const { return exportForFoundry_; }
    QAction* exportFoundryModuleAction() const { return exportFoundryModule_; }
    QAction* exportPdfAction() const { return exportPdf_; }
    QAction* printAction() const { return print_; }
    // Saving, exporting and printing, in menu order.
    QList<QAction*> fileActions() const;

    // Asks the window's file for "Save as" (the action sits in the text's
    // menu with the other commands).
    void saveAs();
    void exportForFoundry();
    // The whole cast as a Foundry VTT module (one compendium pack) in a
    // folder the user names, as `npcgen --format foundry-module` writes it.
    void exportFoundryModule();
    void print();
    void exportPdf();

signals:
    void saveAsRequested();

private:
    // Whether to go on when parts of the text could not be read as sheets
    // (asking the user), where the file keeps them or leaves them out. "Go
    // to line" puts the cursor on the part picked and stops.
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
    const SheetDocument& document_;
    WindowQuestions& questions_;
    QWidget& window_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* exportForFoundry_ = nullptr;
    QAction* exportFoundryModule_ = nullptr;
    QAction* print_ = nullptr;
    QAction* exportPdf_ = nullptr;
    // Where the exports last wrote (saves keep their own folder).
    QString lastFolder_;
    // The page as the print preview last left it (orientation included),
    // for the PDF too.
    std::optional<QPageLayout> pageLayout_;
};

}  // namespace npcgen
