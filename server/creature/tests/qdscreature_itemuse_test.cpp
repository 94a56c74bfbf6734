// Who may use an item, learning a spell from a scroll, and the spell save DC.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "castfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace {

// A table from its text after the "2DA V2.0" line.
std::unique_ptr<C2DA> MakeTable(const char* a_pText)
{
    auto l_pTable = std::make_unique<C2DA>();
    // The length leaves out the terminating zero, so the parser must go by the count it is given.
    l_pTable->Load2DArrayFromText(a_pText, static_cast<uint32_t>(std::strlen(a_pText)));
    return l_pTable;
}

class ItemUseTest : public CastTest {
public:
    void SetUp() override
    {
        // The base fixture has to run first, since the lines below work on g_pRules and later add
        // a caster.
        CastTest::SetUp();
        CQDTwoDimArrays* l_pTables = g_pRules->GetTwoDimArrays();
        // The rank needed to get round a limitation depends on the item's cost. An item within row
        // 0's 1000 needs rank 5 for a class, 6 for a race and 7 for an alignment limitation, and
        // the cases below test at and just under these numbers.
        l_pTables->m_pSkillVsItemCost = MakeTable("\n\n   DeviceCostMax SkillReq_Class SkillReq_Race SkillReq_Align\n"
                                                  "0  1000 5 6 7\n"
                                                  "1  100000 20 21 22\n");
        // Turns the row held by a scroll's property into a spell: row 0 is spell 3 and row 1 is
        // spell 4.
        l_pTables->m_pIPRP_Spells = MakeTable("\n\n   SpellIndex\n0  3\n1  4\n");
        // School 5 is opposed by school 2.
        l_pTables->m_pSpellSchools = MakeTable("\n\n   Opposition\n0 0\n1 0\n2 5\n3 0\n4 0\n5 2\n6 0\n7 0\n8 0\n");
        // Every row one cell; row 0 a medium weapon (size 3).
        CQDBaseItemArray& r_items = *g_pRules->m_pBaseItemArray;
        r_items.m_nNumBaseItems = 110;
        // This replaces the whole table, so a pointer to an old row would dangle from here on. It
        // is done before any item or creature of the test exists, and 110 rows reach past the
        // highest base item used here, 75.
        r_items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(110);
        for (int i = 0; i < 110; ++i) {
            r_items.m_pBaseItems[i].m_nInvSlotWidth = 1;
            r_items.m_pBaseItems[i].m_nInvSlotHeight = 1;
            r_items.m_pBaseItems[i].m_nStackSize = 10;
            // An item's value for its level is that of one stack of this size.
            r_items.m_pBaseItems[i].m_nILRStackSize = 1;
            r_items.m_pBaseItems[i].m_nWeaponWield = 1;
            r_items.m_pBaseItems[i].m_nWeaponType = 0;
        }
        // Row 0 alone is turned back into a weapon, after the loop has made every row a harmless
        // non-weapon.
        r_items.m_pBaseItems[0].m_nWeaponWield = 0;
        r_items.m_pBaseItems[0].m_nWeaponType = 3;
        r_items.m_pBaseItems[0].m_nWeaponSize = 3;
        r_items.m_pBaseItems[0].m_nEquipableSlots = 0x10;
        m_pUser = AddCaster(15.0f, 15.0f, 10, 5);
        // 50 on both axes is true neutral, the starting point for tests that set no alignment of
        // their own.
        m_pUser->m_pStats->m_nLawChaos = 50;
        m_pUser->m_pStats->m_nGoodEvil = 50;
    }
    // An item of the base item with a use limitation property, held by the user.
    CQDSItem* Item(int32_t a_nBaseItem, uint16_t a_nType = 0, uint16_t a_nSubType = 0)
    {
        // This names the user as possessor but does not put the item into the repository. Tests
        // that need it really carried call AddItem as well.
        CQDSItem* l_pItem = NewItem(QD_OBJECT_INVALID, a_nBaseItem, m_pUser->m_idSelf);
        // Type 0 stands for no limitation, so Item(5) gives a plain item.
        if (a_nType != 0) {
            CQDItemProperty l_property;
            l_property.m_nPropertyName = a_nType;
            l_property.m_nSubType = a_nSubType;
            l_pItem->AddPassiveProperty(l_property);
        }
        return l_pItem;
    }
    CQDSItem* Scroll(uint16_t a_nIprpRow)
    {
        CQDSItem* l_pScroll = Item(75);
        CQDItemProperty l_property;
        // The subtype is a row of the IPRP_Spells table and not a spell number: Scroll(1) teaches
        // spell 4. It is added as an active property, while use limitations are passive ones.
        l_property.m_nPropertyName = 15;
        l_property.m_nSubType = a_nIprpRow;
        l_pScroll->AddActiveProperty(l_property);
        return l_pScroll;
    }
    CQDSCreature* m_pUser = nullptr;
};

