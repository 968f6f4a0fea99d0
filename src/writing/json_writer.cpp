#include "writing/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace npcgen {

void JsonWriter::newLine(std::size_t depth) {
    out_.push_back('\n');
    out_.append(2 * depth, ' ');
}

void JsonWriter::beforeItem() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (level.members > 0) out_.push_back(',');
    if (level.layout == Layout::Lines) {
        newLine(levels_.size());
    } else if (level.members > 0) {
        out_.push_back(' ');
    }
    ++level.members;
}

void JsonWriter::open(char bracket, Layout layout) {
    beforeItem();
    out_.push_back(bracket);
    // Inside an inline level everything stays on its line.
    if (!levels_.empty() && levels_.back().layout == Layout::Inline) layout = Layout::Inline;
    levels_.push_back({layout});
}

void JsonWriter::close(char bracket) {
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.layout == Layout::Lines && level.members > 0) newLine(levels_.size());
    out_.push_back(bracket);
    if (levels_.empty()) out_.push_back('\n');
}

void JsonWriter::key(std::string_view name) {
    beforeItem();
    out_.push_back('"');
    out_.append(name);
    out_.append("\": ");
    afterKey_ = true;
}

namespace {

// Whether JSON writes the text as it stands: nothing in it that a JSON
// string must escape (a quote, a backslash, a control character).
bool standsAsItIs(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

}  // namespace

void JsonWriter::value(std::string_view text) {
    beforeItem();
    // Nearly every text of a sheet needs no escaping; the others go to
    // nlohmann's serializer, which does it right.
    if (standsAsItIs(text)) {
        out_.push_back('"');
        out_.append(text);
        out_.push_back('"');
        return;
    }
    scratch_.get_ref<nlohmann::json::string_t&>().assign(text);
    out_.append(scratch_.dump());
}

void JsonWriter::value(long long number) {
    beforeItem();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void JsonWriter::value(double number) {
    beforeItem();
    // Not every standard library has to_chars for floating point (the web
    // build's has not); 15 digits give back any number a sheet holds.
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%.15g", number);
    out_.append(digits, static_cast<std::size_t>(std::max(length, 0)));
}

void JsonWriter::value(bool truth) {
    beforeItem();
    out_.append(truth ? "true" : "false");
}

void JsonWriter::null() {
    beforeItem();
    out_.append("null");
}

}  // namespace npcgen
