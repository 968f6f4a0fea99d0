#pragma once

#include <QLineEdit>

#include <cstdint>
#include <optional>

namespace npcgen {

class HeldKeys;

// The count box ("numberofcharacters"): the number of characters as typed,
// read by the shared count rules. It keeps its place and size while its text
// fits and widens to the left for a longer count, so "+" and "-" beside it
// stay where they are. Enter in it asks for a run, Shift+Enter for a run
// added after the text: a new press only, never a held key's repeats.
class CountBox : public QLineEdit {
    Q_OBJECT
public:
    // `given` is its place and size in its frame.
    CountBox(const HeldKeys& keys, QRect given, QWidget* parent = nullptr);

    // The typed count as a run's count; nothing when the text is not one.
    std::optional<std::int16_t> count() const;
    // The typed number, a fraction allowed; nothing when it is not one.
    std::optional<double> value() const;
    // Writes `value` as the count buttons write it.
    void setValue(double value);
    // The text was refused: a beep, and the text selected to type over.
    void refuse();

signals:
    // Enter (or Shift+Enter, `add`) was pressed in the box.
    void runRequested(bool add);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fit();

    const HeldKeys& keys_;
    QRect given_;
};

}  // namespace npcgen
