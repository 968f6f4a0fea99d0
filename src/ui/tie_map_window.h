#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>
#include <vector>

#include "character/character.h"

class QComboBox;
class QLabel;
class QSvgWidget;

namespace npcgen {

class WindowQuestions;

// View > Relationship map: the cast's ties drawn as the core describes them
// and Graphviz lays them out; for a cast larger than the map shows whole,
// the map around the character chosen. "Save as SVG..." keeps the picture.
class TieMapWindow : public QDialog {
    Q_OBJECT

public:
    TieMapWindow(WindowQuestions& questions, QWidget* parent);

    // Shows the map of `cast` (as read from the window's text).
    void showCast(std::vector<Character> cast);
    // The picture shown, as SVG.
    const QByteArray& svg() const { return svg_; }

private:
    void draw();
    void save();

    WindowQuestions& questions_;
    std::vector<Character> cast_;
    QComboBox* focus_;
    QLabel* caption_;
    QSvgWidget* picture_;
    QByteArray svg_;
};

}  // namespace npcgen
