// Characters that come back from a list of players: the carried list a module change writes, and
// a saved game's player list; and a polymorphed character written in its own form.
#include <gtest/gtest.h>

#include <string>

#include "creaturefixture.h"
#include "servercreature/qdscharacterfiles.h"

namespace qdsplayerlist_test {

using qdv::test::CreatureTest;

// Takes characters out of live objects into a list or a file and brings them back through
// LoadCreatureFromPlayerList. With -1 as its first argument that call uses the place the player
// keeps from SavePlayerList; with a number from 0 up it reads that entry of the Mod_PlayerList in
// module.ifo. The first two tests therefore save, delete the live creatures and only then load, so
// that nothing but the written data can answer. The last test saves a polymorphed character and
// then inspects the live creature, which has to come out of the save unchanged.
class PlayerListTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        InstallRules();
        MakeRules();
    }

    // The name goes in under string id 0, the same one FirstName reads, so the two helpers have to
    // change together.
    CQDSCreature* Named(uint32_t a_nId, const char* a_pName)
    {
        CQDSCreature* l_pCreature = NewCreature(a_nId);
        l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString(a_pName));
        return l_pCreature;
    }

    // An empty name is mapped to an empty std::string by hand, because building a std::string from
    // a null pointer is undefined.
    static std::string FirstName(CQDSCreature* a_pCreature)
    {
        CTavString l_sName;
        a_pCreature->m_pStats->m_sFirstName.GetString(0, l_sName);
        return l_sName.IsEmpty() ? std::string() : std::string(l_sName.CStr());
    }
};

TEST_F(PlayerListTest, CarriedPlayersComeBackFromTheirPlaceInTheList)
{
    CQDSPlayer* l_pAda = AddPlayer(1, Named(0x100, "Ada"));
    CQDSPlayer* l_pBo = AddPlayer(2, Named(0x101, "Bo"));
    ASSERT_TRUE(m_install.MakeDir("temp"));
    auto* l_pWatcher = new CQDSPlayer(3);  // no creature: no entry
    m_app.GetInternal()->AddPlayerToList(l_pWatcher);
    ASSERT_TRUE(m_app.GetInternal()->SavePlayerList());
    ASSERT_TRUE(m_install.Exists("temp/pifo.ifo"));
    EXPECT_EQ(l_pWatcher->m_nTempPlayerListIndex, -1);

    // The module change deletes the creatures; each player finds its own entry again.
    for (CQDSPlayer* l_pPlayer : {l_pAda, l_pBo}) {
        delete m_app.GetCreatureById(l_pPlayer->m_nGameObjectId);
        // The id is cleared because it would otherwise still name the deleted creature. The
        // saved-place flag is set to 1 so that the later check for 0 shows that the load resets
        // it.
        l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
        l_pPlayer->m_bHasSavedLocation = 1;
    }
    // Bo loads before Ada, the reverse of the order they were added in. A loader that simply
    // handed out entries in turn would return Ada here.
    CQDSCreature* l_pBack = l_pBo->LoadCreatureFromPlayerList(-1, 1, 1, 1, 0);
    ASSERT_NE(l_pBack, nullptr);
    EXPECT_EQ(FirstName(l_pBack), "Bo");
    EXPECT_EQ(l_pBo->m_nGameObjectId, l_pBack->m_idSelf);
    EXPECT_EQ(l_pBo->m_nCreatureId, l_pBack->m_idSelf);
    EXPECT_EQ(l_pBo->m_bHasSavedLocation, 0) << "a carried character never keeps a saved place";
    CQDSCreature* l_pAdaBack = l_pAda->LoadCreatureFromPlayerList(-1, 1, 1, 1, 0);
    ASSERT_NE(l_pAdaBack, nullptr);
    EXPECT_EQ(FirstName(l_pAdaBack), "Ada");

    // A place beyond the list, and a player without a place, get nothing.
    l_pWatcher->m_nTempPlayerListIndex = 5;
    EXPECT_EQ(l_pWatcher->LoadCreatureFromPlayerList(-1, 1, 1, 1, 0), nullptr);
    l_pWatcher->m_nTempPlayerListIndex = -1;
    EXPECT_EQ(l_pWatcher->LoadCreatureFromPlayerList(-1, 1, 1, 1, 0), nullptr);
    EXPECT_EQ(l_pWatcher->m_nGameObjectId, QD_OBJECT_INVALID);
}

