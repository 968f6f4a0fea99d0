#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/attribute.h"

namespace npcgen {

// A text of a sheet. One of the game's own texts is held as a view of its
// table, so that a run allocates nothing for it; a text from outside (read
// from a file, typed by a user) is held in a string of its own, shared by
// the copies of the value and never changed, so every view stays valid.
class SheetText {
public:
    SheetText() = default;
    explicit SheetText(std::string text)
        : owned_(std::make_shared<const std::string>(std::move(text))), view_(*owned_) {}

    // One of the game's texts: `text` must live as long as the program.
    static SheetText game(std::string_view text) { return SheetText(text); }

    std::string_view view() const { return view_; }
    bool empty() const { return view_.empty(); }

    friend bool operator==(const SheetText& a, const SheetText& b) { return a.view_ == b.view_; }
    friend bool operator==(const SheetText& a, std::string_view b) { return a.view_ == b; }

private:
    explicit SheetText(std::string_view gameText) : view_(gameText) {}

    std::shared_ptr<const std::string> owned_;
    std::string_view view_;
};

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
    }

    friend bool operator==(const Character&, const Character&) = default;
};

}  // namespace npcgen
