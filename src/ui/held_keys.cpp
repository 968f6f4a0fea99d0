#include "ui/held_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace npcgen {

HeldKeys::HeldKeys(QWidget& window) : QObject(&window), window_(window) {
    // Key events go to the control with the focus; only the application
    // sees them all before any control does.
    qApp->installEventFilter(this);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == &window_) {
        // Keys pressed here may be released elsewhere.
        pressedHere_.clear();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
        if (type == QEvent::KeyPress) pressedHere_.insert(key->key());
        if (type == QEvent::KeyRelease) pressedHere_.remove(key->key());
        return false;
    }
    // A repeat: the user's only if the key went down here.
    return !pressedHere_.contains(key->key());
}

}  // namespace npcgen
