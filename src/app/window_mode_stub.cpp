#include <iostream>

#include "app/command_line.h"
#include "app/window_mode.h"

namespace npcgen {

// Used when the program is built without the window.
int runWindow(int /*argc*/, char** /*argv*/) {
    std::cerr << "npcgen: this build has no window; use npcgen --print (see npcgen --help)\n";
    return kExitNoDisplay;
}

}  // namespace npcgen
