// Curating a cast in the window: keep marks set from the cast list, the
// text's menu and a key; "Re-roll the rest" as one step; the marks through
// edits, undo, save and open; the cast list's filter and sort; the
// cursor's place in the cast; long work that says so; sizes as read.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeView>
#include <QtTest/QTest>

#include "reading/sheet_reader.h"
#include "ui/cast_list.h"
#include "ui/find_bar.h"
#include "ui/sheet_files.h"
#include "ui/sheet_position.h"
#include "window_driver.h"

using test::Window;

namespace {

struct Cast : Window {
    QAction* command(const char* name) {
        auto* action = window.findChild<QMenuBar*>("menuBar")->findChild<QAction*>(name);
        if (action == nullptr) qFatal("no menu command %s", name);
        return action;
    }
    npcgen::CastList* castList() { return find<npcgen::CastList>("castList"); }
    QTreeView* castView() { return castList()->findChild<QTreeView*>("castView"); }
    QStringList names() {
        QStringList all;
        for (const npcgen::Character& c : npcgen::readSheets(text().toStdString()).roster.characters) {
            all << QString::fromStdString(c.name);
        }
        return all;
    }
    // The sheets of the text as the reader gives them.
    std::vector<npcgen::Character> characters() { return npcgen::readSheets(text().toStdString()).roster.characters; }
    // The line where the sheet `index` (from 0) starts.
    int sheetLine(int index) {
        npcgen::SheetPlaces places;
        (void)npcgen::readSheets(text().toStdString(), places);
        return static_cast<int>(places.characters.at(static_cast<std::size_t>(index)).first);
    }
    void cursorToSheet(int index, int linesIn = 1) {
        output()->setTextCursor(QTextCursor(output()->document()->findBlockByNumber(sheetLine(index) + linesIn)));
    }
    // The names the cast list shows ticked.
    QStringList ticked() {
        castList()->refreshNow();
        QStringList all;
        QAbstractItemModel* model = castView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked) {
                all << model->index(row, 0).data().toString();
            }
        }
        return all;
    }
    QStringList shownNames() {
        QStringList all;
        QAbstractItemModel* model = castView()->model();
        for (int row = 0; row < model->rowCount(); ++row) all << model->index(row, 0).data().toString();
        return all;
    }
};

}  // namespace

class CastCurationTest : public QObject {
    Q_OBJECT
private slots:
    void keepFromEveryPlaceAndRerollTheRest();
    void keptMarksGoThroughJsonAndBack();
    void keptMarksFollowTheirCharactersThroughEdits();
    void castListFiltersAndSorts();
    void positionInTheCastMovesNoControl();
    void theDisksFiguresAreTrue();
    void longPasteAndCopySayWhatTheyDo();
    void findInALongTextLeavesTheKeysAnswering();
};

void CastCurationTest::keepFromEveryPlaceAndRerollTheRest() {
    Cast w;
    // Two Wookiees, then two Bith added: each keeps its own options.
    w.click("wookiee");
    w.generate("2");
    w.click("bith");
    w.generate("2", Qt::ShiftModifier);
    w.click("randomrace");
    w.command("castList")->trigger();
    const QStringList before = w.names();
    QCOMPARE(before.size(), 4);

    // The text's menu keeps the first; Ctrl+Shift+K the third; the list's box the fourth.
    w.cursorToSheet(0);
    QVERIFY(w.pickFromMenu(QStringLiteral("Keep this character")));
    // The menu took the window's activation with it.
    QApplication::setActiveWindow(&w.window);
    w.cursorToSheet(2);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    QCOMPARE(w.ticked(), (QStringList{before[0], before[2]}));
    QAbstractItemModel* model = w.castView()->model();
    QVERIFY(model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(w.ticked(), (QStringList{before[0], before[2], before[3]}));
    // Space in the list on a picked row, whatever its column, twice: kept, then not.
    w.castView()->setFocus();
    w.castView()->setCurrentIndex(model->index(1, 2));
    QTest::keyClick(w.castView(), Qt::Key_Space);
    QCOMPARE(w.ticked(), (QStringList{before[0], before[1], before[2], before[3]}));
    w.castView()->setCurrentIndex(model->index(1, 1));  // the list was read again
    QTest::keyClick(w.castView(), Qt::Key_Space);
    QCOMPARE(w.ticked(), (QStringList{before[0], before[2], before[3]}));
    // Ctrl+Shift+K again takes the mark away.
    w.cursorToSheet(3);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    QCOMPARE(w.ticked(), (QStringList{before[0], before[2]}));

    const std::vector<npcgen::Character> old = w.characters();
    const QString oldText = w.text();
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    const std::vector<npcgen::Character> now = w.characters();
    QCOMPARE(now.size(), std::size_t{4});
    QCOMPARE(now[0], old[0]);
    QCOMPARE(now[2], old[2]);
    QVERIFY(now[1].name != old[1].name);
    QVERIFY(now[3].name != old[3].name);
    // Each with the options it was made with, not the controls' "Random".
    QCOMPARE(QString::fromUtf8(now[1].species.view()), QStringLiteral("Wookiee"));
    QCOMPARE(QString::fromUtf8(now[3].species.view()), QStringLiteral("Bith"));
    QCOMPARE(w.ticked(), (QStringList{before[0], before[2]}));

    // One step: undo gives back the cast as it was, redo the re-rolled one.
    const QString rerolled = w.text();
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.text(), oldText);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(w.text(), rerolled);
}

