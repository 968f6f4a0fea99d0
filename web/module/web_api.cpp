// The web page's door into the core: plain C functions over byte buffers,
// so the page needs no binding library. Texts cross as UTF-8: the page
// writes its input into one of two buffers, and reads a call's text from
// the result buffer. Nothing here knows a game rule or writes a game text.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/export_service.h"
#include "frontend/count_text.h"
#include "game/option_captions.h"
#include "frontend/option_names.h"
#include "random/pcg32_random_source.h"
#include "frontend/undo_budget.h"
#include "frontend/window_texts.h"
#include "run/generation_run.h"
#include "writing/json_writer.h"
#include "writing/run_text.h"
#include "writing/sheet_text.h"
#include "web_buffers.h"

namespace npcgen::web {
namespace {

std::string inputs[2];
std::string resultText;

}  // namespace

std::string_view input(int which) { return inputs[which == 0 ? 0 : 1]; }
std::string& result() { return resultText; }

namespace {

// The source that picks each run's seed: the browser's entropy to begin
// with, and a clock reading mixed in before every pick, as the desktop
// program seeds its own runs. Every run itself draws from a reproducible
// source of the seed it was given, so the page can link to it.
std::optional<Pcg32RandomSource> seedPicker;
std::uint64_t lastSeed = 0;
bool lastRunAdded = false;

std::uint64_t clockTick() {
    // performance.now() in nanoseconds; the state mixed with it does the rest.
    return static_cast<std::uint64_t>(emscripten_get_now() * 1e6);
}

// The options of one control group, each with its control's name, its
// caption and the name an address gives it.
template <class Options>
void writeOptions(JsonWriter& json, std::string_view name, const Options& options) {
    json.key(name);
    json.beginArray();
    for (const auto& option : options) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.member("control", option.control);
        if constexpr (requires { option.caption(); }) {
            json.member("caption", option.caption());
            json.member("link", shortName(option.caption()));
        } else if constexpr (requires { option.level; }) {
            // A level goes by its number: "Minor hero/villan" has no half
            // that names it alone.
            json.member("caption", option.caption);
            json.member("link", std::to_string(option.level));
        } else {
            json.member("caption", option.caption);
            json.member("link", shortName(option.caption));
        }
        json.endObject();
    }
    json.endArray();
}

// What an address says, gathered value by value.
struct Address {
    OptionNames names;
    std::optional<std::uint64_t> seed;
    bool story = false;
};
Address address;

// An address's yes/no value: present without a value means yes.
std::optional<bool> flagValue(std::string_view text) {
    if (text.empty() || text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return std::nullopt;
}

template <class Options, class Choice>
int indexOf(const Options& options, const Choice& choice, auto member) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].*member == choice) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

// The options a page's controls stand for; indices into the option tables.
GeneratorOptions controlOptions(std::int16_t count, int level, int species, int type, int mostlyHumans,
                                int noShamansOrSavages) {
    GeneratorOptions options;
    options.count = count;
    options.experienceChoice = LevelOptions.at(static_cast<std::size_t>(level)).level;
    options.speciesChoice = SpeciesOptions.at(static_cast<std::size_t>(species)).species;
    options.classChoice = ClassOptions.at(static_cast<std::size_t>(type)).characterClass;
    options.mostlyHumans = mostlyHumans != 0;
    options.noShamansOrSavages = noShamansOrSavages != 0;
    return options;
}

std::uint64_t seedInUse() { return lastSeed; }

}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// Makes input `which` hold `size` bytes and gives where the page writes them.
EMSCRIPTEN_KEEPALIVE char* npcgen_input(int which, int size) {
    std::string& buffer = inputs[which == 0 ? 0 : 1];
    buffer.assign(static_cast<std::size_t>(size), '\0');
    return buffer.data();
}

EMSCRIPTEN_KEEPALIVE const char* npcgen_result() { return result().data(); }
EMSCRIPTEN_KEEPALIVE int npcgen_result_size() { return static_cast<int>(result().size()); }

// Frees what the last large call held, once the page has read it.
EMSCRIPTEN_KEEPALIVE void npcgen_release() {
    std::string().swap(result());
    std::string().swap(inputs[0]);
}

