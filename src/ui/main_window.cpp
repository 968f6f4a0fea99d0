#include "ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <array>
#include <optional>
#include <string>

#include "run/generation_run.h"
#include "ui/count_text.h"
#include "ui/desert_town_art.h"
#include "ui/output_box.h"
#include "ui/read_me_window.h"
#include "ui/window_fonts.h"
#include "ui/wrapping_buttons.h"

namespace npcgen {
namespace {

// The layout is kept in twips, the unit the window was designed in; at 96
// dots per inch 15 twips make one logical pixel, and Qt scales from there.
constexpr int px(int twips) { return twips / 15; }
QRect twipsRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

// Runs of at least this many characters take long enough to show a wait cursor.
constexpr std::int16_t kLargeRun = 200;

// Species options, top to bottom. Columns: control name, species (none for
// "Random"), top inside the frame. The caption is the species text.
struct SpeciesOption {
    const char* name;
    std::optional<Species> species;
    int top;
};
constexpr std::array<SpeciesOption, 19> kSpeciesOptions{{
    {"randomrace", std::nullopt, 360},
    {"aqualish", Species::Aqualish, 840},
    {"barabel", Species::Barabel, 1320},
    {"bith", Species::Bith, 1800},
    {"devaronian", Species::Devaronian, 2280},
    {"duros", Species::Duros, 2760},
    {"Gamorian", Species::Gamorian, 3240},
    {"givin", Species::Givin, 3720},
    {"gran", Species::Gran, 4200},
    {"human", Species::Human, 4680},
    {"ithorian", Species::Ithorian, 5160},
    {"moncalamari", Species::MonCalamari, 5640},
    {"quarren", Species::Quarren, 6120},
    {"rodian", Species::Rodian, 6600},
    {"sullustan", Species::Sullustan, 7080},
    {"twi\u00B4lek", Species::Twilek, 7560},
    {"verpine", Species::Verpine, 8040},
    {"weequay", Species::Weequay, 8520},
    {"wookiee", Species::Wookiee, 9000},
}};

// Type options, top to bottom. Columns: control name, caption, class (none
// for "Random"), top inside the frame.
struct TypeOption {
    const char* name;
    const char* caption;
    std::optional<CharacterClass> characterClass;
    int top;
};
constexpr std::array<TypeOption, 14> kTypeOptions{{
    {"randomclass", "Random", std::nullopt, 360},
    {"bountyhunter", "Bountyhunter/ Outlaw", CharacterClass::BountyHunter, 960},
    {"doctor", "Doctor/Medic", CharacterClass::Doctor, 1560},
    {"forceuser", "Force user", CharacterClass::ForceUser, 2160},
    {"gambler", "Gambler", CharacterClass::Gambler, 2760},
    {"mechanic", "Mechanic", CharacterClass::Mechanic, 3360},
    {"merchant", "Merchant", CharacterClass::Merchant, 3960},
    {"pilot", "Pilot", CharacterClass::Pilot, 4560},
    {"savage", "Savage", CharacterClass::Savage, 5160},
    {"Scout", "Scout", CharacterClass::Scout, 5760},
    {"shaman", "Shaman", CharacterClass::Shaman, 6360},
    {"smuggler", "Smuggler/pirate", CharacterClass::Smuggler, 6960},
    {"soldier", "Soldier", CharacterClass::Soldier, 7560},
    {"thief", "Thief/agent", CharacterClass::Thief, 8160},
}};

// Experience options, top to bottom; the level is the row number from 1.
// Columns: control name, caption, top inside the frame.
struct LevelOption {
    const char* name;
    const char* caption;
    int top;
};
constexpr std::array<LevelOption, 6> kLevelOptions{{
    {"exlevel1", "Trained", 360},
    {"exlevel2", "Experinced", 960},
    {"exlevel3", "Veteran", 1560},
    {"exlevel4", "Elite", 2160},
    {"exlevel5", "Minor hero/villan", 2760},
    {"exlevel6", "Major hero/villan", 3360},
}};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QGroupBox* makeFrame(const char* name, const char* caption, const QFont& font, QRect geometry,
                     QWidget* parent) {
    auto* frame = new QGroupBox(text(caption), parent);
    frame->setObjectName(text(name));
    frame->setFont(font);
    frame->setGeometry(geometry);
    // Opaque, like a panel laid over the picture.
    frame->setAutoFillBackground(true);
    return frame;
}

// Gives a frame (and the text box) the system's colour for lit 3-D edges.
void useLightEdgeColour(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, palette.color(QPalette::Midlight));
    widget->setPalette(palette);
}

// An option of a frame: a push button that stays down while selected.
QPushButton* makeOption(const char* name, const QString& caption, QRect geometry, QGroupBox* frame) {
    auto* button = new WrappingPushButton(caption, frame);
    button->setObjectName(text(name));
    button->setCheckable(true);
    button->setFont(sansSerifFont(8.25, false));
    button->setGeometry(geometry);
    return button;
}

QPushButton* makeCommand(const char* name, const char* caption, QRect geometry, QWidget* parent) {
    auto* button = new QPushButton(text(caption), parent);
    button->setObjectName(text(name));
    button->setGeometry(geometry);
    return button;
}

// Shows the wait cursor for its lifetime, when the work is long enough to
// be noticed.
class WaitCursor {
public:
    explicit WaitCursor(bool active) : active_(active) {
        if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_;
};

}  // namespace

MainWindow::MainWindow(RandomSource& random, QWidget* parent) : QWidget(parent), random_(random) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Valdoran D6 NPC generator Ver. 1.1"));
    // Every control has a fixed place over a fixed picture; nothing follows a resize.
    setFixedSize(px(10215), px(9780));
    setFont(sansSerifFont(8.25, true));
    setAttribute(Qt::WA_OpaquePaintEvent);

