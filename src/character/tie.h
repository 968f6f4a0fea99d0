#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "character/sheet_text.h"

namespace npcgen {

// One end of a tie between two characters of a cast, as one of them holds
// it: "Owes Dor Qadall 300 credits". A tie both know of has its other end
// on the other character's sheet, in that character's words; the two ends
// are made together from one tie entry (see story/cast_ties.h), never one
// without the other.
struct Tie {
    // The words as the sheet shows them, the other character's name among
    // them.
    SheetText text;
    // Where the other character's name stands in `text` (bytes), and how
    // long it is; a length of 0 when the text names nobody of the cast.
    std::size_t nameAt = 0;
    std::size_t nameSize = 0;
    // The character the tie names: its place in the cast (the roster's
    // list), none when it names nobody there (a name typed over, a sheet
    // deleted): shown as such, never dropped.
    std::optional<std::size_t> other;
    // What kind of tie it is ("debt", "kin"), from the tie entry its words
    // come from; empty for words of no entry (typed by a game master).
    std::string kind;
    // Whether this is the answering end of its entry (the one who is owed,
    // not the one who owes).
    bool answer = false;
    // Whether the holder keeps it secret: it stands on the holder's SECRET
    // line, not among the ties.
    bool secret = false;

    friend bool operator==(const Tie&, const Tie&) = default;
};

}  // namespace npcgen
