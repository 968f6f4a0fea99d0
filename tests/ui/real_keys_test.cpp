// The real window on a virtual X display, with key presses from the X
// server as a keyboard sends them: held for seconds with the server's
// repeat on, released late or not at all. The toolkit's own synthesized
// events never show what a held key does on X11, where the toolkit's
// repeat flag is a guess. Run by tests/ui/under_xvfb.sh, which gives each
// run a display of its own.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>

#include <functional>
#include <QtTest/QTest>

#include "ui/cast_list.h"
#include "window_driver.h"

namespace {

// Counts the presses of a key that reach a window's controls, once per
// press (the same press goes to the shortcut check, from the window to the
// control and on to its parents), and the releases of the key that marks the end of a test's keys.
class KeyLog : public QObject {
public:
    explicit KeyLog(int key) : key_(key) { qApp->installEventFilter(this); }
    int pressesIn(QWidget* window) const { return static_cast<int>(presses_.value(window).size()); }
    int marks() const { return marks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        const QEvent::Type type = event->type();
        if (widget == nullptr ||
            (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->nativeScanCode() == 0) return false;
        // A command's key comes as the shortcut check alone.
        if (type != QEvent::KeyRelease && key->key() == key_) {
            presses_[widget->window()].insert(key->timestamp());
        }
        if (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_Control && key->timestamp() != lastMark_) {
            lastMark_ = key->timestamp();
            ++marks_;
        }
        return false;
    }

private:
    int key_;
    QHash<QWidget*, QSet<unsigned long>> presses_;
    int marks_ = 0;
    unsigned long lastMark_ = 0;
};

// Runs xdotool with `arguments` (keys go to the window with the focus) and
// lets the window take its events meanwhile.
bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted()) return false;
    // The hold itself takes seconds: the window answers its events all along.
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 60000)) return false;
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Holds `keys` (xdotool's names, "shift+Return") down for two seconds, then
// lets go.
bool hold(const QString& keys) {
    return xdotool({QStringLiteral("keydown"), keys, QStringLiteral("sleep"), QStringLiteral("2"),
                    QStringLiteral("keyup"), keys});
}

// Presses and lets go of Ctrl alone, which does nothing in the window, and
// waits for its release: every key event before it has then been handled.
bool settle(KeyLog& log) {
    const int before = log.marks();
    if (!xdotool({QStringLiteral("key"), QStringLiteral("Control_L")})) return false;
    return QTest::qWaitFor([&] { return log.marks() > before; }, 30000);
}

// The window's questions, with Save as a real dialog that closes on the
// press of Return (its default button), as a file dialog does.
class DialogQuestions : public test::ScriptedQuestions {
public:
    QPointer<QDialog> shown;
    // Runs once the dialog's own loop turns, the dialog on the screen.
    std::function<void(QDialog&)> whileShown;

    std::optional<npcgen::SaveChoice> askSavePath(QWidget* parent, const npcgen::SaveChoice& proposal) override {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("saveDialog"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        buttons->button(QDialogButtonBox::Save)->setDefault(true);
        (new QVBoxLayout(&dialog))->addWidget(buttons);
        shown = &dialog;
        ++saveDialogs;
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            if (whileShown) whileShown(dialog);
        });
        const int answer = dialog.exec();
        // The focus back to the window, as a window manager gives it (the
        // virtual display has none).
        if (parent != nullptr) parent->window()->activateWindow();
        if (answer != QDialog::Accepted) return std::nullopt;
        return saveAs ? saveAs : proposal;
    }
};

struct RealWindow {
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    DialogQuestions questions;
    npcgen::MainWindow window{random, questions};

    RealWindow() {
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window, 20000);
    }
    template <class T>
    T* find(const QString& name) {
        return window.findChild<T*>(name);
    }
    QString text() { return find<QPlainTextEdit>(QStringLiteral("Text"))->toPlainText(); }
};

}  // namespace

class RealKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aHeldKeyMakesOneRun_data();
    void aHeldKeyMakesOneRun();
    void aKeyHeldFromAClosingDialogNeverReachesTheText();
    void theCastListKeepsTheWindowOnTheScreen();
    // No key stays down for the next test, whatever became of this one.
    void cleanup() {
        (void)xdotool({QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("g"), QStringLiteral("shift"),
                       QStringLiteral("ctrl")});
    }
};

void RealKeysTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display (tests/ui/under_xvfb.sh)");
}

void RealKeysTest::aHeldKeyMakesOneRun_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("sheets");  // after one run of two characters
    QTest::newRow("Return in the count box") << "numberofcharacters" << "Return" << 2;
    QTest::newRow("Shift+Enter in the count box") << "numberofcharacters" << "shift+Return" << 2;
    QTest::newRow("Return on an option") << "exlevel3" << "Return" << 2;
    QTest::newRow("Shift+Enter on an option") << "bith" << "shift+Return" << 2;
    QTest::newRow("Return on a check box") << "mosthuman" << "Return" << 2;
    QTest::newRow("Shift+Enter on a check box") << "nosavage" << "shift+Return" << 2;
    QTest::newRow("Return on Generate") << "Command1" << "Return" << 2;
    QTest::newRow("Ctrl+G in the text") << "Text" << "ctrl+g" << 2;
    QTest::newRow("Ctrl+Shift+G on an option") << "gambler" << "ctrl+shift+g" << 2;
}

