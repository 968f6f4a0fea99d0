#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "character/generator_options.h"

namespace npcgen {

// The options each sheet of this session was made with, by the sheet's
// name (a sheet does not say its level, and a run's names do not repeat):
// re-roll makes a character again as it was made. A sheet whose name was
// typed or read from a file has none.
class SheetOptions {
public:
    // Every sheet of `runText` (a run's sheet text) was made with `options`.
    void rememberRun(std::string_view runText, const GeneratorOptions& options);
    // The sheet named `name` was made with `options`.
    void remember(const std::string& name, const GeneratorOptions& options);
    // The options the sheet named `name` was made with, if known.
    std::optional<GeneratorOptions> of(const std::string& name) const;

private:
    // One entry per set of options, and each name's entry.
    std::uint32_t entryOf(const GeneratorOptions& options);
    std::vector<GeneratorOptions> entries_;
    std::unordered_map<std::string, std::uint32_t> names_;
};

}  // namespace npcgen
