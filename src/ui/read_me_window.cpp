/*
 * Builds and paints the read-me window, a fixed-size top-level widget whose paragraph list is made
 * at compile time: the read-me texts plus one on the main window's commands. Painting draws a
 * cached background picture, measures every paragraph with its font, then spreads the spare height
 * between them. The same list feeds the accessible description. Escape closes the window, which
 * then deletes itself, and placeBeside moves it next to another window when the screen has room.
 */
#include "ui/read_me_window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <array>

#include "frontend/window_texts.h"
#include "ui/desert_town_art.h"
#include "ui/window_fonts.h"
#include "ui/ui_text.h"

namespace npcgen {
namespace {

// Integer division gives 637 by 356 pixels, the size the window is fixed to and the background
// picture is made at.
constexpr int kWidth = 9555 / 15;
constexpr int kHeight = 5340 / 15;
constexpr int kMargin = 24;
// This is the smallest gap between paragraphs; paintEvent allows at most twice this.
constexpr int kParagraphGap = 16;


// The read-me's paragraphs, with one on this window's own commands after
// the introduction.
constexpr auto kParagraphs = [] {
    std::array<ReadMeParagraph, kReadMeParagraphs.size() + 1> paragraphs{};
    const ReadMeParagraph commands{
        "Shift+click Generate to add a run after the text; Ctrl+Z undoes, Ctrl+R re-rolls the character "
        "under the cursor as it was made. The File menu (and a right click on the text) saves text, "
        "Markdown or JSON, prints, and exports a PDF or for Foundry VTT.",
        false};
    std::size_t next = 0;
    for (std::size_t i = 0; i < kReadMeParagraphs.size(); ++i) {
        paragraphs[next++] = kReadMeParagraphs[i];
        // The commands paragraph goes third: source paragraphs A, B, C come out as A, B, commands,
        // C.
        if (i == 1) paragraphs[next++] = commands;
    }
    return paragraphs;
}();

QFont paragraphFont(const ReadMeParagraph& paragraph) {
    // Bold paragraphs are drawn at 13 points, the others at 11.
    return sansSerifFont(paragraph.bold ? 13.0 : 11.0, paragraph.bold);
}

}  // namespace

ReadMeWindow::ReadMeWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(qtext(kReadMeTitle));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The text is only painted; screen readers get it from here.
    QStringList texts;
    for (const ReadMeParagraph& paragraph : kParagraphs) texts << qtext(paragraph.text);
    setAccessibleDescription(texts.join(QLatin1Char('\n')));
}

void ReadMeWindow::paintEvent(QPaintEvent* /*event*/) {
    // The picture is rebuilt when first needed and whenever the device pixel ratio changes, for
    // example after a move to a screen with another scale.
    if (background_.isNull() || background_.devicePixelRatio() != devicePixelRatioF()) {
        background_ = fadedDesertTownPicture(QSize(kWidth, kHeight), devicePixelRatioF());
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);

    painter.setPen(QColor(40, 28, 20));
    // Measure first, then share the height left over between the gaps, so
    // the text fills the window from top to bottom.
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    std::array<QRect, kParagraphs.size()> bounds;
    int textHeight = 0;
    for (std::size_t i = 0; i < kParagraphs.size(); ++i) {
        painter.setFont(paragraphFont(kParagraphs[i]));
        bounds[i] = painter.boundingRect(area, Qt::TextWordWrap, qtext(kParagraphs[i].text));
        textHeight += bounds[i].height();
    }
    const int gaps = static_cast<int>(kParagraphs.size()) - 1;
    // Example: a 308-pixel area holding 220 pixels of text over 4 gaps gives 22 per gap. Text
    // taller than the area gives a negative share, which is clamped up to 16.
    const int gap = std::clamp((area.height() - textHeight) / gaps, kParagraphGap, 2 * kParagraphGap);
    int top = area.top();
    for (std::size_t i = 0; i < kParagraphs.size(); ++i) {
        painter.setFont(paragraphFont(kParagraphs[i]));
        const QRect box(area.left(), top, area.width(), bounds[i].height());
        painter.drawText(box, Qt::TextWordWrap, qtext(kParagraphs[i].text));
        top += bounds[i].height() + gap;
    }
}

void ReadMeWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes the window; Shift+Escape and other keys go to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReadMeWindow::placeBeside(const QWidget& window) {
    const QRect beside = window.frameGeometry();
    const QRect screen = window.screen()->availableGeometry();
    const int gap = 12;
    // QRect::right() is the last pixel inside the frame, hence the +1 before the gap.
    const QPoint right(beside.right() + 1 + gap, beside.top());
    const QPoint left(beside.left() - gap - width(), beside.top());
    // The whole window rectangle must fit in the available area. When neither side fits, the
    // window is not moved.
    if (screen.contains(QRect(right, size()))) {
        move(right);
    } else if (screen.contains(QRect(left, size()))) {
        move(left);
    }
}

}  // namespace npcgen
