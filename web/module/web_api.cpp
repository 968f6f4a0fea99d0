// The web page's door into the core: plain C functions over byte buffers,
// so the page needs no binding library. Texts cross as UTF-8: the page
// writes its input into one of two buffers, and reads a call's text from
// the result buffer. Nothing here knows a game rule or writes a game text.

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/export_service.h"
#include "frontend/count_text.h"
#include "frontend/option_captions.h"
#include "frontend/option_names.h"
#include "random/pcg32_random_source.h"
#include "frontend/undo_budget.h"
#include "frontend/window_texts.h"
#include "run/generation_run.h"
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

void appendJson(std::string& out, std::string_view text) {
    // nlohmann's JSON does the escaping; a byte that is not UTF-8 (none
    // reaches here: the reader refuses such text) would become U+FFFD
    // rather than stop the page.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// The source that picks each run's seed: the browser's entropy to begin
// with, and a clock reading mixed in before every pick, as the desktop
// program seeds its own runs. Every run itself draws from a reproducible
// source of the seed it was given, so the page can link to it.
std::optional<Pcg32RandomSource> seedPicker;
std::uint64_t lastSeed = 0;

std::uint64_t clockTick() {
    // performance.now() in nanoseconds; the state mixed with it does the rest.
    return static_cast<std::uint64_t>(emscripten_get_now() * 1e6);
}

void appendField(std::string& out, std::string_view name, std::string_view value) {
    appendJson(out, name);
    out += ':';
    appendJson(out, value);
}

template <class Options>
void appendOptions(std::string& out, std::string_view name, const Options& options) {
    appendJson(out, name);
    out += ":[";
    bool first = true;
    for (const auto& option : options) {
        if (!first) out += ',';
        first = false;
        out += '{';
        appendField(out, "control", option.control);
        out += ',';
        if constexpr (requires { option.caption(); }) {
            appendField(out, "caption", option.caption());
            out += ',';
            appendField(out, "link", shortName(option.caption()));
        } else if constexpr (requires { option.level; }) {
            // A level goes by its number: "Minor hero/villan" has no half
            // that names it alone.
            appendField(out, "caption", option.caption);
            out += ',';
            appendField(out, "link", std::to_string(option.level));
        } else {
            appendField(out, "caption", option.caption);
            out += ',';
            appendField(out, "link", shortName(option.caption));
        }
        out += '}';
    }
    out += ']';
}

// What an address says, gathered value by value.
struct Address {
    OptionNames names;
    std::optional<std::uint64_t> seed;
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
    out = "{";
    appendField(out, "title", kWindowTitle);
    out += ',';
    appendField(out, "speciesFrame", kSpeciesFrameCaption);
    out += ',';
    appendField(out, "typeFrame", kClassFrameCaption);
    out += ',';
    appendField(out, "experienceFrame", kExperienceFrameCaption);
    out += ',';
    appendField(out, "countFrame", kCountFrameCaption);
    out += ',';
    appendField(out, "noShamansOrSavages", kNoShamansOrSavagesCaption);
    out += ',';
    appendField(out, "mostlyHumans", kMostlyHumansCaption);
    out += ',';
    appendField(out, "plus", kPlusCaption);
    out += ',';
    appendField(out, "minus", kMinusCaption);
    out += ',';
    appendField(out, "readMe", kReadMeCaption);
    out += ',';
    appendField(out, "clearText", kClearTextCaption);
    out += ',';
    appendField(out, "generate", kGenerateCaption);
    out += ',';
    appendField(out, "readMeTitle", kReadMeTitle);
    out += ',';
    appendField(out, "countHint", kCountHint);
    out += ',';
    appendField(out, "firstCount", OptionNames{}.count);
    out += ',';
    appendJson(out, "readMeParagraphs");
    out += ":[";
    for (std::size_t i = 0; i < kReadMeParagraphs.size(); ++i) {
        if (i > 0) out += ',';
        out += '{';
        appendField(out, "text", kReadMeParagraphs[i].text);
        out += kReadMeParagraphs[i].bold ? ",\"bold\":true}" : ",\"bold\":false}";
    }
    out += "],";
    appendOptions(out, "levels", LevelOptions);
    out += ',';
    appendOptions(out, "species", SpeciesOptions);
    out += ',';
    appendOptions(out, "types", ClassOptions);
    out += ",\"largeRun\":" + std::to_string(kLargeRun);
    out += ",\"formats\":[";
    for (const ExportFormatFacts& facts : exportFormats()) {
        if (out.back() != '[') out += ',';
        out += '{';
        appendField(out, "name", facts.name);
        out += ',';
        appendField(out, "caption", facts.caption);
        out += ',';
        appendField(out, "extension", facts.extension);
        out += ',';
        appendField(out, "mediaType", facts.mediaType);
        out += facts.filePerCharacter ? ",\"filePerCharacter\":true" : ",\"filePerCharacter\":false";
        out += facts.keepsUnreadParts ? ",\"keepsUnreadParts\":true}" : ",\"keepsUnreadParts\":false}";
    }
    out += "]}";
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
    result() = generateSheets(options, random);
    if (add) result() = textWithRunAdded(input(0), result());
    return charactersInRun(options);
}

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
    } else if (name == "mostly-humans" || name == "no-shamans-or-savages") {
        const std::optional<bool> flag = flagValue(value);
        if (!flag) {
            result() = std::string(name) + " " + inQuotes(value) + " is not 1 or 0";
            return 0;
        }
        (name == "mostly-humans" ? address.names.mostlyHumans : address.names.noShamansOrSavages) = *flag;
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
    result() = "{\"count\":";
    appendJson(result(), std::to_string(options.count));
    result() += ",\"level\":" + std::to_string(options.experienceChoice - 1);
    result() += ",\"species\":" + std::to_string(indexOf(SpeciesOptions, options.speciesChoice, &SpeciesOption::species));
    result() += ",\"type\":" + std::to_string(indexOf(ClassOptions, options.classChoice, &ClassOption::characterClass));
    result() += options.mostlyHumans ? ",\"mostlyHumans\":true" : ",\"mostlyHumans\":false";
    result() += options.noShamansOrSavages ? ",\"noShamansOrSavages\":true" : ",\"noShamansOrSavages\":false";
    result() += ",\"seed\":";
    if (address.seed) appendJson(result(), std::to_string(*address.seed));
    else result() += "null";
    result() += '}';
    return 1;
}

}  // extern "C"
