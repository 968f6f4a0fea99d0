#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/attributes.h"
#include "character/character.h"
#include "character/npc_record.h"

namespace npcgen {

// When a package skill is written; tested as the package is written.
enum class SkillCondition : std::uint8_t {
    Always,
    NotScout,      // left out for "scout"
    NoUnderworld,  // left out when the character has an Underworld weight
};

// One skill of a package: rated groupWeight x experienceLevel + attribute.
struct PackageSkill {
    std::string_view text;
    Attribute attribute = Attribute::Dexterity;
    SkillCondition condition = SkillCondition::Always;
};

// The most skills any package lists.
inline constexpr std::size_t kMostPackageSkills = 6;

// A group's package for one roll; its list ends at the first empty text.
struct SkillPackage {
    SkillGroup group;
    std::int16_t roll;
    PackageSkill skills[kMostPackageSkills];
};

// The seven groups that choose one of four packages, each by RollRange(1, 4).
inline constexpr std::size_t kPackageGroupCount = 7;
inline constexpr std::size_t kPackagesPerGroup = 4;

inline constexpr std::array<SkillPackage, kPackageGroupCount * kPackagesPerGroup> SkillPackages = [] {
    using enum Attribute;
    using enum SkillGroup;
    return std::array<SkillPackage, kPackageGroupCount * kPackagesPerGroup>{{
        // group      roll  skills written, in order: {text, attribute[, condition]}
        {HeavyWeapons, 1, {{"Grenade", Dexterity}, {"Demolition", Dexterity}}},
        {HeavyWeapons, 2, {{"Missile weapons", Dexterity}, {"Intimidation", Knowledge}}},
        {HeavyWeapons, 3, {{"Blaster artillery", Dexterity}, {"Flamethrower", Dexterity},
                           {"Vehicle blasters", Dexterity}, {"Walker operation", Mechanical}}},
        {HeavyWeapons, 4, {{"Intimidation", Knowledge}, {"Grenade", Dexterity}, {"Command", Perception}}},

        {Combat, 1, {{"Melee combat", Dexterity}, {"Melee parry", Dexterity}}},
        {Combat, 2, {{"Blaster", Dexterity}, {"Dodge", Dexterity}}},
        {Combat, 3, {{"Brawling", Strength}, {"Brawling parry", Dexterity}, {"Blaster", Dexterity},
                     {"Dodge", Dexterity}}},
        {Combat, 4, {{"Blaster", Dexterity}, {"Dodge", Dexterity}}},

        {Underworld, 1, {{"Con", Perception}, {"Forgery", Perception}, {"Hide", Perception}}},
        {Underworld, 2, {{"Pick pocket", Dexterity}, {"Sneak", Perception}, {"Streetwise", Knowledge},
                         {"Climbing/Jumping", Strength}}},
        {Underworld, 3, {{"Investegation", Perception}, {"Persuasion", Perception}, {"Con", Perception}}},
        {Underworld, 4, {{"Sneak", Perception}, {"Security", Technical}, {"Climbing/Jumping", Strength}}},

        {Piloting, 1, {{"Space transports", Mechanical}, {"Astrogation", Mechanical},
                       {"Sensors", Mechanical}}},
        {Piloting, 2, {{"Starfighter piloting", Mechanical}, {"Starship gunnery", Mechanical},
                       {"Starship shields", Mechanical}}},
        {Piloting, 3, {{"Astrogation", Mechanical}, {"Starfighter piloting", Mechanical},
                       {"Starship shields", Mechanical}, {"Starship gunnery", Mechanical}}},
        {Piloting, 4, {{"Astrogation", Mechanical}, {"Starfighter piloting", Mechanical},
                       {"Starship gunnery", Mechanical}, {"Space transports", Mechanical},
                       {"Planetary systems", Knowledge}}},

        {Repair, 1, {{"Armor repair", Technical}, {"Blaster repair", Technical},
                     {"Starship weapon repair", Technical}}},
        {Repair, 2, {{"Droid repair", Technical}, {"Droid programming", Technical},
                     {"Computer programming repair", Technical}}},
        {Repair, 3, {{"Capital starship repair", Technical}, {"Space transports repair", Technical},
                     {"Starfighter repair", Technical}}},
        {Repair, 4, {{"Droid repair", Technical}, {"Ground vehicle repair", Technical},
                     {"Repulsorlift repair", Technical}}},

        {Trade, 1, {{"Bargain", Perception}, {"Buisiness", Knowledge}, {"Value", Knowledge}}},
        {Trade, 2, {{"Bargain", Perception}, {"Alien species", Knowledge}, {"Cultures", Knowledge},
                    {"Languages", Knowledge}}},
        {Trade, 3, {{"Alien species", Knowledge}, {"Bargain", Perception}, {"Languages", Knowledge},
                    {"Value", Knowledge}}},
        {Trade, 4, {{"Cultures", Knowledge}, {"Bargain", Perception}, {"Value", Knowledge}}},

        {Wilderness, 1, {{"Beast riding", Mechanical},
                         {"Melee combat", Dexterity, SkillCondition::NotScout},
                         {"Melee parry", Dexterity, SkillCondition::NotScout},
                         {"Survival", Knowledge}, {"Thrown weapons", Dexterity}}},
        {Wilderness, 2, {{"Beast riding", Mechanical}, {"Bows", Dexterity}, {"Search: tracking", Perception},
                         {"Brawling", Strength}, {"Brawling parry", Dexterity}, {"Survival", Knowledge}}},
        {Wilderness, 3, {{"Climbing/Jumping", Strength, SkillCondition::NoUnderworld},
                         {"Search: tracking", Perception}, {"Survival", Knowledge}, {"Bows", Dexterity}}},
        {Wilderness, 4, {{"Melee combat", Dexterity}, {"Melee parry", Dexterity}, {"Survival", Knowledge}}},
    }};
}();

// Adds the package of `group`, one of the seven package groups, chosen by
// `roll` (any roll but 2, 3 or 4 picks package 1), skipping the skills whose
// condition the character fails.
// Draws nothing and changes nothing in the record.
void addSkillPackage(SkillGroup group, int roll, const NpcRecord& record, Character& character);

}  // namespace npcgen
