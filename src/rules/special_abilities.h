#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "character/character.h"
#include "character/npc_record.h"

namespace npcgen {

// What a special-abilities row asks beyond the species. Only the Aqualish
// have two rows, told apart by the money: savages and shamans carry none.
enum class AbilityCondition : std::uint8_t { Always, CreditsAtMost5, CreditsAbove5 };

// The special abilities of a species.
struct SpecialAbilityRow {
    std::string_view speciesName;
    AbilityCondition condition;
    std::string_view text;
};

// The special abilities, in the order they are tested. Six species have
// none: Gamorian, Human, Rodian, Ithorian, Duros and Devaronian. Each text
// is what follows the header on its sheet line, however long ("Givin"
// keeps its two blanks after "Vacuum protection:").
inline constexpr std::array<SpecialAbilityRow, 13> SpecialAbilityTexts{{
    // speciesName, condition,
    //  text
    {"Mon Calamari", AbilityCondition::Always,
     "Moist environment: +1D to dexterity, perception and strength in moist environments. Dry environment: -1D to dexterity, perception and strength in dry environments. Aquatic: Breathe both air and water and can withstand ocean depth pressure."},
    {"Sullustan", AbilityCondition::Always,
     "Enhanced senses: +2D to perception and search checks. Location sense: Never gets lost in a place he has visited before. +1D to astrogation rolls when jumping to a system he knows."},
    {"Twi\u00B4lek", AbilityCondition::Always,
     "Head-tales: Can communicate silently with head-tales."},
    {"Wookiee", AbilityCondition::Always,
     "Berserker rage: +2D to damage when brawling, -2D to non-strength attributes and skills (see Valdoran 2ed. R&E page 218). Climbing claws: +2D to climbing"},
    {"Aqualish", AbilityCondition::CreditsAtMost5,
     "Fins: +2D to swimming, -2D when using equipment not designed for fins"},
    {"Aqualish", AbilityCondition::CreditsAbove5,
     "Aquatic: At home in water."},
    {"Barabel", AbilityCondition::Always,
     "Natural body armor: +2D phy., +1D ene. Radiation resistence: +2D when resisting the effects of radiation. Vision: Barabels can see infrared radiation and can see heat differentials in complete darkness."},
    {"Verpine", AbilityCondition::Always,
     "Body armor: +1D phy. Microscopic sight: +1D to search when looking for small objects. Organic telecommunication: Can send and receive radio waves to and from other verpine (range 1 km). Technical bonus: +2D when using technical skills."},
    {"Bith", AbilityCondition::Always,
     "Vision: +1D to skills involving objects less than 30 centimeters away, -1D for any visual-based action more than 20 meters away, cannot see more than 40 meters. Scent: +1D to Perception skills when pertaining to actions and people within three meters. Manual Dexterity: +1D to performance of fine motor skills."},
    {"Givin", AbilityCondition::Always,
     "Mathematical aptitude: +2D to astrogation. Vacuum protection:  Every Givin has a built-in vacuum suit which will protect it from a vacuum or harsh elements. Add +2D to a Givin's Strength or stamina rolls when resisting such extremes. For a Givin to survive 24 standard hours in a complete vacuum, it must make an Easy roll, with the difficulty level increasing by one every hour thereafter. Increased Consumption: Givin must eat at least three times the food a normal Human would consume or they lose the above protection. Roughly, a Givin must consume about nine kilograms of food over a 24 hour period to remain healthy."},
    {"Weequay", AbilityCondition::Always,
     "Short-Range Communication: Weequays of the same clan are capable of communicating with one another through complex pheromones. Aside from Jedi sensing abilities, no other species are known to be able to sense this form of communication. This form is as complex and clear to them as speech is to other species."},
    {"Gran", AbilityCondition::Always,
     "Vision: Grans' unique combination of eyestalks gives them a larger spectrum of vision than other species. They can see well into the infrared range (no penalties in darkness), and gain a bonus of +1D to notice sudden movements."},
    {"Quarren", AbilityCondition::Always,
     "Aquatic: Quarren can breathe both air and water and can withstand extreme pressures found in ocean depths."},
}};

// The swimming move the water species show after their move.
struct SwimmingMove {
    Species species;
    int move;
};
inline constexpr std::array<SwimmingMove, 2> SwimmingMoves{{
    {speciesFromText("Aqualish"), 5},
    {speciesFromText("Quarren"), 10},
}};

// Gives the character its species' special abilities, if it has any, and
// its move (with the swimming move of the two water species).
void addSpecialAbilitiesAndMove(const NpcRecord& record, Character& character);

}  // namespace npcgen
