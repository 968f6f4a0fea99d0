// The re-roll's arithmetic, without a window: which lines a cursor touches,
// which sheets those are, and what re-rolling the characters not kept
// leaves of a text.
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QTest>

#include <set>

#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "ui/sheet_reroll.h"

namespace {

// A run as the box would hold it: lines ended by "\n".
std::string runText(int count, std::uint64_t seed, int level = 1) {
    auto random = npcgen::Pcg32RandomSource::reproducible(seed);
    npcgen::GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    options.experienceChoice = level;
    std::string text = npcgen::generateSheets(options, random);
    // Removing every carriage return leaves lines ended by "\n" alone, so each line is one block
    // of a QTextDocument and the line numbers the tests take from the text match the document's
    // block numbers.
    std::erase(text, '\r');
    return text;
}

std::vector<std::string> names(const std::string& text) {
    std::vector<std::string> all;
    // The names come in the order the reader finds the sheets, so an index here is a sheet's place
    // in the run.
    for (const npcgen::Character& character : npcgen::readSheets(text).roster.characters) all.push_back(character.name);
    return all;
}

}  // namespace

class SheetRerollTest : public QObject {
    Q_OBJECT
private slots:
    void touchedBlocks_data();
    void touchedBlocks();
    void touchedSheetsAreNamed();
    void rerollTheRestLeavesTheKeptAndTheRest();
    void rerollTheRestRefusesWhenNothingIsLeft();
};

// Each row selects from anchor to position in the four-line text and names the first and last
// block the selection touches; for example, 2 to 6 runs from inside "one" into "two", so blocks 0
// to 1.
void SheetRerollTest::touchedBlocks_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Lines "one", "two", "three", "four": positions 0, 4, 8, 14.
    QTest::newRow("a cursor in a line") << 5 << 5 << 1 << 1;
    // Position 8 is the first character of "three", so a bare cursor there touches only block 2.
    QTest::newRow("a cursor at a line's start") << 8 << 8 << 2 << 2;
    QTest::newRow("a selection within a line") << 8 << 10 << 2 << 2;
    QTest::newRow("a selection over two lines") << 2 << 6 << 0 << 1;
    // Position 14 is the start of "four", yet the last block is 2: a selection ending at a line's
    // start does not touch that line.
    QTest::newRow("whole lines, ending at the next line's start") << 4 << 14 << 1 << 2;
    // The result is the same whichever end the anchor is at.
    QTest::newRow("the same, selected backwards") << 14 << 4 << 1 << 2;
    // Going one character into "four" (position 15) brings block 3 in.
    QTest::newRow("into the next line by one character") << 4 << 15 << 1 << 3;
}

void SheetRerollTest::touchedBlocks() {
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, first);
    QFETCH(int, last);
    QTextDocument document(QStringLiteral("one\ntwo\nthree\nfour"));
    QTextCursor cursor(&document);
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    const npcgen::TouchedBlocks touched = npcgen::touchedBlocks(cursor);
    QCOMPARE(touched.first, first);
    QCOMPARE(touched.last, last);
}

void SheetRerollTest::touchedSheetsAreNamed() {
    const std::string text = runText(3, 5);
    const std::vector<std::string> all = names(text);
    QTextDocument document(QString::fromStdString(text));
    // The reader's places give each character's span of lines; its first line serves below as a
    // block number in the document.
    const std::vector<npcgen::LineSpan> spans = [&] {
        npcgen::SheetPlaces places;
        (void)npcgen::readSheets(text, places);
        return places.characters;
    }();
    const int secondFirst = static_cast<int>(spans[1].first);
    const int thirdFirst = static_cast<int>(spans[2].first);
    QCOMPARE(npcgen::touchedSheetNames(document, secondFirst + 1, secondFirst + 1),
             std::vector<std::string>{all[1]});
    // Unlike touchedBlocks, the span here ends on the third sheet's first line itself, so the
    // third sheet counts too.
    QCOMPARE(npcgen::touchedSheetNames(document, secondFirst, thirdFirst), (std::vector<std::string>{all[1], all[2]}));
    // The separator between two sheets is no sheet.
    QVERIFY(npcgen::touchedSheetNames(document, thirdFirst - 1, thirdFirst - 1).empty());
}

