#include "story/cast_ties.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "random/splitmix64.h"
#include "story/sheet_marks.h"

namespace npcgen {
namespace {

// A number from 0 to n - 1 (n at least 1).
std::size_t below(std::uint64_t& state, std::size_t n) {
    return static_cast<std::size_t>((splitmix64(state) >> 32) * n >> 32);
}

// At most this many ties on one sheet: a line read at a glance.
constexpr std::size_t kMostTies = 3;
// Of 16, how often a character draws a tie of its own: enough that most of
// a cast is tied to someone, few enough that not everyone is.
constexpr std::uint64_t kDrawsOf16 = 11;
// How many others a character asks before it gives up a tie.
constexpr int kTries = 6;

constexpr std::uint32_t kAllSpecies = (1u << kSpeciesCount) - 1;
constexpr std::uint32_t kAllTypes = (1u << kClassCount) - 1;

// Whether both ends' words are the same, so neither answers the other.
bool symmetric(const TieEntry& entry) {
    return entry.ends[1].knows && entry.ends[0].before == entry.ends[1].before &&
           entry.ends[0].after == entry.ends[1].after;
}

// What a tie draw knows of a character: its species and type, a bit each
// (none for a text the game does not know), and what its story and ties
// say of it and shun.
struct Person {
    std::uint32_t speciesBit = 0;
    std::uint32_t typeBit = 0;
    std::size_t kind = 0;  // species * types + type, for the lists of entries; past them when not known
    SheetMarks sheet = 0;
    // Whether its story has the line a secret tie is added to.
    bool secretLine = false;
    std::uint64_t tags = 0;
    std::uint64_t shuns = 0;
    // The themes of its story's lines and ties (0: none).
    std::array<std::uint16_t, kStoryFieldCount + 4> themes{};