    buildOutput();
    buildSpeciesFrame();
    buildTypeFrame();
    buildExperienceFrame();
    buildCountFrame();
    buildCommands();
}

MainWindow::~MainWindow() { delete readMe_; }

void MainWindow::buildOutput() {
    output_ = new OutputBox(this);
    output_->setObjectName(QStringLiteral("Text"));
    output_->setGeometry(twipsRect(120, 240, 4335, 9375));
    output_->setFont(sansSerifFont(8.25, false));
    useLightEdgeColour(output_, QPalette::Base);
}

void MainWindow::buildSpeciesFrame() {
    QGroupBox* frame = makeFrame("Frame1", "Species", captionFont(12, true), twipsRect(4680, 120, 1575, 9495), this);
    useLightEdgeColour(frame, QPalette::Window);
    species_ = new QButtonGroup(frame);
    for (std::size_t i = 0; i < kSpeciesOptions.size(); ++i) {
        const SpeciesOption& option = kSpeciesOptions[i];
        const QString caption = option.species ? text(speciesText(*option.species)) : QStringLiteral("Random");
        QPushButton* button = makeOption(option.name, caption, twipsRect(120, option.top, 1335, 375), frame);
        species_->addButton(button, static_cast<int>(i));
    }
    species_->button(0)->setChecked(true);
}

void MainWindow::buildTypeFrame() {
    QGroupBox* frame = makeFrame("Frame2", "Type", captionFont(12, true), twipsRect(6360, 120, 1695, 8775), this);
    useLightEdgeColour(frame, QPalette::Window);
    types_ = new QButtonGroup(frame);
    for (std::size_t i = 0; i < kTypeOptions.size(); ++i) {
        const TypeOption& option = kTypeOptions[i];
        QPushButton* button = makeOption(option.name, text(option.caption), twipsRect(120, option.top, 1455, 495), frame);
        types_->addButton(button, static_cast<int>(i));
    }
    types_->button(0)->setChecked(true);
}

void MainWindow::buildExperienceFrame() {
    QGroupBox* frame = makeFrame("Frame3", "Experience", captionFont(12, true), twipsRect(8160, 120, 1695, 3975), this);
    useLightEdgeColour(frame, QPalette::Window);
    levels_ = new QButtonGroup(frame);
    for (std::size_t i = 0; i < kLevelOptions.size(); ++i) {
        const LevelOption& option = kLevelOptions[i];
        QPushButton* button = makeOption(option.name, text(option.caption), twipsRect(120, option.top, 1455, 495), frame);
        levels_->addButton(button, static_cast<int>(i) + 1);  // the id is the level
    }
    levels_->button(1)->setChecked(true);
}

