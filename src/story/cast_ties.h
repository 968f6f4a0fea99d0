#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "character/character.h"
#include "story/story_tables.h"

namespace npcgen {

// Who is tied to whom in a cast: each tie is drawn once, from one tie entry,
// and written on both sheets at once, each end in its holder's words (the
// other end only when the other knows of it). Drawn after the stories, from
// the stories' seed and never from the run's own source, so a run with ties
// is the run without them plus the story lines.
class TieDraw {
public:
    TieDraw(std::shared_ptr<const StoryTables> tables, std::uint64_t storySeed);
    ~TieDraw();
    TieDraw(const TieDraw&) = delete;
    TieDraw& operator=(const TieDraw&) = delete;

    // Draws the ties among `circle`, the characters at places `first`,
    // `first` + 1, ... of a cast, whose stories are drawn: each may draw ties
    // to the others, and the ties name them by those places.
    void draw(std::span<Character> circle, std::size_t first);

    // Draws the ties of the character at `index` of `cast` (made again, with
    // no ties of its own) to the others of the cast: a re-roll's share.
    void drawFor(std::vector<Character>& cast, std::size_t index, std::uint64_t salt);

    // A re-roll of the character at `index` of `cast`, made again (its
    // story drawn, no ties yet): the ties the others drew to it follow it
    // and name the new character where it fits their entry's far end (else
    // that tie goes, from both sheets); the answers to the ties it drew go
    // from the others' sheets, and it draws its own again. Nothing else of
    // the others' sheets changes.
    void reroll(std::vector<Character>& cast, std::size_t index, std::uint64_t salt);

    // Of a re-roll, the share that moves the others' ties from the old
    // character at `index` to the new one (see reroll), without drawing
    // its own.
    void follow(std::vector<Character>& cast, std::size_t index);

    // Re-rolls of the characters at `renewed` (places of `cast`), each
    // already made again in its place, by the rule of rerollTheRestTies
    // below: every new one is in place before any draws, so none draws a
    // tie to one about to go. One made again without a story draws and
    // moves no tie: the ties others hold to its place stay as they are, and
    // name nobody once read again.
    void rerollEach(std::vector<Character>& cast, std::span<const std::size_t> renewed, std::uint64_t salt);

    // The tables the ties are drawn from.
    const StoryTables& tables() const { return *tables_; }

    // How the characters of a run of `count` are parted into the circles
    // ties are drawn within: the circle of the character at `place`, as its
    // first place and its size. A cast of up to kLargestCircle is one circle.
    static constexpr std::size_t kLargestCircle = 64;
    struct Circle {
        std::size_t first;
        std::size_t size;
    };
    static Circle circleOf(std::size_t count, std::size_t place);

private:
    struct Impl;
    std::shared_ptr<const StoryTables> tables_;
    std::uint64_t seed_;
    std::unique_ptr<Impl> impl_;
};

// What the front ends call when a game master re-rolls characters of a cast
// that has ties. Each returns the places of the other characters whose ties
// changed (sorted): only their TIES lines, and the ties at the end of their
// SECRET lines, are to be written again (see tiesLine and secretLine in
// writing/sheet_text.h); their sheets and stories stay as they are.

// "Re-roll this character": puts `renewed` (made again, its story drawn)
// at `index` of `cast`, moves the ties the others drew to the old character
// to it, and draws its own ties again among the cast. `salt` tells one
// re-roll from the next (a front end counts its re-rolls).
std::vector<std::size_t> rerollTies(std::vector<Character>& cast, std::size_t index, Character renewed, TieDraw& draw,
                                    std::uint64_t salt);

// "Re-roll the rest": `cast` holds, at the places `rerolled`, characters
// made again (their stories drawn), and everywhere else the kept
// characters as they stood. The kept characters' ties to one another stay
// as they are; their ties to a character re-rolled follow the new one
// there; each new character draws its ties among the whole cast.
std::vector<std::size_t> rerollTheRestTies(std::vector<Character>& cast, std::span<const std::size_t> rerolled,
                                           TieDraw& draw, std::uint64_t salt);

// The tie entries of the program's own tables.
const TieTables& programsTieTables();

// Finds again whom the ties of a cast read from text or JSON name: each
// tie's `other`, the place of the name in its words, its kind and end (from
// the tables' words); a tie naming nobody of the cast keeps its words and
// names nobody.
void linkTies(std::vector<Character>& cast, const TieTables& tables);

// The same, each tie's `other` given (JSON says it): only the place of the
// name in the words, and the kind and end, are found.
void describeTies(std::vector<Character>& cast, const TieTables& tables);

// The characters of `cast` with a tie that names nobody of the cast.
std::vector<std::size_t> charactersWithLooseTies(const std::vector<Character>& cast);

}  // namespace npcgen
