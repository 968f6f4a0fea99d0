#include "ui/sheet_reroll.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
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
// story, with `stories`), lines ended by "\n"; its options are remembered
// under its name.
void appendNewSheet(std::string& out, const GeneratorOptions& options, SheetOptions& made, RandomSource& random,
                    StoryDeck* stories, std::size_t place, NpcRecord& record, Character& character,
                    std::string& sheet) {
    record.resetForNextCharacter();
    character.clear();
    makeCharacter(options, record, random, character);
    if (stories != nullptr && options.story) addStory(*stories, place, record, character);
    made.remember(character.name, options);
    sheet.clear();
    SheetWriter writer(sheet);
    writeSheet(character, false, writer);
    while (!sheet.empty() && (sheet.back() == '\n' || sheet.back() == '\r')) sheet.pop_back();
    out.reserve(out.size() + sheet.size());
    for (const char c : sheet) {
        if (c != '\r') out += c;
    }
}

QString newSheet(const GeneratorOptions& options, SheetOptions& made, RandomSource& random, StoryDeck* stories,
                 std::size_t place) {
    NpcRecord record;
    Character character;
    std::string sheet;
    std::string out;
    appendNewSheet(out, options, made, random, stories, place, record, character, sheet);
    return qtext(out);
}

// The sheets of the stretch of text between the separators around the
// lines [firstBlock, lastBlock]: its lines, and where and who each sheet is.
struct Stretch {
    int firstBlock = 0;
    std::vector<QString> lines;
    SheetPlaces places;
    Reading reading;
};

Stretch stretchAround(const QTextDocument& document, int firstBlock, int lastBlock) {
    Stretch stretch;
    int chunkFirst = firstBlock;
    while (chunkFirst > 0 && !isSeparatorBlock(document.findBlockByNumber(chunkFirst - 1))) --chunkFirst;
    int chunkEnd = lastBlock + 1;
    QTextBlock block = document.findBlockByNumber(chunkEnd);
    while (block.isValid() && !isSeparatorBlock(block)) {
        block = block.next();
        ++chunkEnd;
    }
    std::string chunk;
    for (QTextBlock at = document.findBlockByNumber(chunkFirst); at.isValid() && at.blockNumber() < chunkEnd;
         at = at.next()) {
        stretch.lines.push_back(at.text());
        chunk += at.text().toStdString();
        chunk += '\n';
    }
    stretch.firstBlock = chunkFirst;
    stretch.reading = readSheets(chunk, stretch.places);
    return stretch;
}

// Whether the lines `span` of a stretch touch [firstBlock, lastBlock].
bool touches(const Stretch& stretch, const LineSpan& span, int firstBlock, int lastBlock) {
    const int first = stretch.firstBlock + static_cast<int>(span.first);
    const int end = stretch.firstBlock + static_cast<int>(span.end);
    return first <= lastBlock && end > firstBlock;
}

}  // namespace

TouchedBlocks touchedBlocks(const QTextCursor& cursor) {
    const QTextDocument* document = cursor.document();
    const int first = document->findBlock(cursor.selectionStart()).blockNumber();
    const QTextBlock end = document->findBlock(cursor.selectionEnd());
    const bool endsAtALineStart =
        cursor.hasSelection() && end.blockNumber() > first && end.position() == cursor.selectionEnd();
    return {first, end.blockNumber() - (endsAtALineStart ? 1 : 0)};
}

std::vector<std::string> touchedSheetNames(const QTextDocument& document, int firstBlock, int lastBlock) {
    const Stretch stretch = stretchAround(document, firstBlock, lastBlock);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < stretch.places.characters.size(); ++i) {
        if (touches(stretch, stretch.places.characters[i], firstBlock, lastBlock)) {
            names.push_back(stretch.reading.roster.characters[i].name);
        }
    }
    return names;
}

Reroll rerollSheets(const QTextDocument& document, int firstBlock, int lastBlock, const GeneratorOptions& current,
                    SheetOptions& made, RandomSource& random, StoryDeck* stories) {
    Reroll reroll;
    // The stretch of text between the separators around the selection: the
    // sheets there are read whole, and nothing beyond them is.
    const Stretch stretch = stretchAround(document, firstBlock, lastBlock);
    const SheetPlaces& places = stretch.places;
    const Reading& reading = stretch.reading;
    std::vector<LineSpan> sheets;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < places.characters.size(); ++i) {
        if (!touches(stretch, places.characters[i], firstBlock, lastBlock)) continue;
        sheets.push_back(places.characters[i]);
        names.push_back(reading.roster.characters[i].name);
    }
    if (sheets.empty()) {
        for (std::size_t i = 0; i < places.unread.size(); ++i) {
            if (!touches(stretch, places.unread[i], firstBlock, lastBlock)) continue;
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
            for (std::size_t line = sheets[i - 1].end; line < sheets[i].first; ++line) out << stretch.lines[line];
        }
        GeneratorOptions options = made.of(names[i]).value_or(current);
        if (!made.of(names[i])) ++reroll.madeWithCurrentOptions;
        options.count = 1;
        options.story = options.story || current.story;
        out << newSheet(options, made, random, stories, i);
    }
    reroll.firstBlock = stretch.firstBlock + static_cast<int>(sheets.front().first);
    reroll.endBlock = stretch.firstBlock + static_cast<int>(sheets.back().end);
    reroll.lines = out.join(u'\n');
    reroll.sheets = static_cast<int>(sheets.size());
    return reroll;
}

RerollRest rerollUnkept(std::string_view text, const std::function<bool(const std::string&)>& isKept,
                        const GeneratorOptions& current, SheetOptions& made, RandomSource& random,
                        StoryDeck* stories) {
    RerollRest rest;
    SheetPlaces places;
    const Reading reading = readSheets(text, places);
    if (reading.roster.characters.empty()) {
        rest.refusal = QStringLiteral("There is no character sheet in the text to re-roll. Nothing was changed.");
        return rest;
    }
    // Where each line starts, and the end of the text after the last.
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        lineStarts.push_back(at + 1);
    }
    if (lineStarts.back() != text.size()) lineStarts.push_back(text.size());
    const auto startOf = [&](std::size_t line) { return lineStarts[std::min(line, lineStarts.size() - 1)]; };

    rest.text.reserve(text.size() + text.size() / 8);
    NpcRecord record;
    Character character;
    std::string sheet;
    std::size_t copied = 0;  // bytes of `text` already in the new text
    for (std::size_t i = 0; i < places.characters.size(); ++i) {
        const std::string& name = reading.roster.characters[i].name;
        if (isKept(name)) {
            ++rest.kept;
            continue;
        }
        const std::size_t begin = startOf(places.characters[i].first);
        const std::size_t end = startOf(places.characters[i].end);
        rest.text.append(text.substr(copied, begin - copied));
        const std::optional<GeneratorOptions> known = made.of(name);
        if (!known) ++rest.madeWithCurrentOptions;
        GeneratorOptions options = known.value_or(current);
        options.count = 1;
        options.story = options.story || current.story;
        appendNewSheet(rest.text, options, made, random, stories, i, record, character, sheet);
        if (end > begin && text[end - 1] == '\n') rest.text += '\n';
        copied = end;
        ++rest.sheets;
    }
    if (rest.sheets == 0) {
        rest.text.clear();
        rest.refusal = QStringLiteral("Every character in the text is kept, so there is nothing to re-roll. "
                                      "Nothing was changed.");
        return rest;
    }
    rest.text.append(text.substr(copied));
    return rest;
}

}  // namespace npcgen
