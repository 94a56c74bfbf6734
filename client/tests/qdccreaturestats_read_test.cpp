// Reading character files into the client's statistics: the files are made by the tests' own
// character writer, the rules come from the rules data set (with a wider skill table where the mask
// is checked).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "lumarin/lumerrorlog.h"
#include "tavbase/resgff.h"
#include "testsupport/characterfilewriter.h"
#include "testsupport/rulestest.h"

namespace qdccreaturestats_read_test {

using qdv::test::CharacterClass;
using qdv::test::CharacterFileContent;
using qdv::test::CharacterMemorizedSpell;

constexpr uint8_t kWizard = 10;
constexpr uint8_t kCleric = 2;
// A new record already holds class 4 at level 1 in its first slot, so a file that names a fighter
// there does not by itself prove that the class was read. The tests that depend on the class id
// mostly use the wizard for that reason.
constexpr uint8_t kFighter = 4;
constexpr uint8_t kGoblin = 8;
constexpr uint16_t kFireball = 6;       // wizard level 3
constexpr uint16_t kMagicMissile = 2;   // wizard level 1
constexpr uint16_t kAcidSplash = 0;     // wizard level 0
constexpr uint16_t kBless = 1;          // cleric level 1, no wizard level

// Sets the id and the level and leaves school, domains and spell lists as the struct has them, so
// a test adds just the fields it is about. The parameters are signed and wider than the record's
// bytes on purpose: -1 stands for an empty slot, and a level such as 0x0103 can be written to see
// how it is cut down.
CharacterClass Class(int32_t a_nClass, int16_t a_nLevel)
{
    CharacterClass l_class;
    l_class.classId = a_nClass;
    l_class.level = a_nLevel;
    return l_class;
}

// Shared fixture: a test describes a character, calls Rules, builds a record and hands both to
// Read. The record has to come after Rules, because its skill count is taken from the rules in
// force; SkillMaskTest expects 34 skills before anything has been read.
class StatsReadTest : public qdv::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The log goes into this test's own install folder, where ErrorLog reads it back, so
        // messages of other tests do not mix in. The path comes from m_install, hence the base
        // SetUp first.
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
    }
    void TearDown() override
    {
        // The log path is set through a free function and so outlives the fixture object. Without
        // this step later tests would go on writing to the folder of a finished one.
        SetLumErrorLogPath("LM_ERROR.LOG");
        RulesTest::TearDown();
    }

    // The data set without the tables the test wrote itself.
    void Rules(const std::vector<std::string>& a_ownTables = {})
    {
        // Tables named in a_ownTables are left out of the install, or the standard ones would
        // replace what the test wrote. A test therefore calls WriteTable first and then passes the
        // same names here; MakeRules comes last because it builds the rules from the installed
        // tables.
        InstallRules(a_ownTables);
        MakeRules();
    }

    // Reads the file into r_stats; false when the bytes are not a GFF.
    static bool Read(const CharacterFileContent& a_content, CQDCCreatureStats& r_stats)
    {
        // The bytes stay in scope until ReadGff has returned, so the pointer given to the GFF
        // remains valid for the whole read, whether or not the GFF keeps a copy.
        const std::vector<uint8_t> l_bytes = qdv::test::CharacterFileWriterBytes(a_content);
        CResGFF l_gff;
        CResGFFStructRef l_top;
        // Both calls report failure with 0. The short circuit means that the top-level struct is
        // not asked for when loading has already failed.
        if (l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) == 0 ||
            l_gff.GetTopLevelStruct(&l_top) == 0) {
            return false;
        }
        // The record is read into as it stands, without a reset, which lets a test fill fields
        // beforehand and see which of them survive. A true result says just that the bytes opened
        // as a GFF; values the read rejects show in the record and in the log.
        r_stats.ReadGff(&l_gff, &l_top);
        return true;
    }

    std::string ErrorLog() const { return m_install.ReadFile("LM_ERROR.LOG"); }
};