void SheetRerollTest::rerollTheRestLeavesTheKeptAndTheRest() {
    // A run with a note after its first sheet.
    std::string text = runText(5, 11, 1);
    // Just past the newline that ends the first line holding "MOVE: ", where the note goes in.
    const std::size_t firstEnd = text.find('\n', text.find("MOVE: ")) + 1;
    text.insert(firstEnd, "\nA note of the game master's own.\n");
    const std::vector<std::string> before = names(text);
    QCOMPARE(before.size(), std::size_t{5});
    // Keeping sheets 1 and 4 leaves 0, 2 and 3 to re-roll: 3 sheets re-rolled and 2 kept.
    const std::set<std::string> kept{before[1], before[4]};
    npcgen::SheetOptions made;
    npcgen::GeneratorOptions elite;
    elite.experienceChoice = 4;
    // Sheet 0 is remembered as made at experience choice 4, so its re-roll uses those options;
    // sheets 2 and 3 have no entry and take the current choice 2, giving madeWithCurrentOptions 2.
    made.remember(before[0], elite);
    npcgen::GeneratorOptions current;
    current.experienceChoice = 2;
    auto random = npcgen::Pcg32RandomSource::reproducible(99);
    const npcgen::RerollRest rest = npcgen::rerollUnkept(
        text, [&](const std::string& name) { return kept.contains(name); }, current, made, random);
    QVERIFY(rest.refusal.isEmpty());
    QCOMPARE(rest.sheets, 3);
    QCOMPARE(rest.kept, 2);
    QCOMPARE(rest.madeWithCurrentOptions, 2);  // all but the first
    const std::vector<std::string> after = names(rest.text);
    QCOMPARE(after.size(), std::size_t{5});
    QCOMPARE(after[1], before[1]);
    QCOMPARE(after[4], before[4]);
    // Each sheet not kept must come back with a new name.
    for (const int i : {0, 2, 3}) QVERIFY(after[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)]);
    // The kept sheets and the note stand as they were.
    npcgen::SheetPlaces beforePlaces;
    npcgen::SheetPlaces afterPlaces;
    const npcgen::Reading beforeReading = npcgen::readSheets(text, beforePlaces);
    const npcgen::Reading afterReading = npcgen::readSheets(rest.text, afterPlaces);
    // Whole characters are compared, so a kept sheet must read back identical in every field, not
    // just its name.
    QCOMPARE(afterReading.roster.characters[1], beforeReading.roster.characters[1]);
    QCOMPARE(afterReading.roster.characters[4], beforeReading.roster.characters[4]);
    QVERIFY(rest.text.find("\nA note of the game master's own.\n") != std::string::npos);
    // The re-rolled are remembered with the options they were made with.
    QCOMPARE(made.of(after[0])->experienceChoice, 4);
    QCOMPARE(made.of(after[2])->experienceChoice, 2);
}

void SheetRerollTest::rerollTheRestRefusesWhenNothingIsLeft() {
    const std::string text = runText(2, 3);
    npcgen::SheetOptions made;
    auto random = npcgen::Pcg32RandomSource::reproducible(1);
    const npcgen::RerollRest allKept =
        npcgen::rerollUnkept(text, [](const std::string&) { return true; }, {}, made, random);
    QVERIFY(allKept.refusal.contains(QStringLiteral("kept")));
    QVERIFY(allKept.text.empty());
    const npcgen::RerollRest none =
        npcgen::rerollUnkept("a line of notes\n", [](const std::string&) { return false; }, {}, made, random);
    QVERIFY(!none.refusal.isEmpty());
}

// The test class is declared in this file, so its moc output is included at the end.
QTEST_MAIN(SheetRerollTest)
#include "sheet_reroll_test.moc"