// The window's words and options, as JSON, for the page to build its controls.
EMSCRIPTEN_KEEPALIVE void npcgen_texts() {
    std::string& out = result();
    out.clear();
    JsonWriter json(out);
    json.beginObject();
    json.member("title", kWindowTitle);
    json.member("speciesFrame", kSpeciesFrameCaption);
    json.member("typeFrame", kClassFrameCaption);
    json.member("experienceFrame", kExperienceFrameCaption);
    json.member("countFrame", kCountFrameCaption);
    json.member("noShamansOrSavages", kNoShamansOrSavagesCaption);
    json.member("mostlyHumans", kMostlyHumansCaption);
    json.member("plus", kPlusCaption);
    json.member("minus", kMinusCaption);
    json.member("readMe", kReadMeCaption);
    json.member("clearText", kClearTextCaption);
    json.member("generate", kGenerateCaption);
    json.member("readMeTitle", kReadMeTitle);
    json.member("countHint", kCountHint);
    json.member("findApostrophes", kFindApostrophes);
    json.member("firstCount", OptionNames{}.count);
    json.key("readMeParagraphs");
    json.beginArray();
    for (const auto& paragraph : kReadMeParagraphs) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.member("text", paragraph.text);
        json.member("bold", paragraph.bold);
        json.endObject();
    }
    json.endArray();
    writeOptions(json, "levels", LevelOptions);
    writeOptions(json, "species", SpeciesOptions);
    writeOptions(json, "types", ClassOptions);
    // The export service's formats, for the save menu and what to tell of
    // the parts that are not sheets.
    json.key("formats");
    json.beginArray();
    for (const ExportFormatFacts& facts : exportFormats()) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.member("name", facts.name);
        json.member("caption", facts.caption);
        json.member("extension", facts.extension);
        json.member("mediaType", facts.mediaType);
        json.member("filePerCharacter", facts.filePerCharacter);
        json.member("keepsUnreadParts", facts.keepsUnreadParts);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// Whether the page's undo history, able to undo `steps` steps and holding
// `bytes` of text, must drop its oldest step: the window's budget.
EMSCRIPTEN_KEEPALIVE int npcgen_undo_over_budget(int steps, double bytes) {
    // Any number past the budget is as much over it as any other.
    const double over = static_cast<double>(kUndoBytes) + 1;
    const std::size_t held = static_cast<std::size_t>(bytes > 0 ? (bytes < over ? bytes : over) : 0);
    return undoHistoryOverBudget(steps, held) ? 1 : 0;
}

// Seeds the picker of run seeds from the browser's entropy.
EMSCRIPTEN_KEEPALIVE void npcgen_entropy(std::uint32_t high, std::uint32_t low) {
    seedPicker.emplace((std::uint64_t{high} << 32U) | low, clockTick);
}

// A fresh seed for the next run; its text is the result (64 bits do not
// fit a JavaScript number).
EMSCRIPTEN_KEEPALIVE void npcgen_pick_seed() {
    if (!seedPicker) seedPicker.emplace(0, clockTick);
    seedPicker->reseedFromClock();
    const std::uint64_t high = seedPicker->next32();
    result() = std::to_string((high << 32U) | seedPicker->next32());
}

// Checks a seed's text (input 1) for the next run: 1 when it is one, else
// 0 and the refusal as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_use_seed() {
    const std::optional<std::uint64_t> seed = seedFromName(input(1));
    if (!seed) {
        result() = seedRefusal(input(1));
        return 0;
    }
    lastSeed = *seed;
    return 1;
}

// One run with the seed given last, from the controls (indices into the
// option tables) and the count box's text (input 1). Returns the number of
// characters made, or 0 when the count text is refused (the result is then
// the hint). With `add`, the run is added after the text in input 0.
EMSCRIPTEN_KEEPALIVE int npcgen_generate(int level, int species, int type, int mostlyHumans,
                                         int noShamansOrSavages, int add) {
    const std::optional<std::int16_t> count = countFromText(input(1));
    if (!count) {
        result() = kCountHint;
        return 0;
    }
    const GeneratorOptions options = controlOptions(*count, level, species, type, mostlyHumans, noShamansOrSavages);
    auto random = Pcg32RandomSource::reproducible(lastSeed);
    const std::unique_ptr<StoryDeck> stories = storyDeckFor(lastSeed);
    // The cast's ties, drawn with its stories from their seed.
    const std::unique_ptr<TieDraw> ties =
        stories ? std::make_unique<TieDraw>(stories->tablesShared(), stories->seed()) : nullptr;
    result() = generateSheets(options, random, stories.get(), ties.get());
    // A blank text gives way to the run, by the same rule that joins them.
    lastRunAdded = add != 0 && addedRunJoint(input(0)).keep > 0;
    if (lastRunAdded) result() = textWithRunAdded(input(0), result());
    return charactersInRun(options);
}