    bool hasTheme(std::uint16_t theme) const {
        return theme != 0 && std::find(themes.begin(), themes.end(), theme) != themes.end();
    }
    void addTheme(std::uint16_t theme) {
        if (theme == 0 || hasTheme(theme)) return;
        const auto free = std::find(themes.begin(), themes.end(), std::uint16_t{0});
        if (free != themes.end()) *free = theme;
    }
};

// Whether `person` may stand at `end`: its species, type and sheet fit the
// end's marks, and nothing of the end contradicts its story (a tag shunned
// either way, a theme its story has already).
bool fits(const TieEnd& end, const Person& person) {
    const bool species = end.species == kAllSpecies || (end.species & person.speciesBit) != 0;
    const bool type = end.types == kAllTypes || (end.types & person.typeBit) != 0;
    const bool sheet = (end.sheet & ~person.sheet) == 0 && (end.notSheet & person.sheet) == 0;
    return species && type && sheet && (end.tags & person.shuns) == 0 && (end.shuns & person.tags) == 0 &&
           !person.hasTheme(end.theme);
}

// What standing at `end` adds to what `person`'s story says.
void take(const TieEnd& end, Person& person) {
    person.tags |= end.tags;
    person.shuns |= end.shuns;
    person.addTheme(end.theme);
}

Tie endOf(const TieEntry& entry, std::size_t end, const Character& other, std::size_t otherPlace) {
    const TieEnd& words = entry.ends[end];
    Tie tie;
    tie.text = SheetText(words.words(other.name));
    tie.nameAt = words.before.size();
    tie.nameSize = other.name.size();
    tie.other = otherPlace;
    tie.kind = entry.kind;
    tie.answer = end == 1 && !symmetric(entry);
    tie.secret = end == 0 && entry.secret;
    return tie;
}

// A tie made while its circle is drawn: its words are added to one text
// for the circle, and become a part of it once all are written.
struct Pending {
    std::size_t holder;
    Tie tie;
    std::size_t start;
    std::size_t length;
};

Pending pendingEnd(const TieEntry& entry, std::size_t end, std::size_t holder, const Character& other,
                   std::size_t otherPlace, std::string& words) {
    const TieEnd& said = entry.ends[end];
    Pending made{holder, {}, words.size(), 0};
    words.append(said.before).append(other.name).append(said.after);
    made.length = words.size() - made.start;
    made.tie.nameAt = said.before.size();
    made.tie.nameSize = other.name.size();
    made.tie.other = otherPlace;
    made.tie.kind = entry.kind;
    made.tie.answer = end == 1 && !symmetric(entry);
    made.tie.secret = end == 0 && entry.secret;
    return made;
}

std::vector<Tie>& tiesOf(Character& character) {
    if (!character.story) character.story.emplace();
    return character.story->ties;
}

// The secret ties first, as a sheet read back holds them (they stand on a
// line before the TIES line), each group in the order it was drawn.
void secretTiesFirst(Character& character) {
    if (!character.story) return;
    std::vector<Tie>& ties = character.story->ties;
    std::stable_partition(ties.begin(), ties.end(), [](const Tie& tie) { return tie.secret; });
}

// The entry and end whose words a tie's text is, naming `name` at `nameAt`.
std::optional<std::pair<const TieEntry*, std::size_t>> entryOf(const TieTables& tables, std::string_view text,
                                                               std::size_t nameAt, std::size_t nameSize) {
    const std::string_view before = text.substr(0, nameAt);
    const std::string_view after = text.substr(nameAt + nameSize);
    for (const TieEntry& entry : tables.entries()) {
        for (std::size_t end = 0; end < 2; ++end) {
            const TieEnd& words = entry.ends[end];
            if (words.knows && words.before == before && words.after == after) return std::pair{&entry, end};
        }
    }
    return std::nullopt;
}

void describe(Tie& tie, const TieTables& tables) {
    tie.kind.clear();
    tie.answer = false;
    if (tie.nameSize == 0) return;
    if (const auto found = entryOf(tables, tie.text.view(), tie.nameAt, tie.nameSize)) {
        tie.kind = found->first->kind;
        tie.answer = found->second == 1 && !symmetric(*found->first);
    }
}

// The species or type a text names: a run's characters hold the game's own
// texts, found by where they lie; any other text by its letters.
template <class Kind, std::size_t N, class Find>
std::optional<Kind> gameText(std::string_view text, const std::array<std::string_view, N>& texts, Find find) {
    for (std::size_t i = 0; i < N; ++i) {
        if (texts[i].data() == text.data() && texts[i].size() == text.size()) return static_cast<Kind>(i);
    }
    return find(text);
}

// What parts one tie from the next on a line (the sheet's own separator).
constexpr std::string_view kTieSeparatorText = "; ";

bool wordEdge(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    return !letter(text[at - 1]) || !letter(text[at]);
}

}  // namespace

struct TieDraw::Impl {
    // What each story line says and shuns, by the address of its text (a
    // drawn story shares the table's text) and, for text read back, by the
    // text itself.
    // An open table by address (a power of two of slots, most of them
    // empty): asked five times a character, it must cost next to nothing.
    struct Slot {
        const char* text = nullptr;
        std::uint64_t tags = 0;
        std::uint64_t shuns = 0;
        std::uint16_t theme = 0;
    };
    std::vector<Slot> byAddress;
    std::size_t mask = 0;

    static std::size_t slotOf(const char* text, std::size_t mask) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(text) >> 3) * 0x9E3779B97F4A7C15ULL >> 40) & mask;
    }
    void keep(const char* text, std::uint64_t tags, std::uint64_t shuns, std::uint16_t theme) {
        std::size_t at = slotOf(text, mask);
        while (byAddress[at].text != nullptr && byAddress[at].text != text) at = (at + 1) & mask;
        byAddress[at] = {text, tags, shuns, theme};
    }
    const Slot* find(const char* text) const {
        for (std::size_t at = slotOf(text, mask);; at = (at + 1) & mask) {
            if (byAddress[at].text == text) return &byAddress[at];
            if (byAddress[at].text == nullptr) return nullptr;
        }
    }
    std::unordered_map<std::string_view, Slot> byText;
    // For each species and type (and one more for the unknown), the
    // entries whose first end fits them, made when first asked.
    static constexpr std::size_t kKinds = kSpeciesCount * kClassCount + 1;
    std::array<std::vector<std::uint32_t>, kKinds> drawable;
    std::array<bool, kKinds> made{};

    Person person(const Character& character, const TieTables& ties) const {
        Person person;
        const std::optional<Species> species = gameText<Species>(character.species.view(), SpeciesTexts, findSpecies);
        const std::optional<CharacterClass> type = gameText<CharacterClass>(character.className.view(), ClassTexts, findClass);
        if (species) person.speciesBit = 1u << static_cast<unsigned>(*species);
        if (type) person.typeBit = 1u << static_cast<unsigned>(*type);
        person.kind = species && type ? static_cast<std::size_t>(*species) * kClassCount + static_cast<std::size_t>(*type)
                                      : kKinds - 1;
        if (character.story) {
            for (const auto& field : character.story->fields) {
                if (!field) continue;
                const Slot* found = find(field->view().data());
                if (found == nullptr) {
                    const auto text = byText.find(field->view());
                    if (text == byText.end()) continue;
                    found = &text->second;
                }
                person.tags |= found->tags;
                person.shuns |= found->shuns;
                person.addTheme(found->theme);
            }
            for (const Tie& tie : character.story->ties) {
                if (tie.nameSize == 0) continue;
                if (const auto entry = entryOf(ties, tie.text.view(), tie.nameAt, tie.nameSize)) {
                    take(entry->first->ends[entry->second], person);
                }
            }
        }
        person.secretLine = kSecretTiesField && character.story &&
                            character.story->fields[static_cast<std::size_t>(*kSecretTiesField)].has_value();
        // The sheet's marks are tags of its own (the tables' first).
        person.sheet = sheetMarks(character);
        person.tags |= person.sheet;
        return person;
    }

    const std::vector<std::uint32_t>& entriesFor(const Person& person, const TieTables& ties) {
        std::vector<std::uint32_t>& list = drawable[person.kind];
        if (!made[person.kind]) {
            made[person.kind] = true;
            const std::vector<TieEntry>& entries = ties.entries();
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const TieEntry& entry = entries[i];
                if (entry.secret && !kSecretTiesField) continue;
                const TieEnd& end = entry.ends[0];
                const bool species = end.species == kAllSpecies || (end.species & person.speciesBit) != 0;
                const bool type = end.types == kAllTypes || (end.types & person.typeBit) != 0;
                if (species && type) list.push_back(static_cast<std::uint32_t>(i));
            }
        }
        return list;
    }
};

