#include "writing/run_text.h"

#include "game/sheet_layout.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"

namespace npcgen {

void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out,
                   StoryDeck* stories) {
    out.clear();
    const int count = charactersInRun(options);
    out.reserveMore(static_cast<std::size_t>(count) * kRoomPerSheet);

    NpcRecord record;
    Character character;
    for (int made = 1; made <= count; ++made) {
        record.resetForNextCharacter();
        character.clear();
        makeCharacter(options, record, random, character);
        if (stories != nullptr) addStory(*stories, static_cast<std::size_t>(made - 1), record, character);
        writeSheet(character, made < count, out);
    }
}

std::string generateSheets(const GeneratorOptions& options, RandomSource& random, StoryDeck* stories) {
    std::string text;
    SheetWriter out(text);
    runGeneration(options, random, out, stories);
    return text;
}

}  // namespace npcgen
