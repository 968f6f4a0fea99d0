#pragma once

#include <QPixmap>
#include <QWidget>

namespace npcgen {

// The read-me: a small window of text over the faded desert town. It has no
// controls; the main window opens it.
class ReadMeWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReadMeWindow(QWidget* parent = nullptr);

    // Stands beside `window` on its screen: to the right of it where there
    // is room, else to the left; else where the system puts new windows.
    void placeBeside(const QWidget& window);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape closes it, as it closes any small window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap background_;
};

}  // namespace npcgen
