#include "ui/count_box.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include "frontend/count_text.h"
#include "ui/held_keys.h"

namespace npcgen {

CountBox::CountBox(const HeldKeys& keys, QRect given, QWidget* parent)
    : QLineEdit(QStringLiteral("1"), parent), keys_(keys), given_(given) {
    setObjectName(QStringLiteral("numberofcharacters"));
    setAccessibleName(QStringLiteral("Number of characters"));
    setAlignment(Qt::AlignCenter);
    setGeometry(given_);
    connect(this, &QLineEdit::textChanged, this, &CountBox::fit);
}

std::optional<std::int16_t> CountBox::count() const { return countFromText(text().toStdString()); }

std::optional<double> CountBox::value() const { return countTextValue(text().toStdString()); }

void CountBox::setValue(double value) { setText(QString::fromStdString(countValueText(value))); }

void CountBox::refuse() {
    QApplication::beep();
    setFocus();
    selectAll();
}

void CountBox::keyPressEvent(QKeyEvent* event) {
    // Taken here, not left to the line edit, which would pass it on to the
    // window as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!keys_.isRepeat(*event)) emit runRequested(event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CountBox::fit() {
    // A longer count (the five digits of the largest) widens the box to the
    // left, in its own font; it narrows again as the text shortens.
    const int frameMargin = 4;
    const int needed = QFontMetrics(font()).horizontalAdvance(text()) + 2 * frameMargin;
    const int width = std::min(std::max(needed, given_.width()), given_.x() + given_.width() - frameMargin);
    setGeometry(given_.x() + given_.width() - width, given_.y(), width, given_.height());
}

}  // namespace npcgen
