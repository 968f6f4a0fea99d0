/*
 * Builds the game's skills and equipment-text pieces into lookup tables at compile time, then
 * answers a reader's lookups against them. Skills from the skill packages, Force skills, first
 * aid, medicine packages and general skills are gathered once each into a 256-slot open-addressing
 * table, hashed with FNV-1a and probed linearly by knownSkill. Equipment pieces keep only the
 * first rule that writes each text, are sorted by text, and are indexed by their first byte so
 * knownPieceAt scans only pieces starting with the same byte. Species, class, sex and
 * special-ability lookups return views of the tables' own texts.
 */
#include "reading/game_vocabulary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "game/ascii_case.h"
#include "rules/equipment_texts.h"
#include "rules/special_abilities.h"
#include "rules/name_and_sex.h"
#include "game/species_and_class.h"
#include "rules/force_medicine.h"
#include "rules/general_skill.h"
#include "rules/skill_packages.h"
#include "rules/skills.h"

namespace npcgen {
namespace {

// A list that a constant expression grows, up to a fixed capacity. Not
// std::vector: that is usable in constant expressions only in some standard
// libraries (not in the WebAssembly build's).
template <class T, std::size_t Capacity>
class ConstantList {
public:
    constexpr void push_back(const T& item) {
        // A throw reached during constant evaluation makes the expression non-constant, so an
        // overfull list fails the build rather than the program.
        if (size_ == Capacity) throw "a constant list is full";
        items_[size_++] = item;
    }
    constexpr std::size_t size() const { return size_; }
    constexpr const T* begin() const { return items_.data(); }
    constexpr const T* end() const { return items_.data() + size_; }
    constexpr const T& operator[](std::size_t index) const { return items_[index]; }

private:
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};

// The skills in an open-addressing table (below), at most half full.
constexpr std::size_t kSkillSlots = 256;

// Every skill the tables write, by name; the same name always goes with
// the same attribute.
constexpr ConstantList<KnownSkill, kSkillSlots / 2> skillVocabulary() {
    ConstantList<KnownSkill, kSkillSlots / 2> skills;
    // A repeated name with the same attribute is skipped; with a different attribute the throw
    // stops compilation, which keeps each name tied to one attribute.
    auto add = [&skills](std::string_view name, std::optional<Attribute> attribute) {
        for (const KnownSkill& known : skills) {
            if (known.name != name) continue;
            if (known.attribute != attribute) throw "a skill name goes with two attributes";
            return;
        }
        skills.push_back({name, attribute});
    };
    for (const SkillPackage& package : SkillPackages) {
        for (const PackageSkill& skill : package.skills) {
            // Package rows with an empty skill text are skipped, so no empty name enters the
            // table.
            if (!skill.text.empty()) add(skill.text, skill.attribute);
        }
    }
    for (const ForceSkill& skill : ForceSkills) add(skill.text, skill.attribute);
    add(kFirstAidText, Attribute::Technical);
    for (const MedicinePackage& package : MedicinePackages) {
        for (const MedicineSkill& skill : package.skills) {
            // Medicine skills are added with no attribute, so a medicine skill text that another
            // table lists with an attribute would fail the build here.
            if (!skill.text.empty()) add(skill.text, std::nullopt);
        }
    }
    for (const GeneralSkill& skill : GeneralSkills) add(skill.text, skill.attribute);
    return skills;
}

// The vocabulary is built again here only to learn its count, which sizes the arrays below and the
// static_assert that keeps the table at most half full.
constexpr std::size_t kSkillCount = skillVocabulary().size();

// FNV-1a: a hash that a constant expression can compute.
constexpr std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261U;
    // The byte is cast to unsigned char so bytes above 127 are not sign-extended; the multiply
    // wraps modulo 2^32 as unsigned arithmetic does.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    return hash;
}

// The skills in an open-addressing table, so a lookup costs one hash and,
// nearly always, one comparison.
static_assert(kSkillSlots >= 2 * kSkillCount);

consteval std::array<std::int16_t, kSkillSlots> skillSlots() {
    const auto skills = skillVocabulary();
    std::array<std::int16_t, kSkillSlots> slots{};
    slots.fill(-1);
    // Slot -1 means empty; a taken slot sends the skill to the next one, wrapping past 255, so two
    // names hashing to slot 40 land in 40 and 41.
    for (std::size_t i = 0; i < skills.size(); ++i) {
        std::size_t slot = hashOf(skills[i].name) % kSkillSlots;
        while (slots[slot] != -1) slot = (slot + 1) % kSkillSlots;
        // An int16 index is enough, as there are at most 128 skills.
        slots[slot] = static_cast<std::int16_t>(i);
    }
    return slots;
}

consteval std::array<KnownSkill, kSkillCount> skillArray() {
    const auto skills = skillVocabulary();
    std::array<KnownSkill, kSkillCount> array{};
    std::copy(skills.begin(), skills.end(), array.begin());
    return array;
}
constexpr auto kSkills = skillArray();
constexpr auto kSkillSlotTable = skillSlots();

// Every distinct piece of the equipment texts with the first rule that
// writes it, sorted by text.
constexpr ConstantList<KnownPiece, EquipmentPieceTexts.size()> pieceVocabulary() {
    ConstantList<KnownPiece, EquipmentPieceTexts.size()> pieces;
    for (const EquipmentPieceText& piece : EquipmentPieceTexts) {
        // Later rows with an already seen text are skipped, so the first rule writing a text is
        // the one kept.
        const bool seen = std::any_of(pieces.begin(), pieces.end(),
                                      [&piece](const KnownPiece& known) { return known.text == piece.text; });
        if (!seen) pieces.push_back({piece.text, piece.rule});
    }
    return pieces;
}

constexpr std::size_t kPieceCount = pieceVocabulary().size();

consteval std::array<KnownPiece, kPieceCount> sortedPieces() {
    const auto pieces = pieceVocabulary();
    std::array<KnownPiece, kPieceCount> sorted{};
    std::copy(pieces.begin(), pieces.end(), sorted.begin());
    // Sorting by text makes the pieces sharing a first byte contiguous, which the first-byte
    // ranges below depend on.
    std::sort(sorted.begin(), sorted.end(), [](const KnownPiece& a, const KnownPiece& b) { return a.text < b.text; });
    return sorted;
}
constexpr auto kPieces = sortedPieces();
// At least two bytes per piece keeps front() and text[1] in knownPieceAt in range.
static_assert(std::all_of(kPieces.begin(), kPieces.end(), [](const KnownPiece& piece) { return piece.text.size() >= 2; }));

// For each first byte, the pieces that begin with it: [first, last) in kPieces.
consteval std::array<std::pair<std::size_t, std::size_t>, 256> piecesByFirstByte() {
    std::array<std::pair<std::size_t, std::size_t>, 256> ranges{};
    for (std::size_t i = 0; i < kPieces.size(); ++i) {
        auto& range = ranges[static_cast<unsigned char>(kPieces[i].text.front())];
        // Ranges start as [0, 0); the first piece with this byte sets the start and each later one
        // extends the end, so a byte no piece begins with keeps an empty range.
        if (range.first == range.second) range.first = i;
        range.second = i + 1;
    }
    return ranges;
}
constexpr auto kPiecesByFirstByte = piecesByFirstByte();


template <std::size_t N>
std::optional<std::string_view> findText(const std::array<std::string_view, N>& texts, std::string_view text) {
    for (const std::string_view known : texts) {
        if (known == text) return known;
    }
    return std::nullopt;
}

}  // namespace

