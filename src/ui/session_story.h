#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "story/story_deck.h"

namespace npcgen {

// The window's stories: the tables new sheets draw them from (the
// program's own, and the game master's files read in this session) and a
// deck for each run or re-roll.
class SessionStory {
public:
    SessionStory();

    // Reads a game master's story tables file for the rest of the session;
    // the message that names the file, the line and what is wrong when it
    // is refused (and nothing changed).
    std::optional<QString> addFile(const QString& path);

    // A deck for one run or re-roll, seeded from the system's entropy,
    // never from the run's own source, so the run's draws stay as they are.
    std::unique_ptr<StoryDeck> deck() const;

private:
    std::shared_ptr<const StoryTables> tables_;
};

}  // namespace npcgen
