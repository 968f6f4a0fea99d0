#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace npcgen {

// A text of a sheet. One of the game's own texts is held as a view of its
// table, so that a run allocates nothing for it; a text from outside (read
// from a file, typed by a user) is held in a string of its own, shared by
// the copies of the value and never changed, so every view stays valid.
class SheetText {
public:
    SheetText() = default;
    explicit SheetText(std::string text)
        : owned_(std::make_shared<const std::string>(std::move(text))), view_(*owned_) {}

    // A text owned by a table and shared with it (a story table's entry):
    // its bytes are not copied.
    explicit SheetText(std::shared_ptr<const std::string> text) : owned_(std::move(text)), view_(*owned_) {}

    // A part of a text that `owner` holds (the words of many ties made at
    // once): `part` must lie within it.
    SheetText(std::shared_ptr<const std::string> owner, std::string_view part)
        : owned_(std::move(owner)), view_(part) {}

    // One of the game's texts: `text` must live as long as the program.
    static SheetText game(std::string_view text) { return SheetText(text); }

    std::string_view view() const { return view_; }
    bool empty() const { return view_.empty(); }

    friend bool operator==(const SheetText& a, const SheetText& b) { return a.view_ == b.view_; }
    friend bool operator==(const SheetText& a, std::string_view b) { return a.view_ == b; }

private:
    explicit SheetText(std::string_view gameText) : view_(gameText) {}

    std::shared_ptr<const std::string> owned_;
    std::string_view view_;
};

}  // namespace npcgen
