#pragma once

#include <array>
#include <string_view>

namespace npcgen {

// The window's words besides its options (those are in option_captions.h):
// title, frame and box captions, commands and the read-me. Every front end
// shows them from here.

inline constexpr std::string_view kWindowTitle = "Valdoran D6 NPC generator Ver. 1.1";

inline constexpr std::string_view kSpeciesFrameCaption = "Species";
inline constexpr std::string_view kClassFrameCaption = "Type";
inline constexpr std::string_view kExperienceFrameCaption = "Experience";
inline constexpr std::string_view kCountFrameCaption = "Number of characters";
inline constexpr std::string_view kNoShamansOrSavagesCaption = "No shamans or savages";
inline constexpr std::string_view kMostlyHumansCaption = "Mostly humans";

inline constexpr std::string_view kPlusCaption = "+";
inline constexpr std::string_view kMinusCaption = "-";
inline constexpr std::string_view kReadMeCaption = "Read me";
inline constexpr std::string_view kClearTextCaption = "Clear text";
inline constexpr std::string_view kGenerateCaption = "Generate";

inline constexpr std::string_view kReadMeTitle = "Read me";

// One paragraph of the read-me, top to bottom.
struct ReadMeParagraph {
    std::string_view text;
    bool bold;
};

inline constexpr std::array<ReadMeParagraph, 5> kReadMeParagraphs{{
    {"Thanks for downloading the Valdoran D6 NPC generator, version 1.1!", true},
    {"The generator makes unique non-player characters for any D6 game of the space-opera "
     "setting. Species, type and experience level shape every character's attributes and "
     "skills; very experienced characters can end up a little above the usual attribute "
     "ranges of their species. Change any statistic by hand as you see fit, then mark the "
     "sheets and copy them into any text editor.",
     false},
    {"Comments, ideas and criticism are always welcome, so please send them in.", false},
    {"Abbreviations in the equipment: BR = blast radius, FR = fire rate.", false},
    {"Share the generator with the people you play D6 space opera with!", true},
}};

// The apostrophes people and the game's tables type (', \u00B4, \u2019,
// \u2018, `), in UTF-8: in a find any of them stands for any other, so
// "Twi'lek" finds "Twi\u00B4lek". The window's find bar and the page's
// Text view both take them from here.
inline constexpr std::string_view kFindApostrophes = "'\u00B4\u2019\u2018`";

}  // namespace npcgen
