#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace npcgen {

// The six attributes, numbered in sheet order; the number is also the
// extra-pip draw that picks one.
enum class Attribute : std::uint8_t {
    Dexterity = 1, Knowledge = 2, Mechanical = 3, Perception = 4, Strength = 5, Technical = 6,
};
inline constexpr std::size_t kAttributeCount = 6;

// Where an attribute stands in an array of the six, in sheet order.
constexpr std::size_t attributeIndex(Attribute attribute) { return static_cast<std::size_t>(attribute) - 1; }

// One attribute's words: its header on the sheet and its name in prose.
struct AttributeWords {
    Attribute attribute;
    std::string_view header;
    std::string_view name;
};

// In sheet order; index with attributeIndex().
inline constexpr std::array<AttributeWords, kAttributeCount> AttributeTable{{
    // attribute             header         name
    {Attribute::Dexterity,  "DEXTERITY",   "Dexterity"},
    {Attribute::Knowledge,  "KNOWLEDGE",   "Knowledge"},
    {Attribute::Mechanical, "MECHANICAL",  "Mechanical"},
    {Attribute::Perception, "PERCEPTION",  "Perception"},
    {Attribute::Strength,   "STRENGTH",    "Strength"},
    {Attribute::Technical,  "TECHNICAL",   "Technical"},
}};

constexpr const AttributeWords& attributeWords(Attribute attribute) {
    return AttributeTable[attributeIndex(attribute)];
}

}  // namespace npcgen
