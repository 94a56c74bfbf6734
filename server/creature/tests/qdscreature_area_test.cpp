/*
 * Checks how a creature keeps its quick bar, explored tiles, use range and place in an area, and
 * how it is read from saved data. The fixture's helpers register areas by id in the server's
 * object array and put creatures into them; the tests then read fields, return values and the
 * messages recorded in m_messages. An area in the object array is not yet part of a module, and
 * the tests on associates and on player maps depend on that difference.
 */
#include <gtest/gtest.h>

#include <string>

#include "creaturefixture.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdstrigger.h"

namespace qdv::test {
namespace {

constexpr uint32_t kArea = 0x20;
constexpr uint32_t kOtherArea = 0x21;

// A creature that counts the exploration updates of its AI update.
class ExploringCreature : public CQDSCreature {
public:
    ExploringCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    void UpdateExploration() override { ++m_nExplorations; }
    int m_nExplorations = 0;
};

class CreatureAreaTest : public CreatureTest {
protected:
    CQDSArea* NewArea(uint32_t a_nId, int32_t a_nWidth, int32_t a_nHeight)
    {
        auto* l_pArea = new CQDSArea(a_nId);
        GetServerTavApp()->GetObjectArray()->AddObjectAtPos(a_nId, l_pArea);
        l_pArea->m_nWidth = a_nWidth;
        l_pArea->m_nHeight = a_nHeight;
        // One bit per tile, rounded up to whole bytes: 8 x 4 gives (32 + 7) / 8 = 4, and 4 x 4
        // gives 2. The count is cast to a uint8_t, so an area must not exceed 2040 tiles (255
        // bytes), or the count wraps.
        l_pArea->m_nExploreBytes = static_cast<uint8_t>((a_nWidth * a_nHeight + 7) / 8);
        return l_pArea;
    }
    CQDSCreature* PlacedCreature(CQDSArea* a_pArea, float a_fX, float a_fZ = 0.0f)
    {
        CQDSCreature* l_pCreature = NewCreature();
        // Both distances are fixed so that range results can be predicted;
        // TargetsElsewhereAreNeverInUseRange reads the 0.5 back as the reach.
        l_pCreature->m_pPathfindInfo->m_fPersonalSpace = 0.5f;
        l_pCreature->m_pPathfindInfo->m_fCreaturePersonalSpace = 0.5f;
        l_pCreature->AddToArea(a_pArea, a_fX, 0.0f, a_fZ, 0);
        return l_pCreature;
    }
    // The quick-bar buttons sent one by one (major 30, minor 2): player and button, each now empty.
    std::vector<std::pair<int32_t, uint8_t>> QuickBarUpdates()
    {
        std::vector<std::pair<int32_t, uint8_t>> l_updates;
        for (const SentMessage& r_sent : m_messages.Of(QD_MAJOR_GUI_QUICKBAR, 2)) {
            WireDecoder l_in = r_sent.Reader();
            const uint8_t l_nButton = l_in.Byte();
            EXPECT_EQ(l_in.Byte(), 0);
            l_updates.emplace_back(r_sent.m_nPlayerId, l_nButton);
        }
        return l_updates;
    }
};

TEST_F(CreatureAreaTest, QuickBarSettersAndRemovals)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->SetQuickBarType(0, 4);  // no quick bar yet: nothing
    l_pCreature->CreateQuickBar();
    // Button 36 must be refused: the loop below finds no button with a type. It also shows that
    // the earlier write to button 0 was dropped and not kept for the new bar.
    l_pCreature->SetQuickBarTypeAndParam(36, 4, 28);
    for (int i = 0; i < CQDSCreature::kQuickBarButtons; ++i) {
        EXPECT_EQ(l_pCreature->m_pQuickBar[i].m_nType, 0);
    }
    AddPlayer(6, l_pCreature);
    l_pCreature->SetQuickBarItem(2, 0x501, 255, QD_OBJECT_INVALID);
    // Button 9 holds 0x502 and names 0x501 as its second item, so removing 0x501 has to clear it
    // as well as button 2. Button 10 names another item and keeps type 1.
    l_pCreature->SetQuickBarItem(9, 0x502, 255, 0x501);
    l_pCreature->SetQuickBarItem(10, 0x503, 255, QD_OBJECT_INVALID);
    l_pCreature->SetQuickBarSpell(11, 0, 77, 0, 0);
    l_pCreature->SetQuickBarSpell(12, 0, 78, 0, 0);

