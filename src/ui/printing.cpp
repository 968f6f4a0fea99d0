#include "ui/printing.h"

#include <QFont>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

#include "ui/stat_card.h"

namespace npcgen {
namespace {

constexpr qreal kLeastMarginMm = 15;
constexpr qreal kGapMm = 5;
constexpr qreal kFooterMm = 6;

qreal millimetres(const QPaintDevice& device, qreal mm) { return device.logicalDpiY() * mm / 25.4; }

}  // namespace

CardPlacer::CardPlacer(qreal pageHeight, qreal gap) : pageHeight_(pageHeight), gap_(gap) {}

CardPlace CardPlacer::place(qreal cardHeight) {
    if (top_ > 0 && top_ + cardHeight > pageHeight_) {
        ++page_;
        top_ = 0;
    }
    CardPlace place{page_, top_, 1};
    if (cardHeight > pageHeight_) {
        place.scale = pageHeight_ / cardHeight;
        top_ = pageHeight_;  // the page is full
    } else {
        top_ += cardHeight + gap_;
    }
    return place;
}

QPageLayout cardPageLayout(const QPageLayout& proposed) {
    QPageLayout layout = proposed;
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF(std::max(margins.left(), kLeastMarginMm), std::max(margins.top(), kLeastMarginMm),
                                std::max(margins.right(), kLeastMarginMm), std::max(margins.bottom(), kLeastMarginMm)));
    return layout;
}

bool paintCards(std::span<const Character> characters, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The painter starts at the printable area's top left corner.
    const QRectF area(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    const qreal footer = millimetres(device, kFooterMm);
    CardPlacer placer(area.height() - footer, millimetres(device, kGapMm));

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
    for (const Character& character : characters) {
        const StatCard card(character, &device, area.width());
        const CardPlace place = placer.place(card.height());
        while (page < place.page) {
            paintFooter(page);
            if (!device.newPage()) return false;
            ++page;
        }
        // A shrunk card keeps to the middle of its page.
        const qreal left = area.left() + (area.width() - card.width() * place.scale) / 2;
        card.paint(painter, QPointF(left, area.top() + place.top), place.scale);
    }
    paintFooter(page);
    return painter.end();
}

}  // namespace npcgen
