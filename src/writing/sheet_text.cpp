/*
 * Turns characters into sheet text. Each section function appends its pieces to a SheetBuffer,
 * sheet() calls them in a fixed order, and characterEnd closes a character with either the bytes
 * stored after its notes or the end a run writes. The public write functions wrap one section each
 * in a buffer of its own, while writeSheet, writeSheets and writeRoster share one buffer across
 * their calls. writeRoster places unread parts among the sheets by their charactersBefore count
 * and chooses the bytes between neighbours. addedRunJoint and textWithRunAdded join a run onto an
 * existing text, and tiesLine and secretTiesLine rebuild single story lines as strings with the
 * same bytes storyLines writes.
 */
#include "writing/sheet_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "game/dice_code.h"
#include "game/sheet_layout.h"
#include "writing/piece_buffer.h"

namespace npcgen {
namespace {

// A sheet is a hundred or so small pieces, gathered and handed to the
// writer in a few large appends.
class SheetBuffer : public PieceBuffer<SheetWriter> {
public:
    using PieceBuffer::PieceBuffer;

    // Every line after the first begins with this CR LF, so a section never ends its own last
    // line.
    void lineBreak() { append("\r\n"); }

    // Asks for kLongestNumber bytes, lets to_chars write the decimal digits, and hands the
    // returned end pointer to wrote, so only the bytes actually written are kept.
    void number(int value) {
        char* at = room(kLongestNumber);
        wrote(std::to_chars(at, at + kLongestNumber, value).ptr);
    }

