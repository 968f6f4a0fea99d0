#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

#include "character/roster.h"
#include "reading/sheet_reader.h"
#include "ui/window_questions.h"

namespace npcgen {

// "1 sheet", "3 sheets".
QString counted(qsizetype count, const char* one, const char* many);

// The parts of a reading that are not sheets, each as a report lists it:
// where it is and why, and the character before it.
QStringList describeUnread(const Reading& reading);

// The report of the parts of a text that are not sheets before a command
// that can go on without them: a file that keeps them as they are
// (`keptInFile`), or one that leaves them out.
UnreadReport unreadReport(const QString& title, const std::vector<UnreadPart>& unread, std::size_t characters,
                          bool keptInFile);

}  // namespace npcgen
