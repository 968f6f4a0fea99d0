#pragma once

#include <QObject>
#include <QSet>

class QWidget;

namespace npcgen {

// Keeps the keys a window hears held down from acting where they were not
// pressed. When a dialog closes on a key press, the release goes to the
// closed dialog or nowhere, and the system goes on repeating the key for
// whatever window has the focus next: each repeat would be typed into the
// text (a held Return blanks a selected text line by line) or press a
// command. A repeated press counts only for a key whose first press came to
// this window; the others are dropped.
class HeldKeys : public QObject {
public:
    // Watches the key events of `window` and every control in it.
    explicit HeldKeys(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QSet<int> pressedHere_;
};

}  // namespace npcgen