// One creature and one limited item. Besides alignment the rows also cover class (63) and race
// (64) limits; m_nDeviceRank is the base rank in skill 19, which can make up for a failed
// limitation.
struct AlignmentCase {
    const char* m_pName;
    uint16_t m_nLawChaos;
    uint16_t m_nGoodEvil;
    uint16_t m_nType;
    uint16_t m_nSubType;
    int8_t m_nDeviceRank;
    int m_bUsable;
};

void PrintTo(const AlignmentCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class AlignmentLimitTest : public ItemUseTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(AlignmentLimitTest, TheCreaturesCellMustBeMarked)
{
    const AlignmentCase& r_case = GetParam();
    m_pUser->m_pStats->m_nLawChaos = r_case.m_nLawChaos;
    m_pUser->m_pStats->m_nGoodEvil = r_case.m_nGoodEvil;
    // The rank is set even when it is 0, so that a refusal cannot be hidden by ranks the caster
    // came with.
    m_pUser->m_pStats->SetBaseSkillRank(19, r_case.m_nDeviceRank);
    CQDSItem* l_pItem = Item(2, r_case.m_nType, r_case.m_nSubType);
    EXPECT_EQ(m_pUser->CanUseItem(l_pItem, 0), r_case.m_bUsable);
}

// Subtype 2 of type 62 wants a lawful creature. At 80 on the law axis it is met; at 50 it fails,
// and then rank 7 reaches the 7 of SkillReq_Align while rank 6 falls short. The race limit needs
// only 6, so the same rank 6 is enough there.
INSTANTIATE_TEST_SUITE_P(
    Cells, AlignmentLimitTest,
    ::testing::Values(AlignmentCase{"LawfulGroupLawfulNeutral", 80, 50, 62, 2, 0, 1},
                      AlignmentCase{"LawfulGroupTrueNeutral", 50, 50, 62, 2, 0, 0},
                      AlignmentCase{"LawfulGroupTrueNeutralWithDevice", 50, 50, 62, 2, 7, 1},
                      AlignmentCase{"LawfulGroupTrueNeutralDeviceShort", 50, 50, 62, 2, 6, 0},
                      AlignmentCase{"NeutralGroupTrueNeutral", 50, 50, 62, 1, 0, 1},
                      AlignmentCase{"EvilGroupChaoticEvil", 20, 10, 62, 5, 0, 1},
                      AlignmentCase{"SpecificChaoticGood", 30, 70, 65, 6, 0, 1},
                      AlignmentCase{"SpecificChaoticGoodOnLawfulGood", 70, 70, 65, 6, 0, 0},
                      AlignmentCase{"ClassLimitOtherClass", 50, 50, 63, 3, 0, 0},
                      AlignmentCase{"ClassLimitOwnClass", 50, 50, 63, 10, 0, 1},
                      AlignmentCase{"RaceLimitWithDevice", 50, 50, 64, 1, 6, 1}),
    [](const ::testing::TestParamInfo<AlignmentCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ItemUseTest, WithItemLevelRestrictionsAPlayersCreatureBelowTheItemsLevelCannotUseIt)
{
    // A costly item asks for a level above the first-level user's.
    m_pUser->m_pStats->m_aClasses[0].m_nLevel = 1;
    CQDSItem* l_pItem = Item(5);
    l_pItem->m_nAddCost = 50000000;
    // Guards the test's own premise: if the item's level did not exceed the user's, the refusal
    // below would prove nothing.
    ASSERT_GT(l_pItem->GetMinEquipLevel(), m_pUser->m_pStats->GetLevel(0));
    m_pUser->m_bPlayerCharacter = 1;
    // Ownership passes to the server with the assignment below; the raw pointer is kept only to
    // switch the option on between calls.
    auto* l_pOptions = new CQDPlayOptions;  // the server deletes it
    m_app.GetInternal()->m_pServerOptions = l_pOptions;
    // The restriction needs both the option and a player's creature. Each is switched in turn, and
    // only the call with both set is refused.
    EXPECT_EQ(m_pUser->CanUseItem(l_pItem, 0), 1);
    l_pOptions->m_bItemLevelRestrictions = 1;
    EXPECT_EQ(m_pUser->CanUseItem(l_pItem, 0), 0);
    // A creature no player controls is not held to it.
    m_pUser->m_bPlayerCharacter = 0;
    EXPECT_EQ(m_pUser->CanUseItem(l_pItem, 0), 1);
}

TEST_F(ItemUseTest, AGameMasterUsesAnUnidentifiedOpposedScroll)
{
    // The user's school is 2, whose Opposition cell is 5, so a scroll of a school 5 spell is
    // barred to this user until the game master flag is set.
    m_pUser->m_pStats->m_aClasses[0].m_nSchool = 2;
    CQDSItem* l_pScroll = Scroll(0);
    l_pScroll->m_bIdentified = 0;
    // Row 0 casts spell 3, of school 5, which school 2 opposes.
    Spell(3).m_nSchool = 5;
    EXPECT_EQ(m_pUser->CanUseItem(l_pScroll, 1), 0);
    m_pUser->m_pStats->m_bIsDM = 1;
    EXPECT_EQ(m_pUser->CanUseItem(l_pScroll, 0), 1);
}

TEST_F(ItemUseTest, SizeRules)
{
    // Base item 0 is a medium weapon (size 3).
    m_pUser->m_nCreatureSize = 0;
    EXPECT_EQ(m_pUser->CanUseItem(Item(0), 0), 0);
    m_pUser->m_nCreatureSize = 3;
    EXPECT_EQ(m_pUser->CanUseItem(Item(0), 0), 1);
    m_pUser->m_nCreatureSize = 1;
    EXPECT_EQ(m_pUser->CanUseItem(Item(57), 0), 0);
    m_pUser->m_nCreatureSize = 3;
    EXPECT_EQ(m_pUser->CanUseItem(Item(57), 0), 1);
    // The size is still 3, at which base item 57 was usable one line before, so the refusal is due
    // to the polymorph. Base item 49 stays usable in the same state.
    m_pUser->m_bPolymorphed = 1;
    EXPECT_EQ(m_pUser->CanUseItem(Item(57), 0), 0);
    EXPECT_EQ(m_pUser->CanUseItem(Item(49), 0), 1);
}

TEST_F(ItemUseTest, LearningFromAScroll)
{
    m_pUser->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 16;
    CQDSItem* l_pScroll = Scroll(1);
    // Two in the stack, so that the first lesson uses up one and leaves a scroll for the attempt
    // to learn the same spell again.
    l_pScroll->m_nStackSize = 2;
    // A second pointer is handed to AddItem, so l_pScroll goes on naming the scroll whatever the
    // call does with its argument.
    CQDSItem* l_pHeld = l_pScroll;
    ASSERT_EQ(m_pUser->m_pItemRepository->AddItem(l_pHeld, 255, 255, 0), 1);
    CQDSCreatureClass& r_wizard = m_pUser->m_pStats->m_aClasses[0];

    EXPECT_EQ(m_pUser->LearnSpellFromScroll(l_pScroll->m_idSelf), 1);
    EXPECT_EQ(r_wizard.GetNumKnownSpells(1), 1);
    EXPECT_EQ(r_wizard.GetKnownSpell(1, 0), 4);
    EXPECT_EQ(l_pScroll->m_nStackSize, 1);

    // Already known: feedback 221, and the scroll stays.
    EXPECT_EQ(m_pUser->LearnSpellFromScroll(l_pScroll->m_idSelf), 0);
    EXPECT_EQ(l_pScroll->m_nStackSize, 1);
    EXPECT_EQ(m_pUser->m_pItemRepository->ContainsItem(l_pScroll), 1);
    // Numbers keeps everything heard so far: 222 from the successful lesson, then 221 from the
    // repeat. The last check of this test adds to the same list.
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), (std::vector<int32_t>{222, 221}));

    // Not a scroll, and a scroll the creature does not hold.
    EXPECT_EQ(m_pUser->LearnSpellFromScroll(Item(2)->m_idSelf), 0);
    // The possessor id names the user, yet the scroll was never added to the repository, and that
    // is what counts: the answer is 220. It holds spell 3, which is not known yet, so 221 cannot
    // come in first.
    CQDSItem* l_pLoose = Scroll(0);
    EXPECT_EQ(m_pUser->LearnSpellFromScroll(l_pLoose->m_idSelf), 0);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), (std::vector<int32_t>{222, 221, 78, 220}));
}

