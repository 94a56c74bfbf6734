// The combat summary (modifier lists from effects and ammunition, off-hand, hands, spell failure)
// and the character sheet values filled by group, and damage shields striking back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "combatfixture.h"
#include "gamerules/qdcombatinformation.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverstats/qdssheetvalues.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace qdscreaturestats_combatinfo_test {

// Checks the combat summary and the character sheet values derived from a creature's stats, and
// then the effects its damage shields put on whoever hurt it. Rule tables are loaded from text
// written in the tests, and effects go straight into the creature's sorted list. Summary tests
// change the creature first and then call Update, which recomputes the summary kept by the stats
// and hands it back; a change made later does not show until the next Update. Shield tests add a
// second creature and an effect handler that records what is applied.
void FillTable(std::unique_ptr<C2DA>& r_table, const std::string& a_sText)
{
    r_table = std::make_unique<C2DA>();
    ASSERT_EQ(r_table->Load2DArrayFromText(a_sText.c_str(), static_cast<uint32_t>(a_sText.size())), 1);
}

// Effects on the creature whose list is kept sorted by type, as the effect list keeps it.
void Insert(CQDSCreature& r_creature, uint16_t a_nType, std::initializer_list<int32_t> a_ints)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetNumIntegers(8);
    int32_t i = 0;
    for (int32_t l_nValue : a_ints) {
        l_pEffect->SetInteger(i++, l_nValue);
    }
    CTavArrayList<CGameEffect*>& r_list = r_creature.m_lstEffects;
    int32_t l_nAt = 0;
    // Going past equal types puts a new effect behind those already there, so effects of one type
    // keep the order of the Insert calls. The expected lists and the dice draws rely on that.
    while (l_nAt < r_list.num && r_list[l_nAt]->m_nType <= a_nType) {
        ++l_nAt;
    }
    r_list.Insert(l_pEffect, l_nAt);
    // The list was edited directly, so the creature has to be told before anything derived from it
    // is read.
    r_creature.OnEffectListChanged();
}

using Entry = std::tuple<int, int, int, int, int, int>;

// Modifier, type, wield, law-chaos, good-evil, race.
std::vector<Entry> Entries(const CTavArrayList<CQDCombatModifier*>& a_list)
{
    std::vector<Entry> l_entries;
    for (int32_t i = 0; i < a_list.num; ++i) {
        const CQDCombatModifier& a_entry = *a_list.element[i];
        l_entries.emplace_back(a_entry.m_nModifier, a_entry.m_nModifierType, a_entry.m_nWeaponWield,
                               a_entry.m_nVersusLawChaos, a_entry.m_nVersusGoodEvil, a_entry.m_nVersusRace);
    }
    return l_entries;
}

class CombatInfoTest : public CombatTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the damage cost table is put into the rules, and the
        // creature comes last. Row 3 has no dice: its Die value 4 is a fixed amount.
        CombatTest::SetUp();
        FillTable(g_pRules->GetTwoDimArrays()->m_pIPRP_DAMAGECOST,
                  "\n   Label  NumDice  Die  Rank\n0  None  0  0  0\n1  1d4  1  4  2\n2  1d6  1  6  3\n"
                  "3  Four  0  4  4\n");
        m_pCreature.reset(NewFighter());
    }
    void TearDown() override
    {
        // The creature goes before the base fixture takes down what it was built on, the reverse
        // of SetUp.
        m_pCreature.reset();
        CombatTest::TearDown();
    }
    // The reference points at the summary owned by the stats. Tests that change equipment fetch it
    // again after each change instead of keeping an old pointer.
    CQDCombatInformation& Update()
    {
        m_pCreature->m_pStats->UpdateCombatInformation();
        return *m_pCreature->m_pStats->m_pCombatInformation;
    }
    static void AddFullProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t a_nSubType, uint16_t a_nCostValue,
                                uint8_t a_nParam1Value = 0)
    {
        CQDItemProperty l_property;
        l_property.m_nPropertyName = a_nType;
        l_property.m_nSubType = a_nSubType;
        l_property.m_nCostValue = a_nCostValue;
        l_property.m_nParam1Value = a_nParam1Value;
        GetServerItem(a_oidItem)->AddPassiveProperty(l_property);
    }

    std::unique_ptr<CombatCreature> m_pCreature;
};

