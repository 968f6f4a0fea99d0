#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/sheet_text.h"
#include "character/tie.h"

namespace npcgen {

// The fields of a character's story, in the order the sheet shows them. The
// Hook is what the players meet; the Secret what only the game master
// knows; the Voice how to play the character aloud.
enum class StoryField : std::uint8_t { Looks, Manner, Wants, Quirk, Hook, Secret, Voice };
inline constexpr std::size_t kStoryFieldCount = 7;
// The fields' names in the story tables and in JSON, by StoryField.
inline constexpr std::array<std::string_view, kStoryFieldCount> kStoryFieldKeys{"looks", "manner", "wants", "quirk",
                                                                                "hook",  "secret", "voice"};
// The fields' captions where a format shows them to people.
inline constexpr std::array<std::string_view, kStoryFieldCount> kStoryFieldCaptions{"Looks", "Manner", "Wants",
                                                                                    "Quirk", "Hook",   "Secret",
                                                                                    "Voice"};

// The field whose line a secret tie is added to, after "; ": what the
// character hides, for the game master's eyes only.
inline constexpr std::optional<StoryField> kSecretTiesField = StoryField::Secret;

// Who a character is, one line a field: what a game master reaches for once
// the numbers are known. A field a game master deleted from the sheet is
// missing; one they emptied is an empty text.
struct Story {
    std::array<std::optional<SheetText>, kStoryFieldCount> fields;
    // Its ties to other characters of the cast, in the order the sheet
    // shows them: the TIES line after the fields, and the secret ones at
    // the end of the secret field's line.
    std::vector<Tie> ties;

    const std::optional<SheetText>& operator[](StoryField field) const {
        return fields[static_cast<std::size_t>(field)];
    }
    std::optional<SheetText>& operator[](StoryField field) { return fields[static_cast<std::size_t>(field)]; }

    friend bool operator==(const Story&, const Story&) = default;
};

// The game master's own lines typed after a sheet (or its story), before
// the next sheet: they belong to that character.
struct Notes {
    // The lines exactly as typed, from the first that is not empty to the
    // last, with the line ends between them as they were.
    std::string text;
    // What stood between the sheet's last line and the notes, and between
    // the notes and what follows them, when it is not what the sheet text
    // writer puts there (an empty line before; the end of a sheet after).
    std::optional<std::string> gapBefore = std::nullopt;
    std::optional<std::string> gapAfter = std::nullopt;

    friend bool operator==(const Notes&, const Notes&) = default;
};

}  // namespace npcgen
