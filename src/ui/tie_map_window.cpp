/*
 * Shows a cast's relationship map in a dialog and saves it as SVG. `showCast` stores the cast and,
 * when it is larger than `kLargestWholeMap`, fills the focus list with the names so the map is
 * drawn around one character. `draw` turns the cast and focus into Graphviz text, then into SVG,
 * shows it, and keeps the bytes in `svg_`. `save` writes those same bytes to a path the user
 * picks.
 */
#include "ui/tie_map_window.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "ui/sheet_files.h"
#include "ui/tie_map_picture.h"
#include "ui/ui_text.h"
#include "ui/window_questions.h"
#include "writing/tie_map.h"

namespace npcgen {

TieMapWindow::TieMapWindow(WindowQuestions& questions, QWidget* parent)
    : QDialog(parent), questions_(questions), focus_(new QComboBox(this)), caption_(new QLabel(this)),
      picture_(new QSvgWidget(this)) {
    setObjectName(QStringLiteral("relationshipMap"));
    setWindowTitle(QStringLiteral("Relationship map"));
    focus_->setObjectName(QStringLiteral("mapFocus"));
    caption_->setObjectName(QStringLiteral("mapCaption"));
    picture_->setObjectName(QStringLiteral("mapPicture"));
    auto* save = new QPushButton(QStringLiteral("&Save as SVG..."), this);
    save->setObjectName(QStringLiteral("saveMapSvg"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("closeMap"));

    auto* top = new QHBoxLayout;
    top->addWidget(caption_, 1);
    top->addWidget(focus_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(picture_, 1);
    layout->addLayout(buttons);

    connect(focus_, &QComboBox::currentIndexChanged, this, [this] { draw(); });
    connect(save, &QPushButton::clicked, this, &TieMapWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 700);
}

void TieMapWindow::showCast(std::vector<Character> cast) {
    cast_ = std::move(cast);
    // Blocking signals keeps clearing, filling and selecting in the list from redrawing the map at
    // each step; the single `draw` below runs once the list is settled.
    const QSignalBlocker quiet(focus_);
    focus_->clear();
    const bool whole = cast_.size() <= kLargestWholeMap;
    focus_->setVisible(!whole);
    if (!whole) {
        // The map around one character: the first with a tie to begin with.
        int first = -1;
        for (std::size_t i = 0; i < cast_.size(); ++i) {
            focus_->addItem(qtext(cast_[i].name));
            if (first < 0 && cast_[i].story && !cast_[i].story->ties.empty()) first = static_cast<int>(i);
        }
        // If no character has a tie, `first` stays -1 and the first character is chosen.
        focus_->setCurrentIndex(std::max(first, 0));
    }
    draw();
}

void TieMapWindow::draw() {
    std::optional<std::size_t> focus;
    // `isVisibleTo` follows the `setVisible` choice in `showCast` even before the dialog is on
    // screen. For a small cast the list is hidden, `focus` stays empty, and the whole map is
    // drawn.
    if (focus_->isVisibleTo(this) && focus_->currentIndex() >= 0) focus = static_cast<std::size_t>(focus_->currentIndex());
    const std::vector<TieEdge> edges = tieEdges(cast_);
    caption_->setText(focus ? QStringLiteral("The cast has %1 characters: the map around").arg(cast_.size())
                            : QStringLiteral("%1 characters, %2 ties").arg(cast_.size()).arg(edges.size()));
    // Kept for `save`, so the file matches the picture; it is empty if Graphviz could not lay the
    // map out.
    svg_ = tieMapSvg(tieMapDot(cast_, focus));
    picture_->load(svg_);
    // An empty or unreadable SVG leaves the renderer invalid, so the aspect setting is skipped.
    if (picture_->renderer()->isValid()) picture_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
}

void TieMapWindow::save() {
    const QString path = questions_.askSvgPath(this, QDir::home().filePath(QStringLiteral("relationship map.svg")));
    // An empty path means the question was cancelled.
    if (path.isEmpty()) return;
    if (const std::optional<QString> error = writeWhole(path, svg_)) {
        questions_.warn(this, QStringLiteral("Save as SVG"),
                        QStringLiteral("Could not save %1:\n%2").arg(QDir::toNativeSeparators(path), *error));
    }
}

}  // namespace npcgen
