// Feeds any bytes to both ways of reading npcgen's JSON: wherever the quick
// reader reads a document, the full reader must read it too, without a
// refusal, as the same characters and unread parts, which write the same
// sheets. (Where the quick reader gives up, the full one decides alone.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "reading/json_reader.h"
#include "writing/sheet_text.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<npcgen::Roster> quick = npcgen::readJsonQuickly(text);
    const npcgen::Reading full = npcgen::readJsonFully(text);
    if (!quick) return 0;
    check(!full.failure);
    check(full.roster.characters.size() == quick->characters.size());
    check(full.roster == *quick);
    check(npcgen::sheetText(full.roster.characters) == npcgen::sheetText(quick->characters));
    return 0;
}
