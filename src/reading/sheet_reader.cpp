#include "reading/sheet_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "bytes/byte_scan.h"
#include "bytes/utf8_text.h"
#include "game/ascii_case.h"
#include "game/dice_code.h"
#include "rules/special_abilities.h"
#include "story/cast_ties.h"
#include "reading/equipment_items.h"
#include "reading/game_vocabulary.h"
#include "reading/json_reader.h"
#include "bytes/huge_pages.h"
#include "game/sheet_layout.h"
#include "game/sheet_number.h"

namespace npcgen {
namespace {

// No line of a sheet comes near this; a longer one is not read as part of
// a sheet (and keeps the work per line bounded).
constexpr std::size_t kLongestSheetLine = 64 * 1024;

// Room for the skills and the equipment pieces of a sheet a run writes, made
// at once rather than grown.

// Fewer bytes than any sheet a run writes.
constexpr std::size_t kShortestSheet = 400;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Where the first blank or tab stands, or npos.
std::size_t firstBlank(std::string_view text) {
    const auto at = std::find_if(text.begin(), text.end(), isBlank);
    return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

std::string_view trimmedRight(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Characters (not bytes) before `bytes` in a UTF-8 text: the column a
// person counts.
int characterCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// One line of the text, without its line end (and without a byte order
// mark that texts joined together leave at the start of a line). Line n of
// the text is element n - 1 of the lines.
using Line = std::string_view;

// Every line of the text: CR LF, LF and a lone CR each end one.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    // Room for the lines of sheets at once (theirs are some 60 bytes long):
    // counting them first would cost half as much as splitting them.
    lines.reserve(text.size() / 32 + 16);
    std::size_t start = 0;
    while (start < text.size()) {
        // The line ends at its first LF or CR; other control characters (a
        // tab) are part of it. One scan finds either.
        std::size_t end = nextControlOr<>(text, start);
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') end = nextControlOr<>(text, end + 1);
        // A CR ends a line by itself only where no LF follows it.
        const bool crLf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        const std::size_t next = end + (crLf ? 2 : 1);
        std::string_view line = text.substr(start, end - start);
        while (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        lines.push_back(line);
        start = next;
    }
    return lines;
}

bool isEmpty(Line line) { return trimmed(line).empty(); }

// A line of hyphens alone divides two sheets.
bool isSeparator(Line line) {
    const std::string_view text = trimmed(line);
    return text.size() >= 3 && text.find_first_not_of('-') == std::string_view::npos;
}

// The header without its blank, as a line is matched against it.
std::string_view bare(std::string_view header) { return trimmedRight(header); }

bool startsSheet(Line line) { return startsWithIgnoringCase(trimmed(line), bare(kNameHeader)); }

// A reason a sheet could not be read, and where.
struct Problem {
    std::size_t line = 0;       // index into the lines
    std::size_t byte = 0;       // byte within that line
    std::string what;
};

// The range of the numbers a sheet holds, for messages.
std::string numberRange() {
    return "from -" + std::to_string(kLargestSheetNumber) + " to " + std::to_string(kLargestSheetNumber);
}

SheetText gameOrOwn(std::optional<std::string_view> known, std::string_view text) {
    return known ? SheetText::game(*known) : SheetText(std::string(text));
}

// The ties of a TIES line, as typed; whom they name is found once the
// whole cast is read.
std::vector<Tie> tiesFrom(std::string_view text) {
    std::vector<Tie> ties;
    while (true) {
        const std::size_t separator = text.find(kTieSeparator);
        ties.emplace_back().text = SheetText(std::string(text.substr(0, separator)));
        if (separator == std::string_view::npos) break;
        text.remove_prefix(separator + kTieSeparator.size());
    }
    return ties;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Lists a sheet's skills and equipment are read into before they go to the
// character at their size: their room is kept from sheet to sheet, and a
// large text's characters take no more memory than they need.
struct ListRoom {
    std::vector<Skill> skills;
    std::vector<EquipmentPiece> equipment;
};

// Moves what `room` holds into `list`, made exactly as large.
template <class T>
void moveInto(std::vector<T>& room, std::vector<T>& list) {
    list.reserve(room.size());
    list.assign(std::make_move_iterator(room.begin()), std::make_move_iterator(room.end()));
}

// Reads one sheet, line by line, from its name line to its move line.
class SheetParser {
public:
    SheetParser(const std::vector<Line>& lines, std::size_t first, std::size_t end, ListRoom& room)
        : lines_(lines), next_(first), end_(end), room_(room) {}

    // The character, or the first problem met. On success, next() is the
    // line after the move line.
    std::optional<Problem> parse(Character& character) {
        character = Character{};
        if (auto problem = nameClassAndSex(character)) return problem;
        if (auto problem = attributes(character)) return problem;
        if (auto problem = skills(character)) return problem;
        if (auto problem = equipment(character)) return problem;
        if (auto problem = forceLines(character)) return problem;
        if (auto problem = abilitiesAndMove(character)) return problem;
        story(character);
        return std::nullopt;
    }

    std::size_t next() const { return next_; }

private:
    // The next line that is not empty, if it starts with `header` (matched
    // ignoring case and the header's last blank); what follows the header.
    std::optional<std::string_view> take(std::string_view header) {
        skipEmpty();
        if (next_ == end_) return std::nullopt;
        const std::string_view text = trimmedRight(lines_[next_]);
        const std::string_view head = bare(header);
        const std::size_t indent = text.empty() || !isBlank(text.front()) ? 0 : text.find_first_not_of(" \t");
        if (indent == std::string_view::npos) return std::nullopt;
        const std::string_view start = text.substr(indent);
        if (!start.starts_with(head) && !startsWithIgnoringCase(start, head)) return std::nullopt;
        current_ = next_++;
        restStart_ = indent + head.size();
        return text.substr(restStart_);
    }

    void skipEmpty() {
        while (next_ < end_ && isEmpty(lines_[next_])) ++next_;
    }

    Problem expectedLine(std::string_view what) {
        skipEmpty();
        const std::string expected = "expected a line starting with " + std::string(what);
        if (next_ < lines_.size()) return {next_, 0, expected};
        return {lines_.size() - 1, lines_.back().size(), expected + ", found the end of the text"};
    }

    // A problem at a place in the current line's text after the header.
    Problem at(std::string_view rest, std::string_view spot, std::string what) const {
        const std::size_t byte = restStart_ + static_cast<std::size_t>(spot.data() - rest.data());
        return {current_, byte, std::move(what)};
    }

    std::optional<Problem> tooLong() const {
        if (lines_[current_].size() <= kLongestSheetLine) return std::nullopt;
        return Problem{current_, 0, "the line is too long to be part of a sheet"};
    }

    std::optional<Problem> nameClassAndSex(Character& character) {
        const auto name = take(kNameHeader);
        if (!name) return expectedLine(quoted(bare(kNameHeader)));
        if (auto problem = tooLong()) return problem;
        character.name = std::string(trimmed(*name));

        const auto speciesAndClass = take(kTypeHeader);
        if (!speciesAndClass) return expectedLine(quoted(bare(kTypeHeader)));
        if (auto problem = tooLong()) return problem;
        readSpeciesAndClass(trimmed(*speciesAndClass), character);

        const auto sex = take(kSexHeader);
        if (!sex) return expectedLine(quoted(bare(kSexHeader)));
        if (auto problem = tooLong()) return problem;
        const std::string_view sexText = trimmed(*sex);
        character.sex = gameOrOwn(knownSex(sexText), sexText);
        return std::nullopt;
    }

    // "Mon Calamari bountyhunter/outlaw": the species may hold blanks, so
    // where a species the game knows opens the line, the class is what
    // follows it; otherwise the class is the last word.
    static void readSpeciesAndClass(std::string_view text, Character& character) {
        std::string_view species = text;
        std::string_view className;
        if (!knownSpecies(text)) {
            std::size_t cut = std::string_view::npos;
            for (std::size_t blank = text.find(' '); blank != std::string_view::npos; blank = text.find(' ', blank + 1)) {
                if (knownSpecies(text.substr(0, blank))) cut = blank;
            }
            if (cut == std::string_view::npos) cut = text.rfind(' ');
            if (cut != std::string_view::npos) {
                species = trimmed(text.substr(0, cut));
                className = trimmed(text.substr(cut + 1));
            }
        }
        character.species = gameOrOwn(knownSpecies(species), species);
        character.className = gameOrOwn(knownClass(className), className);
    }

    // The attribute line: the six attributes, each once, in any order.
    std::optional<Problem> attributes(Character& character) {
        skipEmpty();
        const auto opensTheLine = [this](const AttributeWords& words) {
            return next_ < end_ && startsWithIgnoringCase(trimmed(lines_[next_]), words.header);
        };
        if (std::none_of(AttributeTable.begin(), AttributeTable.end(), opensTheLine)) {
            return expectedLine(quoted(AttributeTable[0].header));
        }
        current_ = next_++;
        if (auto problem = tooLong()) return problem;
        const std::string_view line = trimmedRight(lines_[current_]);
        restStart_ = 0;
        std::string_view rest = line;
        if (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);

        std::array<bool, kAttributeCount> seen{};
        std::size_t seenCount = 0;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view entry = trimmed(rest.substr(0, comma));
            const std::size_t blank = firstBlank(entry);
            const std::string_view header = entry.substr(0, blank);
            // Runs write the six in sheet order and upper case: look there first.
            const std::size_t expected = std::min<std::size_t>(seenCount, kAttributeCount - 1);
            const auto known = AttributeTable[expected].header == header
                                   ? AttributeTable.begin() + static_cast<std::ptrdiff_t>(expected)
                                   : std::find_if(AttributeTable.begin(), AttributeTable.end(),
                                                  [&](const AttributeWords& words) {
                                                      return equalsIgnoringCase(words.header, header);
                                                  });
            if (known == AttributeTable.end()) {
                return at(line, entry.empty() ? rest : entry,
                          "expected DEXTERITY, KNOWLEDGE, MECHANICAL, PERCEPTION, STRENGTH and TECHNICAL, each "
                          "with a dice code");
            }
            const std::size_t index = static_cast<std::size_t>(known - AttributeTable.begin());
            const std::string_view code = blank == std::string_view::npos ? entry.substr(entry.size()) : trimmed(entry.substr(blank));
            const SheetNumber pips = diceCodePips(code);
            if (pips.result == SheetNumber::Result::OutOfRange) {
                return at(line, code, "expected a dice code of 0 to " + std::to_string(kLargestSheetNumber) +
                                          " pips after " + quoted(known->header));
            }
            if (!pips.read()) return at(line, code, "expected a dice code such as 2D+1 after " + quoted(known->header));
            if (seen[index]) return at(line, entry, quoted(known->header) + " stands twice");
            seen[index] = true;
            ++seenCount;
            character.attributes[index] = pips.value;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        const auto missing = std::find(seen.begin(), seen.end(), false);
        if (missing != seen.end()) {
            const std::size_t index = static_cast<std::size_t>(missing - seen.begin());
            return at(line, line.substr(line.size()), "expected " + quoted(AttributeTable[index].header) + " too");
        }
        return std::nullopt;
    }

    std::optional<Problem> skills(Character& character) {
        const auto line = take(kSkillsHeader);
        if (!line) return expectedLine(quoted(bare(kSkillsHeader)));
        if (auto problem = tooLong()) return problem;
        const std::string_view rest = *line;
        std::vector<Skill>& skills = room_.skills;
        skills.clear();
        std::size_t nameStart = std::string_view::npos;
        std::size_t nameEnd = 0;
        std::size_t at = 0;
        while (true) {
            while (at < rest.size() && isBlank(rest[at])) ++at;
            if (at == rest.size()) break;
            std::size_t end = at;
            while (end < rest.size() && !isBlank(rest[end])) ++end;
            const std::string_view word = rest.substr(at, end - at);
            // A dice code starts with a digit; a name's words rarely do.
            const bool mayBeDice = word.front() >= '0' && word.front() <= '9';
            const SheetNumber pips = mayBeDice ? diceCodePips(word) : SheetNumber{};
            if (pips.result == SheetNumber::Result::OutOfRange) {
                return this->at(rest, word, "expected a dice code of 0 to " + std::to_string(kLargestSheetNumber) +
                                                " pips, found " + quoted(word));
            }
            if (pips.read()) {
                if (nameStart == std::string_view::npos) {
                    return this->at(rest, word, "expected a skill's name before " + quoted(word));
                }
                addSkill(rest.substr(nameStart, nameEnd - nameStart), pips.value, skills);
                nameStart = std::string_view::npos;
            } else {
                if (nameStart == std::string_view::npos) nameStart = at;
                nameEnd = end;
            }
            at = end;
        }
        if (nameStart != std::string_view::npos) {
            const std::string_view name = rest.substr(nameStart, nameEnd - nameStart);
            return this->at(rest, rest.substr(nameEnd), "expected a dice code after " + quoted(name));
        }
        moveInto(skills, character.skills);
        return std::nullopt;
    }

    static void addSkill(std::string_view name, int pips, std::vector<Skill>& skills) {
        if (const auto known = knownSkill(name)) {
            skills.push_back({SheetText::game(known->name), pips, known->attribute});
            return;
        }
        // A name the game writes otherwise still tells its attribute.
        const auto alike = knownSkillIgnoringCase(name);
        skills.push_back({SheetText(std::string(name)), pips, alike ? alike->attribute : std::nullopt});
    }

    std::optional<Problem> equipment(Character& character) {
        const auto line = take(kEquipmentHeader);
        if (!line) return expectedLine(quoted(bare(kEquipmentHeader)));
        if (auto problem = tooLong()) return problem;
        std::string_view body = *line;
        // The money closes the line: a number, a blank and "credits.".
        const std::string_view word = bare(kCreditsWord);  // " credits."
        std::string_view tail = body;
        if (!tail.empty() && tail.back() == '.') tail.remove_suffix(1);
        const std::string_view creditsWord = word.substr(1, word.size() - 2);  // "credits"
        if (tail.size() > creditsWord.size() &&
            equalsIgnoringCase(tail.substr(tail.size() - creditsWord.size()), creditsWord)) {
            std::string_view number = trimmedRight(tail.substr(0, tail.size() - creditsWord.size()));
            std::size_t digits = number.size();
            while (digits > 0 && number[digits - 1] >= '0' && number[digits - 1] <= '9') --digits;
            // Digits after a comma or a full stop belong to an item ("spice
            // worth of 1,000 credits"), and a number with a leading zero is
            // not one a sheet writes: both stay with the items.
            const std::string_view money = number.substr(digits);
            const bool standsAlone = digits == 0 || (number[digits - 1] != ',' && number[digits - 1] != '.');
            const bool plain = !money.empty() && (money.front() != '0' || money.size() == 1);
            if (standsAlone && plain) {
                const SheetNumber credits = sheetDigits(money);
                if (!credits.read()) return at(*line, money, "expected at most " + std::to_string(kLargestSheetNumber) + " credits");
                character.credits = credits.value;
                body = body.substr(0, digits);
            }
        }
        equipmentPieces(body, room_.equipment);
        moveInto(room_.equipment, character.equipment);
        return std::nullopt;
    }

    std::optional<Problem> forceLines(Character& character) {
        const auto sensitive = take(kForceSensitiveHeader);
        if (!sensitive) return expectedLine(quoted(bare(kForceSensitiveHeader)));
        const std::string_view answer = trimmed(*sensitive);
        if (equalsIgnoringCase(answer, kNoYes[1])) {
            character.forceSensitive = true;
        } else if (!equalsIgnoringCase(answer, kNoYes[0])) {
            return at(*sensitive, answer, "expected Yes or No");
        }

        const auto forcePoints = take(kForcePointsHeader);
        if (!forcePoints) return expectedLine(quoted(bare(kForcePointsHeader)));
        if (auto problem = number(*forcePoints, character.forcePoints)) return problem;

        const auto characterPoints = take(kCharacterPointsHeader);
        if (!characterPoints) return expectedLine(quoted(bare(kCharacterPointsHeader)));
        return number(*characterPoints, character.characterPoints);
    }

    std::optional<Problem> number(std::string_view rest, int& value) {
        const std::string_view text = trimmed(rest);
        const SheetNumber parsed = sheetNumber(text);
        if (parsed.result == SheetNumber::Result::OutOfRange) return at(rest, text, "expected a whole number " + numberRange());
        if (!parsed.read()) return at(rest, text, "expected a whole number");
        value = parsed.value;
        return std::nullopt;
    }

    std::optional<Problem> abilitiesAndMove(Character& character) {
        if (const auto abilities = take(kSpecialAbilitiesHeader)) {
            if (auto problem = tooLong()) return problem;
            const std::string_view text = trimmed(*abilities);
            character.specialAbilities = gameOrOwn(knownSpecialAbilities(text), text);
        }
        const auto move = take(kMoveHeader);
        if (!move) {
            const std::string moveHeader = quoted(bare(kMoveHeader));
            return expectedLine(character.specialAbilities
                                    ? moveHeader
                                    : quoted(bare(kSpecialAbilitiesHeader)) + " or " + moveHeader);
        }
        const std::string_view rest = trimmed(*move);
        std::size_t digits = 0;
        while (digits < rest.size() && ((rest[digits] >= '0' && rest[digits] <= '9') || (digits == 0 && rest[0] == '-'))) {
            ++digits;
        }
        if (auto problem = number(rest.substr(0, digits), character.move)) return problem;
        const std::string_view after = trimmed(rest.substr(digits));
        if (after.empty()) return std::nullopt;
        // " (swimming: 10)"
        const std::string_view open = trimmed(kSwimmingOpen);  // "(swimming:"
        const std::string_view close = kSwimmingClose;
        if (startsWithIgnoringCase(after, open) && after.ends_with(close)) {
            const std::string_view inside = trimmed(after.substr(open.size(), after.size() - open.size() - close.size()));
            const SheetNumber swimming = sheetNumber(inside);
            if (swimming.result == SheetNumber::Result::OutOfRange) {
                return at(*move, inside, "expected a swimming move " + numberRange());
            }
            if (swimming.read()) {
                character.swimmingMove = swimming.value;
                return std::nullopt;
            }
        }
        return at(*move, after, "expected " + quoted(std::string(trimmed(kSwimmingOpen)) + " N)") +
                                    " or the end of the line after the move");
    }

    // The story block after the move line, if the sheet has one: its lines
    // in any order, each field once, as typed. Without one, the sheet ends
    // at its move line.
    void story(Character& character) {
        Story story;
        std::size_t after = next_;
        bool found = false;
        bool tiesRead = false;
        while (true) {
            skipEmpty();
            if (next_ == end_ || lines_[next_].size() > kLongestSheetLine) break;
            const std::string_view text = trimmed(lines_[next_]);
            if (!tiesRead && startsWithIgnoringCase(text, bare(kTiesHeader))) {
                story.ties = tiesFrom(trimmed(text.substr(bare(kTiesHeader).size())));
                tiesRead = found = true;
                after = ++next_;
                continue;
            }
            std::size_t field = 0;
            while (field < kStoryFieldCount &&
                   (story.fields[field] || !startsWithIgnoringCase(text, bare(kStoryHeaders[field])))) {
                ++field;
            }
            if (field == kStoryFieldCount) break;
            story.fields[field] = SheetText(std::string(trimmed(text.substr(bare(kStoryHeaders[field]).size()))));
            found = true;
            after = ++next_;
        }
        next_ = after;
        if (found) character.story = std::move(story);
    }

    const std::vector<Line>& lines_;
    std::size_t next_;
    std::size_t end_;
    std::size_t current_ = 0;
    std::size_t restStart_ = 0;
    ListRoom& room_;
};

// Walks the text sheet by sheet, keeping what it cannot read.
class TextReader {
public:
    TextReader(std::string_view text, std::vector<Line> lines, SheetPlaces* places)
        : text_(text), lines_(std::move(lines)), places_(places) {}

    Roster read() {
        // Room for as many characters as the text could hold: pages of it
        // that no character fills are never touched, and the list never
        // moves.
        roster_.characters.reserve(text_.size() / kShortestSheet + 1);
        adviseHugePages(roster_.characters.data(), roster_.characters.capacity() * sizeof(Character));
        std::size_t i = 0;
        while (i < lines_.size()) {
            if (isEmpty(lines_[i])) {
                ++i;
            } else if (isSeparator(lines_[i])) {
                if (segmentHasContent_) ++sheet_;
                segmentHasContent_ = false;
                segmentHasSheet_ = false;
                ++i;
            } else if (startsSheet(lines_[i])) {
                i = sheet(i);
            } else {
                i = notes(i);
            }
        }
        if (lastWasPart_) roster_.unread.back().gapAfter = std::string(text_.substr(lastEnd_));
        if (lastWasNotes_) endNotes(text_.substr(lastEnd_), false);
        return std::move(roster_);
    }

private:
    std::size_t offset(Line line) const { return static_cast<std::size_t>(line.data() - text_.data()); }

    // A sheet or a part begins at `begin`: what stood since the last one
    // ended is the gap after a part before it.
    void endItem(std::size_t begin, bool part) {
        if (lastWasPart_) roster_.unread.back().gapAfter = std::string(text_.substr(lastEnd_, begin - lastEnd_));
        // Before a part, what stands after the notes is the part's gap.
        if (lastWasNotes_ && !part) endNotes(text_.substr(lastEnd_, begin - lastEnd_), true);
        lastWasPart_ = part;
        lastWasNotes_ = false;
    }

    // What stands after the last character's notes, kept where it is not
    // what the sheet text writer puts there.
    void endNotes(std::string_view gap, bool anotherFollows) {
        if (gap != (anotherFollows ? kSheetEndBetween : kSheetEndLast)) roster_.characters.back().notes->gapAfter = std::string(gap);
        lastWasNotes_ = false;
    }

    // Where the part that begins at `first` ends: at the next separator, or
    // the next name line, or the end of the text.
    std::size_t partEnd(std::size_t first) const {
        std::size_t end = first + 1;
        while (end < lines_.size() && !isSeparator(lines_[end]) && !startsSheet(lines_[end])) ++end;
        return end;
    }

    std::size_t sheet(std::size_t first) {
        if (segmentHasSheet_) ++sheet_;  // a second sheet with no separator before it
        segmentHasContent_ = true;
        segmentHasSheet_ = true;
        // A separator or the next name line never starts a line the sheet
        // expects, so the parser stops at the end of its sheet by itself.
        SheetParser parser(lines_, first, lines_.size(), listRoom_);
        Character character;
        if (std::optional<Problem> problem = parser.parse(character)) {
            const std::size_t end = partEnd(first);
            keep(first, end, *problem);
            return end;
        }
        endItem(offset(lines_[first]), false);
        roster_.characters.push_back(std::move(character));
        lastWasSheet_ = true;
        const Line moveLine = lines_[parser.next() - 1];
        lastEnd_ = offset(moveLine) + moveLine.size();
        if (places_ != nullptr) {
            std::size_t end = parser.next();
            while (end > first + 1 && isEmpty(lines_[end - 1])) --end;
            places_->characters.push_back({first, end});
        }
        return parser.next();
    }

    std::size_t notes(std::size_t first) {
        const bool afterASheet = segmentHasSheet_;
        segmentHasContent_ = true;
        const std::size_t end = partEnd(first);
        // After a sheet, up to the next one, lines are its character's
        // notes: below it, or past a separator of their own.
        if (lastWasSheet_) {
            attachNotes(first, end);
            return end;
        }
        keep(first, end,
             {first, 0,
              afterASheet ? "expected a line of hyphens or a line starting with 'NAME:' after the sheet"
                          : "expected a line starting with 'NAME:'"});
        return end;
    }

    // Lines [first, end) typed after the last sheet are its character's notes.
    void attachNotes(std::size_t first, std::size_t end) {
        std::size_t last = end - 1;
        while (last > first && isEmpty(lines_[last])) --last;
        const std::size_t begin = offset(lines_[first]);
        const std::size_t stop = offset(lines_[last]) + lines_[last].size();
        Notes notes;
        notes.text = std::string(text_.substr(begin, stop - begin));
        const std::string_view before = text_.substr(lastEnd_, begin - lastEnd_);
        if (before != "\r\n\r\n") notes.gapBefore = std::string(before);
        roster_.characters.back().notes = std::move(notes);
        lastEnd_ = stop;
        lastWasNotes_ = true;
        lastWasSheet_ = false;
    }

    // Keeps lines [first, end) whole as an unread part.
    void keep(std::size_t first, std::size_t end, const Problem& problem) {
        std::size_t last = end - 1;
        while (last > first && isEmpty(lines_[last])) --last;
        const std::size_t begin = offset(lines_[first]);
        const std::size_t stop = offset(lines_[last]) + lines_[last].size();
        const Line line = lines_[problem.line];
        UnreadPart part;
        part.sheet = sheet_;
        part.line = static_cast<int>(problem.line) + 1;
        part.column = characterCount(line.substr(0, std::min(problem.byte, line.size()))) + 1;
        part.problem = problem.what;
        part.text = std::string(text_.substr(begin, stop - begin));
        part.charactersBefore = roster_.characters.size();
        part.gapBefore = std::string(text_.substr(lastEnd_, begin - lastEnd_));
        lastWasNotes_ = false;
        lastWasSheet_ = false;
        endItem(begin, true);
        lastEnd_ = stop;
        roster_.unread.push_back(std::move(part));
        if (places_ != nullptr) places_->unread.push_back({first, last + 1});
    }

    std::string_view text_;
    std::vector<Line> lines_;
    Roster roster_;
    SheetPlaces* places_;
    ListRoom listRoom_;
    // Sheets are counted by the separators between them, and by a name line
    // that follows a sheet with no separator between; notes before or after
    // a sheet share its number.
    int sheet_ = 1;
    // Where the last sheet or part ended, and whether it was a part.
    std::size_t lastEnd_ = 0;
    bool lastWasPart_ = false;
    // Whether the last item was a sheet's notes, whose gap after is not
    // known yet.
    bool lastWasNotes_ = false;
    // Whether the last item was a sheet, so lines that follow are its notes.
    bool lastWasSheet_ = false;
    bool segmentHasContent_ = false;
    bool segmentHasSheet_ = false;
};

std::string megabytes(std::size_t bytes) { return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB"; }

// Why the text as a whole cannot be read, if it cannot.
std::optional<std::string> wholeTextProblem(std::string_view text) {
    if (text.size() > kLargestInput) {
        return "the input is " + megabytes(text.size()) + "; npcgen reads at most " + megabytes(kLargestInput);
    }
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        return "the input is UTF-16 text; save it as UTF-8";
    }
    const std::size_t bad = firstNonUtf8(text);
    if (bad != std::string_view::npos) {
        const std::string_view before = text.substr(0, bad);
        const auto line = std::count(before.begin(), before.end(), '\n') + 1;
        const std::size_t lineStart = before.find_last_of('\n') + 1;  // npos + 1 == 0
        return "the input is not UTF-8 text (line " + std::to_string(line) + ", column " +
               std::to_string(characterCount(before.substr(lineStart)) + 1) + "); save it as UTF-8";
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "the input is empty";
    return std::nullopt;
}

}  // namespace

Reading readSheets(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (std::optional<std::string> problem = wholeTextProblem(text)) return {{}, std::move(problem)};
    Reading reading{TextReader(text, splitLines(text), nullptr).read(), std::nullopt};
    linkTies(reading.roster.characters, programsTieTables());
    return reading;
}

Reading readSheets(std::string_view text, SheetPlaces& places) {
    places = {};
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (std::optional<std::string> problem = wholeTextProblem(text)) return {{}, std::move(problem)};
    Reading reading{TextReader(text, splitLines(text), &places).read(), std::nullopt};
    linkTies(reading.roster.characters, programsTieTables());
    return reading;
}

bool isSheetSeparatorLine(std::string_view line) { return isSeparator(line); }

std::vector<std::string_view> textLines(std::string_view text) {
    return splitLines(text);
}

bool isJsonText(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

Reading readSheetsOrJson(std::string_view text) { return isJsonText(text) ? readJson(text) : readSheets(text); }

Reading readSheetsOrJson(std::string_view text, SheetPlaces& places) {
    places = {};
    if (isJsonText(text)) return readJson(text);
    return readSheets(text, places);
}

}  // namespace npcgen
