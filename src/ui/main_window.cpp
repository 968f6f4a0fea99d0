#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "game/option_captions.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "frontend/count_text.h"
#include "frontend/window_texts.h"
#include "reading/sheet_reader.h"
#include "ui/cast_commands.h"
#include "ui/cast_list.h"
#include "ui/count_box.h"
#include "ui/desert_town_art.h"
#include "ui/find_bar.h"
#include "ui/held_keys.h"
#include "ui/output_box.h"
#include "ui/output_commands.h"
#include "ui/read_me_window.h"
#include "ui/recovery_file.h"
#include "ui/session_story.h"
#include "ui/sheet_document.h"
#include "ui/sheet_files.h"
#include "ui/sheet_position.h"
#include "ui/sheet_reroll.h"
#include "ui/text_mirror.h"
#include "ui/tie_map_window.h"
#include "ui/ui_text.h"
#include "ui/wait_cursor.h"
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

// The client area at its initial and smallest size.
const QSize kClientSize(px(10215), px(9780));
// The cast list's width, beside the options.
constexpr int kCastListWidth = 368;
// The text box's least width, when the window has no more room to give.
constexpr int kLeastTextWidth = 120;

// The tops of the options inside their frames, in the shared tables' order
// (top to bottom); the captions, control names and choices come from there.
constexpr std::array<int, SpeciesOptions.size()> kSpeciesTops{
    360, 840, 1320, 1800, 2280, 2760, 3240, 3720, 4200, 4680,
    5160, 5640, 6120, 6600, 7080, 7560, 8040, 8520, 9000,
};
constexpr std::array<int, ClassOptions.size()> kClassTops{
    360, 960, 1560, 2160, 2760, 3360, 3960, 4560, 5160, 5760, 6360, 6960, 7560, 8160,
};
constexpr std::array<int, LevelOptions.size()> kLevelTops{360, 960, 1560, 2160, 2760, 3360};

// A run's text as the text box holds it raw: each CR LF one paragraph
// separator. One pass; QString::replace takes the better part of a second
// on the largest run.
QString rawTextOfRun(const QString& run) {
    QString raw(run.size(), Qt::Uninitialized);
    QChar* out = raw.data();
    const QChar* in = run.constData();
    const QChar* const end = in + run.size();
    for (; in < end; ++in) {
        if (*in == u'\r' && in + 1 < end && in[1] == u'\n') {
            *out++ = QChar::ParagraphSeparator;
            ++in;
        } else {
            *out++ = *in;
        }
    }
    raw.truncate(out - raw.constData());
    return raw;
}

QGroupBox* makeFrame(const char* name, std::string_view caption, const QFont& font, QRect geometry,
                     QWidget* parent) {
    auto* frame = new QGroupBox(qtext(caption), parent);
    frame->setObjectName(qtext(name));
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
QPushButton* makeOption(std::string_view name, std::string_view caption, QRect geometry, QGroupBox* frame) {
    auto* button = new WrappingPushButton(qtext(caption), frame);
    button->setObjectName(qtext(name));
    button->setCheckable(true);
    button->setFont(sansSerifFont(8.25, false));
    button->setGeometry(geometry);
    return button;
}

QPushButton* makeCommand(const char* name, std::string_view caption, QRect geometry, QWidget* parent) {
    auto* button = new QPushButton(qtext(caption), parent);
    button->setObjectName(qtext(name));
    button->setGeometry(geometry);
    return button;
}

// The area under the menu bar: the desert town behind the controls, and
// the controls placed by the window whenever its size changes.
class ClientArea : public QWidget {
public:
    ClientArea(std::function<void()> layout, QWidget* parent) : QWidget(parent), layout_(std::move(layout)) {
        setObjectName(QStringLiteral("clientArea"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(kClientSize);
    }
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        if (background_.isNull() || background_.devicePixelRatio() != devicePixelRatioF()) {
            background_ = desertTownPicture(devicePixelRatioF());
        }
        // Unscaled at the smallest size; larger, it still covers the whole area.
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(0, 0), kClientSize.scaled(size(), Qt::KeepAspectRatioByExpanding)),
                           background_);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        layout_();
    }

private:
    std::function<void()> layout_;
    QPixmap background_;
};

}  // namespace

