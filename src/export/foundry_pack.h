#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "writing/foundry_actors.h"

namespace npcgen {

// A Foundry VTT compendium pack on disk: a LevelDB database of JSON
// documents under keys such as "!actors!<id>". Native builds only.

// Writes the entries that `produce` hands to the function it is given into
// a new database at `folder`, which must not exist, a batch at a time; in
// the order of their keys, as forEachFoundryPackEntry() gives them, it
// writes each byte once. Returns a message when it fails.
using FoundryPackSource = std::function<void(const std::function<void(FoundryPackEntry&&)>& put)>;
std::optional<std::string> writeFoundryPack(const std::filesystem::path& folder, const FoundryPackSource& produce);

// The entries of the database at `folder`, in key order, or a message when
// it cannot be read.
struct FoundryPackReading {
    std::vector<FoundryPackEntry> entries;
    std::optional<std::string> problem;
};
FoundryPackReading readFoundryPack(const std::filesystem::path& folder);

}  // namespace npcgen
