/*
 * Checks the rules object from loading to reload, then its static rule functions. A fixture test
 * writes its own tables first, calls InstallRules to add the data set without the tables it names,
 * and then MakeRules, because the constructor does the loading. Row counts, lookups, the feat
 * order and the debug log show what was read. The function tests need no tables; where dice are
 * involved they seed the shared random numbers, work out the answer from the same draws, and seed
 * again before the call.
 */
#include "gamerules/qdrules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "testsupport/rulestest.h"

namespace qdrules_test {

using qdv::test::RulesTest;

// Both helpers return copies, so a later sort, reload or log line does not change a result that a
// test already holds.
class RulesObjectTest : public RulesTest {
protected:
    // The feat index's entries of the data set's first fourteen rows, in the index's order (the
    // rows further down, which the programs name by number, sort among them).
    std::vector<uint16_t> FeatIndex(const CQDRules& a_rules)
    {
        // Of the 61 feats in the full data set's index, 13 lie below this bound, as row 2 is
        // unused; the other 48 are filtered out.
        constexpr uint16_t kFirstRows = 14;
        const uint16_t* l_pIndex = a_rules.m_pnFeatIndex.get();
        std::vector<uint16_t> l_found;
        // The kept entries stay in their relative order, which is what the sorting tests compare.
        std::copy_if(l_pIndex, l_pIndex + a_rules.m_nNumFeatIndex, std::back_inserter(l_found),
                     [](uint16_t a_nFeat) { return a_nFeat < kFirstRows; });
        return l_found;
    }

