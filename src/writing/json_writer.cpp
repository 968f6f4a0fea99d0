#include "writing/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bytes/byte_scan.h"
#include "bytes/utf8_text.h"

namespace npcgen {

std::string_view jsonEscapeOf(char c, char (&scratch)[7]) {
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20) return {};
    constexpr std::string_view kHex = "0123456789abcdef";
    scratch[0] = '\\';
    scratch[1] = 'u';
    scratch[2] = '0';
    scratch[3] = '0';
    scratch[4] = kHex[byte >> 4];
    scratch[5] = kHex[byte & 0xF];
    return {scratch, 6};
}

namespace {

// Where the next character from `from` on that must be escaped stands, or
// the text's size.
std::size_t nextEscape(std::string_view text, std::size_t from) { return nextControlOr<'"', '\\'>(text, from); }

}  // namespace

void JsonWriter::value(std::string_view text) {
    // One scan finds the first byte that is not plain ASCII or must be
    // escaped; nearly every text of a sheet has none and goes in whole.
    std::size_t first = nextControlNonAsciiOr<'"', '\\'>(text, 0);
    if (first < text.size()) {
        // From there on the text is checked once: text that is not UTF-8
        // is written as nlohmann's serializer writes it when told to
        // replace, each bad byte sequence as U+FFFD, the same on every
        // path, so the JSON is always valid.
        if (firstNonUtf8(text.substr(first)) != std::string_view::npos) {
            beforeItem();
            scratch_.get_ref<nlohmann::json::string_t&>().assign(text);
            put(scratch_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            wholeAtTheTop();
            return;
        }
        // Beyond ASCII (a Twi´lek) is UTF-8, which stands as it is.
        if (static_cast<unsigned char>(text[first]) >= 0x80) first = nextEscape(text, first);
    }
    if (first == text.size() && fitsInOneStretch(text.size())) {
        char* at = separate(pieces_.room(text.size() + kStretchRoom));
        *at++ = '"';
        copyShort(at, text.data(), text.size());
        at += text.size();
        *at++ = '"';
        pieces_.wrote(at);
        wholeAtTheTop();
        return;
    }
    beforeItem();
    if (first == text.size()) {
        put('"');
        put(text);
        put('"');
        wholeAtTheTop();
        return;
    }
    // The runs that stand as they are go in whole; the few characters that
    // must be escaped (a sheet's line breaks, a quote) between them.
    put('"');
    char scratch[7];
    std::size_t run = 0;
    for (std::size_t i = first; i < text.size(); i = nextEscape(text, i + 1)) {
        put(text.substr(run, i - run));
        put(jsonEscapeOf(text[i], scratch));
        run = i + 1;
    }
    put(text.substr(run));
    put('"');
    wholeAtTheTop();
}

void JsonWriter::value(long long number) {
    constexpr std::size_t kLongest = 20;  // "-9223372036854775808"
    if (fitsInOneStretch(kLongest)) {
        char* at = separate(pieces_.room(kLongest + kStretchRoom));
        pieces_.wrote(std::to_chars(at, at + kLongest, number).ptr);
        wholeAtTheTop();
        return;
    }
    beforeItem();
    char digits[kLongest];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    wholeAtTheTop();
}

void JsonWriter::value(double number) {
    beforeItem();
    // Not every standard library has to_chars for floating point (the web
    // build's has not); 15 digits give back any number a sheet holds.
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%.15g", number);
    put(std::string_view(digits, static_cast<std::size_t>(std::max(length, 0))));
    wholeAtTheTop();
}

}  // namespace npcgen
