#include "ui/stat_card.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <array>
#include <string_view>
#include <vector>

#include "game/dice_code.h"
#include "reading/item_stats.h"
#include "reading/special_abilities_names.h"
#include "game/attribute.h"
#include "ui/ui_text.h"

namespace npcgen {
namespace {

// Ink and paper: dark text, a pale band behind the heading and the grid,
// lines light enough to stay out of the way on any printer.
constexpr const char* kHeadingBand = "#e6e1d8";
constexpr const char* kGridBand = "#f4f1ec";
constexpr const char* kQuiet = "#4a4a4a";
const QColor kFrame(120, 110, 95);

QString html(std::string_view text) {
    return qtext(text).toHtmlEscaped();
}
QString html(const SheetText& text) { return html(text.view()); }

QString dice(int pips) { return QString::fromStdString(DiceCode(pips)); }

// The attribute's name as the card shows it: "Dexterity".
QString attributeName(const AttributeWords& words) { return html(words.name); }

QString attributeCell(const Character& character, const AttributeWords& words) {
    QString cell = QStringLiteral("<td width=\"33%\" style=\"background-color:%1; padding:3px 6px 4px 6px\">")
                       .arg(QLatin1String(kGridBand));
    cell += QStringLiteral("<b>%1 %2</b>").arg(attributeName(words), dice(character.pips(words.attribute)));
    for (const Skill& skill : character.skills) {
        if (skill.attribute != words.attribute) continue;
        cell += QStringLiteral("<br>&nbsp;&nbsp;%1 %2").arg(html(skill.name), dice(skill.pips));
    }
    return cell + QStringLiteral("</td>");
}

QString section(const QString& heading, const QString& body) {
    return QStringLiteral("<p style=\"margin-top:5px; margin-bottom:0px\"><b>%1</b> %2</p>").arg(heading, body);
}

}  // namespace

QString statCardHtml(const Character& character) {
    QString out;
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"
                          "<tr><td style=\"background-color:%1; padding:4px 6px 3px 6px\">")
               .arg(QLatin1String(kHeadingBand));
    out += QStringLiteral("<span style=\"font-size:14pt; font-weight:bold\">%1</span><br>")
               .arg(html(character.name));
    out += QStringLiteral("<span style=\"color:%1\">%2 %3 &middot; %4</span>")
               .arg(QLatin1String(kQuiet), html(character.species), html(character.className), html(character.sex));
    out += QStringLiteral("</td></tr></table>");