    // The lines of the debug log that hold the text.
    std::vector<std::string> LogLinesWith(const std::string& a_sText)
    {
        // Lines still waiting in the log's buffer would not be in the file yet, so the flush has
        // to come before the read.
        m_base.m_pDebug->FlushLogFile();
        std::vector<std::string> l_lines;
        std::istringstream l_log(m_install.ReadFile("logs/testLog1.txt"));
        for (std::string l_sLine; std::getline(l_log, l_sLine);) {
            // The text may stand anywhere in the line, but the whole line is returned, so a test
            // can search for a table's name and compare the full message.
            if (l_sLine.find(a_sText) != std::string::npos) {
                l_lines.push_back(l_sLine);
            }
        }
        return l_lines;
    }
};

TEST_F(RulesObjectTest, AMissingOrUnreadableTableWritesOneLineNamingIt)
{
    WriteTable("skills", "");  // no column line
    // Leaving baseitems out with nothing in its place makes it missing, while skills is found but
    // has no columns. Both give 0 rows, and only the log tells the two cases apart.
    InstallRules({"baseitems", "skills"});
    CQDRules& r_rules = MakeRules();
    EXPECT_EQ(r_rules.m_pBaseItemArray->m_nNumBaseItems, 0);
    EXPECT_EQ(r_rules.m_nNumSkills, 0);
    EXPECT_EQ(LogLinesWith("baseitems"), (std::vector<std::string>{"Rules table baseitems is missing"}));
    // The blank after the name keeps longer names that begin with skills out of the result.
    // Comparing with a list of one line also proves that the message was not repeated.
    EXPECT_EQ(LogLinesWith("skills "), (std::vector<std::string>{"Rules table skills cannot be read"}));
}

TEST_F(RulesObjectTest, TheDataSetLoadsEveryTable)
{
    InstallRules();
    CQDRules& r_rules = MakeRules();
    // Both failure messages begin with these words, so an empty list means that neither was
    // written.
    EXPECT_EQ(LogLinesWith("Rules table"), std::vector<std::string>{});
    EXPECT_EQ(r_rules.m_nNumFeats, 1002);
    // The index counts valid feats only: 13 of the first fourteen rows and 48 further down, out of
    // 1002 rows.
    EXPECT_EQ(r_rules.m_nNumFeatIndex, 13 + 48);
    EXPECT_EQ(r_rules.m_nNumMasterFeats, 2);
    EXPECT_EQ(r_rules.m_nNumSkills, 23);
    EXPECT_EQ(r_rules.m_nNumDomains, 5);
    EXPECT_EQ(r_rules.m_nNumClasses, 41);
    EXPECT_EQ(r_rules.m_nNumRaces, 20);
    // Without this stop, the next line would read through a null pointer when the spells did not
    // load.
    ASSERT_NE(r_rules.m_pSpellArray, nullptr);
    EXPECT_EQ(r_rules.m_pSpellArray->m_nNumSpells, 346);
    ASSERT_NE(r_rules.m_pBaseItemArray, nullptr);
    EXPECT_EQ(r_rules.m_pBaseItemArray->m_nNumBaseItems, 105);
    ASSERT_NE(r_rules.GetTwoDimArrays(), nullptr);
    // The named tables stop loading at the first one that fails, so this pointer also shows that
    // none before it did.
    EXPECT_NE(r_rules.GetTwoDimArrays()->m_pIprp_feats, nullptr);

    EXPECT_EQ(r_rules.m_lstRanges[0], 0.0f);
    // 2.25 has an exact binary form, so the float can be compared without a tolerance.
    EXPECT_EQ(r_rules.m_lstRanges[1], 2.25f);
    EXPECT_EQ(r_rules.m_lstRanges[4], 40.0f);
    EXPECT_EQ(r_rules.m_lstExperienceTable[0], 0);
    EXPECT_EQ(r_rules.m_lstExperienceTable[1], 1000);
    EXPECT_EQ(r_rules.m_lstExperienceTable[39], 780000);
    // The amounts do not rise to the end of the array: 780000 in slot 39 is followed by 0, which
    // is no threshold.
    EXPECT_EQ(r_rules.m_lstExperienceTable[40], 0);  // "****"

    // The constructor leaves the feat index in row order.
    EXPECT_EQ(FeatIndex(r_rules), (std::vector<uint16_t>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(RulesObjectTest, DifficultySettingsAreTakenByColumnPositionAndClamped)
{
    InstallRules();
    CQDRules& r_rules = MakeRules();
    struct Case {
        int32_t m_nSetting;
        int32_t m_nDifficulty;
        uint8_t m_nValue;
    };
    // A setting is limited to 0 to 6 and a difficulty to 0 to 4. {0, 9} is therefore read as {0,
    // 4} and gives 200, {-5, 1} as {0, 1} and gives 75, and {99, 3} as {6, 3} and gives 10.
    const Case l_aCases[] = {
        {0, 0, 50}, {0, 4, 200}, {6, 0, 7}, {6, 4, 11}, {4, 2, 0},  // "****" stores 0
        {0, 9, 200}, {0, -1, 50}, {-5, 1, 75}, {99, 3, 10}, {7, 4, 11},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(r_rules.GetDifficultySetting(l_case.m_nSetting, l_case.m_nDifficulty), l_case.m_nValue)
            << l_case.m_nSetting << "," << l_case.m_nDifficulty;
    }
    // The array stores seven settings for each difficulty in turn, so setting 0 of difficulty 4 is
    // at 4 * 7 + 0 = 28.
    EXPECT_EQ(r_rules.m_lstDifficultySettings[4 * 7 + 0], 200);
}

// InstallRules is not called here. The constructor must still finish, and the lookups must answer
// null, 0 or an empty text.
TEST_F(RulesObjectTest, AnInstallationWithoutTablesGivesEmptyRules)
{
    // No data set, no talk table: every table behaves as one of 0 rows.
    CQDRules& r_rules = MakeRules();
    EXPECT_EQ(r_rules.m_nNumFeats, 0);
    EXPECT_EQ(r_rules.m_nNumMasterFeats, 0);
    EXPECT_EQ(r_rules.m_nNumClasses, 0);
    EXPECT_EQ(r_rules.m_nNumRaces, 0);
    EXPECT_EQ(r_rules.m_nNumSkills, 0);
    EXPECT_EQ(r_rules.m_nNumDomains, 0);
    EXPECT_EQ(r_rules.m_lstClasses, nullptr);
    EXPECT_EQ(r_rules.GetFeat(0), nullptr);
    EXPECT_EQ(r_rules.GetDomain(0), nullptr);
    // The spell and base item arrays exist even without rows, so these calls can go through their
    // pointers. After UnloadAll that no longer holds, as the spell pointer is null then.
    EXPECT_EQ(r_rules.m_pSpellArray->GetSpell(0), nullptr);
    EXPECT_EQ(r_rules.m_pBaseItemArray->GetBaseItem(0), nullptr);
    EXPECT_EQ(r_rules.m_lstRanges[2], 0.0f);
    EXPECT_EQ(r_rules.m_lstExperienceTable[1], 0);
    EXPECT_EQ(r_rules.GetDifficultySetting(0, 2), 0);
    EXPECT_EQ(r_rules.GetMasterFeatNameText(0), "");
    EXPECT_TRUE(r_rules.GetMasterFeatIcon(0).IsEmpty());
    // The first named table did not load: it stays, empty, and no later one was made.
    ASSERT_NE(r_rules.GetTwoDimArrays()->m_pAppearance, nullptr);
    EXPECT_EQ(r_rules.GetTwoDimArrays()->m_pAppearance->m_nNumRows, 0);
    EXPECT_EQ(r_rules.GetTwoDimArrays()->m_pGENDER, nullptr);
    // Sorting no feats and reloading with nothing to find must both leave the rules empty.
    r_rules.SortFeats();
    r_rules.ReloadAll();
    EXPECT_EQ(r_rules.m_nNumFeats, 0);
}

TEST_F(RulesObjectTest, FeatAndDomainLookupsRefuseUnusedRowsAndIdsPastTheCount)
{
    InstallRules();
    CQDRules& r_rules = MakeRules();
    EXPECT_EQ(r_rules.GetFeat(2), nullptr);  // "****" in "Feat"
    ASSERT_NE(r_rules.GetFeat(3), nullptr);
    EXPECT_EQ(r_rules.GetFeat(3)->m_nNameStrref, 103);
    ASSERT_NE(r_rules.GetFeat(13), nullptr);
    // 14 is far below the count of 1002, so it is refused because its row is unused; 0xFFFF is
    // refused because it lies past the count.
    EXPECT_EQ(r_rules.GetFeat(14), nullptr);
    EXPECT_EQ(r_rules.GetFeat(0xFFFF), nullptr);
    EXPECT_NE(r_rules.GetDomain(0), nullptr);
    EXPECT_EQ(r_rules.GetDomain(1), nullptr);
    EXPECT_NE(r_rules.GetDomain(2), nullptr);
    EXPECT_NE(r_rules.GetDomain(4), nullptr);
    // The data set has five domains, so 5 is the first id past the end.
    EXPECT_EQ(r_rules.GetDomain(5), nullptr);
}

TEST_F(RulesObjectTest, MasterFeatsAnswerTheirTextsAndIconsWithinTheirCount)
{
    InstallRules();
    CQDRules& r_rules = MakeRules();
    EXPECT_EQ(r_rules.GetMasterFeatNameText(0), "Improved Critical:");
    EXPECT_EQ(r_rules.GetMasterFeatDescriptionText(0), "Improved Critical means a wider threat range.");
    EXPECT_EQ(r_rules.GetMasterFeatNameText(1), "Weapon Focus:");
    EXPECT_EQ(r_rules.GetMasterFeatIcon(0), CResRef("qdf_m_impcrit"));
    EXPECT_TRUE(r_rules.GetMasterFeatIcon(1).IsEmpty());  // "****"
    // With two master feats, 2 is the first id past the end. Negative ids need a check of their
    // own, since -1 is also below the count.
    EXPECT_EQ(r_rules.GetMasterFeatNameText(2), "");
    EXPECT_EQ(r_rules.GetMasterFeatNameText(-1), "");
    EXPECT_TRUE(r_rules.GetMasterFeatIcon(2).IsEmpty());
}

TEST_F(RulesObjectTest, AMasterFeatTableOf128RowsOrMoreAnswersEmpty)
{
    std::string l_sText = "STRREF DESCRIPTION ICON\n";
    // 130 rows are more than 127, the largest number that a signed 8-bit count can hold.
    for (int i = 0; i < 130; ++i) {
        l_sText += std::to_string(i) + " 90 92 qdf_m" + std::to_string(i) + "\n";
    }
    WriteTable("masterfeats", l_sText);
    InstallRules({"masterfeats"});
    CQDRules& r_rules = MakeRules();
    // 130 wraps to 130 - 256 = -126. No id from 0 up is below a negative count, so the lookups
    // answer empty although the rows were in the table.
    EXPECT_LT(r_rules.m_nNumMasterFeats, 0);
    EXPECT_EQ(r_rules.GetMasterFeatNameText(0), "");
    EXPECT_EQ(r_rules.GetMasterFeatDescriptionText(5), "");
    EXPECT_TRUE(r_rules.GetMasterFeatIcon(0).IsEmpty());
    // Feats under a master feat then sort under their own names.
    r_rules.SortFeats();
    // Without the master names, feat 9 sorts as "Dagger" before Dodge, and feats 7 and 8 as
    // "Longsword" before Mobility.
    std::vector<uint16_t> l_index = FeatIndex(r_rules);
    // Feats 7 and 8 are both "Longsword": equal names keep no particular order.
    ASSERT_EQ(l_index.size(), 13u);
    // Positions 6 and 7 hold the two equal names. Putting them in id order makes the result the
    // same whichever came first; the size check above ensures that these positions exist.
    std::sort(l_index.begin() + 6, l_index.begin() + 8);
    EXPECT_EQ(l_index, (std::vector<uint16_t>{0, 1, 6, 9, 3, 11, 7, 8, 4, 5, 10, 12, 13}));
}

TEST_F(RulesObjectTest, SortingPutsAFeatUnderItsMasterFeatsNameFollowedByItsOwn)
{
    InstallRules();
    CQDRules& r_rules = MakeRules();
    // Feat 9 is a "Dagger", yet it lands behind Turn Undead, because its key begins with "Weapon
    // Focus:". Feat 8 has the same master feat, so their own names decide between the two.
    r_rules.SortFeats();
    // Alertness, Armour Proficiency (Light), Cleave, Dodge, Epic Prowess,
    // "Improved Critical:" "Longsword", Mobility, Power Attack, Toughness (master feat -1),
    // Turn Undead, "Weapon Focus:" "Dagger", "Weapon Focus:" "Longsword", Zeal.
    EXPECT_EQ(FeatIndex(r_rules), (std::vector<uint16_t>{0, 1, 6, 3, 11, 7, 4, 5, 10, 12, 9, 8, 13}));
}

TEST_F(RulesObjectTest, ReloadKeepsTheTwoDimArraySetAndSeesATableFromANewHak)
{
    InstallRules();
    CQDRules& r_rules = MakeRules();
    // The pointer is kept to show that unloading and reloading empty and refill this set without
    // replacing it, so code that holds the pointer can go on using it.
    CQDTwoDimArrays* l_pSet = r_rules.GetTwoDimArrays();
    // This puts one table into the cache; the count of 1 after the reload shows that cached tables
    // survive it, unlike the named ones.
    ASSERT_NE(l_pSet->GetCached2DA("traps", 0), nullptr);
    ASSERT_EQ(r_rules.m_nNumSkills, 23);
    EXPECT_EQ(r_rules.m_lstSkills[3].m_nNameStrref, 64603);
    // The data set's two genders, male and female.
    EXPECT_EQ(l_pSet->m_pGENDER->m_nNumRows, 2);

    // The hak's tables differ from the data set in their row counts, 2 skills instead of 23 and 3
    // genders instead of 2, so the counts tell which copy was read.
    WriteHak("rules", {{"skills", "Label Name KeyAbility\n0 Jump 900 STR\n1 Swim 901 CON\n"},
                       {"gender", "Label\n0 Male\n1 Female\n2 Both\n"}});
    // Between this call and ReloadAll the counts are 0 and the record arrays are null, so nothing
    // may use a record taken earlier.
    r_rules.UnloadAll();
    EXPECT_EQ(r_rules.m_nNumSkills, 0);
    EXPECT_EQ(r_rules.m_lstSkills, nullptr);
    EXPECT_EQ(r_rules.m_pSpellArray, nullptr);
    EXPECT_EQ(r_rules.GetTwoDimArrays(), l_pSet);
    EXPECT_EQ(l_pSet->m_pGENDER, nullptr);
    // The hak has to be added before the reload. From then on its tables win over those of the
    // same name in the override folder.
    ASSERT_EQ(m_pResMan->AddEncapsulatedResourceFile("HAK:rules"), 1);
    r_rules.ReloadAll();

    EXPECT_EQ(r_rules.GetTwoDimArrays(), l_pSet);
    EXPECT_EQ(l_pSet->m_lstCached2DAs.Count(), 1);
    ASSERT_EQ(r_rules.m_nNumSkills, 2);
    EXPECT_EQ(r_rules.m_lstSkills[1].m_nNameStrref, 901);
    EXPECT_EQ(r_rules.m_lstSkills[1].m_nKeyAbility, 2);
    EXPECT_EQ(l_pSet->m_pGENDER->m_nNumRows, 3);
    // Everything else still comes from the override folder, and the reload sorts the feats.
    EXPECT_EQ(r_rules.m_nNumClasses, 41);
    EXPECT_EQ(FeatIndex(r_rules), (std::vector<uint16_t>{0, 1, 6, 3, 11, 7, 4, 5, 10, 12, 9, 8, 13}));
}

TEST_F(RulesObjectTest, TheDedicatedServerLoadsTheRulesWithoutTheClientTables)
{
    InstallRules();
    // The kind has to be set before the rules are made, because the constructor decides by it
    // which tables to load.
    ProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
    m_pRules = std::make_unique<CQDSRules>();
    // MakeRules is not used here, so the global pointer is set by hand. It only borrows the
    // object; m_pRules owns it.
    g_pRules = m_pRules.get();
    EXPECT_EQ(m_pRules->m_nNumClasses, 41);
    EXPECT_EQ(m_pRules->GetTwoDimArrays()->m_pCAPart, nullptr);
    EXPECT_EQ(m_pRules->GetTwoDimArrays()->m_pKeymap, nullptr);
    // Tables that the server does use are present, so leaving out the client's does not end the
    // loading the way a failed table does.
    EXPECT_NE(m_pRules->GetTwoDimArrays()->m_pStateScripts, nullptr);
    EXPECT_NE(m_pRules->GetTwoDimArrays()->m_pIprp_feats, nullptr);
}

TEST_F(RulesObjectTest, TheDataSetLoadsTheSameFromAKeyAndBifSet)
{
    // The tables go into key and bif files instead of the override folder, so the talk table has
    // to be installed and opened in separate steps.
    ASSERT_TRUE(qdv::test::InstallRulesDataKeyBif(m_install));
    ASSERT_TRUE(qdv::test::InstallRulesTalkTable(m_install));
    // The key file must be known to the resource manager before MakeRules, or the rules would find
    // no tables in the bif.
    ASSERT_EQ(m_pResMan->AddKeyTableFile("HD0:chitin"), 1);
    OpenTalkTable();
    CQDRules& r_rules = MakeRules();
    EXPECT_EQ(r_rules.m_nNumFeats, 1002);
    EXPECT_EQ(r_rules.m_nNumClasses, 41);
    EXPECT_EQ(r_rules.m_pSpellArray->m_nNumSpells, 346);
    EXPECT_EQ(r_rules.m_pBaseItemArray->m_nNumBaseItems, 105);
    // Right row counts do not prove right contents, so one value by level and one text are checked
    // too.
    EXPECT_EQ(r_rules.m_lstClasses[4].GetAttackBonus(60), 60);
    EXPECT_EQ(r_rules.m_lstClasses[4].GetNameText(), "Fighter");
}

// Arrays made for the wrapped count but filled by the table's row count would be written past
// their end from record 44 on.
TEST_F(RulesObjectTest, EightBitCountsKeepTheirArraysAndLoopsInStep)
{
    // 300 rows: the counts keep 8 bits (44), and exactly that many records are made and filled.
    std::string l_sSkills = "Name KeyAbility\n";
    std::string l_sRaces = "Name CHAAdjust\n";
    std::string l_sDomains = "Name\n";
    for (int i = 0; i < 300; ++i) {
        // Each name reference is the row number plus a base, so record 43 must hold 1043, 2043 and
        // 3043 if rows and records stay in step.
        l_sSkills += std::to_string(i) + " " + std::to_string(1000 + i) + " DEX\n";
        l_sRaces += std::to_string(i) + " " + std::to_string(2000 + i) + " 1\n";
        l_sDomains += std::to_string(i) + " " + std::to_string(3000 + i) + "\n";
    }
    WriteTable("skills", l_sSkills);
    WriteTable("racialtypes", l_sRaces);
    WriteTable("domains", l_sDomains);
    InstallRules({"skills", "racialtypes", "domains"});
    CQDRules& r_rules = MakeRules();
    // 300 - 256 = 44, so rows 44 to 299 are never turned into records.
    EXPECT_EQ(r_rules.m_nNumSkills, 44);
    EXPECT_EQ(r_rules.m_nNumRaces, 44);
    EXPECT_EQ(r_rules.m_nNumDomains, 44);
    EXPECT_EQ(r_rules.m_lstSkills[43].m_nNameStrref, 1043);
    EXPECT_EQ(r_rules.m_lstRaces[43].m_nNameStrref, 2043);
    ASSERT_NE(r_rules.GetDomain(43), nullptr);
    EXPECT_EQ(r_rules.GetDomain(43)->m_nNameStrref, 3043);
    EXPECT_EQ(r_rules.GetDomain(44), nullptr);
    // Class queries bound race and skill ids by the same counts.
    EXPECT_EQ(r_rules.m_lstClasses[4].IsClassSkill(44, &r_rules), 0);
    // Skill 200 has a row in the table but no record, so the answer must come from the count
    // without reading the array.
    EXPECT_EQ(r_rules.m_lstClasses[4].CanUseSkill(200, &r_rules), 0);
}

// ---- Rule functions ----

TEST(RulesFunctions, RollDiceSumsOneRollPerDieAndRollsNothingForZero)
{
    EXPECT_EQ(CQDRules::RollDice(0, 6), 0);
    // A die of size 0 must be caught before the roll, as a modulo by 0 is undefined.
    EXPECT_EQ(CQDRules::RollDice(3, 0), 0);
    // With one side the modulo is 0, so each die gives 1.
    EXPECT_EQ(CQDRules::RollDice(2, 1), 2);
    // Each die is the runtime's number modulo the die size, plus one.
    qdv::CrtSrand(77);
    // The expected sum uses the five draws that follow seed 77. The same seed is set again before
    // the call, or the function would continue with the sixth draw.
    int l_nExpected = 0;
    for (int i = 0; i < 5; ++i) {
        l_nExpected += qdv::CrtRand() % 20 + 1;
    }
    qdv::CrtSrand(77);
    EXPECT_EQ(CQDRules::RollDice(5, 20), l_nExpected);
    // Every face of a die comes up, and nothing outside them.
    qdv::CrtSrand(1);
    // Slot 0 stays unused, so a face can serve as its own subscript.
    int l_aSeen[7] = {};
    for (int i = 0; i < 600; ++i) {
        const uint16_t l_nRoll = CQDRules::RollDice(1, 6);
        // These checks stop the test, because the roll is used as a subscript right after them.
        ASSERT_GE(l_nRoll, 1);
        ASSERT_LE(l_nRoll, 6);
        ++l_aSeen[l_nRoll];
    }
    for (int l_nFace = 1; l_nFace <= 6; ++l_nFace) {
        // 600 rolls give about 100 per face, so 50 leaves wide room, and the fixed seed gives the
        // same counts in every run.
        EXPECT_GT(l_aSeen[l_nFace], 50) << l_nFace;
    }
    // The largest sum, 65025, still fits into 16 unsigned bits.
    EXPECT_LE(CQDRules::RollDice(255, 255), 255 * 255);
}

TEST(RulesFunctions, MetaMagicFlagsAndFlagIndexes)
{
    // Only a single flag has an adjustment: 3 combines flags 1 and 2 but gives 0, not 2 + 1.
    // Callers have to ask for one flag at a time.
    const std::pair<uint8_t, uint8_t> l_aMeta[] = {{1, 2},  {2, 1},  {4, 3}, {8, 4}, {16, 1},
                                                  {32, 1}, {0, 0},  {3, 0}, {64, 0}, {255, 0}};
    for (const auto& [l_nFlag, l_nAdjust] : l_aMeta) {
        EXPECT_EQ(CQDRules::GetMetaMagicAdjustment(l_nFlag), l_nAdjust) << int(l_nFlag);
    }
    // The highest set bit decides, so 0x00010001 gives 16 and 3 gives 1. No flags at all also
    // gives 0, which cannot be told from flag 1.
    const std::pair<uint32_t, int32_t> l_aFlags[] = {{0, 0},  {1, 0},           {2, 1},           {3, 1},
                                                    {4, 2}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}, {0x00010001u, 16}};
    for (const auto& [l_nFlags, l_nIndex] : l_aFlags) {
        EXPECT_EQ(CQDRules::GetFlagIndex(l_nFlags), l_nIndex) << l_nFlags;
    }
    for (uint8_t l_nClass = 0; l_nClass < 20; ++l_nClass) {
        EXPECT_EQ(CQDRules::IsArcaneClass(l_nClass), (l_nClass == 1 || l_nClass == 9 || l_nClass == 10) ? 1 : 0);
    }
}

TEST(RulesFunctions, ExpansionsOfFeatsSkillsSpellsClassesAndAssociates)
{
    // The pairs stand on both sides of each change: 375 gives 0 and 376 gives 1, 489 gives 1 and
    // 490 gives 2. Past 944 there are gaps that fall back to 0, so a single lower bound is not
    // enough.
    const std::pair<uint16_t, uint8_t> l_aFeats[] = {{0, 0},   {375, 0},  {376, 1}, {489, 1}, {490, 2},  {944, 2},
                                                    {945, 0}, {946, 2},  {952, 0}, {955, 2}, {960, 0},  {993, 0},
                                                    {995, 0}, {996, 2},  {1071, 2}, {1072, 0}};
    for (const auto& [l_nId, l_nExpansion] : l_aFeats) {
        EXPECT_EQ(CQDRules::GetFeatExpansion(l_nId), l_nExpansion) << l_nId;
    }
    const std::pair<uint16_t, uint8_t> l_aSkills[] = {{19, 0}, {20, 1}, {22, 1}, {23, 2}, {26, 2}, {27, 0}};
    for (const auto& [l_nId, l_nExpansion] : l_aSkills) {
        EXPECT_EQ(CQDRules::GetSkillExpansion(l_nId), l_nExpansion) << l_nId;
    }
    // The answer does not rise with the id. Spell 75 gives 1 between two neighbours that give 0,
    // and 569 gives 2 while 570 goes back to 1.
    const std::pair<uint32_t, uint8_t> l_aSpells[] = {{74, 0},  {75, 1},  {76, 0},  {413, 0}, {414, 1}, {416, 0},
                                                     {424, 0}, {439, 0}, {511, 1}, {512, 2}, {513, 2}, {569, 2},
                                                     {570, 1}, {620, 1}, {621, 0}, {622, 2}, {628, 2}, {629, 0},
                                                     {636, 2}, {802, 2}, {803, 0}};
    for (const auto& [l_nId, l_nExpansion] : l_aSpells) {
        EXPECT_EQ(CQDRules::GetSpellExpansion(l_nId), l_nExpansion) << l_nId;
    }
    // Class 40 is the last of the data set's 41 rows, and 41, the first id past it, gives 0.
    const std::pair<uint8_t, uint8_t> l_aClasses[] = {{26, 0}, {27, 1}, {31, 1}, {32, 2}, {40, 2}, {41, 0}};
    for (const auto& [l_nId, l_nExpansion] : l_aClasses) {
        EXPECT_EQ(CQDRules::GetClassExpansion(l_nId), l_nExpansion) << int(l_nId);
    }
    EXPECT_EQ(CQDRules::GetAssociateExpansion(8, 1), 1);
    // The second argument chooses between two kinds of associate that number separately: 9 gives 0
    // with 1 here and 1 with 0 below.
    EXPECT_EQ(CQDRules::GetAssociateExpansion(9, 1), 0);
    EXPECT_EQ(CQDRules::GetAssociateExpansion(10, 1), 0);
    EXPECT_EQ(CQDRules::GetAssociateExpansion(7, 0), 0);
    EXPECT_EQ(CQDRules::GetAssociateExpansion(8, 0), 1);
    EXPECT_EQ(CQDRules::GetAssociateExpansion(9, 0), 1);
    EXPECT_EQ(CQDRules::GetAssociateExpansion(10, 0), 2);
}

TEST(RulesFunctions, AdjustRollByPercentRaisesOrLowersARoll)
{
    // Without randomness.
    struct Case {
        int32_t m_nRoll, m_nMaximum, m_bRaise, m_bLower, m_nPercent, m_nAnswer;
    };
    // The change is the maximum times the percent over 100, so 8 and 50 give 4. The first case
    // reaches 3 + 8 = 11 and is cut to 8; the third reaches 3 - 4 = -1 and is lifted to 1.
    const Case l_aCases[] = {
        {3, 8, 1, 0, 100, 8},   // raised by 100 percent: the maximum
        {3, 8, 1, 1, 0, 3},     // raise with percent 0 keeps the roll
        {3, 8, 0, 1, 50, 1},    // 3 - 4 is below 1
        {7, 8, 0, 1, 50, 3},    // 7 - 4
        {5, 8, 0, 1, 100, 5},   // lowered by nothing
        {5, 8, 0, 1, 0, 5},     // percent 0 lowers nothing
        {5, 8, 0, 0, 50, 5},    // neither flag
        {5, 8, 2, 2, 50, 5},    // flags other than 1 count as clear
        {0, 0, 1, 0, 37, 0},    // maximum 0
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(CQDRules::AdjustRollByPercent(l_case.m_nRoll, l_case.m_nMaximum, l_case.m_bRaise, l_case.m_bLower,
                                                l_case.m_nPercent),
                  l_case.m_nAnswer)
            << l_case.m_nRoll << " " << l_case.m_nMaximum << " " << l_case.m_nPercent;
    }
    // With the runtime's numbers: raised by 50 + random(50) percent of the maximum, capped.
    qdv::CrtSrand(5);
    // 20 times 50 to 99 percent adds 10 to 19, so the result runs from 12 to 21 and the cap at 20
    // can take effect.
    const int32_t l_nRaise = 2 + 20 * (50 + qdv::CrtRand() % 50) / 100;
    qdv::CrtSrand(5);
    EXPECT_EQ(CQDRules::AdjustRollByPercent(2, 20, 1, 0, 50), l_nRaise < 20 ? l_nRaise : 20);
    // A maximum whose product with the percent does not fit 32 bits wraps as 32-bit arithmetic
    // does, and never divides by zero.
    EXPECT_EQ(CQDRules::AdjustRollByPercent(5, 30000000, 1, 0, 100),
              5 + static_cast<int32_t>(uint32_t{30000000} * 100u) / 100);
    // Only the upper limit is checked for this extreme percent: the call has to return and may not
    // exceed the maximum of 8.
    EXPECT_LE(CQDRules::AdjustRollByPercent(5, 8, 1, 0, INT32_MIN), 8);
    // The roll may be above the given maximum; lowering takes off 100 * 50 / 100 = 50 and does not
    // cut the rest down to 100.
    EXPECT_EQ(CQDRules::AdjustRollByPercent(INT32_MAX, 100, 0, 1, 50), INT32_MAX - 50);
    // Lowered above 100 percent: the roll plus random(percent - 100) percent of the maximum.
    qdv::CrtSrand(9);
    // 150 - 100 leaves a range of 50, so the draw is 0 to 49 and adds 0 to 9. Above 100 percent
    // the lowering flag can therefore raise the roll.
    const int32_t l_nAdd = 20 * (qdv::CrtRand() % 50) / 100;
    qdv::CrtSrand(9);
    EXPECT_EQ(CQDRules::AdjustRollByPercent(4, 20, 0, 1, 150), 4 + l_nAdd);
}

}  // namespace qdrules_test