// ---- The class list ----

struct ClassListCase {
    // Becomes the last part of the test's name through the lambda of the instantiation, so it must
    // be unique and made of letters, digits and underscores.
    const char* name;
    std::vector<CharacterClass> classes;
    // The class count after the read, which can be lower than the number of entries in the file.
    uint8_t count;
    // An empty slot is expected as class 255 with level 0.
    uint8_t classes0to2[3];
    uint8_t levels0to2[3];
};

// GoogleTest finds this overload by argument lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ClassListCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ClassList : public StatsReadTest, public ::testing::WithParamInterface<ClassListCase> {};

// Each case is read into a new record, which starts with one class, 4 at level 1, and two empty
// slots. Whatever a case leaves out of the file therefore shows up as these starting values.
TEST_P(ClassList, FillsTheSlotsAndTrimsTheCount)
{
    Rules();
    const ClassListCase& l_case = GetParam();
    CharacterFileContent l_file;
    l_file.classes = l_case.classes;
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nNumClasses, l_case.count);
    // All three slots are compared, those past the count too, so a rejected entry that left its
    // class or level behind would be noticed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_stats.m_ClassInfo[i].m_nClass, l_case.classes0to2[i]) << "slot " << i;
        EXPECT_EQ(l_stats.m_ClassInfo[i].m_nLevel, l_case.levels0to2[i]) << "slot " << i;
    }
}

// Leaves the class id unset, so the entry carries a level and no id. That differs from an id of
// -1, which empties the slot.
CharacterClass WithoutClassId(int16_t a_nLevel)
{
    CharacterClass l_class;
    l_class.level = a_nLevel;
    return l_class;
}

// The level 0x0103 is 259, and its low byte gives 3. A level of 0 is not stored, so the first slot
// stays at the 1 it started with. A class of -1 leaves 255 in its slot, its level is dropped as
// well, and the count ends before that slot: classes 4, 10 and -1 give a count of 2. Without an id
// the slot keeps class 4 and still takes the level 5. Of five entries the last two have no slot
// and are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassList,
    ::testing::Values(
        ClassListCase{"FiveEntriesGiveThreeClasses",
                      {Class(4, 2), Class(10, 3), Class(2, 4), Class(1, 5), Class(7, 6)},
                      3,
                      {4, 10, 2},
                      {2, 3, 4}},
        ClassListCase{
            "SecondClassMinusOneEndsWithOneClass", {Class(10, 2), Class(-1, 3)}, 1, {10, 255, 255}, {2, 0, 0}},
        ClassListCase{"ClassLevelZeroKeepsTheLevel", {Class(10, 0)}, 1, {10, 255, 255}, {1, 0, 0}},
        ClassListCase{"LevelTakesTheLowByte", {Class(10, 0x0103)}, 1, {10, 255, 255}, {3, 0, 0}},
        ClassListCase{"MissingClassIdKeepsTheSlotsClass", {WithoutClassId(5)}, 1, {4, 255, 255}, {5, 0, 0}},
        ClassListCase{"ThirdSlotEmptyGivesTwo", {Class(4, 1), Class(10, 1), Class(-1, 1)}, 2, {4, 10, 255}, {1, 1, 0}},
        // A hostile id would index past the class table: the slot is left empty and then the
        // count trimmed.
        ClassListCase{"UnknownClassIdLeavesTheSlotEmpty", {Class(4, 2), Class(77, 9)}, 1, {4, 255, 255}, {2, 0, 0}},
        ClassListCase{"EmptyListChangesNothing", {}, 1, {4, 255, 255}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<ClassListCase>& a_info) { return a_info.param.name; });

