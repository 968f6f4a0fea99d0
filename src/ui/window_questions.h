#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace npcgen {

// The kinds of file "Save as" writes.
enum class SheetFileType { Text, Markdown, Json };

// Where and as what to save.
struct SaveChoice {
    QString path;
    SheetFileType type = SheetFileType::Text;
};

// What to do with actor files that are already in the chosen folder.
enum class ExistingFiles { Replace, Skip, Cancel };

// What to do with text that is not saved.
enum class UnsavedText { Save, Discard, Cancel };

// A report of the parts of a text that could not be read as sheets.
struct UnreadReport {
    QString title;
    QString intro;
    // One line per part: where it is and why.
    QStringList parts;
    // Whether the command can go on without them (an export, a save); a
    // report after Open only shows them.
    bool canGoOn = false;
};

// The answer to an UnreadReport.
struct UnreadAnswer {
    enum class Action { GoOn, GoToLine, Stop };
    Action action = Action::Stop;
    // The part picked, for GoToLine.
    int part = -1;
};

// Every question the window asks and every report it shows, in one place:
// the toolkit's dialogs in the program (QtWindowQuestions), a test's
// scripted answers in the tests. A command asks, then acts on the answer
// itself: nothing here knows the window's text.
class WindowQuestions {
public:
    virtual ~WindowQuestions() = default;

    // A file to open, starting in `folder`; empty when the user cancels.
    virtual QString askOpenPath(QWidget* parent, const QString& folder) = 0;
    // Where and as what to save, starting from a proposal; nothing when
    // the user cancels. The dialog itself asks before replacing a file.
    virtual std::optional<SaveChoice> askSavePath(QWidget* parent, const SaveChoice& proposal) = 0;
    // Where to write a PDF; empty when the user cancels. The dialog asks
    // before replacing a file.
    virtual QString askPdfPath(QWidget* parent, const QString& proposal) = 0;
    // Where to save the relationship map as SVG; empty when the user
    // cancels. The dialog asks before replacing a file.
    virtual QString askSvgPath(QWidget* parent, const QString& proposal) = 0;
    // A folder to write actor files into; empty when the user cancels.
    virtual QString askActorFolder(QWidget* parent, const QString& proposal) = 0;
    // The path of a Foundry module folder to make; empty when cancelled.
    virtual QString askModuleFolder(QWidget* parent, const QString& proposal) = 0;

    // `path` is there already (a name the save dialog did not see): replace it?
    virtual bool askReplaceFile(QWidget* parent, const QString& path) = 0;
    // `folder` already holds files: replace the whole folder?
    virtual bool askReplaceFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // Some of the `total` actor files are already in `folder`.
    virtual ExistingFiles askExistingFiles(QWidget* parent, int existing, int total, const QString& folder) = 0;
    // Parts of the text are not sheets: go on, go to one of them, or stop.
    virtual UnreadAnswer askUnreadParts(QWidget* parent, const UnreadReport& report) = 0;
    // The text holds changes not saved (to the file `name`, if it has one).
    virtual UnsavedText askUnsavedText(QWidget* parent, const QString& name) = 0;
    // A session that did not close left unsaved text: bring it back?
    virtual bool askRecover(QWidget* parent) = 0;
    // A game master's story tables file to read; empty when the user cancels.
    virtual QString askStoryTablesPath(QWidget* parent) = 0;

    // Shows the pages `paint` paints on the printer, with the choice to
    // print them.
    virtual void preview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
    // What came of a command, and a failure the user should know of.
    virtual void tell(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // What the program is: its name, version and licence (rich text).
    virtual void about(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace npcgen