MainWindow::MainWindow(RandomSource& random, WindowQuestions& questions, const QString& recoveryFolder,
                       QWidget* parent)
    : QWidget(parent), random_(random), questions_(questions) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(qtext(kWindowTitle));
    setFont(sansSerifFont(8.25, true));

    // The menu bar above the client area, which keeps its size: the window
    // grows by the bar. Larger, the text box takes the room.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(menuBar_);
    client_ = new ClientArea([this] { layoutClient(); }, this);
    layout->addWidget(client_);

    heldKeys_ = new HeldKeys(*this);
    buildOutput();
    buildSpeciesFrame();
    buildClassFrame();
    buildExperienceFrame();
    buildCountFrame();
    buildCommands();
    for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != output_) anchored_.append({child, child->geometry()});
    }
    buildKeyboard();

    mirror_ = new TextMirror(*output_->document(), this);
    recovery_ = new RecoveryFile(*mirror_, recoveryFolder.isEmpty() ? RecoveryFile::defaultFolder() : recoveryFolder,
                                 this);
    connect(document_, &SheetDocument::stateChanged, this, [this] {
        recovery_->setFile(document_->path());
        recovery_->setNeeded(document_->hasUnsavedText());
    });
    connect(document_, &SheetDocument::saved, recovery_, &RecoveryFile::dropLeftBehind);
    connect(commands_, &OutputCommands::saveAsRequested, document_, &SheetDocument::saveAs);
    findBar_ = new FindBar(*output_, *mirror_, client_);
    findBar_->installEventFilter(this);  // the text box makes room for it
    castList_ = new CastList(*output_, *mirror_, document_->keptMarks(), client_);
    castList_->hide();
    stories_ = std::make_unique<SessionStory>();
    castCommands_ = new CastCommands(
        *output_, *mirror_, *document_, *castList_, questions_, random_, *stories_,
        [this] {
            GeneratorOptions options = readOptions(count_->count().value_or(1));
            options.story = story_->isChecked();
            return options;
        },
        *this);
    connect(castCommands_, &CastCommands::status, this, &MainWindow::showStatus);
    buildMenus();
    // The cursor's place in a long cast, and what long work is doing, at the
    // menu bar's end: no control of the window moves for it.
    position_ = new SheetPosition(*output_, *mirror_, menuBar_);
    position_->setFont(sansSerifFont(8.25, false));
    menuBar_->setCornerWidget(position_, Qt::TopRightCorner);
    connect(output_, &OutputBox::longWork, position_, &SheetPosition::showWork);
    connect(output_, &OutputBox::workProgress, position_, &SheetPosition::showProgress);
    connect(findBar_, &FindBar::workProgress, position_, &SheetPosition::showProgress);
    connect(castCommands_, &CastCommands::longWork, position_, &SheetPosition::showWork);
    resize(sizeHint());
    layoutClient();
}

MainWindow::~MainWindow() { delete readMe_; }

void MainWindow::buildOutput() {
    output_ = new OutputBox(client_);
    output_->setObjectName(QStringLiteral("Text"));
    output_->setAccessibleName(QStringLiteral("Character sheets"));
    output_->setGeometry(twipsRect(120, 240, 4335, 9375));
    output_->setFont(sansSerifFont(8.25, false));
    useLightEdgeColour(output_, QPalette::Base);
}

void MainWindow::buildSpeciesFrame() {
    QGroupBox* frame = makeFrame("Frame1", kSpeciesFrameCaption, captionFont(12, true), twipsRect(4680, 120, 1575, 9495), client_);
    useLightEdgeColour(frame, QPalette::Window);
    species_ = new QButtonGroup(frame);
    for (std::size_t i = 0; i < SpeciesOptions.size(); ++i) {
        const SpeciesOption& option = SpeciesOptions[i];
        QPushButton* button =
            makeOption(option.control, option.caption(), twipsRect(120, kSpeciesTops[i], 1335, 375), frame);
        species_->addButton(button, static_cast<int>(i));
    }
    species_->button(0)->setChecked(true);
}

void MainWindow::buildClassFrame() {
    QGroupBox* frame = makeFrame("Frame2", kClassFrameCaption, captionFont(12, true), twipsRect(6360, 120, 1695, 8775), client_);
    useLightEdgeColour(frame, QPalette::Window);
    classes_ = new QButtonGroup(frame);
    for (std::size_t i = 0; i < ClassOptions.size(); ++i) {
        const ClassOption& option = ClassOptions[i];
        QPushButton* button = makeOption(option.control, option.caption, twipsRect(120, kClassTops[i], 1455, 495), frame);
        classes_->addButton(button, static_cast<int>(i));
    }
    classes_->button(0)->setChecked(true);
}

