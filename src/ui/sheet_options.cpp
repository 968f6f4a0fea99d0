/*
 * Remembers which generator options each sheet name was made with. Each set of options is stored
 * once in `entries_`, and each name maps to an index into it. Consecutive runs with equal options
 * share one entry, and a name seen again is pointed at its newest entry.
 */
#include "ui/sheet_options.h"

namespace npcgen {
namespace {

bool sameOptions(const GeneratorOptions& a, const GeneratorOptions& b) {
    return a.experienceChoice == b.experienceChoice && a.speciesChoice == b.speciesChoice &&
           a.classChoice == b.classChoice && a.mostlyHumans == b.mostlyHumans &&
           a.noShamansOrSavages == b.noShamansOrSavages && a.story == b.story;
}

}  // namespace

std::uint32_t SheetOptions::entryOf(const GeneratorOptions& options) {
    // Only the last entry is compared. Options A, B, A give entries 0, 1, 2, so names made with
    // the first A map to 0 and later ones map to 2.
    if (entries_.empty() || !sameOptions(entries_.back(), options)) entries_.push_back(options);
    return static_cast<std::uint32_t>(entries_.size() - 1);
}

void SheetOptions::rememberRun(std::string_view runText, const GeneratorOptions& options) {
    const std::uint32_t entry = entryOf(options);
    // Each sheet starts with its name line: "NAME: " and the name's words,
    // then a blank.
    constexpr std::string_view kName = "NAME: ";
    for (std::size_t at = 0; at < runText.size();) {
        const std::size_t end = std::min(runText.find('\n', at), runText.size());
        std::string_view line = runText.substr(at, end - at);
        if (line.starts_with(kName)) {
            line.remove_prefix(kName.size());
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
            names_.insert_or_assign(std::string(line), entry);
        }
        // When no newline is left, `end` equals the text's size, so `at` passes the end and the
        // loop stops.
        at = end + 1;
    }
}

void SheetOptions::remember(const std::string& name, const GeneratorOptions& options) {
    names_.insert_or_assign(name, entryOf(options));
}

std::optional<GeneratorOptions> SheetOptions::of(const std::string& name) const {
    const auto found = names_.find(name);
    if (found == names_.end()) return std::nullopt;
    return entries_[found->second];
}

}  // namespace npcgen