    l_pCreature->RemoveItemFromQuickBar(0x501);
    EXPECT_EQ(QuickBarUpdates(), (std::vector<std::pair<int32_t, uint8_t>>{{6, 2}, {6, 9}}));
    EXPECT_EQ(l_pCreature->m_pQuickBar[2].m_nType, 0);
    EXPECT_EQ(l_pCreature->m_pQuickBar[9].m_nType, 0);
    EXPECT_EQ(l_pCreature->m_pQuickBar[10].m_nType, 1);

    // Messages add up during a test; without this the list would still begin with buttons 2 and 9.
    m_messages.Clear();
    l_pCreature->RemoveSpellFromQuickBar(77);
    EXPECT_EQ(QuickBarUpdates(), (std::vector<std::pair<int32_t, uint8_t>>{{6, 11}}));
    EXPECT_EQ(l_pCreature->m_pQuickBar[11].m_nType, 0);
    EXPECT_EQ(l_pCreature->m_pQuickBar[11].m_nParameter, 0);
    EXPECT_EQ(l_pCreature->m_pQuickBar[12].m_nParameter, 78);
}

TEST_F(CreatureAreaTest, ExploredTilesAreBitsOfTheAreaBitmap)
{
    NewArea(kArea, 8, 4);
    NewArea(kOtherArea, 8, 4);
    auto* l_pCreature = new ExploringCreature;
    const uint32_t l_aAreas[] = {kArea, 0x99};
    l_pCreature->PrepareExploredMaps(l_aAreas, 2);

    l_pCreature->SetTileExplored(kArea, 3, 2);
    // Tiles are numbered row by row: (3, 2) in a width of 8 is 2 * 8 + 3 = 19, which is byte 19 /
    // 8 = 2 and bit 19 % 8 = 3. Slot 0 belongs to kArea, the first id prepared.
    EXPECT_EQ(l_pCreature->m_lstExploredBlocks[0][2], 1 << 3);
    EXPECT_EQ(l_pCreature->GetTileExplored(kArea, 3, 2), 1);
    // Swapped coordinates are another tile: 3 * 8 + 2 = 26, byte 3, bit 2.
    EXPECT_EQ(l_pCreature->GetTileExplored(kArea, 2, 3), 0);
    int32_t l_nX = -1;
    int32_t l_nY = -1;
    // The way back: byte 2 and bit 3 give 19, so x = 19 % 8 = 3 and y = 19 / 8 = 2.
    ASSERT_EQ(l_pCreature->GetTileOfExploredBit(kArea, 2, 3, l_nX, l_nY), 1);
    EXPECT_EQ(l_nX, 3);
    EXPECT_EQ(l_nY, 2);
    EXPECT_EQ(l_pCreature->GetTileOfExploredBit(0x99, 2, 3, l_nX, l_nY), 0);  // no such area

    // Unvisited areas and tiles outside the area change nothing.
    l_pCreature->SetTileExplored(kOtherArea, 1, 1);
    // Valid x values end at 7. Without a range check, x = 8 would become bit 8, which belongs to
    // tile (0, 1).
    l_pCreature->SetTileExplored(kArea, 8, 0);
    EXPECT_EQ(l_pCreature->GetTileExplored(kOtherArea, 1, 1), 0);

    l_pCreature->SetAreaExplored(kArea, 1);
    EXPECT_EQ(l_pCreature->m_lstExploredBlocks[0][3], 0xff);
    EXPECT_EQ(l_pCreature->m_lstExploredBlocks[0][4], 0x00);  // beyond the area's bytes
    l_pCreature->SetAreaExplored(kArea, 0);
    // SetAreaExplored has run twice by now without an update. The same call counts once AddPlayer
    // has attached a player.
    EXPECT_EQ(l_pCreature->m_nExplorations, 0);  // nobody plays it
    AddPlayer(2, l_pCreature);
    l_pCreature->SetAreaExplored(kArea, 0);
    EXPECT_EQ(l_pCreature->m_nExplorations, 1);
}

TEST_F(CreatureAreaTest, TargetsElsewhereAreNeverInUseRange)
{
    CQDSCreature* l_pActor = PlacedCreature(NewArea(kArea, 4, 4), 0.0f);
    // By coordinates alone the two are 0.5 apart, well within the range of 10, so it is the
    // differing area that makes the answer 0.
    CQDSCreature* l_pElsewhere = PlacedCreature(NewArea(kOtherArea, 4, 4), 0.5f);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pElsewhere->m_idSelf, 10.0f, 0), 0);
    EXPECT_EQ(l_pActor->GetIsInUseRange(0x12345, 10.0f, 0), 0);
    float l_vPoint[3];
    float l_fReach = 0.0f;
    // The reach is filled in even though the target does not exist, and equals the actor's
    // personal space.
    EXPECT_EQ(l_pActor->GetUseRange(0x12345, l_vPoint, l_fReach), 0);
    EXPECT_FLOAT_EQ(l_fReach, 0.5f);
}

