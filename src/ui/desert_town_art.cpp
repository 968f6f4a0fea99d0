/*
 * Paints a desert town with two suns, in code, in fixed scene coordinates. paintScene draws the
 * layers back to front: sky, land (mesas, plain, dune, road), a mast, the house table and a few
 * stones, each covering the one before. desertTownPicture paints the scene at full size into a
 * pixmap sized for the device pixel ratio. fadedDesertTownPicture scales it to a given width, puts
 * the band around the town at the middle of the height, and covers it with a translucent
 * near-white.
 */
#include "ui/desert_town_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace npcgen {
namespace {

// The scene is drawn in the 800 x 655 space of the main window's picture.
constexpr qreal kHorizon = 372;

// One house of the town. Columns: left edge, ground line, width, height of
// the walls, dome radius (0 for a flat roof), door position from the left
// edge as a fraction of the width (below 0: no door), number of windows.
struct House {
    qreal left;
    qreal ground;
    qreal width;
    qreal height;
    // The dome is an ellipse 2 radii wide and 1.6 radii high, centred 45% of the way across the
    // roof.
    qreal domeRadius;
    // The door's left edge is at left + width × door.
    qreal door;
    // Spaced evenly: the gap is width / (windows + 1).
    int windows;
};

// Far houses first, so nearer ones are drawn over them.
constexpr std::array<House, 12> kHouses{{
    {430, 420, 60, 34, 0, 0.4, 1},
    {488, 424, 48, 40, 22, -1, 1},
    {250, 428, 70, 38, 0, 0.6, 2},
    {560, 432, 90, 44, 36, 0.3, 2},
    {88, 446, 96, 52, 0, 0.45, 2},
    {318, 448, 84, 58, 40, 0.5, 1},
    {650, 452, 110, 50, 0, 0.2, 3},
    {190, 468, 120, 64, 52, 0.35, 2},
    {410, 474, 130, 60, 0, 0.55, 3},
    {-20, 500, 110, 78, 46, 0.55, 1},
    {560, 510, 150, 74, 60, 0.4, 2},
    {300, 540, 96, 58, 0, 0.3, 1},
}};

// Lit wall face; the shade colour fills the right strip and the dome's right quarter; the opening
// colour fills doors and windows.
const QColor kWallLight(236, 214, 176);
const QColor kWallShade(198, 166, 124);
const QColor kOpening(92, 62, 44);

void drawSky(QPainter& painter) {
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(222, 148, 86));
    sky.setColorAt(0.55, QColor(243, 196, 132));
    sky.setColorAt(1.0, QColor(251, 230, 190));
    painter.fillRect(QRectF(0, 0, kDesertTownWidth, kHorizon + 1), sky);

