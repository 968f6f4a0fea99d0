// A main window driven as a user would: controls found by name, mouse
// clicks, typed keys, the output box's context menu; its questions answered
// by the test.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <string>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "ui/main_window.h"
#include "ui/output_box.h"
#include "ui/output_commands.h"
#include "scripted_questions.h"

namespace test {

inline constexpr std::uint64_t kSeed = 20240611;

// How the output box shows a run's text: each CR LF one line break.
inline QString shown(const std::string& sheets) {
    return QString::fromUtf8(sheets.data(), static_cast<qsizetype>(sheets.size())).replace("\r\n", "\n");
}

inline int sheetCount(const QString& text) { return static_cast<int>(text.count(QStringLiteral("NAME: "))); }

struct Window {
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    // Every question the window asks, answered here.
    ScriptedQuestions questions;
    npcgen::MainWindow window{random, questions};

    Window() {
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        QApplication::setActiveWindow(&window);
    }

    template <class T>
    T* find(const QString& name) {
        T* child = window.findChild<T*>(name);
        if (child == nullptr) qFatal("no control named %s", qPrintable(name));
        return child;
    }

    npcgen::OutputBox* output() { return find<npcgen::OutputBox>("Text"); }
    QString text() { return output()->toPlainText(); }
    QLineEdit* count() { return find<QLineEdit>("numberofcharacters"); }
    QAbstractButton* generateButton() { return find<QAbstractButton>("Command1"); }
    npcgen::OutputCommands* commands() { return find<npcgen::OutputCommands>("outputCommands"); }

    void click(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton, modifiers);
    }

    // Selects the count text with the keyboard and types over it.
    void typeCount(const QString& text) {
        QLineEdit* box = count();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    void generate(const QString& countText, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        typeCount(countText);
        click("Command1", modifiers);
    }

    // Types at the end of the output box.
    void typeAtEnd(const QString& text) {
        output()->moveCursor(QTextCursor::End);
        QTest::keyClicks(output(), text);
    }

    // Presses keys with the focus on `widget`, as the window routes them.
    void press(QWidget* widget, const QKeySequence& keys) {
        widget->setFocus();
        QTest::keySequence(widget, keys);
    }

    // Right-clicks the output box and picks the entry whose text is
    // `entry`; gives whether the menu held it.
    bool pickFromMenu(const QString& entry) {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            for (QAction* action : menu->actions()) {
                const QString text = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
                if (text == entry && action->isEnabled()) {
                    found = true;
                    menu->close();
                    action->trigger();
                    return;
                }
            }
            menu->close();
        });
        QWidget* viewport = output()->viewport();
        const QPoint at = viewport->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return found;
    }

    // The menu's entries, in order, without their accelerators ("" for a
    // separator).
    QStringList menuEntries() {
        QStringList entries;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            for (QAction* action : menu->actions()) {
                entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            }
            menu->close();
        });
        QWidget* viewport = output()->viewport();
        const QPoint at = viewport->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return entries;
    }
};

// The run a window with kSeed makes from a fresh start, as the box shows it.
inline QString expectedRun(int count) {
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    return shown(npcgen::generateSheets(options, random));
}

}  // namespace test
