// The print cards list a character's weapons and armour exactly as its
// Foundry actor does: one source says what each item is. They show what
// the core's card facts hold, in their order, as Markdown does, headed by
// the character's token.
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "story/story_deck.h"
#include "story/story_tables.h"
#include "ui/stat_card.h"
#include "writing/card_facts.h"
#include "writing/foundry_actors.h"
#include "writing/token_art.h"
#include "writing/markdown.h"

class StatCardTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheWeaponsAndArmourTheActorsList_data();
    void listsTheWeaponsAndArmourTheActorsList();
    void headsTheCardWithTheCharactersToken();
    void showsTheCoreFactsInOrderAsMarkdownDoes();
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


// Text with every run of blanks (the card's no-break spaces and line
// breaks too) as one blank.
QString flat(const QString& text) {
    return text.simplified().replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
}
QString flat(std::string_view text) { return flat(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))); }

// Markdown read as plain text: no emphasis marks, no backslashes before
// punctuation, the two entities it writes as their characters.
QString markdownAsText(const std::string& markdown) {
    QString text = QString::fromStdString(markdown);
    text.remove(QStringLiteral("**"));
    text.replace(QRegularExpression(QStringLiteral("\\\\([[:punct:]])")), QStringLiteral("\\1"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return flat(text);
}

// The parts one after another.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

// Where the first of `facts` that `text` does not show in their order
// stands, or nothing when it shows them all.
std::optional<QString> missingInOrder(const QString& text, const QStringList& facts) {
    qsizetype from = 0;
    for (const QString& fact : facts) {
        const qsizetype at = text.indexOf(fact, from);
        if (at < 0) return fact;
        from = at + fact.size();
    }
    return std::nullopt;
}

// The card's facts as the strings a reader sees, in order; `numbers` are
// those of the attributes and skills, as the rendering lays them out.
QStringList factsInOrder(const npcgen::CardFacts& card, const QStringList& numbers) {
    QStringList facts{flat(card.name), flat(joined({card.species, " ", card.type})), flat(card.sex)};
    facts << numbers;
    for (const npcgen::CardItemGroup& group : card.equipment) {
        if (group.items.empty()) continue;
        facts << flat(group.caption);
        for (const std::string_view item : group.items) facts << flat(item);
    }
    if (card.money) facts << flat(*card.money);
    if (card.noEquipment) facts << flat(npcgen::kNoEquipmentLabel) << flat(npcgen::kNoEquipmentValue);
    for (const npcgen::CardLine& line : card.forceLines) facts << flat(joined({line.caption, " ", line.value}));
    if (card.specialAbilities) {
        facts << flat(card.specialAbilities->caption);
        if (card.specialAbilities->parts.empty()) facts << flat(card.specialAbilities->value);
        for (const npcgen::CardPart& part : card.specialAbilities->parts) {
            facts << flat(part.name.empty() ? std::string(part.text) : joined({part.name, ": ", part.text}));
        }
    }
    facts << flat(joined({card.move.caption, " ", std::to_string(card.moveValue)}));
    if (card.swimmingMove) facts << QStringLiteral("swimming") << QString::number(*card.swimmingMove);
    for (const npcgen::CardStoryLine& field : card.story) facts << flat(joined({field.caption, ": ", field.text}));
    if (card.notes) {
        for (const QString& line : QString::fromUtf8(card.notes->data(), static_cast<qsizetype>(card.notes->size())).split(QLatin1Char('\n'))) facts << flat(line);
    }
    facts.removeAll(QString());
    return facts;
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

// The window's card and Markdown show the same facts of each character,
// the core's card facts, in the same order, each in its own look: a run of
// every level with its stories, money past a thousand where a locale would
// group its digits, no equipment at all, and notes. Neither decides for
// itself what a card holds.
void StatCardTest::showsTheCoreFactsInOrderAsMarkdownDoes() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QImage page(1200, 1200, QImage::Format_RGB32);
    int withMoney = 0;
    int withAbilities = 0;
    int withoutEquipment = 0;
    npcgen::ItemStatsMemo memo;
    for (int level = 1; level <= 6; ++level) {
        npcgen::GeneratorOptions options;
        options.count = 30;
        options.experienceChoice = level;
        const std::uint64_t seed = 100 + static_cast<std::uint64_t>(level);
        auto random = npcgen::Pcg32RandomSource::reproducible(seed);
        npcgen::StoryDeck stories(std::make_shared<const npcgen::StoryTables>(npcgen::StoryTables::builtIn()),
                                  npcgen::storySeedFromRunSeed(seed));
        std::vector<npcgen::Character> cast = npcgen::generateCharacters(options, random, &stories);
        cast[0].credits = 1234;
        cast[1].notes = npcgen::Notes{"Owes the harbour master 300 credits\nmet at the docks"};
        cast[2].equipment.clear();
        cast[2].credits.reset();
        for (const npcgen::Character& character : cast) {
            const npcgen::CardFacts card = npcgen::cardFacts(character, memo);
            QStringList grid;
            QStringList table;
            QStringList dice;
            for (const npcgen::CardAttribute& attribute : card.attributes) {
                grid << flat(joined({attribute.name, " ", attribute.dice}));
                table << flat(attribute.name);
                dice << flat(attribute.dice);
                for (const npcgen::CardSkill& skill : attribute.skills) grid << flat(joined({skill.name, " ", skill.dice}));
            }
            for (const npcgen::CardSkill& skill : card.otherSkills) grid << flat(joined({skill.name, " ", skill.dice}));
            QStringList line = table + dice;
            for (const npcgen::CardSkill& skill : card.skills) line << flat(joined({skill.name, " ", skill.dice}));

            const npcgen::StatCard window(character, &page, 1000);
            const QString windowText = flat(window.document().toPlainText());
            const QString markdown = markdownAsText(npcgen::toMarkdown({{character}, {}}));
            const std::optional<QString> fromWindow = missingInOrder(windowText, factsInOrder(card, grid));
            if (fromWindow) QFAIL(qPrintable(QStringLiteral("window card lacks \"%1\": %2").arg(*fromWindow, windowText)));
            const std::optional<QString> fromMarkdown = missingInOrder(markdown, factsInOrder(card, line));
            if (fromMarkdown) QFAIL(qPrintable(QStringLiteral("Markdown lacks \"%1\": %2").arg(*fromMarkdown, markdown)));
            // Money as the sheet writes it, never with a locale's grouping.
            QVERIFY(!windowText.contains(QStringLiteral("1,234")) && !markdown.contains(QStringLiteral("1,234")));
            withMoney += card.money && card.money->size() > 11;
            withAbilities += card.specialAbilities && !card.specialAbilities->parts.empty();
            withoutEquipment += card.noEquipment;
        }
    }
    QVERIFY(withMoney > 0 && withAbilities > 0 && withoutEquipment > 0);
}

QTEST_MAIN(StatCardTest)
#include "stat_card_test.moc"
