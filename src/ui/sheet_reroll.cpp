#include "ui/sheet_reroll.h"

#include <QTextBlock>
#include <QTextDocument>

#include <string>
#include <vector>

#include "character/npc_record.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"
#include "writing/sheet_writer.h"
#include "ui/ui_text.h"

namespace npcgen {
namespace {

bool isSeparatorBlock(const QTextBlock& block) {
    const QString text = block.text();
    // Cheap test first: every separator line holds a hyphen.
    if (!text.contains(u'-')) return false;
    return isSheetSeparatorLine(text.toStdString());
}

// One new character's sheet, from its name line to its move line (and its
// story, with `stories`); its options are remembered under its name.
QString newSheet(const GeneratorOptions& options, SheetOptions& made, RandomSource& random, StoryDeck* stories,
                 std::size_t place) {
    NpcRecord record;
    record.resetForNextCharacter();
    Character character;
    makeCharacter(options, record, random, character);
    if (stories != nullptr && options.story) addStory(*stories, place, record, character);
    made.remember(character.name, options);
    std::string text;
    SheetWriter out(text);
    writeSheet(character, false, out);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return qtext(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

Reroll rerollSheets(const QTextDocument& document, int firstBlock, int lastBlock, const GeneratorOptions& current,
                    SheetOptions& made, RandomSource& random, StoryDeck* stories) {
    Reroll reroll;
    // The stretch of text between the separators around the selection: the
    // sheets there are read whole, and nothing beyond them is.
    int chunkFirst = firstBlock;
    while (chunkFirst > 0 && !isSeparatorBlock(document.findBlockByNumber(chunkFirst - 1))) --chunkFirst;
    int chunkEnd = lastBlock + 1;
    QTextBlock block = document.findBlockByNumber(chunkEnd);
    while (block.isValid() && !isSeparatorBlock(block)) {
        block = block.next();
        ++chunkEnd;
    }
    std::vector<QString> lines;
    std::string chunk;
    for (QTextBlock at = document.findBlockByNumber(chunkFirst); at.isValid() && at.blockNumber() < chunkEnd;
         at = at.next()) {
        lines.push_back(at.text());
        chunk += at.text().toStdString();
        chunk += '\n';
    }
    SheetPlaces places;
    const Reading reading = readSheets(chunk, places);

    const auto touches = [&](const LineSpan& span) {
        const int first = chunkFirst + static_cast<int>(span.first);
        const int end = chunkFirst + static_cast<int>(span.end);
        return first <= lastBlock && end > firstBlock;
    };
    std::vector<LineSpan> sheets;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < places.characters.size(); ++i) {
        if (!touches(places.characters[i])) continue;
        sheets.push_back(places.characters[i]);
        names.push_back(reading.roster.characters[i].name);
    }
    if (sheets.empty()) {
        for (std::size_t i = 0; i < places.unread.size(); ++i) {
            if (!touches(places.unread[i])) continue;
            reroll.refusal = QStringLiteral("This is not a character sheet that can be read, so there is nothing "
                                            "to re-roll here (%1). Nothing was changed.")
                                 .arg(qtext(reading.roster.unread[i].problem));
            return reroll;
        }
        reroll.refusal = QStringLiteral("There is no character sheet under the cursor. Put the cursor in a "
                                        "sheet, or select the sheets to re-roll. Nothing was changed.");
        return reroll;
    }

    QStringList out;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0) {
            // What stands between two re-rolled sheets stays as it is.
            for (std::size_t line = sheets[i - 1].end; line < sheets[i].first; ++line) out << lines[line];
        }
        GeneratorOptions options = made.of(names[i]).value_or(current);
        if (!made.of(names[i])) ++reroll.madeWithCurrentOptions;
        options.count = 1;
        options.story = options.story || current.story;
        out << newSheet(options, made, random, stories, i);
    }
    reroll.firstBlock = chunkFirst + static_cast<int>(sheets.front().first);
    reroll.endBlock = chunkFirst + static_cast<int>(sheets.back().end);
    reroll.lines = out.join(u'\n');
    reroll.sheets = static_cast<int>(sheets.size());
    return reroll;
}

}  // namespace npcgen
