#include "writing/run_text.h"

#include "game/sheet_layout.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"

namespace npcgen {

void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out) {
    out.clear();
    const int count = charactersInRun(options);
    out.reserveMore(static_cast<std::size_t>(count) * kRoomPerSheet);

    NpcRecord record;
    Character character;
    for (int made = 1; made <= count; ++made) {
        record.resetForNextCharacter();
        character.clear();
        makeCharacter(options, record, random, character);
        writeSheet(character, made < count, out);
    }
}

std::string generateSheets(const GeneratorOptions& options, RandomSource& random) {
    std::string text;
    SheetWriter out(text);
    runGeneration(options, random, out);
    return text;
}

}  // namespace npcgen
