#include "ui/held_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace npcgen {
namespace {

// A key counted as down whose last press is older than this was let go
// where its release could not be heard (in another program): the server
// repeats a held key far more often.
constexpr long long kLostReleaseMs = 1500;

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

HeldKeys::HeldKeys(QWidget& window) : QObject(&window), window_(window) {
    // Key events go to the control with the focus; only the application
    // sees them all before any control does, in every window.
    qApp->installEventFilter(this);
}

const HeldKeys::Press& HeldKeys::judge(const QKeyEvent& key, QWidget* window) {
    const quint32 code = key.nativeScanCode();
    const unsigned long time = key.timestamp();
    // The same press again, on its way to another receiver.
    if (last_.valid && last_.code == code && last_.time == time) return last_;
    Press press;
    press.code = code;
    press.time = time;
    press.valid = true;
    press.window = window;
    const auto down = down_.find(code);
    const auto released = released_.find(code);
    if (down != down_.end() &&
        static_cast<long long>(time) - static_cast<long long>(down->time) < kLostReleaseMs) {
        press.repeat = true;
        press.window = down->window;
        down->time = time;
    } else if (released != released_.end() && released->time == time) {
        // The server's repeat: a release and a press at one moment.
        press.repeat = true;
        press.window = released->window;
        down_.insert(code, Down{released->window, time});
    } else {
        down_.insert(code, Down{window, time});
    }
    last_ = press;
    return last_;
}

void HeldKeys::released(const QKeyEvent& key) {
    const quint32 code = key.nativeScanCode();
    const auto before = released_.constFind(code);
    if (before != released_.constEnd() && before->time == key.timestamp()) return;  // heard already
    const auto down = down_.constFind(code);
    released_.insert(code, Down{down != down_.constEnd() ? down->window : QPointer<QWidget>(), key.timestamp()});
    down_.remove(code);
    if (last_.code == code) last_.valid = false;
}

bool HeldKeys::isRepeat(const QKeyEvent& event) const {
    if (event.nativeScanCode() != 0 && last_.valid && last_.code == event.nativeScanCode() &&
        last_.time == event.timestamp()) {
        return last_.repeat || event.isAutoRepeat();
    }
    return event.isAutoRepeat();
}

bool HeldKeys::keyEvent(QObject* watched, QKeyEvent& key) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;  // the same event comes to the control next
    QWidget* window = widget->window();
    const QEvent::Type type = key.type();
    if (key.nativeScanCode() == 0) {
        // Made by the toolkit or a test: its flag says whether it repeats.
        if (window != &window_) return false;
        if (!key.isAutoRepeat()) {
            if (type == QEvent::KeyPress) pressedHere_.insert(key.key());
            if (type == QEvent::KeyRelease) pressedHere_.remove(key.key());
            return false;
        }
        return !pressedHere_.contains(key.key());
    }
    if (type == QEvent::KeyRelease) {
        released(key);
        return false;
    }
    const Press& press = judge(key, window);
    if (!press.repeat) return false;
    const bool elsewhere = press.window != window;
    // A button pressed by Enter would be pressed again by every repeat.
    const bool button = type == QEvent::KeyPress && isEnterKey(key.key()) && qobject_cast<QAbstractButton*>(widget);
    if (!elsewhere && !button) return false;
    if (type == QEvent::ShortcutOverride) key.accept();  // and no shortcut either
    return true;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowDeactivate:
            // Keys pressed here may be released elsewhere (for the keys
            // followed by the toolkit's flag alone).
            if (watched == &window_) pressedHere_.clear();
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return keyEvent(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::Shortcut:
            // A command that does not repeat, reached by a held key's repeat.
            if (auto* action = qobject_cast<QAction*>(watched);
                action != nullptr && !action->autoRepeat() && last_.valid && last_.repeat) {
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace npcgen
