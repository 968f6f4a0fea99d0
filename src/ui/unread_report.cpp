/*
 * Turns the parts of a text that could not be read as sheets into the lines and wording the
 * window's reports show. describeUnread gives each part's description plus the name of the
 * character read just before it. unreadReport builds a report that can go on, with an intro that
 * counts the parts and the sheets.
 */
#include "ui/unread_report.h"

#include "ui/ui_text.h"

namespace npcgen {

// Only a count of exactly 1 takes the singular: 0 gives "0 sheets", 1 gives "1 sheet", 2 gives "2
// sheets".
QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QStringList describeUnread(const Reading& reading) {
    QStringList parts;
    for (const UnreadPart& part : reading.roster.unread) {
        QString line = qtext(describe(part));
        // charactersBefore counts the characters read before the part, so the one just before it
        // is at index charactersBefore - 1; e.g. 3 names characters[2], and 0 adds no "(after
        // ...)".
        if (part.charactersBefore > 0) {
            line += QStringLiteral(" (after %1)").arg(qtext(reading.roster.characters[part.charactersBefore - 1].name));
        }
        parts << line;
    }
    return parts;
}

UnreadReport unreadReport(const QString& title, const std::vector<UnreadPart>& unread, std::size_t characters,
                          bool keptInFile) {
    UnreadReport report;
    report.title = title;
    // This report is only for commands that can go on without the parts, so GoOn is always offered
    // here.
    report.canGoOn = true;
    for (const UnreadPart& part : unread) report.parts << qtext(describe(part));
    const QString parts = counted(report.parts.size(), "part", "parts");
    const QString sheets = counted(static_cast<qsizetype>(characters), "sheet", "sheets");
    // The first sentence depends on keptInFile, and both wordings end with the Go to line
    // sentence.
    report.intro =
        (keptInFile ? QStringLiteral("%1 of the text could not be read as character sheets. The file keeps them as "
                                     "they are, marked as not read, and the %2 that could be read as characters.")
                    : QStringLiteral("%1 of the text could not be read as character sheets and will be left out. Go "
                                     "on with the %2 that could be read?"))
            .arg(parts, sheets) +
        QStringLiteral(" Go to line stops here and shows the part, to mend it.");
    return report;
}

}  // namespace npcgen
