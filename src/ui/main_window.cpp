#include "ui/main_window.h"

namespace npcgen {

MainWindow::MainWindow(RandomSource& random, QWidget* parent) : QWidget(parent), random_(random) {
    setWindowTitle(QStringLiteral("Valdoran D6 NPC generator Ver. 1.1"));
}

}  // namespace npcgen
