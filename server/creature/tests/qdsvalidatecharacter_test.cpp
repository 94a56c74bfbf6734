// An arriving character checked against the server's limits and, where legal characters are
// enforced, replayed level by level: every case starts from a legal character written into a
// character file by the creature writer and read back by the character loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "creaturefixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdspell.h"
#include "qddemobuild/gfftext.h"
#include "servercreature/qdscharacterfiles.h"

namespace qdsvalidatecharacter_test {

using qdv::test::CreatureTest;

// Describes a character as plain data, turns it into a real character file and checks what
// ValidateCharacter answers for it. A CharacterSpec starts out as a legal level 1 fighter, a case
// alters it, and Arrive writes it through one creature, loads it into another and attaches that to
// m_pPlayer. ValidateCharacter then returns 0 to let the character in or a code that says why not,
// and sets a flag by reference that is 1 when a limit was the reason. The fixture's rules and
// options are shared with the code under test, so tests change them in place, and whether that
// happens before or after Arrive matters. The constants below are row numbers in the rules that
// SetUp makes.
constexpr uint8_t kSorcerer = 9;
constexpr uint8_t kWizard = 10;
constexpr uint8_t kFighter = 4;
constexpr uint16_t kHuman = 7;   // the module's human: a player race without racial feats
constexpr uint16_t kGoblin = 8;
constexpr uint16_t kSkillEmpathy = 0;
constexpr uint16_t kSkillDiscipline = 3;
constexpr uint16_t kSkillHeal = 4;
constexpr uint16_t kFeatAlertness = 0;    // fighter: normal only
constexpr uint16_t kFeatArmor = 1;        // fighter: granted at level 1
constexpr uint16_t kFeatDodge = 3;        // every class, general
constexpr uint16_t kFeatMobility = 4;     // needs Dodge
constexpr uint16_t kFeatPowerAttack = 5;  // fighter: normal or bonus; strength 13
constexpr uint16_t kFeatCritical = 7;     // fighter: bonus only; attack 8; one of feats 9 and 10
constexpr uint16_t kFeatFocusDagger = 9;  // every class, general; attack 1
constexpr uint16_t kFeatToughness = 10;   // every class; the fighter's table lists it only as granted at level 2
// For the wizard Acid belongs to spell level 0 and Missile to level 1. BookCasterThreeSpells
// learns them there; SpellOfTheWrongLevel asks for Acid at level 1 and is refused.
constexpr uint32_t kSpellAcid = 0;
constexpr uint32_t kSpellMissile = 2;

// One level of the history.
struct LevelSpec {
    uint8_t m_nClass = kFighter;
    uint8_t m_nHitDie = 10;
    // The empty value is kNoAbility and not 0, since 0 is a real ability: the strength that
    // Fighter4 raises.
    uint8_t m_nAbility = CQDSLevelStats::kNoAbility;
    // Skill and ranks gained at this level alone, not the running total; the replay adds the
    // levels up.
    std::vector<std::pair<uint16_t, uint8_t>> m_skills;
    std::vector<uint16_t> m_feats;
    // Spell level first, then the spell. The level is used as an index into the record's lists.
    std::vector<std::pair<int, uint32_t>> m_learned;
    std::vector<std::pair<int, uint32_t>> m_removed;
    // Points left over count against what the level earned. The first fighter level earns 8 and
    // spends 4, so a claim of 5 left makes 9 and is refused.
    uint16_t m_nUnspent = 0;
    int32_t m_bEpic = 0;
};

LevelSpec FirstFighterLevel()
{
    // Each feat has its own source: Alertness takes the general slot, Power Attack the fighter's
    // bonus slot, and Armor is granted. A second general feat in place of Power Attack no longer
    // fits.
    LevelSpec l_level;
    l_level.m_skills = {{kSkillDiscipline, 4}};
    l_level.m_feats = {kFeatAlertness, kFeatPowerAttack, kFeatArmor};
    return l_level;
}

// The character as its file says: classes, abilities, history, stored feats and skills.
struct CharacterSpec {
    uint16_t m_nRace = kHuman;
    // Class and level reached. The levels here have to agree with the number of records in
    // m_levels, as in Fighter4, which sets level 4 and four records.
    std::vector<std::pair<uint8_t, uint8_t>> m_classes{{kFighter, 1}};
    // Index 0 is strength and 3 is intelligence. The scores cost exactly the 28 points allowed: 10
    // for each 16, 6 for the 14, 2 for the 10 and nothing for an 8.
    uint8_t m_aAbilities[6] = {16, 16, 14, 10, 8, 8};
    std::vector<LevelSpec> m_levels{FirstFighterLevel()};
    // The file stores feats and skill ranks twice, here as totals and in m_levels as history. A
    // legal character has both in agreement, so a case that changes one side alone is testing that
    // comparison.
    std::vector<uint16_t> m_feats{kFeatAlertness, kFeatPowerAttack, kFeatArmor};
    std::vector<std::pair<uint16_t, int8_t>> m_skills{{kSkillDiscipline, 4}};
    const char* m_pFirstName = "Ada";
    // Anything but 0 is refused, but as the last check: with a stray stored feat as well, the
    // feat's code is the answer.
    int8_t m_nFortBonus = 0;
    int32_t m_bFileIsDM = 0;
};

class ValidateCharacterTest : public CreatureTest {
protected:
    // The creature that writes the file and the one that loads it have different ids, so a lookup
    // by id cannot mix them up.
    static constexpr uint32_t kSourceId = 0x200;
    static constexpr uint32_t kLoadedId = 0x201;

