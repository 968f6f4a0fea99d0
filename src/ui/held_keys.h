#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QKeyEvent;
class QWidget;

namespace npcgen {

// Tells a new key press from a held key, and keeps held keys from acting
// where they were not pressed.
//
// A key held down sends press after press. The toolkit's repeat flag is
// not to be trusted on X11: it guesses from whether the next press is
// already queued when the release comes, and a busy window guesses wrong
// (a held Return once made eight runs). So the keys are followed here by
// their own presses and releases, by the keyboard's code for the key: a
// press of a key that is down, with no release between, is a repeat, and so
// is a press that comes at the very time of the release before it (the
// server's repeats come as such pairs).
//
// When a dialog closes on a key press, the release goes to the closed
// dialog or nowhere, and the system goes on repeating the key for whatever
// window has the focus next: each repeat would be typed into the text (a
// held Return blanks a selected text line by line) or press a command. A
// repeat counts only in the window where the key went down; elsewhere it is
// dropped. Held Return or Enter on a button presses it once, and a command
// that does not repeat (QAction::autoRepeat() false) is not triggered by
// a held key's repeats.
class HeldKeys : public QObject {
public:
    // Watches the key events of `window`, of its controls and of the
    // dialogs it opens.
    explicit HeldKeys(QWidget& window);

    // Whether `event`, a key press being delivered, repeats a press of a
    // key still held down.
    bool isRepeat(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key down, by the keyboard's code for it.
    struct Down {
        QPointer<QWidget> window;  // where it went down
        unsigned long time = 0;    // its last press, first or repeated
    };
    // The last press heard, so the same press seen again (as it goes from
    // the window to the control, or as the shortcut check before it) is
    // judged once.
    struct Press {
        quint32 code = 0;
        unsigned long time = 0;
        bool repeat = false;
        QPointer<QWidget> window;  // where the key went down
        bool valid = false;
    };
    const Press& judge(const QKeyEvent& key, QWidget* window);
    void released(const QKeyEvent& key);
    bool keyEvent(QObject* watched, QKeyEvent& key);

    QWidget& window_;
    QHash<quint32, Down> down_;
    // The last release of each key and the window it went down in: a press
    // at the same time is the server's repeat.
    QHash<quint32, Down> released_;
    Press last_;
    // Keys of events made by the toolkit or a test, with no code of the
    // keyboard: the toolkit's flag is all there is.
    QSet<int> pressedHere_;
};

}  // namespace npcgen