// Both classes carry a school and a domain, and each may keep just the kind that belongs to it.
// The values differ from the starting ones, so a field read for the wrong class would show.
TEST_F(StatsReadTest, SchoolAndDomainsAreReadForTheirClassesOnly)
{
    Rules();
    CharacterFileContent l_file;
    CharacterClass l_wizard = Class(kWizard, 1);
    l_wizard.school = 3;
    // Planted to be ignored: the wizard's first domain must stay at the starting 255.
    l_wizard.domain1 = 7;
    CharacterClass l_cleric = Class(kCleric, 1);
    l_cleric.school = 4;
    // Domain 0 is a real domain and must not be taken for a missing one, which is 255.
    l_cleric.domain1 = 0;
    l_cleric.domain2 = 2;
    l_file.classes = {l_wizard, l_cleric};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.GetSchool(0), 3);
    EXPECT_EQ(l_stats.GetDomain1(0), 255);
    EXPECT_EQ(l_stats.GetSchool(1), 0);
    EXPECT_EQ(l_stats.GetDomain1(1), 0);
    EXPECT_EQ(l_stats.GetDomain2(1), 2);
}

TEST_F(StatsReadTest, AnUnknownClassIsLogged)
{
    Rules();
    CharacterFileContent l_file;
    // The message counts slots from 0, so the second entry is reported as slot 1.
    l_file.classes = {Class(kFighter, 1), Class(200, 1)};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_NE(ErrorLog().find("class 200 of slot 1 is not in the class table"), std::string::npos) << ErrorLog();
}

// ---- Spell lists ----

TEST_F(StatsReadTest, AKnownSpellGoesToTheListOfItsOwnLevel)
{
    Rules();
    CharacterFileContent l_file;
    CharacterClass l_wizard = Class(kWizard, 5);
    // Level 3, level 1 and level 0 spells all in the file's level-0 list; bless has no wizard level
    // and spell 999 is not in the table.
    l_wizard.known[0] = std::vector<uint16_t>{kFireball, kMagicMissile, kAcidSplash, kBless, 999};
    // A second copy of the same spell, filed under level 9. It must join the first one in the
    // level 3 list, since the list a spell stands in does not decide its level.
    l_wizard.known[9] = std::vector<uint16_t>{kFireball};
    l_file.classes = {l_wizard};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    // Two entries, one from each file list: known spells are not checked for duplicates.
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[3], (std::vector<int32_t>{kFireball, kFireball}));
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[1], std::vector<int32_t>{kMagicMissile});
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[0], std::vector<int32_t>{kAcidSplash});
    // Level 9 is among the empty ones although the file had a list there. Bless and spell 999
    // appear nowhere, as neither has a wizard level to go by.
    for (int j : {2, 4, 5, 6, 7, 8, 9}) {
        EXPECT_TRUE(l_stats.m_ClassInfo[0].m_aKnownSpells[j].empty()) << "level " << j;
    }
}