TEST_F(ItemUseTest, TheLastScrollLearntFromLeavesTheQuickBarAndItsOwner)
{
    m_pUser->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 16;
    CQDSItem* l_pScroll = Scroll(1);
    CQDSItem* l_pHeld = l_pScroll;
    ASSERT_EQ(m_pUser->m_pItemRepository->AddItem(l_pHeld, 255, 255, 0), 1);
    m_pUser->CreateQuickBar();
    m_pUser->SetQuickBarItem(3, l_pScroll->m_idSelf, 255, QD_OBJECT_INVALID);

    EXPECT_EQ(m_pUser->LearnSpellFromScroll(l_pScroll->m_idSelf), 1);
    EXPECT_EQ(m_pUser->m_pItemRepository->ContainsItem(l_pScroll), 0);
    // The scroll is read after its last use, so learning must detach it from its holder without
    // deleting it during the call.
    EXPECT_EQ(l_pScroll->m_oidPossessor, QD_OBJECT_INVALID);
    // Type 0 is an empty button; without this the quick bar would go on pointing at a scroll that
    // is no longer carried.
    EXPECT_EQ(m_pUser->m_pQuickBar[3].m_nType, 0);
}

TEST_F(ItemUseTest, LevelsDrainedFromTheCastingClassLowerTheSaveDC)
{
    m_pUser->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 16;
    // The ability score was written directly, so the values derived from it have to be computed
    // again before a save DC is read.
    m_pUser->m_pStats->ComputeDerivedValues();
    m_pUser->m_nSpellClass = 0;
    const int32_t l_nPlain = m_pUser->GetSpellSaveDC(0);
    m_pUser->m_pStats->SetClassNegativeLevels(0, 2);
    // Each drained level takes one point: two levels lower the DC by 2. The argument 0 is the
    // class entry that m_nSpellClass also selects.
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), l_nPlain - 2);
}

