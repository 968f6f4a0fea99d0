#pragma once

#include <QCheckBox>
#include <QPushButton>

namespace npcgen {

// A push button whose caption breaks onto a second line when it is wider
// than the button, as the option buttons' captions do in their fixed sizes.
class WrappingPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingPushButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box whose caption breaks onto further lines when it is wider than
// the box; a click anywhere on the box ticks it.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

}  // namespace npcgen