TEST_F(CreatureAreaTest, TransitionTriggerCountsFromInsideItsPolygon)
{
    CQDSArea* l_pArea = NewArea(kArea, 4, 4);
    // The trigger stands at 40 while its outline covers 10 <= x <= 12.
    auto* l_pTrigger = new CQDSTrigger(0x600);
    l_pTrigger->m_bAreaTransition = 1;
    l_pTrigger->m_oidArea = kArea;
    l_pTrigger->m_vPosition[0] = 40.0f;
    const float l_vCentre[3] = {11.0f, 0.0f, 0.0f};
    const float l_vEast[3] = {1.0f, 0.0f, 0.0f};
    l_pTrigger->SetFacingSquareGeometry(1.0f, l_vCentre, l_vEast, l_pArea);
    CQDSCreature* l_pInside = PlacedCreature(l_pArea, 11.0f);
    // This creature is half a unit from the trigger's own position but 27.5 beyond the outline's
    // edge at 12, so measuring from the position would favour the wrong one.
    CQDSCreature* l_pOutside = PlacedCreature(l_pArea, 39.5f);
    EXPECT_EQ(l_pInside->GetIsInUseRange(0x600, 0.0f, 0), 1);
    EXPECT_EQ(l_pOutside->GetIsInUseRange(0x600, 0.0f, 0), 0);
}

TEST_F(CreatureAreaTest, AreaInstanceEntriesReadAndPlaceTheCreature)
{
    CQDSArea* l_pArea = NewArea(kArea, 4, 4);
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    l_gff.WriteFieldCTavString(&l_root, CTavString("Guard"), "DisplayName");
    l_gff.WriteFieldFLOAT(&l_root, 2.5f, "XPosition");
    CResGFFListRef l_rep;
    l_gff.AddList(&l_rep, &l_root, "PersonalRepList");
    CResGFFStructRef l_entry;
    l_gff.AddListElement(&l_entry, &l_rep, 44013);
    l_gff.WriteFieldINT(&l_entry, -20, "Amount");

    CQDSCreature* l_pCreature = CQDSCreature::LoadInstance(&l_gff, &l_root, 0x400, 1);
    ASSERT_NE(l_pCreature, nullptr);
    EXPECT_EQ(l_pCreature->m_idSelf, 0x400u);
    EXPECT_EQ(std::string(l_pCreature->m_sDisplayName.CStr()), "Guard");
    ASSERT_EQ(l_pCreature->m_lstPersonalReputation.num, 1);

    // Placed by the area's instance file: no enter event.
    l_pCreature->AddToArea(l_pArea, 2.5f, 1.0f, 0.0f, 1);
    EXPECT_EQ(l_pCreature->m_oidArea, kArea);
    EXPECT_EQ(l_pArea->m_aGameObjects.num, 1);

    // An id that is taken refuses the element and leaves nothing registered.
    EXPECT_EQ(CQDSCreature::LoadInstance(&l_gff, &l_root, 0x400, 0), nullptr);
    EXPECT_EQ(GetServerTavApp()->GetCreatureById(0x400), l_pCreature);
    EXPECT_NE(LogText().find("Creature id 400 is taken"), std::string::npos);
}