TEST_F(PlayerListTest, SavedGameEntriesGiveCharacterPlaceAndAtMostThreeClasses)
{
    CQDSCreature* l_pSource = Named(0x100, "Cyd");
    // Area and position are set before the save because they are expected back as the remembered
    // area and position of the loaded creature.
    l_pSource->m_oidArea = 0x77;
    l_pSource->SetPosition(3.5f, 4.5f, 0.0f, 1);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CResGFFListRef l_list;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("IFO "), CTavString("V2.0")), 1);
    ASSERT_TRUE(l_gff.AddList(&l_list, &l_top, "Mod_PlayerList"));
    CResGFFStructRef l_entry;
    ASSERT_TRUE(l_gff.AddListElement(&l_entry, &l_list, 0xBEAD));
    // The entry's id differs from the source's 0x100, so finding 0x500 after the load shows that
    // the id came from this field.
    l_gff.WriteFieldDWORD(&l_entry, 0x500, "ObjectId");
    ASSERT_EQ(l_pSource->SaveCreature(&l_gff, &l_entry, 1, 0, 0), 1);
    // A second entry claims four classes; only three fit.
    CResGFFStructRef l_claim;
    ASSERT_TRUE(l_gff.AddListElement(&l_claim, &l_list, 0xBEAD));
    l_gff.WriteFieldDWORD(&l_claim, 1234, "Experience");
    CResGFFListRef l_classes;
    ASSERT_TRUE(l_gff.AddList(&l_classes, &l_claim, "ClassList"));
    // The entries are classes 4, 5, 6, 7 with levels 1, 2, 3, 4. Cut to three, the last one kept
    // is class 6 at level 3, which is what index 2 is checked for below.
    for (int i = 0; i < 4; ++i) {
        CResGFFStructRef l_class;
        ASSERT_TRUE(l_gff.AddListElement(&l_class, &l_classes, 2));
        l_gff.WriteFieldINT(&l_class, 4 + i, "Class");
        l_gff.WriteFieldSHORT(&l_class, static_cast<int16_t>(1 + i), "ClassLevel");
    }
    ASSERT_TRUE(m_install.WriteFile("override/module.ifo", qdv::test::GffBytes(l_gff, m_install)));
    // The directory is taken out and added again after the write, so that the new module.ifo is
    // among the resources the loader can find.
    m_pResMan->RemoveResourceDirectory("OVERRIDE:");
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    delete l_pSource;

    auto* l_pPlayer = new CQDSPlayer(1);
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    // Odd starting values make a write visible: the refused call must leave the experience at 7,
    // and the accepted one must replace it.
    uint8_t l_nCount = 9;
    int32_t l_aClasses[3] = {-5, -5, -5};
    uint8_t l_aLevels[3] = {};
    uint32_t l_nExperience = 7;
    EXPECT_EQ(l_pPlayer->GetPlayerListClassInfo(l_nCount, l_aClasses, l_aLevels, l_nExperience), 0)
        << "no entry chosen yet";
    EXPECT_EQ(l_nExperience, 7u);
    // Places count from 0, so 1 is the second entry, the one with four classes.
    l_pPlayer->m_nPlayerListIndex = 1;
    ASSERT_EQ(l_pPlayer->GetPlayerListClassInfo(l_nCount, l_aClasses, l_aLevels, l_nExperience), 1);
    EXPECT_EQ(l_nCount, 3);
    EXPECT_EQ(l_aClasses[2], 6);
    EXPECT_EQ(l_aLevels[2], 3);
    EXPECT_EQ(l_nExperience, 1234u);

    // The argument 0 picks Cyd's entry although m_nPlayerListIndex still says 1. The second
    // argument is 1 here and 0 for the twin below, and the saved-place flag follows it in both
    // loads.
    CQDSCreature* l_pLoaded = l_pPlayer->LoadCreatureFromPlayerList(0, 1, 1, 1, 0);
    ASSERT_NE(l_pLoaded, nullptr);
    EXPECT_EQ(l_pLoaded->m_idSelf, 0x500u);
    EXPECT_EQ(FirstName(l_pLoaded), "Cyd");
    EXPECT_EQ(l_pPlayer->m_bHasSavedLocation, 1);
    EXPECT_EQ(l_pLoaded->m_oidRememberedArea, 0x77u);
    EXPECT_FLOAT_EQ(l_pLoaded->m_vRememberedPosition[0], 3.5f);

    // A second player naming the same entry gets the character under a new id, never two
    // objects under one.
    auto* l_pOther = new CQDSPlayer(2);
    m_app.GetInternal()->AddPlayerToList(l_pOther);
    CQDSCreature* l_pTwin = l_pOther->LoadCreatureFromPlayerList(0, 0, 1, 1, 0);
    ASSERT_NE(l_pTwin, nullptr);
    EXPECT_NE(l_pTwin->m_idSelf, 0x500u);
    EXPECT_EQ(m_app.GetCreatureById(0x500), l_pLoaded);
    EXPECT_EQ(l_pOther->m_bHasSavedLocation, 0);
    EXPECT_EQ(l_pOther->LoadCreatureFromPlayerList(2, 0, 1, 1, 0), nullptr) << "no third entry";
}