TEST_F(CombatInfoTest, ConditionalEffectsFillTheAttackAndDamageListsByWeaponWield)
{
    Insert(*m_pCreature, 10, {3, 0, 28, 0, 0});      // any weapon: wield 6
    Insert(*m_pCreature, 11, {2, 1, 28, 2, 4});      // a decrease enters negated
    Insert(*m_pCreature, 11, {1, 4, 28, 0, 0});      // condition 4 enters with wield 0
    Insert(*m_pCreature, 10, {5, 6, 28, 0, 0});      // condition 6 stays out
    Insert(*m_pCreature, 13, {2, 256, 7, 0, 0, 7});  // fire against race 7
    Insert(*m_pCreature, 14, {1, 2, 28, 0, 0, 4});   // slashing
    Insert(*m_pCreature, 13, {1, 3, 28, 0, 0, 0});   // two physical kinds: type 12, any weapon
    const CQDCombatInformation& r_info = Update();
    // The value 5 sits between these in the sorted list but its condition 6 keeps it out. For
    // attack effects the second integer picks the wield, and 0 becomes 6.
    const std::vector<Entry> l_attack = {Entry{3, 0, 6, 0, 0, 28}, Entry{-2, 0, 1, 2, 4, 28}, Entry{-1, 0, 0, 0, 0, 28}};
    EXPECT_EQ(Entries(r_info.m_lstAttackModifiers), l_attack);
    // Damage effects hold a flag in the second integer and the wield in the sixth: 256 is bit 8
    // and gives type 8, 2 is bit 1 and gives type 1, while 3 sets two bits and becomes type 12.
    // The increase inserted last still comes before the decrease, because the list is sorted by
    // effect type.
    const std::vector<Entry> l_damage = {Entry{2, 8, 7, 0, 0, 7}, Entry{1, 12, 6, 0, 0, 28}, Entry{-1, 1, 4, 0, 0, 28}};
    EXPECT_EQ(Entries(r_info.m_lstDamageModifiers), l_damage);
    EXPECT_EQ(r_info.m_nNumAttacks, m_pCreature->m_pStats->GetAttacksPerRound());
}

TEST_F(CombatInfoTest, AmmunitionBonusesEnterOnceEachWithTheHigherRankWinning)
{
    Base(8).m_nWeaponRanged = 20;
    Base(20).m_nEquipableSlots = 0x800;
    Equip(m_pCreature.get(), 0x10, 8);
    const uint32_t l_oidArrows = Equip(m_pCreature.get(), 0x800, 20);
    AddFullProperty(l_oidArrows, 16, 6, 3);      // rank 4
    AddFullProperty(l_oidArrows, 16, 6, 2);      // rank 3: outranked
    AddFullProperty(l_oidArrows, 16, 7, 1);      // another subtype stays
    // In this property and the next the subtype holds the alignment or race, and the damage type
    // comes from the extra parameter: 10 becomes type 8 and 1 becomes type 1. In the properties
    // above the subtype itself is the damage type.
    AddFullProperty(l_oidArrows, 19, 5, 1, 10);  // specific alignment 5: neutral evil
    AddFullProperty(l_oidArrows, 18, 12, 2, 1);  // versus race 12
    AddFullProperty(l_oidArrows, 21, 0, 2);      // a penalty: higher cost value wins
    AddFullProperty(l_oidArrows, 21, 0, 4);
    AddFullProperty(l_oidArrows, 6, 0, 4);       // not a damage bonus
    const CQDCombatInformation& r_info = Update();
    // The first number is the row in the cost table, not an amount of damage: row 3 with rank 4
    // replaces row 2 with rank 3. The penalty keeps the higher cost value, 4, and enters negated.
    const std::vector<Entry> l_damage = {Entry{3, 4, 1, 0, 0, 28},  Entry{1, 5, 1, 0, 0, 28},
                                         Entry{1, 8, 1, 1, 5, 28},  Entry{2, 1, 1, 0, 0, 12},
                                         Entry{-4, 1, 1, 0, 0, 28}};
    EXPECT_EQ(Entries(r_info.m_lstDamageModifiers), l_damage);
}