TEST_F(StatsReadTest, AMemorizedListSetsTheSlotCountOfItsLevel)
{
    Rules();
    CQDCCreatureStats l_stats;
    l_stats.m_ClassInfo[0].m_nClass = kWizard;
    // Level 2 starts with six slots, more than the file lists, so the read has to shrink the count
    // to 4.
    l_stats.SetNumMemorizedSpells(0, 2, 6);
    // The slots are filled with a spell that the file does not list, which makes a slot the read
    // skipped distinguishable from one it wrote.
    for (uint8_t k = 0; k < 6; ++k) {
        ASSERT_EQ(l_stats.SetMemorizedSpellChecked(0, 2, k, kMagicMissile, 0, 0), 1);
    }
    CharacterFileContent l_file;
    CharacterClass l_wizard = Class(kWizard, 5);
    // Each entry gives the spell, the domain flag and the metamagic, in this order. The third
    // entry is a spell the table lacks, placed before a good one to see that it still takes up its
    // position.
    l_wizard.memorized[2] = std::vector<CharacterMemorizedSpell>{
        {kFireball, 0, 4}, {kFireball, 1, 0}, {999, 0, 0}, {kAcidSplash, 0, 0}};
    // A list that is present but empty is a list of length 0, and level 1 ends with no slots.
    l_wizard.memorized[1] = std::vector<CharacterMemorizedSpell>{};
    l_file.classes = {l_wizard};
    ASSERT_TRUE(Read(l_file, l_stats));
    // The count is the length of the file's list, the unknown spell included. It is asserted
    // because the checks below read slots 0 to 3.
    ASSERT_EQ(l_stats.GetNumMemorizedSpells(0, 2), 4);
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 2, 0), kFireball);
    EXPECT_EQ(l_stats.GetMemorizedSpellMetaMagic(0, 2, 0), 4);
    EXPECT_EQ(l_stats.GetMemorizedSpellDomainLevel(0, 2, 0), 0);
    // A domain spell is memorized at the level of its list.
    EXPECT_EQ(l_stats.GetMemorizedSpellDomainLevel(0, 2, 1), 2);
    // A spell the table lacks leaves what the slot held.
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 2, 2), kMagicMissile);
    // The spell stays at the index it has in the file, and at level 2 although its own level is 0:
    // memorized lists, unlike the known ones, are not sorted by the spell's level.
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 2, 3), kAcidSplash);
    EXPECT_EQ(l_stats.GetMemorizedSpellReady(0, 2, 3), 0);
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 1), 0);
}

TEST_F(StatsReadTest, SpellListsAreReadOnlyForTheSlotsInUse)
{
    Rules();
    CharacterFileContent l_file;
    CharacterClass l_wizard = Class(kWizard, 1);
    l_wizard.known[1] = std::vector<uint16_t>{kMagicMissile};
    // The second slot stays empty, so the count ends at 1 and the wizard's list is not read.
    l_file.classes = {Class(kFighter, 1), Class(-1, 1), l_wizard, l_wizard};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    // The count stops at the first empty slot. It is not the number of filled slots, which would
    // be 2 here.
    EXPECT_EQ(l_stats.m_nNumClasses, 1);
    // The third slot did receive its class, so the missing spells below come from the count and
    // not from a class that was never stored. The fourth entry has no slot.
    EXPECT_EQ(l_stats.m_ClassInfo[2].m_nClass, kWizard);
    EXPECT_EQ(l_stats.GetNumKnownSpells(2, 1), 0);
}

// An id of 255 equals the mark of an empty slot. In a later slot that would trim the count, but
// here it is the first slot, the count stays at 1, and the slot in use must not go on holding the
// empty mark, so it becomes class 0.
TEST_F(StatsReadTest, AnEmptySlotInUseReadsAsClass0)
{
    Rules();
    CharacterFileContent l_file;
    l_file.classes = {Class(255, 2)};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nNumClasses, 1);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nClass, 0);
}

// ---- Scalars, abilities and alignment ----