    // Two suns, the larger one with a wide glow.
    const std::array<std::array<qreal, 3>, 2> suns{{{590, 118, 40}, {668, 168, 22}}};
    for (const auto& [x, y, radius] : suns) {
        // The glow reaches three radii and fades to fully transparent at its edge; the solid disc
        // is drawn over it.
        QRadialGradient glow(QPointF(x, y), radius * 3);
        glow.setColorAt(0.0, QColor(255, 250, 230, 200));
        glow.setColorAt(0.35, QColor(255, 240, 200, 90));
        glow.setColorAt(1.0, QColor(255, 240, 200, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(x, y), radius * 3, radius * 3);
        painter.setBrush(QColor(255, 249, 228));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
}

void drawLand(QPainter& painter) {
    painter.setPen(Qt::NoPen);

    // Far mesas, hazy.
    QPainterPath mesas;
    // The outline runs from the horizon up along the peaks and back down to the horizon at the
    // right edge.
    mesas.moveTo(0, kHorizon);
    mesas.lineTo(0, 318);
    mesas.lineTo(46, 312);
    mesas.lineTo(58, 292);
    mesas.lineTo(152, 290);
    mesas.lineTo(170, 318);
    mesas.lineTo(300, 326);
    mesas.lineTo(330, 300);
    mesas.lineTo(372, 298);
    mesas.lineTo(392, 330);
    mesas.lineTo(560, 336);
    mesas.lineTo(600, 306);
    mesas.lineTo(700, 302);
    mesas.lineTo(728, 326);
    mesas.lineTo(800, 330);
    mesas.lineTo(800, kHorizon);
    mesas.closeSubpath();
    painter.setBrush(QColor(196, 150, 128));
    painter.drawPath(mesas);

    // The plain, darker towards the viewer.
    QLinearGradient plain(0, kHorizon - 20, 0, kDesertTownHeight);
    plain.setColorAt(0.0, QColor(233, 196, 146));
    plain.setColorAt(1.0, QColor(206, 152, 96));
    QPainterPath ground;
    // The ground's curved top lies between about 340 and 380, partly above the horizon, so it
    // covers the mesas' bases.
    ground.moveTo(0, 360);
    ground.cubicTo(180, 340, 300, 380, 470, 362);
    ground.cubicTo(600, 350, 700, 366, 800, 356);
    ground.lineTo(800, kDesertTownHeight);
    ground.lineTo(0, kDesertTownHeight);
    ground.closeSubpath();
    painter.setBrush(plain);
    painter.drawPath(ground);

    // A dune in front, and the pale road winding into town.
    QPainterPath dune;
    dune.moveTo(0, 590);
    dune.cubicTo(160, 560, 320, 600, 520, 588);
    dune.cubicTo(640, 580, 740, 600, 800, 596);
    dune.lineTo(800, kDesertTownHeight);
    dune.lineTo(0, kDesertTownHeight);
    dune.closeSubpath();
    painter.setBrush(QColor(214, 164, 108));
    painter.drawPath(dune);

    QPainterPath road;
    // The road climbs from the bottom edge to a 30-wide end at y 478 and comes back down,
    // narrowing into the distance.
    road.moveTo(360, kDesertTownHeight);
    road.cubicTo(400, 600, 470, 560, 430, 520);
    road.cubicTo(410, 500, 440, 484, 470, 478);
    road.lineTo(500, 478);
    road.cubicTo(470, 490, 462, 506, 482, 524);
    road.cubicTo(530, 566, 520, 610, 520, kDesertTownHeight);
    road.closeSubpath();
    painter.setBrush(QColor(240, 212, 166));
    painter.drawPath(road);
}

// Drawn before the houses, so a house in front covers part of it: the one at left 88 hides the
// mast from y 394 to 446.
void drawTower(QPainter& painter) {
    // A slender mast with rings, taller than every roof.
    const qreal x = 150;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 128, 112));
    // The mast runs from y 238 down to 468, just under the base block's top.
    painter.drawRect(QRectF(x - 5, 238, 10, 230));
    painter.setBrush(QColor(120, 100, 88));
    for (qreal y : {262.0, 300.0, 338.0}) painter.drawRoundedRect(QRectF(x - 13, y, 26, 8), 3, 3);
    painter.drawEllipse(QPointF(x, 234), 7, 7);
    painter.setBrush(QColor(170, 148, 128));
    painter.drawRect(QRectF(x - 18, 452, 36, 18));
}

