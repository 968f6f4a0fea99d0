/*
 * Re-rolls character sheets in the output text. The sheets a cursor or selection touches are read
 * from the stretch between the separator lines around it. New characters are made with the options
 * each sheet was made with, or the current ones, and replacement lines are returned. When a new
 * character has a story, the whole text is read so ties are drawn across the cast, and untouched
 * sheets whose ties changed get separate line edits. `rerollUnkept` does the same over a whole
 * text, skipping kept sheets, and builds the new text itself.
 */
#include "ui/sheet_reroll.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "character/npc_record.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "story/cast_ties.h"
#include "game/sheet_layout.h"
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

// One new character (and its story, with `stories`); its options are
// remembered under its name.
void makeNew(const GeneratorOptions& options, SheetOptions& made, RandomSource& random, StoryDeck* stories,
             std::size_t place, NpcRecord& record, Character& character) {
    // `rerollUnkept` reuses one record and character for every sheet, so both are emptied first;
    // otherwise state from the previous character would carry into the next.
    record.resetForNextCharacter();
    character.clear();
    makeCharacter(options, record, random, character);
    // `place` is the character's index, among the touched sheets or in the whole roster, as the
    // caller passes it.
    if (stories != nullptr && options.story) addStory(*stories, place, record, character);
    // The new name is remembered, so a later re-roll of this sheet makes it again with the same
    // options.
    made.remember(character.name, options);
}

// A character's sheet, from its name line to its last line, lines ended by
// "\n".
void appendSheet(std::string& out, const Character& character, std::string& sheet) {
    sheet.clear();
    SheetWriter writer(sheet);
    writeSheet(character, false, writer);
    while (!sheet.empty() && (sheet.back() == '\n' || sheet.back() == '\r')) sheet.pop_back();
    out.reserve(out.size() + sheet.size());
    for (const char c : sheet) {
        if (c != '\r') out += c;
    }
}

// One new character's sheet, as appendSheet writes it.
void appendNewSheet(std::string& out, const GeneratorOptions& options, SheetOptions& made, RandomSource& random,
                    StoryDeck* stories, std::size_t place, NpcRecord& record, Character& character,
                    std::string& sheet) {
    makeNew(options, made, random, stories, place, record, character);
    appendSheet(out, character, sheet);
}

QString sheetLines(const Character& character) {
    std::string sheet;
    std::string out;
    appendSheet(out, character, sheet);
    return qtext(out);
}

// The lines of `lines` [span.first, span.end) that start with `header`
// (its words before the blank), as the reader finds it: blanks around,
// any case.
using LineAt = std::function<QString(std::size_t)>;

std::optional<std::size_t> lineWith(const LineAt& lines, const LineSpan& span, std::string_view header) {
    const QString words = qtext(header).trimmed();
    // The search starts after `span.first`, the name line, and stops before `span.end`.
    for (std::size_t line = span.first + 1; line < span.end; ++line) {
        if (lines(line).trimmed().startsWith(words, Qt::CaseInsensitive)) return line;
    }
    return std::nullopt;
}