TEST_F(StatsReadTest, ScalarsAndTextsOfTheRootStruct)
{
    Rules();
    CharacterFileContent l_file;
    l_file.firstName = {{0, "Ann"}};
    // The number is the language of the text. The name exists just in language 2, and the read
    // does not fall back to it.
    l_file.lastName = {{2, "Lee"}};
    l_file.description = {{0, "A tester."}, {1, "Ein Tester."}};
    l_file.age = 31;
    l_file.deity = "Tyche";
    l_file.gender = 1;
    l_file.race = 1;
    l_file.subrace = "Wood";
    l_file.startingPackage = 4;
    l_file.armorClass = -3;
    l_file.levelUpClass = 2;
    l_file.hitPoints = 11;
    l_file.maxHitPoints = 19;
    l_file.experience = 4500;
    l_file.reflexSave = -2;
    l_file.willSave = 3;
    l_file.fortitudeSave = 4;
    // Feat 3 stands in the list twice and is kept once, at its first position.
    l_file.feats = std::vector<uint16_t>{3, 5, 3};
    l_file.combatNumAttacks = 3;
    CQDCCreatureStats l_stats;
    // A stale value, set to prove that the read discards it: 255 marks the bonus as not computed
    // yet.
    l_stats.m_nBaseAttackBonus = 4;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_STREQ(l_stats.m_sFirstName.CStr(), "Ann");
    EXPECT_TRUE(l_stats.m_sLastName.IsEmpty()) << "a last name only in another language";
    // With an empty last name no blank is left at the end.
    EXPECT_STREQ(l_stats.GetFullName().CStr(), "Ann");
    EXPECT_STREQ(l_stats.m_sDescription.CStr(), "A tester.");
    EXPECT_EQ(l_stats.m_nAge, 31);
    EXPECT_STREQ(l_stats.m_sDeity.CStr(), "Tyche");
    EXPECT_EQ(l_stats.m_nGender, 1);
    EXPECT_EQ(l_stats.m_nRace, 1);
    EXPECT_STREQ(l_stats.GetRaceText().CStr(), "Wood");
    EXPECT_EQ(l_stats.m_nStartingPackage, 4);
    EXPECT_EQ(l_stats.m_nArmorClass, -3);
    EXPECT_EQ(l_stats.m_nLevelUpClass, 2);
    EXPECT_EQ(l_stats.m_nBaseHitPoints, 11);
    // The maximum and the base hit points are two fields of the file, 19 and 11, and must not be
    // mixed up.
    EXPECT_EQ(l_stats.GetMaxHitPoints(), 19);
    EXPECT_EQ(l_stats.m_nPregameCurrentHitPoints, 19) << "the maximum stands in for a missing PregameCurrent";
    EXPECT_EQ(l_stats.m_nExperience, 4500u);
    EXPECT_EQ(l_stats.m_nReflexSave, -2);
    EXPECT_EQ(l_stats.m_nWillSave, 3);
    EXPECT_EQ(l_stats.m_nFortitudeSave, 4);
    EXPECT_EQ(l_stats.m_aFeats, (std::vector<uint16_t>{3, 5}));
    EXPECT_EQ(l_stats.m_nBaseAttackBonus, 255) << "the attack bonus is computed again on demand";
    EXPECT_EQ(l_stats.GetNumAttacks(), 3);
}

// Values are put into the record first and a file with little more than a name is read over them,
// so anything the read resets for want of a field would show.
TEST_F(StatsReadTest, AMissingFieldKeepsTheCurrentValue)
{
    Rules();
    CQDCCreatureStats l_stats;
    l_stats.m_nAge = 40;
    l_stats.m_nRace = 2;
    l_stats.m_nGoodEvil = 30;
    l_stats.m_nExperience = 77;
    // Just the base score is set here. The check at the end looks at the effective score, which
    // shows that the effective scores are worked out on every read, from the kept base values and
    // race, even when the file has no abilities.
    l_stats.m_anBaseAbilities[CQDCCreatureStats::kWisdom] = 13;
    CharacterFileContent l_file;
    l_file.firstName = {{0, "Bo"}};
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nAge, 40);
    EXPECT_EQ(l_stats.m_nRace, 2);
    EXPECT_EQ(l_stats.m_nGoodEvil, 30);
    EXPECT_EQ(l_stats.m_nExperience, 77u);
    EXPECT_EQ(l_stats.m_anAbilities[CQDCCreatureStats::kWisdom], 13);
}

// What the file holds on the two axes, then what the record must hold after the read.
struct AlignmentCase {
    const char* name;
    uint8_t goodEvil;
    uint8_t lawfulChaotic;
    uint8_t storedGoodEvil;
    uint8_t storedLawfulChaotic;
};