// A special ability's save DC: the level and casting ability of the class whose level record
// gave the ability's feat, found by the class id the record holds.
using ItemSpellSaveDc = ItemUseTest;

TEST_F(ItemSpellSaveDc, ASpecialAbilityUsesTheLevelOfTheClassThatGrantedItsFeat)
{
    CQDSCreatureStats& r_stats = *m_pUser->m_pStats;
    // Two entries, the granting class second: its id (2) is no entry number of a level.
    r_stats.m_nNumClasses = 2;
    r_stats.m_aClasses[0].m_nClass = 4;
    r_stats.m_aClasses[0].m_nLevel = 1;
    r_stats.m_aClasses[1].m_nClass = 2;
    r_stats.m_aClasses[1].m_nLevel = 3;
    // The two abilities are set far apart, so taking the modifier from the wrong class would show
    // in the sum.
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityWIS] = 16;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 8;
    r_stats.ComputeDerivedValues();
    for (int i = 0; i < 4; ++i) {
        auto* l_pRecord = new CQDSLevelStats;
        // One record of class 4 and three of class 2, matching the levels 1 and 3 above. Feat 300
        // sits in the third record, so the search must go by the class id 2 found there, which
        // belongs to entry 1.
        l_pRecord->m_nClass = i == 0 ? 4 : 2;
        if (i == 2) {
            l_pRecord->AddFeat(300);
        }
        r_stats.m_lstLevelStats.Add(l_pRecord);
    }
    m_pUser->m_nSpellClass = 255;
    m_pUser->m_nLastSpellFeat = 300;
    // The 3 is the level of the granting class alone, not the creature's total of 4.
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), 10 + 3 + r_stats.GetCastingAbilityModifier(1));
    // A feat no level record holds, and no ability at all: the innate level + 13.
    m_pUser->m_nLastSpellFeat = 301;
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), 1 + 13);
    m_pUser->m_nLastSpellFeat = 0xffff;
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), 1 + 13);
}

