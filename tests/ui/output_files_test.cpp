// Saving, exporting and printing the output box's text, driven through the
// window's commands with the file dialogs answered by the test.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <csignal>
#include <sys/resource.h>

#include "ui/output_commands.h"
#include "window_driver.h"

using npcgen::SaveChoice;
using npcgen::SheetFileType;
using test::Window;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The dialogs' answers and what the commands said.
struct Answers {
    QList<SaveChoice> proposals;
    std::optional<SaveChoice> saveAs;
    QStringList warnings;

    explicit Answers(Window& w) {
        npcgen::CommandDialogs& dialogs = w.commands()->dialogs();
        dialogs.askSaveAs = [this](QWidget*, const SaveChoice& proposal) {
            proposals << proposal;
            return saveAs;
        };
        dialogs.warn = [this](QWidget*, const QString&, const QString& text) { warnings << text; };
    }
};

// Files larger than `bytes` cannot be written while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

class OutputFilesTest : public QObject {
    Q_OBJECT
private slots:
    void savedTextIsTheTextModesBytes();
    void savedTextKeepsHandEdits();
    void saveProposesTheLastFolderAndAName();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void blankBoxHasNothingToSave();
};

void OutputFilesTest::savedTextIsTheTextModesBytes() {
    QTemporaryDir folder;
    Window w;
    w.click("exlevel4");
    w.click("wookiee");
    w.click("mosthuman");
    w.generate("7");
    Answers answers(w);
    const QString path = folder.filePath("run.txt");
    answers.saveAs = SaveChoice{path, SheetFileType::Text};
    w.press(w.generateButton(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(answers.warnings.isEmpty());

    auto random = npcgen::Pcg32RandomSource::reproducible(test::kSeed);
    npcgen::GeneratorOptions options;
    options.count = 7;
    options.experienceChoice = 4;
    options.speciesChoice = npcgen::Species::Wookiee;
    options.mostlyHumans = true;
    const std::string expected = npcgen::generateSheets(options, random);
    QCOMPARE(readFile(path), QByteArray::fromStdString(expected));
}

void OutputFilesTest::savedTextKeepsHandEdits() {
    QTemporaryDir folder;
    Window w;
    w.generate("1");
    w.output()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w.output(), QString::fromUtf8("Note: the Twi\u00B4lek owes Jabba"));
    QTest::keyClick(w.output(), Qt::Key_Return);
    QTest::keyClick(w.output(), Qt::Key_Return, Qt::ShiftModifier);  // a line break within a paragraph
    Answers answers(w);
    answers.saveAs = SaveChoice{folder.filePath("edited.txt"), SheetFileType::Text};
    QVERIFY(w.pickFromMenu("Save as..."));

    const QByteArray saved = readFile(folder.filePath("edited.txt"));
    QVERIFY(saved.startsWith(QString::fromUtf8("Note: the Twi\u00B4lek owes Jabba\r\n\r\nNAME: ").toUtf8()));
    QCOMPARE(saved.count("\r\n"), saved.count('\n'));  // every line ends in CR LF
    QVERIFY(saved.endsWith("\r\n\r\n\r\n"));
}

void OutputFilesTest::saveProposesTheLastFolderAndAName() {
    QTemporaryDir folder;
    Window w;
    w.generate("1");
    Answers answers(w);
    w.commands()->saveAs();  // cancelled: nothing written, nothing remembered
    QCOMPARE(answers.proposals.size(), 1);
    QCOMPARE(answers.proposals[0].type, SheetFileType::Text);
    QVERIFY(answers.proposals[0].path.endsWith("/characters.txt"));

    answers.saveAs = SaveChoice{folder.filePath("mine.txt"), SheetFileType::Text};
    w.commands()->saveAs();
    w.commands()->saveAs();
    QCOMPARE(answers.proposals.size(), 3);
    QCOMPARE(QFileInfo(answers.proposals[2].path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    QVERIFY(answers.warnings.isEmpty());
}

void OutputFilesTest::failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("target");  // "old.txt" already holds a file
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("the path is a folder") << "folder" << false;
    QTest::newRow("a folder that is not there") << "missing/new.txt" << false;
    QTest::newRow("the disk fills up") << "old.txt" << true;
}

void OutputFilesTest::failedSaveChangesNothing() {
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("folder"));
    const QByteArray old = "an older file\r\n";
    writeFile(folder.filePath("old.txt"), old);

    Window w;
    w.generate("20");
    Answers answers(w);
    answers.saveAs = SaveChoice{folder.filePath(target), SheetFileType::Text};
    {
        std::optional<FileSizeLimit> limit;
        if (diskFull) limit.emplace(4096);
        w.commands()->saveAs();
    }
    QCOMPARE(answers.warnings.size(), 1);
    QVERIFY2(answers.warnings[0].contains(QDir::toNativeSeparators(folder.filePath(target))),
             qPrintable(answers.warnings[0]));
    QCOMPARE(readFile(folder.filePath("old.txt")), old);
    // Nothing else was left in the folder: no half-written or temporary file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"folder", "old.txt"}));
    QVERIFY(QDir(folder.filePath("folder")).isEmpty());
}

void OutputFilesTest::blankBoxHasNothingToSave() {
    Window w;
    Answers answers(w);
    QTest::keyClicks(w.output(), "  ");
    QTest::keyClick(w.output(), Qt::Key_Return);
    w.press(w.find<QWidget>("Command1"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(answers.proposals.isEmpty());
    QCOMPARE(answers.warnings.size(), 1);
    QVERIFY(answers.warnings[0].contains("nothing", Qt::CaseInsensitive));
}

QTEST_MAIN(OutputFilesTest)
#include "output_files_test.moc"