void MainWindow::buildExperienceFrame() {
    QGroupBox* frame = makeFrame("Frame3", kExperienceFrameCaption, captionFont(12, true), twipsRect(8160, 120, 1695, 3975), client_);
    useLightEdgeColour(frame, QPalette::Window);
    levels_ = new QButtonGroup(frame);
    for (std::size_t i = 0; i < LevelOptions.size(); ++i) {
        const LevelOption& option = LevelOptions[i];
        QPushButton* button = makeOption(option.control, option.caption, twipsRect(120, kLevelTops[i], 1455, 495), frame);
        levels_->addButton(button, option.level);  // the id is the level
    }
    levels_->button(1)->setChecked(true);
}

void MainWindow::buildCountFrame() {
    QGroupBox* frame = makeFrame("Frame4", kCountFrameCaption, font(), twipsRect(8160, 4440, 2055, 1935), client_);

    count_ = new CountBox(*heldKeys_, twipsRect(480, 360, 495, 495), frame);
    count_->setFont(sansSerifFont(13.5, true));
    connect(count_, &QLineEdit::textChanged, this, &MainWindow::countTextChanged);
    // Enter generates, Shift+Enter adds.
    connect(count_, &CountBox::runRequested, this,
            [this](bool add) { generate(add ? RunPlacement::Add : RunPlacement::Replace); });

    plus_ = makeCommand("Command2", kPlusCaption, twipsRect(1080, 360, 255, 255), frame);
    plus_->setAccessibleName(QStringLiteral("One more character"));
    plus_->setFont(sansSerifFont(13.5, true));
    connect(plus_, &QPushButton::clicked, this, &MainWindow::increaseCount);

    minus_ = makeCommand("Command3", kMinusCaption, twipsRect(1080, 600, 255, 255), frame);
    minus_->setFont(sansSerifFont(13.5, true));
    minus_->setEnabled(false);
    minus_->setAccessibleName(QStringLiteral("One character fewer"));
    connect(minus_, &QPushButton::clicked, this, &MainWindow::decreaseCount);

    noShamansOrSavages_ = new WrappingCheckBox(qtext(kNoShamansOrSavagesCaption), frame);
    noShamansOrSavages_->setObjectName(QStringLiteral("nosavage"));
    noShamansOrSavages_->setFont(sansSerifFont(8.25, false));
    noShamansOrSavages_->setGeometry(twipsRect(120, 960, 1455, 375));

    mostlyHumans_ = new WrappingCheckBox(qtext(kMostlyHumansCaption), frame);
    mostlyHumans_->setObjectName(QStringLiteral("mosthuman"));
    mostlyHumans_->setFont(sansSerifFont(8.25, false));
    mostlyHumans_->setGeometry(twipsRect(120, 1440, 1815, 375));

    // Shown only while the count text is refused, in the free corner below
    // the commands.
    countHint_ = new QLabel(qtext(kCountHint), client_);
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

    // The status line, in the same corner.
    status_ = new QLabel(client_);
    status_->setObjectName(QStringLiteral("status"));
    status_->setFont(sansSerifFont(8.25, false));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setFrameShape(QFrame::Box);
    status_->setMargin(2);
    status_->setAutoFillBackground(true);
    status_->setGeometry(twipsRect(8160, 8640, 1995, 1080));
    status_->hide();
    statusTimer_ = new QTimer(this);
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(10000);
    connect(statusTimer_, &QTimer::timeout, status_, &QLabel::hide);
}

void MainWindow::buildCommands() {
    readMeButton_ = makeCommand("Command5", kReadMeCaption, twipsRect(8280, 6600, 1455, 375), client_);
    connect(readMeButton_, &QPushButton::clicked, this, &MainWindow::openReadMe);
    clearButton_ = makeCommand("Command4", kClearTextCaption, twipsRect(8280, 7200, 1455, 375), client_);
    connect(clearButton_, &QPushButton::clicked, this, &MainWindow::clearText);
    generate_ = makeCommand("Command1", kGenerateCaption, twipsRect(8280, 7800, 1455, 735), client_);
    generate_->installEventFilter(this);  // Shift+click adds
    connect(generate_, &QPushButton::clicked, this, [this] {
        const Qt::KeyboardModifiers held = std::exchange(generateModifiers_, Qt::NoModifier);
        generate(held.testFlag(Qt::ShiftModifier) ? RunPlacement::Add : RunPlacement::Replace);
    });
}

