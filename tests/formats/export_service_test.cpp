// The one export path: what each format is written with, and what a front
// end's text (edited, with notes, broken) comes to in each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_service.h"
#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "writing/character_json.h"
#include "writing/foundry_actors.h"
#include "writing/markdown.h"
#include "writing/run_text.h"

namespace npcgen {
namespace {

// A reproducible PCG32 source gives the same sheets for the same seed every time, so one seeded
// run serves both as a front end's text and, read back, as a roster.
std::string seededRun(int count, std::uint64_t seed) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateSheets(options, random);
}

// Every line break of the text is `ends`, and there is at least one.
void expectLineEnds(const std::string& text, LineEnds ends) {
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A CR passes only when CRLF was asked for and the next byte is LF, so "a\r\nb" fails
            // for Lf at offset 1. ASSERT leaves the helper at the first bad byte.
            ASSERT_TRUE(ends == LineEnds::CrLf && i + 1 < text.size() && text[i + 1] == '\n') << "a CR at " << i;
        } else if (text[i] == '\n') {
            // An LF passes alone only for Lf; for CrLf it needs a CR before it.
            ASSERT_TRUE(ends == LineEnds::Lf || (i > 0 && text[i - 1] == '\r')) << "a lone LF at " << i;
            ++breaks;
        }
    }
    // Text with no break at all fails, so a format that writes one long line cannot pass by having
    // none.
    EXPECT_GT(breaks, 0U);
}

