#pragma once

#include "character/story.h"

namespace npcgen {

// Whether a story field is the game master's alone: what the players may
// learn only in play (the hook) and what
// only the game master knows (the secret). Every format that can keep a line from the
// players (the Foundry actors' secret sections) asks this one question, so a
// field made the game master's here is kept from them everywhere. The rest
// (looks, manner, wants, quirk, voice) is what anyone at the table sees. The game
// master's notes are always theirs alone.
constexpr bool isGameMastersOnly(StoryField field) {
    return field == StoryField::Hook || field == StoryField::Secret;
}

}  // namespace npcgen
