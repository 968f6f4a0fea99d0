#pragma once

#include <QPixmap>

namespace npcgen {

// Size of the desert-town picture in logical pixels.
inline constexpr int kDesertTownWidth = 800;
inline constexpr int kDesertTownHeight = 655;

// The main window's background: a desert town at midday, drawn by code at the
// given device pixel ratio so it stays sharp on high-density screens.
QPixmap desertTownPicture(qreal devicePixelRatio);

// The read-me's background: the same town, smaller and faded towards white
// so dark text over it stays readable.
QPixmap fadedDesertTownPicture(QSize logicalSize, qreal devicePixelRatio);

}  // namespace npcgen
