#pragma once

#include <QString>

#include "character/generator_options.h"
#include "random/random_source.h"
#include "story/story_deck.h"
#include "ui/sheet_options.h"

class QTextDocument;

namespace npcgen {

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
};

// Re-rolls the sheets that the lines [firstBlock, lastBlock] touch, each a
// new character made by the core with the options it was made with (as
// `made` remembers them), or else with `current` (the count aside). The new
// sheets' options are remembered in `made`. The sheets are found by the
// core's reader in the part of the text between the separators around the
// selection, so the cost does not grow with the rest of the text. A sheet
// made with a story (its options' `story`, or `current.story` for one whose
// options are not known, or when it is set) gets a new one from `stories`;
// the game master's notes after a sheet stay where they are.
Reroll rerollSheets(const QTextDocument& document, int firstBlock, int lastBlock, const GeneratorOptions& current,
                    SheetOptions& made, RandomSource& random, StoryDeck* stories = nullptr);

}  // namespace npcgen
