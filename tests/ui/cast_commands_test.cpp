// Keep and Re-roll the rest without a window: the text box, its file and
// the cast list as the window gives them to the commands, the questions
// answered by the test.
#include <QSignalSpy>
#include <QTextBlock>
#include <QWidget>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "game/species_and_class.h"
#include "writing/run_text.h"
#include "ui/cast_commands.h"
#include "ui/cast_list.h"
#include "ui/output_box.h"
#include "ui/session_story.h"
#include "ui/sheet_document.h"
#include "ui/text_mirror.h"
#include "scripted_questions.h"

namespace {

struct Commands {
    QWidget window;
    npcgen::OutputBox* box = new npcgen::OutputBox(&window);
    npcgen::TextMirror mirror{*box->document()};
    test::ScriptedQuestions questions;
    npcgen::SheetDocument document{*box, questions, window};
    npcgen::CastList* list = new npcgen::CastList(*box, mirror, document.keptMarks(), &window);
    npcgen::SessionStory stories;
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(7);
    // The controls' options: a Wookiee of the first level.
    npcgen::GeneratorOptions controls = [] {
        npcgen::GeneratorOptions options;
        options.speciesChoice = npcgen::Species::Wookiee;
        return options;
    }();
    npcgen::CastCommands commands{*box,   mirror, document, *list, questions, random, stories,
                                  [this] { return controls; }, window};
    QSignalSpy status{&commands, &npcgen::CastCommands::status};

