#include "writing/token_art.h"

#include <array>
#include <cstdint>

#include "game/species_and_class.h"
#include "rules/credits_and_points.h"
#include "writing/html_text.h"

namespace npcgen {
namespace {

// The emblem of each species, by Species: filled shapes in a box of 100 by
// 100, bold enough to tell apart at token size. Our own drawings.
constexpr std::array<std::string_view, kSpeciesCount> kEmblems{
    // Gamorian: a broad snout with two tusks.
    R"svg(<path d="M20 30 Q50 8 80 30 L86 62 Q50 86 14 62 Z"/><path d="M30 60 L24 92 L40 66 Z M70 60 L76 92 L60 66 Z"/>)svg",
    // Human: head and shoulders.
    R"svg(<circle cx="50" cy="32" r="20"/><path d="M12 96 Q14 58 50 58 Q86 58 88 96 Z"/>)svg",
    // Rodian: two great eyes and a snout.
    R"svg(<ellipse cx="31" cy="40" rx="19" ry="24"/><ellipse cx="69" cy="40" rx="19" ry="24"/><path d="M44 62 L56 62 L52 94 L48 94 Z"/>)svg",
    // Ithorian: the hammer head on its long neck.
    R"svg(<path d="M6 18 L94 18 L94 42 L62 42 L62 94 L38 94 L38 42 L6 42 Z"/>)svg",
    // Mon Calamari: a domed head with eyes at its sides.
    R"svg(<path d="M24 92 Q10 20 50 10 Q90 20 76 92 Z"/><circle cx="16" cy="46" r="12"/><circle cx="84" cy="46" r="12"/>)svg",
    // Sullustan: a small head between great round ears.
    R"svg(<circle cx="20" cy="34" r="18"/><circle cx="80" cy="34" r="18"/><circle cx="50" cy="58" r="26"/>)svg",
    // Twi´lek: a head with its two head-tails falling.
    R"svg(<circle cx="50" cy="30" r="20"/><path d="M34 40 Q18 70 28 96 L38 96 Q32 70 44 46 Z M66 40 Q82 70 72 96 L62 96 Q68 70 56 46 Z"/>)svg",
    // Wookiee: a shaggy star.
    R"svg(<path d="M50 4 L58 26 L80 12 L72 36 L96 40 L76 54 L92 74 L66 70 L62 96 L50 76 L38 96 L34 70 L8 74 L24 54 L4 40 L28 36 L20 12 L42 26 Z"/>)svg",
    // Aqualish: a round face with two fangs hanging.
    R"svg(<circle cx="50" cy="40" r="30"/><path d="M34 62 L30 96 L44 66 Z M66 62 L70 96 L56 66 Z"/>)svg",
    // Barabel: a scaled, spined head.
    R"svg(<path d="M50 6 L62 22 L76 14 L76 32 L92 36 L80 50 L90 66 L70 66 L50 94 L30 66 L10 66 L20 50 L8 36 L24 32 L24 14 L38 22 Z"/>)svg",
    // Duros: a long narrow head with slit eyes.
    R"svg(<path d="M50 4 Q76 8 72 50 Q68 96 50 96 Q32 96 28 50 Q24 8 50 4 Z M36 44 L48 48 L36 50 Z M64 44 L52 48 L64 50 Z" fill-rule="evenodd"/>)svg",
    // Verpine: an insect's head with its feelers.
    R"svg(<path d="M50 30 L76 45 L76 75 L50 90 L24 75 L24 45 Z"/><path d="M40 34 L22 6 L28 4 L46 32 Z M60 34 L78 6 L72 4 L54 32 Z"/>)svg",
    // Devaronian: a head with two horns.
    R"svg(<circle cx="50" cy="60" r="30"/><path d="M30 40 L20 4 L40 34 Z M70 40 L80 4 L60 34 Z"/>)svg",
    // Bith: a great cranium over a small face.
    R"svg(<ellipse cx="50" cy="38" rx="40" ry="32"/><path d="M36 64 L64 64 L58 94 L42 94 Z"/>)svg",
    // Givin: a triangle of bone with hollow eyes.
    R"svg(<path d="M50 96 L8 10 L92 10 Z M30 24 L44 24 L40 42 Z M70 24 L56 24 L60 42 Z" fill-rule="evenodd"/>)svg",
    // Gran: three eyes on stalks.
    R"svg(<path d="M22 92 Q20 56 50 56 Q80 56 78 92 Z"/><path d="M46 58 L46 26 L54 26 L54 58 Z M34 60 L18 32 L25 28 L41 56 Z M66 60 L82 32 L75 28 L59 56 Z"/><circle cx="50" cy="18" r="11"/><circle cx="18" cy="26" r="11"/><circle cx="82" cy="26" r="11"/>)svg",
    // Quarren: a head with its mouth tentacles.
    R"svg(<ellipse cx="50" cy="34" rx="30" ry="26"/><path d="M28 52 L26 96 L36 96 L40 56 Z M44 58 L44 96 L56 96 L56 58 Z M60 56 L64 96 L74 96 L72 52 Z"/>)svg",
    // Weequay: a weathered, square head with a braid.
    R"svg(<path d="M24 14 L76 14 L80 70 L50 90 L20 70 Z"/><path d="M76 24 Q98 40 88 96 L80 96 Q88 44 72 32 Z"/>)svg",
};

// The ring's colour for each type, by CharacterClass: thirteen colours
// that stay apart on a map, each light enough against the dark field.
constexpr std::array<std::string_view, kClassCount> kTypeColours{
    "#c0392b",  // bounty hunter / outlaw: red
    "#8e44ad",  // Force user: violet
    "#e67e22",  // mechanic: orange
    "#27ae60",  // merchant: green
    "#2e86de",  // pilot: blue
    "#8d5524",  // savage: brown
    "#7cb342",  // scout: leaf green
    "#16a085",  // shaman: teal
    "#f1c40f",  // smuggler / pirate: yellow
    "#8a9a5b",  // soldier: moss
    "#b0b7c3",  // thief / agent: silver
    "#d81b60",  // gambler: magenta
    "#ecf0f1",  // doctor: white
};
constexpr std::string_view kUnknownTypeColour = "#c8a165";  // sand

// FNV-1a of a text: a stable tint and file name for texts the game does
// not know.
std::uint32_t textHash(std::string_view text) {
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash;
}

std::string hex(std::uint32_t number, int digits) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, number >>= 4) out[static_cast<std::size_t>(i)] = kDigits[number & 15];
    return out;
}

