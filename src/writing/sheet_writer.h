#pragma once

#include <string>
#include <string_view>

#include "game/dice_code.h"

namespace npcgen {

// Appends sheet text to a string owned by the caller. Line breaks are CR LF.
class SheetWriter {
public:
    explicit SheetWriter(std::string& target) : out_(target) {}

    // The output text becomes empty.
    void clear() { out_.clear(); }

    // The output text becomes the old text followed by `text`.
    void append(std::string_view text) { out_.append(text); }

    // Appends carriage return and line feed.
    void lineBreak() { out_.append("\r\n", 2); }

    // Room for at least `bytes` more bytes without reallocating.
    void reserveMore(std::size_t bytes) { out_.reserve(out_.size() + bytes); }

private:
    std::string& out_;
};

// Appends DiceCode(pips) without building a temporary string: dice codes
// are the most frequent pieces of a sheet.
inline void appendDiceCode(SheetWriter& out, int pips) {
    char code[kLongestDiceCode];
    out.append(std::string_view(code, static_cast<std::size_t>(writeDiceCode(code, pips) - code)));
}

}  // namespace npcgen
