#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace npcgen {

class OutputBox;

// The kinds of file "Save as" writes.
enum class SheetFileType { Text, Markdown, Json };

struct SaveChoice {
    QString path;
    SheetFileType type = SheetFileType::Text;
};

// What the commands ask the user and tell them: the toolkit's dialogs, or a
// test's answers in their place.
struct CommandDialogs {
    // Where and as what to save, starting from a proposal; nothing when the
    // user cancels. The dialog itself asks before replacing a file.
    std::function<std::optional<SaveChoice>(QWidget* parent, const SaveChoice& proposal)> askSaveAs;
    // A failure the user should know of.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
};

// The commands on the output box's text that reach past the window: undo
// and redo of the whole history from anywhere in the window, and saving.
// Each is an action with a shortcut, for the window and the box's menu.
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

private:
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
