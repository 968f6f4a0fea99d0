/*
 * Builds the windows' two fonts from ordered lists of family names. The first installed family in
 * a list is used, and the style hint picks a generic face when none is. Each list is built once,
 * on the first call.
 */
#include "ui/window_fonts.h"

#include <QStringList>

namespace npcgen {
namespace {

// The order of `families` is the order of preference, and `hint` only matters when none of them is
// installed.
QFont fontOf(const QStringList& families, QFont::StyleHint hint, qreal pointSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont sansSerifFont(qreal pointSize, bool bold) {
    // Narrow faces first: the controls have fixed sizes, and a wide face
    // would push captions out of their buttons.
    static const QStringList families{
        QStringLiteral("MS Sans Serif"),   QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Arial"),           QStringLiteral("Liberation Sans"),
        QStringLiteral("Nimbus Sans"),     QStringLiteral("Helvetica"),
        QStringLiteral("DejaVu Sans"),
    };
    return fontOf(families, QFont::SansSerif, pointSize, bold);
}

// Decorative faces first, then plainer serif faces, so a system without the first still gets a
// serif caption.
QFont captionFont(qreal pointSize, bool bold) {
    static const QStringList families{
        QStringLiteral("Papyrus"),     QStringLiteral("URW Bookman"),
        QStringLiteral("Bookman Old Style"), QStringLiteral("P052"),
        QStringLiteral("Palatino Linotype"), QStringLiteral("DejaVu Serif"),
    };
    return fontOf(families, QFont::Serif, pointSize, bold);
}

}  // namespace npcgen
