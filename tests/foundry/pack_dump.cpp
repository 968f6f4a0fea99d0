// Writes the documents of a compendium pack, as npcgen's own reader reads
// them, as one JSON object: each key with its document. The round trip
// through Foundry's command-line tool (round_trip.mjs) reads packs with it.
#include <iostream>

#include <nlohmann/json.hpp>

#include "export/foundry_pack.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: foundry_pack_dump PACK_FOLDER\n";
        return 2;
    }
    const npcgen::FoundryPackReading reading = npcgen::readFoundryPack(argv[1]);
    if (reading.problem) {
        std::cerr << *reading.problem << '\n';
        return 1;
    }
    nlohmann::json documents = nlohmann::json::object();
    for (const npcgen::FoundryPackEntry& entry : reading.entries) {
        documents[entry.key] = nlohmann::json::parse(entry.value);
    }
    std::cout << documents.dump() << '\n';
    return 0;
}
