#pragma once

#include <string>
#include <vector>

#include "writing/sheet_writer.h"

// Pieces of a sheet as the core's sheet writer writes them, for the cards
// and their print.
namespace npcgen::web {

// What `write` writes to a sheet writer of its own.
template <class Write>
std::string written(Write write) {
    std::string text;
    SheetWriter out(text);
    write(out);
    return text;
}

// The lines a sheet writer wrote, without the line breaks it began them with.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace npcgen::web