    // writeDiceCode returns the end of the code it wrote, which wrote then keeps, as number does
    // with to_chars.
    void diceCode(int pips) { wrote(writeDiceCode(room(kLongestDiceCode), pips)); }

private:
    // Twelve bytes hold the longest 32-bit int, "-2147483648", which is eleven characters.
    static constexpr std::size_t kLongestNumber = 12;
};

// The name line and the sex line each end with a blank before the next line break; these bytes are
// part of the sheet text a run writes.
void nameClassAndSexLines(const Character& character, SheetBuffer& out) {
    out.append(kNameHeader);
    out.append(character.name);
    out.append(' ');

    out.lineBreak();
    out.append(kTypeHeader);
    out.append(character.species.view());
    // A sheet read from outside may name a species and no class.
    if (!character.className.empty()) {
        out.append(' ');
        out.append(character.className.view());
    }

    out.lineBreak();
    out.append(kSexHeader);
    out.append(character.sex.view());
    out.append(' ');
}

// Two breaks: the first ends the previous line, the second makes the empty line. The attributes
// come as "header code", joined by ", " and closed by a period.
void attributeLine(const Character& character, SheetBuffer& out) {
    out.lineBreak();
    out.lineBreak();
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        if (i > 0) out.append(", ");
        out.append(AttributeTable[i].header);
        out.append(' ');
        out.diceCode(character.attributes[i]);
    }
    out.append('.');
}

// Each skill begins with its own blank, so the header is followed directly by " name code".
void skills(std::span<const Skill> skills, SheetBuffer& out) {
    for (const Skill& skill : skills) {
        out.append(' ');
        out.append(skill.name.view());
        out.append(' ');
        out.diceCode(skill.pips);
    }
}

void skillsLine(const Character& character, SheetBuffer& out) {
    out.lineBreak();
    out.lineBreak();
    out.append(kSkillsHeader);
    skills(character.skills, out);
}

// No separator is added between pieces; each text is appended exactly as held.
void equipment(std::span<const EquipmentPiece> pieces, SheetBuffer& out) {
    for (const EquipmentPiece& piece : pieces) out.append(piece.text.view());
}

// A character without credits writes nothing here; otherwise the number comes first, then
// kCreditsWord.
void money(const Character& character, SheetBuffer& out) {
    if (!character.credits) return;
    out.number(*character.credits);
    out.append(kCreditsWord);
}

void equipmentLine(const Character& character, SheetBuffer& out) {
    out.lineBreak();
    out.lineBreak();
    out.append(kEquipmentHeader);
    equipment(character.equipment, out);
    money(character, out);
}

// The sensitivity is written as kNoYes[1] when true and kNoYes[0] when false.
void forceLines(const Character& character, SheetBuffer& out) {
    out.lineBreak();
    out.lineBreak();
    out.append(kForceSensitiveHeader);
    out.append(kNoYes[character.forceSensitive ? 1 : 0]);

    out.lineBreak();
    out.append(kForcePointsHeader);
    out.number(character.forcePoints);

    out.lineBreak();
    out.append(kCharacterPointsHeader);
    out.number(character.characterPoints);
}

// The special abilities line appears only when the character has one. The move line is always
// written, with the swimming move between its open and close marks when present.
void specialAbilitiesAndMoveLines(const Character& character, SheetBuffer& out) {
    if (character.specialAbilities) {
        out.lineBreak();
        out.append(kSpecialAbilitiesHeader);
        out.append(character.specialAbilities->view());
    }

    out.lineBreak();
    out.append(kMoveHeader);
    out.number(character.move);
    if (character.swimmingMove) {
        out.append(kSwimmingOpen);
        out.number(*character.swimmingMove);
        out.append(kSwimmingClose);
    }
}

// The ties of a story that are secret, or those that are not, each after
// a separator but the first of the TIES line.
void tieList(const Story& story, bool secret, SheetBuffer& out) {
    // Non-secret ties start a fresh TIES line, so the first needs no separator. Secret ties follow
    // a field's text on the same line, so each one, the first included, gets a separator. Example:
    // secret ties A and B give "<sep>A<sep>B".
    bool first = !secret;
    for (const Tie& tie : story.ties) {
        if (tie.secret != secret) continue;
        if (!first) out.append(kTieSeparator);
        out.append(tie.text.view());
        first = false;
    }
}

void storyLines(const Character& character, SheetBuffer& out) {
    if (!character.story) return;
    const Story& story = *character.story;
    // The block's length first: a usual story is written into one room of
    // the buffer, its short captions without a call to copy them.
    std::size_t bytes = 2;
    bool any = false;
    for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
        if (!story.fields[i]) continue;
        any = true;
        bytes += 2 + kStoryHeaders[i].size() + story.fields[i]->view().size();
    }
    // A story with no field and no tie writes nothing, not even the leading break.
    if (!any && story.ties.empty()) return;
    // A story with ties, or too long for one room, goes line by line.
    if (!story.ties.empty() || bytes > SheetBuffer::kSize) {
        out.lineBreak();
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            if (!story.fields[i]) continue;
            out.lineBreak();
            out.append(kStoryHeaders[i]);
            out.append(story.fields[i]->view());
            // Secret ties follow the text of field kSecretTiesField on that field's own line.
            if (kSecretTiesField && static_cast<std::size_t>(*kSecretTiesField) == i) tieList(story, true, out);
        }
        // The TIES line is written only when at least one tie is not secret.
        if (std::any_of(story.ties.begin(), story.ties.end(), [](const Tie& tie) { return !tie.secret; })) {
            out.lineBreak();
            out.append(kTiesHeader);
            tieList(story, false, out);
        }
        return;
    }
    // The loop below must copy exactly the bytes counted above, or it would run past the room it
    // was given.
    char* at = out.room(bytes);
    std::memcpy(at, "\r\n", 2);
    at += 2;
    for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
        if (!story.fields[i]) continue;
        std::memcpy(at, "\r\n", 2);
        at += 2;
        copyShort(at, kStoryHeaders[i].data(), kStoryHeaders[i].size());
        at += kStoryHeaders[i].size();
        const std::string_view text = story.fields[i]->view();
        // An empty view may have a null data pointer, which memcpy must not receive even for zero
        // bytes.
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        at += text.size();
    }
    // Keeps everything up to at as written.
    out.wrote(at);
}

// The game master's notes, after an empty line unless they stood otherwise.
void notesLines(const Character& character, SheetBuffer& out) {
    if (!character.notes) return;
    // gapBefore holds the bytes that stood before the notes in a text that was read. Without it,
    // the notes follow an empty line.
    if (character.notes->gapBefore) {
        out.append(*character.notes->gapBefore);
    } else {
        out.lineBreak();
        out.lineBreak();
    }
    out.append(character.notes->text);
}

// The between-sheets end carries the separator; the last sheet's end does not.
void sheetEnd(bool anotherFollows, SheetBuffer& out) { out.append(anotherFollows ? kSheetEndBetween : kSheetEndLast); }

// Every section opens with its own line break, so the last line written here stays open until
// characterEnd closes it.
void sheet(const Character& character, SheetBuffer& out) {
    nameClassAndSexLines(character, out);
    attributeLine(character, out);
    skillsLine(character, out);
    equipmentLine(character, out);
    forceLines(character, out);
    specialAbilitiesAndMoveLines(character, out);
    storyLines(character, out);
    notesLines(character, out);
}