void PrintTo(const AlignmentCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class Alignment : public StatsReadTest, public ::testing::WithParamInterface<AlignmentCase> {};

// The upper end is the one that needs a bound, since an unsigned byte cannot go below 0.
TEST_P(Alignment, IsBoundTo100)
{
    Rules();
    const AlignmentCase& l_case = GetParam();
    CharacterFileContent l_file;
    l_file.goodEvil = l_case.goodEvil;
    l_file.lawfulChaotic = l_case.lawfulChaotic;
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nGoodEvil, l_case.storedGoodEvil);
    EXPECT_EQ(l_stats.m_nLawfulChaotic, l_case.storedLawfulChaotic);
}

// 150 and 255 come down to 100, while 0, 40 and 100 pass unchanged. The cases exceed the limit on
// one axis at a time, so a bound applied to the wrong axis would fail.
INSTANTIATE_TEST_SUITE_P(Cases, Alignment,
                         ::testing::Values(AlignmentCase{"GoodEvil150", 150, 40, 100, 40},
                                           AlignmentCase{"Both100", 100, 100, 100, 100},
                                           AlignmentCase{"LawfulChaotic255", 0, 255, 0, 100}),
                         [](const ::testing::TestParamInfo<AlignmentCase>& a_info) { return a_info.param.name; });

TEST_F(StatsReadTest, EffectiveScoresAddTheRaceAndStayWithin0To255)
{
    Rules();
    CharacterFileContent l_file;
    l_file.race = kGoblin;  // strength -2, dexterity +2, charisma -2
    // The order is strength, dexterity, constitution, intelligence, wisdom, charisma. With the
    // goblin's adjustments strength becomes 1 - 2 = -1, held at 0, dexterity 254 + 2 = 256, held
    // at 255, and charisma 0 - 2, held at 0. Sums made directly in a byte would wrap.
    l_file.abilities = std::array<uint8_t, 6>{1, 254, 10, 11, 12, 0};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    using S = CQDCCreatureStats;
    // The base score stays as the file has it; the adjustment goes into the effective score alone.
    EXPECT_EQ(l_stats.m_anBaseAbilities[S::kStrength], 1);
    EXPECT_EQ(l_stats.m_anAbilities[S::kStrength], 0) << "must not wrap to 255";
    EXPECT_EQ(l_stats.m_anAbilities[S::kDexterity], 255) << "must not wrap to 0";
    EXPECT_EQ(l_stats.m_anAbilities[S::kConstitution], 10);
    EXPECT_EQ(l_stats.m_anAbilities[S::kIntelligence], 11);
    EXPECT_EQ(l_stats.m_anAbilities[S::kWisdom], 12);
    EXPECT_EQ(l_stats.m_anAbilities[S::kCharisma], 0);
}

TEST_F(StatsReadTest, AnUnknownRaceKeepsTheRaceAndItsAdjustments)
{
    Rules();
    CharacterFileContent l_file;
    l_file.race = 200;
    l_file.abilities = std::array<uint8_t, 6>{10, 10, 10, 10, 10, 10};
    CQDCCreatureStats l_stats;
    // The fallback is the race the record already has, not a fixed one, so a race with adjustments
    // is set to make it visible.
    l_stats.m_nRace = kGoblin;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nRace, kGoblin);
    // 10 - 2 = 8: the goblin's strength adjustment is still applied after the file's race was
    // refused.
    EXPECT_EQ(l_stats.m_anAbilities[CQDCCreatureStats::kStrength], 8);
    EXPECT_NE(ErrorLog().find("race 200 is not in the race table"), std::string::npos) << ErrorLog();
}

// ---- Portrait ----

struct PortraitCase {
    const char* name;
    // An empty optional leaves the field out of the file, which is not the same as writing an id
    // or a name that leads nowhere.
    std::optional<uint16_t> portraitId;
    std::optional<std::string> portrait;
    uint8_t gender;
    const char* expected;
    uint16_t expectedId;
};

