// What the world's objects answer when an area writes its instance file for a saved game.
#include <algorithm>
#include <vector>

#include "serverarea/qdsarea.h"
#include "serverworld/qdsworldobjects.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// Adds nothing to WorldTest; it only gives these tests a suite name of their own.
class AreaInstanceSaveTest : public WorldTest {};

TEST_F(AreaInstanceSaveTest, PlayerCharactersAndGameMastersGoToThePlayersAndOthersStayInTheArea)
{
    struct Case {
        int32_t isPC;
        int32_t isDM;
        bool player;
    };
    CQDSArea l_area(CResRef("savd"), 0, QD_OBJECT_INVALID);
    std::vector<uint32_t> l_expected;
    // All four combinations of the two flags: either one is enough to make a creature a player for
    // the save, and only 0 and 0 leaves it in the area.
    for (const Case& l_case : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}, Case{1, 1, true}}) {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = l_case.isPC;
        l_pCreature->m_pStats->m_bIsDM = l_case.isDM;
        l_area.AddObjectToArea(l_pCreature->m_idSelf, 0);
        if (l_case.player) {
            l_expected.push_back(l_pCreature->m_idSelf);
        }
    }
    // An item among the creatures shows that the player list does not simply take every object in
    // the area.
    l_area.AddObjectToArea(NewItem(kTrinket)->m_idSelf, 0);
    // The instance file itself has nowhere to go here; the players are listed before it is written.
    CTavArrayList<uint32_t> l_players;
    l_area.SaveGIT(nullptr, &l_players);
    std::vector<uint32_t> l_listed(l_players.element, l_players.element + l_players.num);
    // Both lists are sorted because only the membership matters, not the order in which the area
    // lists its objects.
    std::sort(l_listed.begin(), l_listed.end());
    std::sort(l_expected.begin(), l_expected.end());
    EXPECT_EQ(l_listed, l_expected);
}

TEST_F(AreaInstanceSaveTest, ACreaturePossessedByAGameMasterIsWrittenAndGetsItsMasterBack)
{
    CQDSArea l_area(CResRef("savd"), 0, QD_OBJECT_INVALID);
    CQDSCreature* l_pPossessed = NewCreature();
    l_pPossessed->m_pStats->m_bIsPC = 0;
    l_pPossessed->m_nAssociateType = 7;
    // The id is only compared afterwards, so any value that would show a change will do.
    l_pPossessed->m_oidMaster = 0x123;
    l_area.AddObjectToArea(l_pPossessed->m_idSelf, 0);
    // Neither a file nor a player list is given, so the save has to manage without both.
    // Afterwards the creature must look as it did before.
    l_area.SaveGIT(nullptr, nullptr);
    EXPECT_EQ(l_pPossessed->m_oidMaster, 0x123u);
    EXPECT_EQ(l_pPossessed->m_nAssociateType, 7);
}

TEST_F(AreaInstanceSaveTest, AnItemLyingInTheAreaIsWrittenOnceWithItsStateAndReadsBack)
{
    CQDSItem* l_pItem = NewItem(kPotion);
    // The stack size and the variable are set to values the copy could hardly have by itself, so
    // finding them there proves they were written.
    l_pItem->m_nStackSize = 7;
    l_pItem->m_cLocalVariables.SetInt(CTavString("Brewed"), 1340);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("GIT "), CTavString("V3.2")), 1);
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    // The element is added only if the list was made, since the second call needs the list.
    ASSERT_TRUE(l_gff.AddList(&l_list, &l_top, "List") && l_gff.AddListElement(&l_element, &l_list, 0));
    ASSERT_EQ(SaveAreaObjectInstance(&l_gff, &l_element, l_pItem), 1);

    // Reads from the same structure in memory that was just written; no file on disk is involved.
    CQDSObject* l_pLoaded = CQDSItem::LoadAreaInstance(&l_gff, &l_element, QD_OBJECT_INVALID);
    ASSERT_NE(l_pLoaded, nullptr);
    CQDSItem* l_pCopy = l_pLoaded->AsServerItem();
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(l_pCopy->m_nBaseItem, kPotion);
    EXPECT_EQ(l_pCopy->m_nStackSize, 7);
    EXPECT_EQ(l_pCopy->m_cLocalVariables.GetInt(CTavString("Brewed")), 1340);
    // The loaded copy is a separate object from l_pItem and belongs to the test, which frees it.
    delete l_pLoaded;
}

}  // namespace
}  // namespace qdv::test
