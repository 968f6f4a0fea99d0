#include "ui/recovery_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "ui/text_mirror.h"
#include "ui/sheet_files.h"

namespace npcgen {
namespace {

const QString kPrefix = QStringLiteral("unsaved-");
// The first line of a copy; the second names the file the text belongs
// to (or is empty), and the text follows.
const QByteArray kHeader = QByteArrayLiteral("npcgen unsaved text\n");

// The box's text as the copy keeps it: paragraphs end with LF, anything
// else stays as it is, so the text comes back exactly.
QByteArray copyOf(const QString& file, QString raw) {
    raw.replace(QChar::ParagraphSeparator, u'\n');
    QString name = file;
    name.remove(u'\n');
    return kHeader + name.toUtf8() + '\n' + raw.toUtf8();
}

}  // namespace

QString RecoveryFile::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

RecoveryFile::RecoveryFile(TextMirror& text, const QString& folder, QObject* parent)
    : QObject(parent), text_(text), folder_(folder) {
    QDir().mkpath(folder_);
    // A name no other running window has: its lock is ours.
    for (int attempt = 0; attempt < 100 && !lock_; ++attempt) {
        const QString name = kPrefix + QString::number(QCoreApplication::applicationPid()) +
                             (attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt));
        auto lock = std::make_unique<QLockFile>(QDir(folder_).filePath(name + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);  // held as long as the window runs, however long
        if (lock->tryLock(0) && !QFileInfo::exists(QDir(folder_).filePath(name + QStringLiteral(".txt")))) {
            name_ = name;
            lock_ = std::move(lock);
        }
    }
    sweepLocks();
    connect(&watcher_, &QFutureWatcher<bool>::finished, this, &RecoveryFile::written);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, &RecoveryFile::write);
    connect(&text_, &TextMirror::changed, this, [this] {
        due_ = true;
        // Written at most kDelayMs after the first change, not after the
        // last: steady typing is kept too.
        if (needed_ && !timer_->isActive()) timer_->start();
    });
}

RecoveryFile::~RecoveryFile() {
    writing_.waitForFinished();
    remove();
}

void RecoveryFile::sweepLocks() {
    const QDir folder(folder_);
    for (const QFileInfo& lockFile : folder.entryInfoList({kPrefix + QStringLiteral("*.lock")}, QDir::Files)) {
        if (lockFile.completeBaseName() == name_) continue;
        if (QFileInfo::exists(folder.filePath(lockFile.completeBaseName() + QStringLiteral(".txt")))) continue;
        QLockFile lock(lockFile.absoluteFilePath());
        lock.setStaleLockTime(0);
        // Free: its window is gone and left no copy; unlocking removes it.
        if (lock.tryLock(0)) lock.unlock();
    }
}

void RecoveryFile::setFile(const QString& path) {
    if (path == file_) return;
    file_ = path;
    due_ = true;
    if (needed_ && !timer_->isActive()) timer_->start();
}

QString RecoveryFile::path() const {
    return name_.isEmpty() ? QString() : QDir(folder_).filePath(name_ + QStringLiteral(".txt"));
}

void RecoveryFile::setNeeded(bool needed) {
    if (needed == needed_) return;
    needed_ = needed;
    if (needed_) {
        due_ = true;
        timer_->start();
    } else {
        timer_->stop();
        writing_.waitForFinished();
        remove();
    }
}

void RecoveryFile::flush() {
    if (timer_->isActive() || due_) write();
    writing_.waitForFinished();
    written();
}

void RecoveryFile::write() {
    timer_->stop();
    if (!needed_ || name_.isEmpty()) return;
    if (writing_.isRunning()) {
        // One copy at a time; the next one follows.
        timer_->start();
        return;
    }
    due_ = false;
    // Nothing is copied here; turning the text into bytes and writing them
    // happen away from the window, so typing does not wait for them.
    const TextMirror::Snapshot raw = text_.snapshot();
    const QString target = path();
    writing_ = QtConcurrent::run(
        [raw, target, file = file_] { return !writeWhole(target, copyOf(file, TextMirror::joined(raw))); });
    watcher_.setFuture(writing_);
}

void RecoveryFile::written() {
    // A copy of this window's is on disk: the one found before is older.
    if (needed_ && writing_.isFinished() && writing_.isValid() && writing_.resultCount() > 0 && writing_.result()) {
        dropLeftBehind();
    }
}

void RecoveryFile::remove() {
    if (!name_.isEmpty()) QFile::remove(path());
}

std::optional<RecoveryFile::LeftBehind> RecoveryFile::findLeftBehind() {
    const QDir folder(folder_);
    QFileInfo newest;
    std::unique_ptr<QLockFile> newestLock;
    for (const QFileInfo& file : folder.entryInfoList({kPrefix + QStringLiteral("*.txt")}, QDir::Files)) {
        if (file.completeBaseName() == name_) continue;
        auto lock = std::make_unique<QLockFile>(folder.filePath(file.completeBaseName() + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);
        // Held: its window still runs (or offers it). Free: its window went
        // without closing.
        if (!lock->tryLock(0)) continue;
        if (!newest.exists() || file.lastModified() > newest.lastModified()) {
            newest = file;
            newestLock = std::move(lock);
        }
    }
    if (!newest.exists()) return std::nullopt;
    QFile file(newest.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    file.close();
    LeftBehind left;
    if (bytes.startsWith(kHeader)) {
        const qsizetype end = bytes.indexOf('\n', kHeader.size());
        if (end < 0) return std::nullopt;  // cut off before its text: nothing to bring back
        left.file = QString::fromUtf8(bytes.mid(kHeader.size(), end - kHeader.size()));
        bytes.remove(0, end + 1);
    }
    left.text = QString::fromUtf8(bytes);
    dropLeftBehind();
    found_ = newest.absoluteFilePath();
    foundLock_ = std::move(newestLock);
    if (left.text.trimmed().isEmpty()) {
        dropLeftBehind();
        return std::nullopt;
    }
    return left;
}

void RecoveryFile::dropLeftBehind() {
    if (found_.isEmpty()) return;
    QFile::remove(found_);
    found_.clear();
    foundLock_.reset();  // unlocking removes the lock file
}

}  // namespace npcgen
