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

// Joins a run to the text before it as one run would write the two: the
// text's last line, an empty line, the separator, an empty line, and the new
// run's first sheet. The blank lines after the text's last line (a run ends
// with three line breaks; an edited text may have more, or none) make way
// for that; a text that already ends with the separator gets no second one,
// and a text of nothing but blanks gives way to the run. Line breaks in
// `between` are "\n"; the text's may be any the output box holds.
RunJoint joinRun(QStringView text);

// How many positions of a text document `text` takes: a CR LF is one line
// break there.
qsizetype documentLength(QStringView text);

}  // namespace npcgen
