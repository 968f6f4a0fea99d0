/*
 * Makes a run of characters, one at a time, into a single reused NpcRecord, passing the record and
 * the shared RandomSource through every rule in a fixed order. With a StoryDeck, the characters
 * are queued in StoryBatch and given their stories 32 at a time once their sheets are done. With a
 * TieDraw as well, ties are drawn circle by circle over the finished vector.
 */
#include "run/generation_run.h"

#include <algorithm>
#include <optional>

#include "rules/attributes.h"
#include "rules/species_table.h"
#include "rules/credits_and_points.h"
#include "rules/equipment.h"
#include "rules/item_roll.h"
#include "rules/special_abilities.h"
#include "rules/choices.h"
#include "rules/name_and_sex.h"
#include "rules/skills.h"

namespace npcgen {

void makeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                   Character& character) {
    // Each rule reads the record as the earlier rules left it and takes the next draws from
    // random, so reordering these calls changes every later draw. addSkills keeps the package
    // rolls that addEquipment reads.
    applyChoices(options, record, random);
    lookupSpecies(record);
    addNameClassAndSex(record, random, character);
    generateAttributes(record, random);
    // The copy comes after generateAttributes, so the sheet holds the generated ratings rather
    // than the species base.
    std::copy(record.attributes.begin(), record.attributes.end(), character.attributes.begin());
    addSkills(record, random, character);
    addEquipment(record, character);
    addItemsAndArmour(record, random, character);
    addCreditsAndPoints(record, random, character);
    addSpecialAbilitiesAndMove(record, character);
}

int charactersInRun(const GeneratorOptions& options) {
    // Counted in int: the 16-bit minimum is a count like any other below 1.
    return std::max<int>(options.count, 1);
}

void addStory(StoryDeck& stories, std::size_t place, const NpcRecord& record, Character& character) {
    stories.draw(place, record.species, record.characterClass, record.experienceLevel, sheetMarks(character),
                 character.story.emplace());
}

void StoryBatch::draw() {
    for (std::size_t i = 0; i < size_; ++i) {
        const Waiting& waiting = waiting_[i];
        stories_.draw(waiting.place, waiting.species, waiting.type, waiting.level, sheetMarks(*waiting.character),
                      waiting.character->story.emplace());
    }
    // Clearing size_ lets add refill the batch from slot 0.
    size_ = 0;
}

std::vector<Character> generateCharacters(const GeneratorOptions& options, RandomSource& random,
                                          StoryDeck* stories, TieDraw* ties) {
    const int count = charactersInRun(options);
    // The vector is sized before the loop and never resized, so the Character addresses kept by
    // the batch stay valid until draw.
    std::vector<Character> characters(static_cast<std::size_t>(count));
    NpcRecord record;
    std::optional<StoryBatch> batch;
    if (stories != nullptr) batch.emplace(*stories);
    for (std::size_t place = 0; place < characters.size(); ++place) {
        record.resetForNextCharacter();
        makeCharacter(options, record, random, characters[place]);
        if (!batch) continue;
        batch->add(place, record, characters[place]);
        // A run of 70 draws batches of 32 and 32 here, and the last 6 at the draw after the loop.
        if (batch->full()) batch->draw();
    }
    if (batch) batch->draw();
    // Ties are drawn only when stories were drawn.
    if (batch && ties != nullptr) {
        for (std::size_t first = 0; first < characters.size();) {
            const TieDraw::Circle circle = TieDraw::circleOf(characters.size(), first);
            ties->draw(std::span<Character>(characters).subspan(circle.first, circle.size), circle.first);
            // The next circle starts where this one ended, so the loop covers every character
            // once.
            first = circle.first + circle.size;
        }
    }
    return characters;
}

}  // namespace npcgen