TEST_F(CombatInfoTest, OffHandWeaponIsTheLeftWeaponOrADoubleWeaponButNeverAShield)
{
    Base(30).m_nWeaponWield = 8;
    Base(14).m_nWeaponType = 0;
    const uint32_t l_oidDouble = Equip(m_pCreature.get(), 0x10, 30);
    CQDCombatInformation* l_pInfo = &Update();
    // A double weapon alone counts for both hands, so its one object id also shows up as the left
    // item.
    EXPECT_EQ(l_pInfo->m_bOffHandWeaponEquipped, 1);
    EXPECT_EQ(l_pInfo->m_oidLeftEquipped, l_oidDouble);
    EXPECT_EQ(l_pInfo->m_nOffHandAttackModifier, m_pCreature->m_pStats->GetMeleeAttackBonus(1, 0, 0));

    Equip(m_pCreature.get(), 0x20, 14);
    l_pInfo = &Update();
    // The shield takes the left hand, so the double weapon in the right hand no longer supplies an
    // off-hand attack.
    EXPECT_EQ(l_pInfo->m_bOffHandWeaponEquipped, 0);
    EXPECT_EQ(l_pInfo->m_oidRightEquipped, l_oidDouble);

    // A real weapon on the left takes the place of the shield and is reported instead of the
    // second end of the double weapon.
    const uint32_t l_oidDagger = Equip(m_pCreature.get(), 0x20, 2);
    l_pInfo = &Update();
    EXPECT_EQ(l_pInfo->m_bOffHandWeaponEquipped, 1);
    EXPECT_EQ(l_pInfo->m_oidLeftEquipped, l_oidDagger);
}

TEST_F(CombatInfoTest, EmptyHandsGiveTheInvalidObjectAndTheUnarmedFigures)
{
    m_pCreature->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 14;
    m_pCreature->m_pStats->ComputeDerivedValues();
    const CQDCombatInformation& r_info = Update();
    EXPECT_EQ(r_info.m_oidRightEquipped, CQDCombatInformation::kInvalidObjectId);
    EXPECT_EQ(r_info.m_oidLeftEquipped, CQDCombatInformation::kInvalidObjectId);
    EXPECT_EQ(r_info.m_bOffHandWeaponEquipped, 0);
    EXPECT_EQ(r_info.m_nOnHandAttackModifier, m_pCreature->m_pStats->GetMeleeAttackBonus(0, 0, 0));
    EXPECT_EQ(r_info.m_nOnHandDamageModifier, 2);
    EXPECT_EQ(r_info.m_nUnarmedDamageDice, m_pCreature->m_pStats->GetUnarmedDamageDice());
    // The summary holds the number of threatening rolls, not the lowest one: a threat roll of 19
    // gives 21 - 19 = 2, for 19 and 20.
    EXPECT_EQ(r_info.m_nOnHandCriticalRange, 21 - m_pCreature->m_pStats->GetCriticalThreatRoll(0));
}

