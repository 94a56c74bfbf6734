/*
 * Tests the record a module keeps of a player's character: writing it to a GFF struct and reading
 * it back, keeping a list of such records, and giving one back to a returning character.
 * FullRecord builds a filled record, Save writes it into the shared m_gff, and LoadTurd or
 * LoadTURDList reads it again for comparison. A listed record is found by the player's name
 * together with the character's names. A record from FullRecord belongs to the case until AddTURD
 * puts it on the module's list, which TearDown empties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/networklayer.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsplayerturd.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

class PlayerTurdTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The server's object array owns the area.
        m_pArea = new CQDSArea(CResRef("turdarea"), 0, QD_OBJECT_INVALID);
        m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
    }
    void TearDown() override
    {
        // RemoveHead unlinks a record before it is deleted, so the list never holds a pointer to a
        // destroyed one. This has to run before the base teardown, because the list lives in the
        // module.
        while (m_pModule->m_lstTURDs.Count() > 0) {
            delete m_pModule->m_lstTURDs.RemoveHead();
        }
        WorldTest::TearDown();
    }

    // A record in the area with a name, a place, both reputation lists and one explored map.
    CQDSPlayerTurd* FullRecord()
    {
        // Two calls give the same player and character names, which counts as the same character,
        // so records meant to stand side by side in the module's list need one of the names
        // changed.
        auto* l_pTurd = new CQDSPlayerTurd(QD_OBJECT_INVALID);
        l_pTurd->m_sCommunityName = CTavString("wanderer");
        l_pTurd->m_sFirstName.AddString(0, CTavString("Ada"));
        l_pTurd->m_sLastName.AddString(0, CTavString("Vale"));
        l_pTurd->m_oidPlayer = 0x1234;
        l_pTurd->m_nCalendarDay = 17;
        l_pTurd->m_nTimeOfDay = 4500;
        l_pTurd->m_vPosition[0] = 3.5f;
        l_pTurd->m_vOrientation[1] = 1.0f;
        CTavArrayList<int32_t> l_standings;
        for (int32_t l_nValue : {0, 55, 100}) {
            l_standings.Add(l_nValue);
        }
        // The arrays filled here end with this function, while the record is saved and compared
        // later, so the setters have to take over the contents and not the addresses.
        l_pTurd->SetReputationList(&l_standings);
        CTavArrayList<CQDSPersonalReputation> l_personal;
        CQDSPersonalReputation l_entry;
        l_entry.m_oidObject = 0x99;
        l_entry.m_nAmount = -40;
        l_entry.m_fDuration = 180.0f;
        l_entry.m_nDay = 16;
        l_personal.Add(l_entry);
        l_pTurd->SetPersonalReputationList(&l_personal);
        // Only the first and the last byte differ from zero, so a block that was shifted or cut
        // short on its way through the file no longer compares equal.
        uint8_t l_aBlock[CQDSPlayerTurd::kMapBlock] = {};
        l_aBlock[0] = 0xAB;
        l_aBlock[127] = 0x01;
        const uint8_t* l_apBlocks[] = {l_aBlock};
        const uint32_t l_oidArea = m_pArea->m_idSelf;
        // Ids and blocks run in parallel: entry 0 of both describes the same area, and the count 1
        // covers both.
        l_pTurd->SetMapData(1, &l_oidArea, l_apBlocks);
        l_pTurd->AddToArea(m_pArea, 0);
        return l_pTurd;
    }

    // Saves the record into a fresh GFF and answers its struct.
    CResGFFStructRef Save(CQDSPlayerTurd* a_pTurd)
    {
        // The struct refers to m_gff, which each call builds anew, so a caller loads from it
        // before saving another record. EXPECT is used because a fatal ASSERT cannot stand in a
        // function that returns a value.
        CResGFFStructRef l_root;
        EXPECT_EQ(m_gff.CreateGFFFile(&l_root, CTavString("IFO "), CTavString("V3.2")), 1);
        EXPECT_EQ(a_pTurd->SaveTurd(&m_gff, &l_root), 1);
        return l_root;
    }

    CResGFF m_gff;
    CQDSArea* m_pArea = nullptr;
};

TEST_F(PlayerTurdTest, RecordsRoundTripWithAndWithoutTheirLists)
{
    CQDSPlayerTurd* l_pSaved = FullRecord();
    CResGFFStructRef l_root = Save(l_pSaved);
    // Lives on the stack, so it is destroyed when the case ends, before TearDown takes down the
    // world and the area.
    CQDSPlayerTurd l_loaded(QD_OBJECT_INVALID);
    ASSERT_EQ(l_loaded.LoadTurd(&m_gff, &l_root), 1);
    EXPECT_EQ(l_loaded.m_sCommunityName, CTavString("wanderer"));
    EXPECT_FALSE(l_loaded.GetFirstName() != l_pSaved->GetFirstName());
    EXPECT_FALSE(l_loaded.GetLastName() != l_pSaved->GetLastName());
    EXPECT_EQ(l_loaded.m_oidPlayer, 0x1234u);
    EXPECT_EQ(l_loaded.m_nCalendarDay, 17u);
    EXPECT_EQ(l_loaded.m_nTimeOfDay, 4500u);
    EXPECT_EQ(l_loaded.m_oidArea, m_pArea->m_idSelf);
    // Loading does more than fill fields: it also enters the record among the area's objects.
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_loaded.m_idSelf), 1);
    EXPECT_FLOAT_EQ(l_loaded.m_vPosition[0], 3.5f);
    EXPECT_FLOAT_EQ(l_loaded.m_vOrientation[1], 1.0f);
    ASSERT_NE(l_loaded.GetReputationList(), nullptr);
    const CTavArrayList<int32_t>& r_standings = *l_loaded.GetReputationList();
    // Copied into a vector, so that length, order and values are compared in one step.
    EXPECT_EQ(std::vector<int32_t>(r_standings.element, r_standings.element + r_standings.num),
              (std::vector<int32_t>{0, 55, 100}));
    ASSERT_NE(l_loaded.GetPersonalReputationList(), nullptr);
    ASSERT_EQ(l_loaded.GetPersonalReputationList()->num, 1);
    const CQDSPersonalReputation& r_entry = (*l_loaded.GetPersonalReputationList())[0];
    EXPECT_EQ(r_entry.m_oidObject, 0x99u);
    EXPECT_EQ(r_entry.m_nAmount, -40);
    EXPECT_FLOAT_EQ(r_entry.m_fDuration, 180.0f);
    EXPECT_EQ(r_entry.m_nDay, 16u);
    ASSERT_EQ(l_loaded.m_aMapAreas.size(), 1u);
    EXPECT_EQ(l_loaded.m_aMapAreas[0], m_pArea->m_idSelf);
    EXPECT_EQ(l_loaded.m_aMapBlocks[0], l_pSaved->m_aMapBlocks[0]);
    delete l_pSaved;

    // Without lists: no "TURD_RepList" at all, an empty "TURD_PersonalRep".
    CQDSPlayerTurd l_bare(QD_OBJECT_INVALID);
    // Even a bare record needs an area that exists, or LoadTurd refuses it.
    l_bare.m_oidArea = m_pArea->m_idSelf;
    CResGFFStructRef l_bareRoot = Save(&l_bare);
    CResGFFListRef l_list;
    EXPECT_EQ(m_gff.GetList(&l_list, &l_bareRoot, "TURD_RepList"), 0);
    ASSERT_EQ(m_gff.GetList(&l_list, &l_bareRoot, "TURD_PersonalRep"), 1);
    EXPECT_EQ(m_gff.GetListCount(&l_list), 0u);
    CQDSPlayerTurd l_reloaded(QD_OBJECT_INVALID);
    ASSERT_EQ(l_reloaded.LoadTurd(&m_gff, &l_bareRoot), 1);
    // The missing field leaves a null pointer and not an empty list, so whoever reads the record
    // has to check for it.
    EXPECT_EQ(l_reloaded.GetReputationList(), nullptr);
    EXPECT_TRUE(l_reloaded.m_aMapAreas.empty());
}

TEST_F(PlayerTurdTest, TheModuleListSavesNewestFirstAndDropsRecordsOfVanishedAreas)
{
    CQDSPlayerTurd* l_pOlder = FullRecord();
    CQDSPlayerTurd* l_pNewer = FullRecord();
    // The three records need different player names, because AddTURD replaces a record of the same
    // player and character.
    l_pNewer->m_sCommunityName = CTavString("latecomer");
    CQDSPlayerTurd* l_pLost = FullRecord();
    l_pLost->m_sCommunityName = CTavString("lost");
    m_pModule->AddTURD(l_pLost);
    m_pModule->AddTURD(l_pOlder);
    // A record is added at the head, so lost, older, newer ends up as newer, older, lost, and
    // index 2 of the saved list is the lost one.
    m_pModule->AddTURD(l_pNewer);
    CResGFFStructRef l_root;
    ASSERT_EQ(m_gff.CreateGFFFile(&l_root, CTavString("IFO "), CTavString("V3.2")), 1);
    m_pModule->SaveTURDList(&m_gff, &l_root);
    CResGFFListRef l_list;
    ASSERT_EQ(m_gff.GetList(&l_list, &l_root, "Mod_TURDList"), 1);
    ASSERT_EQ(m_gff.GetListCount(&l_list), 3u);
    CResGFFStructRef l_last;
    ASSERT_EQ(m_gff.GetListElement(&l_last, &l_list, 2), 1);
    EXPECT_EQ(m_gff.GetStructId(&l_last), 0xD00D00u);
    // Lets the write below overwrite the area id that this struct already has.
    m_gff.m_bReplaceExisting = 1;
    m_gff.WriteFieldDWORD(&l_last, 0x7e00abcd, "TURD_AreaId");  // the lost one's area is gone

    // The list in memory is emptied first, so what is counted after loading came from the file.
    while (m_pModule->m_lstTURDs.Count() > 0) {
        delete m_pModule->m_lstTURDs.RemoveHead();
    }
    m_pModule->LoadTURDList(&m_gff, &l_root);
    ASSERT_EQ(m_pModule->m_lstTURDs.Count(), 2);
    // Loading has to keep the saved order; putting each loaded record at the head would turn the
    // list round and leave the older one in front.
    EXPECT_EQ(m_pModule->m_lstTURDs.GetAtPos(m_pModule->m_lstTURDs.GetHeadPos())->m_sCommunityName,
              CTavString("latecomer"));
}

TEST_F(PlayerTurdTest, RecordsOfAVanishedAreaOrUnevenMapDataAreRefused)
{
    // Sizes and counts are written straight into the file, so they can be made to disagree. A
    // record is whole when the id bytes are 4 times the count, the list has as many elements as
    // the count, and each block has 128 bytes.
    struct Case {
        const char* m_pName;
        bool m_bAreaExists;
        int32_t m_nCount;
        uint32_t m_nIdBytes;
        uint32_t m_nElements;
        uint32_t m_nBlockBytes;
        int m_nResult;
    };
    // Count 2 with 8 id bytes satisfies the id size, 2 * 4, and fails because the list has 1
    // element. The sizes 3 and 5 lie on either side of 4, as 127 and 129 do of 128.
    const Case l_aCases[] = {
        {"whole", true, 1, 4, 1, 128, 1},
        {"no map data", true, 0, 0, 0, 0, 1},
        {"vanished area", false, 1, 4, 1, 128, 0},
        {"negative count", true, -1, 4, 1, 128, 0},
        {"count beyond the list", true, 2, 8, 1, 128, 0},
        {"list beyond the count", true, 1, 4, 2, 128, 0},
        {"short area ids", true, 1, 3, 1, 128, 0},
        {"long area ids", true, 1, 5, 1, 128, 0},
        {"empty block", true, 1, 4, 1, 0, 0},
        {"short block", true, 1, 4, 1, 127, 0},
        {"long block", true, 1, 4, 1, 129, 0},
    };
    for (const Case& l_case : l_aCases) {
        CResGFFStructRef l_root;
        ASSERT_EQ(m_gff.CreateGFFFile(&l_root, CTavString("IFO "), CTavString("V3.2")), 1);
        m_gff.WriteFieldDWORD(&l_root, l_case.m_bAreaExists ? m_pArea->m_idSelf : 0x7e00abcd, "TURD_AreaId");
        m_gff.WriteFieldINT(&l_root, l_case.m_nCount, "Mod_MapNumAreas");
        // One buffer serves both ids and blocks; its 256 bytes cover the largest size written,
        // 129.
        const std::vector<uint8_t> l_bytes(256, 7);
        m_gff.WriteFieldVOID(&l_root, l_bytes.data(), l_case.m_nIdBytes, "Mod_MapAreasData");
        CResGFFListRef l_list;
        // Added even when no element follows, so the row without map data has an empty list and
        // not a missing one.
        ASSERT_EQ(m_gff.AddList(&l_list, &l_root, "Mod_MapDataList"), 1);
        for (uint32_t i = 0; i < l_case.m_nElements; ++i) {
            CResGFFStructRef l_element;
            ASSERT_EQ(m_gff.AddListElement(&l_element, &l_list, i), 1);
            m_gff.WriteFieldVOID(&l_element, l_bytes.data(), l_case.m_nBlockBytes, "Mod_MapData");
        }
        CQDSPlayerTurd l_loaded(QD_OBJECT_INVALID);
        EXPECT_EQ(l_loaded.LoadTurd(&m_gff, &l_root), l_case.m_nResult) << l_case.m_pName;
        // The expected result doubles as the expected membership, both being 1 or 0: a refused
        // record must not stay among the area's objects.
        EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_loaded.m_idSelf), l_case.m_nResult) << l_case.m_pName;
        // A refused record keeps no map areas either. The count is converted only for accepted
        // rows, so -1 never turns into a huge size.
        EXPECT_EQ(l_loaded.m_aMapAreas.size(), l_case.m_nResult != 0 ? static_cast<size_t>(l_case.m_nCount) : 0u)
            << l_case.m_pName;
    }
}

TEST_F(PlayerTurdTest, TheReturningCharacterOwnsTheListsAndIsFoundByPlayerNameAndNames)
{
    CServerTavAppInternal* l_pInternal = m_app.GetInternal();
    l_pInternal->m_pNetworkLayer = new CNetworkLayer();
    // The number 4 is used again in AddPlayer below, which ties this entry's name to the hero's
    // player.
    CNetworkPlayerInfo* l_pInfo = l_pInternal->m_pNetworkLayer->GetPlayerInfo(4);
    l_pInfo->m_bInUse = true;
    l_pInfo->m_sName = CTavString("wanderer");

    CQDSCreature* l_pHero = NewCreature();
    l_pHero->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
    l_pHero->m_pStats->m_sLastName.AddString(0, CTavString("Vale"));
    CQDSPlayer* l_pPlayer = AddPlayer(4, l_pHero);
    CQDSPlayerTurd* l_pTurd = FullRecord();
    m_pModule->AddTURD(l_pTurd);

    // A server without account checks knows its players by the name they joined under.
    ASSERT_FALSE(l_pInfo->m_bAccountVerified);
    EXPECT_EQ(m_pModule->FindTURDForPlayer(l_pPlayer), l_pTurd);
    // Each part of the key is changed alone and then put back, so a null answer can only come from
    // that part.
    l_pInfo->m_sName = CTavString("stranger");
    EXPECT_EQ(m_pModule->FindTURDForPlayer(l_pPlayer), nullptr) << "the same character under another player name";
    l_pInfo->m_sName = CTavString("wanderer");
    l_pHero->m_pStats->m_sLastName = CTavLocString();
    EXPECT_EQ(m_pModule->FindTURDForPlayer(l_pPlayer), nullptr) << "another character of the player";
    l_pHero->m_pStats->m_sLastName.AddString(0, CTavString("Vale"));

    // A newer record of the same character replaces the old one at the head.
    CQDSPlayerTurd* l_pNewer = FullRecord();
    m_pModule->AddTURD(l_pNewer);
    EXPECT_EQ(m_pModule->m_lstTURDs.Count(), 1);
    EXPECT_EQ(m_pModule->FindTURDForPlayer(l_pPlayer), l_pNewer);
    // AddTURD took the old record off the list without deleting it, so TearDown no longer reaches
    // it and the case deletes it here.
    delete l_pTurd;

    // Set beforehand so that the check below shows RestoreCharacter clearing it; a flag that was 0
    // all along would prove nothing.
    l_pHero->m_bAreaChangePending = 1;
    l_pNewer->RestoreCharacter(l_pHero);
    ASSERT_NE(l_pHero->m_pReputation, nullptr);
    EXPECT_EQ(l_pHero->m_pReputation->num, 3);
    // The lists were handed over and not shared: the record's pointers are null afterwards, so it
    // has no lists left to give a second time.
    EXPECT_EQ(l_pNewer->GetReputationList(), nullptr);
    EXPECT_EQ(l_pNewer->GetPersonalReputationList(), nullptr);
    EXPECT_EQ(l_pHero->m_lstPersonalReputation.num, 1);
    // The record's place is the one the character is remembered at, not one it is already
    // travelling to: placing the player in the world starts from the remembered place.
    EXPECT_EQ(l_pHero->m_oidRememberedArea, m_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(l_pHero->m_vRememberedPosition[0], 3.5f);
    EXPECT_EQ(l_pHero->m_bAreaChangePending, 0);
    EXPECT_FLOAT_EQ(l_pHero->m_vOrientation[1], 1.0f);
    EXPECT_EQ(l_pHero->m_oidDesiredArea, QD_OBJECT_INVALID);
    ASSERT_EQ(l_pHero->m_aExploredAreas.num, 1);
    // Explored areas and blocks run in parallel on the character too, and 0xAB is the first byte
    // that FullRecord put into the block.
    EXPECT_EQ(l_pHero->m_lstExploredBlocks[0][0], 0xAB);
    m_pModule->RemoveTURDForPlayer(l_pPlayer);
    EXPECT_EQ(m_pModule->m_lstTURDs.Count(), 0);
    EXPECT_EQ(l_pHero->m_pReputation->num, 3) << "the character's list outlives the record";
}

}  // namespace
}  // namespace qdv::test
