#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "character/generator_options.h"
#include "random/random_source.h"
#include "story/story_deck.h"
#include "ui/kept_marks.h"
#include "ui/block_edit.h"
#include "ui/sheet_options.h"

class QTextCursor;
class QTextDocument;

namespace npcgen {

// The lines a cursor touches, as block numbers [first, last]: its line, or
// the lines of its selection, but for the line where a selection ends at
// the very start (a selection of whole lines ends there).
struct TouchedBlocks {
    int first = 0;
    int last = 0;
};
TouchedBlocks touchedBlocks(const QTextCursor& cursor);

// The names of the characters whose sheets the lines [firstBlock,
// lastBlock] touch, read as re-roll reads them (the sheets between the
// separators around the lines).
std::vector<std::string> touchedSheetNames(const QTextDocument& document, int firstBlock, int lastBlock);
// The same sheets, each with its name line's block.
std::vector<SheetAt> touchedSheets(const QTextDocument& document, int firstBlock, int lastBlock);

// "Re-roll this character": what replacing the sheets a selection touches
// with new characters comes to.
struct Reroll {
    // The lines [firstBlock, endBlock) of the text and what takes their
    // place: the new sheets, and the lines between them as they were.
    int firstBlock = 0;
    int endBlock = 0;
    QString lines;
    int sheets = 0;
    // Of those, the sheets whose options were not known, made with the
    // options chosen now.
    int madeWithCurrentOptions = 0;
    // Why nothing changes, when the selection touches no sheet.
    QString refusal;
    // The lines of other sheets that change with the new ones' ties, in
    // the same step: the TIES lines (and the secret field's lines) of the
    // characters tied to the ones re-rolled.
    std::vector<BlockEdit> tieEdits;
};

// Re-rolls the sheets that the lines [firstBlock, lastBlock] touch, each a
// new character made by the core with the options it was made with (as
// `made` remembers them), or else with `current` (the count aside). The new
// sheets' options are remembered in `made`. The sheets are found by the
// core's reader in the part of the text between the separators around the
// selection, so the cost does not grow with the rest of the text. A sheet
// made with a story (its options' `story`, or `current.story` for one whose
// options are not known, or when it is set) gets a new one from `stories`;
// the game master's notes after a sheet stay where they are. When a new
// sheet has a story, the whole text is read as the cast: the new characters
// draw their ties among it, and the ties others held to the ones they
// replace follow them (the core's TieDraw::rerollEach), from the ties'
// seed of `stories`.
Reroll rerollSheets(const QTextDocument& document, int firstBlock, int lastBlock, const GeneratorOptions& current,
                    SheetOptions& made, RandomSource& random, StoryDeck* stories = nullptr);

// "Re-roll the rest": the whole text again, with every character that is
// not kept made anew by the core with the options it was made with (as
// `made` remembers them), or else with `current` (the count aside). The
// kept sheets, the separators, notes and anything that is not a sheet stay
// as they were, byte for byte.
struct RerollRest {
    // The new text, lines ended by "\n" as in `text`.
    std::string text;
    int sheets = 0;  // re-rolled
    int kept = 0;
    // Of the re-rolled, those whose options were not known.
    int madeWithCurrentOptions = 0;
    // Why nothing changes: no sheet, or every one kept.
    QString refusal;
};
// `text` is sheet text with lines ended by "\n".
// `isKept` is asked of each sheet by its first line (from 0).
RerollRest rerollUnkept(std::string_view text, const std::function<bool(std::size_t firstLine)>& isKept,
                        const GeneratorOptions& current, SheetOptions& made, RandomSource& random,
                        StoryDeck* stories = nullptr);

}  // namespace npcgen
