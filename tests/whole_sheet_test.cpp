/*
 * Checks the text that generateSheets writes, first as one exact sheet built from scripted draws,
 * then as properties of many seeded runs. For the seeded runs, SheetChecker splits each run's text
 * on CRLF and walks the lines of each sheet in order with one shared cursor. Each equipment line
 * loses its money tail, which isMoneyOf checks, and the rest goes to EquipmentReader.
 * EquipmentReader reads the items back as texts of kItemRows that the class may reach, in table
 * order. The rows seen for each class are gathered across every run and finally compared with that
 * class's reachable set from kReachableRows.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/species_table.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "game/sheet_layout.h"
#include "random/pcg32_random_source.h"
#include "support/record_after_skills.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using testing::classWeight;
using testing::draw;
using testing::reseed;
using testing::ScriptedRandom;

// The whole sheet of one Human soldier, trained, with every draw scripted.
TEST(WholeSheet, TrainedHumanSoldier) {
    // One level-1 sheet with species and class fixed, so the script below holds only the draws the
    // generator still makes.
    GeneratorOptions options;
    options.count = 1;
    options.experienceChoice = 1;
    options.speciesChoice = Species::Human;
    options.classChoice = CharacterClass::Soldier;
    // Each entry is either a reseed or a draw given as its range and the value it returns, in the
    // order the generator asks for them; the item roll of 15 and the credits base of 25 lead to
    // the equipment line and the 25 credits expected below.
    ScriptedRandom random{
        reseed(),         draw(1, 30, 1),  draw(1, 30, 1),   // first name half
        reseed(),         draw(1, 30, 26), draw(1, 30, 9),   // second name half
        draw(1, 4, 2),                                       // sex
        draw(0, 6, 0),    draw(0, 6, 1),   draw(0, 1, 1),    // extra pips
        draw(1, 4, 1),    draw(1, 4, 2),   draw(1, 4, 1),    // heavy weapons, combat, underworld packages
        draw(1, 10, 8),                                      // general skill
        draw(1, 20, 15),  draw(20, 39, 25),                  // item roll, credits base
        draw(1, 10, 4),   draw(1, 2, 1),   draw(0, 2, 1),    // Force sensitivity, Force points, character points
    };
    // Lines end in CRLF, the name and sex lines keep a trailing space, there is no space after
    // "EQUIPMENT:", and with count 1 the sheet ends in two empty lines where a separator would
    // otherwise sit.
    EXPECT_EQ(generateSheets(options, random),
              "NAME: Dromrall Tordor \r\n"
              "TYPE: Human soldier\r\n"
              "SEX: Male \r\n"
              "\r\n"
              "DEXTERITY 2D+1, KNOWLEDGE 2D, MECHANICAL 2D, PERCEPTION 2D, STRENGTH 2D, TECHNICAL 2D.\r\n"
              "\r\n"
              "SKILLS: Grenade 3D+1 Demolition 3D+1 Blaster 3D Dodge 3D Con 2D+1 Forgery 2D+1 Hide 2D+1 Running 3D\r\n"
              "\r\n"
              "EQUIPMENT:2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10), 10 cubes of detonite "
              "(1D speeder scale), light repeating blaster rifle (6D, 3-50/120/300), comlink bug, flare gun, blast "
              "vest and helmet (+1D phy., +1 ene.), 25 credits.\r\n"
              "\r\n"
              "FORCE SENSITIVE?: No\r\n"
              "FORCE POINTS?: 0\r\n"
              "CHARACTER POINTS: 4\r\n"
              "MOVE: 10\r\n"
              "\r\n"
              "\r\n");
    // Fails if the script still holds draws the generator never asked for.
    EXPECT_TRUE(random.finished());
}

// Every item text of the equipment line, tagged with its row, in the order
// the rows are tested (the two rows that only jump write nothing).
struct ItemRow {
    // Row tag: a letter for the group followed by the row number, as expandRows builds it back.
    std::string_view id;
    // Exact text as it appears in the line, including its trailing ", " where present; rows such
    // as P4, P7 and I6 end in a space and run into the next item, and G19 and G21 begin with one.
    std::string_view text;
};
// Order matters: EquipmentReader only reads rows in rising index, so a line whose items appear in
// a different order fails. Some texts repeat (P9 and P13, P10 and P15, G14 and G15), so one line
// can have several readings.
constexpr ItemRow kItemRows[] = {
    {"H1", "3 cubes of detonite (1D speeder scale), 2 smoke grenades (3-7/20/40, smoke radius 0-3), "},
    {"H2", "2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10), 10 cubes of detonite (1D speeder scale), "},
    {"H3", "dart shooter (5D (stun), 2-4/8/10, FR:4), "},
    {"H4", "grenade launcher (per grenade, 1-250/350/500), 5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), "},
    {"H5", "rocket launcher (6D (BR: 0-1), 3-30/100/300, FR: 1), "},
    {"H6", "magna caster (6D/5D/4D, 5-50/75/100, FR:2), "},
    {"H7", "flame rifle (5D+1 (4D for next 10 rounds unless extinguished) 3-5/7/10, FR:\u00BD), "},
    {"H8", "2 gas grenades (4D/2D/1D (stun), 0-8/16/25, BR: 0-2/20/40), "},
    {"H9", "2 stun grenades (6D/5D/3D/2D (stun), 0-8/16/25, BR: 0-2/4/6/8), "},
    {"H10", "5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), "},
    {"H11", "2 thermal detonaters (10D/8D/5D/2D, 3-4/7/12, BR: 0-2/8/12/20), "},
    {"P1", "lightsaber (difficult, 5D), "},
    {"P2", "stun rifle (6D (stun), 3/5/10 (all persons within 45 degrees are targeted), "},
    {"P3", "bowcaster (4D, 3-10/30/50, moderate strength to reload), "},
    {"P4", "modified (+1D damage) "},
    {"P5", "vibroblade (mod, STR+3D), "},
    {"P6", "vibroaxe (mod, STR+3D+1), "},
    {"P7", "modified (+20% range) "},
    {"P8", "sporting blaster (3-10/30/60), "},
    {"P9", "blaster rifle (5D, 3-30/100/300), "},
    {"P10", "blaster pistol (4D, 3-10/30/120), "},
    {"P11", "light repeating blaster rifle (6D, 3-50/120/300), "},
    {"P12", "sporting blaster rifle (4D+1, 3-40/120/350), "},
    {"P13", "blaster rifle (5D, 3-30/100/300), "},
    {"P14", "blaster carbine (5D,3-25/50/250), "},
    {"P15", "blaster pistol (4D, 3-10/30/120), "},
    {"G1", "electronic lockpick (+1D security), "},
    {"G2", "lock breaking kit (+2D to security when opening electronic locks), "},
    {"G3", "camouflage ponco (+1D sneak, +2D if range > 35 meters), "},
    {"G4", "synthrope, "},
    {"G5", "weapon repair kit, "},
    {"G6", "droid repair kit, "},
    {"G7", "restraining bolts and caller, "},
    {"G8", "starship repair kit, "},
    {"G9", "repulsorlift repair kit, "},
    {"G10", "beast of burden, spear (very easy, STR+1D, 3-7/20/40), "},
    {"G11", "riding animal, bow (STR+1D, 3-25/50/200), "},
    {"G12", "bow (STR+1D, 3-25/50/200), "},
    {"G13", "spiked club (very easy, STR+1D+1), "},
    {"G14", "shield (+1D to melee parry, 1/4 cover), "},
    {"G15", "shield (+1D to melee parry, 1/4 cover), "},
    {"G16", "torch, "},
    {"G17", "animal hides, "},
    {"G18", "animal hide armor (+2 phy.)"},
    {"G19", " medic-scanner (+1D to first aid), "},
    {"G20", "2-1B medical droid, "},
    {"G21", " hand-held diagnostic scanner, "},
    {"G22", "medicine dispencer, medicines, "},
    {"G23", "laser scalpel, "},
    {"G24", "sabacc deck, "},
    {"G25", "chance cube, "},
    {"G26", "datapad (with rules for more than 2,000 games of chance), "},
    {"G27", "medpack, "},
    {"G28", "medic-scanner (+1D to first aid), "},
    {"G29", "landspeeder, "},
    {"G30", "speederbike, "},
    {"G31", "airspeeder, "},
    {"G32", "swoop, "},
    {"G33", "military comlink, "},
    {"I1", "comlink, "},
    {"I2", "wrist comlink, "},
    {"I3", "headset comlink, "},
    {"I4", "breathmask, "},
    {"I5", "macrobinoculars, "},
    {"I6", "poison covered (4D stun) "},
    {"I7", "knife (very easy, STR+1D), "},
    {"I8", "vibrodagger (easy, STR+2D), "},
    {"I9", "hold-out blaster (3D, 3-4/8/12), "},
    {"I10", "heavy blaster pistol (5D, 3-7/25/50), "},
    {"I11", "imperial ID, "},
    {"I12", "datapad, "},
    {"I13", "glowrod, "},
    {"I14", "tent, "},
    {"I15", "rations for 1 week, "},
    {"I16", "climbsuit (+2D to climbing), "},
    {"I17", "protocol droid, "},
    {"I18", "R2 astromech droid, "},
    {"I19", "K4 security droid, "},
    {"I20", "spice worth of 1,000 credits, "},
    {"I21", "bedroll, "},
    {"I22", "comlink bug, "},
    {"I23", "food analyzer, "},
    {"I24", "water purifier, "},
    {"I25", "holo communicator, "},
    {"I26", "extra powerpack, "},
    {"I27", "flares, "},
    {"I28", "binders (strength 6D), "},
    {"I29", "pocket computer (with 3 pre-programmed hyperspace jumps), "},
    {"I30", "shipjacking kit (+3D to security when shipjacking), "},
    {"I31", "slave collar and director unit (can apply 4D (stun) damage to the slave collar wearer)"},
    {"I32", "brass knuckles (very easy, STR+1), "},
    {"I33", "spiked glove (very easy, STR+2), "},
    {"I34", "loaded chancecube, "},
    {"I35", "holo cube, "},
    {"I36", "jewlery worth 100 credits, "},
    {"I37", "flare gun, "},
    {"I38", "survival kit,"},
    {"I39", "stun baton (easy, STR+2D+2 (stun)), "},
    {"I40", "jet pack, "},
    {"I41", "rocket pack, "},
    {"I42", "stun gauntlets (easy, STR+2D (stun)), "},
    {"I43", "false ID, "},
    {"I44", "bounty hunter license, "},
    {"A1", "bantha hide armor (+1D edged weapons, +1 phy.), "},
    {"A2", "blast vest (+1D phy., +1 ene.), "},
    {"A3", "blast vest and helmet (+1D phy., +1 ene.), "},
    {"A4", "rigid blast vest (+1D+1 phy., +2 ene, -1 to dex and related skills), "},
    {"A5", "scout armor (+2 phy. and ene.), "},
    {"A6", "combat jumpsuit (+1D phy., +2 ene.), "},
    {"A7", "bounty hunter armor (+2D phy., +1D ene., -1D Dex), "},
    {"A8", "armored spacesuit (+1D phy. and ene., -1D dex and related skills in gravity, includes jet pack), "},
};

// The rows each class can reach, over every species, level and roll.
const std::map<CharacterClass, std::string_view> kReachableRows{
    {CharacterClass::BountyHunter,
     "H1, H3 to H11, P2 to P7, P9 to P15, G1 to G4, G24 to G33, I1 to I5, I7 to I13, I16, I17, I19, I20, I22, "
     "I25, I26, I28, I31 to I33, I39 to I42, I44, A6, A7"},
    {CharacterClass::ForceUser,
     "P1, P5 to P8, P14, P15, G24 to G33, I1 to I5, I7 to I13, I16, I17, I19, I25, I26, I35, I36, A1, A2"},
    {CharacterClass::Mechanic,
     "P5 to P8, P10, P14, P15, G5 to G9, G24 to G33, I1 to I5, I7 to I13, I16, I17, I19, I25, I26, I36, A1, A2"},
    {CharacterClass::Merchant,
     "P5 to P8, P10, P14, P15, G1 to G4, G24 to G33, I1 to I5, I7 to I13, I16, I17, I19, I20, I22, I25, I26, "
     "I36, A1, A2"},
    {CharacterClass::Pilot,
     "P5 to P8, P10, P14, P15, G5 to G9, G24 to G33, I1 to I5, I7 to I13, I16 to I19, I25, I26, I29, I36, A1, A2"},
    {CharacterClass::Savage, "G10 to G18"},
    {CharacterClass::Shaman, "G10 to G18"},
    {CharacterClass::Scout,
     "P4 to P7, P9, P10, P14, P15, G10 to G17, G24 to G33, I1 to I5, I7 to I16, I21, I23 to I27, I32, I33, I42, "
     "A6, A7"},
    {CharacterClass::Smuggler,
     "P3 to P7, P9, P10, P14, P15, G1 to G4, G24 to G33, I1 to I13, I16 to I20, I22, I25, I26, I30, I32, I33, "
     "I42, I43, A4, A5"},
    {CharacterClass::Soldier,
     "H1, H2, H4 to H11, P3 to P7, P9 to P15, G1 to G4, G24 to G33, I1 to I5, I7 to I13, I16, I17, I19, I20, "
     "I22, I25, I26, I32, I33, I37, I38, I42, A3"},
    {CharacterClass::Thief,
     "P5 to P8, P10, P14, P15, G1 to G4, G24 to G33, I1 to I13, I16, I17, I19, I20, I22, I25, I26, I36, I43, "
     "A1, A2"},
    {CharacterClass::Gambler,
     "P5, P8, P10, P14, P15, G1 to G4, G24 to G26, I1 to I5, I7 to I13, I16, I17, I19, I20, I22, I25, I26, I34, "
     "I36, I43, A1, A2"},
    {CharacterClass::Doctor,
     "P3, G19 to G23, G29 to G33, I1 to I5, I7 to I13, I16, I17, I19, I25, I36"},
};

// "H1, H3 to H5" -> {H1, H3, H4, H5}.
std::set<std::string> expandRows(std::string_view list) {
    // Items are split on ", " and ranges on " to ". For "H1, H3 to H5", "H1" goes in as it is, and
    // "H3 to H5" yields 3 and 5 after skipping the one-letter prefix, then inserts H3, H4 and H5
    // with the first item's letter. If the first number is above the last, the range adds nothing.
    std::set<std::string> rows;
    while (!list.empty()) {
        const std::size_t comma = list.find(", ");
        const std::string_view item = list.substr(0, comma);
        // Without a further comma the item is the rest of the list, and emptying the list ends the
        // loop.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 2);
        const std::size_t to = item.find(" to ");
        if (to == std::string_view::npos) {
            rows.emplace(item);
            continue;
        }
        const std::string_view first = item.substr(0, to);
        const std::string_view last = item.substr(to + 4);
        int from = 0;
        int upTo = 0;
        std::from_chars(first.data() + 1, first.data() + first.size(), from);
        std::from_chars(last.data() + 1, last.data() + last.size(), upTo);
        for (int n = from; n <= upTo; ++n) rows.insert(std::string(first.substr(0, 1)) + std::to_string(n));
    }
    return rows;
}

// Reads an equipment line (without the money) as item texts of the given
// rows, in row order, and collects every row that some reading uses. Several
// rows share a text, so a line can have more than one reading.
class EquipmentReader {
public:
    // Points into kItemRows, which has static storage, so the pointers stay valid; filtering in
    // table order keeps rows_ in row order.
    explicit EquipmentReader(const std::set<std::string>& allowed) {
        for (const ItemRow& row : kItemRows) {
            if (allowed.contains(std::string(row.id))) rows_.push_back(&row);
        }
    }

    // Whether the whole line reads as allowed rows; adds the rows of every
    // reading to `used`.
    bool read(std::string_view line, std::set<std::string>& used) {
        // path_ holds the rows of the reading built so far; walk pushes and pops around each
        // recursive call.
        path_.clear();
        return walk(line, 0, used);
    }

private:
    // Depth-first backtracking: at each position it tries every allowed row from firstRow on whose
    // text starts the rest. Passing i + 1 forces rows to rise strictly, so each row is used at
    // most once. An empty rest is a full reading and records its path; an empty line reads as no
    // rows and succeeds.
    bool walk(std::string_view rest, std::size_t firstRow, std::set<std::string>& used) {
        if (rest.empty()) {
            for (const ItemRow* row : path_) used.emplace(row->id);
            return true;
        }
        bool any = false;
        for (std::size_t i = firstRow; i < rows_.size(); ++i) {
            if (!rest.starts_with(rows_[i]->text)) continue;
            path_.push_back(rows_[i]);
            // The call comes before "|| any" so it always runs; with the operands swapped,
            // short-circuiting would skip later readings and their rows. For example, a lone
            // "blaster rifle (5D, 3-30/100/300), " must mark both P9 and P13.
            any = walk(rest.substr(rows_[i]->text.size()), i + 1, used) || any;
            path_.pop_back();
        }
        return any;
    }

    std::vector<const ItemRow*> rows_;
    std::vector<const ItemRow*> path_;
};

// Returns -1 for empty input, for any trailing non-digit, or when from_chars fails, since value
// then keeps its -1; none of the callers' checks accept -1.
int toNumber(std::string_view digits) {
    int value = -1;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ptr != digits.data() + digits.size()) return -1;
    return value;
}

// Whether `credits` is the money of some credits base for this class and level.
bool isMoneyOf(int credits, int level, int tradeWeight) {
    // Tries each of the 20 credits bases. For example, level 2 with base 30 gives 60, and a trade
    // weight of 2 makes it 2 * (2 + 60) = 124. With no trade weight, level 1 and base 25 give the
    // 25 credits of the scripted sheet; no positive weight w satisfies w * (w + 25) = 25.
    for (int base = 20; base <= 39; ++base) {
        int expected = level * base;
        if (tradeWeight > 0) expected = tradeWeight * (tradeWeight + expected);
        if (credits == expected) return true;
    }
    return false;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    // The last piece is whatever follows the final CRLF, so "a\r\nb\r\n" gives {"a", "b", ""} and
    // an empty text gives {""}.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Checks one run's sheets line by line; gathers the equipment rows it sees.
class SheetChecker {
public:
    // The reader is limited to this class's reachable rows, so any other row in a line makes its
    // read fail.
    SheetChecker(CharacterClass characterClass, Species species, int level)
        : class_(characterClass), species_(species), level_(level),
          reader_(expandRows(kReachableRows.at(characterClass))) {}

    // `at` is a cursor shared with checkSheet by reference, and each sheet advances it over its
    // own lines.
    void checkRun(std::string_view text, int count, std::set<std::string>& seenRows) {
        const std::vector<std::string_view> lines = splitLines(text);
        std::size_t at = 0;
        for (int sheet = 1; sheet <= count; ++sheet) {
            SCOPED_TRACE("sheet " + std::to_string(sheet));
            checkSheet(lines, at, seenRows);
            // An ASSERT inside checkSheet only leaves checkSheet, so the run is stopped here
            // rather than reading lines that no longer line up.
            if (::testing::Test::HasFatalFailure()) return;
            // An empty line, the separator and another empty line; after the
            // last sheet two empty lines, and the text ends at a line's start.
            ASSERT_LE(at + 3, lines.size());
            EXPECT_EQ(lines[at++], "");
            EXPECT_EQ(lines[at++], sheet < count ? kSheetSeparator : "");
            EXPECT_EQ(lines[at++], "");
        }
        // The third empty line after the last sheet is the empty piece splitLines leaves after the
        // final CRLF, so every line has now been used.
        EXPECT_EQ(at, lines.size());
    }

private:
    void checkSheet(const std::vector<std::string_view>& lines, std::size_t& at, std::set<std::string>& seenRows) {
        // Past the end it returns a marker instead of indexing out of range, so a short sheet
        // fails the head checks that follow.
        auto next = [&]() -> std::string_view { return at < lines.size() ? lines[at++] : std::string_view{"<end>"}; };
        const std::string typeLine =
            "TYPE: " + std::string(speciesText(species_)) + " " + std::string(classText(class_));

        // An empty head means the line itself must be empty; any other head must begin the line.
        for (std::string_view head : {"NAME: ", "TYPE: ", "SEX: ", "", "DEXTERITY ", "", "SKILLS: ", ""}) {
            const std::string_view line = next();
            ASSERT_TRUE(head.empty() ? line.empty() : line.starts_with(head)) << "expected \"" << head << "\": " << line;
            if (head == "TYPE: ") {
                // The TYPE line is the only one of these compared in full, from the species and
                // class texts.
                ASSERT_EQ(line, typeLine);
            }
        }
        const std::string_view equipment = next();
        ASSERT_TRUE(equipment.starts_with("EQUIPMENT:")) << equipment;
        // Strips the 10 characters of "EQUIPMENT:".
        checkEquipment(equipment.substr(10), seenRows);
        ASSERT_EQ(next(), "");
        const std::string_view sensitive = next();
        const std::string_view forcePoints = next();
        const std::string_view characterPoints = next();
        checkPoints(sensitive, forcePoints, characterPoints);

        // These six species write no special abilities line, and every other species must write
        // one; only the Aqualish text is checked word for word, and it differs for Savage and
        // Shaman.
        const bool hasAbilities = species_ != Species::Gamorian && species_ != Species::Human &&
                                  species_ != Species::Rodian && species_ != Species::Ithorian &&
                                  species_ != Species::Duros && species_ != Species::Devaronian;
        if (hasAbilities) {
            const std::string_view abilities = next();
            EXPECT_TRUE(abilities.starts_with("SPECIAL ABILITIES: ")) << abilities;
            if (species_ == Species::Aqualish) {
                EXPECT_EQ(abilities, class_ == CharacterClass::Savage || class_ == CharacterClass::Shaman
                                         ? "SPECIAL ABILITIES: Fins: +2D to swimming, -2D when using equipment "
                                           "not designed for fins"
                                         : "SPECIAL ABILITIES: Aquatic: At home in water.");
            }
        }
        // The move value comes from SpeciesTable indexed by the species' enum value; Aqualish and
        // Quarren add a swimming speed.
        std::string move = "MOVE: " + std::to_string(SpeciesTable[static_cast<std::size_t>(species_)].move);
        if (species_ == Species::Aqualish) move += " (swimming: 5)";
        if (species_ == Species::Quarren) move += " (swimming: 10)";
        EXPECT_EQ(next(), move);
    }

    void checkEquipment(std::string_view items, std::set<std::string>& seenRows) {
        // Savage and Shaman lines end without money, so the whole line goes to the reader.
        const bool carriesMoney = class_ != CharacterClass::Savage && class_ != CharacterClass::Shaman;
        if (carriesMoney) {
            constexpr std::string_view kTail = " credits.";
            ASSERT_TRUE(items.ends_with(kTail)) << items;
            items.remove_suffix(kTail.size());
            // Cuts at the last non-digit. In "...+1 ene.), 25" the digits begin after the final
            // space, so credits is 25 and the items keep their trailing ", ". If no digits are
            // present, the number reads as "" and gives -1, which fails isMoneyOf.
            const std::size_t digits = items.find_last_not_of("0123456789") + 1;
            const int credits = toNumber(items.substr(digits));
            EXPECT_TRUE(isMoneyOf(credits, level_, classWeight(class_, SkillGroup::Trade))) << credits;
            items = items.substr(0, digits);
        }
        EXPECT_TRUE(reader_.read(items, seenRows)) << "not the class's rows in order: " << items;
    }

    void checkPoints(std::string_view sensitive, std::string_view forcePoints, std::string_view characterPoints) {
        // A class with any Force weight must be sensitive; any other class may be either.
        const bool hasForce = classWeight(class_, SkillGroup::Force) > 0;
        if (hasForce) EXPECT_EQ(sensitive, "FORCE SENSITIVE?: Yes");
        else EXPECT_TRUE(sensitive == "FORCE SENSITIVE?: Yes" || sensitive == "FORCE SENSITIVE?: No") << sensitive;

        ASSERT_TRUE(forcePoints.starts_with("FORCE POINTS?: ")) << forcePoints;
        const int points = toNumber(forcePoints.substr(15));
        const int factor = hasForce ? 2 : 1;
        // For example, a level-1 class with no Force weight allows 0 or 1 point, and the scripted
        // sheet shows 0; with Force weight the factor 2 gives 0 or 2.
        EXPECT_TRUE(points == factor * (level_ - 1) || points == factor * level_) << forcePoints;

        ASSERT_TRUE(characterPoints.starts_with("CHARACTER POINTS: ")) << characterPoints;
        // 18 is the length of "CHARACTER POINTS: ". The range is 3 * level to 3 * level + 2, so
        // level 1 allows 3 to 5 and the scripted sheet shows 4.
        const int character = toNumber(characterPoints.substr(18));
        EXPECT_TRUE(3 * level_ <= character && character <= 3 * level_ + 2) << characterPoints;
    }

    CharacterClass class_;
    Species species_;
    // The experience level the run was generated with, from 1 to 6.
    int level_;
    EquipmentReader reader_;
};

// Many seeded runs of every class, species and level: every sheet has its
// lines in order, every equipment line reads as rows its class can reach, in
// row order, and over all runs each class shows every row it can reach.
TEST(SheetProperties, EverySheetReadsBackAndClassesKeepToTheirRows) {
    // Each run writes 32 sheets, which gives each class enough rolls to show every row it can
    // reach.
    constexpr int kSheetsPerRun = 32;
    std::map<CharacterClass, std::set<std::string>> seenRows;
    // Each run takes the next seed, so the runs differ from one another and repeat the same way
    // every time.
    std::uint64_t seed = 1;
    for (int level = 1; level <= 6; ++level) {
        for (std::size_t c = 0; c < kClassCount; ++c) {
            for (std::size_t s = 0; s < kSpeciesCount; ++s) {
                const auto characterClass = static_cast<CharacterClass>(c);
                const auto species = static_cast<Species>(s);
                SCOPED_TRACE(std::string(classText(characterClass)) + ", " + std::string(speciesText(species)) +
                             ", level " + std::to_string(level));
                GeneratorOptions options;
                options.count = kSheetsPerRun;
                options.experienceChoice = level;
                options.speciesChoice = species;
                options.classChoice = characterClass;
                auto random = Pcg32RandomSource::reproducible(seed++);
                const std::string text = generateSheets(options, random);

                SheetChecker checker(characterClass, species, level);
                // Rows gather per class across every species and level, because some rows only
                // appear for some of them.
                checker.checkRun(text, kSheetsPerRun, seenRows[characterClass]);
                // Stops at the first failing run so one fault does not flood the output.
                if (HasFailure()) return;
            }
        }
    }
    // The reader already rejects rows outside a class's set, so equality here demands that every
    // reachable row was actually seen.
    for (const auto& [characterClass, reachable] : kReachableRows) {
        SCOPED_TRACE(classText(characterClass));
        EXPECT_EQ(seenRows[characterClass], expandRows(reachable));
    }
}

}  // namespace
}  // namespace npcgen
