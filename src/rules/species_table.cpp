#include "rules/species_table.h"

namespace npcgen {
namespace {

// The table is indexed by Species; each row must carry that species' text.
constexpr bool rowsMatchSpecies() {
    for (std::size_t i = 0; i < kSpeciesCount; ++i) {
        if (SpeciesTable[i].speciesName != SpeciesTexts[i]) return false;
    }
    return true;
}
static_assert(rowsMatchSpecies(), "SpeciesTable rows must follow the Species order");

}  // namespace

void lookupSpecies(NpcRecord& record) {
    const SpeciesEntry& entry = speciesEntry(record.species);
    record.attributes = {entry.dexterityPips, entry.knowledgePips, entry.mechanicalPips,
                         entry.perceptionPips,  entry.strengthPips,  entry.technicalPips};
    record.move = entry.move;
}

}  // namespace npcgen