void MainWindow::buildCountFrame() {
    QGroupBox* frame = makeFrame("Frame4", "Number of characters", font(), twipsRect(8160, 4440, 2055, 1935), this);

    count_ = new QLineEdit(QStringLiteral("1"), frame);
    count_->setObjectName(QStringLiteral("numberofcharacters"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setFont(sansSerifFont(13.5, true));
    count_->setGeometry(twipsRect(480, 360, 495, 495));
    connect(count_, &QLineEdit::textChanged, this, &MainWindow::countTextChanged);
    connect(count_, &QLineEdit::returnPressed, this, &MainWindow::generate);

    auto* plus = makeCommand("Command2", "+", twipsRect(1080, 360, 255, 255), frame);
    plus->setFont(sansSerifFont(13.5, true));
    connect(plus, &QPushButton::clicked, this, &MainWindow::increaseCount);

    minus_ = makeCommand("Command3", "-", twipsRect(1080, 600, 255, 255), frame);
    minus_->setFont(sansSerifFont(13.5, true));
    minus_->setEnabled(false);
    connect(minus_, &QPushButton::clicked, this, &MainWindow::decreaseCount);

    noShamansOrSavages_ = new WrappingCheckBox(QStringLiteral("No shamans or savages"), frame);
    noShamansOrSavages_->setObjectName(QStringLiteral("nosavage"));
    noShamansOrSavages_->setFont(sansSerifFont(8.25, false));
    noShamansOrSavages_->setGeometry(twipsRect(120, 960, 1455, 375));

    mostlyHumans_ = new WrappingCheckBox(QStringLiteral("Mostly humans"), frame);
    mostlyHumans_->setObjectName(QStringLiteral("mosthuman"));
    mostlyHumans_->setFont(sansSerifFont(8.25, false));
    mostlyHumans_->setGeometry(twipsRect(120, 1440, 1815, 375));

    // Shown only while the count text is refused, in the free corner below
    // the commands.
    countHint_ = new QLabel(text(kCountHint), this);
    countHint_->setObjectName(QStringLiteral("countHint"));
    countHint_->setFont(sansSerifFont(8.25, false));
    countHint_->setWordWrap(true);
    countHint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    countHint_->setFrameShape(QFrame::Box);
    countHint_->setMargin(2);
    countHint_->setAutoFillBackground(true);
    countHint_->setBackgroundRole(QPalette::ToolTipBase);
    countHint_->setForegroundRole(QPalette::ToolTipText);
    countHint_->setGeometry(twipsRect(8160, 8640, 1995, 1080));
    countHint_->hide();
}

void MainWindow::buildCommands() {
    connect(makeCommand("Command5", "Read me", twipsRect(8280, 6600, 1455, 375), this), &QPushButton::clicked,
            this, &MainWindow::openReadMe);
    connect(makeCommand("Command4", "Clear text", twipsRect(8280, 7200, 1455, 375), this), &QPushButton::clicked,
            this, &MainWindow::clearText);
    connect(makeCommand("Command1", "Generate", twipsRect(8280, 7800, 1455, 735), this), &QPushButton::clicked,
            this, &MainWindow::generate);
}

void MainWindow::paintEvent(QPaintEvent* /*event*/) {
    if (background_.isNull() || background_.devicePixelRatio() != devicePixelRatioF()) {
        background_ = desertTownPicture(devicePixelRatioF());
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

void MainWindow::generate() {
    const std::optional<std::int16_t> count = countFromText(count_->text().toStdString());
    if (!count) {
        refuseCountText();
        return;
    }
    countHint_->hide();
    const GeneratorOptions options = readOptions(*count);
    const WaitCursor wait(*count >= kLargeRun);
    output_->replaceText(text(generateSheets(options, random_)));
}

void MainWindow::clearText() {
    if (output_->document()->isEmpty()) return;  // nothing to lose, keep the history as it is
    output_->replaceText(QString());
}

void MainWindow::increaseCount() {
    const std::optional<double> value = countTextValue(count_->text().toStdString());
    if (!value) {
        refuseCountText();
        return;
    }
    count_->setText(QString::fromStdString(countValueText(*value + 1)));
    minus_->setEnabled(true);
}

void MainWindow::decreaseCount() {
    const std::optional<double> value = countTextValue(count_->text().toStdString());
    if (!value) {
        refuseCountText();
        return;
    }
    count_->setText(QString::fromStdString(countValueText(*value - 1)));
}

void MainWindow::countTextChanged(const QString& countText) {
    countHint_->hide();
    if (countTextValue(countText.toStdString()) == 1.0) minus_->setEnabled(false);
}

void MainWindow::refuseCountText() {
    countHint_->show();
    QApplication::beep();
    count_->setFocus();
    count_->selectAll();
}

GeneratorOptions MainWindow::readOptions(std::int16_t count) const {
    GeneratorOptions options;
    options.count = count;
    options.experienceChoice = levels_->checkedId();
    options.speciesChoice = kSpeciesOptions.at(static_cast<std::size_t>(species_->checkedId())).species;
    options.classChoice = kTypeOptions.at(static_cast<std::size_t>(types_->checkedId())).characterClass;
    options.mostlyHumans = mostlyHumans_->isChecked();
    options.noShamansOrSavages = noShamansOrSavages_->isChecked();
    return options;
}

void MainWindow::openReadMe() {
    const bool alreadyOpen = readMe_ != nullptr;
    if (!alreadyOpen) {
        // Top-level of its own, so it lives beside the main window rather
        // than on it, and closing it (which deletes it) leaves us alone.
        readMe_ = new ReadMeWindow();
        readMe_->setEnabled(false);
        const QRect mine = frameGeometry();
        const QRect screen = this->screen()->availableGeometry();
        const int gap = 12;
        const QPoint right(mine.right() + 1 + gap, mine.top());
        const QPoint left(mine.left() - gap - readMe_->width(), mine.top());
        if (screen.contains(QRect(right, readMe_->size()))) {
            readMe_->move(right);
        } else if (screen.contains(QRect(left, readMe_->size()))) {
            readMe_->move(left);
        }
    }
    readMe_->setEnabled(true);
    readMe_->show();
    if (alreadyOpen) {
        // Perhaps hidden behind other windows: bring the one read-me forward.
        readMe_->raise();
        readMe_->activateWindow();
    }
}

}  // namespace npcgen
