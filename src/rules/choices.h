#pragma once

#include <array>

#include "character/generator_options.h"
#include "character/npc_record.h"
#include "random/random_source.h"
#include "game/species_and_class.h"

namespace npcgen {

// The species for each result of the species roll; index = roll - 1. Every
// roll of 18 or more ("Mostly humans" draws up to 70) gives "Human".
inline constexpr std::array<Species, 18> SpeciesRollTable{
    speciesFromText("Rodian"),        //  1
    speciesFromText("Gamorian"),      //  2
    speciesFromText("Ithorian"),      //  3
    speciesFromText("Mon Calamari"),  //  4
    speciesFromText("Sullustan"),     //  5
    speciesFromText("Twi\u00B4lek"),  //  6
    speciesFromText("Wookiee"),       //  7
    speciesFromText("Aqualish"),      //  8
    speciesFromText("Barabel"),       //  9
    speciesFromText("Duros"),         // 10
    speciesFromText("Verpine"),       // 11
    speciesFromText("Devaronian"),    // 12
    speciesFromText("Bith"),          // 13
    speciesFromText("Givin"),         // 14
    speciesFromText("Gran"),          // 15
    speciesFromText("Quarren"),       // 16
    speciesFromText("Weequay"),       // 17
    speciesFromText("Human"),         // 18 and above
};

// The class for each result of the class roll; index = roll - 1.
// "shaman" and "savage" hold the two highest results, which "No shamans or
// savages" leaves out by drawing from 1 to 11 only.
inline constexpr std::array<CharacterClass, 13> ClassRollTable{
    classFromText("bountyhunter/outlaw"),  //  1
    classFromText("forceuser"),            //  2
    classFromText("mechanic"),             //  3
    classFromText("merchant"),             //  4
    classFromText("pilot"),                //  5
    classFromText("scout"),                //  6
    classFromText("smuggler/pirate"),      //  7
    classFromText("soldier"),              //  8
    classFromText("thief/agent"),          //  9
    classFromText("gambler"),              // 10
    classFromText("doctor"),               // 11
    classFromText("shaman"),               // 12
    classFromText("savage"),               // 13
};

// Sets the record's level, species and class from the options, drawing the
// species (after a re-seed) and then the class where "Random" is chosen.
void applyChoices(const GeneratorOptions& options, NpcRecord& record, RandomSource& random);

}  // namespace npcgen
