/*
 * Carries out the two cast commands over the output box's text. keep() takes its sheets from the
 * cast list when that panel holds the focus, else from the blocks the box's cursor touches, and
 * flips their marks in the document's KeptMarks. rerollRest() hands the mirrored text, as UTF-8
 * with "\n" line breaks, and the kept lines to rerollUnkept, then swaps the box's whole text in
 * one replace inside text_.whileExpecting, putting back the cursor's line and the scroll position.
 * Both report through status(); a long re-roll brackets its work with longWork, which an empty
 * text ends on every way out.
 */
#include "ui/cast_commands.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/cast_list.h"
#include "ui/kept_marks.h"
#include "ui/output_box.h"
#include "ui/session_story.h"
#include "ui/sheet_document.h"
#include "ui/sheet_reroll.h"
#include "ui/text_mirror.h"
#include "ui/ui_text.h"
#include "ui/wait_cursor.h"
#include "ui/window_questions.h"

namespace npcgen {

// Parented to `window`, which deletes it with itself; every other argument is held by reference,
// so each must outlive this object.
CastCommands::CastCommands(OutputBox& box, TextMirror& text, SheetDocument& document, CastList& list,
                           WindowQuestions& questions, RandomSource& random, const SessionStory& stories,
                           std::function<GeneratorOptions()> options, QWidget& window)
    : QObject(&window),
      box_(box),
      text_(text),
      document_(document),
      list_(list),
      questions_(questions),
      random_(random),
      stories_(stories),
      options_(std::move(options)),
      window_(window) {
    setObjectName(QStringLiteral("castCommands"));
}

void CastCommands::keep() {
    // The list's picks count only while the list is shown and the focused widget lies inside it;
    // otherwise the empty vector sends the choice to the cursor below.
    std::vector<SheetAt> sheets = list_.isVisible() && list_.isAncestorOf(QApplication::focusWidget())
                                      ? list_.pickedSheets()
                                      : std::vector<SheetAt>{};
    if (sheets.empty()) {
        const auto [first, last] = touchedBlocks(box_.textCursor());
        sheets = touchedSheets(*box_.document(), first, last);
    }
    if (sheets.empty()) {
        questions_.tell(&window_, QStringLiteral("Keep"),
                        QStringLiteral("There is no character sheet under the cursor. Put the cursor in a sheet, or "
                                       "select the sheets to keep."));
        return;
    }
    KeptMarks& kept = document_.keptMarks();
    std::vector<int> blocks;
    for (const SheetAt& sheet : sheets) blocks.push_back(sheet.nameBlock);
    // The status below follows the first sheet's mark after the flip.
    kept.toggle(blocks);
    const QString who = sheets.size() == 1 ? QString::fromStdString(sheets.front().name)
                                           : QStringLiteral("%L1 characters").arg(sheets.size());
    emit status(kept.isKept(blocks.front()) ? QStringLiteral("%1 kept: Re-roll the rest leaves it as it is.").arg(who)
                                           : QStringLiteral("%1 no longer kept.").arg(who));
}

void CastCommands::rerollRest() {
    const QString title = QStringLiteral("Re-roll the rest");
    QString raw = TextMirror::joined(text_.snapshot());
    // The wait cursor and the longWork notice share one threshold, so a short text shows neither.
    const WaitCursor wait(raw.size() >= kLongText);
    if (raw.size() >= kLongText) emit longWork(QStringLiteral("Re-rolling the rest..."));
    // With U+2029 and U+2028 as "\n", the core's line numbers are the document's block numbers,
    // which the kept marks are keyed by.
    raw.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    const QByteArray text = raw.toUtf8();
    // Only the UTF-8 bytes are needed from here on, so the QString copy of a long text is let go
    // before the re-roll.
    raw.clear();
    // A sheet made with a story gets a new one, whatever the switch says now.
    const std::unique_ptr<StoryDeck> deck = stories_.deck();
    const GeneratorOptions current = options_();
    // The text's lines are the document's blocks.
    KeptMarks& kept = document_.keptMarks();
    const std::unordered_set<int> keptLines = kept.keptBlocks();
    const std::vector<int> keptSheets = kept.keptSheets();
    const RerollRest rest = rerollUnkept(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
        [&keptLines](std::size_t line) { return keptLines.contains(static_cast<int>(line)); }, current,
        document_.madeWith(), random_, deck.get());
    // A refusal leaves the text and the marks untouched; the longWork notice is still ended.
    if (!rest.refusal.isEmpty()) {
        emit longWork(QString());
        questions_.tell(&window_, title, rest.refusal);
        return;
    }
    // One step, as Generate: the cursor stays on its line, the view where it was.
    const int line = box_.textCursor().blockNumber();
    const int scrolled = box_.verticalScrollBar()->value();
    const QString shown = qtext(rest.text);
    QString newRaw = shown;
    newRaw.replace(u'\n', QChar::ParagraphSeparator);
    // The same sheets in the same order: the kept ones keep their marks.
    text_.whileExpecting(std::move(newRaw), [&] { box_.replaceText(shown, rest.text.size(), keptSheets); });
    // After the swap the text may have fewer lines than before; then the block is invalid and the
    // cursor stays where the replace left it.
    const QTextBlock block = box_.document()->findBlockByNumber(line);
    if (block.isValid()) box_.setTextCursor(QTextCursor(block));
    // Set after the cursor, so the old view wins over any scrolling that moving the cursor brings.
    box_.verticalScrollBar()->setValue(scrolled);
    emit longWork(QString());
    // E.g. "Re-rolled 5, kept 2." The extra sentence appears only when some sheets fell back to
    // the current options.
    emit status(QStringLiteral("Re-rolled %L1, kept %L2.%3")
                    .arg(rest.sheets)
                    .arg(rest.kept)
                    .arg(rest.madeWithCurrentOptions > 0
                             ? QStringLiteral(" %L1 made with the options chosen now: a sheet typed or read from a "
                                              "file does not say what it was made with.")
                                   .arg(rest.madeWithCurrentOptions)
                             : QString()));
}

}  // namespace npcgen
