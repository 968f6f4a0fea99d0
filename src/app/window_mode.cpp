#include <QApplication>

#include <cstdlib>
#include <iostream>

#include "app/command_line.h"
#include "app/system_random_source.h"
#include "app/window_mode.h"
#include "ui/main_window.h"

namespace npcgen {
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without a display the toolkit would abort with a message about platform
// plugins; say what to do instead. A chosen platform (offscreen, say) is
// trusted as it is.
bool displayAvailable() {
#if defined(__linux__)
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int runWindow(int argc, char** argv) {
    if (!displayAvailable()) {
        std::cerr << "npcgen: no display found; use npcgen --print to write sheets as text "
                     "(see npcgen --help)\n";
        return kExitNoDisplay;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("npcgen"));
    QGuiApplication::setDesktopFileName(QStringLiteral("npcgen"));
    const auto random = makeSystemRandomSource();
    MainWindow window(*random);
    window.show();
    return QApplication::exec();
}

}  // namespace npcgen