TEST_F(CreatureAreaTest, AssociatesArePlacedWhereTheyWereOrBesideTheirMaster)
{
    CQDSArea* l_pHome = NewArea(kArea, 4, 4);
    // This area exists as an object, so it is the module not listing it, and not a failed lookup,
    // that sends the creature to its master.
    NewArea(kOtherArea, 4, 4);
    CQDSCreature* l_pMaster = PlacedCreature(l_pHome, 7.0f);
    CQDSCreature* l_pRemembered = NewCreature();
    l_pRemembered->m_oidDesiredArea = kOtherArea;  // no module knows it: the master's area counts
    l_pRemembered->m_bAssociatePlacementPending = 1;
    l_pMaster->AddAssociate(l_pRemembered->m_idSelf, 1);
    l_pMaster->PlaceAssociates();
    EXPECT_EQ(l_pRemembered->m_oidArea, kArea);
    EXPECT_FLOAT_EQ(l_pRemembered->m_vPosition[0], 7.0f);
    EXPECT_EQ(l_pRemembered->m_bAssociatePlacementPending, 0);
}

TEST_F(CreatureAreaTest, TheModuleReadsLimboCreaturesAndPreparesPlayerMaps)
{
    CQDSModule l_module(CTavString("limbo"), 0);
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("IFO "), CTavString("V3.2")), 1);
    CResGFFListRef l_list;
    ASSERT_TRUE(l_gff.AddList(&l_list, &l_root, "Creature List"));
    // The first holds an id the object array hands out, the second one nobody may hold.
    for (uint32_t l_oid : {0x450u, 0x02000000u}) {
        CResGFFStructRef l_element;
        ASSERT_TRUE(l_gff.AddListElement(&l_element, &l_list, 4));
        l_gff.WriteFieldDWORD(&l_element, l_oid, "ObjectId");
        l_gff.WriteFieldFLOAT(&l_element, 1.0f, "YOrientation");
        l_gff.WriteFieldFLOAT(&l_element, 0.0f, "XOrientation");
    }
    l_module.LoadLimboCreatures(&l_gff, &l_root, 1);
    // Two elements were read and one is listed: the refused id gets neither a list entry nor an
    // object.
    ASSERT_EQ(l_module.m_aLimboCreatures.num, 1);
    CQDSCreature* l_pLimbo = m_app.GetCreatureById(0x450);
    ASSERT_NE(l_pLimbo, nullptr);
    EXPECT_EQ(l_module.m_aLimboCreatures[0], 0x450u);
    EXPECT_FLOAT_EQ(l_pLimbo->m_vOrientation[1], 1.0f);
    EXPECT_EQ(m_app.GetGameObject(0x02000000), nullptr);

    CQDSArea* l_pArea = NewArea(kArea, 4, 4);
    CQDSCreature* l_pPlayer = PlacedCreature(l_pArea, 1.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    CQDSCreature* l_pMonster = PlacedCreature(l_pArea, 2.0f);
    // NewArea does not tell a module about the area, so its id is added here.
    l_module.m_aAreaIds.Add(kArea);
    l_module.m_aAreaIds.Add(0x77);  // no such area
    l_module.PrepareExploredMaps();
    // Two ids went in and one comes out, because 0x77 is skipped; the map blocks stay in step with
    // the area list. The monster stands in the same area but gets no map, as it is not marked as a
    // player character.
    ASSERT_EQ(l_pPlayer->m_aExploredAreas.num, 1);
    EXPECT_EQ(l_pPlayer->m_aExploredAreas[0], kArea);
    EXPECT_EQ(l_pPlayer->m_lstExploredBlocks.size(), 1u);
    EXPECT_EQ(l_pMonster->m_aExploredAreas.num, 0);
    delete l_pLimbo;
}

}  // namespace
}  // namespace qdv::test
