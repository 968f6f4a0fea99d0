// The main window's menu bar: every command of the window in one place,
// with the platform's standard keys and the window's own.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "frontend/window_texts.h"
#include "ui/cast_commands.h"
#include "ui/cast_list.h"
#include "ui/find_bar.h"
#include "ui/main_window.h"
#include "ui/output_box.h"
#include "ui/output_commands.h"
#include "ui/sheet_document.h"
#include "ui/ui_text.h"

namespace npcgen {
namespace {

QAction* command(QMenu* menu, const QString& text, const char* name, QList<QKeySequence> keys = {}) {
    auto* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Held down, a command acts once (zooming goes on: see the View menu).
    action->setAutoRepeat(false);
    return action;
}

// The platform's keys for a command, or the usual ones where the platform
// names none (some desktops have no Save as or Quit key).
QList<QKeySequence> standard(QKeySequence::StandardKey key, QKeySequence usual = {}) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty() && !usual.isEmpty()) keys << usual;
    return keys;
}

// An action the window already has (and its keys), in a menu too.
QAction* existing(QMenu* menu, QAction* action, const QString& text) {
    action->setText(text);
    menu->addAction(action);
    return action;
}

}  // namespace

void MainWindow::buildMenus() {
    // Cut, Copy, Paste and Select all work on the text field that has the
    // focus (the count box, the find bar), else on the text box.
    const auto editTarget = [this]() -> QWidget* {
        QWidget* focus = QApplication::focusWidget();
        if (qobject_cast<QLineEdit*>(focus) != nullptr && isAncestorOf(focus)) return focus;
        return output_;
    };
    const auto onTarget = [editTarget](auto line, auto text) {
        return [editTarget, line, text] {
            QWidget* target = editTarget();
            if (auto* field = qobject_cast<QLineEdit*>(target)) {
                (field->*line)();
            } else if (auto* box = qobject_cast<QPlainTextEdit*>(target)) {
                (box->*text)();
            }
        };
    };

    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    connect(command(file, QStringLiteral("&Open..."), "open", standard(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O))), &QAction::triggered,
            document_, &SheetDocument::open);
    connect(command(file, QStringLiteral("&Save"), "save", standard(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S))), &QAction::triggered,
            document_, &SheetDocument::save);
    existing(file, commands_->saveAsAction(), QStringLiteral("Save &as..."))
        ->setShortcuts(standard(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    existing(file, commands_->exportForFoundryAction(), QStringLiteral("Export for &Foundry VTT..."));
    existing(file, commands_->exportFoundryModuleAction(), QStringLiteral("Export Foundry &module..."));
    existing(file, commands_->exportPdfAction(), QStringLiteral("Export P&DF..."));
    existing(file, commands_->printAction(), QStringLiteral("&Print..."));
    file->addSeparator();
    connect(command(file, QStringLiteral("Story &tables..."), "storyTables"), &QAction::triggered, this,
            &MainWindow::loadStoryTables);
    file->addSeparator();
    connect(command(file, QStringLiteral("&Quit"), "quit", standard(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q))), &QAction::triggered, this,
            &MainWindow::quit);

    QMenu* edit = menuBar_->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(commands_->undoAction());
    edit->addAction(commands_->redoAction());
    edit->addSeparator();
    // The fields take their own keys first; these keys reach the menu's
    // entries when the focus is on a button or an option.
    connect(command(edit, QStringLiteral("Cu&t"), "cut", standard(QKeySequence::Cut)), &QAction::triggered, this,
            onTarget(&QLineEdit::cut, &QPlainTextEdit::cut));
    connect(command(edit, QStringLiteral("&Copy"), "copy", standard(QKeySequence::Copy)), &QAction::triggered, this,
            onTarget(&QLineEdit::copy, &QPlainTextEdit::copy));
    connect(command(edit, QStringLiteral("&Paste"), "paste", standard(QKeySequence::Paste)), &QAction::triggered, this,
            onTarget(&QLineEdit::paste, &QPlainTextEdit::paste));
    connect(command(edit, QStringLiteral("Select &all"), "selectAll", standard(QKeySequence::SelectAll)),
            &QAction::triggered, this, onTarget(&QLineEdit::selectAll, &QPlainTextEdit::selectAll));
    edit->addSeparator();
    connect(command(edit, QStringLiteral("&Find..."), "find", standard(QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F))), &QAction::triggered,
            findBar_, &FindBar::open);
    edit->addSeparator();
    existing(edit, generateAgain_, QStringLiteral("&Generate"));
    existing(edit, generateAndAdd_, QStringLiteral("Generate and a&dd"));
    // New sheets with a story or without; off at every start, as the
    // window's other states.
    story_ = command(edit, QStringLiteral("&Story"), "story");
    story_->setCheckable(true);
    auto* reroll = command(edit, QStringLiteral("&Re-roll this character"), "reroll", {QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(reroll, &QAction::triggered, this, &MainWindow::rerollCharacter);
    connect(command(edit, QStringLiteral("C&lear text"), "clearText"), &QAction::triggered, this,
            &MainWindow::clearText);

    // F3 and Shift+F3 go on finding, from anywhere in the window (the
    // platform's other keys for these, Ctrl+G and Ctrl+Shift+G on some, are
    // the window's Generate keys).
    auto* findNext = new QAction(QStringLiteral("Find next"), this);
    findNext->setShortcut(QKeySequence(Qt::Key_F3));
    connect(findNext, &QAction::triggered, findBar_, &FindBar::findNext);
    auto* findPrevious = new QAction(QStringLiteral("Find previous"), this);
    findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(findPrevious, &QAction::triggered, findBar_, &FindBar::findPrevious);
    for (QAction* action : {findNext, findPrevious}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    QMenu* view = menuBar_->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    // Ctrl+= too: "+" is a shifted key on most keyboards.
    QList<QKeySequence> zoomIn = standard(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    if (!zoomIn.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal))) zoomIn << QKeySequence(Qt::CTRL | Qt::Key_Equal);
    QAction* zoomInAction = command(view, QStringLiteral("Zoom &in"), "zoomIn", zoomIn);
    connect(zoomInAction, &QAction::triggered, this, [this] { zoomText(1); });
    QAction* zoomOutAction = command(view, QStringLiteral("Zoom &out"), "zoomOut",
                                     standard(QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    connect(zoomOutAction, &QAction::triggered, this, [this] { zoomText(-1); });
    for (QAction* zoom : {zoomInAction, zoomOutAction}) zoom->setAutoRepeat(true);
    connect(command(view, QStringLiteral("&Actual size"), "actualSize", {QKeySequence(Qt::CTRL | Qt::Key_0)}),
            &QAction::triggered, this, [this] { zoomText(0); });
    view->addSeparator();
    auto* cast = command(view, QStringLiteral("&Cast list"), "castList");
    cast->setCheckable(true);
    connect(cast, &QAction::toggled, this, &MainWindow::setCastListShown);
    connect(command(view, QStringLiteral("&Relationship map"), "relationshipMap"), &QAction::triggered, this,
            &MainWindow::showRelationshipMap);

    // Curating a cast: keep the characters worth keeping, make the rest anew.
    QMenu* castMenu = menuBar_->addMenu(QStringLiteral("&Cast"));
    castMenu->setObjectName(QStringLiteral("castMenu"));
    // Not Ctrl+K: the text box deletes to the end of the line with it.
    auto* keep = command(castMenu, QStringLiteral("&Keep this character"), "keep", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)});
    connect(keep, &QAction::triggered, castCommands_, &CastCommands::keep);
    auto* rerollRest = command(castMenu, QStringLiteral("Re-roll the &rest"), "rerollRest",
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    connect(rerollRest, &QAction::triggered, castCommands_, &CastCommands::rerollRest);
    castMenu->addSeparator();
    castMenu->addAction(cast);

    QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    connect(command(help, qtext(kReadMeCaption),
                    "readMe", standard(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1))),
            &QAction::triggered, this, &MainWindow::openReadMe);
    connect(command(help, QStringLiteral("&About npcgen"), "about"), &QAction::triggered, this, [this] {
        questions_.about(this, QStringLiteral("About npcgen"),
                           QStringLiteral("<p><b>npcgen</b> %1</p><p>%2</p><p>Makes non-player characters for a D6 "
                                          "space-opera role-playing game. MIT licence.</p>")
                               .arg(QApplication::applicationVersion(), qtext(kWindowTitle)));
    });

    // Shift+F10 opens the text's menu from the keyboard, as the Menu key does.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), output_);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QPoint at = output_->cursorRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, output_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(output_->viewport(), &event);
    });

    // The text's own menu gets re-roll and find beside generating.
    output_->setMenuActions(commands_->undoAction(), commands_->redoAction(),
                            QList<QAction*>{generateAndAdd_, reroll, keep, rerollRest, nullptr} + commands_->fileActions());
}

}  // namespace npcgen
