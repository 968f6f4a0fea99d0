#include "ui/added_run.h"

#include <QByteArray>

#include "writing/sheet_text.h"

namespace npcgen {

RunJoint joinRun(QStringView text) {
    // The core's rule, on the text as UTF-8 with each of the box's line
    // breaks as one "\n": what follows the joint is then blanks and line
    // breaks alone, one byte for each character of the text.
    QString lines = text.toString();
    lines.replace(QChar::ParagraphSeparator, u'\n');
    lines.replace(QChar::LineSeparator, u'\n');
    const QByteArray utf8 = lines.toUtf8();
    const AddedRunJoint joint =
        addedRunJoint(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    const qsizetype dropped = utf8.size() - static_cast<qsizetype>(joint.keep);
    QString between = QString::fromStdString(joint.between);
    between.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {text.size() - dropped, between};
}

qsizetype documentLength(QStringView text) {
    return text.size() - text.count(QStringLiteral("\r\n"));
}

}  // namespace npcgen
