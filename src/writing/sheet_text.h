#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "character/character.h"
#include "character/roster.h"
#include "writing/sheet_writer.h"

namespace npcgen {

// Writes characters as sheet text: the text a run writes, byte for byte.
// Every line after the first begins with its line break; a section that
// follows an empty line begins with two.

// One sheet, from the name line to the move line (left open), its story
// block and the game master's notes when the character has them, and what
// follows it: the last line's line break, the separator when another sheet
// follows, and two more line breaks (or, after notes, what stood there).
void writeSheet(const Character& character, bool anotherFollows, SheetWriter& out);

// Sheets one after another, each ended as a run ends it.
void writeSheets(std::span<const Character> characters, SheetWriter& out);
std::string sheetText(std::span<const Character> characters);

// A roster as sheet text: its sheets as a run writes them, and each part
// that could not be read as a sheet verbatim in its place among them, with
// what stood around it; so a text read and written again gives back its
// bytes, notes and broken sheets included. A part with nothing known around
// it stands as a sheet would. Without unread parts, the same as sheetText.
void writeRoster(const Roster& roster, SheetWriter& out);
std::string rosterSheetText(const Roster& roster);

// The sections of a sheet, in order, as writeSheet writes them, and its end.
void writeNameClassAndSexLines(const Character& character, SheetWriter& out);
void writeAttributeLine(const Character& character, SheetWriter& out);
void writeSkillsLine(const Character& character, SheetWriter& out);
// The skills alone, each a blank, its name, a blank and its dice code.
void writeSkills(std::span<const Skill> skills, SheetWriter& out);
// The equipment line: its header, the pieces and the money.
void writeEquipmentLine(const Character& character, SheetWriter& out);
// The pieces alone, exactly as they are held.
void writeEquipment(std::span<const EquipmentPiece> pieces, SheetWriter& out);
// The money that closes the equipment line, if the character has any.
void writeMoney(const Character& character, SheetWriter& out);
// Force sensitivity, Force points and character points, after an empty line.
void writeForceLines(const Character& character, SheetWriter& out);
void writeSpecialAbilitiesAndMoveLines(const Character& character, SheetWriter& out);
void writeSheetEnd(bool anotherFollows, SheetWriter& out);

// A character's TIES line (its header and the ties it does not keep
// secret), none when it has no such tie; and the line of the field secret
// ties end (kSecretTiesField), none when the story lacks that field. Each
// as the sheet shows it, without its line break: what a front end writes
// again over the others' lines when a re-roll moves their ties.
std::optional<std::string> tiesLine(const Character& character);
std::optional<std::string> secretTiesLine(const Character& character);

// Where a run added after a text begins: the text keeps its first `keep`
// bytes, then `between` and the run follow (see textWithRunAdded).
struct AddedRunJoint {
    std::size_t keep = 0;
    std::string between;
};
AddedRunJoint addedRunJoint(std::string_view text);

// A text with a run added after it, as "add" in a front end makes it: the
// blank lines after the text's last line give way to what stands between
// two sheets of one run (the line break that ends the last sheet, an empty
// line, the separator and another empty line); a text whose last line is
// the separator gets no second one. The last line keeps its own blanks. An
// empty (or blank) text gives the run.
std::string textWithRunAdded(std::string_view text, std::string_view run);

}  // namespace npcgen