    void SetUp() override
    {
        CreatureTest::SetUp();
        InstallRules();
        CQDRules& r_rules = MakeRules();
        // Three more level-1 spells of the book caster, for its allowance.
        for (int32_t l_nSpell : {3, 4, 5}) {
            // Together with Missile this makes four level 1 spells, one more than the three a new
            // wizard may learn, which BookCasterFourthSpell needs.
            r_rules.m_pSpellArray->GetSpell(l_nSpell)->m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
        }
        m_pOptions = new CQDPlayOptions;
        m_pOptions->m_nMinLevel = 1;
        m_pOptions->m_nMaxLevel = 40;
        // Enforcement is on unless a test turns it off; the replay runs only with it on.
        m_pOptions->m_bEnforceLegalCharacters = 1;
        m_pOptions->m_bItemLevelRestrictions = 0;
        m_pOptions->m_bAllowLocalChars = 0;
        m_app.GetInternal()->m_pServerOptions = m_pOptions;  // the server deletes it
    }

    static void SetHistory(CQDSCreatureStats& r_stats, const std::vector<LevelSpec>& a_levels)
    {
        // The list holds plain pointers, so the records are deleted one by one before it is
        // emptied; the other way round their addresses would be lost.
        for (int32_t i = 0; i < r_stats.m_lstLevelStats.num; ++i) {
            delete r_stats.m_lstLevelStats[i];
        }
        r_stats.m_lstLevelStats.SetSize(0);
        for (const LevelSpec& l_spec : a_levels) {
            auto* l_pRecord = new CQDSLevelStats;
            l_pRecord->m_nClass = l_spec.m_nClass;
            l_pRecord->m_nHitDie = l_spec.m_nHitDie;
            l_pRecord->m_nAbilityGain = l_spec.m_nAbility;
            l_pRecord->m_nSkillPoints = l_spec.m_nUnspent;
            l_pRecord->m_bEpic = l_spec.m_bEpic;
            for (const auto& [l_nSkill, l_nRanks] : l_spec.m_skills) {
                l_pRecord->SetSkillRank(l_nSkill, l_nRanks);
            }
            for (uint16_t l_nFeat : l_spec.m_feats) {
                l_pRecord->m_lstFeats.Add(l_nFeat);
            }
            // The spell goes into the list of the level the spec names, without asking the rules.
            // That is how a file can claim a spell at a level it does not belong to.
            for (const auto& [l_nLevel, l_nSpell] : l_spec.m_learned) {
                l_pRecord->m_lstKnownList[l_nLevel].Add(l_nSpell);
            }
            for (const auto& [l_nLevel, l_nSpell] : l_spec.m_removed) {
                l_pRecord->m_lstKnownRemoveList[l_nLevel].Add(l_nSpell);
            }
            // Position in the list is the character level less one, so the specs have to be given
            // in the order the levels were gained.
            r_stats.m_lstLevelStats.Add(l_pRecord);
        }
    }

