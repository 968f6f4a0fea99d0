/*
 * Checks addCreditsAndPoints together with writeMoney and writeForceLines by giving each case a
 * scripted series of random draws. Each case starts from a record as it stands after skills and
 * scripts the draws: a credits base when the class takes one, then sensitivity, Force points and
 * character points. It then fills a Character and writes its money and Force lines into one
 * string. The test expects every scripted draw to be used, the exact sheet text, and the credits
 * stored on the record.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/credits_and_points.h"
#include "writing/sheet_text.h"
#include "support/record_after_skills.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using testing::recordAfterSkills;
using testing::draw;
using testing::ScriptedRandom;
using C = CharacterClass;

// One case: the class and level, the scripted value for each draw, and the expected sheet text and
// record credits.
struct PointsCase {
    C characterClass;
    int level;
    // 0: the class draws no credits base.
    int creditsBase;
    int sensitivity;
    int forcePoints;
    int characterPoints;
    std::string text;
    int credits;
};

TEST(CreditsAndPoints, CloseTheEquipmentLineAndWriteThePointLines) {
    // In every row, character points equal three per level plus the last draw, so level 3 with a
    // draw of 1 shows 10. Credits follow no single formula across classes: a Soldier at level 3
    // with base 25 gets 75, but a Merchant at level 1 with base 20 gets 96.
    const PointsCase cases[] = {
        {C::Soldier, 3, 25, 4, 1, 1,
         "75 credits.\r\n\r\nFORCE SENSITIVE?: No\r\nFORCE POINTS?: 2\r\nCHARACTER POINTS: 10", 75},
        {C::Soldier, 6, 39, 9, 2, 2,
         "234 credits.\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 6\r\nCHARACTER POINTS: 20", 234},
        {C::Pilot, 1, 20, 8, 1, 0,
         "20 credits.\r\n\r\nFORCE SENSITIVE?: No\r\nFORCE POINTS?: 0\r\nCHARACTER POINTS: 3", 20},
        {C::Merchant, 1, 20, 10, 2, 0,
         "96 credits.\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 1\r\nCHARACTER POINTS: 3", 96},
        {C::Merchant, 6, 39, 1, 1, 0,
         "952 credits.\r\n\r\nFORCE SENSITIVE?: No\r\nFORCE POINTS?: 5\r\nCHARACTER POINTS: 18", 952},
        {C::Thief, 6, 39, 1, 1, 0,
         "235 credits.\r\n\r\nFORCE SENSITIVE?: No\r\nFORCE POINTS?: 5\r\nCHARACTER POINTS: 18", 235},
        {C::Doctor, 2, 30, 1, 1, 0,
         "124 credits.\r\n\r\nFORCE SENSITIVE?: No\r\nFORCE POINTS?: 1\r\nCHARACTER POINTS: 6", 124},
        // A Force weight makes any sensitivity roll a Yes and doubles the points.
        {C::ForceUser, 1, 25, 1, 1, 2,
         "25 credits.\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 0\r\nCHARACTER POINTS: 5", 25},
        {C::ForceUser, 1, 25, 4, 2, 1,
         "25 credits.\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 2\r\nCHARACTER POINTS: 4", 25},
        {C::ForceUser, 6, 39, 4, 2, 1,
         "234 credits.\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 12\r\nCHARACTER POINTS: 19", 234},
        // Savages and shamans: no credits base, no money on the line.
        {C::Savage, 2, 0, 3, 2, 1, "\r\n\r\nFORCE SENSITIVE?: No\r\nFORCE POINTS?: 2\r\nCHARACTER POINTS: 7", 0},
        {C::Savage, 1, 0, 9, 1, 0, "\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 0\r\nCHARACTER POINTS: 3", 0},
        {C::Shaman, 4, 0, 2, 2, 0, "\r\n\r\nFORCE SENSITIVE?: Yes\r\nFORCE POINTS?: 8\r\nCHARACTER POINTS: 12", 0},
    };
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(std::string(classText(c.characterClass)) + " level " + std::to_string(c.level));
        NpcRecord record = recordAfterSkills(c.characterClass, Species::Human, c.level, 5);
        const auto sensitivity = draw(1, 10, c.sensitivity);
        const auto forcePoints = draw(1, 2, c.forcePoints);
        const auto characterPoints = draw(0, 2, c.characterPoints);
        // The 20 to 39 credits-base draw is scripted only for classes that take one, so the script
        // holds exactly the expected draws and finished() can confirm each was used.
        ScriptedRandom random = c.creditsBase != 0
                                    ? ScriptedRandom{draw(20, 39, c.creditsBase), sensitivity, forcePoints, characterPoints}
                                    : ScriptedRandom{sensitivity, forcePoints, characterPoints};

        std::string text;
        SheetWriter out(text);
        Character character;
        addCreditsAndPoints(record, random, character);
        // The writers run after addCreditsAndPoints because they read the Character it fills. With
        // no credits base the money part is empty, so the text starts at the blank line.
        writeMoney(character, out);
        writeForceLines(character, out);

        EXPECT_TRUE(random.finished());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(record.credits, c.credits);
    }
}

}  // namespace
}  // namespace npcgen
