#include "writing/card_facts.h"

#include "character/story.h"
#include "game/dice_code.h"
#include "game/sheet_layout.h"
#include "reading/item_stats.h"
#include "reading/special_abilities_names.h"

namespace npcgen {
namespace {

CardSkill cardSkill(const Skill& skill) { return {std::string(skill.name.view()), DiceCode(skill.pips)}; }

// A header of the sheet as a card's label: "MOVE: " gives "MOVE:".
std::string label(std::string_view header) {
    while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
    return std::string(header);
}

// Which story fields are for the game master only.
constexpr bool forGameMasterOnly(std::string_view key) { return key == "secret"; }

struct ItemGroup {
    std::string_view caption;
    ItemKind kind;
};
constexpr ItemGroup kItemGroups[] = {
    {"Weapons:", ItemKind::Weapon},
    {"Armour:", ItemKind::Armour},
    {"Gear:", ItemKind::Gear},
};

}  // namespace

CardFacts cardFacts(const Character& character) {
    CardFacts card;
    card.name = character.name;
    card.species = character.species.view();
    card.type = character.className.view();
    card.sex = character.sex.view();

    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        card.attributes[i] = {AttributeTable[i].name, DiceCode(character.attributes[i]), {}};
    }
    for (const Skill& skill : character.skills) {
        card.skills.push_back(cardSkill(skill));
        if (skill.attribute) {
            card.attributes[attributeIndex(*skill.attribute)].skills.push_back(cardSkill(skill));
        } else {
            card.otherSkills.push_back(cardSkill(skill));
        }
    }

    const std::vector<StatedItem> items = statedEquipment(character);
    for (const ItemGroup& group : kItemGroups) {
        CardItemGroup shown{group.caption, {}};
        for (const StatedItem& item : items) {
            if (item.kind() == group.kind) shown.items.push_back(item.item.text);
        }
        if (!shown.items.empty()) card.equipment.push_back(std::move(shown));
    }
    if (character.credits) {
        std::string_view word = kCreditsWord;
        if (word.ends_with('.')) word.remove_suffix(1);
        card.money = std::to_string(*character.credits) + std::string(word);
    }
    card.noEquipment = card.equipment.empty() && !card.money;

    card.forceLines = {
        {label(kForceSensitiveHeader), "Force sensitive:", std::string(kNoYes[character.forceSensitive ? 1 : 0]), {}},
        {label(kForcePointsHeader), "Force points:", std::to_string(character.forcePoints), {}},
        {label(kCharacterPointsHeader), "Character points:", std::to_string(character.characterPoints), {}},
    };
    if (character.specialAbilities) {
        const std::string_view text = character.specialAbilities->view();
        CardLine line{label(kSpecialAbilitiesHeader), "Special abilities:", std::string(text), {}};
        for (const NamedAbility& ability : namedAbilities(text)) {
            line.parts.push_back({std::string(ability.name), std::string(ability.text)});
        }
        card.specialAbilities = std::move(line);
    }
    card.move = {label(kMoveHeader), "Move:", std::to_string(character.move), {}};
    card.moveValue = character.move;
    card.swimmingMove = character.swimmingMove;
    if (character.swimmingMove) {
        card.move.value += std::string(kSwimmingOpen) + std::to_string(*character.swimmingMove) +
                           std::string(kSwimmingClose);
    }

    // Every field there is, in order: a field added to the story shows on
    // every card with no change here.
    if (character.story) {
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            const std::optional<SheetText>& field = character.story->fields[i];
            if (!field) continue;
            card.story.push_back({kStoryFieldKeys[i], kStoryFieldCaptions[i], std::string(field->view()),
                                  forGameMasterOnly(kStoryFieldKeys[i])});
        }
    }
    if (character.notes) card.notes = character.notes->text;
    return card;
}

}  // namespace npcgen