    // The character written into a file and loaded for player 1; the loaded creature.
    CQDSCreature* Arrive(const CharacterSpec& a_spec)
    {
        CQDSCreature* l_pSource = NewCreature(kSourceId);
        CQDSCreatureStats& r_stats = *l_pSource->m_pStats;
        r_stats.m_nRace = a_spec.m_nRace;
        r_stats.m_bIsPC = 1;
        r_stats.m_bFileIsDM = a_spec.m_bFileIsDM;
        r_stats.m_bIsDM = a_spec.m_bFileIsDM;
        r_stats.m_nNumClasses = static_cast<uint8_t>(a_spec.m_classes.size());
        for (size_t i = 0; i < a_spec.m_classes.size(); ++i) {
            r_stats.m_aClasses[i].m_nClass = a_spec.m_classes[i].first;
            r_stats.m_aClasses[i].m_nLevel = a_spec.m_classes[i].second;
        }
        for (int a = 0; a < 6; ++a) {
            r_stats.m_aAbilityScores[a] = a_spec.m_aAbilities[a];
        }
        r_stats.m_sFirstName.AddString(0, CTavString(a_spec.m_pFirstName));
        r_stats.m_nFortSavingThrowBonus = a_spec.m_nFortBonus;
        SetHistory(r_stats, a_spec.m_levels);
        // Stored feats are taken from their own list and not gathered from the history, which lets
        // a case store a feat no level gave. The skill ranks below work the same way.
        for (uint16_t l_nFeat : a_spec.m_feats) {
            r_stats.m_lstFeats.Add(l_nFeat);
        }
        for (const auto& [l_nSkill, l_nRanks] : a_spec.m_skills) {
            r_stats.SetBaseSkillRank(l_nSkill, l_nRanks);
        }
        CResGFF l_file;
        CResGFFStructRef l_top;
        // These checks are EXPECT because the ASSERT macros return without a value and so do not
        // compile in a function that returns a pointer.
        EXPECT_EQ(l_file.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
        EXPECT_EQ(l_pSource->SaveCreature(&l_file, &l_top, 1, 0, 0), 1);
        const std::string l_sBytes = qdv::test::GffBytes(l_file, m_install);
        // From here on the character exists only as bytes. Nothing that the writer leaves out can
        // reach the loaded creature through the source.
        delete l_pSource;

        CQDSCreature* l_pLoaded = NewCreature(kLoadedId);
        // This is where m_pPlayer gets its value, so a test has to call Arrive before it can
        // validate anything.
        m_pPlayer = AddPlayer(1, l_pLoaded);
        CResGFF l_read;
        EXPECT_EQ(l_read.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
        // 0 is success here, unlike the file calls above, which answer 1.
        EXPECT_EQ(CQDSCharacterFiles::LoadCharacterGff(m_pPlayer, l_pLoaded, l_read, CResRef("ada"), 1, 1), 0);
        return l_pLoaded;
    }

    // Borrowed: the server owns the object, and the tests only change settings through this
    // pointer.
    CQDPlayOptions* m_pOptions = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
};

// ---- The replay, case by case ----

struct ReplayCase {
    // Also becomes the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* m_pName;
    // Null leaves the legal fighter as it is.
    std::function<void(CharacterSpec&)> m_change;
    int32_t m_nExpected;
    // Stays 0 for all the replay cases, as they break rules and not limits; answers with 1 are
    // checked in tests of their own.
    int m_bLimitOnly = 0;
    // Applied to the rules once the character is loaded.
    std::function<void(CQDRules&)> m_rules = nullptr;
    // Applied to the rules before the character is loaded.
    std::function<void(CQDRules&)> m_rulesBeforeLoad = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReplayCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ReplayCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ReplayTest : public ValidateCharacterTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayTest, FirstBrokenRuleAnswers)
{
    const ReplayCase& l_case = GetParam();
    CharacterSpec l_spec;
    if (l_case.m_change) {
        l_case.m_change(l_spec);
    }
    // Changes the loader itself has to see, such as an added race or a smaller skill count, are
    // made before Arrive. Those in m_rules wait until afterwards, so that the file loads under the
    // normal rules and only the validation meets the changed ones.
    if (l_case.m_rulesBeforeLoad) {
        l_case.m_rulesBeforeLoad(*m_pRules);
    }
    Arrive(l_spec);
    if (l_case.m_rules) {
        l_case.m_rules(*m_pRules);
    }
    // 7 is neither of the flag's real values, so the check also shows that ValidateCharacter
    // writes the flag when it lets a character in.
    int l_bLimitOnly = 7;
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), l_case.m_nExpected);
    EXPECT_EQ(l_bLimitOnly, l_case.m_bLimitOnly);
}

LevelSpec FighterLevel(std::vector<std::pair<uint16_t, uint8_t>> a_skills, std::vector<uint16_t> a_feats = {},
                       uint8_t a_nAbility = CQDSLevelStats::kNoAbility)
{
    // Class and hit die keep the LevelSpec defaults, fighter and 10, so only what differs between
    // levels has to be passed.
    LevelSpec l_level;
    l_level.m_skills = std::move(a_skills);
    l_level.m_feats = std::move(a_feats);
    l_level.m_nAbility = a_nAbility;
    return l_level;
}

// A fighter of level 4 whose strength rose at level 4 (17 stored, 16 bought).
void Fighter4(CharacterSpec& r_spec)
{
    r_spec.m_classes = {{kFighter, 4}};
    // With the recorded raise taken off, strength is 16 again and the scores cost 28. If the
    // record is changed to name no ability, the 17 has to be bought for 13 instead of 10, which
    // makes 31 and is refused.
    r_spec.m_aAbilities[0] = 17;
    r_spec.m_levels = {FighterLevel({{kSkillDiscipline, 4}}, {kFeatAlertness, kFeatPowerAttack, kFeatArmor}),
                       FighterLevel({{kSkillDiscipline, 1}}), FighterLevel({{kSkillDiscipline, 1}}),
                       FighterLevel({{kSkillDiscipline, 1}}, {}, 0)};
    // The sum of the ranks in the four records: 4 + 1 + 1 + 1.
    r_spec.m_skills = {{kSkillDiscipline, 7}};
}

// A book caster of level 1 with intelligence 11 (modifier 0): three spells above level 0.
void Wizard1(CharacterSpec& r_spec, std::vector<std::pair<int, uint32_t>> a_learned)
{
    r_spec.m_classes = {{kWizard, 1}};
    // A level 1 spell needs intelligence 11, so one point less, as in SpellAbilityTooLow, is
    // refused. The scores cost 15 points, well under 28, so the point buy never answers before the
    // spell checks do.
    const uint8_t l_aAbilities[6] = {8, 14, 14, 11, 8, 8};
    std::copy(l_aAbilities, l_aAbilities + 6, r_spec.m_aAbilities);
    LevelSpec l_level;
    l_level.m_nClass = kWizard;
    // The LevelSpec default of 10 is the fighter's die; a die above the class's own is refused
    // before spells are looked at.
    l_level.m_nHitDie = 4;
    l_level.m_learned = std::move(a_learned);
    r_spec.m_levels = {l_level};
    // The spec starts with the fighter's feats and ranks. Left in, they would be stored values
    // that no wizard level gave, and the answer would be about them.
    r_spec.m_feats = {};
    r_spec.m_skills = {};
}

void CriticalWithoutAttackMinimum(CQDRules& r_rules)
{
    // A level 1 fighter is far below the attack bonus of 8, and that check would answer first with
    // 66175. Lifting it lets the feat prerequisites decide.
    r_rules.m_lstFeats[kFeatCritical].m_nMinAttackBonus = 0;
}

void CriticalWithoutPrerequisites(CQDRules& r_rules)
{
    CriticalWithoutAttackMinimum(r_rules);
    // 0xffff stands for no feat, so filling the whole array leaves nothing to require. With the
    // attack minimum gone too, only the question of a free slot remains.
    std::fill(std::begin(r_rules.m_lstFeats[kFeatCritical].m_lstOrPrereqFeats),
              std::end(r_rules.m_lstFeats[kFeatCritical].m_lstOrPrereqFeats), uint16_t{0xffff});
}

// The race with the extra skill points and feat (row 6, the data set's human); a data set that
// stops before it gets the rows up to it as player races without adjustments.
constexpr uint16_t kRaceExtra = 6;

void WithExtraRace(CQDRules& r_rules)
{
    if (r_rules.m_nNumRaces > kRaceExtra) {
        return;
    }
    // The array cannot grow in place, so the rows are moved into a larger one. It has seven
    // elements because row 6 must be a valid index.
    auto l_races = std::make_unique<CQDRace[]>(kRaceExtra + 1);
    for (uint8_t i = 0; i < r_rules.m_nNumRaces; ++i) {
        l_races[i] = std::move(r_rules.m_lstRaces[i]);
    }
    // Rows past the old end are new, and each has to be marked as a player race, or a character of
    // that race would be refused for its race alone.
    for (uint16_t i = r_rules.m_nNumRaces; i <= kRaceExtra; ++i) {
        l_races[i].m_bIsPlayerRace = 1;
    }
    r_rules.m_lstRaces = std::move(l_races);
    // Array and count change together; the count is what makes the new rows reachable.
    r_rules.m_nNumRaces = kRaceExtra + 1;
}

void Feats(CharacterSpec& r_spec, std::vector<uint16_t> a_feats)
{
    // Both lists get the same feats, since a stored feat missing from the history would be refused
    // for that and hide the rule being tested. The first assignment copies because the second
    // moves the vector away.
    r_spec.m_levels[0].m_feats = a_feats;
    r_spec.m_feats = std::move(a_feats);
}

// Values after the name are the change to the spec, the expected answer, the limit flag, the rules
// changed after loading and the rules changed before it. The skill cases work from 8 points at
// level 1: 4 ranks of Discipline cost 4 and 2 ranks of Heal, a cross-class skill, cost another 4,
// which just fits. One further rank in skill 18 goes over and gives 66155. The caps are separate
// and give 66165: 4 ranks for a class skill, 2 for a cross-class one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayTest,
    ::testing::Values(
        ReplayCase{"LegalFighterPointBuy28", nullptr, 0},
        ReplayCase{"PointBuy32", [](CharacterSpec& s) { s.m_aAbilities[0] = 18, s.m_aAbilities[1] = 18,
                                                        s.m_aAbilities[2] = 8, s.m_aAbilities[3] = 8; },
                   63761},
        ReplayCase{"AbilityAbove18", [](CharacterSpec& s) { s.m_aAbilities[0] = 19; }, 63761},
        ReplayCase{"LevelFourRaiseTakenOffAndAddedBack", Fighter4, 0},
        ReplayCase{"StoredRaiseWithoutRecordCosts31", [](CharacterSpec& s) { Fighter4(s), s.m_levels[3].m_nAbility = 6; },
                   63761},
        ReplayCase{"HitDieAboveClass", [](CharacterSpec& s) { s.m_levels[0].m_nHitDie = 11; }, 3109},
        ReplayCase{"ClassSkillCapFour", [](CharacterSpec& s) { s.m_levels[0].m_skills = {{kSkillDiscipline, 5}},
                                                               s.m_skills = {{kSkillDiscipline, 5}}; },
                   66165},
        ReplayCase{"CrossClassTwoRanksPass",
                   [](CharacterSpec& s) { s.m_levels[0].m_skills = {{kSkillDiscipline, 4}, {kSkillHeal, 2}},
                                          s.m_skills = {{kSkillDiscipline, 4}, {kSkillHeal, 2}}; },
                   0},
        ReplayCase{"CrossClassThreeRanks", [](CharacterSpec& s) { s.m_levels[0].m_skills = {{kSkillHeal, 3}},
                                                                  s.m_skills = {{kSkillHeal, 3}}; },
                   66165},
        ReplayCase{"MorePointsSpentThanEarned",
                   [](CharacterSpec& s) { s.m_levels[0].m_skills = {{kSkillDiscipline, 4}, {kSkillHeal, 2}, {18, 1}},
                                          s.m_skills = {{kSkillDiscipline, 4}, {kSkillHeal, 2}, {18, 1}}; },
                   66155},
        ReplayCase{"MoreLeftThanEarned", [](CharacterSpec& s) { s.m_levels[0].m_nUnspent = 5; }, 66155},
        ReplayCase{"SkillTheClassCannotUse", [](CharacterSpec& s) { s.m_levels[0].m_skills = {{kSkillEmpathy, 1}},
                                                                    s.m_skills = {{kSkillEmpathy, 1}}; },
                   63815},
        ReplayCase{"StoredRankDiffersFromReplay", [](CharacterSpec& s) { s.m_skills = {{kSkillDiscipline, 3}}; }, 66165},
        ReplayCase{"BothWaysFeatWithNoSlotLeft",
                   [](CharacterSpec& s) { Feats(s, {kFeatAlertness, kFeatCritical, kFeatPowerAttack, kFeatArmor}); },
                   66222, 0, CriticalWithoutPrerequisites},
        ReplayCase{"BothWaysFeatFallsBackToGeneral",
                   [](CharacterSpec& s) { Feats(s, {kFeatCritical, kFeatPowerAttack, kFeatArmor}); }, 0, 0,
                   CriticalWithoutPrerequisites},
        ReplayCase{"EveryClassFeatTheClassOnlyGrantsTakesTheGeneralSlot",
                   [](CharacterSpec& s) { Feats(s, {kFeatToughness, kFeatPowerAttack, kFeatArmor}); }, 0},
        ReplayCase{"TwoGeneralFeatsOneSlot", [](CharacterSpec& s) { Feats(s, {kFeatAlertness, kFeatDodge, kFeatArmor}); },
                   66222},
        ReplayCase{"MissingPrerequisiteFeat", [](CharacterSpec& s) { Feats(s, {kFeatMobility, kFeatArmor}); }, 66182},
        ReplayCase{"MissingOneOfTheOrFeats",
                   [](CharacterSpec& s) { Feats(s, {kFeatAlertness, kFeatCritical, kFeatArmor}); }, 66182, 0,
                   CriticalWithoutAttackMinimum},
        ReplayCase{"OneOfTheOrFeatsSuffices",
                   [](CharacterSpec& s) { Feats(s, {kFeatFocusDagger, kFeatCritical, kFeatArmor}); }, 0, 0,
                   CriticalWithoutAttackMinimum},
        ReplayCase{"AttackBonusBelowMinimum",
                   [](CharacterSpec& s) { Feats(s, {kFeatFocusDagger, kFeatCritical, kFeatArmor}); }, 66175},
        ReplayCase{"StrengthBelowMinimum", [](CharacterSpec& s) { s.m_aAbilities[0] = 12; }, 66175},
        ReplayCase{"StoredFeatNoLevelGave", [](CharacterSpec& s) { s.m_feats.push_back(kFeatDodge); }, 66222},
        ReplayCase{"FeatTheRulesNoLongerKnow", nullptr, 76383, 0,
                   [](CQDRules& r) { r.m_lstFeats[kFeatPowerAttack].m_bValid = 0; }},
        ReplayCase{"EpicFlagBelowLevel21", [](CharacterSpec& s) { s.m_levels[0].m_bEpic = 1; }, 76383},
        ReplayCase{"SavingThrowBonusLast", [](CharacterSpec& s) { s.m_nFortBonus = 1; }, 8066},
        ReplayCase{"SavingThrowBonusAfterFeats",
                   [](CharacterSpec& s) { s.m_nFortBonus = 1, s.m_feats.push_back(kFeatDodge); }, 66222},
        // A game master's file holds every skill at the top rank; with the base game's skills only
        // (no expansion skill to refuse first) the file itself is what is refused.
        ReplayCase{"GameMasterFile", [](CharacterSpec& s) { s.m_bFileIsDM = 1; }, 67641, 0, nullptr,
                   [](CQDRules& r) { r.m_nNumSkills = 20; }},
        ReplayCase{"RaceNotForPlayers", [](CharacterSpec& s) { s.m_nRace = kGoblin; }, 66166},
        // The extra race: 4 more points at level 1 (8 + 4 earned, 4 spent) and a second general slot.
        ReplayCase{"ExtraRaceKeepsFourMorePoints", [](CharacterSpec& s) { s.m_nRace = kRaceExtra, s.m_levels[0].m_nUnspent = 8; },
                   0, 0, nullptr, WithExtraRace},
        ReplayCase{"ExtraRaceNotFiveMorePoints", [](CharacterSpec& s) { s.m_nRace = kRaceExtra, s.m_levels[0].m_nUnspent = 9; },
                   66155, 0, nullptr, WithExtraRace},
        ReplayCase{"ExtraRaceTwoGeneralFeats",
                   [](CharacterSpec& s) { s.m_nRace = kRaceExtra, Feats(s, {kFeatAlertness, kFeatDodge, kFeatArmor}); }, 0, 0,
                   nullptr, WithExtraRace},
        ReplayCase{"NotAPlayerClass", nullptr, 66167, 0, [](CQDRules& r) { r.m_lstClasses[kFighter].m_bIsPlayerClass = 0; }},
        ReplayCase{"ClassAboveItsMaximum", Fighter4, 66167, 0, [](CQDRules& r) { r.m_lstClasses[kFighter].m_nMaxLevel = 3; }},
        ReplayCase{"BookCasterThreeSpells",
                   [](CharacterSpec& s) { Wizard1(s, {{0, kSpellAcid}, {1, kSpellMissile}, {1, 3}, {1, 4}}); }, 0},
        ReplayCase{"BookCasterFourthSpell",
                   [](CharacterSpec& s) { Wizard1(s, {{0, kSpellAcid}, {1, kSpellMissile}, {1, 3}, {1, 4}, {1, 5}}); },
                   68630},
        ReplayCase{"SpellOfTheWrongLevel", [](CharacterSpec& s) { Wizard1(s, {{1, kSpellAcid}}); }, 66498},
        ReplayCase{"SpellTwice", [](CharacterSpec& s) { Wizard1(s, {{1, kSpellMissile}, {1, kSpellMissile}}); }, 68629},
        ReplayCase{"SpellAbilityTooLow",
                   [](CharacterSpec& s) { Wizard1(s, {{1, kSpellMissile}}), s.m_aAbilities[3] = 10; }, 68628},
        ReplayCase{"SpellByAClassThatLearnsNone", [](CharacterSpec& s) { s.m_levels[0].m_learned = {{0, kSpellAcid}}; },
                   68627},
        ReplayCase{"SpontaneousRemovalAtFirstLevel",
                   [](CharacterSpec& s) {
                       // As in Wizard1, the fighter's feats and ranks are cleared so that they
                       // cannot be the reason for the answer.
                       s.m_classes = {{kSorcerer, 1}}, s.m_feats = {}, s.m_skills = {};
                       // The scores cost 6 + 6 + 10 = 22 points, under the 28 allowed, so the
                       // replay gets as far as the spells.
                       const uint8_t l_a[6] = {8, 14, 14, 8, 8, 16};
                       std::copy(l_a, l_a + 6, s.m_aAbilities);
                       LevelSpec l_level;
                       l_level.m_nClass = kSorcerer;
                       l_level.m_nHitDie = 4;
                       // Gives up a spell at the very first level, with nothing learned, which is
                       // what 68631 refuses.
                       l_level.m_removed = {{0, kSpellAcid}};
                       s.m_levels = {l_level};
                   },
                   68631}),
    [](const ::testing::TestParamInfo<ReplayCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Limits come first; without enforcement only they apply ----

TEST_F(ValidateCharacterTest, ColourCodeInANameIsALimitBeforeAnyRule)
{
    CharacterSpec l_spec;
    // Strength 19 alone would give 63761. Getting the name's code instead shows that limits are
    // checked before the rules.
    l_spec.m_aAbilities[0] = 19;
    CQDSCreature* l_pCreature = Arrive(l_spec);
    // The loader takes colour codes out of names; one that got past it is still refused.
    l_pCreature->m_pStats->m_sLastName.AddString(3, CTavString("Bo<cld"));
    int l_bLimitOnly = 0;
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), 63767);
    EXPECT_EQ(l_bLimitOnly, 1);
}

