/*
 * Fills CardFacts, the facts a character's card shows, from a Character: name and kind, story
 * fields and ties, attributes with their skills, equipment in groups, money, Force lines, special
 * abilities, move and notes. The overload that takes a card can reuse it, because each list it
 * fills is cleared and each optional is reset before filling. So a card filled for one character
 * and then another keeps nothing of the first. Item kinds are looked up through the caller's memo.
 * Labels come from the sheet's headers, trimmed of trailing spaces.
 */
#include "writing/card_facts.h"

#include "character/story.h"
#include "character/story_audience.h"
#include "game/dice_code.h"
#include "game/sheet_layout.h"
#include "reading/special_abilities_names.h"

namespace npcgen {
namespace {

// A header of the sheet as a card's label: "MOVE: " gives "MOVE:".
constexpr std::string_view label(std::string_view header) {
    while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
    // Only trailing spaces go; a header of nothing but spaces gives an empty label.
    return header;
}

struct ItemGroup {
    std::string_view caption;
    ItemKind kind;
};
// Entry i gives card.equipment[i] its caption and kind, so the groups show in this order.
constexpr ItemGroup kItemGroups[] = {
    {"Weapons:", ItemKind::Weapon},
    {"Armour:", ItemKind::Armour},
    {"Gear:", ItemKind::Gear},
};

}  // namespace

CardFacts cardFacts(const Character& character, ItemStatsMemo& memo) {
    CardFacts card;
    cardFacts(character, memo, card);
    return card;
}

void cardFacts(const Character& character, ItemStatsMemo& memo, CardFacts& card) {
    card.token = tokenArtOf(character);
    card.name = character.name;
    card.species = character.species.view();
    card.type = character.className.view();
    card.sex = character.sex.view();

    // Every field there is, in order: a field added to the story shows on
    // every card with no change here.
    card.story.clear();
    if (character.story) {
        // Fields are visited in StoryField order; a field the story lacks is skipped rather than
        // shown empty.
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            const std::optional<SheetText>& field = character.story->fields[i];
            if (!field) continue;
            card.story.push_back(
                {kStoryFieldKeys[i], kStoryFieldCaptions[i], field->view(), isGameMastersOnly(static_cast<StoryField>(i))});
        }
    }
    card.ties.clear();
    if (character.story) {
        for (const Tie& tie : character.story->ties) {
            // A tie that names no other character gets 0 for its name size, whatever tie.nameSize
            // holds.
            card.ties.push_back({tie.text.view(), tie.nameAt, tie.other ? tie.nameSize : 0, tie.other, tie.kind, tie.secret});
        }
    }

    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        card.attributes[i].name = AttributeTable[i].name;
        card.attributes[i].dice = DiceCode(character.attributes[i]);
        card.attributes[i].skills.clear();
    }
    card.otherSkills.clear();
    card.skills.clear();
    for (const Skill& skill : character.skills) {
        const CardSkill shown{skill.name.view(), DiceCode(skill.pips)};
        // Each skill appears twice: once in the flat list in sheet order, and once under its
        // attribute, or under otherSkills when it has none.
        card.skills.push_back(shown);
        (skill.attribute ? card.attributes[attributeIndex(*skill.attribute)].skills : card.otherSkills).push_back(shown);
    }

    // Each item into the group of its kind, as the item reader says, in
    // sheet order within the group.
    const std::size_t count = equipmentItems(character, card.itemRoom);
    for (std::size_t i = 0; i < card.equipment.size(); ++i) {
        card.equipment[i].caption = kItemGroups[i].caption;
        card.equipment[i].items.clear();
    }
    // Only the first `count` entries of itemRoom are read, as equipmentItems reports them.
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view text = card.itemRoom[k].text;
        // An item whose kind matches none of the three groups goes into no group, but it still
        // counts toward anyItem.
        const ItemKind kind = itemKind(memo.of(text));
        for (std::size_t i = 0; i < card.equipment.size(); ++i) {
            if (kItemGroups[i].kind == kind) card.equipment[i].items.push_back(text);
        }
    }
    const bool anyItem = count > 0;
    card.money.reset();
    if (character.credits) {
        std::string_view word = kCreditsWord;  // " credits."
        // E.g. 500 credits gives "500" followed by the word without its final full stop.
        if (word.ends_with('.')) word.remove_suffix(1);
        card.money = std::to_string(*character.credits) + std::string(word);
    }
    // The card shows "no equipment" only when there are neither items nor money.
    card.noEquipment = !anyItem && !card.money;

    // Each line pairs the sheet's label with the card's caption and the value as text. Force
    // sensitive takes kNoYes[1] when true and kNoYes[0] when false.
    card.forceLines = {{
        {label(kForceSensitiveHeader), "Force sensitive:", std::string(kNoYes[character.forceSensitive ? 1 : 0]), {}},
        {label(kForcePointsHeader), "Force points:", std::to_string(character.forcePoints), {}},
        {label(kCharacterPointsHeader), "Character points:", std::to_string(character.characterPoints), {}},
    }};
    card.specialAbilities.reset();
    if (character.specialAbilities) {
        const std::string_view text = character.specialAbilities->view();
        CardLine line{label(kSpecialAbilitiesHeader), "Special abilities:", std::string(text), {}};
        // The whole text stays as the value, and it is also split into named parts for cards that
        // show them one by one.
        for (const NamedAbility& ability : namedAbilities(text)) line.parts.push_back({ability.name, ability.text});
        card.specialAbilities = std::move(line);
    }
    card.move = {label(kMoveHeader), "Move:", std::to_string(character.move), {}};
    card.moveValue = character.move;
    card.swimmingMove = character.swimmingMove;
    // E.g. move 10 with swimming move 5 gives "10", then kSwimmingOpen, "5" and kSwimmingClose.
    // moveValue and swimmingMove keep the numbers themselves.
    if (character.swimmingMove) {
        card.move.value += std::string(kSwimmingOpen) + std::to_string(*character.swimmingMove) +
                           std::string(kSwimmingClose);
    }

    card.notes.reset();
    // Notes are copied as text, or left empty when the character has none.
    if (character.notes) card.notes = character.notes->text;
}

}  // namespace npcgen
