#pragma once

#include <cstddef>

namespace npcgen {

// What a front end's undo history of whole-text steps ("Generate", "Generate
// and add", "Clear text") keeps: the last kUndoSteps steps, and no more than
// kUndoBytes of the texts it keeps besides the one shown, counted as UTF-8
// (the bytes they would take saved), but always at least the last step. A
// run of the largest count is about 24 MB, so after runs of the largest
// count the two runs before the last can be undone; after runs of a few
// hundred characters all ten steps can.
inline constexpr int kUndoSteps = 10;
inline constexpr std::size_t kUndoBytes = 64u * 1024u * 1024u;

// Whether a history that can undo `steps` steps and keeps `bytes` of text
// besides the text shown must drop its oldest step.
constexpr bool undoHistoryOverBudget(int steps, std::size_t bytes) {
    return steps > kUndoSteps || (steps > 1 && bytes > kUndoBytes);
}

}  // namespace npcgen