TEST_F(CombatInfoTest, ArcaneSpellFailureIsClampedToZeroToAHundred)
{
    CQDSCreatureStats& r_stats = *m_pCreature->m_pStats;
    // The three parts are summed before the limits apply: 60 + 30 + 20 = 110 becomes 100, -10 + 0
    // + 5 = -5 becomes 0, and 10 + 15 + 5 = 30 stays.
    for (const auto& [l_nEffects, l_nArmour, l_nShield, l_nExpected] :
         {std::tuple<int8_t, int8_t, int8_t, int>{60, 30, 20, 100}, {-10, 0, 5, 0}, {10, 15, 5, 30}}) {
        r_stats.m_nArcaneSpellFailureEffects = l_nEffects;
        r_stats.m_nArcaneSpellFailureArmor = l_nArmour;
        r_stats.m_nArcaneSpellFailureShield = l_nShield;
        EXPECT_EQ(Update().m_nArcaneSpellFailure, l_nExpected) << l_nExpected;
    }
    r_stats.m_nArmorCheckPenalty = 2;
    r_stats.m_nShieldCheckPenalty = 1;
    // Both penalties are stored as positive numbers and enter the summary as one negative sum. The
    // cast reads the byte as signed; as an unsigned byte -3 would be 253.
    EXPECT_EQ(static_cast<int8_t>(Update().m_nArmorCheckPenalty), -3);
}

TEST_F(CombatInfoTest, ASheetFilledByGroupMaskChangesOnlyThoseGroups)
{
    CQDSCreatureStats& r_stats = *m_pCreature->m_pStats;
    // The list group is the whole effect-icon list, flagged for sending or not.
    m_pCreature->m_lstEffectIcons.Add(CQDSEffectIcon{7, 1, 0});
    m_pCreature->m_lstEffectIcons.Add(CQDSEffectIcon{9, 0, 1});
    r_stats.m_nExperience = 1200;
    r_stats.m_nFortSavingThrowBonus = 3;
    CQDSSheetValues l_sheet;
    // The value -99 marks a field as untouched. After the call Fortitude must have changed, while
    // Will, whose group is not in the mask, must still hold it.
    l_sheet.m_nFortitude = -99;
    l_sheet.m_nWill = -99;
    r_stats.FillSheetValues(CQDSSheetValues::kExperience | CQDSSheetValues::kFortitude, l_sheet);
    EXPECT_EQ(l_sheet.m_nExperience, 1200u);
    EXPECT_EQ(l_sheet.m_nFortitude, r_stats.GetFortSavingThrow(0));
    EXPECT_EQ(l_sheet.m_nWill, -99);
    EXPECT_EQ(l_sheet.m_lstEntries.num, 0);
    EXPECT_EQ(l_sheet.m_combatInformation.m_nNumAttacks, CQDCombatInformation().m_nNumAttacks);

    // The next mask leaves out experience, so the sheet has to keep the 1200 of the first call and
    // not pick up this value.
    r_stats.m_nExperience = 5000;
    r_stats.UpdateCombatInformation();
    // Written after the update, which would otherwise compute the number again. The 4 reaches the
    // sheet because filling copies the stored summary.
    r_stats.m_pCombatInformation->m_nNumAttacks = 4;
    r_stats.FillSheetValues(CQDSSheetValues::kList | CQDSSheetValues::kCombatSummary | CQDSSheetValues::kWill |
                                CQDSSheetValues::kNegativeLevels | CQDSSheetValues::kFeats,
                            l_sheet);
    EXPECT_EQ(l_sheet.m_nExperience, 1200u);
    EXPECT_EQ(l_sheet.m_nWill, r_stats.GetWillSavingThrow(0));
    ASSERT_EQ(l_sheet.m_lstEntries.num, 2);
    EXPECT_EQ(l_sheet.m_lstEntries[0].m_nId, 7);
    EXPECT_EQ(l_sheet.m_lstEntries[0].m_nValue, 1u);
    EXPECT_EQ(l_sheet.m_lstEntries[1].m_nId, 9);
    EXPECT_EQ(l_sheet.m_combatInformation.m_nNumAttacks, 4);
    EXPECT_EQ(l_sheet.m_oidCreature, m_pCreature->m_idSelf);
    EXPECT_EQ(l_sheet.m_aNegativeLevels.size(), r_stats.GetNumClasses());
    EXPECT_TRUE(l_sheet.m_aSkillRanks.empty());
}

