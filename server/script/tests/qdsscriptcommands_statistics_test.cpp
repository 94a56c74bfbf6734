/*
 * Checks the script commands that read or change a creature's statistics: abilities, skills,
 * classes, feats, saves, alignment, talents and spell uses. The fixture loads rules data, makes
 * one creature as the running object and replaces the random source, so that dice show a chosen
 * face. Arguments are pushed last one first, and small helpers run a command and pop its integer.
 * Many checks repeat the call for a door, a placeable or an unknown id, because the fallback
 * differs from command to command. A second fixture builds on the first and turns two spells and
 * two classes into known quantities for the talent and spell tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdspell.h"
#include "platform/crtrand.h"
#include "scriptcommandsfixture.h"
#include "serverobject/gameeffect.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverobject/qdslocation.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// Every draw shows the same face.
class FixedDraws : public qdv::CrtRandSource {
public:
    int Next() override { return m_nDraw; }
    // The face is the draw plus one on a d20: 19 shows a natural 20 and 0 a natural 1.
    int m_nDraw = 0;
};

// The results (last field) of the skill check lines (client-side minor 9) the players were sent:
// creature, skill name, d20 roll in 5 bits, rank, difficulty in 7 bits, a flag, the result.
std::vector<int32_t> CheckResultsSent(const SentMessages& a_message)
{
    std::vector<int32_t> l_results;
    // Goes through the messages sent since the start of the test, so the list grows with each
    // check and is not emptied by reading.
    for (const SentMessages::Sent* l_pSent : a_message.Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 9)) {
        CQDSMessage l_reader;
        SentMessages::Read(l_reader, *l_pSent);
        // The result is the last field, so the ones before it must be read in this order and with
        // these bit widths even though their values are dropped. One wrong width would shift all
        // that follows.
        l_reader.ReadObjectId();
        l_reader.ReadDword();
        l_reader.ReadByte(5);
        l_reader.ReadChar();
        l_reader.ReadByte(7);
        l_reader.ReadBool();
        l_results.push_back(l_reader.ReadByte());
        // Overflow would mean reading past the end of the message, and underflow that data was
        // left over. Together they show that the layout was followed exactly.
        EXPECT_FALSE(l_reader.IsReadOverflow());
        EXPECT_FALSE(l_reader.IsReadUnderflow());
    }
    return l_results;
}

class StatisticsCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        // The data files must be in place before the talk table is opened and the rules are built
        // from them.
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        // The global source borrows m_draws, a member of the fixture, so TearDown must reset it
        // before the fixture goes away.
        qdv::SetCrtRandSource(&m_draws);
        m_pHero = NewCreature();
        m_pHero->m_pStats->m_bIsPC = 0;
        // All six abilities get the same score, so a test changes just the one it is about.
        for (int i = 0; i < 6; ++i) {
            m_pHero->m_pStats->m_aAbilityScores[i] = 16;
        }
        RunAs(m_pHero->m_idSelf);
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        ScriptCommandsTest::TearDown();
    }

    int32_t PopInt()
    {
        // The odd start value makes a failed pop stand out in the comparison that follows, since
        // no test here expects it.
        int32_t l_nValue = -12345;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1);
        return l_nValue;
    }
    // Runs a command whose arguments were pushed and answers its integer.
    int32_t IntResult(int32_t a_nCommand, int32_t a_nArguments)
    {
        EXPECT_EQ(Run(a_nCommand, a_nArguments), 0) << a_nCommand;
        return PopInt();
    }
    int32_t OfObject(int32_t a_nCommand, uint32_t a_oid)
    {
        m_vm.PushObject(a_oid);
        return IntResult(a_nCommand, 1);
    }
    // Puts the integer on top and the object below it, for commands whose first argument is the
    // number. Commands that take the object first have to be fed by hand.
    int32_t IntObject(int32_t a_nCommand, int32_t a_nValue, uint32_t a_oid)
    {
        m_vm.PushObject(a_oid);
        m_vm.PushInteger(a_nValue);
        return IntResult(a_nCommand, 2);
    }

    FixedDraws m_draws;
    CQDSCreature* m_pHero = nullptr;
};

TEST_F(StatisticsCommandsTest, AbilitiesSkillsAndClasses)
{
    CQDSCreatureStats* l_pStats = m_pHero->m_pStats;
    const uint32_t l_oid = m_pHero->m_idSelf;
    l_pStats->m_nRace = 1;  // an elf: dexterity +2 in the race table
    l_pStats->m_aAbilityScores[1] = 13;
    // The arguments go on in reverse: the base flag first, then the ability, and the object on
    // top.
    auto l_ability = [&](int32_t a_nAbility, int32_t a_bBase) {
        m_vm.PushInteger(a_bBase);
        m_vm.PushInteger(a_nAbility);
        m_vm.PushObject(l_oid);
        return IntResult(139, 3);
    };
    // The base value includes the race: 13 + 2 = 15. Without the base flag the command follows
    // GetDEXStat instead.
    EXPECT_EQ(l_ability(1, 1), 15);
    EXPECT_EQ(l_ability(1, 0), l_pStats->GetDEXStat());
    // Abilities run from 0 to 5, so 6 and -1 are the nearest numbers outside and both give 0.
    EXPECT_EQ(l_ability(6, 0), 0);
    EXPECT_EQ(l_ability(-1, 1), 0);

    // Skill ranks are signed; anything but a creature answers -1.
    l_pStats->SetBaseSkillRank(2, -3);
    for (int32_t l_bBase : {0, 1}) {
        m_vm.PushInteger(l_bBase);
        m_vm.PushObject(l_oid);
        m_vm.PushInteger(2);
        // The expected rank comes from the stats object itself, once with and once without the
        // base flag, so the test does not depend on the ability bonus.
        EXPECT_EQ(IntResult(315, 3), l_pStats->GetSkillRank(2, nullptr, l_bBase)) << l_bBase;
    }
    EXPECT_EQ(l_pStats->GetSkillRank(2, nullptr, 1), -3);
    auto* l_pDoor = new CQDSDoor();
    // Just two arguments are passed here; the base flag may be left out.
    EXPECT_EQ(IntObject(315, 2, l_pDoor->m_idSelf), -1);

    l_pStats->m_nNumClasses = 2;
    l_pStats->m_aClasses[0].m_nClass = 4;
    l_pStats->m_aClasses[0].m_nLevel = 3;
    l_pStats->m_aClasses[1].m_nClass = 10;
    l_pStats->m_aClasses[1].m_nLevel = 2;
    struct Case {
        int32_t m_nPosition;
        int32_t m_nClass;
        int32_t m_nLevel;
    };
    // Positions count from 1: position 1 reads m_aClasses[0] and position 2 reads m_aClasses[1].
    // Position 0 and those past the last class give class 255 and level 0.
    for (const Case& l_case : {Case{0, 255, 0}, Case{1, 4, 3}, Case{2, 10, 2}, Case{3, 255, 0}, Case{4, 255, 0}}) {
        EXPECT_EQ(IntObject(341, l_case.m_nPosition, l_oid), l_case.m_nClass) << l_case.m_nPosition;
        EXPECT_EQ(IntObject(342, l_case.m_nPosition, l_oid), l_case.m_nLevel) << l_case.m_nPosition;
    }
    // Unlike 341 and 342, command 343 takes the class number and not a position: class 10 is held
    // at level 2, class 9 not at all.
    EXPECT_EQ(IntObject(343, 10, l_oid), 2);
    EXPECT_EQ(IntObject(343, 9, l_oid), 0);
    EXPECT_EQ(IntObject(341, 1, l_pDoor->m_idSelf), 255);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(StatisticsCommandsTest, PlainFieldsAndTheDefaultsOfOtherObjects)
{
    CQDSCreatureStats* l_pStats = m_pHero->m_pStats;
    l_pStats->m_nGender = 1;
    l_pStats->m_nAge = 40;
    l_pStats->m_nMovementRate = 3;
    l_pStats->m_nFamiliarType = 2;
    l_pStats->m_nCompanionType = 5;
    l_pStats->m_nAppearanceType = 7;
    l_pStats->m_nRace = 3;
    m_pHero->m_nStealthMode = 1;
    m_pHero->m_nSpecialMode = 4;
    auto* l_pDoor = new CQDSDoor();
    // A save of 200 does not fit a signed byte, so it would come back negative if the door's field
    // were read as one.
    l_pDoor->m_nFortitude = 200;
    l_pDoor->m_nWill = 3;
    l_pDoor->m_nReflex = 4;
    l_pDoor->m_nAppearance = 9;
    auto* l_pChest = new CQDSPlaceable();
    l_pChest->m_nAppearance = 11;
    struct Case {
        int32_t m_nCommand;
        int32_t m_nCreature;
        int32_t m_nDoor;
        int32_t m_nChest;
    };
    // Each row gives the answers for the creature, the door and the chest. The fallbacks differ: 0
    // for most fields, -1 for 358 and 255 for 497 and 498. Command 577 has a real answer for all
    // three, and the saves 491 to 493 read the door's own fields while the chest gives 0.
    for (const Case& l_case : {Case{312, 1, 0, 0}, Case{358, 1, -1, -1}, Case{495, 40, 0, 0}, Case{496, 3, 0, 0},
                               Case{497, 2, 255, 255}, Case{498, 5, 255, 255}, Case{577, 7, 9, 11},
                               Case{574, 1, 0, 0}, Case{576, 4, 0, 0}, Case{491, l_pStats->GetFortSavingThrow(0), 200, 0},
                               Case{492, l_pStats->GetWillSavingThrow(0), 3, 0},
                               Case{493, l_pStats->GetReflexSavingThrow(0), 4, 0}}) {
        EXPECT_EQ(OfObject(l_case.m_nCommand, m_pHero->m_idSelf), l_case.m_nCreature) << l_case.m_nCommand;
        EXPECT_EQ(OfObject(l_case.m_nCommand, l_pDoor->m_idSelf), l_case.m_nDoor) << l_case.m_nCommand;
        EXPECT_EQ(OfObject(l_case.m_nCommand, l_pChest->m_idSelf), l_case.m_nChest) << l_case.m_nCommand;
    }
    // No object has this id. The answer is -1, which cannot be confused with an appearance number.
    EXPECT_EQ(OfObject(577, 0x4444), -1);
    // Command 312 gives 1 for race 3 and 0 for race 7, so it does not return the race number
    // itself but a yes or no derived from it.
    l_pStats->m_nRace = 7;
    EXPECT_EQ(OfObject(312, m_pHero->m_idSelf), 0);

    // Texts: set and read back; another object reads empty.
    for (int32_t l_nCommand : {722, 721}) {
        m_vm.PushString(CTavString(l_nCommand == 722 ? "Ilmater" : "Moon"));
        m_vm.PushObject(m_pHero->m_idSelf);
        ASSERT_EQ(Run(l_nCommand, 2), 0);
    }
    l_pStats->m_sFamiliarName = CTavString("Pip");
    l_pStats->m_sAnimalCompanionName = CTavString("Grip");
    struct Text {
        int32_t m_nCommand;
        const char* m_pText;
    };
    // The last two texts have no setter here and were written straight into the stats. For the
    // door each command still succeeds and leaves an empty text, so a result is there to pop in
    // both cases.
    for (const Text& l_text : {Text{489, "Ilmater"}, Text{490, "Moon"}, Text{499, "Pip"}, Text{500, "Grip"}}) {
        for (uint32_t l_oid : {m_pHero->m_idSelf, l_pDoor->m_idSelf}) {
            m_vm.PushObject(l_oid);
            ASSERT_EQ(Run(l_text.m_nCommand, 1), 0);
            CTavString l_sText;
            ASSERT_EQ(m_vm.PopString(l_sText), 1);
            EXPECT_STREQ(l_sText.CStr(), l_oid == l_pDoor->m_idSelf ? "" : l_text.m_pText) << l_text.m_nCommand;
        }
    }
    l_pStats->m_fChallengeRating = 2.5f;
    m_vm.PushObject(m_pHero->m_idSelf);
    ASSERT_EQ(Run(494, 1), 0);
    float l_fRating = 0.0f;
    ASSERT_EQ(m_vm.PopFloat(l_fRating), 1);
    EXPECT_FLOAT_EQ(l_fRating, 2.5f);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(StatisticsCommandsTest, ModesSpecialAttacksAndDamageEffects)
{
    const uint32_t l_oid = m_pHero->m_idSelf;
    struct Detect {
        int32_t m_nAnimation;
        uint8_t m_nMode;
        int32_t m_nAnswer;
    };
    // A detect mode of 1 or 2 is answered as it is. For mode 0 the animation decides: 2 while it
    // is 0, and 0 while it is 3.
    for (const Detect& l_case : {Detect{0, 0, 2}, Detect{0, 1, 1}, Detect{0, 2, 2}, Detect{3, 0, 0}, Detect{3, 2, 2}}) {
        m_pHero->m_nAnimation = l_case.m_nAnimation;
        m_pHero->m_nDetectMode = l_case.m_nMode;
        EXPECT_EQ(OfObject(575, l_oid), l_case.m_nAnswer) << l_case.m_nAnimation << " " << int{l_case.m_nMode};
    }
    m_pHero->m_pStats->m_lstFeats.Add(240);
    // The last row left animation 3 and mode 2, which answered 2. Adding feat 240 alone turns that
    // into 1.
    EXPECT_EQ(OfObject(575, l_oid), 1);

    struct Attack {
        uint16_t m_nFeat;
        uint8_t m_nKind;
        int32_t m_nSpecial;
        int32_t m_nAttack;
    };
    m_pHero->m_bInCombat = 1;
    // Command 317 translates the feat and 318 the attack kind, each on its own. Some kinds move
    // down by one, such as 5 to 4 and 11 to 10, while kind 4 gives 0. Feat 12 and kind 12 have no
    // counterpart and give 0.
    for (const Attack& l_case : {Attack{9, 1, 4, 1}, Attack{866, 3, 9, 3}, Attack{65001, 4, 2, 0}, Attack{39, 5, 8, 4},
                                 Attack{31, 11, 3, 10}, Attack{12, 12, 0, 0}}) {
        m_pHero->m_nLastSpecialAttackFeat = l_case.m_nFeat;
        m_pHero->m_nLastSpecialAttackKind = l_case.m_nKind;
        EXPECT_EQ(OfObject(317, l_oid), l_case.m_nSpecial) << l_case.m_nFeat;
        EXPECT_EQ(OfObject(318, l_oid), l_case.m_nAttack) << int{l_case.m_nKind};
    }
    // The last attack is still stored, but out of combat it no longer counts. Command 317 then
    // gives 0 and 318 the invalid id as an integer, the same as for an object that does not exist.
    m_pHero->m_bInCombat = 0;
    EXPECT_EQ(OfObject(317, l_oid), 0);
    EXPECT_EQ(OfObject(318, l_oid), static_cast<int32_t>(kInvalid));
    EXPECT_EQ(OfObject(318, 0x4444), static_cast<int32_t>(kInvalid));

    struct Bonus {
        uint16_t m_nType;
        int32_t m_nAmount;
    };
    // Type 77 adds and type 88 subtracts: 5 + 2 - 4 = 3. The effect of type 12 is not a damage
    // effect for this command, so its 100 must not show up in the sum.
    for (const Bonus& l_bonus : {Bonus{77, 5}, Bonus{77, 2}, Bonus{88, 4}, Bonus{12, 100}}) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = l_bonus.m_nType;
        l_pEffect->SetInteger(0, l_bonus.m_nAmount);
        m_pHero->m_lstEffects.Add(l_pEffect);
    }
    EXPECT_EQ(OfObject(478, l_oid), 3);
}

TEST_F(StatisticsCommandsTest, ImmunityOfPlotCreaturesAndByFeats)
{
    const uint32_t l_oid = m_pHero->m_idSelf;
    auto l_immune = [&](int32_t a_nType) {
        m_vm.PushInteger(a_nType);
        m_vm.PushObject(l_oid);
        return IntResult(274, 2);
    };
    m_pHero->m_bPlot = 1;
    // The loop runs one step past both ends. Types 1 to 32 are covered by the plot flag, while 0
    // and 33 are not immunity types and give 0 even for a plot creature.
    for (int32_t l_nType = 0; l_nType <= 33; ++l_nType) {
        EXPECT_EQ(l_immune(l_nType), l_nType >= 1 && l_nType <= 32 ? 1 : 0) << l_nType;
    }
    // The flag has to go first, since it would answer 1 for type 13 and hide the effect of feat
    // 235.
    m_pHero->m_bPlot = 0;
    EXPECT_EQ(l_immune(13), 0);
    m_pHero->m_pStats->m_lstFeats.Add(235);
    EXPECT_EQ(l_immune(13), 1);
    EXPECT_EQ(l_immune(12), 0);
}

TEST_F(StatisticsCommandsTest, FeatsWithUsesLeftAlongTheirChain)
{
    // Feat 3 leads on to feat 4, which may be used twice a day.
    g_pRules->GetFeat(3)->m_nSuccessor = 4;
    g_pRules->GetFeat(4)->m_nUsesPerDay = 2;
    CQDSCreatureStats* l_pStats = m_pHero->m_pStats;
    const uint32_t l_oid = m_pHero->m_idSelf;
    auto l_useUp = [&](int32_t a_nFeat) {
        m_vm.PushInteger(a_nFeat);
        m_vm.PushObject(l_oid);
        ASSERT_EQ(Run(580, 2), 0);
    };
    // The creature has neither feat yet, so the chain set up in the rules gives it nothing.
    EXPECT_EQ(IntObject(285, 3, l_oid), 0);
    l_pStats->m_lstFeats.Add(3);
    l_pStats->m_lstFeats.Add(4);
    // The list takes the record, and the pointer is kept to watch the counter from outside.
    auto* l_pUses = new CQDSFeatUses;
    l_pUses->m_nFeat = 4;
    l_pStats->m_lstFeatUses.Add(l_pUses);
    // Asking for feat 3 looks at the record of feat 4: 0 of 2 uses are spent, so the answer is 1.
    EXPECT_EQ(IntObject(285, 3, l_oid), 1);
    // Only a feat the creature has is used up, and the use is counted on the chain's last feat.
    l_useUp(5);
    EXPECT_EQ(l_pUses->m_nUsed, 0);
    l_useUp(3);
    EXPECT_EQ(l_pUses->m_nUsed, 1);
    EXPECT_EQ(IntObject(285, 3, l_oid), 1);
    l_useUp(3);
    // Both uses are gone now, so feat 3 and feat 4 give 0 alike, because they share one counter.
    EXPECT_EQ(IntObject(285, 3, l_oid), 0);
    EXPECT_EQ(IntObject(285, 4, l_oid), 0);
    l_useUp(3);
    // Using an exhausted feat is accepted without an error, but the counter stops at the daily
    // limit of 2.
    EXPECT_EQ(l_pUses->m_nUsed, 2);
    EXPECT_EQ(IntObject(285, 3, 0x4444), 0);
}

TEST_F(StatisticsCommandsTest, SkillCheckReportsAHopelessTry)
{
    // The result of a check is sent to players, so one must be there for a message to appear.
    AddPlayer(1, m_pHero->m_idSelf);
    m_pHero->m_pStats->SetBaseSkillRank(1, 4);
    // The full rank is used and not the 4 set above, because the check adds whatever else counts
    // towards the skill.
    const int32_t l_nRank = m_pHero->m_pStats->GetSkillRank(1, nullptr, 0);
    auto l_check = [&](int32_t a_nDifficulty) {
        m_vm.PushInteger(a_nDifficulty);
        m_vm.PushInteger(1);
        m_vm.PushObject(m_pHero->m_idSelf);
        return IntResult(689, 3);
    };
    // A natural 20 cannot reach rank + 21; it reports result 3.
    m_draws.m_nDraw = 19;
    EXPECT_EQ(l_check(l_nRank + 21), 0);
    // A total equal to the difficulty passes: rank + 20 against rank + 20.
    EXPECT_EQ(l_check(l_nRank + 20), 1);
    m_draws.m_nDraw = 0;
    EXPECT_EQ(l_check(l_nRank + 2), 0);
    // The failure with a natural 1 reports 0 and not 3, since a better roll could have reached
    // rank + 2. The value 3 is kept for a difficulty that even a 20 misses.
    EXPECT_EQ(CheckResultsSent(m_sent), (std::vector<int32_t>{3, 1, 0}));
    // A skill beyond 254 rolls nothing: difficulty 0 or less passes.
    m_vm.PushInteger(0);
    m_vm.PushInteger(300);
    m_vm.PushObject(m_pHero->m_idSelf);
    EXPECT_EQ(IntResult(689, 3), 1);
    // Still three lines: the call for skill 300 reported nothing to the player.
    EXPECT_EQ(CheckResultsSent(m_sent).size(), 3u);
}

TEST_F(StatisticsCommandsTest, DamageAfterASave)
{
    CQDSCreature* l_pCaster = NewCreature();
    // The five arguments are pushed in reverse, so the damage is on top, followed by the target,
    // the difficulty, a type of 0 and the caster at the bottom.
    auto l_damage = [&](int32_t a_nDamage, int32_t a_nDifficulty) {
        m_vm.PushObject(l_pCaster->m_idSelf);
        m_vm.PushInteger(0);
        m_vm.PushInteger(a_nDifficulty);
        m_vm.PushObject(m_pHero->m_idSelf);
        m_vm.PushInteger(a_nDamage);
        return IntResult(299, 5);
    };
    // A natural 20 saves, a natural 1 fails: evasion decides what is left.
    struct Case {
        int32_t m_nDraw;
        uint16_t m_nFeat;
        int32_t m_nLeft;
    };
    // With 7 damage a save leaves half, rounded down to 3, and a failure leaves all 7. Feat 206
    // turns the save into 0 but leaves the failure at 7. Feat 212 also gives 0 on a save and cuts
    // the failure to 3.
    for (const Case& l_case : {Case{19, 0, 3}, Case{0, 0, 7}, Case{19, 206, 0}, Case{0, 206, 7}, Case{19, 212, 0},
                               Case{0, 212, 3}}) {
        if (l_case.m_nFeat != 0) {
            m_pHero->m_pStats->m_lstFeats.Add(l_case.m_nFeat);
        }
        m_draws.m_nDraw = l_case.m_nDraw;
        EXPECT_EQ(l_damage(7, 15), l_case.m_nLeft) << l_case.m_nDraw << " " << l_case.m_nFeat;
        if (l_case.m_nFeat != 0) {
            // The feat is taken off again so that the next row meets a creature with just its own
            // feat.
            m_pHero->m_pStats->m_lstFeats.Remove(l_case.m_nFeat);
        }
    }
    // Anything but a creature takes the damage unchanged.
    m_vm.PushObject(l_pCaster->m_idSelf);
    m_vm.PushInteger(0);
    m_vm.PushInteger(15);
    m_vm.PushObject(0x4444);
    m_vm.PushInteger(9);
    EXPECT_EQ(IntResult(299, 5), 9);
}

TEST_F(StatisticsCommandsTest, AlignmentShiftsReachThePartyByAFifth)
{
    auto* l_pFactions = new CQDSFactionManager();
    m_app.GetInternal()->m_pFactionManager = l_pFactions;
    CQDSFaction* l_pParty = l_pFactions->AddFaction(40, 0);
    std::vector<CQDSCreature*> l_members = {m_pHero, NewCreature(), NewCreature(), NewCreature()};
    l_members[3]->m_pStats->m_bIsPC = 0;  // a henchman keeps its alignment
    for (CQDSCreature* l_pMember : l_members) {
        // Membership is recorded on both sides: the stats name faction 40 and the faction lists
        // the creature's id.
        l_pMember->m_pStats->m_nFactionId = 40;
        l_pMember->m_pStats->m_nGoodEvil = 50;
        l_pParty->m_lstMembers.Add(l_pMember->m_idSelf);
    }
    struct Case {
        int32_t m_nShift;
        int32_t m_nOthers;
    };
    // The others get a fifth, cut towards zero, but at least one point in the direction of the
    // shift. So 10 gives 2 and -12 gives -2, while 3 and -3 would come to 0 and are raised to 1
    // and -1.
    for (const Case& l_case : {Case{10, 2}, Case{3, 1}, Case{-3, -1}, Case{-12, -2}}) {
        for (CQDSCreature* l_pMember : l_members) {
            // Shifts add up, so each row has to start from 50 again.
            l_pMember->m_pStats->m_nGoodEvil = 50;
        }
        m_vm.PushInteger(1);
        m_vm.PushInteger(l_case.m_nShift);
        m_vm.PushInteger(4);
        m_vm.PushObject(m_pHero->m_idSelf);
        ASSERT_EQ(Run(201, 4), 0);
        // The hero is marked as no player character too, yet it gets the full shift because it is
        // the object named in the call. The mark matters for the other members.
        EXPECT_EQ(m_pHero->m_pStats->m_nGoodEvil, 50 + l_case.m_nShift) << l_case.m_nShift;
        EXPECT_EQ(l_members[1]->m_pStats->m_nGoodEvil, 50 + l_case.m_nOthers) << l_case.m_nShift;
        EXPECT_EQ(l_members[2]->m_pStats->m_nGoodEvil, 50 + l_case.m_nOthers) << l_case.m_nShift;
        EXPECT_EQ(l_members[3]->m_pStats->m_nGoodEvil, 50) << l_case.m_nShift;
    }
    // Without the party flag only the creature moves.
    for (CQDSCreature* l_pMember : l_members) {
        l_pMember->m_pStats->m_nGoodEvil = 50;
    }
    m_vm.PushInteger(0);
    m_vm.PushInteger(10);
    m_vm.PushInteger(4);
    m_vm.PushObject(m_pHero->m_idSelf);
    ASSERT_EQ(Run(201, 4), 0);
    EXPECT_EQ(m_pHero->m_pStats->m_nGoodEvil, 60);
    EXPECT_EQ(l_members[1]->m_pStats->m_nGoodEvil, 50);
    // The app must let go of the manager before it is deleted, or it would keep a dangling
    // pointer.
    m_app.GetInternal()->m_pFactionManager = nullptr;
    delete l_pFactions;
}

// ---- Talents and spell uses ----

class SpellCommandsTest : public StatisticsCommandsTest {
protected:
    // The second spell is made a sub-spell of the first, so uses of either are expected to come
    // from the same store.
    static constexpr int32_t kSpell = 2;
    static constexpr int32_t kSubSpell = 5;

    void SetUp() override
    {
        StatisticsCommandsTest::SetUp();
        ASSERT_NE(g_pRules->m_pSpellArray, nullptr);
        CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(kSpell);
        CQDSpell* l_pSub = g_pRules->m_pSpellArray->GetSpell(kSubSpell);
        ASSERT_NE(l_pSpell, nullptr);
        ASSERT_NE(l_pSub, nullptr);
        // Both spells are placed on level 1 for the two casting classes, whatever the rules data
        // says. Spell 2 is its own master, and spell 5 also names spell 2.
        for (CQDSpell* l_p : {l_pSpell, l_pSub}) {
            l_p->m_lstSpellLevel[CQDSpell::LEVEL_SORCERER] = 1;
            l_p->m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
            l_p->m_nMasterSpell = kSpell;
            l_p->m_bSpontaneouslyCast = 0;
        }
        // Classes 9 and 10 are the ones the tests give to the hero, and they must count as casters
        // in the rules.
        g_pRules->m_lstClasses[9].m_bIsSpellCasterClass = 1;
        g_pRules->m_lstClasses[10].m_bIsSpellCasterClass = 1;
    }
    // Here the spell is the first argument and the object the second, so the spell is pushed last.
    // Spend has them the other way round.
    int32_t ReadyUses(int32_t a_nSpell)
    {
        m_vm.PushObject(m_pHero->m_idSelf);
        m_vm.PushInteger(a_nSpell);
        return IntResult(377, 2);
    }
    void Spend(int32_t a_nSpell)
    {
        m_vm.PushInteger(a_nSpell);
        m_vm.PushObject(m_pHero->m_idSelf);
        ASSERT_EQ(Run(581, 2), 0);
    }
    // Overwrites the first class and sets the count to 1, so references to m_aClasses[0] should be
    // taken after this call.
    void MakeClass(uint8_t a_nClass)
    {
        CQDSCreatureStats* l_pStats = m_pHero->m_pStats;
        l_pStats->m_nNumClasses = 1;
        l_pStats->m_aClasses[0].m_nClass = a_nClass;
        l_pStats->m_aClasses[0].m_nLevel = 5;
    }
};

TEST_F(SpellCommandsTest, TalentsAreBuiltAndTakenApart)
{
    struct Case {
        int32_t m_nCommand;
        int32_t m_nType;
    };
    for (const Case& l_case : {Case{301, 0}, Case{302, 1}, Case{303, 2}}) {
        m_vm.PushInteger(12);
        ASSERT_EQ(Run(l_case.m_nCommand, 1), 0);
        void* l_pData = nullptr;
        ASSERT_EQ(m_vm.PopEngineStructure(Commands::STRUCTURE_TALENT, l_pData), 1);
        std::unique_ptr<CQDSTalent> l_pTalent(static_cast<CQDSTalent*>(l_pData));
        // The three queries take a talent apart again: 359 tells whether it is valid, 362 gives
        // its type and 363 the number it was built from, here 12.
        for (int32_t l_nQuery : {359, 362, 363}) {
            ASSERT_EQ(m_vm.PushEngineStructure(Commands::STRUCTURE_TALENT, l_pTalent.get()), 1);
            EXPECT_EQ(IntResult(l_nQuery, 1), l_nQuery == 359 ? 1 : (l_nQuery == 362 ? l_case.m_nType : 12))
                << l_case.m_nCommand << " " << l_nQuery;
        }
    }
    // A placeable has no talents: a new talent, which is not valid.
    auto* l_pChest = new CQDSPlaceable();
    m_vm.PushObject(l_pChest->m_idSelf);
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(307, 2), 0);
    // The talent made by 307 stays on the stack and serves directly as the argument of 359.
    EXPECT_EQ(IntResult(359, 1), 0);
    EXPECT_EQ(StackSize(), 0);

    // 306: a feat talent the creature has.
    m_pHero->m_pStats->AddFeat(6);
    for (int32_t l_nFeat : {6, 7}) {
        // The object is pushed first and stays below. Command 302 then replaces just the number on
        // top with a talent, which leaves the two arguments of 306 in the right order.
        m_vm.PushObject(m_pHero->m_idSelf);
        m_vm.PushInteger(l_nFeat);
        ASSERT_EQ(Run(302, 1), 0);
        EXPECT_EQ(IntResult(306, 2), l_nFeat == 6 ? 1 : 0);
    }
}

TEST_F(SpellCommandsTest, UsingAnInvalidTalentTakesItsArgumentsAndDoesNothing)
{
    // A talent built without a type and number is not valid, and this is the kind of value both
    // calls receive.
    CQDSTalent l_none;
    m_vm.PushInteger(99);  // belongs to the caller's own frame
    m_vm.PushObject(m_pHero->m_idSelf);
    ASSERT_EQ(m_vm.PushEngineStructure(Commands::STRUCTURE_TALENT, &l_none), 1);
    ASSERT_EQ(Run(309, 2), 0);
    CQDSLocation l_where;
    PushLocation(l_where);
    ASSERT_EQ(m_vm.PushEngineStructure(Commands::STRUCTURE_TALENT, &l_none), 1);
    ASSERT_EQ(Run(310, 2), 0);
    // Finding 99 on top means that each command removed exactly its talent and its target, whether
    // that was an object or a location. Leaving early without popping them would leave the
    // script's stack out of step.
    EXPECT_EQ(PopInt(), 99);
    EXPECT_TRUE(Actions(m_pHero).empty());
    EXPECT_TRUE(m_traces.empty());
}

TEST_F(SpellCommandsTest, PreparedCopiesAndSpecialAbilitiesCountAndAreSpent)
{
    MakeClass(10);
    CQDSCreatureClass& r_wizard = m_pHero->m_pStats->m_aClasses[0];
    // The slot must exist before a spell can be put into it, and it must be marked ready to count
    // as a use.
    r_wizard.SetNumberMemorizedSpellSlots(1, 1);
    r_wizard.SetMemorizedSpellSlot(1, 0, kSpell, 0, 0);
    r_wizard.SetMemorizedSpellReadyState(1, 0, 1);
    // With one prepared copy and one special ability the creature has two uses from two separate
    // sources.
    m_pHero->m_pStats->AddSpecialAbility(kSpell, 1, 5);
    // The sub-spell counts its master's uses.
    EXPECT_EQ(ReadyUses(kSpell), 2);
    EXPECT_EQ(ReadyUses(kSubSpell), 2);
    Spend(kSubSpell);
    // The prepared copy is spent before the special ability, which still provides the one use
    // counted next.
    EXPECT_EQ(r_wizard.GetMemorizedSpellReadyState(1, 0), 0);
    EXPECT_EQ(ReadyUses(kSpell), 1);
    Spend(kSpell);
    EXPECT_EQ(ReadyUses(kSpell), 0);
    // Spending with nothing left is accepted, and the count stays at 0 instead of going below it.
    Spend(kSpell);
    EXPECT_EQ(ReadyUses(kSpell), 0);
    // No such spell, or no creature.
    EXPECT_EQ(ReadyUses(4000), 0);
    m_vm.PushObject(0x4444);
    m_vm.PushInteger(kSpell);
    EXPECT_EQ(IntResult(377, 2), 0);
}

TEST_F(SpellCommandsTest, ASpontaneousCasterSpendsOneUseOfTheLevel)
{
    MakeClass(9);
    CQDSCreatureClass& r_sorcerer = m_pHero->m_pStats->m_aClasses[0];
    ASSERT_EQ(r_sorcerer.AddKnownSpell(1, kSpell), 1);
    // Nothing is prepared here. The uses come from what is left for the whole spell level,
    // provided that the spell is known.
    r_sorcerer.m_aSpellsPerDayLeft[1] = 3;
    EXPECT_EQ(ReadyUses(kSpell), 3);
    Spend(kSpell);
    EXPECT_EQ(r_sorcerer.m_aSpellsPerDayLeft[1], 2);
    // Level 0 started at 0 and stays there, so the use was taken from the spell's own level.
    EXPECT_EQ(r_sorcerer.m_aSpellsPerDayLeft[0], 0);
    // The sub-spell was not added to the known spells, yet it gives 2, because its master's level
    // is counted.
    EXPECT_EQ(ReadyUses(kSubSpell), 2);
}

}  // namespace
}  // namespace qdv::test