// Whether the last run was added after a text (1), or stands alone (0).
EMSCRIPTEN_KEEPALIVE int npcgen_run_was_added() { return lastRunAdded ? 1 : 0; }

// "+" (step 1) and "-" (step -1) on the count text (input 1): 1 and the new
// text as the result, or 0 and the hint when the text holds no number.
EMSCRIPTEN_KEEPALIVE int npcgen_count_step(int step) {
    const std::optional<double> value = countTextValue(input(1));
    if (!value) {
        result() = kCountHint;
        return 0;
    }
    result() = countValueText(*value + step);
    return 1;
}

// Whether the count text (input 1) holds exactly 1, which disables "-".
EMSCRIPTEN_KEEPALIVE int npcgen_count_is_one() { return countTextValue(input(1)) == 1.0 ? 1 : 0; }

// Whether the count text (input 1) makes a large run, one that takes long
// enough that the page shows it is busy first, as the window does.
EMSCRIPTEN_KEEPALIVE int npcgen_count_is_large() {
    const std::optional<std::int16_t> count = countFromText(input(1));
    return count && isLargeRun(*count) ? 1 : 0;
}

// Starts reading an address.
EMSCRIPTEN_KEEPALIVE void npcgen_address_start() { address = {}; }

// One value of the address: its name in input 0, its value in input 1.
// Returns 1 (also for a name that is not the generator's), or 0 with the
// refusal of a value the generator cannot take as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_address_value() {
    const std::string_view name = input(0);
    const std::string value(input(1));
    if (name == "seed") {
        const std::optional<std::uint64_t> seed = seedFromName(value);
        if (!seed) {
            result() = seedRefusal(value);
            return 0;
        }
        address.seed = seed;
    } else if (name == "count") {
        address.names.count = value;
    } else if (name == "level") {
        address.names.level = value;
    } else if (name == "species") {
        address.names.species = value;
    } else if (name == "type") {
        address.names.characterClass = value;
    } else if (name == "mostly-humans" || name == "no-shamans-or-savages" || name == "story") {
        const std::optional<bool> flag = flagValue(value);
        if (!flag) {
            result() = std::string(name) + " " + inQuotes(value) + " is not 1 or 0";
            return 0;
        }
        (name == "mostly-humans"   ? address.names.mostlyHumans
         : name == "story"         ? address.story
                                   : address.names.noShamansOrSavages) = *flag;
    }
    // Any other name is not the generator's (messengers and sites add their
    // own, "fbclid" and the like): the run is read without it.
    return 1;
}

// The run an address names, as JSON for the controls ({"count": "5",
// "level": 2, "species": 9, "type": 0, "mostlyHumans": false, ...,
// "seed": "42" or null}), or 0 and the refusal as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_address_run() {
    const NamedOptions named = optionsFromNames(address.names);
    if (!named.options) {
        result() = named.refusal;
        return 0;
    }
    const GeneratorOptions& options = *named.options;
    result().clear();
    JsonWriter json(result());
    json.beginObject(JsonWriter::Layout::Inline);
    json.member("count", std::to_string(options.count));
    json.member("level", options.experienceChoice - 1);
    json.member("species", indexOf(SpeciesOptions, options.speciesChoice, &SpeciesOption::species));
    json.member("type", indexOf(ClassOptions, options.classChoice, &ClassOption::characterClass));
    json.member("mostlyHumans", options.mostlyHumans);
    json.member("noShamansOrSavages", options.noShamansOrSavages);
    json.member("story", address.story);
    // 64 bits do not fit a JavaScript number: the seed goes as its text.
    json.member("seed", address.seed ? std::optional<std::string>(std::to_string(*address.seed)) : std::nullopt);
    json.endObject();
    return 1;
}

}  // extern "C"
