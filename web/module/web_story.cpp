// The page's stories: whether new characters get one, and the tables they
// draw from (the program's own and the game master's files the page keeps
// with its cast). Each run's stories come from its seed's own story seed,
// never from its draws.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "story/story_deck.h"
#include "web_buffers.h"

namespace npcgen::web {
namespace {

bool storiesOn = false;
std::shared_ptr<const StoryTables> storyTables;

}  // namespace

const std::shared_ptr<const StoryTables>& storyTablesInUse() {
    if (!storyTables) storyTables = std::make_shared<const StoryTables>(StoryTables::builtIn());
    return storyTables;
}

std::unique_ptr<StoryDeck> storyDeckFor(std::uint64_t runSeed) {
    if (!storiesOn) return nullptr;
    return std::make_unique<StoryDeck>(storyTablesInUse(), storySeedFromRunSeed(runSeed));
}

}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// Whether the runs and re-rolls that follow give each character a story.
EMSCRIPTEN_KEEPALIVE void npcgen_story_set(int on) { storiesOn = on != 0; }

// Adds a game master's story tables file (its text in input 0, its name in
// input 1) to the tables the stories draw from: 1, or 0 with the message
// that names the file, the line and what is wrong as the result (nothing
// of the file is then added).
EMSCRIPTEN_KEEPALIVE int npcgen_story_tables() {
    auto added = std::make_shared<StoryTables>(*storyTablesInUse());
    if (auto problem = added->addFile(input(1), input(0))) {
        result() = *problem;
        return 0;
    }
    storyTables = std::move(added);
    result().clear();
    return 1;
}

// Back to the program's own tables alone (before the page adds the files
// kept with another cast).
EMSCRIPTEN_KEEPALIVE void npcgen_story_tables_reset() { storyTables.reset(); }

}  // extern "C"
