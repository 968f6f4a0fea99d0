/*
 * Keeps the tie entries behind a shared pointer, marking them changed when a file sets them, and
 * finds a tag name's bit as its index.
 */
#include "story/tie_tables.h"

#include <algorithm>

namespace npcgen {

void TieTables::assign(std::vector<TieEntry> entries) {
    // A fresh vector each time, so copies of the tables still holding the old one keep it
    // unchanged.
    entries_ = std::make_shared<const std::vector<TieEntry>>(std::move(entries));
    changed_ = true;
}

std::optional<unsigned> TieTables::tagBit(std::string_view name) const {
    // With a name listed twice, the first index is its bit.
    const auto found = std::find(tagNames_.begin(), tagNames_.end(), name);
    if (found == tagNames_.end()) return std::nullopt;
    return static_cast<unsigned>(found - tagNames_.begin());
}

}  // namespace npcgen