// The edits that bring the sheet at `span` of `lines` (its character read
// as `before`) to the ties of `now`: its TIES line replaced, added after
// its last line or taken away, and the secret field's line, each as the
// sheet text writer writes it. Nothing else of the sheet changes.
void tieLineEdits(const LineAt& lines, int firstBlock, const LineSpan& span, const Character& before,
                  Character now, std::vector<BlockEdit>& edits) {
    // `now` is a copy, so clearing its notes leaves the caller's character unchanged.
    now.notes.reset();
    const QStringList written = sheetLines(now).split(u'\n');
    const auto block = [firstBlock](std::size_t line) { return firstBlock + static_cast<int>(line); };
    const QString header = qtext(kTiesHeader);
    // Only the written sheet's last line is checked for the TIES header.
    const bool hasTies = written.back().startsWith(header);
    // An existing TIES line is replaced by the new one, or removed when the new character has no
    // ties.
    if (const std::optional<std::size_t> old = lineWith(lines, span, kTiesHeader)) {
        if (hasTies) {
            edits.push_back({block(*old), block(*old) + 1, written.back()});
        } else {
            edits.push_back({block(*old), block(*old) + 1, std::nullopt});
        }
    } else if (hasTies) {
        // After the sheet's last line; after an empty line when it is the
        // first line of the story, as a run writes it.
        const std::size_t last = span.end - 1;
        QString added = lines(last) + u'\n';
        // When the writer put a blank line before TIES, the added text carries that blank too.
        if (written.size() >= 2 && written[written.size() - 2].isEmpty()) added += u'\n';
        // The edit replaces the sheet's last line with itself followed by the new lines, so
        // nothing before it moves.
        edits.push_back({block(last), block(last) + 1, added + written.back()});
    }
    // Runs only when there is a secret field and both versions of the character have a story.
    if (kSecretTiesField && before.story && now.story) {
        const std::string_view secretHeader = kStoryHeaders[static_cast<std::size_t>(*kSecretTiesField)];
        const auto secrets = [](const Character& character) {
            std::vector<Tie> found;
            for (const Tie& tie : character.story->ties) {
                if (tie.secret) found.push_back(tie);
            }
            return found;
        };
        // Only the secret ties are compared; when they are equal the secret line is left alone.
        if (secrets(before) == secrets(now)) return;
        const std::optional<std::size_t> old = lineWith(lines, span, secretHeader);
        const auto line = std::find_if(written.begin(), written.end(),
                                       [&](const QString& text) { return text.startsWith(qtext(secretHeader)); });
        // No edit is made unless the sheet already has the secret line and the new writing has one
        // too.
        if (old && line != written.end()) edits.push_back({block(*old), block(*old) + 1, *line});
    }
}

// The sheets of the stretch of text between the separators around the
// lines [firstBlock, lastBlock]: its lines, and where and who each sheet is.
struct Stretch {
    int firstBlock = 0;
    std::vector<QString> lines;
    SheetPlaces places;
    Reading reading;
};