TEST_F(ValidateCharacterTest, WithoutEnforcementOnlyLimitsApplyAndFlagsAreCleared)
{
    // Strength 20 and stored feats that no level gave would both fail the replay, so an answer of
    // 0 shows that it did not run.
    m_pOptions->m_bEnforceLegalCharacters = 0;
    CharacterSpec l_spec;
    l_spec.m_aAbilities[0] = 20;
    l_spec.m_feats = {kFeatPowerAttack, kFeatArmor, kFeatDodge, kFeatMobility, kFeatFocusDagger};
    CQDSCreature* l_pCreature = Arrive(l_spec);
    // The flags are set after the load, so it must be ValidateCharacter that clears them and not
    // the loader.
    l_pCreature->m_bPlot = 1;
    l_pCreature->m_bImmortal = 1;
    int l_bLimitOnly = 7;
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), 0);
    EXPECT_EQ(l_bLimitOnly, 0);
    EXPECT_EQ(l_pCreature->m_bPlot, 0);
    EXPECT_EQ(l_pCreature->m_bImmortal, 0);
}

// ---- The demo's ready character ----

// The character the demo installation puts into the local vault, made from its text source as the
// demo build makes it, arrives on a server that enforces legal characters and is let in.
TEST_F(ValidateCharacterTest, TheDemosReadyCharacterPassesTheReplay)
{
    const std::string l_sPath = std::string(QDV_SOURCE_DIR) + "/data/demo/vault/demo_hero.bic";
    // Binary mode keeps the bytes as they are on disk, without line-end conversion on Windows.
    std::ifstream l_in(l_sPath, std::ios::binary);
    ASSERT_TRUE(l_in) << "no " << l_sPath;
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string l_sText((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    // Refuses every include, so the text has to be complete in itself.
    const auto l_noIncludes = [](const std::string&, std::string&, std::string&) { return false; };
    ASSERT_TRUE(qdv::demobuild::ParseGffText(l_sText, "demo_hero.bic", l_noIncludes, l_root, l_sError)) << l_sError;
    CResGFF l_written;
    ASSERT_TRUE(qdv::demobuild::WriteGffTree(l_root, "BIC ", l_written, l_sError)) << l_sError;
    const std::string l_sBytes = qdv::test::GffBytes(l_written, m_install);

    // From here the steps are those of the second half of Arrive, with bytes that come from the
    // demo's text and not from a CharacterSpec.
    CQDSCreature* l_pLoaded = NewCreature(kLoadedId);
    m_pPlayer = AddPlayer(1, l_pLoaded);
    CResGFF l_read;
    ASSERT_EQ(l_read.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    ASSERT_EQ(CQDSCharacterFiles::LoadCharacterGff(m_pPlayer, l_pLoaded, l_read, CResRef("demo_hero"), 1, 1), 0);
    int l_bLimitOnly = 7;
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), 0);
    EXPECT_EQ(l_bLimitOnly, 0);
}

// ---- Items and expansions ----

TEST_F(ValidateCharacterTest, ItemLevelsAreLimitsAndCreatureSlotsAreEmptied)
{
    // With the replay off, only the item checks are left to answer.
    m_pOptions->m_bEnforceLegalCharacters = 0;
    m_pOptions->m_bItemLevelRestrictions = 1;
    CQDSCreature* l_pCreature = Arrive(CharacterSpec{});
    CQDSItem* l_pClaw = NewItem(0x300, 0);
    // Slots are named by bit, so this is slot 14, one for creature items only. An item there is no
    // reason to refuse the character: the answer stays 0, and the slot is emptied.
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(1u << 14, l_pClaw->m_idSelf);
    int l_bLimitOnly = 0;
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), 0);
    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(1u << 14), QD_OBJECT_INVALID);
    EXPECT_EQ(m_app.GetItemById(0x300), nullptr) << "the creature-only item is destroyed";

    CQDSItem* l_pSword = NewItem(0x301, 0);
    // An unidentified item in an ordinary slot does lead to a refusal, and it counts as a limit,
    // so the flag turns to 1.
    l_pSword->m_bIdentified = 0;
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(1u << 4, l_pSword->m_idSelf);
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), 68521);
    EXPECT_EQ(l_bLimitOnly, 1);
}

