#include "writing/run_text.h"

#include <algorithm>
#include <vector>

#include "game/sheet_layout.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"

namespace npcgen {

void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out, StoryDeck* stories) {
    out.clear();
    const int count = charactersInRun(options);
    out.reserveMore(static_cast<std::size_t>(count) * kRoomPerSheet);

    NpcRecord record;
    if (stories == nullptr) {
        Character character;
        for (int made = 1; made <= count; ++made) {
            record.resetForNextCharacter();
            character.clear();
            makeCharacter(options, record, random, character);
            writeSheet(character, made < count, out);
        }
        return;
    }
    // With stories, a batch of characters is made, then given its stories,
    // then written.
    std::vector<Character> batch(std::min(StoryBatch::kSize, static_cast<std::size_t>(count)));
    StoryBatch storyBatch(*stories);
    for (int first = 0; first < count; first += static_cast<int>(batch.size())) {
        const int size = std::min(static_cast<int>(batch.size()), count - first);
        for (int i = 0; i < size; ++i) {
            Character& character = batch[static_cast<std::size_t>(i)];
            record.resetForNextCharacter();
            character.clear();
            makeCharacter(options, record, random, character);
            storyBatch.add(static_cast<std::size_t>(first + i), record, character);
        }
        storyBatch.draw();
        for (int i = 0; i < size; ++i) {
            // The next sheet's story texts are asked of memory while this
            // sheet is written: they lie apart from all else the sheet reads.
            if (i + 1 < size) {
                for (const auto& field : batch[static_cast<std::size_t>(i + 1)].story->fields) {
                    if (field) __builtin_prefetch(field->view().data());
                }
            }
            writeSheet(batch[static_cast<std::size_t>(i)], first + i + 1 < count, out);
        }
    }
}

std::string generateSheets(const GeneratorOptions& options, RandomSource& random, StoryDeck* stories) {
    std::string text;
    SheetWriter out(text);
    runGeneration(options, random, out, stories);
    return text;
}

}  // namespace npcgen
