#include "ui/sheet_files.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>

#include "game/byte_size.h"

namespace npcgen {

QByteArray sheetTextBytes(const QString& rawText) {
    QString text = rawText;
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toUtf8();
}

QString notEnoughRoom(qint64 needed, qint64 free) {
    const ByteSizePair sizes = byteSizeTexts(static_cast<std::uintmax_t>(std::max<qint64>(0, needed)),
                                             static_cast<std::uintmax_t>(std::max<qint64>(0, free)));
    return QStringLiteral("There is not enough room on the disk: %1 needed, %2 free.")
        .arg(QString::fromStdString(sizes.first), QString::fromStdString(sizes.second));
}

namespace {

// Why a write failed, in words for the user: the system's own words when
// it has some, else what a failed write most often means.
QString writeFailure(const QString& path, const QString& error, qsizetype size) {
    if (!error.isEmpty() && error != QLatin1String("Unknown error")) return error;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < size) return notEnoughRoom(size, disk.bytesAvailable());
    return QStringLiteral("The file could not be written whole: the disk may be full, or the file larger than the "
                          "system allows.");
}

}  // namespace

std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes) {
    if (QFileInfo(path).isDir()) return QStringLiteral("It is a folder.");
    QSaveFile file(path);
    // Never write in place: a failure half-way would leave half a file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write and a failed flush (a full disk) are checked here:
    // commit() alone would put a cut-off file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        QString error = writeFailure(path, file.errorString(), bytes.size());
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return writeFailure(path, file.errorString(), bytes.size());
    return std::nullopt;
}

}  // namespace npcgen