// What ends a character's part of the text: what stood after its notes,
// or the end a run writes.
void characterEnd(const Character& character, bool anotherFollows, SheetBuffer& out) {
    // A stored gapAfter replaces the run's end entirely, separator included, whether or not
    // another sheet follows.
    if (character.notes && character.notes->gapAfter) {
        out.append(*character.notes->gapAfter);
    } else {
        sheetEnd(anotherFollows, out);
    }
}

// Runs one part of the writer through a buffer of its own.
template <class Part, class... Args>
void writeThrough(SheetWriter& out, Part part, const Args&... args) {
    // The buffer lives only for this call, so each public section function gathers its pieces
    // separately.
    SheetBuffer buffer(out);
    part(args..., buffer);
}

}  // namespace

void writeNameClassAndSexLines(const Character& character, SheetWriter& out) {
    writeThrough(out, nameClassAndSexLines, character);
}
void writeAttributeLine(const Character& character, SheetWriter& out) { writeThrough(out, attributeLine, character); }
void writeSkillsLine(const Character& character, SheetWriter& out) { writeThrough(out, skillsLine, character); }
void writeSkills(std::span<const Skill> list, SheetWriter& out) { writeThrough(out, skills, list); }
void writeEquipmentLine(const Character& character, SheetWriter& out) { writeThrough(out, equipmentLine, character); }
void writeEquipment(std::span<const EquipmentPiece> pieces, SheetWriter& out) {
    writeThrough(out, equipment, pieces);
}
void writeMoney(const Character& character, SheetWriter& out) { writeThrough(out, money, character); }
void writeForceLines(const Character& character, SheetWriter& out) { writeThrough(out, forceLines, character); }
void writeSpecialAbilitiesAndMoveLines(const Character& character, SheetWriter& out) {
    writeThrough(out, specialAbilitiesAndMoveLines, character);
}
// Sheet and end share one buffer, so a whole sheet is gathered in one pass.
void writeSheet(const Character& character, bool anotherFollows, SheetWriter& out) {
    SheetBuffer buffer(out);
    sheet(character, buffer);
    characterEnd(character, anotherFollows, buffer);
}
void writeSheetEnd(bool anotherFollows, SheetWriter& out) { writeThrough(out, sheetEnd, anotherFollows); }

// Only the last character gets anotherFollows false and so the last-sheet end.
void writeSheets(std::span<const Character> characters, SheetWriter& out) {
    SheetBuffer buffer(out);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        sheet(characters[i], buffer);
        characterEnd(characters[i], i + 1 < characters.size(), buffer);
    }
}

std::string sheetText(std::span<const Character> characters) {
    std::string text;
    SheetWriter out(text);
    // Room for the longest sheets at once, so the text is never copied to
    // grow; what the sheets do not fill is never touched.
    out.reserveMore(characters.size() * kRoomPerSheet);
    writeSheets(characters, out);
    return text;
}

// The roster's parts must be in charactersBefore order: a part is written before sheet i once
// charactersBefore <= i. A part with 0 comes before the first sheet, one with 2 between the second
// and third, and the rest after the last sheet.
void writeRoster(const Roster& roster, SheetWriter& out) {
    SheetBuffer buffer(out);
    const std::vector<UnreadPart>& parts = roster.unread;
    std::size_t nextPart = 0;
    bool first = true;
    const UnreadPart* lastPart = nullptr;  // the item just written, if a part
    const Character* lastCharacter = nullptr;  // or if a sheet
    // What stands between the item just written and the next: what the text
    // held around a part or after a sheet's notes, or what stands between
    // two sheets of a run.
    const auto gap = [&](const UnreadPart* next) {
        // After a part, only that part's gapAfter is looked at; the next part's gapBefore counts
        // only when a sheet came just before. When nothing is stored, a sheet is closed by
        // characterEnd, and a part by the run's between-sheets end.
        const std::optional<std::string>& known = lastPart ? lastPart->gapAfter : next ? next->gapBefore : std::nullopt;
        if (known) {
            buffer.append(*known);
        } else if (lastCharacter != nullptr) {
            characterEnd(*lastCharacter, true, buffer);
        } else {
            sheetEnd(true, buffer);
        }
    };
    const auto writePart = [&](const UnreadPart& part) {
        if (first) {
            // When the text opens with a part, the bytes before it are its gapBefore, or nothing.
            buffer.append(part.gapBefore.value_or(""));
        } else {
            gap(&part);
        }
        buffer.append(part.text);
        lastPart = &part;
        lastCharacter = nullptr;
        first = false;
    };
    for (std::size_t i = 0; i < roster.characters.size(); ++i) {
        while (nextPart < parts.size() && parts[nextPart].charactersBefore <= i) writePart(parts[nextPart++]);
        // Before each sheet but the first comes the gap after the item just written; no part
        // follows, so only a part's gapAfter or a sheet's end can apply.
        if (!first) gap(nullptr);
        sheet(roster.characters[i], buffer);
        lastPart = nullptr;
        lastCharacter = &roster.characters[i];
        first = false;
    }
    while (nextPart < parts.size()) writePart(parts[nextPart++]);
    // The text closes with the last part's gapAfter, or with the last sheet's end with no sheet
    // following, or with the run's last-sheet end after a part. An empty roster writes nothing.
    if (lastPart && lastPart->gapAfter) {
        buffer.append(*lastPart->gapAfter);
    } else if (lastCharacter != nullptr) {
        characterEnd(*lastCharacter, false, buffer);
    } else if (!first) {
        sheetEnd(false, buffer);
    }
}

