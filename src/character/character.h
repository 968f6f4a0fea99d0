#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/generator_options.h"
#include "character/sheet_text.h"
#include "character/story.h"
#include "game/attribute.h"

namespace npcgen {

// One skill as the sheet lists it.
struct Skill {
    // The name without the blanks around it: "Grenade", "(A) Medicine: surgery".
    SheetText name;
    // The rating in pips; the sheet shows its dice code.
    int pips = 0;
    // The attribute a skill of the game is rated on; none for the skills
    // rated without one ("Sense", "(A) Medicine", ...) and for skills the
    // game does not know.
    std::optional<Attribute> attribute;

    friend bool operator==(const Skill&, const Skill&) = default;
};

// One piece of the equipment line: one item, or a modifier that reads as the
// start of the next item ("modified (+1D damage) ").
struct EquipmentPiece {
    // Exactly as on the sheet, with the separator that follows it (", " for
    // most, none for a few) and any leading blank.
    SheetText text;
    // The equipment rule that writes this text ("H1", "G19"), or empty for a
    // text no rule writes. Read back from a sheet, a text that two rules
    // write alike names the first of them.
    std::string_view rule;

    friend bool operator==(const EquipmentPiece&, const EquipmentPiece&) = default;
};

// A character sheet as a value: what the rules of a run fill, what the sheet
// reader gives back from text, and what every format writes.
struct Character {
    // The name's words, without the blank the sheet writes after them.
    std::string name;
    // The species text ("Twi´lek") and the class text ("smuggler/pirate"),
    // or whatever a sheet read from outside says.
    SheetText species;
    SheetText className;
    // "Male", "Female", or what a sheet read from outside says.
    SheetText sex;
    // Ratings in pips, by attributeIndex().
    std::array<int, kAttributeCount> attributes{};
    // In sheet order.
    std::vector<Skill> skills;
    // In sheet order.
    std::vector<EquipmentPiece> equipment;
    // The money that closes the equipment line; none for a sheet without
    // money (savages and shamans carry none).
    std::optional<int> credits;
    bool forceSensitive = false;
    int forcePoints = 0;
    int characterPoints = 0;
    // The text after "SPECIAL ABILITIES: ", for a species that has one.
    std::optional<SheetText> specialAbilities;
    int move = 0;
    // The swimming move shown after the move, for the water species.
    std::optional<int> swimmingMove;
    // Who the character is, when a story was asked for or read.
    std::optional<Story> story;
    // The game master's notes typed after the sheet.
    std::optional<Notes> notes;
    // The options the character was made with (its count 1), where a front
    // end knows them: a sheet does not say its level, and a re-roll makes
    // the character again with them.
    std::optional<GeneratorOptions> madeWith;
    // The game master keeps this character: a re-roll of the rest leaves it
    // as it is. No sheet text says so; JSON carries it.
    bool kept = false;

    int pips(Attribute attribute) const { return attributes[attributeIndex(attribute)]; }

    // Empties the lists and the fields a character may lack, keeping the
    // room the lists have grown, so a long run allocates nothing per
    // character; the rules set every other field anew.
    void clear() {
        name.clear();
        skills.clear();
        equipment.clear();
        credits.reset();
        specialAbilities.reset();
        swimmingMove.reset();
        story.reset();
        notes.reset();
        madeWith.reset();
        kept = false;
    }

    friend bool operator==(const Character&, const Character&) = default;
};

}  // namespace npcgen
