#pragma once

#include <QWidget>

#include "run/random_source.h"

namespace npcgen {

// The program's main window: options, count, commands and the output text.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(RandomSource& random, QWidget* parent = nullptr);

private:
    RandomSource& random_;
};

}  // namespace npcgen