TEST_F(CombatInfoTest, APolymorphedCreatureShowsItsOwnBaseStrengthDexterityAndConstitution)
{
    CQDSCreatureStats& r_stats = *m_pCreature->m_pStats;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 20;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 13;
    r_stats.ComputeDerivedValues();
    m_pCreature->m_bPolymorphed = 1;
    m_pCreature->m_nPrePolySTR = 9;
    m_pCreature->m_nPrePolyDEX = 11;
    m_pCreature->m_nPrePolyCON = 12;
    CQDSSheetValues l_sheet;
    r_stats.FillSheetValues(CQDSSheetValues::kAbilities, l_sheet);
    // The current score still comes from the polymorphed form. Only strength, dexterity and
    // constitution have saved values, so intelligence keeps its own 13 as base.
    EXPECT_EQ(l_sheet.m_aAbilities[CQDSCreatureStats::kAbilitySTR], r_stats.GetSTRStat());
    EXPECT_EQ(l_sheet.m_aBaseAbilities[CQDSCreatureStats::kAbilitySTR], 9);
    EXPECT_EQ(l_sheet.m_aBaseAbilities[CQDSCreatureStats::kAbilityDEX], 11);
    EXPECT_EQ(l_sheet.m_aBaseAbilities[CQDSCreatureStats::kAbilityCON], 12);
    EXPECT_EQ(l_sheet.m_aBaseAbilities[CQDSCreatureStats::kAbilityINT], 13);
    EXPECT_EQ(l_sheet.m_nExperience, 0u);
}

// ---- Damage shields ----

// Keeps the effects applied to the damager (answer 0) or lets them go, recording each.
class ShieldHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    // Copies the integers and ids out of the effect, so the records stay valid whatever happens to
    // the effect after the answer.
    int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/) override
    {
        std::vector<int32_t> l_ints;
        for (int32_t i = 0; i < a_pEffect->GetNumIntegers(); ++i) {
            l_ints.push_back(a_pEffect->GetInteger(i));
        }
        m_applied.push_back({a_pObject->m_idSelf, a_pEffect->m_nType, a_pEffect->m_oidCreator, l_ints});
        return m_nAnswer;
    }
    int OnRemoveEffect(CQDSObject*, CGameEffect*) override { return 1; }
    struct Applied {
        uint32_t m_oidTarget;
        uint16_t m_nType;
        uint32_t m_oidCreator;
        std::vector<int32_t> m_ints;
    };
    std::vector<Applied> m_applied;
    int m_nAnswer = 1;
};

class DamageShieldTest : public CombatInfoTest {
protected:
    void SetUp() override
    {
        CombatInfoTest::SetUp();
        std::string l_sVisuals = "\n   Label  VisualEffectID\n";
        // Row i maps to visual 300 + i, so a recorded visual number shows which damage kind was
        // looked up.
        for (int i = 0; i < 13; ++i) {
            l_sVisuals += std::to_string(i) + "  V" + std::to_string(i) + "  " + std::to_string(300 + i) + "\n";
        }
        FillTable(g_pRules->GetTwoDimArrays()->m_pDamageHitVisual, l_sVisuals);
        m_pMaster = new CServerAIMaster;
        m_pHandler = new ShieldHandler;
        m_pMaster->SetEffectListHandler(m_pHandler);
        m_app.GetInternal()->m_pAIMaster = m_pMaster;
        m_pDamager.reset(NewFighter());
    }
    void TearDown() override
    {
        // Both creatures go while the AI master is still installed. The application's pointer is
        // cleared before the delete, so it never refers to a deleted master; the base class then
        // resets an already empty creature pointer, which does nothing.
        m_pDamager.reset();
        m_pCreature.reset();
        m_app.GetInternal()->m_pAIMaster = nullptr;
        delete m_pMaster;
        CombatInfoTest::TearDown();
    }
    CServerAIMaster* m_pMaster = nullptr;
    ShieldHandler* m_pHandler = nullptr;
    std::unique_ptr<CombatCreature> m_pDamager;
};

