#include "ui/sheet_files.h"

#include <QFileInfo>
#include <QSaveFile>

namespace npcgen {

QByteArray sheetTextBytes(const QString& rawText) {
    QString text = rawText;
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toUtf8();
}

std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes) {
    if (QFileInfo(path).isDir()) return QStringLiteral("It is a folder.");
    QSaveFile file(path);
    // Never write in place: a failure half-way would leave half a file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write and a failed flush (a full disk) are checked here:
    // commit() alone would put a cut-off file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace npcgen
