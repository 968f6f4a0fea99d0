#pragma once

#include <QString>
#include <QStringView>

namespace npcgen {

// Where a run added after a text begins: the text keeps its first `keep`
// characters, then `between` and the run follow.
struct RunJoint {
    qsizetype keep = 0;
    QString between;
};

// Joins a run to the text before it by the core's rule (addedRunJoint),
// for the box's text: its line breaks may be any the box holds (U+2029,
// U+2028, CR LF, LF); those in `between` are "\n".
RunJoint joinRun(QStringView text);

// How many positions of a text document `text` takes: a CR LF is one line
// break there.
qsizetype documentLength(QStringView text);

}  // namespace npcgen