void MainWindow::buildKeyboard() {
    document_ = new SheetDocument(*output_, questions_, *this);
    commands_ = new OutputCommands(*output_, *document_, questions_, *this);

    auto* generateAgain = generateAgain_ = new QAction(qtext(kGenerateCaption), this);
    generateAgain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(generateAgain, &QAction::triggered, this, [this] { generate(RunPlacement::Replace); });
    auto* generateAndAdd = generateAndAdd_ = new QAction(QStringLiteral("Generate and add"), this);
    generateAndAdd->setObjectName(QStringLiteral("generateAndAdd"));
    generateAndAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    connect(generateAndAdd, &QAction::triggered, this, [this] { generate(RunPlacement::Add); });
    for (QAction* action : {generateAgain, generateAndAdd}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(false);  // held down, one run
        addAction(action);
    }

    // Tab follows the window from left to right as it reads, the options
    // top to bottom: species, type, experience, the count and its
    // companions, the commands, and last the sheets.
    QList<QWidget*> order;
    for (QButtonGroup* group : {species_, classes_, levels_}) {
        for (QAbstractButton* button : group->buttons()) order << button;
    }
    order << count_ << plus_ << minus_ << noShamansOrSavages_ << mostlyHumans_ << readMeButton_ << clearButton_
          << generate_ << output_;
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Each group of options is one stop, at its selected option, as radio
    // buttons are; the arrow keys pick within it (eventFilter).
    for (QButtonGroup* group : {species_, classes_, levels_}) {
        const auto stopAtSelected = [group] {
            for (QAbstractButton* button : group->buttons()) {
                button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
            }
        };
        stopAtSelected();
        connect(group, &QButtonGroup::buttonToggled, this, stopAtSelected);
        for (QAbstractButton* button : group->buttons()) button->installEventFilter(this);
    }
    // Enter presses the focused command, as Space does. On an option or a
    // check box it comes to the window, which generates (keyPressEvent):
    // "Generate" is the window's default command, as in a dialog, without
    // the default button's different face.
    for (QPushButton* command : {plus_, minus_, readMeButton_, clearButton_, generate_}) command->setAutoDefault(true);
    // Ready to take a count and Enter: typing replaces the "1".
    count_->setFocus();
    count_->selectAll();
}

