#pragma once

#include <QFont>

namespace npcgen {

// The plain sans-serif face of the windows ("MS Sans Serif"), or the closest
// installed one of similar width.
QFont sansSerifFont(qreal pointSize, bool bold);

// The decorative face of the option frames' captions ("Papyrus"), or a
// serif face where it is missing.
QFont captionFont(qreal pointSize, bool bold);

}  // namespace npcgen