// `lines[i]` is block `chunkFirst + i`, and the spans in `places` count lines from `chunkFirst`,
// so adding `firstBlock` to them gives block numbers.
Stretch linesRead(const QTextDocument& document, int chunkFirst, int chunkEnd) {
    Stretch stretch;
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

Stretch stretchAround(const QTextDocument& document, int firstBlock, int lastBlock) {
    int chunkFirst = firstBlock;
    while (chunkFirst > 0 && !isSeparatorBlock(document.findBlockByNumber(chunkFirst - 1))) --chunkFirst;
    int chunkEnd = lastBlock + 1;
    QTextBlock block = document.findBlockByNumber(chunkEnd);
    // Walks forward to the next separator, which is left out of the stretch, or to the document's
    // end.
    while (block.isValid() && !isSeparatorBlock(block)) {
        block = block.next();
        ++chunkEnd;
    }
    return linesRead(document, chunkFirst, chunkEnd);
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
    std::vector<std::string> names;
    for (SheetAt& sheet : touchedSheets(document, firstBlock, lastBlock)) names.push_back(std::move(sheet.name));
    return names;
}

std::vector<SheetAt> touchedSheets(const QTextDocument& document, int firstBlock, int lastBlock) {
    const Stretch stretch = stretchAround(document, firstBlock, lastBlock);
    std::vector<SheetAt> sheets;
    for (std::size_t i = 0; i < stretch.places.characters.size(); ++i) {
        if (touches(stretch, stretch.places.characters[i], firstBlock, lastBlock)) {
            sheets.push_back({stretch.reading.roster.characters[i].name,
                              stretch.firstBlock + static_cast<int>(stretch.places.characters[i].first)});
        }
    }
    return sheets;
}

Reroll rerollSheets(const QTextDocument& document, int firstBlock, int lastBlock, const GeneratorOptions& current,
                    SheetOptions& made, RandomSource& random, StoryDeck* stories) {
    Reroll reroll;
    // The stretch of text between the separators around the selection: the
    // sheets there are read whole, and nothing beyond them is, unless a new
    // sheet has a story, whose ties are drawn among the whole cast.
    Stretch stretch = stretchAround(document, firstBlock, lastBlock);
    std::vector<LineSpan> sheets;
    std::vector<std::string> names;
    std::vector<std::size_t> renewed;  // places in the roster read
    // This is a lambda because it runs again after the whole text is re-read, when indexes and
    // spans change.
    const auto touchedSheets = [&] {
        sheets.clear();
        names.clear();
        renewed.clear();
        for (std::size_t i = 0; i < stretch.places.characters.size(); ++i) {
            if (!touches(stretch, stretch.places.characters[i], firstBlock, lastBlock)) continue;
            sheets.push_back(stretch.places.characters[i]);
            names.push_back(stretch.reading.roster.characters[i].name);
            renewed.push_back(i);
        }
    };
    touchedSheets();
    const auto optionsOf = [&](const std::string& name) {
        // Each sheet is made alone (`count` 1), and it gets a story when either its own options or
        // the current ones ask for one.
        GeneratorOptions options = made.of(name).value_or(current);
        options.count = 1;
        options.story = options.story || current.story;
        return options;
    };
    // The whole text is read only when there is a story deck and at least one touched sheet would
    // get a story.
    const bool ties = stories != nullptr && std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                          return optionsOf(name).story;
                      });
    if (ties) {
        // Re-read from block 0, so `stretch.firstBlock` is 0 and the lines' indexes are block
        // numbers.
        stretch = linesRead(document, 0, document.blockCount());
        touchedSheets();
    }
    const SheetPlaces& places = stretch.places;
    const Reading& reading = stretch.reading;
    if (sheets.empty()) {
        // When no readable sheet is touched, an unreadable one under the selection gives its own
        // problem in the refusal.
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

    // The new characters first, in order, then their ties among the cast.
    std::vector<Character> cast;
    // The read roster is copied, and the touched places are overwritten with new characters for
    // the tie draw.
    if (ties) cast = reading.roster.characters;
    std::vector<Character> fresh(sheets.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        NpcRecord record;
        // Counted before `makeNew`, which remembers options under the new name.
        if (!made.of(names[i])) ++reroll.madeWithCurrentOptions;
        makeNew(optionsOf(names[i]), made, random, stories, i, record, fresh[i]);
        if (ties) cast[renewed[i]] = fresh[i];
    }
    if (ties) {
        TieDraw draw(stories->tablesShared(), stories->seed());
        draw.rerollEach(cast, renewed, 1);
        // The new sheets take their drawn ties from the cast.
        for (std::size_t i = 0; i < sheets.size(); ++i) fresh[i] = cast[renewed[i]];
        std::size_t next = 0;  // in `renewed`
        // `renewed` ascends because it was built in roster order, so one pointer passes over it
        // alongside `c`.
        for (std::size_t c = 0; c < cast.size(); ++c) {
            if (next < renewed.size() && renewed[next] == c) {
                ++next;
                continue;
            }
            const Character& before = reading.roster.characters[c];
            const std::vector<Tie> none;
            // A sheet outside the re-roll whose ties did not change gets no edit.
            if ((before.story ? before.story->ties : none) == (cast[c].story ? cast[c].story->ties : none)) continue;
            // In this branch `stretch` starts at block 0, so the lambda's line index is also the
            // block number.
            tieLineEdits([&stretch](std::size_t line) { return stretch.lines[line]; }, stretch.firstBlock, places.characters[c], before, cast[c], reroll.tieEdits);
        }
    }
    QStringList out;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0) {
            // What stands between two re-rolled sheets stays as it is.
            for (std::size_t line = sheets[i - 1].end; line < sheets[i].first; ++line) out << stretch.lines[line];
        }
        out << sheetLines(fresh[i]);
    }
    // The replaced range runs from the first touched sheet's name line to the end of the last
    // touched sheet; `endBlock` is exclusive.
    reroll.firstBlock = stretch.firstBlock + static_cast<int>(sheets.front().first);
    reroll.endBlock = stretch.firstBlock + static_cast<int>(sheets.back().end);
    reroll.lines = out.join(u'\n');
    reroll.sheets = static_cast<int>(sheets.size());
    return reroll;
}

