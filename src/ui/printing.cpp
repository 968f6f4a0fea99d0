/*
 * Lays out and paints one stat card per character onto a paged device such as a printer or a PDF
 * writer. cardPageLayout fixes the page's margins, cardColumns decides how many columns of at
 * least kNarrowestCardMm fit across, and CardPlacer hands each card in turn its page, column,
 * offset and scale. paintCards ties these together. It may paint a relationship map page first,
 * then paints each card at its place, turning pages as the placer moves on and putting a numbered
 * footer on every page.
 */
#include "ui/printing.h"

#include <QSvgRenderer>

#include <QFont>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

#include "ui/stat_card.h"
#include "ui/tie_map_picture.h"
#include "writing/tie_map.h"

namespace npcgen {
namespace {

constexpr qreal kLeastMarginMm = 15;
constexpr qreal kGapMm = 5;
constexpr qreal kFooterMm = 6;
// The narrowest a card is made: narrower, its lines wrap too often.
constexpr qreal kNarrowestCardMm = 120;

// Converts with the vertical logical DPI: at 300 dpi, 15 mm is 300 × 15 / 25.4 ≈ 177 units.
qreal millimetres(const QPaintDevice& device, qreal mm) { return device.logicalDpiY() * mm / 25.4; }

}  // namespace

// A column count below one is taken as one.
CardPlacer::CardPlacer(qreal pageHeight, qreal gap, int columns)
    : pageHeight_(pageHeight), gap_(gap), columns_(std::max(1, columns)) {}

CardPlace CardPlacer::place(qreal cardHeight) {
    // A card that does not fit below the last one moves to the next column, or to the next page
    // after the last column. At the very top (top_ 0) a card is placed anyway. With a page 1000
    // high and a gap of 50, cards of 600 and then 500 go to the top of column 0 and then the top
    // of column 1, since 650 + 500 > 1000.
    if (top_ > 0 && top_ + cardHeight > pageHeight_) {
        if (++column_ == columns_) {
            column_ = 0;
            ++page_;
        }
        top_ = 0;
    }
    CardPlace place{page_, top_, 1, column_};
    // A card 1500 high on a page 1000 high gets a scale of 1000/1500 ≈ 0.667. Setting top_ to the
    // full height makes the next card always start a new column.
    if (cardHeight > pageHeight_) {
        place.scale = pageHeight_ / cardHeight;
        top_ = pageHeight_;  // the page is full
    } else {
        // The gap is added after every card, so it only ever separates cards that share a column.
        top_ += cardHeight + gap_;
    }
    return place;
}

// At 300 dpi the narrowest card is about 1417 units and the gap is 59. An A4 portrait width less
// 30 mm of margins (2126) gives (2126+59)/(1417+59) = 1 column; in landscape (3154) it gives 2.
int cardColumns(qreal width, qreal gap, qreal dotsPerInch) {
    const qreal narrowest = dotsPerInch * kNarrowestCardMm / 25.4;
    return std::max(1, static_cast<int>((width + gap) / (narrowest + gap)));
}

QPageLayout cardPageLayout(const QPageLayout& proposed) {
    QPageLayout layout = proposed;
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins();
    // The minimum margins are cleared first, so the margins set next are kept exactly as given
    // rather than checked against the printer's minimum. Each margin is the larger of the proposed
    // one and 15 mm.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF(std::max(margins.left(), kLeastMarginMm), std::max(margins.top(), kLeastMarginMm),
                                std::max(margins.right(), kLeastMarginMm), std::max(margins.bottom(), kLeastMarginMm)));
    return layout;
}

bool paintCards(std::span<const Character> characters, QPagedPaintDevice& device,
                const std::function<bool(std::size_t)>& painted) {
    QPainter painter;
    // When begin fails, the device cannot be painted on and nothing is drawn.
    if (!painter.begin(&device)) return false;
    // The painter starts at the printable area's top left corner.
    const QRectF area(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    const qreal footer = millimetres(device, kFooterMm);
    const qreal gap = millimetres(device, kGapMm);
    const int columns = cardColumns(area.width(), gap, device.logicalDpiX());
    // Two columns on 3154 units with a gap of 59 are each (3154 − 59) / 2 ≈ 1548 wide.
    const qreal columnWidth = (area.width() - gap * (columns - 1)) / columns;
    // The placer's page height leaves out the footer, so cards never run into the page number.
    CardPlacer placer(area.height() - footer, gap, columns);

    QFont footerFont(QStringLiteral("Liberation Sans"));
    footerFont.setStyleHint(QFont::SansSerif);
    footerFont.setPointSizeF(7.5);
    const auto paintFooter = [&](int page) {
        painter.setFont(footerFont);
        painter.setPen(QColor(110, 110, 110));
        painter.drawText(QRectF(area.left(), area.bottom() - footer, area.width(), footer),
                         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("page %1").arg(page + 1));
    };

    int page = 0;
    // A cast with ties (of a size the map shows whole) opens with its map.
    int firstCardPage = 0;
    // When the SVG cannot be rendered, the map page is skipped without a word and the cards start
    // on page 0.
    if (characters.size() <= kLargestWholeMap && !tieEdges(characters).empty()) {
        QSvgRenderer map(tieMapSvg(tieMapDot(characters)));
        if (map.isValid()) {
            QFont title(QStringLiteral("Liberation Sans"));
            title.setStyleHint(QFont::SansSerif);
            title.setPointSizeF(14);
            painter.setFont(title);
            painter.setPen(Qt::black);
            const qreal titleHeight = millimetres(device, 12);
            painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("Relationship map"));
            QSizeF size = map.defaultSize();
            const QRectF room(area.left(), area.top() + titleHeight, area.width(), area.height() - titleHeight - footer);
            size.scale(room.size(), Qt::KeepAspectRatio);
            map.render(&painter, QRectF(room.left() + (room.width() - size.width()) / 2, room.top(), size.width(),
                                        size.height()));
            paintFooter(page);
            if (!device.newPage()) return false;
            // Every card page that follows is shifted by the map's page.
            firstCardPage = ++page;
        }
    }
    std::size_t done = 0;
    for (const Character& character : characters) {
        const StatCard card(character, &device, columnWidth);
        const CardPlace place = placer.place(card.height());
        // Pages are turned, each getting its footer, until the current page is the card's page
        // plus the map's offset.
        while (page < place.page + firstCardPage) {
            paintFooter(page);
            if (!device.newPage()) return false;
            ++page;
        }
        // A shrunk card keeps to the middle of its column.
        const qreal column = area.left() + place.column * (columnWidth + gap);
        const qreal left = column + (columnWidth - card.width() * place.scale) / 2;
        card.paint(painter, QPointF(left, area.top() + place.top), place.scale);
        // A stop ends the painter and returns false. The cards already drawn stay on the device.
        if (painted && !painted(++done)) {
            painter.end();
            return false;
        }
    }
    // Only the last page still lacks its footer here; every earlier one got it as its page was
    // turned.
    paintFooter(page);
    return painter.end();
}

}  // namespace npcgen
