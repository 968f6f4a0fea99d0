#include "story/sheet_marks.h"

namespace npcgen {
namespace {

constexpr SheetMarks mark(std::string_view name) {
    for (std::size_t i = 0; i < kSheetMarkNames.size(); ++i) {
        if (kSheetMarkNames[i] == name) return SheetMarks{1} << i;
    }
    throw "no sheet mark has this name";
}

constexpr SheetMarks kForce = mark("force");
constexpr SheetMarks kLightsaber = mark("lightsaber");
constexpr SheetMarks kBlaster = mark("blaster");
constexpr SheetMarks kExplosives = mark("explosives");
constexpr SheetMarks kBlade = mark("blade");
constexpr SheetMarks kPrimitive = mark("primitive");
constexpr SheetMarks kAnimal = mark("animal");
constexpr SheetMarks kHides = mark("hides");
constexpr SheetMarks kDroid = mark("droid");
constexpr SheetMarks kSpeeder = mark("speeder");
constexpr SheetMarks kMedical = mark("medical");
constexpr SheetMarks kGambling = mark("gambling");
constexpr SheetMarks kSecurity = mark("security");
constexpr SheetMarks kPoor = mark("poor");
constexpr SheetMarks kRich = mark("rich");

struct RuleMarks {
    std::string_view rule;
    SheetMarks marks;
};

// The equipment rules whose pieces a story may speak of, by the rows of the
// game's equipment tables; every other row marks nothing.
constexpr std::array<RuleMarks, 52> kRuleMarks{{
    // rule   marks
    {"H1",  kExplosives},               // detonite, smoke grenades
    {"H2",  kExplosives},               // mines, detonite
    {"H4",  kExplosives},               // grenade launcher, frag grenades
    {"H5",  kExplosives},               // rocket launcher
    {"H8",  kExplosives},               // gas grenades
    {"H9",  kExplosives},               // stun grenades
    {"H10", kExplosives},               // frag grenades
    {"H11", kExplosives},               // thermal detonators
    {"P1",  kLightsaber},
    {"P5",  kBlade},                    // vibroblade
    {"P6",  kBlade},                    // vibroaxe
    {"P8",  kBlaster},
    {"P9",  kBlaster},
    {"P10", kBlaster},
    {"P11", kBlaster},
    {"P12", kBlaster},
    {"P13", kBlaster},
    {"P14", kBlaster},
    {"P15", kBlaster},
    {"G1",  kSecurity},                 // electronic lockpick
    {"G2",  kSecurity},                 // lock breaking kit
    {"G6",  kDroid},                    // droid repair kit
    {"G7",  kDroid},                    // restraining bolts and caller
    {"G10", kAnimal | kPrimitive},      // beast of burden, spear
    {"G11", kAnimal | kPrimitive},      // riding animal, bow
    {"G12", kPrimitive},                // bow
    {"G13", kPrimitive},                // spiked club
    {"G14", kPrimitive},                // shield
    {"G15", kPrimitive},                // shield
    {"G17", kHides},                    // animal hides
    {"G18", kHides},                    // animal hide armor
    {"G19", kMedical},                  // medic-scanner
    {"G20", kDroid | kMedical},         // medical droid
    {"G21", kMedical},                  // diagnostic scanner
    {"G22", kMedical},                  // medicines
    {"G23", kMedical},                  // laser scalpel
    {"G24", kGambling},                 // sabacc deck
    {"G25", kGambling},                 // chance cube
    {"G26", kGambling},                 // datapad of games
    {"G27", kMedical},                  // medpack
    {"G28", kMedical},                  // medic-scanner
    {"G29", kSpeeder},                  // landspeeder
    {"G30", kSpeeder},                  // speederbike
    {"G31", kSpeeder},                  // airspeeder
    {"G32", kSpeeder},                  // swoop
    {"I7",  kBlade},                    // knife
    {"I8",  kBlade},                    // vibrodagger
    {"I9",  kBlaster},                  // hold-out blaster
    {"I10", kBlaster},                  // heavy blaster pistol
    {"I17", kDroid},                    // protocol droid
    {"I18", kDroid},                    // astromech droid
    {"I19", kDroid},                    // security droid
}};

// The table above by a rule's letter and number, for a lookup per piece.
constexpr std::string_view kRuleLetters = "AGHIP";
constexpr std::size_t kMostRows = 64;

constexpr std::size_t slot(char letter, std::size_t number) {
    return kRuleLetters.find(letter) * kMostRows + number;
}

constexpr std::size_t ruleNumber(std::string_view rule) {
    std::size_t number = 0;
    for (std::size_t i = 1; i < rule.size(); ++i) {
        if (rule[i] < '0' || rule[i] > '9') return kMostRows;
        number = number * 10 + static_cast<std::size_t>(rule[i] - '0');
        if (number >= kMostRows) return kMostRows;
    }
    return rule.size() < 2 ? kMostRows : number;
}

constexpr auto kBySlot = [] {
    std::array<SheetMarks, kRuleLetters.size() * kMostRows> bySlot{};
    for (const RuleMarks& row : kRuleMarks) bySlot[slot(row.rule[0], ruleNumber(row.rule))] |= row.marks;
    return bySlot;
}();

}  // namespace

SheetMarks equipmentMarks(std::string_view rule) {
    if (rule.empty()) return 0;
    const std::size_t letter = kRuleLetters.find(rule[0]);
    const std::size_t number = ruleNumber(rule);
    if (letter == std::string_view::npos || number == kMostRows) return 0;
    return kBySlot[letter * kMostRows + number];
}

SheetMarks sheetMarks(const Character& character) {
    SheetMarks marks = character.forceSensitive ? kForce : 0;
    for (const EquipmentPiece& piece : character.equipment) marks |= equipmentMarks(piece.rule);
    // Savages and shamans carry no money at all: they are poor.
    if (!character.credits || *character.credits < 100) marks |= kPoor;
    if (character.credits && *character.credits >= 2000) marks |= kRich;
    return marks;
}

}  // namespace npcgen