TieDraw::~TieDraw() = default;

TieDraw::TieDraw(std::shared_ptr<const StoryTables> tables, std::uint64_t storySeed)
    : tables_(std::move(tables)), seed_(storySeed ^ 0x7469657300000000ULL /* "ties" */), impl_(std::make_unique<Impl>()) {
    std::size_t entries = 0;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) entries += tables_->entries(static_cast<StoryField>(f)).size();
    std::size_t slots = 16;
    while (slots < entries * 4) slots *= 2;
    impl_->byAddress.resize(slots);
    impl_->mask = slots - 1;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        for (const StoryEntry& entry : tables_->entries(static_cast<StoryField>(f))) {
            impl_->keep(entry.text.data(), entry.tags, entry.shuns, entry.theme);
            impl_->byText.emplace(entry.text, Impl::Slot{entry.text.data(), entry.tags, entry.shuns, entry.theme});
        }
    }
}

TieDraw::Circle TieDraw::circleOf(std::size_t count, std::size_t place) {
    if (count <= kLargestCircle) return {0, count};
    // Circles as even as can be, none larger than kLargestCircle.
    const std::size_t circles = (count + kLargestCircle - 1) / kLargestCircle;
    const std::size_t circle = std::min(circles - 1, place * circles / count);
    const auto firstOf = [count, circles](std::size_t k) { return (k * count + circles - 1) / circles; };
    // The first place p with p * circles / count == k is ceil(k * count / circles).
    std::size_t c = circle;
    while (c + 1 < circles && firstOf(c + 1) <= place) ++c;
    while (c > 0 && firstOf(c) > place) --c;
    return {firstOf(c), firstOf(c + 1) - firstOf(c)};
}