    // A run of `count` Bith, its options remembered as the window's Generate does.
    void generate(int count) {
        npcgen::GeneratorOptions options;
        options.count = static_cast<std::int16_t>(count);
        options.speciesChoice = npcgen::Species::Bith;
        std::string sheets = npcgen::generateSheets(options, random);
        document.madeWith().rememberRun(sheets, options);
        std::erase(sheets, '\r');
        box->replaceText(QString::fromStdString(sheets));
    }
    std::vector<npcgen::Character> characters() const {
        return npcgen::readSheets(box->toPlainText().toStdString()).roster.characters;
    }
    // The cursor on a sheet's second line, or a selection from one sheet's
    // to another's.
    void cursorTo(int sheet, int toSheet = -1) {
        npcgen::SheetPlaces places;
        (void)npcgen::readSheets(box->toPlainText().toStdString(), places);
        const auto line = [&](int index) {
            return box->document()->findBlockByNumber(static_cast<int>(places.characters.at(static_cast<std::size_t>(index)).first) + 1);
        };
        QTextCursor cursor(line(sheet));
        if (toSheet >= 0) cursor.setPosition(line(toSheet).position(), QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
    QString lastStatus() const { return status.isEmpty() ? QString() : status.last().first().toString(); }
};

}  // namespace

class CastCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void keepMarksTheSheetsUnderTheCursor();
    void rerollTheRestIsOneStepWithEachSheetsOwnOptions();
    void rerollTheRestRefusesWhenEveryoneIsKept();
    void aMarkStaysWithItsSheetWhenItsNameLineIsSplit();
};

void CastCommandsTest::keepMarksTheSheetsUnderTheCursor() {
    Commands c;
    c.commands.keep();
    QCOMPARE(c.questions.told.size(), 1);
    QVERIFY(c.questions.told.last().contains(QStringLiteral("no character sheet under the cursor")));

    c.generate(3);
    const std::vector<npcgen::Character> cast = c.characters();
    c.cursorTo(1);
    c.commands.keep();
    QCOMPARE(c.lastStatus(), QString::fromStdString(cast[1].name) + " kept: Re-roll the rest leaves it as it is.");
    c.commands.keep();
    QCOMPARE(c.lastStatus(), QString::fromStdString(cast[1].name) + " no longer kept.");
    // A selection over two sheets keeps both, one of them kept already or not.
    c.cursorTo(0);
    c.commands.keep();
    c.cursorTo(0, 1);
    c.commands.keep();
    QCOMPARE(c.lastStatus(), QStringLiteral("2 characters kept: Re-roll the rest leaves it as it is."));
    c.commands.rerollRest();
    const std::vector<npcgen::Character> after = c.characters();
    QCOMPARE(after[0], cast[0]);
    QCOMPARE(after[1], cast[1]);
    QVERIFY(after[2].name != cast[2].name);
    QCOMPARE(c.questions.told.size(), 1);
}

void CastCommandsTest::rerollTheRestIsOneStepWithEachSheetsOwnOptions() {
    Commands c;
    c.generate(4);
    // Notes typed after the first sheet stay where they are.
    c.cursorTo(1);
    QTextCursor notes = c.box->textCursor();
    notes.movePosition(QTextCursor::PreviousBlock);
    notes.movePosition(QTextCursor::StartOfBlock);
    notes.insertText(QStringLiteral("our own note\n"));
    const QString before = c.box->toPlainText();
    const std::vector<npcgen::Character> cast = c.characters();
    c.cursorTo(2);
    c.commands.keep();
    c.cursorTo(3);
    const int line = c.box->textCursor().blockNumber();
    c.commands.rerollRest();
    QCOMPARE(c.lastStatus(), QStringLiteral("Re-rolled 3, kept 1."));
    const std::vector<npcgen::Character> after = c.characters();
    QCOMPARE(after.size(), cast.size());
    QCOMPARE(after[2], cast[2]);
    QVERIFY(c.box->toPlainText().contains(QStringLiteral("our own note\n")));
    for (int i : {0, 1, 3}) {
        QVERIFY(after[static_cast<std::size_t>(i)].name != cast[static_cast<std::size_t>(i)].name);
        // Made as they were made (Bith), not with the controls' Wookiee.
        QCOMPARE(QString::fromUtf8(after[static_cast<std::size_t>(i)].species.view()), QStringLiteral("Bith"));
    }
    QCOMPARE(c.box->textCursor().blockNumber(), line);
    c.box->undoStep();
    QCOMPARE(c.box->toPlainText(), before);

    // Sheets typed in say nothing of their options: the controls' are used, and the status says so.
    Commands typed;
    typed.box->setPlainText(before);
    typed.commands.rerollRest();
    QVERIFY2(typed.lastStatus().startsWith(QStringLiteral("Re-rolled 4, kept 0. 4 made with the options chosen now")),
             qPrintable(typed.lastStatus()));
    for (const npcgen::Character& character : typed.characters()) {
        QCOMPARE(QString::fromUtf8(character.species.view()), QStringLiteral("Wookiee"));
    }
}

void CastCommandsTest::rerollTheRestRefusesWhenEveryoneIsKept() {
    Commands c;
    c.commands.rerollRest();
    QVERIFY(c.questions.told.last().startsWith(QStringLiteral("There is no character sheet in the text")));
    c.generate(2);
    c.cursorTo(0, 1);
    c.commands.keep();
    const QString all = c.box->toPlainText();
    c.commands.rerollRest();
    QCOMPARE(c.box->toPlainText(), all);
    QVERIFY(c.questions.told.last().startsWith(QStringLiteral("Every character in the text is kept")));
}

void CastCommandsTest::aMarkStaysWithItsSheetWhenItsNameLineIsSplit() {
    Commands c;
    c.generate(2);
    c.cursorTo(0);
    c.commands.keep();
    // Lines opened above the kept sheet's name, from the start of that line.
    QTextCursor top(c.box->document());
    c.box->setTextCursor(top);
    QTest::keyClick(c.box, Qt::Key_Return);
    QTest::keyClicks(c.box, "notes");
    QTest::keyClick(c.box, Qt::Key_Return);
    QVERIFY(c.box->toPlainText().startsWith(QStringLiteral("\nnotes\nNAME: ")));
    const std::vector<npcgen::Character> cast = c.characters();
    c.commands.rerollRest();
    QCOMPARE(c.lastStatus(), QStringLiteral("Re-rolled 1, kept 1."));
    QCOMPARE(c.characters()[0], cast[0]);
}

QTEST_MAIN(CastCommandsTest)
#include "cast_commands_test.moc"
