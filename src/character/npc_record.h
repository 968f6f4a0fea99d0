#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/attribute.h"
#include "game/species_and_class.h"

namespace npcgen {

// The nine skill groups, in the order they are processed and written.
enum class SkillGroup : std::uint8_t {
    HeavyWeapons, Combat, Underworld, Piloting, Repair, Trade, Wilderness, Force, Medicine,
};
inline constexpr std::size_t kSkillGroupCount = 9;

// The working record of the character being made: what one rule decides
// and a later rule reads. One record serves a whole run;
// resetForNextCharacter() keeps any value of one character from reaching
// the next.
struct NpcRecord {
    // 1 to 6, from the options.
    std::int16_t experienceLevel = 0;
    Species species = Species::Human;
    CharacterClass characterClass = CharacterClass::Soldier;

    // Attribute ratings in pips, by attributeIndex(): the species base,
    // then raised.
    std::array<std::int16_t, kAttributeCount> attributes{};

    // The species' move.
    std::int16_t move = 0;

    // The class's weight of each group; 0 means the group is left out.
    std::array<std::int16_t, kSkillGroupCount> groupWeight{};
    // The roll that chose each group's package, after overrides. Kept for
    // HeavyWeapons, Combat, Underworld, Repair, Wilderness and Medicine; 0 for
    // the others and for every group the character lacks.
    std::array<std::int16_t, kSkillGroupCount> packageRoll{};
    // The roll that chose the general skill, 1 to 10.
    std::int16_t generalRoll = 0;
    // The character's money; 0 for classes that carry none.
    std::int16_t credits = 0;

    // The species and class as the sheet prints them and the rules compare them.
    std::string_view speciesName() const { return speciesText(species); }
    std::string_view className() const { return classText(characterClass); }

    std::int16_t& pips(Attribute attribute) { return attributes[attributeIndex(attribute)]; }
    std::int16_t pips(Attribute attribute) const { return attributes[attributeIndex(attribute)]; }
    std::int16_t weight(SkillGroup group) const { return groupWeight[static_cast<std::size_t>(group)]; }
    std::int16_t roll(SkillGroup group) const { return packageRoll[static_cast<std::size_t>(group)]; }

    // Clears every weight, package roll, the general roll, credits and move.
    void resetForNextCharacter() {
        groupWeight.fill(0);
        packageRoll.fill(0);
        generalRoll = 0;
        credits = 0;
        move = 0;
    }
};

}  // namespace npcgen
