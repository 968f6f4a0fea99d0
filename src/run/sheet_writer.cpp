/*
 * Appends numbers outside 0 to 99 through std::to_chars; twelve bytes fit any 32-bit int.
 */
#include "run/sheet_writer.h"

#include <charconv>

namespace npcgen {

void SheetWriter::appendLongNumber(int value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
}

}  // namespace npcgen