void drawHouse(QPainter& painter, const House& house) {
    const qreal top = house.ground - house.height;
    const QRectF walls(house.left, top, house.width, house.height);
    const qreal shadeWidth = house.width * 0.28;

    // Ground shadow to the right, away from the suns.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 80, 50, 60));
    // The shadow begins 30% of the way across, is almost as wide as the house, and is centred 1
    // above the ground line.
    painter.drawEllipse(QRectF(house.left + house.width * 0.3, house.ground - 6, house.width * 0.95, 14));

    painter.setBrush(kWallLight);
    painter.drawRoundedRect(walls, 8, 8);
    painter.setBrush(kWallShade);
    painter.drawRoundedRect(QRectF(walls.right() - shadeWidth, top, shadeWidth, house.height), 6, 6);

    if (house.domeRadius > 0) {
        // 4 below the wall top, so the dome's chord sits inside the wall.
        const QPointF centre(house.left + house.width * 0.45, top + 4);
        const QRectF dome(centre.x() - house.domeRadius, centre.y() - house.domeRadius * 0.8,
                          house.domeRadius * 2, house.domeRadius * 1.6);
        painter.setBrush(kWallLight);
        // Qt's angles are in sixteenths of a degree: 0 to 180 × 16 is the upper half of the
        // ellipse.
        painter.drawChord(dome, 0, 180 * 16);
        painter.setBrush(kWallShade);
        // Trimming 1.1 radii off the left gives a narrower ellipse on the right; its upper-right
        // quarter is the shaded side of the dome.
        painter.drawChord(dome.adjusted(house.domeRadius * 1.1, 0, 0, 0), 0, 90 * 16);
    } else {
        // A parapet along the flat roof.
        painter.setBrush(kWallShade);
        painter.drawRect(QRectF(house.left + 2, top - 3, house.width - 4, 4));
    }

    painter.setBrush(kOpening);
    if (house.door >= 0) {
        // At most 22, else 20% of the width: a 60-wide house gets a door 12 wide, a 130-wide one a
        // door 22 wide.
        const qreal doorWidth = qMin<qreal>(22, house.width * 0.2);
        const qreal doorHeight = house.height * 0.55;
        const qreal doorLeft = house.left + house.width * house.door;
        QPainterPath door;
        door.moveTo(doorLeft, house.ground);
        door.lineTo(doorLeft, house.ground - doorHeight + doorWidth / 2);
        // Straight sides up to half a door width below the top, then an arc from 180° swept −180°,
        // so the semicircle crosses the top to the right side.
        door.arcTo(QRectF(doorLeft, house.ground - doorHeight, doorWidth, doorWidth), 180, -180);
        door.lineTo(doorLeft + doorWidth, house.ground);
        door.closeSubpath();
        painter.drawPath(door);
    }
    for (int i = 0; i < house.windows; ++i) {
        const qreal spacing = house.width / (house.windows + 1);
        const qreal x = house.left + spacing * (i + 1) - 5;
        // A window within 22 of the door's left edge is left out. For the first house: spacing 30,
        // x = 430 + 30 − 5 = 455, door at 430 + 24 = 454, so its only window is skipped.
        if (house.door >= 0 && qAbs(x - (house.left + house.width * house.door)) < 22) continue;
        // 10 × 8 windows, 22% of the wall height below the top.
        painter.drawRoundedRect(QRectF(x, top + house.height * 0.22, 10, 8), 4, 4);
    }
}

void paintScene(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    drawSky(painter);
    drawLand(painter);
    drawTower(painter);
    // The table is ordered far to near, and each house covers those before it.
    for (const House& house : kHouses) drawHouse(painter, house);

    // A few stones on the dune.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 110, 80));
    painter.drawEllipse(QRectF(120, 608, 26, 12));
    painter.drawEllipse(QRectF(640, 620, 34, 14));
    painter.drawEllipse(QRectF(676, 626, 14, 8));
}

QPixmap blankPixmap(QSize logicalSize, qreal devicePixelRatio) {
    // Sized in device pixels, with the ratio set so painting uses logical units: 800 × 655 at 2.0
    // is 1600 × 1310 pixels.
    QPixmap pixmap(logicalSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace

QPixmap desertTownPicture(qreal devicePixelRatio) {
    QPixmap pixmap = blankPixmap(QSize(kDesertTownWidth, kDesertTownHeight), devicePixelRatio);
    QPainter painter(&pixmap);
    paintScene(painter);
    return pixmap;
}

QPixmap fadedDesertTownPicture(QSize logicalSize, qreal devicePixelRatio) {
    QPixmap pixmap = blankPixmap(logicalSize, devicePixelRatio);
    QPainter painter(&pixmap);
    // Scaled to the width; the band around the town stays in view.
    const qreal scale = static_cast<qreal>(logicalSize.width()) / kDesertTownWidth;
    // 430 is the town's middle in scene coordinates, scaled to the output.
    const qreal townMiddle = 430 * scale;
    // Translating before scaling keeps the shift in output units. E.g. 400 × 300: scale 0.5,
    // middle 215, shift 150 − 215 = −65.
    painter.translate(0, logicalSize.height() / 2.0 - townMiddle);
    painter.scale(scale, scale);
    paintScene(painter);
    // Reset so the veil covers the whole pixmap in logical coordinates.
    painter.resetTransform();
    // Alpha 175 of 255: the scene shows faintly through the near-white.
    painter.fillRect(QRect(QPoint(0, 0), logicalSize), QColor(255, 252, 245, 175));
    return pixmap;
}

}  // namespace npcgen
