#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace npcgen {

// The output box's raw text (paragraphs ended by U+2029, lines broken by
// U+2028) as sheet text: UTF-8 with CR LF, the bytes the text mode writes.
QByteArray sheetTextBytes(const QString& rawText);

// What a write that needs `needed` bytes where `free` are left says, each
// size as a person reads it ("1 MB free" for 1,020 KB).
QString notEnoughRoom(qint64 needed, qint64 free);

// Writes `bytes` to `path` whole or not at all: through a temporary file
// that replaces the old one only once everything is written. Gives why it
// failed, in words for the user, or nothing when it worked.
std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes);

}  // namespace npcgen
