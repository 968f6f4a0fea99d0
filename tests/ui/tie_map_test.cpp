// View > Relationship map: the cast in the window's text drawn by Graphviz
// from the core's graph, a node for every character and an edge for every
// tie, and saved as SVG. The ties through the window's edits: a re-roll
// moves them, a name typed over leaves a tie marked in the cast list.
#include <QAction>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"
#include "reading/sheet_reader.h"
#include "ui/cast_list.h"
#include "ui/stat_card.h"
#include "ui/tie_map_window.h"
#include "window_driver.h"
#include "writing/sheet_text.h"
#include "writing/tie_map.h"

namespace {

std::vector<npcgen::Character> tiedCast(int count, std::uint64_t seed) {
    const auto tables = std::make_shared<const npcgen::StoryTables>(npcgen::StoryTables::builtIn());
    npcgen::GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(seed);
    npcgen::StoryDeck deck(tables, npcgen::storySeedFromRunSeed(seed));
    npcgen::TieDraw ties(tables, npcgen::storySeedFromRunSeed(seed));
    return npcgen::generateCharacters(options, random, &deck, &ties);
}

// The elements of an SVG of one class ("node", "edge").
int countOfClass(const QByteArray& svg, const QString& kind) {
    QDomDocument document;
    if (!document.setContent(svg)) return -1;
    int found = 0;
    const QDomNodeList groups = document.elementsByTagName(QStringLiteral("g"));
    for (int i = 0; i < groups.size(); ++i) {
        if (groups.at(i).toElement().attribute(QStringLiteral("class")) == kind) ++found;
    }
    return found;
}

// A cast's text as the box holds it.
QString boxText(const std::vector<npcgen::Character>& cast) {
    return QString::fromStdString(npcgen::sheetText(cast)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The lines of each sheet of a text but its TIES line, to see what else of
// a sheet changed.
std::vector<std::vector<std::string>> linesButTies(const std::string& text) {
    npcgen::SheetPlaces places;
    (void)npcgen::readSheets(text, places);
    const std::vector<std::string_view> lines = npcgen::textLines(text);
    std::vector<std::vector<std::string>> sheets;
    for (const npcgen::LineSpan& span : places.characters) {
        std::vector<std::string>& kept = sheets.emplace_back();
        for (std::size_t line = span.first; line < span.end; ++line) {
            if (!lines[line].starts_with("TIES: ") && !lines[line].empty()) kept.emplace_back(lines[line]);
        }
    }
    return sheets;
}

class TieMapTest : public QObject {
    Q_OBJECT

private slots:
    void theMapHasANodeForEveryCharacterAndAnEdgeForEveryTie() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(20, 42);
        w.output()->setPlainText(QString::fromStdString(npcgen::sheetText(cast)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QTemporaryDir folder;
        w.questions.svgPath = folder.filePath(QStringLiteral("map.svg"));
        w.window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>("relationshipMap")->trigger();
        auto* map = w.window.findChild<npcgen::TieMapWindow*>("relationshipMap");
        QVERIFY(map != nullptr);
        QVERIFY(map->isVisible());
        const QByteArray svg = map->svg();
        QCOMPARE(countOfClass(svg, QStringLiteral("node")), static_cast<int>(cast.size()));
        QCOMPARE(countOfClass(svg, QStringLiteral("edge")), static_cast<int>(npcgen::tieEdges(cast).size()));
        QVERIFY(npcgen::tieEdges(cast).size() > 5);
        for (const npcgen::Character& character : cast) QVERIFY(svg.contains(QByteArray::fromStdString(character.name)));

        QTest::mouseClick(map->findChild<QWidget*>("saveMapSvg"), Qt::LeftButton);
        QFile saved(w.questions.svgPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), svg);
    }

    // The PDF of a cast with ties opens with its map, on a page of its own
    // before the cards. (Qt's SVG renderer writes the map's words as
    // outlines, so pdftotext sees only the page's title: the map's nodes and
    // edges are counted in its SVG above.)
    void thePdfOpensWithTheMap() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(12, 42);
        w.output()->setPlainText(QString::fromStdString(npcgen::sheetText(cast)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QTemporaryDir folder;
        w.questions.pdfPath = folder.filePath(QStringLiteral("cast.pdf"));
        w.commands()->exportPdf();
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!tool.isEmpty(), "pdftotext is missing (poppler-utils): run scripts/setup");
        QProcess process;
        process.start(tool, {w.questions.pdfPath, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(60000));
        const QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split('\f');
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].simplified().startsWith(QStringLiteral("Relationship map")));
        QVERIFY(!pages[0].contains(QStringLiteral("SKILLS")));
        QVERIFY(pages[1].contains(QString::fromStdString(cast[0].name)));
    }

    // A tie whose name was typed over names nobody: its card says so, the
    // others' cards show their ties as they stand.
    void aCardShowsATieThatNamesNobody() {
        const std::vector<npcgen::Character> cast = tiedCast(20, 42);
        std::string text = npcgen::sheetText(cast);
        const std::size_t named = *cast[0].story->ties.at(0).other;
        const std::string old = "NAME: " + cast[named].name + " ";
        text.replace(text.find(old), old.size(), "NAME: Somebody Else ");
        const npcgen::Reading read = npcgen::readSheets(text);
        const QString card = npcgen::statCardHtml(read.roster.characters[0]);
        QVERIFY(card.contains(QStringLiteral("(names nobody in this cast)")));
        QVERIFY(card.contains(QString::fromStdString(cast[named].name)));
        for (std::size_t i = 0; i < cast.size(); ++i) {
            const QString other = npcgen::statCardHtml(read.roster.characters[i]);
            for (const npcgen::Tie& tie : cast[i].story->ties) {
                QVERIFY(other.contains(QString::fromUtf8(tie.text.view().data(), static_cast<qsizetype>(tie.text.view().size())).toHtmlEscaped()));
            }
        }
    }

    // Re-rolling a character with stories: its ties are drawn again, the
    // ties others held to it name the new character or go, only the
    // others' TIES lines change, and one undo gives the text back.
    void aRerollMovesEveryTieToTheNewCharacterInOneStep() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(12, 42);
        // The character the most others hold a tie to.
        std::vector<int> heldTo(cast.size(), 0);
        for (const npcgen::Character& character : cast) {
            for (const npcgen::Tie& tie : character.story->ties) ++heldTo[*tie.other];
        }
        const auto index = static_cast<std::size_t>(std::max_element(heldTo.begin(), heldTo.end()) - heldTo.begin());
        QVERIFY(heldTo[index] > 0);
        const QString oldName = QString::fromStdString(cast[index].name);
        w.output()->setPlainText(boxText(cast));
        const QString oldText = w.text();
        w.window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>("story")->setChecked(true);
        npcgen::SheetPlaces places;
        (void)npcgen::readSheets(oldText.toStdString(), places);
        w.output()->setTextCursor(QTextCursor(w.output()->document()->findBlockByNumber(static_cast<int>(places.characters[index].first) + 1)));
        w.window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>("reroll")->trigger();

        const QString rerolled = w.text();
        const npcgen::Reading read = npcgen::readSheets(rerolled.toStdString());
        const std::vector<npcgen::Character>& now = read.roster.characters;
        QCOMPARE(now.size(), cast.size());
        QVERIFY(now[index].name != cast[index].name);
        QVERIFY2(!rerolled.contains(oldName), qPrintable(oldName));
        QVERIFY(npcgen::charactersWithLooseTies(now).empty());
        const auto before = linesButTies(oldText.toStdString());
        const auto after = linesButTies(rerolled.toStdString());
        int changed = 0;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            if (i == index) continue;
            QCOMPARE(after[i], before[i]);
            // Every tie that named nobody re-rolled stands as it stood.
            std::vector<std::string> stayed;
            std::vector<std::string> still;
            for (const npcgen::Tie& tie : cast[i].story->ties) {
                if (*tie.other != index) stayed.emplace_back(tie.text.view());
            }
            if (now[i].story) {
                for (const npcgen::Tie& tie : now[i].story->ties) {
                    if (*tie.other != index) still.emplace_back(tie.text.view());
                }
            }
            QCOMPARE(still, stayed);
            if (!(now[i].story && now[i].story->ties == cast[i].story->ties)) ++changed;
        }
        QVERIFY(changed >= heldTo[index]);

        w.output()->undoStep();
        QCOMPARE(w.text(), oldText);
        w.output()->redoStep();
        QCOMPARE(w.text(), rerolled);
    }