// withLineEnds treats only LF and CRLF as breaks: "a\r\r\nb" keeps its first CR in both outputs,
// and multibyte UTF-8 passes through unchanged.
TEST(LineEnds, EveryLineBreakBecomesTheOneAskedForAndNothingElseChanges) {
    const struct {
        std::string text, crlf, lf;
    } cases[] = {
        {"", "", ""},
        {"no break", "no break", "no break"},
        {"\n", "\r\n", "\n"},
        {"\r\n\r\n", "\r\n\r\n", "\n\n"},
        {"a\r\nb\nc", "a\r\nb\r\nc", "a\nb\nc"},
        {"\nstarts and ends\r\n", "\r\nstarts and ends\r\n", "\nstarts and ends\n"},
        // A lone CR is no line end of ours: it stays, as any other byte.
        {"a\rb\r", "a\rb\r", "a\rb\r"},
        {"a\r\r\nb", "a\r\r\nb", "a\r\nb"},
        {"Twi\xC2\xB4lek\n\n", "Twi\xC2\xB4lek\r\n\r\n", "Twi\xC2\xB4lek\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withLineEnds(c.text, LineEnds::CrLf), c.crlf);
        EXPECT_EQ(withLineEnds(c.text, LineEnds::Lf), c.lf);
    }
}

TEST(ExportService, EachFormatIsWrittenWithTheLineEndsOfItsRow) {
    // Four characters from seed 3, read back from their sheet text.
    const Roster roster = readSheets(seededRun(4, 3)).roster;
    const struct {
        ExportFormat format;
        LineEnds ends;
    } rows[] = {
        {ExportFormat::SheetText, LineEnds::CrLf},
        {ExportFormat::Markdown, LineEnds::CrLf},
        {ExportFormat::Json, LineEnds::Lf},
        {ExportFormat::FoundryActors, LineEnds::Lf},
    };
    for (const auto& row : rows) {
        // The facts hold each format's default line ends, and both the text export and every file
        // of the roster export must use them.
        const ExportFormatFacts& facts = exportFormatFacts(row.format);
        SCOPED_TRACE(std::string(facts.name));
        EXPECT_EQ(facts.lineEnds, row.ends);
        expectLineEnds(exportText(roster, row.format), row.ends);
        for (const ExportedFile& file : exportRoster(roster, row.format)) expectLineEnds(file.bytes, row.ends);
    }
    // Asked for, LF for the formats of lines; the data formats stay as they are.
    expectLineEnds(exportText(roster, ExportFormat::SheetText, LineEnds::Lf), LineEnds::Lf);
    expectLineEnds(exportText(roster, ExportFormat::Markdown, LineEnds::Lf), LineEnds::Lf);
    // toJson's output is the reference: asking JSON for CRLF gives it back unchanged.
    EXPECT_EQ(exportText(roster, ExportFormat::Json, LineEnds::CrLf), toJson(roster));
}

TEST(ExportService, FormatsAreFoundByNameAndByExtension) {
    for (const ExportFormatFacts& facts : exportFormats()) {
        SCOPED_TRACE(std::string(facts.name));
        EXPECT_EQ(exportFormatFromName(facts.name), facts.format);
        // Comparing addresses shows that exportFormatFacts returns the listed entry itself, not a
        // copy.
        EXPECT_EQ(&exportFormatFacts(facts.format), &facts);
        EXPECT_FALSE(facts.caption.empty());
        // A format written as a folder of its own has no extension of its files.
        if (facts.extension.empty()) continue;
        EXPECT_EQ(facts.extension.front(), '.');
        EXPECT_FALSE(facts.mediaType.empty());
    }
    EXPECT_EQ(exportFormatFromFileName("my-cast"), std::nullopt);
    EXPECT_EQ(exportFormatFromName("yaml"), std::nullopt);
    EXPECT_EQ(exportFormatFromName("JSON"), std::nullopt);  // names are typed as listed
    // The extension match ignores case, unlike the format names above.
    EXPECT_EQ(exportFormatFromFileName("cast.MD"), ExportFormat::Markdown);
    EXPECT_EQ(exportFormatFromFileName("cast.json"), ExportFormat::Json);  // an actor is JSON of another kind
    EXPECT_EQ(exportFormatFromFileName("cast.txt"), ExportFormat::SheetText);
    EXPECT_EQ(exportFormatFromFileName("cast.pdf"), std::nullopt);
    // "md" alone is a whole name, not an extension, so it gives no format.
    EXPECT_EQ(exportFormatFromFileName("md"), std::nullopt);
}

TEST(ExportService, ARunReadBackGivesTheRunsBytesInEveryFormat) {
    // Twelve characters from seed 8; the same text is used both raw and as the read roster.
    const std::string run = seededRun(12, 8);
    const Roster roster = readSheets(run).roster;
    for (const ExportFormatFacts& facts : exportFormats()) {
        SCOPED_TRACE(std::string(facts.name));
        // exportFromText reads the text itself for every format except sheet text. Its files must
        // match an export of the read roster, name for name and byte for byte.
        const TextExport exported = exportFromText(run, facts.format);
        EXPECT_EQ(exported.failure, std::nullopt);
        EXPECT_TRUE(exported.unread.empty());
        EXPECT_EQ(exported.characters, facts.format == ExportFormat::SheetText ? 0U : 12U);  // sheet text is not read
        const std::vector<ExportedFile> files = exportRoster(roster, facts.format);
        ASSERT_EQ(exported.files.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(exported.files[i].name, files[i].name);
            EXPECT_EQ(exported.files[i].bytes, files[i].bytes);
        }
    }
    // Sheet text of a run is the run itself, since the run already has CRLF breaks.
    EXPECT_EQ(exportFromText(run, ExportFormat::SheetText).files.at(0).bytes, run);
}

TEST(ExportService, FilesAreNamedByTheBaseNameOrAfterTheirCharacters) {
    const Roster roster = readSheets(seededRun(5, 21)).roster;
    EXPECT_EQ(exportRoster(roster, ExportFormat::Json).at(0).name, "npcgen-characters.json");
    // The base name "cast" replaces the default "npcgen-characters", and the format's ".md" is
    // still added.
    EXPECT_EQ(exportRoster(roster, ExportFormat::Markdown, std::nullopt, "cast").at(0).name, "cast.md");
    // Foundry actors give one file per character: the names come from actorFileNames and the bytes
    // from foundryActorDocuments, index for index.
    const std::vector<ExportedFile> actors = exportRoster(roster, ExportFormat::FoundryActors);
    const std::vector<std::string> names = actorFileNames(roster.characters);
    const std::vector<std::string> documents = foundryActorDocuments(roster.characters);
    ASSERT_EQ(actors.size(), roster.characters.size());
    for (std::size_t i = 0; i < actors.size(); ++i) {
        EXPECT_EQ(actors[i].name, names[i]);
        EXPECT_EQ(actors[i].bytes, documents[i]);
    }
}

TEST(ExportService, AFrontEndsTextKeepsItsEditsAsSheetTextAndIsReadForTheRest) {
    // Notes before the sheets, a name changed by hand with its blanks, a
    // broken sheet, LF line ends as a text box holds them.
    std::string edited = "Cast for session 4\n\n" + seededRun(3, 9);
    // Replaces the first sheet's "NAME: " and puts a new name with extra blanks into the text.
    edited.replace(edited.find("NAME: "), 6, "NAME: Edited  Byhand   ");
    // Renaming the last sheet's "SEX: " line breaks that sheet, so it is left unread.
    edited.replace(edited.rfind("SEX: "), 5, "GENDER: ");
    std::string lf;
    for (const char c : edited) {
        // Dropping every CR turns the CRLF run into the LF text a text box holds.
        if (c != '\r') lf += c;
    }

    // Sheet text is written from the text as given, with no reading at all.
    const TextExport text = exportFromText(lf, ExportFormat::SheetText);
    ASSERT_EQ(text.files.size(), 1U);
    EXPECT_EQ(text.files[0].name, "npcgen-characters.txt");
    std::string crlf;
    // lf has no CR left, so turning each LF into CRLF gives the expected sheet text.
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(text.files[0].bytes, crlf);  // as it stands, every byte of it
    EXPECT_EQ(exportFromText(lf, ExportFormat::SheetText, LineEnds::Lf).files[0].bytes, lf);
    EXPECT_TRUE(text.unread.empty());  // not read at all

    const Roster read = readSheets(lf).roster;
    // The two unread parts are the notes before the sheets and the broken last sheet.
    ASSERT_EQ(read.unread.size(), 2U);
    for (const ExportFormat format : {ExportFormat::Markdown, ExportFormat::Json, ExportFormat::FoundryActors}) {
        SCOPED_TRACE(std::string(exportFormatFacts(format).name));
        const TextExport exported = exportFromText(lf, format);
        EXPECT_EQ(exported.unread, read.unread);
        EXPECT_EQ(exported.characters, 2U);
        ASSERT_FALSE(exported.files.empty());
        // Only the first file is compared; for Foundry actors that file belongs to the first
        // character.
        EXPECT_EQ(exported.files[0].bytes, exportRoster(read, format).at(0).bytes);
    }
    // Where a format keeps the unread parts, they are in its file.
    for (const ExportFormatFacts& facts : exportFormats()) {
        // Formats that write a file per character are skipped; only single-file formats that keep
        // unread parts are searched for the notes.
        if (!facts.keepsUnreadParts || facts.filePerCharacter) continue;
        SCOPED_TRACE(std::string(facts.name));
        EXPECT_NE(exportFromText(lf, facts.format).files.at(0).bytes.find("Cast for session 4"), std::string::npos);
    }
    EXPECT_EQ(exportFromText(lf, ExportFormat::FoundryActors).files.size(), 2U);
}

// Empty text holds no sheet, so every reading format reports a non-empty failure and writes no
// file. Sheet text is left out, as it is never read.
TEST(ExportService, TextThatCannotBeReadMakesNoFile) {
    for (const ExportFormat format : {ExportFormat::Markdown, ExportFormat::Json, ExportFormat::FoundryActors}) {
        SCOPED_TRACE(std::string(exportFormatFacts(format).name));
        const TextExport exported = exportFromText("", format);
        ASSERT_TRUE(exported.failure.has_value());
        EXPECT_FALSE(exported.failure->empty());
        EXPECT_TRUE(exported.files.empty());
    }
}

}  // namespace
}  // namespace npcgen
