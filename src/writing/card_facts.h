#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/character.h"
#include "game/attribute.h"
#include "reading/equipment_items.h"
#include "reading/item_stats.h"
#include "writing/token_art.h"

namespace npcgen {

// A skill as a card shows it: "Blaster" "4D+1".
struct CardSkill {
    std::string_view name;
    std::string dice;
};

// An attribute with its dice code and the skills rated on it.
struct CardAttribute {
    std::string_view name;  // "Dexterity"
    std::string dice;
    std::vector<CardSkill> skills;
};

// A group of the equipment ("Weapons:"), with its items as the sheet
// writes them, in sheet order.
struct CardItemGroup {
    std::string_view caption;
    std::vector<std::string_view> items;
};

// A part of a line that names something of its own: one special ability,
// its name (empty for the text before the first name) and what it says.
struct CardPart {
    std::string_view name;
    std::string_view text;
};

// A line of a card: the sheet's label ("FORCE POINTS?:"), the card's
// caption for it ("Force points:"), and its value as the sheet writes it;
// for special abilities, the abilities it names too. A front end shows
// either wording, whichever its cards have always shown.
struct CardLine {
    std::string_view label;
    std::string_view caption;
    std::string value;
    std::vector<CardPart> parts;
};

// One field of the character's story, in the order the sheet shows them.
struct CardStoryLine {
    std::string_view key;      // "looks", as the story tables and JSON name it
    std::string_view caption;  // "Looks"
    std::string_view text;
    // Whether the field is for the game master's eyes only (a secret),
    // which a card meant for players leaves out.
    bool gameMasterOnly = false;
};

// One of the character's ties to another of the cast, as a card shows it:
// after the story, each tie on a line of its own.
struct CardTie {
    // The tie's words, the other's name among them, at `nameAt` for
    // `nameSize` bytes (0 when they name nobody of the cast).
    std::string_view text;
    std::size_t nameAt = 0;
    std::size_t nameSize = 0;
    // The character it names: its place in the cast; none when it names
    // nobody of the cast (a name typed over, a sheet deleted), which the
    // card says (kLooseTieNote) rather than drop the tie.
    std::optional<std::size_t> other;
    // Its kind ("debt"), the label of its edge on the map; empty for words
    // of no tie entry.
    std::string_view kind;
    // A tie the holder keeps secret: it stands with the secret, for the
    // game master's eyes only, and a card meant for players leaves it out.
    bool gameMasterOnly = false;
};

// The captions of a card's ties, and what a card adds to a tie that names
// nobody of the cast.
inline constexpr std::string_view kTiesCaption = "Ties";
inline constexpr std::string_view kTieCaption = "Tie";
inline constexpr std::string_view kSecretTieCaption = "Secret tie";
inline constexpr std::string_view kLooseTieNote = "names nobody in this cast";

// What a stat card shows, built once from a character: the window's print
// and PDF cards, the page's cards and Markdown all show these facts, each
// in its own look, and decide nothing of what is on a card themselves.
// Its texts are views of the character's and of its own room, valid while
// the character stands unchanged.
struct CardFacts {
    // The head: the character's token (drawn by tokenSvg()), then the name.
    TokenArt token;
    std::string_view name;
    std::string_view species;
    std::string_view type;
    std::string_view sex;

    // Who the character is, every field of the story it has, in order.
    std::vector<CardStoryLine> story;
    // Its ties to the others of the cast, in the order the sheet shows them.
    std::vector<CardTie> ties;

    // The six attributes in sheet order, each with the skills rated on it;
    // then the skills rated on none; and every skill in sheet order.
    std::array<CardAttribute, kAttributeCount> attributes;
    std::vector<CardSkill> otherSkills;
    std::vector<CardSkill> skills;

    // Weapons, armour and gear, as the core's item reader says each item
    // is, in that order; a card shows the groups that hold something.
    std::array<CardItemGroup, 3> equipment;
    // The money as the sheet writes it, without its full stop: "1234 credits".
    std::optional<std::string> money;
    // Neither an item nor money: the card says "Equipment: none".
    bool noEquipment = false;

    // The sheet's closing lines: Force sensitive, Force points, Character
    // points (the Force lines), special abilities where the sheet has
    // them, and move (with the swimming move, as the sheet writes it).
    std::array<CardLine, 3> forceLines;
    std::optional<CardLine> specialAbilities;
    CardLine move;
    // The move and the swimming move as numbers, for a card that writes
    // them its own way.
    int moveValue = 0;
    std::optional<int> swimmingMove;

    // The game master's notes, as typed.
    std::optional<std::string_view> notes;

    // The character's items, which the groups view (so a card is moved,
    // never copied).
    std::vector<EquipmentItem> itemRoom;
};

// The label of the card line that says there is no equipment, and its value.
inline constexpr std::string_view kNoEquipmentLabel = "Equipment:";
inline constexpr std::string_view kNoEquipmentValue = "none";

// The card of `character`, its items' facts remembered in `memo` from one
// character to the next (one memo serves a whole cast).
CardFacts cardFacts(const Character& character, ItemStatsMemo& memo);
// The same into `card`, whose room is kept from one character to the next.
void cardFacts(const Character& character, ItemStatsMemo& memo, CardFacts& card);

}  // namespace npcgen