RerollRest rerollUnkept(std::string_view text, const std::function<bool(std::size_t firstLine)>& isKept,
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
    // Each newline starts a line at the next byte. For "a\nb", the starts are {0, 2}, and 3 is
    // added next.
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        lineStarts.push_back(at + 1);
    }
    // For "a\nb\n", the starts are {0, 2, 4}, and 4 is already the size, so no entry is added.
    if (lineStarts.back() != text.size()) lineStarts.push_back(text.size());
    // A line past the last one maps to the text's end.
    const auto startOf = [&](std::size_t line) { return lineStarts[std::min(line, lineStarts.size() - 1)]; };

    const auto optionsOf = [&](const std::string& name) {
        GeneratorOptions options = made.of(name).value_or(current);
        options.count = 1;
        options.story = options.story || current.story;
        return options;
    };
    // A new character with a story draws its ties among the whole cast.
    bool ties = false;
    for (std::size_t i = 0; stories != nullptr && !ties && i < places.characters.size(); ++i) {
        // The loop stops at the first unkept sheet that would get a story.
        ties = !isKept(places.characters[i].first) && optionsOf(reading.roster.characters[i].name).story;
    }
    if (ties) {
        // The new characters first, in order, then their ties among the cast,
        // then the text: the new sheets, and the TIES lines of kept ones
        // that changed with them.
        std::vector<Character> cast = reading.roster.characters;
        std::vector<std::size_t> renewed;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            const std::string& name = reading.roster.characters[i].name;
            if (isKept(places.characters[i].first)) {
                ++rest.kept;
                continue;
            }
            if (!made.of(name)) ++rest.madeWithCurrentOptions;
            NpcRecord record;
            makeNew(optionsOf(name), made, random, stories, i, record, cast[i]);
            renewed.push_back(i);
            ++rest.sheets;
        }
        TieDraw draw(stories->tablesShared(), stories->seed());
        draw.rerollEach(cast, renewed, 1);
        const auto lineAt = [&](std::size_t line) {
            // The line's bytes without its newline, matching what `tieLineEdits` compares and
            // writes.
            std::string_view shown = text.substr(startOf(line), startOf(line + 1) - startOf(line));
            if (shown.ends_with('\n')) shown.remove_suffix(1);
            return qtext(shown);
        };
        std::vector<BlockEdit> edits;
        std::size_t next = 0;  // in `renewed`
        for (std::size_t c = 0; c < cast.size(); ++c) {
            const LineSpan& span = places.characters[c];
            if (next < renewed.size() && renewed[next] == c) {
                ++next;
                // In this text, "blocks" are line numbers, and a renewed sheet's whole span is
                // replaced by its new lines.
                edits.push_back({static_cast<int>(span.first), static_cast<int>(span.end), sheetLines(cast[c])});
                continue;
            }
            const Character& before = reading.roster.characters[c];
            const std::vector<Tie> none;
            if ((before.story ? before.story->ties : none) == (cast[c].story ? cast[c].story->ties : none)) continue;
            tieLineEdits(lineAt, 0, span, before, cast[c], edits);
        }
        // Sheet edits and TIES edits come in cast order but can fall in any line order, so they
        // are sorted to copy the text front to back.
        std::sort(edits.begin(), edits.end(),
                  [](const BlockEdit& a, const BlockEdit& b) { return a.firstBlock < b.firstBlock; });
        // Room for new sheets somewhat longer than the old ones.
        rest.text.reserve(text.size() + text.size() / 8);
        std::size_t copied = 0;
        for (const BlockEdit& edit : edits) {
            const std::size_t begin = startOf(static_cast<std::size_t>(edit.firstBlock));
            const std::size_t end = startOf(static_cast<std::size_t>(edit.endBlock));
            rest.text.append(text.substr(copied, begin - copied));
            if (edit.lines) {
                rest.text += edit.lines->toStdString();
                // The new lines have no trailing newline, so one is restored when the replaced
                // range ended with one. A removal (`lines` empty) drops the line along with its
                // newline.
                if (end > begin && text[end - 1] == '\n') rest.text += '\n';
            }
            copied = end;
        }
        rest.text.append(text.substr(copied));
        return rest;
    }

    rest.text.reserve(text.size() + text.size() / 8);
    NpcRecord record;
    Character character;
    std::string sheet;
    std::size_t copied = 0;  // bytes of `text` already in the new text
    for (std::size_t i = 0; i < places.characters.size(); ++i) {
        const std::string& name = reading.roster.characters[i].name;
        // A kept sheet is not copied here; it stays in the stretch that the next append copies
        // from `copied`.
        if (isKept(places.characters[i].first)) {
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
        // The same `record`, `character` and `sheet` buffers serve every sheet; `makeNew` and
        // `appendSheet` clear them first.
        appendNewSheet(rest.text, options, made, random, stories, i, record, character, sheet);
        // The same newline restore as in the ties branch, so the following sheet still starts on
        // its own line.
        if (end > begin && text[end - 1] == '\n') rest.text += '\n';
        copied = end;
        ++rest.sheets;
    }
    // With every sheet kept, the partial text is thrown away and only the refusal is returned.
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
