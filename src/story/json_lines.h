#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace npcgen {

// The way to a value inside a JSON document: member names and list indices.
using JsonPath = std::vector<std::variant<std::string, std::size_t>>;

// The line (counting from 1) on which the value at `path` starts in a valid
// JSON text; as far as the path leads, where it leads nowhere. For the
// messages about a file that parsed but says something wrong.
std::size_t jsonValueLine(std::string_view text, const JsonPath& path);

// The line on which the `occurrence`-th member named `key` (counting from 1)
// of the object at `path` starts: where a key given twice is given again.
std::size_t jsonKeyLine(std::string_view text, const JsonPath& path, std::string_view key, std::size_t occurrence);

}  // namespace npcgen
