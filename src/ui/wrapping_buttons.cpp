#include "ui/wrapping_buttons.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace npcgen {
namespace {

// Draws a caption broken into lines at word boundaries to fit `area`, each
// line placed by `horizontal` (left or centred), the block centred
// vertically. Lines are stacked 1.2 em apart and the block is measured by its
// ink, not by the font's line gaps, which some faces make so tall that two
// lines would not fit a one-line control. Returns the block's bounds.
QRect drawCaption(QPainter& painter, const QRect& area, const QString& caption, Qt::Alignment horizontal,
                  const QColor& colour) {
    const QFontMetricsF metrics(painter.font());
    const qreal em = QFontInfo(painter.font()).pixelSize();
    const qreal pitch = std::min(metrics.lineSpacing(), std::ceil(em * 1.2));
    const qreal inkAbove = metrics.capHeight();
    const qreal inkBelow = std::min(metrics.descent(), em * 0.25);

    QTextLayout layout(caption, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        lines.push_back(line);
    }
    layout.endLayout();

    // Capitals to last baseline centred, as the eye centres text; then moved
    // up if the last line's descenders would be cut off.
    const qreal capitalsToBaseline = inkAbove + pitch * static_cast<qreal>(lines.size() - 1);
    qreal baseline = area.top() + (area.height() - capitalsToBaseline) / 2 + inkAbove;
    const qreal overflow = baseline + capitalsToBaseline - inkAbove + inkBelow - (area.bottom() + 1);
    if (overflow > 0) baseline -= overflow;
    baseline = std::round(baseline);
    QRectF bounds;
    for (QTextLine& line : lines) {
        const qreal free = area.width() - line.naturalTextWidth();
        const qreal x = area.left() + (horizontal == Qt::AlignHCenter ? std::round(free / 2) : 0);
        line.setPosition(QPointF(x, baseline - line.ascent()));
        bounds |= QRectF(x, baseline - inkAbove, line.naturalTextWidth(), inkAbove + inkBelow);
        baseline += pitch;
    }
    painter.save();
    painter.setPen(colour);
    layout.draw(&painter, QPointF(0, 0));
    painter.restore();
    return bounds.toAlignedRect();
}

QColor captionColour(const QWidget& widget, QPalette::ColorRole role) {
    return widget.palette().color(widget.isEnabled() ? QPalette::Active : QPalette::Disabled, role);
}

}  // namespace

WrappingPushButton::WrappingPushButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void WrappingPushButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    // A selected option stays visibly down: a darker face and the caption
    // nudged as if pressed, so the choice of each frame reads at a glance.
    if (isChecked()) option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Mid));
    painter.drawControl(QStyle::CE_PushButton, option);  // bevel and focus, no caption

    // Narrow buttons: let the caption use the whole face inside the bevel.
    const QRect area = rect().adjusted(3, 1, -3, -1).translated(isChecked() ? QPoint(1, 1) : QPoint());
    drawCaption(painter, area, caption, Qt::AlignHCenter, captionColour(*this, QPalette::ButtonText));
}

WrappingCheckBox::WrappingCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {}

void WrappingCheckBox::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();

    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    QRect area = rect();
    area.setLeft(indicator.rect.right() + 1 + spacing);
    const QRect used = drawCaption(painter, area, caption, Qt::AlignLeft, captionColour(*this, QPalette::WindowText));

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = used.adjusted(-1, 0, 1, 0) & rect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

}  // namespace npcgen
