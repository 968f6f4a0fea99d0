#pragma once

namespace npcgen {

// Opens the main window and runs until the last window closes. Without a
// display it says so on standard error and returns kExitNoDisplay.
int runWindow(int argc, char** argv);

}  // namespace npcgen