void CastCurationTest::keptMarksGoThroughJsonAndBack() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cast.json"));
    QStringList names;
    QString text;
    {
        Cast w;
        w.generate("3");
        names = w.names();
        w.cursorToSheet(1);
        w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
        w.questions.saveAs = npcgen::SaveChoice{path, npcgen::SheetFileType::Json};
        w.commands()->saveAs();
        QVERIFY(w.questions.warnings.isEmpty());
        text = w.text();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray characters = QJsonDocument::fromJson(file.readAll()).object()["characters"].toArray();
    QCOMPARE(characters.size(), 3);
    QCOMPARE(characters[1].toObject()["kept"], QJsonValue(true));
    QVERIFY(!characters[0].toObject().contains("kept"));
    QVERIFY(!characters[2].toObject().contains("kept"));

    // Opened in a new window: the mark is back, and the re-roll leaves that one.
    Cast w;
    w.generate("5");  // the same seed would make the first run's characters again
    w.questions.openPath = path;
    w.questions.unsaved = npcgen::UnsavedText::Discard;
    w.command("open")->trigger();
    QCOMPARE(w.names(), names);
    w.command("castList")->trigger();
    QCOMPARE(w.ticked(), QStringList{names[1]});
    w.command("rerollRest")->trigger();
    const QStringList after = w.names();
    QCOMPARE(after[1], names[1]);
    QVERIFY(after[0] != names[0] && after[2] != names[2]);
}

