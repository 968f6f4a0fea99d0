#pragma once

#include <QString>

#include <optional>

namespace npcgen {

// An edit of the lines [firstBlock, endBlock) of the output box's text (the
// blocks of its document): the lines that take their place ("\n" between
// them), or none when they go, with the line break before them.
struct BlockEdit {
    int firstBlock = 0;
    int endBlock = 0;
    std::optional<QString> lines;
};

}  // namespace npcgen
