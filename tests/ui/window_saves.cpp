// The window's own saves of one seeded run, for the test that holds the
// three front ends to the same bytes (web/tests/front_ends.test.mjs): the
// window is driven as a user would (option buttons and check boxes by
// name, the count typed, Generate clicked), then "Save as" writes each
// format and "Export for Foundry VTT" the actors, the dialogs answered here.
//
//   window_saves SEED FOLDER COUNT [CONTROL...]
//
// CONTROL names an option button or check box to click ("exlevel3",
// "mosthuman"). FOLDER gets text.txt, markdown.md, json.json and foundry/.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "random/pcg32_random_source.h"
#include "ui/main_window.h"
#include "ui/output_commands.h"
#include "scripted_questions.h"

namespace {

int fail(const QString& why) {
    std::fprintf(stderr, "window_saves: %s\n", qPrintable(why));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) return fail(QStringLiteral("usage: window_saves SEED FOLDER COUNT [CONTROL...]"));
    std::uint64_t seed = 0;
    const std::string_view seedText = argv[1];
    if (std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed).ec != std::errc{}) {
        return fail(QStringLiteral("not a seed: %1").arg(argv[1]));
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));

    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(seed);
    test::ScriptedQuestions questions;
    npcgen::MainWindow window(random, questions);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);

    for (int i = 4; i < argc; ++i) {
        auto* control = window.findChild<QAbstractButton*>(QString::fromUtf8(argv[i]));
        if (control == nullptr) return fail(QStringLiteral("no control named %1").arg(argv[i]));
        QTest::mouseClick(control, Qt::LeftButton);
    }
    auto* count = window.findChild<QLineEdit*>(QStringLiteral("numberofcharacters"));
    QTest::mouseClick(count, Qt::LeftButton);
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(count, Qt::Key_Backspace);
    QTest::keyClicks(count, QString::fromLatin1(argv[3]));
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("Command1")), Qt::LeftButton);

    auto* commands = window.findChild<npcgen::OutputCommands*>(QStringLiteral("outputCommands"));
    questions.folder = folder.filePath(QStringLiteral("foundry"));
    questions.existing = npcgen::ExistingFiles::Replace;
    questions.goOn = true;

    const struct {
        const char* name;
        npcgen::SheetFileType type;
    } saves[] = {
        {"text.txt", npcgen::SheetFileType::Text},
        {"markdown.md", npcgen::SheetFileType::Markdown},
        {"json.json", npcgen::SheetFileType::Json},
    };
    for (const auto& save : saves) {
        questions.saveAs = npcgen::SaveChoice{folder.filePath(QString::fromLatin1(save.name)), save.type};
        commands->saveAs();
    }
    if (!folder.mkpath(QStringLiteral("foundry"))) return fail(QStringLiteral("cannot make the actors' folder"));
    commands->exportForFoundry();
    for (const QString& trouble : questions.warnings) {
        std::fprintf(stderr, "window_saves: %s\n", qPrintable(trouble));
    }
    return questions.warnings.isEmpty() ? 0 : 1;
}