// Enter, pressed: held down, it generates once, not once per repeat.
bool MainWindow::isEnter(const QKeyEvent* key) const {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !heldKeys_->isRepeat(*key);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that an option or a check box passes on generates. Any other
    // control that lets Enter go by (a list, a menu) did not mean it.
    QWidget* focus = focusWidget();
    const auto* button = qobject_cast<QAbstractButton*>(focus);
    const bool option = button != nullptr && (button->group() != nullptr || button == noShamansOrSavages_ ||
                                              button == mostlyHumans_);
    if (isEnter(event) && option) {
        generate(event->modifiers().testFlag(Qt::ShiftModifier) ? RunPlacement::Add : RunPlacement::Replace);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (recoveryAwaitsExpose_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        recoveryAwaitsExpose_ = false;
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainWindow::offerRecovery);
    }
    if (watched == findBar_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        layoutClient();
    }
    if (event->type() == QEvent::KeyPress) {
        if (auto* option = qobject_cast<QAbstractButton*>(watched); option != nullptr && option->group() != nullptr) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                             : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                         : 0;
            if (step != 0) {
                // The next or previous option of the group, around its ends.
                const QList<QAbstractButton*> options = option->group()->buttons();
                const qsizetype next = (options.indexOf(option) + step + options.size()) % options.size();
                options[next]->click();
                options[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    const bool release = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
    if (watched == generate_ && release) {
        // The click follows the release, with the keys held then.
        generateModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::layoutClient() {
    if (findBar_ == nullptr || castList_ == nullptr) return;
    const bool castShown = !castList_->isHidden();
    const int castWidth = castShown ? kCastListWidth : 0;
    // Narrower than the options and the list need, the text box gives up
    // its room, down to its least.
    const int textWidth = px(4335);
    const int wider = std::max(kLeastTextWidth - textWidth, client_->width() - kClientSize.width() - castWidth);
    const int taller = std::max(0, client_->height() - kClientSize.height());
    const QRect text = twipsRect(120, 240, 4335, 9375).adjusted(0, 0, wider, taller);
    if (findBar_->isHidden()) {
        output_->setGeometry(text);
    } else {
        const int bar = findBar_->sizeHint().height();
        output_->setGeometry(text.adjusted(0, 0, 0, -bar - 2));
        findBar_->setGeometry(text.left(), text.bottom() + 1 - bar, text.width(), bar);
    }
    for (const auto& [control, place] : anchored_) control->setGeometry(place.translated(wider, 0));
    // Hidden, it keeps a place inside the area all the same.
    castList_->setGeometry(castShown ? QRect(kClientSize.width() + wider, px(240), castWidth - px(120),
                                             client_->height() - px(240) - px(165))
                                     : QRect(0, 0, 1, 1));
}

void MainWindow::setCastListShown(bool shown) {
    if (shown == !castList_->isHidden()) return;
    castList_->setVisible(shown);
    const int least = kClientSize.width() + (shown ? kCastListWidth - (px(4335) - kLeastTextWidth) : 0);
    client_->setMinimumWidth(least);
    if (!isMaximized() && !isFullScreen()) {
        if (shown) {
            // Wider by the list where the screen has the room; beyond it the
            // text box makes the room.
            const QRect screen = this->screen()->availableGeometry();
            const int frame = frameGeometry().width() - width();
            const int room = std::max(0, screen.width() - frame - width());
            castGrowth_ = std::min(kCastListWidth, room);
            resize(width() + castGrowth_, height());
            const int overflow = frameGeometry().right() - screen.right();
            if (overflow > 0) move(x() - overflow, y());
        } else {
            resize(std::max(minimumSizeHint().width(), width() - std::exchange(castGrowth_, 0)), height());
        }
    }
    layoutClient();
}

void MainWindow::showRelationshipMap() {
    const QByteArray text = sheetTextBytes(output_->document()->toRawText());
    Reading reading = readSheets(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (reading.failure || reading.roster.characters.empty()) {
        questions_.warn(this, QStringLiteral("Relationship map"),
                        QStringLiteral("The text holds no character sheets to draw a map of."));
        return;
    }
    if (tieMap_ == nullptr) tieMap_ = new TieMapWindow(questions_, this);
    tieMap_->showCast(std::move(reading.roster.characters));
    tieMap_->show();
    tieMap_->raise();
}

void MainWindow::rerollCharacter() {
    const QString title = QStringLiteral("Re-roll this character");
    const std::optional<std::int16_t> count = count_->count();
    QTextDocument* document = output_->document();
    const auto [first, last] = touchedBlocks(output_->textCursor());
    // A sheet made with a story gets a new one, whatever the switch says now.
    const std::unique_ptr<StoryDeck> deck = stories_->deck();
    GeneratorOptions current = readOptions(count.value_or(1));
    current.story = story_->isChecked();
    const Reroll reroll = rerollSheets(*document, first, last, current, document_->madeWith(), random_, deck.get());
    if (!reroll.refusal.isEmpty()) {
        questions_.tell(this, title, reroll.refusal);
        return;
    }
    output_->replaceBlocks(reroll.firstBlock, reroll.endBlock, reroll.lines, reroll.tieEdits);
    if (reroll.madeWithCurrentOptions > 0) {
        showStatus(QStringLiteral("%1 made with the options chosen now: a sheet typed or read from a file does "
                                  "not say what it was made with.")
                       .arg(reroll.madeWithCurrentOptions == reroll.sheets
                                ? QStringLiteral("Re-rolled")
                                : QStringLiteral("%1 of the %2 re-rolled")
                                      .arg(reroll.madeWithCurrentOptions)
                                      .arg(reroll.sheets)));
    } else {
        showStatus(reroll.sheets == 1 ? QStringLiteral("Re-rolled with the options it was made with.")
                                      : QStringLiteral("Re-rolled, each with the options it was made with."));
    }
}

void MainWindow::showStatus(const QString& text) {
    countHint_->hide();
    status_->setText(text);
    status_->show();
    status_->raise();
    statusTimer_->start();
}

void MainWindow::loadStoryTables() {
    const QString path = questions_.askStoryTablesPath(this);
    if (path.isEmpty()) return;
    const QString title = QStringLiteral("Story tables");
    if (const std::optional<QString> problem = stories_->addFile(path)) {
        questions_.warn(this, title,
                        QStringLiteral("These story tables cannot be used, so nothing of them was added:\n\n%1")
                            .arg(*problem));
        return;
    }
    // Tables read to be used: the next sheets get stories from them.
    story_->setChecked(true);
    questions_.tell(this, title,
                    QStringLiteral("Stories of new sheets now draw from %1 too, until npcgen closes.")
                        .arg(QFileInfo(path).fileName()));
}

void MainWindow::zoomText(int steps) {
    if (steps == 0) {
        output_->setFont(sansSerifFont(8.25, false));
        zoomSteps_ = 0;
        return;
    }
    // The text's size only: the controls and the window stay as they are.
    const int next = std::clamp(zoomSteps_ + steps, -4, 20);
    if (next > zoomSteps_) output_->zoomIn(next - zoomSteps_);
    if (next < zoomSteps_) output_->zoomOut(zoomSteps_ - next);
    zoomSteps_ = next;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!document_->settleUnsaved()) {
        event->ignore();
        return;
    }
    // Saved, discarded or nothing to keep: the user has settled it.
    recovery_->setNeeded(false);
    recovery_->dropLeftBehind();
    event->accept();
}

void MainWindow::quit() {
    if (!close()) return;
    if (readMe_ != nullptr) readMe_->close();
}

void MainWindow::offerRecovery() {
    const std::optional<RecoveryFile::LeftBehind> left = recovery_->findLeftBehind();
    if (!left) return;
    if (!questions_.askRecover(this)) {
        recovery_->dropLeftBehind();
        return;
    }
    document_->showRecovered(left->text, left->file,
                             formatOfFileName(left->file).value_or(ExportFormat::SheetText));
}

void MainWindow::offerRecoveryOnceShown() {
    if (windowHandle() != nullptr && windowHandle()->isExposed()) {
        QTimer::singleShot(0, this, &MainWindow::offerRecovery);
        return;
    }
    recoveryAwaitsExpose_ = true;
    (void)winId();  // the window's handle, to hear when it is exposed
    windowHandle()->installEventFilter(this);
}

void MainWindow::generate(RunPlacement placement) {
    const std::optional<std::int16_t> count = count_->count();
    if (!count) {
        refuseCountText();
        return;
    }
    countHint_->hide();
    GeneratorOptions options = readOptions(*count);
    options.story = story_->isChecked();
    const WaitCursor wait(isLargeRun(*count));
    if (isLargeRun(*count)) position_->showWork(QStringLiteral("Generating %L1 characters...").arg(*count));
    const std::unique_ptr<StoryDeck> deck = options.story ? stories_->deck() : nullptr;
    // The cast's ties, drawn with its stories from their seed.
    const std::unique_ptr<TieDraw> ties = deck ? std::make_unique<TieDraw>(deck->tablesShared(), deck->seed()) : nullptr;
    const std::string sheets = generateSheets(options, random_, deck.get(), ties.get());
    document_->madeWith().rememberRun(sheets, options);
    const QString run = qtext(sheets);
    if (placement == RunPlacement::Add) {
        output_->appendRun(run);
    } else {
        // The box's raw text will be the run's, each CR LF a block's end:
        // the mirror takes it from here rather than from the box.
        mirror_->whileExpecting(rawTextOfRun(run), [&] { output_->replaceText(run, sheets.size()); });
    }
    position_->showWork(QString());
}

void MainWindow::clearText() {
    if (output_->document()->isEmpty()) return;  // nothing to lose, keep the history as it is
    output_->replaceText(QString());
}

void MainWindow::increaseCount() {
    const std::optional<double> value = count_->value();
    if (!value) {
        refuseCountText();
        return;
    }
    count_->setValue(*value + 1);
    minus_->setEnabled(true);
}

void MainWindow::decreaseCount() {
    const std::optional<double> value = count_->value();
    if (!value) {
        refuseCountText();
        return;
    }
    count_->setValue(*value - 1);
}

void MainWindow::countTextChanged(const QString& countText) {
    countHint_->hide();
    if (countTextValue(countText.toStdString()) == 1.0) minus_->setEnabled(false);
}

void MainWindow::refuseCountText() {
    status_->hide();
    countHint_->show();
    count_->refuse();
}

GeneratorOptions MainWindow::readOptions(std::int16_t count) const {
    GeneratorOptions options;
    options.count = count;
    options.experienceChoice = levels_->checkedId();
    options.speciesChoice = SpeciesOptions.at(static_cast<std::size_t>(species_->checkedId())).species;
    options.classChoice = ClassOptions.at(static_cast<std::size_t>(classes_->checkedId())).characterClass;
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
        readMe_->placeBeside(*this);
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