// Lower-case letters and digits of a text, the rest as single dashes.
std::string slug(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const char low = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if ((low >= 'a' && low <= 'z') || (low >= '0' && low <= '9')) {
            out.push_back(low);
        } else if (!out.empty() && out.back() != '-') {
            out.push_back('-');
        }
        if (out.size() >= 32) break;
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// The first UTF-8 character of a text, or "?".
std::string_view firstCharacter(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "?";
    std::size_t end = first + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return text.substr(first, end - first);
}

std::string_view typeColour(std::string_view className) {
    const std::optional<CharacterClass> known = findClass(className);
    return known ? kTypeColours[static_cast<std::size_t>(*known)] : kUnknownTypeColour;
}

// Dark text on the light rings, light on the rest.
std::string_view badgeText(std::string_view colour) {
    return colour == "#ecf0f1" || colour == "#f1c40f" || colour == "#7cb342" || colour == "#b0b7c3" ||
                   colour == "#c8a165"
               ? "#141821"
               : "#ffffff";
}

}  // namespace

TokenArt tokenArtOf(const Character& character) {
    const int level = character.madeWith ? character.madeWith->experienceChoice
                                         : levelOfCharacterPoints(character.characterPoints);
    return {character.species.view(), character.className.view(), level < 1 ? 1 : level > 6 ? 6 : level};
}

std::string tokenFileName(const TokenArt& art) {
    std::string name = "token-";
    const auto part = [&name](std::string_view text, bool known) {
        std::string s = slug(text);
        if (s.empty()) s = "x";
        name += s;
        // Texts the game does not know may fold to the same letters.
        if (!known) name += "-" + hex(textHash(text), 8);
        name += "-";
    };
    part(art.species, findSpecies(art.species).has_value());
    part(art.className, findClass(art.className).has_value());
    name += std::to_string(art.level);
    name += ".svg";
    return name;
}

std::string tokenSvg(const TokenArt& art) {
    const std::string_view ring = typeColour(art.className);
    std::string svg;
    svg.reserve(2048);
    svg += R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)svg";
    svg += "<title>";
    appendHtmlText(art.species, svg);
    svg += ", ";
    appendHtmlText(art.className, svg);
    svg += ", level " + std::to_string(art.level) + "</title>";
    // The field and the type's ring.
    svg += R"svg(<circle cx="128" cy="128" r="118" fill="#1d2430"/>)svg";
    svg += R"svg(<circle cx="128" cy="128" r="112" fill="none" stroke-width="18" stroke=")svg";
    svg += ring;
    svg += R"svg("/>)svg";
    // The species' emblem.
    const std::optional<Species> species = findSpecies(art.species);
    if (species) {
        svg += R"svg(<g transform="translate(66 32) scale(1.24)" fill="#f4efe3" stroke="#0b0e14" stroke-width="3" )svg"
               R"svg(stroke-linejoin="round">)svg";
        svg += kEmblems[static_cast<std::size_t>(*species)];
        svg += "</g>";
    } else {
        const std::uint32_t hash = textHash(art.species);
        // A tint of its own, from a few dark enough for the letter.
        constexpr std::array<std::string_view, 8> kTints{"#7b3f61", "#3f617b", "#617b3f", "#7b613f",
                                                         "#4a3f7b", "#3f7b6e", "#7b3f3f", "#5e5e5e"};
        svg += R"svg(<circle cx="128" cy="96" r="56" fill=")svg";
        svg += kTints[hash % kTints.size()];
        svg += R"svg(" stroke="#f4efe3" stroke-width="4"/>)svg";
        svg += R"svg(<text x="128" y="117" text-anchor="middle" font-family="sans-serif" font-weight="bold" )svg"
               R"svg(font-size="60" fill="#f4efe3">)svg";
        appendHtmlText(firstCharacter(art.species), svg);
        svg += "</text>";
    }
    // The level, in a badge on the ring.
    svg += R"svg(<circle cx="128" cy="202" r="32" stroke="#0b0e14" stroke-width="4" fill=")svg";
    svg += ring;
    svg += R"svg("/><text x="128" y="217" text-anchor="middle" font-family="sans-serif" font-weight="bold" )svg"
           R"svg(font-size="44" fill=")svg";
    svg += badgeText(ring);
    svg += R"svg(">)svg";
    svg += std::to_string(art.level);
    svg += "</text></svg>\n";
    return svg;
}

}  // namespace npcgen