void RealKeysTest::aHeldKeyMakesOneRun() {
    QFETCH(QString, control);
    QFETCH(QString, keys);
    QFETCH(int, sheets);
    RealWindow w;
    QVERIFY(QApplication::activeWindow() == &w.window);
    w.find<QLineEdit>(QStringLiteral("numberofcharacters"))->setText(QStringLiteral("2"));
    auto* focus = w.find<QWidget>(control);
    QVERIFY(focus != nullptr);
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    KeyLog log(keys.endsWith(QLatin1String("Return")) ? Qt::Key_Return : Qt::Key_G);
    QVERIFY(hold(keys));
    QVERIFY(settle(log));
    // The server repeated the key all along; the window made one run of it.
    QVERIFY2(log.pressesIn(&w.window) >= 5, qPrintable(QString::number(log.pressesIn(&w.window))));
    QCOMPARE(test::sheetCount(w.text()), sheets);
    auto* undo = w.window.findChild<npcgen::OutputCommands*>(QStringLiteral("outputCommands"))->undoAction();
    // One step back is the empty text: the run before it was the only one.
    undo->trigger();
    QVERIFY(w.text().isEmpty());
    QVERIFY(!undo->isEnabled());
}

void RealKeysTest::aKeyHeldFromAClosingDialogNeverReachesTheText() {
    QTemporaryDir folder;
    RealWindow w;
    w.questions.saveAs = npcgen::SaveChoice{folder.filePath(QStringLiteral("cast.txt")), npcgen::SheetFileType::Text};
    w.find<QLineEdit>(QStringLiteral("numberofcharacters"))->setText(QStringLiteral("3"));
    w.find<QPushButton>(QStringLiteral("Command1"))->click();
    const QString run = w.text();
    QCOMPARE(test::sheetCount(run), 3);
    // A line of the text selected, where a repeated Return would type.
    auto* box = w.find<QPlainTextEdit>(QStringLiteral("Text"));
    box->setFocus();
    QTextCursor line(box->document()->findBlockByNumber(1));
    line.select(QTextCursor::LineUnderCursor);
    box->setTextCursor(line);

    auto* saveAs = w.window.findChild<QAction*>(QStringLiteral("saveAs"));
    QVERIFY(saveAs != nullptr);
    KeyLog log(Qt::Key_Return);
    // Return goes down in the dialog, which closes on the press and saves;
    // the key stays down, its release not yet sent.
    QDialog* dialog = nullptr;
    bool active = false;
    QProcess press;
    w.questions.whileShown = [&](QDialog& shown) {
        dialog = &shown;
        active = QTest::qWaitFor([&] { return shown.isActiveWindow(); }, 20000);
        if (active) {
            press.start(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Return")});
        } else {
            shown.reject();  // the test fails below; the dialog must not stay
        }
    };
    saveAs->trigger();
    QVERIFY(active);
    QVERIFY(QTest::qWaitFor([&] { return press.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(press.exitCode(), 0);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("cast.txt"))));
    // The server goes on repeating it for the window that has the focus now.
    QTRY_VERIFY_WITH_TIMEOUT(log.pressesIn(&w.window) >= 10, 30000);
    QCOMPARE(log.pressesIn(dialog), 1);
    QCOMPARE(w.text(), run);
    QVERIFY(!w.window.isWindowModified());
    // Let go late, in the main window.
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}));
    QVERIFY(settle(log));
    QCOMPARE(w.text(), run);
    QCOMPARE(w.questions.saveDialogs, 1);
    // A new press of Return in the text types, as it should.
    box->moveCursor(QTextCursor::End);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY(settle(log));
    QCOMPARE(w.text(), run + QLatin1Char('\n'));
}

void RealKeysTest::theCastListKeepsTheWindowOnTheScreen() {
    RealWindow w;
    const QRect screen = w.window.screen()->availableGeometry();
    // As wide as the screen, not maximised.
    w.window.setGeometry(screen.left(), screen.top(), screen.width(), w.window.height());
    QTRY_COMPARE(w.window.frameGeometry().width(), screen.width());
    auto* box = w.find<QPlainTextEdit>(QStringLiteral("Text"));
    const int textWidth = box->width();
    auto* cast = w.window.findChild<QAction*>(QStringLiteral("castList"));
    cast->setChecked(true);
    auto* list = w.window.findChild<npcgen::CastList*>(QStringLiteral("castList"));
    QTRY_VERIFY(list->isVisible());
    QVERIFY2(screen.contains(w.window.frameGeometry()),
             qPrintable(QStringLiteral("%1 px wide on a screen of %2").arg(w.window.frameGeometry().width()).arg(screen.width())));
    QVERIFY(w.window.rect().contains(list->mapTo(&w.window, list->rect().bottomRight())));
    // The room came from the text box.
    QVERIFY(box->width() < textWidth);
    cast->setChecked(false);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->width(), textWidth);
    QVERIFY(screen.contains(w.window.frameGeometry()));
}

QTEST_MAIN(RealKeysTest)
#include "real_keys_test.moc"
