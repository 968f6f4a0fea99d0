// Feeds any bytes to the reader (sheet text or JSON): it must neither crash
// nor hang, and what it reads from sheet text must be all there, once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reading/sheet_reader.h"
#include "writing/sheet_text.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::size_t nameLines(std::string_view text) {
    std::size_t count = 0;
    for (const std::string_view line : npcgen::textLines(text)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line.size() - start < 5) continue;
        std::string head(line.substr(start, 5));
        for (char& c : head) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (head == "NAME:") ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const npcgen::Reading any = npcgen::readSheetsOrJson(text);
    check(!any.failure || (any.roster.characters.empty() && any.roster.unread.empty()));

    const npcgen::Reading reading = npcgen::readSheets(text);
    if (reading.failure) return 0;
    const npcgen::Roster& roster = reading.roster;

    // Each unread part stands in the text whole, after the one before it.
    std::size_t from = 0;
    std::size_t before = 0;
    std::size_t keptNames = 0;
    for (const npcgen::UnreadPart& part : roster.unread) {
        const std::size_t at = text.find(part.text, from);
        check(at != std::string_view::npos);
        from = at + part.text.size();
        check(part.charactersBefore >= before && part.charactersBefore <= roster.characters.size());
        before = part.charactersBefore;
        keptNames += nameLines(part.text);
    }
    // Every sheet's name line was read as a character or kept in a part:
    // no sheet lost, none read twice.
    check(roster.characters.size() + keptNames == nameLines(text));

    // What was read writes back as sheets that read the same.
    const std::string written = npcgen::sheetText(roster.characters);
    const npcgen::Reading again = npcgen::readSheets(written);
    if (roster.characters.empty()) return 0;
    check(!again.failure && again.roster.unread.empty() && again.roster.characters == roster.characters);
    check(npcgen::sheetText(again.roster.characters) == written);
    return 0;
}