void TieDraw::draw(std::span<Character> circle, std::size_t first) {
    const std::size_t n = circle.size();
    if (n < 2) return;
    const TieTables& ties = tables_->ties();
    const std::vector<TieEntry>& entries = ties.entries();
    if (entries.empty()) return;
    std::vector<Person> people(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (circle[i].story) circle[i].story->ties.clear();
        people[i] = impl_->person(circle[i], ties);
    }
    std::vector<std::uint8_t> counts(n, 0);
    // The entries each has drawn or answered: no one holds one twice.
    std::vector<std::array<std::uint32_t, kMostTies>> used(n);
    const auto holds = [&](std::size_t who, std::uint32_t entry) {
        return std::find(used[who].begin(), used[who].begin() + counts[who], entry) != used[who].begin() + counts[who];
    };
    // Who is tied to whom already, so no pair is tied twice.
    std::vector<std::uint64_t> tied(n * ((n + 63) / 64), 0);
    const std::size_t words = (n + 63) / 64;
    const auto isTied = [&](std::size_t a, std::size_t b) { return (tied[a * words + b / 64] >> (b % 64) & 1u) != 0; };
    std::uint64_t state = seed_ ^ (static_cast<std::uint64_t>(first) * 0xD1B54A32D192ED03ULL);
    // The words of the circle's ties in one text, each tie a part of it.
    auto text = std::make_shared<std::string>();
    std::vector<Pending> made;
    for (std::size_t i = 0; i < n; ++i) {
        if ((splitmix64(state) & 15u) >= kDrawsOf16 || counts[i] >= kMostTies) continue;
        const std::vector<std::uint32_t>& drawable = impl_->entriesFor(people[i], ties);
        if (drawable.empty()) continue;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            std::size_t j = below(state, n - 1);
            if (j >= i) ++j;
            if (counts[j] >= kMostTies || isTied(i, j)) continue;
            const std::size_t start = below(state, drawable.size());
            const TieEntry* chosen = nullptr;
            for (std::size_t k = 0; k < drawable.size(); ++k) {
                const std::uint32_t index = drawable[(start + k) % drawable.size()];
                const TieEntry& entry = entries[index];
                if (entry.sameSpecies && people[i].speciesBit != people[j].speciesBit) continue;
                if (entry.secret && !people[i].secretLine) continue;
                if (!fits(entry.ends[0], people[i]) || !fits(entry.ends[1], people[j])) continue;
                if (holds(i, index) || holds(j, index)) continue;
                chosen = &entry;
                break;
            }
            if (chosen == nullptr) continue;
            made.push_back(pendingEnd(*chosen, 0, i, circle[j], first + j, *text));
            if (chosen->ends[1].knows) made.push_back(pendingEnd(*chosen, 1, j, circle[i], first + i, *text));
            const auto index = static_cast<std::uint32_t>(chosen - entries.data());
            for (const auto& [who, end] : {std::pair{i, 0}, std::pair{j, 1}}) {
                take(chosen->ends[static_cast<std::size_t>(end)], people[who]);
                used[who][counts[who]++] = index;
            }
            tied[i * words + j / 64] |= std::uint64_t{1} << (j % 64);
            tied[j * words + i / 64] |= std::uint64_t{1} << (i % 64);
            break;
        }
    }
    const std::shared_ptr<const std::string> owner = std::move(text);
    for (Pending& pending : made) {
        pending.tie.text = SheetText(owner, std::string_view(*owner).substr(pending.start, pending.length));
        tiesOf(circle[pending.holder]).push_back(std::move(pending.tie));
    }
    for (Character& character : circle) secretTiesFirst(character);
}

void TieDraw::drawFor(std::vector<Character>& cast, std::size_t index, std::uint64_t salt) {
    const std::size_t n = cast.size();
    if (n < 2 || index >= n) return;
    const TieTables& ties = tables_->ties();
    const std::vector<TieEntry>& entries = ties.entries();
    if (entries.empty()) return;
    Person self = impl_->person(cast[index], ties);
    const std::vector<std::uint32_t>& drawable = impl_->entriesFor(self, ties);
    if (drawable.empty()) return;
    std::uint64_t state = seed_ ^ (salt * 0x9E3779B97F4A7C15ULL) ^ (static_cast<std::uint64_t>(index) << 17);
    // As many ties as the character would have drawn in a run: one, more
    // often than not, to someone not yet tied to it.
    if ((splitmix64(state) & 15u) >= kDrawsOf16) return;
    for (int attempt = 0; attempt < kTries * 2; ++attempt) {
        std::size_t j = below(state, n - 1);
        if (j >= index) ++j;
        const std::vector<Tie>* theirs = cast[j].story ? &cast[j].story->ties : nullptr;
        if (theirs != nullptr && theirs->size() >= kMostTies) continue;
        const auto namesUs = [index](const Tie& tie) { return tie.other == index; };
        if (theirs != nullptr && std::any_of(theirs->begin(), theirs->end(), namesUs)) continue;
        const auto namesThem = [j](const Tie& tie) { return tie.other == j; };
        if (cast[index].story && std::any_of(cast[index].story->ties.begin(), cast[index].story->ties.end(), namesThem)) {
            continue;
        }
        const Person other = impl_->person(cast[j], ties);
        const std::size_t start = below(state, drawable.size());
        for (std::size_t k = 0; k < drawable.size(); ++k) {
            const TieEntry& entry = entries[drawable[(start + k) % drawable.size()]];
            if (entry.sameSpecies && self.speciesBit != other.speciesBit) continue;
            if (entry.secret && !self.secretLine) continue;
            if (!fits(entry.ends[0], self) || !fits(entry.ends[1], other)) continue;
            tiesOf(cast[index]).push_back(endOf(entry, 0, cast[j], j));
            if (entry.ends[1].knows) tiesOf(cast[j]).push_back(endOf(entry, 1, cast[index], index));
            secretTiesFirst(cast[index]);
            return;
        }
    }
}

