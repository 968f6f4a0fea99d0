#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "character/generator_options.h"
#include "random/random_source.h"
#include "ui/sheet_options.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;

namespace npcgen {

class CastCommands;
class CastList;
class CountBox;
class TieMapWindow;
class FindBar;
class HeldKeys;
class OutputBox;
class OutputCommands;
class ReadMeWindow;
class RecoveryFile;
class SessionStory;
class SheetPosition;
class SheetDocument;
class TextMirror;
class WindowQuestions;

// The program's main window: a menu bar over the client area of options,
// count, commands and the output text. It turns the controls into
// GeneratorOptions and shows the run's text; files, finding, the cast list
// and the recovery copy each live in a class of their own.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Asks every question and shows every report through `questions` (the
    // toolkit's dialogs, or a test's answers), which outlives the window;
    // `recoveryFolder` holds the copy of unsaved text (empty: npcgen's
    // folder in the user's data folder).
    MainWindow(RandomSource& random, WindowQuestions& questions, const QString& recoveryFolder = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Offers to bring back the text a session that did not close left
    // behind, if there is one.
    void offerRecovery();
    // The same once the window is on the screen, so the question stands
    // over it (at start).
    void offerRecoveryOnceShown();

    SheetDocument& sheetDocument() const { return *document_; }
    RecoveryFile& recoveryFile() const { return *recovery_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildOutput();
    void buildSpeciesFrame();
    void buildClassFrame();
    void buildExperienceFrame();
    void buildCountFrame();
    void buildCommands();
    void buildKeyboard();
    // The menu bar and its commands (main_window_menus.cpp).
    void buildMenus();
    // Places the controls in a client area of any size: the text box takes
    // what is more than the smallest size, the options keep their places
    // beside it, the cast list (when shown) beyond them.
    void layoutClient();
    void setCastListShown(bool shown);
    // View > Relationship map: the ties of the cast in the text, drawn.
    void showRelationshipMap();
    // The sheets the cursor or the selection touches, made anew.
    void rerollCharacter();
    void zoomText(int steps);
    void quit();
    // File > "Story tables...": reads a game master's tables for the session.
    void loadStoryTables();

    // How a new run meets the text already there.
    enum class RunPlacement { Replace, Add };
    // "Generate": one run from the controls as they are now, in place of
    // the text or (Shift+click, "Generate and add") after it.
    void generate(RunPlacement placement);
    // "Clear text": empties the output (undoable).
    void clearText();
    // "+" and "-": the count text's number plus or minus one.
    void increaseCount();
    void decreaseCount();
    // Any change of the count text: a count of exactly 1 disables "-".
    void countTextChanged(const QString& text);
    // "Read me": opens the one read-me window, or brings it forward.
    void openReadMe();

    GeneratorOptions readOptions(std::int16_t count) const;
    // A new press of Return or Enter, not a held one's repeat.
    bool isEnter(const QKeyEvent* key) const;
    // Says what the count box accepts, and puts the cursor there to retype.
    void refuseCountText();
    // A word on what a command did, in the free corner under the commands,
    // for a while.
    void showStatus(const QString& text);

    RandomSource& random_;
    WindowQuestions& questions_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    OutputBox* output_ = nullptr;
    QButtonGroup* species_ = nullptr;
    QButtonGroup* classes_ = nullptr;
    QButtonGroup* levels_ = nullptr;
    CountBox* count_ = nullptr;
    QPushButton* plus_ = nullptr;
    QPushButton* minus_ = nullptr;
    QPushButton* readMeButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QCheckBox* noShamansOrSavages_ = nullptr;
    QCheckBox* mostlyHumans_ = nullptr;
    QLabel* countHint_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    // The options each sheet of this session was made with.
    QPushButton* generate_ = nullptr;
    OutputCommands* commands_ = nullptr;
    SheetDocument* document_ = nullptr;
    TextMirror* mirror_ = nullptr;
    RecoveryFile* recovery_ = nullptr;
    FindBar* findBar_ = nullptr;
    HeldKeys* heldKeys_ = nullptr;
    SheetPosition* position_ = nullptr;
    CastList* castList_ = nullptr;
    // Keep and Re-roll the rest.
    CastCommands* castCommands_ = nullptr;
    TieMapWindow* tieMap_ = nullptr;
    QAction* generateAgain_ = nullptr;
    QAction* generateAndAdd_ = nullptr;
    // "Story": whether new sheets get a story (off at every start), and the
    // tables they draw it from.
    QAction* story_ = nullptr;
    std::unique_ptr<SessionStory> stories_;
    // The recovery question waits for the window to be on the screen.
    bool recoveryAwaitsExpose_ = false;
    // The controls right of the text box, with their places in the
    // smallest client area.
    QList<QPair<QWidget*, QRect>> anchored_;
    int zoomSteps_ = 0;
    // How much wider the window grew to show the cast list.
    int castGrowth_ = 0;
    // The keys held at the last click of "Generate": Shift adds the run.
    Qt::KeyboardModifiers generateModifiers_;
    QPointer<ReadMeWindow> readMe_;
};

}  // namespace npcgen
