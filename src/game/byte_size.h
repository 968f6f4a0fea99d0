#pragma once

#include <cstdint>
#include <string>

namespace npcgen {

// A size in bytes as a person reads it, rounded to the nearest: "800 bytes",
// "1 KB" up to "999 KB", then "1 MB" (1,020 KB is "1 MB", never "0 MB"),
// with one decimal below ten ("2.5 MB"), whole above ("64 MB"), and so on
// to GB. Kilo- and megabytes of 1,024.
std::string byteSizeText(std::uintmax_t bytes);

// Two sizes that are told apart, e.g. what is needed against what is free:
// as byteSizeText where that tells them apart, else both in the smaller unit
// that does ("1,065 KB" and "1,020 KB" rather than "1 MB" twice).
struct ByteSizePair {
    std::string first;
    std::string second;
};
ByteSizePair byteSizeTexts(std::uintmax_t first, std::uintmax_t second);

}  // namespace npcgen