const TieTables& programsTieTables() {
    static const TieTables tables = StoryTables::builtIn().ties();
    return tables;
}

void linkTies(std::vector<Character>& cast, const TieTables& tables) {
    std::unordered_map<std::string_view, std::size_t> places;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < cast.size(); ++i) {
        places.emplace(cast[i].name, i);
        longest = std::max(longest, cast[i].name.size());
    }
    // The whole names of the cast that stand in `text` as words of their
    // own: the longest, the first of them.
    const auto findName = [&](std::string_view text, Tie& tie) {
        tie.other.reset();
        tie.nameAt = tie.nameSize = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (!wordEdge(text, at)) continue;
            for (std::size_t size = std::min(longest, text.size() - at); size > tie.nameSize; --size) {
                if (!wordEdge(text, at + size)) continue;
                const auto found = places.find(text.substr(at, size));
                if (found == places.end()) continue;
                tie.other = found->second;
                tie.nameAt = at;
                tie.nameSize = size;
                break;
            }
        }
    };
    for (Character& character : cast) {
        if (!character.story) continue;
        // The secret ties at the end of the secret field's line, each after
        // "; ", in the words of a secret entry.
        if (kSecretTiesField && character.story->fields[static_cast<std::size_t>(*kSecretTiesField)]) {
            std::optional<SheetText>& field = character.story->fields[static_cast<std::size_t>(*kSecretTiesField)];
            std::string_view line = field->view();
            std::vector<Tie> secrets;
            for (std::size_t cut = line.rfind(kTieSeparatorText); cut != std::string_view::npos;
                 cut = line.rfind(kTieSeparatorText)) {
                Tie tie;
                const std::string_view part = line.substr(cut + kTieSeparatorText.size());
                findName(part, tie);
                const auto entry = tie.nameSize > 0 ? entryOf(tables, part, tie.nameAt, tie.nameSize) : std::nullopt;
                if (!entry || entry->second != 0 || !entry->first->secret) break;
                tie.text = SheetText(std::string(part));
                tie.kind = entry->first->kind;
                tie.secret = true;
                secrets.insert(secrets.begin(), std::move(tie));
                line = line.substr(0, cut);
            }
            if (!secrets.empty()) {
                field = SheetText(std::string(line));
                std::vector<Tie>& ties = character.story->ties;
                ties.insert(ties.begin(), secrets.begin(), secrets.end());
            }
        }
        for (Tie& tie : character.story->ties) {
            if (tie.secret) continue;  // found above, with its entry
            findName(tie.text.view(), tie);
            describe(tie, tables);
        }
    }
}

void describeTies(std::vector<Character>& cast, const TieTables& tables) {
    for (Character& character : cast) {
        if (!character.story) continue;
        for (Tie& tie : character.story->ties) {
            tie.nameAt = tie.nameSize = 0;
            if (tie.other && *tie.other < cast.size()) {
                const std::string& name = cast[*tie.other].name;
                const std::size_t at = name.empty() ? std::string_view::npos : tie.text.view().find(name);
                if (at != std::string_view::npos) {
                    tie.nameAt = at;
                    tie.nameSize = name.size();
                }
            }
            if (tie.nameSize == 0) tie.other.reset();
            describe(tie, tables);
        }
    }
}

void TieDraw::reroll(std::vector<Character>& cast, std::size_t index, std::uint64_t salt) {
    if (index >= cast.size()) return;
    follow(cast, index);
    drawFor(cast, index, salt);
}

