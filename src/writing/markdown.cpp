#include "writing/markdown.h"

#include <algorithm>

#include "game/sheet_layout.h"
#include "writing/card_facts.h"
#include "writing/large_output.h"
#include "writing/line_ends.h"

namespace npcgen {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlphanumeric(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether an "&" at `at` would read as an entity ("&amp;", "&#38;").
bool startsEntity(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') ++i;
    const std::size_t first = i;
    while (i < text.size() && isAlphanumeric(text[i])) ++i;
    return i > first && i < text.size() && text[i] == ';';
}

// Text as Markdown shows it: the characters that would be read as markup are
// escaped, the rest (nearly all of a sheet) is left as it reads. "<" and an
// "&" that would start an entity become entities, which every renderer
// honours (not all take a backslash before them), so no text of a sheet
// ever becomes HTML. Text that begins a line (or a list item) may open a
// block there, too.
std::string escaped(std::string_view text, bool beginsLine = false) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            out += "&lt;";
            continue;
        }
        if (c == '&' && startsEntity(text, i)) {
            out += "&amp;";
            continue;
        }
        const bool markup = c == '\\' || c == '`' || c == '*' || c == '_' || c == '[' || c == ']' || c == '#' ||
                            c == '|';
        const bool opening =
            beginsLine && i == 0 && (c == '>' || c == '+' || c == '-' || c == '=' || c == '~');
        if (markup || opening) out.push_back('\\');
        out.push_back(c);
    }
    // "1. " or "1) " at the start would begin a numbered list.
    if (!beginsLine) return out;
    std::size_t digits = 0;
    while (digits < out.size() && isDigit(out[digits])) ++digits;
    if (digits > 0 && digits < out.size() && (out[digits] == '.' || out[digits] == ')')) out.insert(digits, "\\");
    return out;
}

// The longest run of `c` in the text.
std::size_t longestRun(std::string_view text, char c) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char x : text) {
        run = x == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A text kept whole, line by line, in a fenced block: a fence longer than
// any run of backticks inside it.
void fenced(std::string_view text, std::string& out) {
    const std::string fence(std::max<std::size_t>(3, longestRun(text, '`') + 1), '`');
    out += fence + "text\n" + withLineEnds(std::string(text), LineEnds::Lf) + "\n" + fence + "\n";
}

// A card line as Markdown: its caption in bold, then its value.
std::string line(const CardLine& line) { return "**" + std::string(line.caption) + "** " + escaped(line.value); }

void character(const Character& character, ItemStatsMemo& memo, CardFacts& card, std::string& out) {
    cardFacts(character, memo, card);
    out += "## " + (card.name.empty() ? std::string("(no name)") : escaped(card.name)) + "\n\n";

    std::string type = escaped(card.species, true);
    if (!card.type.empty()) type += " " + escaped(card.type);
    if (!card.sex.empty()) type += " \u00B7 " + escaped(card.sex);
    out += type + "\n\n";

    std::string names = "|";
    std::string rule = "|";
    std::string dice = "|";
    for (const CardAttribute& attribute : card.attributes) {
        names += " " + std::string(attribute.name) + " |";
        rule += ":---:|";
        dice += " " + attribute.dice + " |";
    }
    out += names + "\n" + rule + "\n" + dice + "\n\n";

    out += "**Skills:**";
    for (std::size_t i = 0; i < card.skills.size(); ++i) {
        const CardSkill& skill = card.skills[i];
        out += (i == 0 ? " " : ", ") + escaped(skill.name) + " " + skill.dice;
    }
    out += "\n\n**Equipment:**\n\n";
    // Each group of items a list under its caption, as the cards show them.
    bool listed = false;
    for (const CardItemGroup& group : card.equipment) {
        if (group.items.empty()) continue;
        out += (listed ? "\n*" : "*") + std::string(group.caption) + "*\n\n";
        for (const std::string_view item : group.items) out += "- " + escaped(item, true) + "\n";
        listed = true;
    }
    if (card.money) out += (listed ? "\n*Money:* " : "*Money:* ") + *card.money + "\n";
    if (card.noEquipment) out += "- " + std::string(kNoEquipmentValue) + "\n";

    out += "\n";
    for (std::size_t i = 0; i < card.forceLines.size(); ++i) {
        out += (i == 0 ? "" : " \u00B7 ") + line(card.forceLines[i]);
    }
    out += "\n\n";

    if (card.specialAbilities) {
        const CardLine& abilities = *card.specialAbilities;
        out += "**" + std::string(abilities.caption) + "**";
        if (abilities.parts.empty()) {
            out += " " + escaped(abilities.value) + "\n\n";
        } else {
            out += "\n\n";
            for (const CardPart& ability : abilities.parts) {
                out += "- ";
                if (!ability.name.empty()) out += "**" + escaped(ability.name) + ":** ";
                out += escaped(ability.text, ability.name.empty()) + "\n";
            }
            out += "\n";
        }
    }

    out += line(card.move) + "\n";

    if (!card.story.empty() || !card.ties.empty()) {
        out += "\n**Story:**\n\n";
        for (const CardStoryLine& field : card.story) {
            out += "- **" + std::string(field.caption) + ":** " + escaped(field.text) + "\n";
        }
        // The ties, each on a line of its own below its caption.
        if (!card.ties.empty()) {
            out += "- **" + std::string(kTiesCaption) + ":**\n";
            for (const CardTie& tie : card.ties) {
                out += "  - " + (tie.gameMasterOnly ? "*" + std::string(kSecretTieCaption) + ":* " : std::string()) +
                       escaped(tie.text) + (tie.other ? "" : " *(" + std::string(kLooseTieNote) + ")*") + "\n";
            }
        }
    }

    if (card.notes) {
        out += "\n**Notes:**\n\n";
        fenced(*card.notes, out);
    }
}

void unread(const UnreadPart& part, std::string& out) {
    out += "> **Not read as a sheet** (" + escaped(describe(part)) + "):\n\n";
    fenced(part.text, out);
}

}  // namespace

std::string toMarkdown(const Roster& roster) {
    std::string out;
    reserveLargeOutput(out, roster.characters.size() * 2 * kRoomPerSheet);
    std::size_t nextUnread = 0;
    bool first = true;
    ItemStatsMemo memo;
    CardFacts card;
    auto separate = [&out, &first] {
        if (!first) out += "\n---\n\n";
        first = false;
    };
    for (std::size_t i = 0; i <= roster.characters.size(); ++i) {
        while (nextUnread < roster.unread.size() && roster.unread[nextUnread].charactersBefore <= i) {
            separate();
            unread(roster.unread[nextUnread++], out);
        }
        if (i == roster.characters.size()) break;
        separate();
        character(roster.characters[i], memo, card, out);
    }
    return out;
}

}  // namespace npcgen
