#include "writing/run_text.h"

#include <algorithm>
#include <vector>

#include "game/sheet_layout.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"

namespace npcgen {

namespace {

// A run with ties: a circle of characters is made, given its stories and
// its ties, then written.
void runWithTies(const GeneratorOptions& options, RandomSource& random, SheetWriter& out, StoryDeck& stories,
                 TieDraw& ties, int count) {
    NpcRecord record;
    const auto total = static_cast<std::size_t>(count);
    std::vector<Character> circle(std::min(TieDraw::kLargestCircle, total));
    StoryBatch storyBatch(stories);
    for (std::size_t first = 0; first < total;) {
        const TieDraw::Circle at = TieDraw::circleOf(total, first);
        for (std::size_t i = 0; i < at.size; ++i) {
            Character& character = circle[i];
            record.resetForNextCharacter();
            character.clear();
            makeCharacter(options, record, random, character);
            storyBatch.add(at.first + i, record, character);
            if (storyBatch.full()) storyBatch.draw();
        }
        storyBatch.draw();
        ties.draw(std::span<Character>(circle).first(at.size), at.first);
        for (std::size_t i = 0; i < at.size; ++i) {
            // As a run with stories alone does: the next sheet's story texts
            // are asked of memory while this one is written.
            if (i + 1 < at.size) {
                for (const auto& field : circle[i + 1].story->fields) {
                    if (field) __builtin_prefetch(field->view().data());
                }
            }
            writeSheet(circle[i], at.first + i + 1 < total, out);
        }
        first = at.first + at.size;
    }
}

}  // namespace

void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out, StoryDeck* stories,
                   TieDraw* ties) {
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
    if (ties != nullptr) {
        runWithTies(options, random, out, *stories, *ties, count);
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

std::string generateSheets(const GeneratorOptions& options, RandomSource& random, StoryDeck* stories,
                           TieDraw* ties) {
    std::string text;
    SheetWriter out(text);
    runGeneration(options, random, out, stories, ties);
    return text;
}

}  // namespace npcgen
