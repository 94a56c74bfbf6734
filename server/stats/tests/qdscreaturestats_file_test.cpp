/*
 * Checks that creature statistics survive the trip through a GFF file, and that crafted files end
 * with the expected code or clamped value. A test either saves a prepared creature or lets a
 * lambda write fields into a new struct; both ways the struct becomes bytes, is loaded again and
 * is read into a creature made by the fixture. Reading has two stages, and the spell stage runs
 * only when the statistics stage answers 0. Most tests repeat this path through ReadBuilt, which
 * makes a new creature for every call, so cases inside one test do not affect each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "servercreature/qdscreature.h"
#include "spellbookfixture.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace {


class StatsFileTest : public SpellBookTest {
protected:
    // Goes through a real file under the install directory, so the tests read what the writer puts
    // on disk and not its in-memory form. The file name is the same on each call; only the
    // returned string keeps an earlier result, which the round-trip test needs to compare two
    // saves.
    std::string Bytes(CResGFF& a_gff)
    {
        const std::string l_sPath = m_install.Path("stats.gff");
        EXPECT_EQ(a_gff.WriteGFFToPath(l_sPath.c_str()), 1);
        return m_install.ReadFile("stats.gff");
    }

    std::string Save(StatsCreature* a_pCreature)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
        // SaveStats is the only writer called here, yet known spells, memorised slots and special
        // abilities come back in the round trip. One call therefore writes what Read takes in with
        // two.
        a_pCreature->m_pStats->SaveStats(&l_gff, &l_root);
        return Bytes(l_gff);
    }

    // Reads the bytes into the creature: the statistics block, then its spells. Answers the code.
    int Read(const std::string& a_sBytes, StatsCreature* a_pCreature)
    {
        CResGFF l_gff;
        // The reader gets a pointer into a_sBytes, not a string of its own. The argument outlives
        // l_gff, even when it is the temporary passed by ReadBuilt, which lives until that whole
        // call has finished.
        EXPECT_EQ(l_gff.LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size())), 1);
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);
        const int l_nCode = a_pCreature->m_pStats->ReadStatsFromGff(&l_gff, &l_root, &a_pCreature->m_cAppearance, 0, 0);
        // Known and memorised spells belong to class entries, which the statistics stage fills.
        // After a refusal those entries cannot be relied on, so the spell stage is skipped and the
        // caller sees the first stage's code.
        if (l_nCode == 0) {
            a_pCreature->m_pStats->ReadSpellsFromGff(&l_gff, &l_root, 0);
        }
        return l_nCode;
    }

    // A struct built by the writer function, read into a fresh creature (not a player character,
    // human, perception row 3).
    int ReadBuilt(const std::function<void(CResGFF&, CResGFFStructRef&)>& a_write, StatsCreature*& r_pCreature)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2")), 1);
        // The reader takes a label's first field, so the test's own fields come before the defaults.
        a_write(l_gff, l_root);
        // These defaults are written unconditionally, so a test that writes Race 20 produces a
        // struct with two Race fields, 20 and then 7. The reader finds 20 first. Moving these
        // writes above a_write would make every such test silently read the default.
        l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
        l_gff.WriteFieldBYTE(&l_root, 7, "Race");
        l_gff.WriteFieldBYTE(&l_root, 3, "PerceptionRange");
        // The caller's pointer is replaced before the read, so the creature can be inspected
        // whatever the code is. Tests call this several times with the same variable and see just
        // the latest creature.
        r_pCreature = NewCreature();
        r_pCreature->m_pStats->m_nRace = 7;
        return Read(Bytes(l_gff), r_pCreature);
    }

    static void AddClass(CResGFF& r_gff, CResGFFListRef& r_list, int32_t a_nClass, int16_t a_nLevel)
    {
        CResGFFStructRef l_element;
        ASSERT_TRUE(r_gff.AddListElement(&l_element, &r_list, 2));
        r_gff.WriteFieldINT(&l_element, a_nClass, "Class");
        r_gff.WriteFieldSHORT(&l_element, a_nLevel, "ClassLevel");
    }

    // A player character of three classes with history, skills, feats, spells and abilities.
    StatsCreature* Hero()
    {
        // The order fixes the entry indexes used below: cleric 0, sorcerer 1, wizard 2. The levels
        // add up to 6, which is why six history records are made further down.
        StatsCreature* l_pCreature = Caster({{kCleric, 3}, {kSorcerer, 2}, {kWizard, 1}});
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        r_stats.m_bIsPC = 1;
        r_stats.m_sDeity = "Ilmar";
        // Entry 2 is the last one in use. A lower number would not read back unchanged, because
        // the reader raises it to the last entry.
        r_stats.m_nLevelUpClassEntry = 2;
        r_stats.m_aClasses[0].m_nDomain1 = 0;
        r_stats.m_aClasses[2].m_nSchool = 4;
        r_stats.m_aBodyParts[9] = 7;
        // 300 does not fit in a byte (its low byte is 44), so a save or read that narrowed the
        // tail to eight bits would show up.
        r_stats.m_nTail = 300;
        // Must come before the records are indexed: the lines below change records 1 to 4 of the
        // six created here.
        SetHistory(r_stats, kCleric, 6);
        r_stats.m_lstLevelStats[1]->m_nAbilityGain = 4;
        r_stats.m_lstLevelStats[2]->m_lstKnownList[2].Add(kHold);
        r_stats.m_lstLevelStats[3]->m_lstKnownRemoveList[0].Add(kAcid);
        r_stats.m_lstLevelStats[3]->SetSkillRank(1, 2);
        r_stats.m_lstLevelStats[4]->AddFeat(12);
        r_stats.SetBaseSkillRank(1, 4);
        r_stats.SetBaseSkillRank(3, 2);
        r_stats.AddFeat(5);  // two uses a day
        r_stats.AddFeat(12);
        // Feat 5 has to be held before a use can be taken from it. Two uses less one leaves 1, a
        // value that differs from both the full and the empty count.
        r_stats.DecrementFeatRemainingUses(5);
        r_stats.AddKnownSpell(1, kHold);
        r_stats.AddKnownSpell(1, kAcid);
        r_stats.AddKnownSpell(2, kFireball);
        // The slots are worked out from the class levels here, and the SetMemorizedSpell calls
        // below need them to exist. Each of those calls answers 1 when the copy was accepted.
        r_stats.RecomputeSpellSlots();
        EXPECT_EQ(r_stats.SetMemorizedSpell(0, 0, kBless, 0, 0, 1), 1);
        // Uses slot 0 again, but the 2 in the fourth argument sends this copy to another level:
        // the round-trip test finds a domain copy in entry 0, level 2, slot 0. Hold takes slot 1
        // of entry 0 right after it.
        EXPECT_EQ(r_stats.SetMemorizedSpell(0, 0, kBless, 2, 0, 1), 1);
        EXPECT_EQ(r_stats.SetMemorizedSpell(0, 1, kHold, 0, 0, 1), 1);
        EXPECT_EQ(r_stats.SetMemorizedSpell(2, 0, kAcid, 0, 0, 1), 1);
        r_stats.ReadySpellLevel(1);
        // Set by hand after the recompute, so 4 and 2 are the counts the file has to carry, as if
        // some castings had been used up.
        r_stats.m_aClasses[1].m_aSpellsPerDayLeft[0] = 4;
        r_stats.m_aClasses[1].m_aSpellsPerDayLeft[1] = 2;
        EXPECT_EQ(r_stats.AddSpecialAbility(kStorm, 1, 9), 1);
        EXPECT_EQ(r_stats.AddSpecialAbility(kWard, 0, 3), 1);
        return l_pCreature;
    }
};

// Compares in two ways. The named fields show which value was lost, and would also catch a value
// the writer never stores; the byte comparison at the end catches differences in fields that no
// line here names.
TEST_F(StatsFileTest, ThreeClassCharacterReadsBackEqualAndSavesTheSameBytes)
{
    StatsCreature* l_pHero = Hero();
    const std::string l_sFirst = Save(l_pHero);
    StatsCreature* l_pCopy = NewCreature();
    ASSERT_EQ(Read(l_sFirst, l_pCopy), 0);
    const CQDSCreatureStats& l_a = *l_pHero->m_pStats;
    const CQDSCreatureStats& l_b = *l_pCopy->m_pStats;
    EXPECT_EQ(std::string(l_b.m_sDeity.CStr()), "Ilmar");
    // The entry that takes the next level reads back as at least the last entry in use.
    EXPECT_EQ(l_b.m_nLevelUpClassEntry, 2);
    EXPECT_EQ(l_b.m_aBodyParts[9], 7);
    EXPECT_EQ(l_b.m_nTail, 300);
    ASSERT_EQ(l_b.m_nNumClasses, 3);
    for (uint8_t e = 0; e < 3; ++e) {
        const CQDSCreatureClass& l_x = l_a.m_aClasses[e];
        const CQDSCreatureClass& l_y = l_b.m_aClasses[e];
        EXPECT_EQ(l_y.m_nClass, l_x.m_nClass);
        EXPECT_EQ(l_y.m_nLevel, l_x.m_nLevel);
        EXPECT_EQ(l_y.m_nDomain1, l_x.m_nDomain1);
        EXPECT_EQ(l_y.m_nSchool, l_x.m_nSchool);
        for (uint8_t n = 0; n < 10; ++n) {
            // The entry and level are cast to int for the message because a uint8_t would be
            // printed as a character.
            EXPECT_EQ(l_y.m_lstKnownSpells[n], l_x.m_lstKnownSpells[n]) << int(e) << "/" << int(n);
            EXPECT_EQ(l_y.m_aSpellsPerDayLeft[n], l_x.m_aSpellsPerDayLeft[n]);
            // Fatal on a mismatch, since the slot loop runs to the original's count and would
            // otherwise ask the copy for slots it does not have.
            ASSERT_EQ(l_y.GetNumberMemorizedSpellSlots(n), l_x.GetNumberMemorizedSpellSlots(n));
            for (uint8_t s = 0; s < l_x.GetNumberMemorizedSpellSlots(n); ++s) {
                EXPECT_EQ(l_y.GetMemorizedSpellInSlot(n, s), l_x.GetMemorizedSpellInSlot(n, s));
                EXPECT_EQ(l_y.GetMemorizedSpellReadyState(n, s), l_x.GetMemorizedSpellReadyState(n, s));
                EXPECT_EQ(l_y.GetMemorizedSpellInSlotDomain(n, s), l_x.GetMemorizedSpellInSlotDomain(n, s));
            }
        }
    }
    EXPECT_EQ(l_b.GetMemorizedSpellIsDomain(0, 2, 0), 1);
    // The records are dereferenced by index just below, so a shorter history has to stop the test
    // here.
    ASSERT_EQ(l_b.m_lstLevelStats.num, 6);
    EXPECT_EQ(l_b.m_lstLevelStats[1]->m_nAbilityGain, 4);
    EXPECT_EQ(l_b.m_lstLevelStats[2]->m_lstKnownList[2].num, 1);
    EXPECT_EQ(l_b.m_lstLevelStats[3]->m_lstKnownRemoveList[0].num, 1);
    EXPECT_EQ(l_b.m_lstLevelStats[3]->GetSkillRank(1), 2);
    EXPECT_EQ(l_b.m_lstLevelStats[4]->m_lstFeats.Contains(12), 1);
    EXPECT_EQ(l_b.GetBaseSkillRank(1), 4);
    EXPECT_EQ(l_b.GetBaseSkillRank(3), 2);
    EXPECT_EQ(l_b.HasFeat(12), 1);
    EXPECT_EQ(l_b.GetFeatRemainingUses(5), 1);
    ASSERT_EQ(l_b.m_lstSpecialAbilities.num, 2);
    EXPECT_EQ(l_b.m_lstSpecialAbilities[0].m_nSpellId, kStorm);
    EXPECT_EQ(l_b.m_lstSpecialAbilities[0].m_nCasterLevel, 9u);
    EXPECT_EQ(l_b.m_lstSpecialAbilities[1].m_nFlags, 0u);
    // Saving the copy must reproduce the first file exactly, so the order of fields and list
    // elements counts as well as their values.
    EXPECT_EQ(Save(l_pCopy), l_sFirst);
}

struct FailureCase {
    const char* m_pName;
    std::function<void(CResGFF&, CResGFFStructRef&)> m_write;
    int m_nCode;
};

// GoogleTest finds this overload through the namespace of FailureCase. Without it a failing case
// would be shown as a dump of the struct's raw bytes.
void PrintTo(const FailureCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Uses WithParamInterface because StatsFileTest already brings in testing::Test; TestWithParam
// would add a second copy of that base.
class StatsFileFailureTest : public StatsFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StatsFileFailureTest, CraftedStructEndsTheReadWithItsCode)
{
    StatsCreature* l_pCreature = nullptr;
    EXPECT_EQ(ReadBuilt(GetParam().m_write, l_pCreature), GetParam().m_nCode);
}

// Writes the entries in the order given, and that order matters to the reader. A first class
// outside the table answers 63765 and a first level of 0 answers 63766, while the same faults in a
// later entry end or thin the list with code 0. The wide parameter types let a test store 256,
// whose low byte is 0, so it counts as level 0.
void Classes(CResGFF& r_gff, CResGFFStructRef& r_root, std::initializer_list<std::pair<int32_t, int16_t>> a_entries)
{
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, &r_root, "ClassList");
    for (const auto& [l_nClass, l_nLevel] : a_entries) {
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 2);
        r_gff.WriteFieldINT(&l_element, l_nClass, "Class");
        r_gff.WriteFieldSHORT(&l_element, l_nLevel, "ClassLevel");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, StatsFileFailureTest,
    ::testing::Values(
        FailureCase{"RaceBeyondTheTable", [](CResGFF& g, CResGFFStructRef& r) { g.WriteFieldBYTE(&r, 20, "Race"); },
                    63762},
        FailureCase{"PerceptionRange12",
                    [](CResGFF& g, CResGFFStructRef& r) { g.WriteFieldBYTE(&r, 12, "PerceptionRange"); }, 63763},
        FailureCase{"PerceptionRowWithoutRanges",
                    [](CResGFF& g, CResGFFStructRef& r) { g.WriteFieldBYTE(&r, 40, "PerceptionRange"); }, 63763},
        FailureCase{"EmptyClassList",
                    [](CResGFF& g, CResGFFStructRef& r) {
                        // The list is present but has no elements, which answers 63764. A struct
                        // without any ClassList takes another path: it reads with code 0 into a
                        // creature that already has a class, as the Plot case further down shows.
                        CResGFFListRef l_list;
                        g.AddList(&l_list, &r, "ClassList");
                    },
                    63764},
        FailureCase{"FirstClassBeyondTheTable", [](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{99, 2}}); },
                    63765},
        FailureCase{"SameClassTwice", [](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 2}, {4, 1}}); }, 63765},
        FailureCase{"ThirdRepeatsTheFirst",
                    [](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 2}, {2, 1}, {4, 1}}); }, 63765},
        FailureCase{"FirstClassLevel0", [](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 0}}); }, 63766},
        FailureCase{"FirstLevelLowByte0", [](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 256}}); }, 63766},
        FailureCase{"LaterClassBeyondTheTableEndsReading",
                    [](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 2}, {99, 1}}); }, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(StatsFileTest, ClassListKeepsThreeEntriesAndDropsEmptyLaterOnes)
{
    StatsCreature* l_pCreature = nullptr;
    // Five entries go in and the first three stay. Entry 2 is class 10, the wizard; classes 9 and
    // 1 are left out without an error.
    ASSERT_EQ(ReadBuilt([](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 2}, {2, 3}, {10, 1}, {9, 1}, {1, 1}}); },
                        l_pCreature),
              0);
    EXPECT_EQ(l_pCreature->m_pStats->m_nNumClasses, 3);
    EXPECT_EQ(l_pCreature->m_pStats->GetClass(2), kWizard);
    // Level 0 in the second entry drops that entry and the read still succeeds. In the first entry
    // the same level would answer 63766.
    ASSERT_EQ(ReadBuilt([](CResGFF& g, CResGFFStructRef& r) { Classes(g, r, {{4, 2}, {2, 0}}); }, l_pCreature), 0);
    EXPECT_EQ(l_pCreature->m_pStats->m_nNumClasses, 1);
    // No class list and no class entry with a level.
    StatsCreature* l_pEmpty = NewCreature();
    l_pEmpty->m_pStats->m_nRace = 7;
    // Takes away the class entry a new creature starts with. Together with a struct that has no
    // ClassList, this leaves the reader without a class level from either source.
    l_pEmpty->m_pStats->m_nNumClasses = 0;
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2")), 1);
    // ReadBuilt would supply its own creature, so the struct is put together by hand. It holds no
    // Race field; the creature's race was set to 7 above.
    l_gff.WriteFieldBYTE(&l_root, 3, "PerceptionRange");
    l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
    EXPECT_EQ(Read(Bytes(l_gff), l_pEmpty), 63766);
}

TEST_F(StatsFileTest, OutOfRangeFieldsAreClampedAndInvulnerableBeatsPlot)
{
    StatsCreature* l_pCreature = nullptr;
    ASSERT_EQ(ReadBuilt(
                  [](CResGFF& g, CResGFFStructRef& r) {
                      g.WriteFieldBYTE(&r, 7, "Gender");
                      g.WriteFieldBYTE(&r, 250, "GoodEvil");
                      // One above the limit of 100, beside 250 far above it; both come out as 100.
                      g.WriteFieldBYTE(&r, 101, "LawfulChaotic");
                      // Here the bound is a minimum: 100 is raised to 5000.
                      g.WriteFieldDWORD(&r, 100, "DecayTime");
                      // The presence of Invulnerable decides, not its value: its 0 wins over Plot
                      // 1, so the creature ends up without the plot flag.
                      g.WriteFieldBYTE(&r, 0, "Invulnerable");
                      g.WriteFieldBYTE(&r, 1, "Plot");
                      // Lootable 1 overrules DeadSelectable 0 below, and the creature reads back
                      // as selectable when dead.
                      g.WriteFieldBYTE(&r, 1, "Lootable");
                      g.WriteFieldBYTE(&r, 0, "DeadSelectable");
                      // Three class entries allow 0 to 2, so 7 is cut to 2. The last case of this
                      // test writes 0 and also gets 2, which covers the bound from below.
                      g.WriteFieldBYTE(&r, 7, "MClassLevUpIn");
                      // The space and the exclamation mark are stripped, leaving GateGuard.
                      g.WriteFieldCTavString(&r, CTavString("Gate Guard!"), "Tag");
                      Classes(g, r, {{4, 2}, {2, 1}, {10, 1}});
                  },
                  l_pCreature),
              0);
    const CQDSCreatureStats& l_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(l_stats.m_nGender, 4);
    EXPECT_EQ(l_stats.m_nGoodEvil, 100);
    EXPECT_EQ(l_stats.m_nLawChaos, 100);
    EXPECT_EQ(l_pCreature->m_nDecayTime, 5000u);
    EXPECT_EQ(l_pCreature->m_bPlot, 0);
    EXPECT_EQ(l_pCreature->m_bDeadSelectable, 1);
    EXPECT_EQ(l_pCreature->m_bRaiseable, 0);
    EXPECT_EQ(l_stats.m_nLevelUpClassEntry, 2);
    EXPECT_EQ(std::string(l_pCreature->m_sTag.CStr()), "GateGuard");
    // "Plot" alone counts.
    ASSERT_EQ(ReadBuilt([](CResGFF& g, CResGFFStructRef& r) { g.WriteFieldBYTE(&r, 1, "Plot"); }, l_pCreature), 0);
    EXPECT_EQ(l_pCreature->m_bPlot, 1);
    // A level-up entry below the last class entry is raised to it.
    ASSERT_EQ(ReadBuilt(
                  [](CResGFF& g, CResGFFStructRef& r) {
                      g.WriteFieldBYTE(&r, 0, "MClassLevUpIn");
                      Classes(g, r, {{4, 2}, {2, 1}, {10, 1}});
                  },
                  l_pCreature),
              0);
    EXPECT_EQ(l_pCreature->m_pStats->m_nLevelUpClassEntry, 2);
}

// A file written when the rules had fewer skills lists fewer ranks: the skills it does not list
// start untrained, not at the ability bonus their total would show.
TEST_F(StatsFileTest, ASkillListShorterThanTheRulesLeavesTheOtherSkillsAtRankZero)
{
    StatsCreature* l_pCreature = nullptr;
    ASSERT_EQ(ReadBuilt(
                  [](CResGFF& g, CResGFFStructRef& r) {
                      for (const char* l_pAbility : {"Str", "Dex", "Con", "Int", "Wis", "Cha"}) {
                          // A score of 18 gives a modifier of +4. If an unlisted skill were stored
                          // by its total instead of its rank, the check below would see 4 and not
                          // 0.
                          g.WriteFieldBYTE(&r, 18, l_pAbility);
                      }
                      CResGFFListRef l_skills;
                      ASSERT_TRUE(g.AddList(&l_skills, &r, "SkillList"));
                      CResGFFStructRef l_element;
                      ASSERT_TRUE(g.AddListElement(&l_element, &l_skills, 0));
                      g.WriteFieldBYTE(&l_element, 3, "Rank");
                      ASSERT_TRUE(g.AddListElement(&l_element, &l_skills, 0));  // an element without its rank
                  },
                  l_pCreature),
              0);
    const CQDSCreatureStats& l_stats = *l_pCreature->m_pStats;
    // The loop needs skill 1, whose element has no Rank, and at least one skill beyond the end of
    // the list. With fewer skills it could pass without testing either.
    ASSERT_GT(g_pRules->m_nNumSkills, 2);
    EXPECT_EQ(l_stats.GetBaseSkillRank(0), 3);
    for (uint16_t s = 1; s < g_pRules->m_nNumSkills; ++s) {
        EXPECT_EQ(l_stats.GetBaseSkillRank(s), 0) << "skill " << s;
    }
}

TEST_F(StatsFileTest, HitPointsOfCreaturesAndPlayerCharacters)
{
    // Non-player: 4 base, 4 current, level 3, constitution 6 (-2): one hit point a level.
    auto l_write = [](int16_t a_nBase, int16_t a_nCurrent, uint8_t a_nCon) {
        // Captures by copy: the inner lambda runs after l_write has returned, when references to
        // its parameters would dangle.
        return [=](CResGFF& g, CResGFFStructRef& r) {
            g.WriteFieldSHORT(&r, a_nBase, "HitPoints");
            g.WriteFieldSHORT(&r, a_nCurrent, "CurrentHitPoints");
            g.WriteFieldBYTE(&r, a_nCon, "Con");
            Classes(g, r, {{kFighter, 3}});
        };
    };
    StatsCreature* l_pCreature = nullptr;
    // Three levels at -2 would turn 4 into -2, so the floor of one point a level makes the maximum
    // 3. The current value keeps its distance from the base: 4 - 4 + 3 = 3.
    ASSERT_EQ(ReadBuilt(l_write(4, 4, 6), l_pCreature), 0);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 3);
    ASSERT_EQ(ReadBuilt(l_write(4, 2, 6), l_pCreature), 0);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 1);  // 2 - 4 + 3
    ASSERT_EQ(ReadBuilt(l_write(20, 10, 14), l_pCreature), 0);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 16);  // 10 + 3 * 2
    // Constitution changes the current and the maximum points but not the stored base.
    EXPECT_EQ(l_pCreature->m_nBaseMaxHitPoints, 20);
}

// Each list mixes usable elements with ones outside the tables. The read must still answer 0, keep
// the usable ones and drop the rest, so one bad element does not cost the whole creature.
TEST_F(StatsFileTest, HostileListElementsAreBoundedByTheTablesAndTheRecord)
{
    StatsCreature* l_pCreature = nullptr;
    ASSERT_EQ(ReadBuilt(
                  [](CResGFF& g, CResGFFStructRef& r) {
                      CResGFFListRef l_list;
                      g.AddList(&l_list, &r, "ClassList");
                      CResGFFStructRef l_class;
                      g.AddListElement(&l_class, &l_list, 2);
                      g.WriteFieldINT(&l_class, kSorcerer, "Class");
                      g.WriteFieldSHORT(&l_class, 5, "ClassLevel");
                      CResGFFListRef l_perDay;
                      g.AddList(&l_perDay, &l_class, "SpellsPerDayList");
                      // Twenty counts for ten spell levels. Element i carries i + 1, so level 9
                      // must hold 10, and elements 10 to 19 must not be written past the array.
                      for (int i = 0; i < 20; ++i) {
                          CResGFFStructRef l_day;
                          g.AddListElement(&l_day, &l_perDay, 17767);
                          g.WriteFieldBYTE(&l_day, static_cast<uint8_t>(i + 1), "NumSpellsLeft");
                      }
                      CResGFFListRef l_known;
                      g.AddList(&l_known, &l_class, "KnownList2");
                      for (uint16_t l_nSpell : {uint16_t{2}, uint16_t{500}, uint16_t{0xffff}}) {
                          CResGFFStructRef l_spell;
                          g.AddListElement(&l_spell, &l_known, 3);
                          g.WriteFieldWORD(&l_spell, l_nSpell, "Spell");
                      }
                      CResGFFListRef l_feats;
                      g.AddList(&l_feats, &r, "FeatList");
                      for (uint16_t l_nFeat : {uint16_t{12}, uint16_t{5000}}) {
                          CResGFFStructRef l_feat;
                          g.AddListElement(&l_feat, &l_feats, 1);
                          g.WriteFieldWORD(&l_feat, l_nFeat, "Feat");
                      }
                      CResGFFListRef l_abilities;
                      g.AddList(&l_abilities, &r, "SpecAbilityList");
                      for (uint16_t l_nSpell : {uint16_t{4}, uint16_t{700}}) {
                          CResGFFStructRef l_ability;
                          g.AddListElement(&l_ability, &l_abilities, 4);
                          g.WriteFieldWORD(&l_ability, l_nSpell, "Spell");
                          g.WriteFieldBYTE(&l_ability, 1, "SpellFlags");
                          // The caster level is capped: 40 reads back as 15.
                          g.WriteFieldBYTE(&l_ability, 40, "SpellCasterLevel");
                      }
                  },
                  l_pCreature),
              0);
    const CQDSCreatureStats& l_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(l_stats.m_aClasses[0].m_aSpellsPerDayLeft[9], 10);
    EXPECT_EQ(l_stats.m_aClasses[0].GetNumKnownSpells(2), 1);
    EXPECT_EQ(l_stats.HasFeat(12), 1);
    // HasFeat(12) alone would not reveal a stored 5000; the count does.
    EXPECT_EQ(l_stats.m_lstFeats.num, 1);
    ASSERT_EQ(l_stats.m_lstSpecialAbilities.num, 1);
    EXPECT_EQ(l_stats.m_lstSpecialAbilities[0].m_nCasterLevel, 15u);
}

// A blueprint's memorised list is the level its copies sit at. Level 3 of this wizard holds Acid
// empowered (metamagic 1 costs two levels: it belongs to level 2) beside Hold extended (cost one:
// level 3). The misplaced copy must not take level 2's first slot, where the file put Hold.
TEST_F(StatsFileTest, AMemorizedCopyFromTheWrongLevelsListLeavesTheOtherLevelsSlotsAlone)
{
    StatsCreature* l_pCreature = nullptr;
    ASSERT_EQ(ReadBuilt(
                  [](CResGFF& g, CResGFFStructRef& r) {
                      CResGFFListRef l_feats;
                      g.AddList(&l_feats, &r, "FeatList");
                      for (uint16_t l_nFeat : {uint16_t{11}, uint16_t{12}}) {
                          CResGFFStructRef l_feat;
                          g.AddListElement(&l_feat, &l_feats, 1);
                          g.WriteFieldWORD(&l_feat, l_nFeat, "Feat");
                      }
                      CResGFFListRef l_list;
                      g.AddList(&l_list, &r, "ClassList");
                      CResGFFStructRef l_class;
                      g.AddListElement(&l_class, &l_list, 2);
                      g.WriteFieldINT(&l_class, kWizard, "Class");
                      g.WriteFieldSHORT(&l_class, 9, "ClassLevel");
                      // The position in a_copies becomes the slot number. l_class is captured by
                      // reference, so both calls add their list to the same class element, under
                      // the labels MemorizedList2 and MemorizedList3.
                      auto l_memorize = [&](int a_nLevel, std::initializer_list<std::pair<uint16_t, uint8_t>> a_copies) {
                          CResGFFListRef l_spells;
                          g.AddList(&l_spells, &l_class, ("MemorizedList" + std::to_string(a_nLevel)).c_str());
                          for (const auto& [l_nSpell, l_nMeta] : a_copies) {
                              CResGFFStructRef l_spell;
                              g.AddListElement(&l_spell, &l_spells, 3);
                              g.WriteFieldWORD(&l_spell, l_nSpell, "Spell");
                              g.WriteFieldBYTE(&l_spell, 1, "Ready");
                              g.WriteFieldBYTE(&l_spell, l_nMeta, "SpellMetaMagic");
                          }
                      };
                      // Both copies belong here: Hold is a level 2 spell, and Acid is level 0 plus
                      // 2 for its metamagic.
                      l_memorize(2, {{static_cast<uint16_t>(kHold), 0}, {static_cast<uint16_t>(kAcid), 1}});
                      // Acid again works out at level 2, so it does not fit this list. Hold comes
                      // to 2 + 1 = 3 and does.
                      l_memorize(3, {{static_cast<uint16_t>(kAcid), 1}, {static_cast<uint16_t>(kHold), 2}});
                  },
                  l_pCreature),
              0);
    const CQDSCreatureStats& l_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(l_stats.GetMemorizedSpellId(0, 2, 0), static_cast<int32_t>(kHold));
    EXPECT_EQ(l_stats.GetMemorizedSpellMetaMagic(0, 2, 0), 0);
    EXPECT_EQ(l_stats.GetMemorizedSpellId(0, 2, 1), static_cast<int32_t>(kAcid));
    EXPECT_EQ(l_stats.GetMemorizedSpellMetaMagic(0, 2, 1), 1);
    // The rejected copy leaves its slot empty, and Hold is not moved up: it stays in slot 1, where
    // the file listed it.
    EXPECT_EQ(l_stats.GetMemorizedSpellId(0, 3, 0), -1);
    EXPECT_EQ(l_stats.GetMemorizedSpellId(0, 3, 1), static_cast<int32_t>(kHold));
    EXPECT_EQ(l_stats.GetMemorizedSpellMetaMagic(0, 3, 1), 2);
}

}  // namespace
}  // namespace qdv::test
