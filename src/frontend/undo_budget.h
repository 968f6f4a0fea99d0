#pragma once

#include <cstddef>

namespace npcgen {

// What a front end's undo history of whole-text steps ("Generate", "Generate
// and add", "Clear text") keeps: the last kUndoSteps steps or kUndoBytes of
// text, whichever is less, but always at least the last step. A run of the
// largest count is about 24 million characters (48 MB as UTF-16, the way the
// window and a browser hold text), so after such runs only the last step is
// kept; after runs of a few hundred characters all ten are.
inline constexpr int kUndoSteps = 10;
inline constexpr std::size_t kUndoBytes = 64u * 1024u * 1024u;

// Whether a history that can undo `steps` steps and holds `bytes` of text
// must drop its oldest step.
constexpr bool undoHistoryOverBudget(int steps, std::size_t bytes) {
    return steps > kUndoSteps || (steps > 1 && bytes > kUndoBytes);
}

}  // namespace npcgen