    // Without stories a re-roll touches no other sheet: the ties others
    // held to the one re-rolled stay as typed, and name nobody now.
    void aRerollWithoutStoriesTouchesNoOtherSheet() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(12, 42);
        const std::size_t index = *cast[0].story->ties.front().other;
        w.output()->setPlainText(boxText(cast));
        const std::string oldText = w.text().toStdString();
        npcgen::SheetPlaces places;
        (void)npcgen::readSheets(oldText, places);
        w.output()->setTextCursor(QTextCursor(w.output()->document()->findBlockByNumber(static_cast<int>(places.characters[index].first) + 1)));
        w.window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>("reroll")->trigger();
        const std::string text = w.text().toStdString();
        npcgen::SheetPlaces now;
        const npcgen::Reading read = npcgen::readSheets(text, now);
        QVERIFY(read.roster.characters[index].name != cast[index].name);
        QVERIFY(!read.roster.characters[index].story);
        const std::vector<std::string_view> oldLines = npcgen::textLines(oldText);
        const std::vector<std::string_view> lines = npcgen::textLines(text);
        for (std::size_t i = 0; i < cast.size(); ++i) {
            if (i == index) continue;
            const std::vector<std::string_view> was(oldLines.begin() + static_cast<std::ptrdiff_t>(places.characters[i].first),
                                                    oldLines.begin() + static_cast<std::ptrdiff_t>(places.characters[i].end));
            const std::vector<std::string_view> is(lines.begin() + static_cast<std::ptrdiff_t>(now.characters[i].first),
                                                   lines.begin() + static_cast<std::ptrdiff_t>(now.characters[i].end));
            QVERIFY(was == is);
        }
        const std::vector<std::size_t> loose = npcgen::charactersWithLooseTies(read.roster.characters);
        QVERIFY(std::find(loose.begin(), loose.end(), std::size_t{0}) != loose.end());
    }

    // Re-roll the rest with stories: the two kept keep their tie to each
    // other and their sheets but for the TIES lines, every tie names one of
    // the new cast, and one undo gives the text back.
    void rerollTheRestKeepsTheKeptsTiesInOneStep() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(12, 42);
        const auto holder = static_cast<std::size_t>(
            std::find_if(cast.begin(), cast.end(), [](const npcgen::Character& c) { return !c.story->ties.empty(); }) -
            cast.begin());
        const npcgen::Tie between = cast[holder].story->ties.front();
        const std::vector<std::size_t> kept{std::min(holder, *between.other), std::max(holder, *between.other)};
        w.output()->replaceText(boxText(cast));  // a step of the history, as a run
        const QString oldText = w.text();
        auto* menus = w.window.findChild<QMenuBar*>("menuBar");
        menus->findChild<QAction*>("story")->setChecked(true);
        npcgen::SheetPlaces places;
        (void)npcgen::readSheets(oldText.toStdString(), places);
        for (const std::size_t index : kept) {
            w.output()->setTextCursor(QTextCursor(w.output()->document()->findBlockByNumber(static_cast<int>(places.characters[index].first) + 1)));
            menus->findChild<QAction*>("keep")->trigger();
        }
        menus->findChild<QAction*>("rerollRest")->trigger();

        const QString rerolled = w.text();
        const std::vector<npcgen::Character> now = npcgen::readSheets(rerolled.toStdString()).roster.characters;
        QCOMPARE(now.size(), cast.size());
        for (std::size_t i = 0; i < cast.size(); ++i) {
            if (std::find(kept.begin(), kept.end(), i) != kept.end()) continue;
            QVERIFY(now[i].name != cast[i].name);
            QVERIFY2(!rerolled.contains(QString::fromStdString(cast[i].name)), cast[i].name.c_str());
        }
        QVERIFY(npcgen::charactersWithLooseTies(now).empty());
        const auto before = linesButTies(oldText.toStdString());
        const auto after = linesButTies(rerolled.toStdString());
        for (const std::size_t index : kept) QCOMPARE(after[index], before[index]);
        QVERIFY(std::any_of(now[holder].story->ties.begin(), now[holder].story->ties.end(),
                            [&between](const npcgen::Tie& tie) { return tie.text == between.text; }));

        w.output()->undoStep();
        QCOMPARE(w.text(), oldText);
    }

    // A name typed over leaves the ties that named it pointing at nobody:
    // the cast list marks their holders' rows, and only theirs.
    void aNameTypedOverShowsTheLooseTieInTheCastList() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(20, 42);
        w.output()->setPlainText(boxText(cast));
        const std::size_t named = *cast[0].story->ties.at(0).other;
        const QString old = QStringLiteral("NAME: %1 ").arg(QString::fromStdString(cast[named].name));
        QTextCursor found = w.output()->document()->find(old);
        QVERIFY(!found.isNull());
        found.insertText(QStringLiteral("NAME: Somebody Else "));
        const std::vector<std::size_t> loose =
            npcgen::charactersWithLooseTies(npcgen::readSheets(w.text().toStdString()).roster.characters);
        QVERIFY(std::find(loose.begin(), loose.end(), std::size_t{0}) != loose.end());

        w.window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>("castList")->setChecked(true);
        auto* list = w.window.findChild<npcgen::CastList*>("castList");
        list->refreshNow();
        const npcgen::CastModel& model = list->model();
        QCOMPARE(model.rowCount(), static_cast<int>(cast.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool marked = !model.index(row, 0).data(Qt::DecorationRole).isNull();
            const bool isLoose = std::find(loose.begin(), loose.end(), static_cast<std::size_t>(row)) != loose.end();
            QCOMPARE(marked, isLoose);
            const QString tip = model.index(row, 1).data(Qt::ToolTipRole).toString();
            QCOMPARE(tip.contains(QStringLiteral("names nobody in this cast")), isLoose);
        }
        // The tie stands in its words, the old name with it.
        QVERIFY(model.index(0, 0).data(Qt::ToolTipRole).toString().contains(QString::fromStdString(cast[named].name)));
    }

    void aLargeCastIsMappedAroundOneCharacter() {
        test::Window w;
        const std::vector<npcgen::Character> cast = tiedCast(60, 7);
        w.output()->setPlainText(QString::fromStdString(npcgen::sheetText(cast)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        w.window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>("relationshipMap")->trigger();
        auto* map = w.window.findChild<npcgen::TieMapWindow*>("relationshipMap");
        QVERIFY(map != nullptr);
        auto* focus = map->findChild<QComboBox*>("mapFocus");
        QVERIFY(focus->isVisibleTo(map));
        const auto chosen = static_cast<std::size_t>(focus->currentIndex());
        QCOMPARE(countOfClass(map->svg(), QStringLiteral("node")),
                 static_cast<int>(npcgen::mapCharacters(cast, chosen).size()));
        focus->setCurrentIndex(static_cast<int>(chosen + 1));
        QCOMPARE(countOfClass(map->svg(), QStringLiteral("node")),
                 static_cast<int>(npcgen::mapCharacters(cast, chosen + 1).size()));
    }
};

}  // namespace

QTEST_MAIN(TieMapTest)
#include "tie_map_test.moc"
