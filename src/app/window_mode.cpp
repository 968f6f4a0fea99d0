#include <QApplication>

#include "app/command_line.h"
#include "app/system_random_source.h"
#include "app/window_mode.h"
#include "ui/main_window.h"

namespace npcgen {

int runWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    const auto random = makeSystemRandomSource();
    MainWindow window(*random);
    window.show();
    return QApplication::exec();
}

}  // namespace npcgen
