// What the world's objects answer when an area writes its instance file for a saved game.
#include "serverworld/qdsworldobjects.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

class AreaInstanceSaveTest : public WorldTest {};

TEST_F(AreaInstanceSaveTest, PlayerCharactersAndGameMastersGoToThePlayersAndOthersStayInTheArea)
{
    struct Case {
        int32_t isPC;
        int32_t isDM;
        bool player;
    };
    for (const Case& l_case : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}, Case{1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "PC " << l_case.isPC << " DM " << l_case.isDM);
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        l_pCreature->m_pStats->m_bIsPC = l_case.isPC;
        l_pCreature->m_pStats->m_bIsDM = l_case.isDM;
        EXPECT_EQ(m_services.IsPlayerOrGameMasterCreature(l_pCreature.get()), l_case.player);
    }
    CQDSItem* l_pItem = NewItem(kTrinket);
    EXPECT_FALSE(m_services.IsPlayerOrGameMasterCreature(l_pItem));
}

TEST_F(AreaInstanceSaveTest, TheMasterLinkOfACreatureIsReadAndPutBackAndOtherKindsHaveNone)
{
    CQDSCreature l_possessed(QD_OBJECT_INVALID, 1);
    l_possessed.m_nAssociateType = 7;
    l_possessed.m_oidMaster = 0x123;
    int32_t l_nType = -1;
    EXPECT_EQ(m_services.GetCreatureMaster(&l_possessed, l_nType), 0x123u);
    EXPECT_EQ(l_nType, 7);
    m_services.SetCreatureMaster(&l_possessed, QD_OBJECT_INVALID);
    EXPECT_EQ(l_possessed.m_oidMaster, QD_OBJECT_INVALID);
    m_services.SetCreatureMaster(&l_possessed, 0x123);
    EXPECT_EQ(l_possessed.m_oidMaster, 0x123u);
    EXPECT_EQ(m_services.GetCreatureMaster(NewItem(kTrinket), l_nType), QD_OBJECT_INVALID);
    EXPECT_EQ(l_nType, 0);
}

TEST_F(AreaInstanceSaveTest, AnItemLyingInTheAreaIsWrittenOnceWithItsStateAndReadsBack)
{
    CQDSItem* l_pItem = NewItem(kPotion);
    l_pItem->m_nStackSize = 7;
    l_pItem->m_cLocalVariables.SetInt(CTavString("Brewed"), 1340);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("GIT "), CTavString("V3.2")), 1);
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    ASSERT_TRUE(l_gff.AddList(&l_list, &l_top, "List") && l_gff.AddListElement(&l_element, &l_list, 0));
    ASSERT_EQ(SaveAreaObjectInstance(&l_gff, &l_element, l_pItem), 1);

    CQDSObject* l_pLoaded = CQDSItem::LoadAreaInstance(&l_gff, &l_element, QD_OBJECT_INVALID);
    ASSERT_NE(l_pLoaded, nullptr);
    CQDSItem* l_pCopy = l_pLoaded->AsServerItem();
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(l_pCopy->m_nBaseItem, kPotion);
    EXPECT_EQ(l_pCopy->m_nStackSize, 7);
    EXPECT_EQ(l_pCopy->m_cLocalVariables.GetInt(CTavString("Brewed")), 1340);
    delete l_pLoaded;
}

}  // namespace
}  // namespace qdv::test
