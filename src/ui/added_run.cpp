#include "ui/added_run.h"

#include <QByteArray>

#include "writing/sheet_text.h"

namespace npcgen {

RunJoint joinRun(QStringView text) {
    // The core's rule, on the end of the text as UTF-8 with each of the
    // box's line breaks as one "\n": what follows the joint is then blanks
    // and line breaks alone, one byte for each character of the text. The
    // rule looks no further back than the last line that is not blank, so
    // an end that holds that line and a line break before it decides; a
    // text of millions of characters is not converted whole.
    for (qsizetype size = 4096;; size *= 2) {
        const bool whole = size >= text.size();
        QString end = (whole ? text : text.last(size)).toString();
        end.replace(QChar::ParagraphSeparator, u'\n');
        end.replace(QChar::LineSeparator, u'\n');
        const QByteArray utf8 = end.toUtf8();
        const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        const AddedRunJoint joint = addedRunJoint(bytes);
        if (whole || (joint.keep > 0 && bytes.substr(0, joint.keep).find_first_of("\r\n") != std::string_view::npos)) {
            QString between = QString::fromStdString(joint.between);
            between.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return {text.size() - (utf8.size() - static_cast<qsizetype>(joint.keep)), between};
        }
    }
}

qsizetype documentLength(QStringView text) {
    return text.size() - text.count(QStringLiteral("\r\n"));
}

}  // namespace npcgen
