#pragma once

#include <string>
#include <string_view>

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

    // Appends a whole number in plain decimal digits, with a leading minus
    // sign when negative.
    void appendNumber(int value) {
        // Nearly every number on a sheet is below 100.
        if (value >= 0 && value < 10) {
            out_.push_back(static_cast<char>('0' + value));
        } else if (value >= 10 && value < 100) {
            const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
            out_.append(digits, 2);
        } else {
            appendLongNumber(value);
        }
    }

    // Room for at least `bytes` more bytes without reallocating.
    void reserveMore(std::size_t bytes) { out_.reserve(out_.size() + bytes); }

private:
    void appendLongNumber(int value);

    std::string& out_;
};

}  // namespace npcgen
