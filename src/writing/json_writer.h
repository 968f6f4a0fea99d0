#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace npcgen {

// Writes JSON text as it goes, so a roster of any size never stands in
// memory twice. Objects and arrays open on lines of their own, indented by
// two blanks, or, for the small ones a reader takes in at a glance, on one
// line ("inline"). Strings are escaped by nlohmann's JSON; keys are the
// caller's own plain names.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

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
        out_.append(json);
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

    std::string& out_;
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
    out_.push_back('\n');
    out_.append(2 * depth, ' ');
}

inline void JsonWriter::beforeItem() {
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

inline void JsonWriter::open(char bracket, Layout layout) {
    beforeItem();
    out_.push_back(bracket);
    // Inside an inline level everything stays on its line.
    if (!levels_.empty() && levels_.back().layout == Layout::Inline) layout = Layout::Inline;
    levels_.push_back({layout});
}

inline void JsonWriter::close(char bracket) {
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.layout == Layout::Lines && level.members > 0) newLine(levels_.size());
    out_.push_back(bracket);
    if (levels_.empty()) out_.push_back('\n');
}

inline void JsonWriter::key(std::string_view name) {
    beforeItem();
    out_.push_back('"');
    out_.append(name);
    out_.append("\": ");
    afterKey_ = true;
}

inline void JsonWriter::value(bool truth) {
    beforeItem();
    out_.append(truth ? "true" : "false");
}

inline void JsonWriter::null() {
    beforeItem();
    out_.append("null");
}

}  // namespace npcgen