    // Two rows of three, in sheet order, each attribute with its skills.
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"3\" cellpadding=\"0\" style=\"margin-top:2px\">");
    for (std::size_t row = 0; row < 2; ++row) {
        out += QStringLiteral("<tr>");
        for (std::size_t column = 0; column < 3; ++column) {
            out += attributeCell(character, AttributeTable[row * 3 + column]);
        }
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table>");

    QStringList otherSkills;
    for (const Skill& skill : character.skills) {
        if (!skill.attribute) otherSkills << QStringLiteral("%1 %2").arg(html(skill.name), dice(skill.pips));
    }
    if (!otherSkills.isEmpty()) out += section(QStringLiteral("Other skills:"), otherSkills.join(QStringLiteral(", ")));

    // Weapons, armour and gear apart, as the core's item reader says each
    // item is: the same groups as the actors and the page's cards.
    QStringList weapons;
    QStringList armour;
    QStringList gear;
    for (const StatedItem& item : statedEquipment(character)) {
        const ItemKind kind = item.kind();
        (kind == ItemKind::Weapon ? weapons : kind == ItemKind::Armour ? armour : gear) << html(item.item.text);
    }
    const QString separator = QStringLiteral(" &bull; ");
    if (!weapons.isEmpty()) out += section(QStringLiteral("Weapons:"), weapons.join(separator));
    if (!armour.isEmpty()) out += section(QStringLiteral("Armour:"), armour.join(separator));
    if (!gear.isEmpty()) out += section(QStringLiteral("Gear:"), gear.join(separator));
    if (character.credits) out += section(QStringLiteral("Money:"), QStringLiteral("%L1 credits").arg(*character.credits));
    if (weapons.isEmpty() && armour.isEmpty() && gear.isEmpty() && !character.credits) {
        out += section(QStringLiteral("Equipment:"), QStringLiteral("none"));
    }

    out += section(QStringLiteral("Force sensitive:"),
                   QStringLiteral("%1 &nbsp;&nbsp; <b>Force points:</b> %2 &nbsp;&nbsp; <b>Character points:</b> %3")
                       .arg(character.forceSensitive ? QStringLiteral("Yes") : QStringLiteral("No"))
                       .arg(character.forcePoints)
                       .arg(character.characterPoints));

    if (character.specialAbilities && !character.specialAbilities->empty()) {
        const std::string_view text = character.specialAbilities->view();
        const std::vector<NamedAbility> abilities = namedAbilities(text);
        if (abilities.empty()) {
            out += section(QStringLiteral("Special abilities:"), html(text));
        } else {
            out += section(QStringLiteral("Special abilities:"), QString());
            for (const NamedAbility& ability : abilities) {
                const QString name = ability.name.empty() ? QString() : QStringLiteral("<b>%1:</b> ").arg(html(ability.name));
                out += QStringLiteral("<p style=\"margin-top:1px; margin-bottom:0px; margin-left:10px\">%1%2</p>")
                           .arg(name, html(ability.text));
            }
        }
    }

    QString move = QString::number(character.move);
    if (character.swimmingMove) move += QStringLiteral(" (swimming %1)").arg(*character.swimmingMove);
    out += section(QStringLiteral("Move:"), move);

    // Who the character is, a few lines; then the game master's notes.
    if (character.story) {
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            const std::optional<SheetText>& field = character.story->fields[i];
            if (!field) continue;
            out += QStringLiteral("<p style=\"margin-top:%1px; margin-bottom:0px\"><i>%2:</i> %3</p>")
                       .arg(i == 0 ? 5 : 0)
                       .arg(html(kStoryFieldCaptions[i]), html(*field));
        }
        // Its ties to the others of the cast; one that names nobody of it
        // (a name typed over, a sheet deleted) says so.
        for (const Tie& tie : character.story->ties) {
            QString line = html(tie.text);
            if (!tie.other) line += QStringLiteral(" <b>(names nobody in this cast)</b>");
            out += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px\"><i>%1:</i> %2</p>")
                       .arg(tie.secret ? QStringLiteral("Secret tie") : QStringLiteral("Tie"), line);
        }
    }
    if (character.notes) {
        out += section(QStringLiteral("Notes:"), html(character.notes->text).replace(u'\n', QStringLiteral("<br>")));
    }
    return out;
}

StatCard::StatCard(const Character& character, QPaintDevice* device, qreal width)
    : document_(std::make_unique<QTextDocument>()), width_(width) {
    document_->documentLayout()->setPaintDevice(device);
    // A face made for print, not the window's narrow screen face.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5);
    document_->setDefaultFont(font);
    // The frame's inner margin, about 2 mm. The document takes lengths in
    // pixels of 1/96 inch and scales them to the device itself.
    document_->setDocumentMargin(96 * 2.0 / 25.4);
    document_->setHtml(statCardHtml(character));
    document_->setTextWidth(width);
}

StatCard::~StatCard() = default;

qreal StatCard::height() const { return document_->size().height(); }

void StatCard::paint(QPainter& painter, QPointF at, qreal scale) const {
    painter.save();
    painter.translate(at);
    painter.scale(scale, scale);
    const QRectF frame(0, 0, width_, height());
    const qreal pen = painter.device()->logicalDpiX() * 0.6 / 72.0;  // 0.6 pt
    const qreal corner = painter.device()->logicalDpiX() * 2.5 / 25.4;  // 2.5 mm
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(frame.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), corner, corner);
    painter.setClipPath(outline);
    document_->drawContents(&painter, frame);
    painter.setClipping(false);
    painter.setPen(QPen(kFrame, pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

}  // namespace npcgen
