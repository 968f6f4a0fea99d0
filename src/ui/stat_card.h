#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <memory>

#include "character/character.h"

class QPainter;
class QPaintDevice;
class QTextDocument;

namespace npcgen {

// One character as a card for the table, showing the core's card facts
// (writing/card_facts.h): the character's token and the name as a heading over species, type and sex,
// the story, the six attributes in a grid with each one's skills under it,
// the skills rated on no attribute, weapons, armour and gear apart, money,
// Force and points, special abilities (each one's name in bold), move and
// the notes.
class StatCard {
public:
    // Lays the card out `width` units of `device` wide, its type sized in
    // points for that device's resolution.
    StatCard(const Character& character, QPaintDevice* device, qreal width);
    ~StatCard();
    StatCard(const StatCard&) = delete;
    StatCard& operator=(const StatCard&) = delete;

    qreal width() const { return width_; }
    qreal height() const;

    // Draws the card, frame and all, its top left corner at `at`, shrunk by
    // `scale` (1 draws it at its size).
    void paint(QPainter& painter, QPointF at, qreal scale = 1.0) const;

    // The laid-out text, for reading it back.
    const QTextDocument& document() const { return *document_; }

private:
    std::unique_ptr<QTextDocument> document_;
    qreal width_;
    // The character's token, as SVG.
    QByteArray token_;
};

// The card's text as the rich text it is laid out from.
QString statCardHtml(const Character& character);

}  // namespace npcgen
