#include "ui/stat_card.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextDocument>

#include <array>
#include <string_view>
#include <vector>

#include "ui/ui_text.h"
#include "writing/card_facts.h"
#include "writing/token_art.h"

namespace npcgen {
namespace {

// Ink and paper: dark text, a pale band behind the heading and the grid,
// lines light enough to stay out of the way on any printer.
constexpr const char* kHeadingBand = "#e6e1d8";
constexpr const char* kGridBand = "#f4f1ec";
constexpr const char* kQuiet = "#4a4a4a";
const QColor kFrame(120, 110, 95);

// The token in the heading's top right corner: its size and the room the
// heading leaves for it, in the document's pixels of 1/96 inch.
constexpr int kTokenSize = 40;
constexpr int kTokenRoom = kTokenSize + 10;

QString html(std::string_view text) {
    return qtext(text).toHtmlEscaped();
}

QString attributeCell(const CardAttribute& attribute) {
    QString cell = QStringLiteral("<td width=\"33%\" style=\"background-color:%1; padding:3px 6px 4px 6px\">")
                       .arg(QLatin1String(kGridBand));
    cell += QStringLiteral("<b>%1 %2</b>").arg(html(attribute.name), html(attribute.dice));
    for (const CardSkill& skill : attribute.skills) {
        cell += QStringLiteral("<br>&nbsp;&nbsp;%1 %2").arg(html(skill.name), html(skill.dice));
    }
    return cell + QStringLiteral("</td>");
}

QString section(const QString& heading, const QString& body) {
    return QStringLiteral("<p style=\"margin-top:5px; margin-bottom:0px\"><b>%1</b> %2</p>").arg(heading, body);
}

QString section(const CardLine& line) { return section(html(line.caption), html(line.value)); }

}  // namespace

QString statCardHtml(const Character& character) {
    ItemStatsMemo memo;
    const CardFacts card = cardFacts(character, memo);
    QString out;
    // The heading leaves room at its right for the character's token.
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"
                          "<tr><td style=\"background-color:%1; padding:4px %2px 3px 6px\">")
               .arg(QLatin1String(kHeadingBand))
               .arg(kTokenRoom);
    out += QStringLiteral("<span style=\"font-size:14pt; font-weight:bold\">%1</span><br>")
               .arg(html(card.name));
    out += QStringLiteral("<span style=\"color:%1\">%2 %3 &middot; %4</span>")
               .arg(QLatin1String(kQuiet), html(card.species), html(card.type), html(card.sex));
    out += QStringLiteral("</td></tr></table>");

    // Two rows of three, in sheet order, each attribute with its skills.
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"3\" cellpadding=\"0\" style=\"margin-top:2px\">");
    for (std::size_t row = 0; row < 2; ++row) {
        out += QStringLiteral("<tr>");
        for (std::size_t column = 0; column < 3; ++column) out += attributeCell(card.attributes[row * 3 + column]);
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table>");

    QStringList otherSkills;
    for (const CardSkill& skill : card.otherSkills) otherSkills << html(skill.name) + QLatin1Char(' ') + html(skill.dice);
    if (!otherSkills.isEmpty()) out += section(QStringLiteral("Other skills:"), otherSkills.join(QStringLiteral(", ")));

    const QString separator = QStringLiteral(" &bull; ");
    for (const CardItemGroup& group : card.equipment) {
        if (group.items.empty()) continue;
        QStringList items;
        for (const std::string_view item : group.items) items << html(item);
        out += section(html(group.caption), items.join(separator));
    }
    if (card.money) out += section(QStringLiteral("Money:"), html(*card.money));
    if (card.noEquipment) out += section(html(kNoEquipmentLabel), html(kNoEquipmentValue));

    // The Force lines in one paragraph, the first caption as its heading.
    QString force;
    for (std::size_t i = 0; i < card.forceLines.size(); ++i) {
        const CardLine& line = card.forceLines[i];
        force += i == 0 ? html(line.value) : QStringLiteral(" &nbsp;&nbsp; <b>%1</b> %2").arg(html(line.caption), html(line.value));
    }
    if (!card.forceLines.empty()) out += section(html(card.forceLines.front().caption), force);

    if (card.specialAbilities) {
        const CardLine& abilities = *card.specialAbilities;
        if (abilities.parts.empty()) {
            out += section(abilities);
        } else {
            out += section(html(abilities.caption), QString());
            for (const CardPart& ability : abilities.parts) {
                const QString name = ability.name.empty() ? QString() : QStringLiteral("<b>%1:</b> ").arg(html(ability.name));
                out += QStringLiteral("<p style=\"margin-top:1px; margin-bottom:0px; margin-left:10px\">%1%2</p>")
                           .arg(name, html(ability.text));
            }
        }
    }

    QString move = QString::number(card.moveValue);
    if (card.swimmingMove) move += QStringLiteral(" (swimming %1)").arg(*card.swimmingMove);
    out += section(html(card.move.caption), move);

    // Who the character is, a few lines; then the game master's notes.
    for (std::size_t i = 0; i < card.story.size(); ++i) {
        out += QStringLiteral("<p style=\"margin-top:%1px; margin-bottom:0px\"><i>%2:</i> %3</p>")
                   .arg(i == 0 ? 5 : 0)
                   .arg(html(card.story[i].caption), html(card.story[i].text));
    }
    // Its ties to the others of the cast; one that names nobody of it (a
    // name typed over, a sheet deleted) says so.
    for (const CardTie& tie : card.ties) {
        QString line = html(tie.text);
        if (!tie.other) line += QStringLiteral(" <b>(%1)</b>").arg(html(kLooseTieNote));
        out += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px\"><i>%1:</i> %2</p>")
                   .arg(html(tie.gameMasterOnly ? kSecretTieCaption : kTieCaption), line);
    }
    if (card.notes) out += section(QStringLiteral("Notes:"), html(*card.notes).replace(u'\n', QStringLiteral("<br>")));
    return out;
}

StatCard::StatCard(const Character& character, QPaintDevice* device, qreal width)
    : document_(std::make_unique<QTextDocument>()), width_(width) {
    // The same drawing as the character's Foundry token and web card.
    const std::string svg = tokenSvg(tokenArtOf(character));
    token_ = QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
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
    // The document's pixels are 1/96 inch, scaled to the device.
    const qreal pixel = painter.device()->logicalDpiX() / 96.0;
    const qreal margin = document_->documentMargin() * pixel;
    const qreal size = kTokenSize * pixel;
    QSvgRenderer token(token_);
    token.render(&painter, QRectF(width_ - margin - size - 3 * pixel, margin + 2 * pixel, size, size));
    painter.setClipping(false);
    painter.setPen(QPen(kFrame, pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

}  // namespace npcgen
