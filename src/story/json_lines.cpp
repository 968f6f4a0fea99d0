/*
 * Finds the line where a value or a member key starts in JSON text, without building a tree. A
 * Scanner walks the text from its start and follows each path step by skipping whole sibling
 * values. It then counts the newlines before where it stopped. Each entry point makes a fresh
 * Scanner, so the position at_ starts at 0 on every call. The text is taken to be valid JSON:
 * colons and commas are stepped over, not checked.
 */
#include "story/json_lines.h"

#include <algorithm>

namespace npcgen {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t line(const JsonPath& path) {
        blanks();
        for (const auto& step : path) {
            if (!enter(step)) break;
        }
        return static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at_), '\n')) + 1;
    }

    std::size_t keyLine(const JsonPath& path, std::string_view key, std::size_t occurrence) {
        blanks();
        for (const auto& step : path) {
            if (!enter(step)) break;
        }
        if (!done() && text_[at_] == '{') {
            ++at_;
            std::size_t seen = 0;
            while (true) {
                blanks();
                if (done() || text_[at_] != '"') break;
                const std::size_t start = at_;
                const std::string_view name = string();
                // seen counts the members named key in order. An occurrence of 0 never matches, so
                // the scan runs on to the object's end. On a match, at_ goes back to the opening
                // quote, so the line is the key's and not its value's.
                if (name == key && ++seen == occurrence) {
                    at_ = start;
                    break;
                }
                blanks();
                ++at_;  // ':'
                blanks();
                value();
                blanks();
                if (done() || text_[at_] != ',') break;
                ++at_;
            }
        }
        // at_ can pass the text's end after a trailing backslash or quote, so it is clamped before
        // counting.
        return static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(std::min(at_, text_.size())), '\n')) + 1;
    }

private:
    bool done() const { return at_ >= text_.size(); }

    void blanks() {
        while (!done() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) ++at_;
    }

    // From an opening quote to after the closing one; the text between.
    std::string_view string() {
        const std::size_t open = ++at_;
        while (!done() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        // The min keeps the length in range when the text ends inside a string.
        const std::string_view inside = text_.substr(open, std::min(at_, text_.size()) - open);
        ++at_;
        return inside;
    }

    void value() {
        if (done()) return;
        if (text_[at_] == '"') {
            string();
            return;
        }
        // A number, true, false or null runs to the next comma or closing bracket; the caller
        // skips any blanks after it.
        if (text_[at_] != '{' && text_[at_] != '[') {
            while (!done() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']') ++at_;
            return;
        }
        // Braces and brackets are counted together, and strings are skipped whole so brackets
        // inside them do not count. The scan stops just past the bracket that closes the first
        // one.
        int depth = 0;
        while (!done()) {
            const char c = text_[at_];
            if (c == '"') {
                string();
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return;
        }
    }

    // Moves to the start of the member or item `step`; false if there is none.
    bool enter(const std::variant<std::string, std::size_t>& step) {
        if (done()) return false;
        const std::size_t container = at_;
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (text_[at_] != '{') return false;
            ++at_;
            while (true) {
                blanks();
                if (done() || text_[at_] != '"') break;
                const std::string_view name = string();
                blanks();
                ++at_;  // ':'
                blanks();
                // On a match, at_ is already past the colon and the blanks, at the start of the
                // value.
                if (name == *key) return true;
                value();
                blanks();
                if (done() || text_[at_] != ',') break;
                ++at_;
            }
        } else {
            if (text_[at_] != '[') return false;
            ++at_;
            for (std::size_t i = 0;; ++i) {
                blanks();
                if (done() || text_[at_] == ']') break;
                // Each item before the index is skipped as one value; an index past the last item
                // reaches ']' and fails.
                if (i == std::get<std::size_t>(step)) return true;
                value();
                blanks();
                if (done() || text_[at_] != ',') break;
                ++at_;
            }
        }
        // Going back to the container's start lets line report where the path stopped leading.
        at_ = container;
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::size_t jsonValueLine(std::string_view text, const JsonPath& path) { return Scanner(text).line(path); }

std::size_t jsonKeyLine(std::string_view text, const JsonPath& path, std::string_view key, std::size_t occurrence) {
    return Scanner(text).keyLine(path, key, occurrence);
}

}  // namespace npcgen