// A 0 in class, skill or feat means that this part of the character is left alone; row 0 of any of
// them therefore cannot be tested this way.
struct ExpansionCase {
    const char* m_pName;
    uint8_t m_nClass;
    uint16_t m_nSkill;
    uint16_t m_nFeat;
    int32_t m_nExpected;
};

void PrintTo(const ExpansionCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ExpansionTest : public ValidateCharacterTest, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(ExpansionTest, WithoutANetworkRecordNoExpansionIsThere)
{
    const ExpansionCase& l_case = GetParam();
    m_pOptions->m_bEnforceLegalCharacters = 0;
    CQDSCreature* l_pCreature = Arrive(CharacterSpec{});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    if (l_case.m_nClass != 0) {
        // The class is changed after the load, so the loader only ever sees the plain fighter.
        r_stats.m_aClasses[0].m_nClass = l_case.m_nClass;
    }
    if (l_case.m_nSkill != 0) {
        // The array has to reach the skill's own index, so skill 23 needs 24 entries. make_unique
        // sets them to zero, which also drops the fighter's ranks, and only then can the one rank
        // be stored. The rules' count is raised to match.
        r_stats.m_nNumSkills = static_cast<uint16_t>(l_case.m_nSkill + 1);
        r_stats.m_pSkillRanks = std::make_unique<int8_t[]>(r_stats.m_nNumSkills);
        r_stats.SetBaseSkillRank(l_case.m_nSkill, 1);
        m_pRules->m_nNumSkills = static_cast<uint8_t>(r_stats.m_nNumSkills);
    }
    if (l_case.m_nFeat != 0) {
        // The feat goes into the level's record and not into the stored list, so it is found only
        // by looking through the history.
        r_stats.GetLevelStats(0)->m_lstFeats.Add(l_case.m_nFeat);
    }
    int l_bLimitOnly = 7;
    EXPECT_EQ(m_pPlayer->ValidateCharacter(l_bLimitOnly), l_case.m_nExpected);
    // These refusals come although enforcement is off, yet they do not count as limits, unlike the
    // item refusal above.
    EXPECT_EQ(l_bLimitOnly, 0);
    // Only EXPECT checks stand between raising the count and this line; a failing ASSERT would
    // return first and skip it.
    m_pRules->m_nNumSkills = 7;
}

// Each case sets just one of class, skill and feat. The two classes have codes of their own, while
// the skill and the feat get codes that the replay uses too.
INSTANTIATE_TEST_SUITE_P(Cases, ExpansionTest,
                         ::testing::Values(ExpansionCase{"FirstExpansionClass", 27, 0, 0, 85581},
                                           ExpansionCase{"SecondExpansionClass", 32, 0, 0, 85582},
                                           ExpansionCase{"SkillWithRanks", 0, 23, 0, 66165},
                                           ExpansionCase{"FeatOfARecord", 0, 0, 400, 76383}),
                         [](const ::testing::TestParamInfo<ExpansionCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ---- Item properties ----

TEST_F(ValidateCharacterTest, StripItemPropertiesKeepsValuesWithinTheCostTableThroughContainers)
{
    // The outer and the inner item both have base item 4, so this one switch makes containers of
    // both; the deepest has base item 0.
    m_pRules->m_pBaseItemArray->GetBaseItem(4)->m_bContainer = 1;
    auto l_property = [](uint8_t a_nTable, uint16_t a_nValue) {
        CQDItemProperty l_p;
        l_p.m_nCostTable = a_nTable;
        l_p.m_nCostValue = a_nValue;
        return l_p;
    };
    // Cost table 1 has eleven rows.
    auto l_fill = [&](CQDSItem* a_pItem) {
        a_pItem->AddPassiveProperty(l_property(0, 99));  // no table named: kept
        a_pItem->AddPassiveProperty(l_property(1, 11));  // equal to the row count: kept
        a_pItem->AddPassiveProperty(l_property(1, 12));  // beyond: removed
        a_pItem->AddPassiveProperty(l_property(200, 0)); // no such table: removed
    };
    CQDSItem* l_pOuter = NewItem(0x310, 4);
    CQDSItem* l_pInner = NewItem(0x311, 4);
    CQDSItem* l_pDeepest = NewItem(0x312, 0);
    // All three get the same four properties, so a level that the stripping does not reach would
    // still show four.
    for (CQDSItem* l_pItem : {l_pOuter, l_pInner, l_pDeepest}) {
        l_fill(l_pItem);
    }
    l_pOuter->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pOuter->m_idSelf, 4, 4, 16, 0);
    l_pInner->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pInner->m_idSelf, 4, 4, 16, 0);
    // AddItem is given a separate pointer, so l_pInner and l_pDeepest still point at their items
    // for the checks below, whatever the call does with its argument.
    CQDSItem* l_pHeld = l_pInner;
    ASSERT_EQ(l_pOuter->m_pItemRepository->AddItem(l_pHeld, 0, 0, 0), 1);
    l_pHeld = l_pDeepest;
    ASSERT_EQ(l_pInner->m_pItemRepository->AddItem(l_pHeld, 0, 0, 0), 1);

    // Only the outermost item is passed; the other two can be reached only through the
    // repositories.
    CQDSPlayer::StripItemProperties(l_pOuter);
    for (CQDSItem* l_pItem : {l_pOuter, l_pInner, l_pDeepest}) {
        // Of the four properties, value 12 in table 1 and the one naming table 200 are gone, which
        // leaves 99 and 11 in the order they were added. The count is an ASSERT because the next
        // two lines dereference both properties.
        ASSERT_EQ(l_pItem->GetPassivePropertyCount(), 2);
        EXPECT_EQ(l_pItem->GetPassiveProperty(0)->m_nCostValue, 99);
        EXPECT_EQ(l_pItem->GetPassiveProperty(1)->m_nCostValue, 11);
    }
}

}  // namespace qdsvalidatecharacter_test
