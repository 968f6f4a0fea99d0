#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "character/generator_options.h"
#include "random/random_source.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace npcgen {

class OutputBox;
class OutputCommands;
class ReadMeWindow;

// The program's main window: options, count, commands and the output text.
// It only turns the controls into GeneratorOptions and shows the run's text.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(RandomSource& random, QWidget* parent = nullptr);
    ~MainWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOutput();
    void buildSpeciesFrame();
    void buildClassFrame();
    void buildExperienceFrame();
    void buildCountFrame();
    void buildCommands();
    void buildKeyboard();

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
    // Says what the count box accepts, and puts the cursor there to retype.
    void refuseCountText();

    RandomSource& random_;
    QPixmap background_;
    OutputBox* output_ = nullptr;
    QButtonGroup* species_ = nullptr;
    QButtonGroup* classes_ = nullptr;
    QButtonGroup* levels_ = nullptr;
    QLineEdit* count_ = nullptr;
    QPushButton* minus_ = nullptr;
    QCheckBox* noShamansOrSavages_ = nullptr;
    QCheckBox* mostlyHumans_ = nullptr;
    QLabel* countHint_ = nullptr;
    QPushButton* generate_ = nullptr;
    OutputCommands* commands_ = nullptr;
    // The keys held at the last click of "Generate": Shift adds the run.
    Qt::KeyboardModifiers generateModifiers_;
    QPointer<ReadMeWindow> readMe_;
};

}  // namespace npcgen
