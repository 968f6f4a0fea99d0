#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;
class QTimer;

namespace npcgen {

class TextMirror;

// Keeps a copy of the output box's unsaved text (and the name of the file
// it belongs to) in the user's data folder, a few seconds behind at most,
// so that a crash or a kill loses nothing: the next start finds the copy a
// session left behind and offers it. Each running window has a file of its
// own, held by a lock while it runs; a file whose lock nobody holds was
// left behind. A copy that is offered stays where it is until the text it
// brought back is saved or a newer copy of it is written, so a second
// crash (even while the question is asked) loses nothing either.
class RecoveryFile : public QObject {
    Q_OBJECT
public:
    // How long a change may wait before it is written.
    static constexpr int kDelayMs = 2000;

    RecoveryFile(TextMirror& text, const QString& folder, QObject* parent = nullptr);
    // A window that closes normally leaves nothing behind.
    ~RecoveryFile() override;

    // Whether the text must be kept: it holds something not saved.
    void setNeeded(bool needed);
    // Writes the copy now, if one is due; waits until it is on disk.
    void flush();

    // The file the text belongs to (empty for none), kept with the copy.
    void setFile(const QString& path);

    // What a session that did not close left behind.
    struct LeftBehind {
        QString text;
        QString file;  // the file the text belonged to, or empty
    };
    // The copy the newest session that did not close left behind, if any.
    // It is this window's to offer from now on (no other window offers
    // it), and its file stays until dropLeftBehind, or until this window
    // has written a copy of its own.
    std::optional<LeftBehind> findLeftBehind();
    // The text of the copy found is saved, or the user did not want it: it goes.
    void dropLeftBehind();

    // The standard folder: npcgen's in the user's data folder.
    static QString defaultFolder();
    QString path() const;

private:
    void write();
    void written();
    void remove();
    // Removes the lock files of sessions that ended without a copy to leave.
    void sweepLocks();

    TextMirror& text_;
    QString folder_;
    QString name_;
    QString file_;
    std::unique_ptr<QLockFile> lock_;
    QTimer* timer_ = nullptr;
    QFuture<bool> writing_;
    QFutureWatcher<bool> watcher_;
    bool needed_ = false;
    bool due_ = false;
    // The copy found and offered, with its lock: it goes once this
    // window's own copy of the text is written, or the text is saved.
    QString found_;
    std::unique_ptr<QLockFile> foundLock_;
};

}  // namespace npcgen