TEST_F(PlayerListTest, PolymorphedCharacterIsWrittenInItsOwnFormAndStaysPolymorphed)
{
    CQDSCreature* l_pCreature = Named(0x100, "Dax");
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pCreature);
    l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_OWN_VAULT;
    ASSERT_TRUE(m_install.MakeDir("servervault"));
    auto* l_pPolymorph = new CGameEffect(1);
    l_pPolymorph->m_nType = 62;
    l_pPolymorph->SetNumIntegers(CGameEffect::kDefaultIntegers);
    l_pPolymorph->SetInteger(0, 3);
    l_pPolymorph->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pCreature->ApplyEffect(l_pPolymorph, 0, 0);
    l_pCreature->m_bPolymorphed = 1;
    CQDSItem* l_pHide = NewItem(0x300, 4);
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(0x20000, l_pHide->m_idSelf);

    ASSERT_EQ(l_pPlayer->SaveServerCharacter(0), 1);
    int32_t l_nPolymorphs = 0;
    // Exactly one such effect must remain: none would mean the save took the form away, two that
    // it was put back beside the old one.
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        if (l_pCreature->m_lstEffects[i]->m_nType == 62) {
            ++l_nPolymorphs;
            EXPECT_EQ(l_pCreature->m_lstEffects[i]->GetInteger(0), 3);
            EXPECT_EQ(l_pCreature->m_lstEffects[i]->GetInteger(2), 0) << "the copy was made before the quick removal";
        }
    }
    EXPECT_EQ(l_nPolymorphs, 1);
    // The item is looked up by slot and compared by base item, not by pointer or id, so the check
    // also holds if the item was made anew.
    CQDSItem* l_pBack = l_pCreature->m_pEquippedItems->GetItemInSlot(0x20000);
    ASSERT_NE(l_pBack, nullptr) << "the form's item is worn again";
    EXPECT_EQ(l_pBack->m_nBaseItem, 4);
    // The file name is the first name in lower case: Dax becomes dax.bic.
    EXPECT_TRUE(m_install.Exists("servervault/lost+found/dax.bic"));
}

}  // namespace qdsplayerlist_test
