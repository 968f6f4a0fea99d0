// View > Relationship map: the cast in the window's text drawn by Graphviz
// from the core's graph, a node for every character and an edge for every
// tie, and saved as SVG.
#include <QAction>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"
#include "reading/sheet_reader.h"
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