void CastCurationTest::keptMarksFollowTheirCharactersThroughEdits() {
    Cast w;
    w.generate("3");
    const QStringList names = w.names();
    w.cursorToSheet(2);
    w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // Lines typed before it move it down; the mark goes with it.
    w.output()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w.output(), "Session one");
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClick(w.output(), Qt::Key_Return);
    const npcgen::Character kept = w.characters()[2];
    w.command("rerollRest")->trigger();
    QVERIFY(w.text().startsWith(QStringLiteral("Session one\n\n")));
    QCOMPARE(w.characters()[2], kept);
    QVERIFY(w.names()[0] != names[0]);
    // Undone and redone, the mark stays with the character.
    w.output()->undoStep();
    w.output()->redoStep();
    w.command("rerollRest")->trigger();
    QCOMPARE(w.characters()[2], kept);
    // With every character kept, nothing changes and the window says why.
    for (int i : {0, 1}) {
        w.cursorToSheet(i);
        w.press(w.output(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    }
    const QString all = w.text();
    w.command("rerollRest")->trigger();
    QCOMPARE(w.text(), all);
    QVERIFY(!w.questions.told.isEmpty() && w.questions.told.last().contains(QStringLiteral("kept")));
}

void CastCurationTest::castListFiltersAndSorts() {
    Cast w;
    w.click("bith");
    w.generate("3");
    w.click("wookiee");
    w.generate("3", Qt::ShiftModifier);
    w.command("castList")->trigger();
    w.castList()->refreshNow();
    const QStringList names = w.names();
    QCOMPARE(w.shownNames(), names);  // the text's order at first
    auto* filter = w.castList()->findChild<QLineEdit*>("castFilter");
    QTest::keyClicks(filter, "WOOK");
    QCOMPARE(w.shownNames(), names.mid(3));
    filter->clear();
    QTest::keyClicks(filter, names[1].left(names[1].indexOf(' ') > 0 ? names[1].indexOf(' ') : names[1].size()));
    QVERIFY(w.shownNames().contains(names[1]));
    filter->clear();
    QCOMPARE(w.shownNames(), names);

    // A click on a header sorts by that column; the third gives back the text's order.
    QHeaderView* header = w.castView()->header();
    const auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickHeader(0);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(w.shownNames(), sorted);
    clickHeader(0);
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(w.shownNames(), sorted);
    clickHeader(0);
    QCOMPARE(w.shownNames(), names);
    // A click on a sorted row still goes to its sheet.
    clickHeader(1);
    const QModelIndex first = w.castView()->model()->index(0, 0);
    QTest::mouseClick(w.castView()->viewport(), Qt::LeftButton, {}, w.castView()->visualRect(first).center());
    QCOMPARE(w.output()->textCursor().block().text(), "NAME: " + first.data().toString() + " ");
}

void CastCurationTest::positionInTheCastMovesNoControl() {
    Cast w;
    QList<QPair<QWidget*, QRect>> places;
    for (QWidget* control : w.window.findChildren<QWidget*>()) places.append({control, control->geometry()});
    const QSize size = w.window.size();
    auto* position = w.find<npcgen::SheetPosition>("sheetPosition");
    w.generate("30");
    w.cursorToSheet(11, 3);
    position->refreshNow();
    QCOMPARE(position->text(), QStringLiteral("Sheet %L1 of %L2").arg(12).arg(30));
    w.output()->moveCursor(QTextCursor::End);
    QCOMPARE(position->text(), QStringLiteral("Sheet %L1 of %L2").arg(30).arg(30));
    w.output()->moveCursor(QTextCursor::Start);
    QCOMPARE(position->text(), QStringLiteral("Sheet %L1 of %L2").arg(1).arg(30));
    QCOMPARE(w.window.size(), size);
    for (const auto& [control, place] : places) {
        if (control == position || !control->isVisible()) continue;
        QCOMPARE(control->geometry(), place);
    }
}

void CastCurationTest::theDisksFiguresAreTrue() {
    constexpr qint64 KB = 1024;
    const struct {
        qint64 needed, free;
        const char* text;
    } cases[] = {
        {3 * 1024 * KB, 1020 * KB, "3 MB needed, 1 MB free."},
        {1065 * KB, 1020 * KB, "1,065 KB needed, 1,020 KB free."},
        {20 * 1024 * KB, 300, "20 MB needed, 300 bytes free."},
    };
    for (const auto& c : cases) {
        const QString message = npcgen::notEnoughRoom(c.needed, c.free);
        QVERIFY2(message.endsWith(QLatin1String(c.text)), qPrintable(message));
    }
}

void CastCurationTest::longPasteAndCopySayWhatTheyDo() {
    Cast w;
    w.generate("2");
    const QString before = w.text();
    QString pasted;
    while (pasted.size() < 2'100'000) pasted += QStringLiteral("a long line of pasted notes\n");
    QSignalSpy work(w.output(), &npcgen::OutputBox::longWork);
    QApplication::clipboard()->setText(pasted);
    w.output()->moveCursor(QTextCursor::End);
    w.output()->paste();
    QCOMPARE(w.text(), before + pasted);
    QVERIFY(work.size() >= 2);
    QVERIFY(work.first().first().toString().startsWith(QStringLiteral("Pasting 2")));
    QVERIFY(work.last().first().toString().isEmpty());
    // The cursor after the paste; one undo step takes it away.
    QCOMPARE(w.output()->textCursor().position(), static_cast<int>((before + pasted).size()));
    w.output()->undoStep();
    QCOMPARE(w.text(), before);
    w.output()->redoStep();

    // Select all and Copy give the text as it reads.
    work.clear();
    w.output()->selectAll();
    w.output()->copy();
    QCOMPARE(QApplication::clipboard()->text(), before + pasted);
    QVERIFY(!work.isEmpty() && work.first().first().toString().startsWith(QStringLiteral("Copying")));
}

void CastCurationTest::findInALongTextLeavesTheKeysAnswering() {
    Cast w;
    QString text;
    while (text.size() < 2'100'000) text += QStringLiteral("a line of a long text\n");
    text += QStringLiteral("NAME: Kel Dorran \n");
    w.output()->setPlainText(text);
    w.output()->moveCursor(QTextCursor::Start);
    w.press(w.output(), QKeySequence::Find);
    auto* bar = w.find<npcgen::FindBar>("findBar");
    bar->field()->setText(QStringLiteral("Dorran"));
    QSignalSpy searched(bar, &npcgen::FindBar::searched);
    QVERIFY(bar->findNext());
    QVERIFY(bar->isSearching());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(searched.wait(30000));
    QVERIFY(!bar->isSearching());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(w.output()->textCursor().selectedText(), QStringLiteral("Dorran"));
    // Nothing to find: said so, the selection stays.
    bar->field()->setText(QStringLiteral("nowhere at all"));
    QVERIFY(bar->findNext());
    QVERIFY(searched.wait(30000));
    QCOMPARE(bar->findChild<QLabel*>("findStatus")->text(), QStringLiteral("Not found"));
    QCOMPARE(w.output()->textCursor().selectedText(), QStringLiteral("Dorran"));
    // Backwards, around the start.
    w.output()->moveCursor(QTextCursor::Start);
    bar->field()->setText(QStringLiteral("dorran"));
    QVERIFY(bar->findPrevious());
    QVERIFY(searched.wait(30000));
    QCOMPARE(w.output()->textCursor().selectedText(), QStringLiteral("Dorran"));
    QCOMPARE(bar->findChild<QLabel*>("findStatus")->text(), QStringLiteral("From the end"));
}

QTEST_MAIN(CastCurationTest)
#include "cast_curation_test.moc"
