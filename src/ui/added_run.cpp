#include "ui/added_run.h"

#include "game/sheet_layout.h"

namespace npcgen {
namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

}  // namespace

RunJoint joinRun(QStringView text) {
    qsizetype last = text.size();  // just after the last character that is not blank
    while (last > 0 && text[last - 1].isSpace()) --last;
    if (last == 0) return {};

    qsizetype keep = last;  // the end of that character's line, its own blanks kept
    while (keep < text.size() && !isLineBreak(text[keep])) ++keep;
    qsizetype lineStart = last;
    while (lineStart > 0 && !isLineBreak(text[lineStart - 1])) --lineStart;

    const auto separator = QLatin1StringView(kSheetSeparator.data(), static_cast<qsizetype>(kSheetSeparator.size()));
    if (text.sliced(lineStart, last - lineStart).trimmed() == separator) return {keep, QStringLiteral("\n\n")};
    return {keep, QStringLiteral("\n\n") + separator + QStringLiteral("\n\n")};
}

qsizetype documentLength(QStringView text) {
    return text.size() - text.count(QStringLiteral("\r\n"));
}

}  // namespace npcgen