std::string rosterSheetText(const Roster& roster) {
    std::string text;
    SheetWriter out(text);
    // Reserves kRoomPerSheet for each sheet, plus each part's text and 256 bytes more per part.
    std::size_t room = roster.characters.size() * kRoomPerSheet;
    for (const UnreadPart& part : roster.unread) room += part.text.size() + 256;
    out.reserveMore(room);
    writeRoster(roster, out);
    return text;
}

AddedRunJoint addedRunJoint(std::string_view text) {
    // With no non-blank byte, keep is 0 and between is empty, so the run stands alone.
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos) return {};
    // The text keeps its last line whole, that line's own blanks included.
    const std::size_t keep = std::min(text.find_first_of("\r\n", last), text.size());
    // lastLine runs from the line's start to its last non-blank byte. Leading blanks and tabs are
    // dropped below, so an indented separator still matches.
    const std::size_t lineStart = text.find_last_of("\r\n", last) + 1;  // npos + 1 is 0
    std::string_view lastLine = text.substr(lineStart, last + 1 - lineStart);
    lastLine.remove_prefix(std::min(lastLine.find_first_not_of(" \t"), lastLine.size()));

    AddedRunJoint joint{keep, {}};
    SheetWriter out(joint.between);
    if (lastLine == kSheetSeparator) {
        // A separator is there already: an empty line, and the run.
        out.lineBreak();
        out.lineBreak();
    } else {
        // The same bytes that stand between two sheets of one run.
        writeSheetEnd(true, out);
    }
    return joint;
}

std::string textWithRunAdded(std::string_view text, std::string_view run) {
    const AddedRunJoint joint = addedRunJoint(text);
    std::string joined;
    // Reserves exactly the joined length, so the appends never grow the string.
    joined.reserve(joint.keep + joint.between.size() + run.size());
    joined.append(text.substr(0, joint.keep)).append(joint.between).append(run);
    return joined;
}

// Gives the same bytes as the TIES line storyLines writes, without its leading line break.
std::optional<std::string> tiesLine(const Character& character) {
    if (!character.story) return std::nullopt;
    const std::vector<Tie>& ties = character.story->ties;
    if (std::none_of(ties.begin(), ties.end(), [](const Tie& tie) { return !tie.secret; })) return std::nullopt;
    std::string line(kTiesHeader);
    bool first = true;
    for (const Tie& tie : ties) {
        if (tie.secret) continue;
        if (!first) line.append(kTieSeparator);
        line.append(tie.text.view());
        first = false;
    }
    return line;
}

// Gives the field's header and text, then a separator before each secret tie, as on the sheet.
std::optional<std::string> secretTiesLine(const Character& character) {
    if (!kSecretTiesField || !character.story) return std::nullopt;
    const auto field = static_cast<std::size_t>(*kSecretTiesField);
    const std::optional<SheetText>& text = character.story->fields[field];
    if (!text) return std::nullopt;
    std::string line(kStoryHeaders[field]);
    line.append(text->view());
    for (const Tie& tie : character.story->ties) {
        if (tie.secret) line.append(kTieSeparator).append(tie.text.view());
    }
    return line;
}

}  // namespace npcgen
