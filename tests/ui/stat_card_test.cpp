// The print cards list a character's weapons and armour exactly as its
// Foundry actor does: one source says what each item is.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextDocument>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "ui/stat_card.h"
#include "writing/foundry_actors.h"
#include "writing/token_art.h"

class StatCardTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheWeaponsAndArmourTheActorsList_data();
    void listsTheWeaponsAndArmourTheActorsList();
    void headsTheCardWithTheCharactersToken();
};

namespace {

// The items of a card's group ("Weapons:"), in the order it shows them.
QStringList cardGroup(const QString& card, const QString& label) {
    for (const QString& line : card.split(QLatin1Char('\n'))) {
        if (line.startsWith(label + QLatin1Char(' '))) return line.mid(label.size() + 1).split(QString(QStringLiteral(" ") + QChar(0x2022) + QStringLiteral(" ")));
    }
    return {};
}

QStringList actorItems(const nlohmann::json& actor, const std::string& type) {
    QStringList names;
    for (const nlohmann::json& item : actor["items"]) {
        if (item["type"] == type) names << QString::fromStdString(item["name"].get<std::string>());
    }
    return names;
}

}  // namespace

void StatCardTest::listsTheWeaponsAndArmourTheActorsList_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("type");  // 0 for random, else the class's place in the game's order, from 1
    QTest::newRow("random, level 3") << quint64(3) << 3 << 0;
    QTest::newRow("bounty hunters, level 5") << quint64(17) << 5 << 1;
    QTest::newRow("soldiers, level 6") << quint64(29) << 6 << 10;
    QTest::newRow("savages, level 2") << quint64(41) << 2 << 6;
    QTest::newRow("random, level 1") << quint64(53) << 1 << 0;
}

void StatCardTest::listsTheWeaponsAndArmourTheActorsList() {
    QFETCH(quint64, seed);
    QFETCH(int, level);
    QFETCH(int, type);
    npcgen::GeneratorOptions options;
    options.count = 60;
    options.experienceChoice = level;
    if (type > 0) options.classChoice = static_cast<npcgen::CharacterClass>(type - 1);
    auto random = npcgen::Pcg32RandomSource::reproducible(seed);
    const std::vector<npcgen::Character> cast = npcgen::generateCharacters(options, random);
    const nlohmann::json actors = nlohmann::json::parse(npcgen::foundryActors(cast));
    QImage page(1200, 1200, QImage::Format_RGB32);
    int weapons = 0;
    int armour = 0;
    for (std::size_t i = 0; i < cast.size(); ++i) {
        const npcgen::StatCard card(cast[i], &page, 1000);
        const QString text = card.document().toPlainText();
        const QStringList actorWeapons = actorItems(actors[i], "weapon");
        const QStringList actorArmour = actorItems(actors[i], "armor");
        QCOMPARE(cardGroup(text, QStringLiteral("Weapons:")), actorWeapons);
        QCOMPARE(cardGroup(text, QStringLiteral("Armour:")), actorArmour);
        weapons += static_cast<int>(actorWeapons.size());
        armour += static_cast<int>(actorArmour.size());
    }
    // Each run has some of both to compare.
    QVERIFY(weapons > 0);
    if (type != 6) QVERIFY(armour > 0);  // savages wear hides at most
}

// The card's heading carries the character's token (the drawing its Foundry
// actor names): its ring, in the colour of the character's type, stands in
// the heading's top right corner, and no other type's ring does.
void StatCardTest::headsTheCardWithTheCharactersToken() {
    const auto ringOf = [](const std::string& svg) {
        const std::size_t at = svg.find("stroke-width=\"18\" stroke=\"") + 26;
        return QColor(QString::fromStdString(svg.substr(at, 7)));
    };
    for (const npcgen::CharacterClass type : {npcgen::CharacterClass::Soldier, npcgen::CharacterClass::Pilot}) {
        npcgen::GeneratorOptions options;
        options.classChoice = type;
        auto random = npcgen::Pcg32RandomSource::reproducible(5);
        const npcgen::Character character = npcgen::generateCharacters(options, random).at(0);
        const QColor ring = ringOf(npcgen::tokenSvg(npcgen::tokenArtOf(character)));
        const QColor other = ringOf(npcgen::tokenSvg({"Human", type == npcgen::CharacterClass::Soldier ? "pilot" : "soldier", 1}));
        QImage page(1000, 1000, QImage::Format_RGB32);
        page.setDotsPerMeterX(11811);  // 300 dpi: the ring is many pixels wide
        page.setDotsPerMeterY(11811);
        page.fill(Qt::white);
        const npcgen::StatCard card(character, &page, 1000);
        {
            QPainter painter(&page);
            card.paint(painter, QPointF(0, 0));
        }
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
        };
        int ringPixels = 0;
        int otherPixels = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 1000; ++x) {
                const QColor pixel = page.pixelColor(x, y);
                if (near(pixel, ring)) ++(x > 800 ? ringPixels : otherPixels);
                if (near(pixel, other)) ++otherPixels;
            }
        }
        QVERIFY2(ringPixels > 100, qPrintable(QString::number(ringPixels)));
        QCOMPARE(otherPixels, 0);
    }
}

QTEST_MAIN(StatCardTest)
#include "stat_card_test.moc"
