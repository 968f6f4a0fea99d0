/*
 * Hands the process's arguments and streams to runCommandLine, with the window as its fallback.
 */
#include <iostream>

#include "app/command_line.h"
#include "app/window_mode.h"

int main(int argc, char** argv) {
    return npcgen::runCommandLine(argc, argv, std::cin, std::cout, std::cerr,
                                  [&] { return npcgen::runWindow(argc, argv); });
}
