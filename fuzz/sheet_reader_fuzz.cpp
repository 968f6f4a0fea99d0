// Feeds any bytes to the reader (sheet text or JSON): it must neither crash
// nor hang, and what it reads from sheet text must be all there, once. The
// bytes also edit a real sheet (numbers of any length, the name): what is
// read must carry exactly the values written, or the sheet must be kept
// whole as unread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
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

// Takes bytes from the front of the fuzzer's input, zeros when it runs out.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
    unsigned next() {
        if (bytes_.empty()) return 0;
        const auto byte = static_cast<unsigned char>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }
    // A whole number as a person might type one: up to 20 digits, leading
    // zeros and a sign included, often near the limit.
    std::string number() {
        const unsigned kind = next() % 4;
        if (kind == 0) return std::to_string(999'998 + static_cast<int>(next() % 5));  // the limit and round it
        std::string digits = next() % 5 == 0 ? "-" : "";
        const unsigned length = 1 + next() % 20;
        for (unsigned i = 0; i < length; ++i) digits.push_back(static_cast<char>('0' + next() % 10));
        return digits;
    }
    std::string word() {
        std::string text;
        const unsigned length = 1 + next() % 12;
        for (unsigned i = 0; i < length; ++i) text.push_back(static_cast<char>((next() % 2 ? 'a' : 'A') + next() % 26));
        return text;
    }

private:
    std::string_view bytes_;
};

// The value a number's text stands for, if within `limit` either way; the
// text itself says whether it is beyond.
bool within(const std::string& text, long long limit, long long& value) {
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    if (negative) digits.remove_prefix(1);
    value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) return false;
    }
    if (negative) value = -value;
    return true;
}

bool leadingZero(const std::string& digits) { return digits.size() > 1 && digits.front() == '0'; }

std::string replacedLine(std::string text, std::string_view header, const std::string& number) {
    const std::size_t at = text.find(header);
    if (at == std::string::npos) return text;
    const std::size_t from = at + header.size();
    std::size_t to = from;
    while (to < text.size() && (text[to] == '-' || (text[to] >= '0' && text[to] <= '9'))) ++to;
    return text.replace(from, to - from, number);
}

void valuesSurvive(std::string_view input) {
    Bytes bytes(input);
    std::uint64_t seed = 0;
    for (int i = 0; i < 8; ++i) seed = seed << 8 | bytes.next();
    npcgen::Pcg32RandomSource random(seed, [] { return std::uint64_t{0}; });
    npcgen::GeneratorOptions options;
    options.experienceChoice = 1 + static_cast<int>(bytes.next() % 6);
    const npcgen::Character original = npcgen::generateCharacters(options, random).at(0);
    std::string text = npcgen::sheetText({&original, 1});

    const std::string name = bytes.word() + (bytes.next() % 2 ? " " + bytes.word() : "");
    text.replace(text.find("NAME: ") + 6, original.name.size(), name);
    const std::string forcePoints = bytes.number();
    const std::string characterPoints = bytes.number();
    const std::string move = bytes.number();
    text = replacedLine(text, "FORCE POINTS?: ", forcePoints);
    text = replacedLine(text, "CHARACTER POINTS: ", characterPoints);
    text = replacedLine(text, "MOVE: ", move);
    std::string money;
    if (original.credits) {
        money = bytes.number();
        if (money.starts_with('-')) money.erase(0, 1);
        const std::size_t at = text.find(" credits.");
        std::size_t from = at;
        while (from > 0 && text[from - 1] >= '0' && text[from - 1] <= '9') --from;
        text.replace(from, at - from, money);
    }

    const npcgen::Reading reading = npcgen::readSheets(text);
    check(!reading.failure);
    const npcgen::Roster& roster = reading.roster;
    long long value = 0;
    const bool fits = within(forcePoints, npcgen::kLargestSheetNumber, value) &&
                      within(characterPoints, npcgen::kLargestSheetNumber, value) &&
                      within(move, npcgen::kLargestSheetNumber, value) &&
                      (money.empty() || leadingZero(money) || within(money, npcgen::kLargestSheetNumber, value));
    if (!fits) {
        // Refused whole, never changed to fit.
        check(roster.characters.empty() && roster.unread.size() == 1);
        check(text.starts_with(roster.unread[0].text));
        return;
    }
    check(roster.characters.size() == 1 && roster.unread.empty());
    const npcgen::Character& read = roster.characters[0];
    check(read.name == name);
    within(forcePoints, npcgen::kLargestSheetNumber, value);
    check(read.forcePoints == value);
    within(characterPoints, npcgen::kLargestSheetNumber, value);
    check(read.characterPoints == value);
    within(move, npcgen::kLargestSheetNumber, value);
    check(read.move == value);
    if (!money.empty() && !leadingZero(money)) {
        within(money, npcgen::kLargestSheetNumber, value);
        check(read.credits == value);
    } else if (!money.empty()) {
        // Money with a leading zero is no money a sheet writes: an item.
        check(!read.credits);
    }
    check(read.skills == original.skills && read.attributes == original.attributes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    valuesSurvive(text);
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
