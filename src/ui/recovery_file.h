#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;
class QTimer;

namespace npcgen {

class TextMirror;

// Keeps a copy of the output box's unsaved text in the user's data folder,
// a few seconds behind at most, so that a crash or a kill loses nothing:
// the next start finds the copy a session left behind and offers it. Each
// running window has a file of its own, held by a lock while it runs; a
// file whose lock nobody holds was left behind.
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

    // The text the newest session that did not close left behind, if any.
    // Taking it removes its file: it is offered once.
    std::optional<QString> takeLeftBehind();

    // The standard folder: npcgen's in the user's data folder.
    static QString defaultFolder();
    QString path() const;

private:
    void write();
    void remove();

    TextMirror& text_;
    QString folder_;
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QTimer* timer_ = nullptr;
    QFuture<void> writing_;
    bool needed_ = false;
    bool due_ = false;
};

}  // namespace npcgen