void PrintTo(const PortraitCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class Portrait : public StatsReadTest, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(Portrait, FallsBackToTheDefaultFaceOfTheGender)
{
    // The custom portrait has its medium-size image in the override folder; row 1 of the portrait
    // table names another.
    ASSERT_TRUE(m_install.WriteFile("override/po_custom_m.tga", "image"));
    // Written before Rules, which is told to leave this table alone.
    WriteTable("portraits", "   Label  BaseResRef\n0  A      hu_m_01_\n1  B      el_f_02_\n");
    Rules({"portraits"});
    const PortraitCase& l_case = GetParam();
    CharacterFileContent l_file;
    l_file.portraitId = l_case.portraitId;
    l_file.portrait = l_case.portrait;
    l_file.gender = l_case.gender;
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_STREQ(l_stats.m_cPortrait.GetResRefStr().CStr(), l_case.expected);
    EXPECT_EQ(l_stats.m_nPortraitId, l_case.expectedId);
}

// A row of the portrait table wins over the portrait name: id 1 gives el_f_02_ with po_ in front,
// although po_custom_ has an image. The name counts when the id is 0xfffe and its image exists. A
// name without an image, or no portrait at all, gives the default face and id 0xffff. Gender 1
// gets the female face, and gender 2 the male one, like gender 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Portrait,
    ::testing::Values(PortraitCase{"MissingImageMale", std::nullopt, "po_nothere_", 0, "po_hu_m_99_", 0xffff},
                      PortraitCase{"MissingImageFemale", std::nullopt, "po_nothere_", 1, "po_hu_f_99_", 0xffff},
                      PortraitCase{"NoPortraitAtAllOtherGender", std::nullopt, std::nullopt, 2, "po_hu_m_99_", 0xffff},
                      PortraitCase{"ExistingImageIsKept", 0xfffe, "po_custom_", 1, "po_custom_", 0xfffe},
                      PortraitCase{"RowOfThePortraitTable", 1, "po_custom_", 0, "po_el_f_02_", 1}),
    [](const ::testing::TestParamInfo<PortraitCase>& a_info) { return a_info.param.name; });

// ---- Skills ----

class SkillMaskTest : public StatsReadTest {
protected:
    // 34 skills: skill 0 usable untrained by every class, skill 1 usable untrained by no class,
    // skills 2 and 33 trained only; the rest untrained for all classes.
    void SetUp() override
    {
        StatsReadTest::SetUp();
        std::string l_sTable = "   Label  Name  Untrained  KeyAbility  AllClassesCanUse\n";
        // 34 rows are more than the bits of a 32-bit word. If the mask were one such word, skill
        // 33 would fall on the bit of skill 1, as 33 - 32 = 1.
        for (int i = 0; i < 34; ++i) {
            const bool l_bTrained = i == 2 || i == 33;
            const bool l_bNoClass = i == 1;
            // Skill 1 is usable untrained and yet closed to classes that do not list it, while
            // skills 2 and 33 need a rank. This keeps the two reasons for a skill being unusable
            // apart.
            l_sTable += std::to_string(i) + "  S" + std::to_string(i) + "  200  " + (l_bTrained ? "0" : "1") +
                        "  DEX  " + (l_bNoClass || l_bTrained ? "0" : "1") + "\n";
        }
        WriteTable("skills", l_sTable);
        // The fighter's own skill table names skill 3 alone, so it does not open skill 1 to him.
        WriteTable("qd_skill_fight", "   SkillLabel  SkillIndex  ClassSkill\n0  S3  3  1\n");
        Rules({"skills", "qd_skill_fight"});
    }
};

