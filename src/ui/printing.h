#pragma once

#include <QPageLayout>

#include <cstddef>
#include <functional>
#include <span>

#include "character/character.h"

class QPagedPaintDevice;

namespace npcgen {

// Where a card goes: on which page (from 0), how far down the page's
// printable area, how much it is shrunk (1 for not at all), and in which
// column of the page (from 0).
struct CardPlace {
    int page = 0;
    qreal top = 0;
    qreal scale = 1;
    int column = 0;

    friend bool operator==(const CardPlace&, const CardPlace&) = default;
};

// Places cards down the columns of pages one after another, `gap` apart,
// never splitting a card across columns or pages: a card that does not fit
// below the last one starts the next column, or the next page after the
// last column. A card taller than a whole page is shrunk to the page's
// height and gets the column to itself, so it stays one card and can still
// be read.
class CardPlacer {
public:
    CardPlacer(qreal pageHeight, qreal gap, int columns = 1);
    CardPlace place(qreal cardHeight);

private:
    qreal pageHeight_;
    qreal gap_;
    int columns_;
    int page_ = 0;
    int column_ = 0;
    qreal top_ = 0;
};

// How many columns of cards a printable area `width` wide holds, `gap`
// apart, in the device's units at `dotsPerInch`: one on portrait paper,
// two on landscape.
int cardColumns(qreal width, qreal gap, qreal dotsPerInch);

// The page the printer or the system proposes (A4 or Letter, as it says),
// with margins of at least 15 mm for hands and printers that cannot print
// to the edge.
QPageLayout cardPageLayout(const QPageLayout& proposed);

// Paints one card per character on the pages of `device` (a printer or a
// PDF writer), several to a page. `painted` hears of each card painted (how
// many so far) and gives whether to go on. Gives false when the device
// could not be painted on, or the painting was stopped.
bool paintCards(std::span<const Character> characters, QPagedPaintDevice& device,
                const std::function<bool(std::size_t)>& painted = {});

}  // namespace npcgen