TEST_F(DamageShieldTest, EveryShieldStrikesBackWithItsDamageAndItsKindsVisual)
{
    Insert(*m_pCreature, 61, {2, 3, 2048});  // fixed: NumDice 0 gives the Die value 4
    Insert(*m_pCreature, 61, {1, 2, 8});     // 1d6
    Insert(*m_pCreature, 62, {9, 3, 16});    // the walk ends at the first type above 61
    m_dice.m_draws = {2};                    // the d6 shows 3
    m_pCreature->ResolveDamageShields(m_pDamager.get());
    // Each of the two shields applies a damage effect and then a visual one, in list order. The
    // single draw is enough, since the first shield rolls no dice.
    ASSERT_EQ(m_pHandler->m_applied.size(), 4u);
    std::vector<int32_t> l_first(20, -1);
    // The shield's own 2 plus the fixed 4 of cost row 3 gives 6, stored at index 11 because 2048
    // is bit 11. The other damage kinds stay at -1, and index 15 repeats the flag.
    l_first[11] = 6;
    l_first[13] = 0;
    l_first[14] = 1000;
    l_first[15] = 2048;
    for (int i = 16; i < 20; ++i) {
        l_first[static_cast<size_t>(i)] = 0;
    }
    const ShieldHandler::Applied& a_damage = m_pHandler->m_applied[0];
    EXPECT_EQ(a_damage.m_oidTarget, m_pDamager->m_idSelf);
    EXPECT_EQ(a_damage.m_nType, 38);
    EXPECT_EQ(a_damage.m_oidCreator, m_pCreature->m_idSelf);
    EXPECT_EQ(a_damage.m_ints, l_first);
    EXPECT_EQ(m_pHandler->m_applied[1].m_nType, 30);
    EXPECT_EQ(m_pHandler->m_applied[1].m_ints[0], 311);
    // 1 plus the rolled 3 gives 4, at index 3 because 8 is bit 3. The visual that follows is
    // therefore 303.
    EXPECT_EQ(m_pHandler->m_applied[2].m_ints[3], 4);
    EXPECT_EQ(m_pHandler->m_applied[2].m_ints[15], 8);
    EXPECT_EQ(m_pHandler->m_applied[3].m_ints[0], 303);
}

TEST_F(DamageShieldTest, AShieldedCreatureHurtingItselfVisitsEachShieldOnce)
{
    // The damage and visual types, 38 and 30, sort before 61, so each kept effect pushes the
    // shields further back during the walk. A plain index would then meet the same shield again.
    m_pHandler->m_nAnswer = 0;  // what it applies joins the list being walked
    Insert(*m_pCreature, 61, {1, 3, 8});
    Insert(*m_pCreature, 61, {1, 3, 16});
    m_pCreature->ResolveDamageShields(m_pCreature.get());
    int l_nDamage = 0;
    for (const ShieldHandler::Applied& a_applied : m_pHandler->m_applied) {
        // Visual effects are recorded too, so counting type 38 alone gives the number of times a
        // shield struck.
        l_nDamage += a_applied.m_nType == 38 ? 1 : 0;
    }
    EXPECT_EQ(l_nDamage, 2);
    m_pHandler->m_applied.clear();
    // Without a damager there is nobody to strike back at, and the call has to return without
    // applying anything.
    m_pCreature->ResolveDamageShields(nullptr);
    EXPECT_TRUE(m_pHandler->m_applied.empty());
}

}  // namespace qdscreaturestats_combatinfo_test
}  // namespace qdv::test
