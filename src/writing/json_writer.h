#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writing/piece_buffer.h"

namespace npcgen {

// Writes JSON text as it goes, so a roster of any size never stands in
// memory twice. Objects and arrays open on lines of their own, indented by
// two blanks, or, for the small ones a reader takes in at a glance, on one
// line ("inline"). Strings are escaped as nlohmann's JSON escapes them;
// text that is not UTF-8 (a sheet made outside may hold any bytes) is
// never refused: each bad sequence is written as U+FFFD, as nlohmann writes
// it when told to replace. Keys are the caller's own plain names.
//
// The many small pieces gather in a PieceBuffer: the output is whole once
// the outermost object or array (or a lone value) is written, and when the
// writer ends.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : pieces_(out) {}

    enum class Layout { Lines, Inline };

    void beginObject(Layout layout = Layout::Lines) { open('{', layout); }
    void endObject() { close('}'); }
    void beginArray(Layout layout = Layout::Lines) { open('[', layout); }
    void endArray() { close(']'); }

    // The key of the next member of the object being written.
    void key(std::string_view name);

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(long long number);
    void value(int number) { value(static_cast<long long>(number)); }
    void value(std::size_t number) { value(static_cast<long long>(number)); }
    void value(double number);
    void value(bool truth);
    void null();
    // A string value the caller wrote as JSON already, quotes and escapes
    // included, exactly as value() would have written it.
    void valueWritten(std::string_view json) {
        beforeItem();
        put(json);
        wholeAtTheTop();
    }
    // The value, or null where there is none.
    template <class T>
    void value(const std::optional<T>& maybe) {
        if (maybe) {
            value(*maybe);
        } else {
            null();
        }
    }

    // A member in one call.
    template <class T>
    void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

private:
    struct Level {
        Layout layout;
        int members = 0;
    };

    void open(char bracket, Layout layout);
    void close(char bracket);
    // What goes before the next value or key: a comma, a line break and the
    // indent, as the level asks.
    void beforeItem();
    void newLine(std::size_t depth);
    void indent(std::size_t depth);

    // Most keys and strings are written in one stretch of the buffer, their
    // comma, line break, indent and quotes with them, rather than a piece at
    // a time. separate() writes what beforeItem() puts at `at`, where there
    // is room for kStretchRoom bytes; `indented` false leaves the indent out.
    static constexpr std::string_view kIndent = "                                ";
    static constexpr std::size_t kStretchRoom = kIndent.size() + 8;
    bool fitsInOneStretch(std::size_t bytes) const {
        return 2 * levels_.size() <= kIndent.size() && bytes + kStretchRoom <= PieceBuffer<std::string>::kSize;
    }
    char* separate(char* at, bool indented = true);

    void put(char c) { pieces_.append(c); }
    void put(std::string_view text) { pieces_.append(text); }
    void flush() { pieces_.flush(); }
    // After a value: at the top, outside every object and array, the output
    // is made whole.
    void wholeAtTheTop() {
        if (levels_.empty()) flush();
    }

    PieceBuffer<std::string> pieces_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
    // Reused for every string, so escaping allocates as little as it can.
    nlohmann::json scratch_ = nlohmann::json::string_t();
};

// What a JSON string writes for a character that must be escaped (a quote,
// a backslash, a control character), as nlohmann's serializer writes it;
// empty for one that stands as it is. `scratch` holds a \u escape.
std::string_view jsonEscapeOf(char c, char (&scratch)[7]);

// Small and called for every item: defined here, so that they inline.
inline void JsonWriter::newLine(std::size_t depth) {
    put('\n');
    indent(depth);
}

inline void JsonWriter::indent(std::size_t depth) {
    // Deeper than any document we write goes on in steps.
    for (std::size_t blanks = 2 * depth; blanks > 0;) {
        const std::size_t step = std::min(blanks, kIndent.size());
        put(kIndent.substr(0, step));
        blanks -= step;
    }
}

inline void JsonWriter::beforeItem() {
    if (fitsInOneStretch(0)) {
        pieces_.wrote(separate(pieces_.room(kStretchRoom)));
        return;
    }
    // Deeper than one stretch's blanks: the indent goes in steps.
    const bool onItsLine = !afterKey_ && levels_.back().layout == Layout::Lines;
    pieces_.wrote(separate(pieces_.room(kStretchRoom), false));
    if (onItsLine) indent(levels_.size());
}

inline void JsonWriter::open(char bracket, Layout layout) {
    beforeItem();
    put(bracket);
    // Inside an inline level everything stays on its line.
    if (!levels_.empty() && levels_.back().layout == Layout::Inline) layout = Layout::Inline;
    levels_.push_back({layout});
}

inline void JsonWriter::close(char bracket) {
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.layout == Layout::Lines && level.members > 0) newLine(levels_.size());
    put(bracket);
    if (levels_.empty()) {
        put('\n');
        flush();
    }
}

inline char* JsonWriter::separate(char* at, bool indented) {
    if (afterKey_) {
        afterKey_ = false;
        return at;
    }
    if (levels_.empty()) return at;
    Level& level = levels_.back();
    if (level.members > 0) *at++ = ',';
    if (level.layout == Layout::Lines) {
        *at++ = '\n';
        if (indented) {
            // All the blanks there may be, of which the indent keeps its own.
            std::memcpy(at, kIndent.data(), kIndent.size());
            at += 2 * levels_.size();
        }
    } else if (level.members > 0) {
        *at++ = ' ';
    }
    ++level.members;
    return at;
}

inline void JsonWriter::key(std::string_view name) {
    if (!fitsInOneStretch(name.size())) {
        beforeItem();
        put('"');
        put(name);
        put("\": ");
        afterKey_ = true;
        return;
    }
    char* at = separate(pieces_.room(name.size() + kStretchRoom));
    *at++ = '"';
    copyShort(at, name.data(), name.size());
    at += name.size();
    std::memcpy(at, "\": ", 3);
    pieces_.wrote(at + 3);
    afterKey_ = true;
}

inline void JsonWriter::value(bool truth) {
    beforeItem();
    put(truth ? std::string_view("true") : std::string_view("false"));
    wholeAtTheTop();
}

inline void JsonWriter::null() {
    beforeItem();
    put("null");
    wholeAtTheTop();
}

}  // namespace npcgen