TEST_F(ItemUseTest, ClaimingCarriedItemsNamesTheCreatureAsHolderOfAll)
{
    CQDSItem* l_pCarried = Item(2);
    CQDSItem* l_pHeld = l_pCarried;
    ASSERT_EQ(m_pUser->m_pItemRepository->AddItem(l_pHeld, 255, 255, 0), 1);
    // As after the creature was given a new id: nothing names it yet.
    l_pCarried->m_oidPossessor = 0x12345;
    m_pUser->m_pItemRepository->m_oidOwner = 0x12345;
    m_pUser->ClaimCarriedItems();
    EXPECT_EQ(l_pCarried->m_oidPossessor, m_pUser->m_idSelf);
    EXPECT_EQ(m_pUser->m_pItemRepository->m_oidOwner, m_pUser->m_idSelf);
}

TEST_F(ItemUseTest, SaveDCAddsLevelAbilityAndFocus)
{
    m_pUser->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 16;
    m_pUser->m_pStats->ComputeDerivedValues();
    m_pUser->m_nSpellClass = 0;
    const int32_t l_nPlain = m_pUser->GetSpellSaveDC(0);
    EXPECT_EQ(l_nPlain, 10 + 1 + m_pUser->m_pStats->GetCastingAbilityModifier(0));
    // School 5's first focus feat is 166 + 3.
    m_pUser->m_pStats->m_lstFeats.Add(169);
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), l_nPlain + 2);
    m_pUser->m_pStats->m_lstFeats.Add(614);
    // With both focus feats held the bonus over the plain DC is 6 in total, not 6 on top of the
    // earlier 2.
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), l_nPlain + 6);
    EXPECT_EQ(m_pUser->GetSpellSaveDC(99), 14);
    m_pUser->m_bSpellFromItem = 1;
    // Both focus feats and the high ability score are still in place, so the 14 shows that a spell
    // cast from an item uses none of them.
    EXPECT_EQ(m_pUser->GetSpellSaveDC(0), 1 + 13);
}

}  // namespace
}  // namespace qdv::test