TEST_F(SkillMaskTest, TheMaskFollowsRanksClassesAndIsAsWideAsTheTable)
{
    CharacterFileContent l_file;
    l_file.classes = {Class(kFighter, 1)};
    std::vector<uint8_t> l_ranks(34, 0);
    l_ranks[1] = 20;  // untrained, but no class of the creature may use it
    l_ranks[2] = 1;   // trained only, one rank
    l_ranks[33] = 0;
    l_file.skillRanks = l_ranks;
    CQDCCreatureStats l_stats;
    ASSERT_EQ(l_stats.GetNumSkills(), 34);
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_TRUE(l_stats.IsSkillUsable(0));
    EXPECT_FALSE(l_stats.IsSkillUsable(1)) << "however high its rank";
    EXPECT_TRUE(l_stats.IsSkillUsable(2));
    EXPECT_FALSE(l_stats.IsSkillUsable(33)) << "skill 33 has a bit of its own";
    // The rank is stored although the skill cannot be used; the mask does not alter the ranks.
    EXPECT_EQ(l_stats.GetSkillRank(1), 20);

    // The second read goes into the same record with the ranks of the two trained-only skills
    // exchanged. The mask must be built anew: if bits were just added, skill 2 would stay usable.
    l_ranks[2] = 0;
    l_ranks[33] = 2;
    l_file.skillRanks = l_ranks;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_FALSE(l_stats.IsSkillUsable(2));
    EXPECT_TRUE(l_stats.IsSkillUsable(33));
}

TEST_F(SkillMaskTest, TotalsAddTheKeyAbilityModifierWhereASkillCanBeUsed)
{
    CharacterFileContent l_file;
    // Dexterity 14 gives a modifier of (14 - 10) / 2 = 2, and it is the key ability of every skill
    // in this table. Skill 0 then totals 3 + 2 = 5.
    l_file.abilities = std::array<uint8_t, 6>{10, 14, 10, 10, 10, 10};
    std::vector<uint8_t> l_ranks(34, 0);
    l_ranks[0] = 3;
    l_file.skillRanks = l_ranks;
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.GetSkillTotal(0), 5);
    EXPECT_EQ(l_stats.GetSkillTotal(1), 2) << "untrained: the modifier alone";
    EXPECT_EQ(l_stats.GetSkillTotal(2), 0) << "trained only, no rank";
}

TEST_F(SkillMaskTest, ASkillListLongerThanTheTableIsReadAndDropped)
{
    CharacterFileContent l_file;
    // Six ranks more than the table has skills. They must not make the record's rank list grow.
    l_file.skillRanks = std::vector<uint8_t>(40, 3);
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    // The last rank that has a skill is kept, and asking for the one after it gives 0.
    EXPECT_EQ(l_stats.GetSkillRank(33), 3);
    EXPECT_EQ(l_stats.GetSkillRank(34), 0);
    EXPECT_EQ(l_stats.m_anSkillRanks.size(), 34u);
}

// ---- Hostile files ----

TEST_F(StatsReadTest, ALevelUpSlotBeyondTheThreeSlotsIsLoggedAndTakenAs0)
{
    Rules();
    CharacterFileContent l_file;
    // Valid slots are 0 to 2. The value is used as an index into the class slots, so one outside
    // them may not be kept.
    l_file.levelUpClass = 9;
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nLevelUpClass, 0);
    EXPECT_NE(ErrorLog().find("level-up class slot 9"), std::string::npos) << ErrorLog();
}

TEST_F(StatsReadTest, ReadsWithoutRulesKeepingTheFileIds)
{
    // The pre-game list may show a character before the rules exist: nothing is looked up.
    CharacterFileContent l_file;
    l_file.firstName = {{0, "Ann"}};
    // Without a race table there is nothing to check the id against, so it is stored as read. With
    // rules loaded an unknown race would be refused.
    l_file.race = 3;
    l_file.classes = {Class(kWizard, 3)};
    l_file.skillRanks = std::vector<uint8_t>{1, 2};
    CQDCCreatureStats l_stats;
    ASSERT_TRUE(Read(l_file, l_stats));
    EXPECT_EQ(l_stats.m_nRace, 3);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nClass, kWizard);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nLevel, 3);
    // The skill count comes from the rules, so the two ranks in the file have no place to go.
    EXPECT_EQ(l_stats.GetNumSkills(), 0);
}

}  // namespace qdccreaturestats_read_test