void TieDraw::follow(std::vector<Character>& cast, std::size_t index) {
    if (index >= cast.size()) return;
    const TieTables& ties = tables_->ties();
    Character& renewed = cast[index];
    if (renewed.story) renewed.story->ties.clear();
    const Person self = impl_->person(renewed, ties);
    for (std::size_t c = 0; c < cast.size(); ++c) {
        if (c == index || !cast[c].story) continue;
        std::vector<Tie>& held = cast[c].story->ties;
        // Only a holder of a tie to the one re-rolled is looked at closer.
        std::optional<Person> holder;
        for (std::size_t t = 0; t < held.size();) {
            Tie& tie = held[t];
            if (tie.other != index) {
                ++t;
                continue;
            }
            const auto entry = entryOf(ties, tie.text.view(), tie.nameAt, tie.nameSize);
            if (!entry) {
                // Words of no entry follow the new name as they stand.
                const std::string_view text = tie.text.view();
                std::string words(text.substr(0, tie.nameAt));
                words.append(renewed.name).append(text.substr(tie.nameAt + tie.nameSize));
                tie.text = SheetText(std::move(words));
                tie.nameSize = renewed.name.size();
                ++t;
                continue;
            }
            const TieEntry& chosen = *entry->first;
            const std::size_t end = entry->second;
            const std::size_t far = 1 - end;
            // The answer to a tie the old character drew goes with it; a tie
            // the holder drew follows the new one where it fits.
            const bool follows = !tie.answer && fits(chosen.ends[far], self) &&
                                 (!chosen.sameSpecies ||
                                  self.speciesBit == (holder ? *holder : holder.emplace(impl_->person(cast[c], ties))).speciesBit);
            if (!follows) {
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(t));
                continue;
            }
            const bool secret = tie.secret;
            tie = endOf(chosen, end, renewed, index);
            tie.secret = secret;
            if (chosen.ends[far].knows) tiesOf(renewed).push_back(endOf(chosen, far, cast[c], c));
            ++t;
        }
    }
    secretTiesFirst(renewed);
}

namespace {

// The ties of every character, to see afterwards whose changed.
std::vector<std::vector<Tie>> tiesBefore(const std::vector<Character>& cast) {
    std::vector<std::vector<Tie>> before(cast.size());
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (cast[i].story) before[i] = cast[i].story->ties;
    }
    return before;
}

std::vector<std::size_t> changedOthers(const std::vector<Character>& cast, const std::vector<std::vector<Tie>>& before,
                                       std::span<const std::size_t> renewed) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (std::find(renewed.begin(), renewed.end(), i) != renewed.end()) continue;
        const std::vector<Tie> none;
        if ((cast[i].story ? cast[i].story->ties : none) != before[i]) changed.push_back(i);
    }
    return changed;
}

}  // namespace

std::vector<std::size_t> rerollTies(std::vector<Character>& cast, std::size_t index, Character renewed, TieDraw& draw,
                                    std::uint64_t salt) {
    if (index >= cast.size()) return {};
    const std::vector<std::vector<Tie>> before = tiesBefore(cast);
    cast[index] = std::move(renewed);
    draw.reroll(cast, index, salt);
    const std::size_t places[] = {index};
    return changedOthers(cast, before, places);
}

std::vector<std::size_t> rerollTheRestTies(std::vector<Character>& cast, std::span<const std::size_t> rerolled,
                                           TieDraw& draw, std::uint64_t salt) {
    std::vector<std::size_t> places;
    for (const std::size_t place : rerolled) {
        if (place < cast.size()) places.push_back(place);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    const std::vector<std::vector<Tie>> before = tiesBefore(cast);
    // The new characters hold no ties yet: the kept ones' ties to the old
    // characters follow the new ones first, then each new one draws its own,
    // so no tie drawn now is taken for one of the old characters'.
    for (const std::size_t place : places) {
        if (cast[place].story) cast[place].story->ties.clear();
    }
    for (const std::size_t place : places) draw.follow(cast, place);
    for (const std::size_t place : places) draw.drawFor(cast, place, salt);
    return changedOthers(cast, before, places);
}

// The same rule as "Re-roll the rest", for those made again with a story.
void TieDraw::rerollEach(std::vector<Character>& cast, std::span<const std::size_t> renewed, std::uint64_t salt) {
    std::vector<std::size_t> storied;
    for (const std::size_t index : renewed) {
        if (index < cast.size() && cast[index].story) storied.push_back(index);
    }
    rerollTheRestTies(cast, storied, *this, salt);
}

std::vector<std::size_t> charactersWithLooseTies(const std::vector<Character>& cast) {
    std::vector<std::size_t> loose;
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (!cast[i].story) continue;
        const auto& ties = cast[i].story->ties;
        if (std::any_of(ties.begin(), ties.end(), [&cast](const Tie& tie) { return !tie.other || *tie.other >= cast.size(); })) {
            loose.push_back(i);
        }
    }
    return loose;
}

}  // namespace npcgen