std::string_view specializedSkill(std::string_view skillName) {
    const std::size_t colon = skillName.find(": ");
    // "Search: tracking" gives "Search"; a colon at the start, or only blanks after ": " as in
    // "Search: ", gives empty.
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view rest = skillName.substr(colon + 2);
    if (rest.find_first_not_of(' ') == std::string_view::npos) return {};
    return skillName.substr(0, colon);
}

std::optional<KnownSkill> knownSkill(std::string_view name) {
    // Probing stops at the first empty slot, which always exists because the table is at most half
    // full, so an unknown name ends the loop with nullopt.
    for (std::size_t slot = hashOf(name) % kSkillSlots; kSkillSlotTable[slot] != -1; slot = (slot + 1) % kSkillSlots) {
        const KnownSkill& known = kSkills[static_cast<std::size_t>(kSkillSlotTable[slot])];
        if (known.name == name) return known;
    }
    return std::nullopt;
}

std::optional<KnownSkill> knownSkillIgnoringCase(std::string_view name) {
    // The exact hash lookup is tried first; only a miss pays for the linear scan of every skill.
    if (auto exact = knownSkill(name)) return exact;
    for (const KnownSkill& known : kSkills) {
        if (equalsIgnoringCase(known.name, name)) return known;
    }
    return std::nullopt;
}

std::optional<KnownPiece> knownPieceAt(std::string_view rest) {
    if (rest.empty()) return std::nullopt;
    const auto [first, last] = kPiecesByFirstByte[static_cast<unsigned char>(rest.front())];
    std::optional<KnownPiece> longest;
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view text = kPieces[i].text;
        // Most candidates differ at once; compare the rest only where the
        // second byte agrees.
        if (rest.size() >= 2 && text[1] != rest[1]) continue;
        const bool whole = rest.starts_with(text);
        // For the piece "synthrope, " a rest of exactly "synthrope," matches: it is one byte
        // shorter and the piece begins with it.
        const bool lostItsBlank = text.back() == ' ' && rest.size() + 1 == text.size() && text.starts_with(rest);
        // Strict > keeps the earlier sorted piece when two matches have the same length.
        if ((whole || lostItsBlank) && (!longest || text.size() > longest->text.size())) longest = kPieces[i];
    }
    return longest;
}

std::optional<std::string_view> knownSpecies(std::string_view text) {
    // The table's own text is returned, not the caller's, so the result outlives `text`.
    if (const auto species = findSpecies(text)) return speciesText(*species);
    return std::nullopt;
}

std::optional<std::string_view> knownClass(std::string_view text) {
    if (const auto characterClass = findClass(text)) return classText(*characterClass);
    return std::nullopt;
}

std::optional<std::string_view> knownSex(std::string_view text) { return findText(SexTexts, text); }

std::optional<std::string_view> knownSpecialAbilities(std::string_view text) {
    for (const SpecialAbilityRow& row : SpecialAbilityTexts) {
        if (row.text == text) return row.text;
    }
    return std::nullopt;
}

}  // namespace npcgen
