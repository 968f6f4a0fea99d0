#pragma once

#include <QPlainTextEdit>

namespace npcgen {

// The window's output text: editable plain text, wrapped at the box's width,
// no scroll bars (the wheel and the keys still scroll).
class OutputBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputBox(QWidget* parent = nullptr);

    // Replaces the whole text in one step. The box's own undo (Ctrl+Z) brings
    // the text before it back and redo repeats the step; the history keeps
    // only this step, so repeated large replacements do not pile up.
    void replaceText(const QString& text);
};

}  // namespace npcgen
