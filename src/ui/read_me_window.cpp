#include "ui/read_me_window.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>

#include "ui/desert_town_art.h"
#include "ui/window_fonts.h"

namespace npcgen {
namespace {

constexpr int kWidth = 9555 / 15;
constexpr int kHeight = 5340 / 15;
constexpr int kMargin = 24;
constexpr int kParagraphGap = 16;

// One paragraph of the read-me, top to bottom.
struct Paragraph {
    const char* text;
    bool bold;
};

constexpr std::array<Paragraph, 6> kParagraphs{{
    {"Thanks for downloading the Valdoran D6 NPC generator, version 1.1!", true},
    {"The generator makes unique non-player characters for any D6 game of the space-opera "
     "setting. Species, type and experience level shape every character's attributes and "
     "skills; very experienced characters can end up a little above the usual attribute "
     "ranges of their species. Change any statistic by hand as you see fit, then mark the "
     "sheets and copy them into any text editor.",
     false},
    {"Shift+click Generate (or Ctrl+Shift+G) to add a run after the text; Ctrl+Z and Ctrl+Shift+Z "
     "undo and redo. Right-click the text to save it as text, Markdown or JSON (Ctrl+S), print it "
     "(Ctrl+P), export a PDF, or export it for Foundry VTT.",
     false},
    {"Comments, ideas and criticism are always welcome, so please send them in.", false},
    {"Abbreviations in the equipment: BR = blast radius, FR = fire rate.", false},
    {"Share the generator with the people you play D6 space opera with!", true},
}};

QFont paragraphFont(const Paragraph& paragraph) {
    return sansSerifFont(paragraph.bold ? 13.0 : 11.0, paragraph.bold);
}

}  // namespace

ReadMeWindow::ReadMeWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Read me"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The text is only painted; screen readers get it from here.
    QStringList texts;
    for (const Paragraph& paragraph : kParagraphs) texts << QString::fromUtf8(paragraph.text);
    setAccessibleDescription(texts.join(QLatin1Char('\n')));
}

void ReadMeWindow::paintEvent(QPaintEvent* /*event*/) {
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
        bounds[i] = painter.boundingRect(area, Qt::TextWordWrap, QString::fromUtf8(kParagraphs[i].text));
        textHeight += bounds[i].height();
    }
    const int gaps = static_cast<int>(kParagraphs.size()) - 1;
    const int gap = std::clamp((area.height() - textHeight) / gaps, kParagraphGap, 2 * kParagraphGap);
    int top = area.top();
    for (std::size_t i = 0; i < kParagraphs.size(); ++i) {
        painter.setFont(paragraphFont(kParagraphs[i]));
        const QRect box(area.left(), top, area.width(), bounds[i].height());
        painter.drawText(box, Qt::TextWordWrap, QString::fromUtf8(kParagraphs[i].text));
        top += bounds[i].height() + gap;
    }
}

}  // namespace npcgen
