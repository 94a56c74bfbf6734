/*
 * Checks what a save writes about the players of a running game and what is later made of it: the
 * player list in the module info, the character files in the save folder, the records of departed
 * players and the choice of saved characters. The fixture sets up one area, and Hero and Join put
 * characters and their players into it. Save must run before HasPlayerList or Entries, since these
 * read the file it leaves in m_gff, and a further Save replaces that file. LoadEntriesIntoModule
 * feeds the result back into the module, so that a second save can be made as if the game had been
 * loaded from the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdscharacterchoice.h"
#include "serverworld/qdsplayerturd.h"
#include "tavbase/restga.h"
#include "tavbase/tavarchivewriter.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// The alias form of the folder that SetUp creates and SavedFile reads as "saves/000001 - Test";
// all three must name the same place.
const char* const kSaveFolder = "SAVES:000001 - Test";

CTavLocString Text(const char* a_pText, int a_nLanguage = 0)
{
    CTavLocString l_sText;
    l_sText.AddString(a_nLanguage, CTavString(a_pText));
    return l_sText;
}

std::string English(const CTavLocString& a_sText)
{
    CTavString l_sOut;
    a_sText.GetLanguageString(0, l_sOut);
    return l_sOut.CStr();
}

// A 1 x 1 uncompressed 24-bit image of the colour given in file order.
std::string OnePixelTga(const char* a_pBgr)
{
    // The header is 18 bytes: type 2 is uncompressed true colour, bytes 12 and 14 are the low
    // bytes of width and height, and byte 16 is the depth. Three characters follow as the pixel,
    // giving 21 bytes in all, so "BGR" and "fem" make two files that can be told apart.
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = 1;
    l_bytes[14] = 1;
    l_bytes[16] = 24;
    return l_bytes + a_pBgr;
}

// The part of a player list entry that the tests compare. The defaulted equality lets a whole list
// be checked at once, including its order.
struct SavedEntry {
    std::string m_sAccount;
    std::string m_sFirstName;
    uint8_t m_bPrimary;
    uint32_t m_oidEntry;
    uint32_t m_oidArea;
    bool operator==(const SavedEntry&) const = default;
};

// gtest finds this by the type of its argument and uses it in failure messages. The flag is cast
// to int because a uint8_t would be printed as a character.
void PrintTo(const SavedEntry& a_entry, std::ostream* a_pOut)
{
    *a_pOut << a_entry.m_sAccount << "/" << a_entry.m_sFirstName << " primary " << int(a_entry.m_bPrimary) << " id "
            << a_entry.m_oidEntry << " area " << a_entry.m_oidArea;
}

class PlayerSaveTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        CServerTavAppInternal* l_pServer = m_app.GetInternal();
        l_pServer->m_pNetworkLayer = new CNetworkLayer();
        l_pServer->m_pServerOptions = new CQDServerOptions();
        m_pArea = new CQDSArea(CResRef("hall"), 0, QD_OBJECT_INVALID);
        m_pArea->m_lsName = Text("Great Hall");
        // The second language lets a test see which one the save notes are written in.
        m_pArea->m_lsName.AddString(2, CTavString("Grande salle"));
        m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
        std::filesystem::create_directories(m_install.Path("saves/000001 - Test"));
    }
    void TearDown() override
    {
        // The records and saved players are heap objects in the module's lists, added by saves and
        // by the tests. They are freed first because the loops need the module, before the base
        // class takes the world down.
        while (m_pModule->m_lstTURDs.Count() > 0) {
            delete m_pModule->m_lstTURDs.RemoveHead();
        }
        while (m_pModule->m_lstPlayers.Count() > 0) {
            delete m_pModule->m_lstPlayers.RemoveHead();
        }
        WorldTest::TearDown();
    }

    // With a_bInArea false the character has no current area, which is the state of someone on the
    // way between two areas.
    CQDSCreature* Hero(const char* a_pFirstName, bool a_bInArea = true)
    {
        CQDSCreature* l_pHero = NewCreature();
        l_pHero->m_pStats->m_sFirstName = Text(a_pFirstName);
        l_pHero->m_pStats->m_sLastName = Text("Vale");
        // The portrait name is a stem: the save adds the size letter, so "po_hero_" leads to the
        // file po_hero_m.tga.
        l_pHero->m_pStats->m_cPortrait = CResRef("po_hero_");
        l_pHero->m_pStats->m_nRace = 0;
        l_pHero->m_pStats->m_nNumClasses = 1;
        l_pHero->m_pStats->m_aClasses[0].m_nClass = 0;
        l_pHero->m_pStats->m_aClasses[0].m_nLevel = 2;
        if (a_bInArea) {
            l_pHero->m_oidArea = m_pArea->m_idSelf;
        }
        return l_pHero;
    }

    // Fills in the network side before the player joins the server's list, under the same number
    // in both. The controlled object need not be the player's own character: one test passes a
    // familiar.
    CQDSPlayer* Join(int32_t a_nPlayerId, const char* a_pAccount, CQDGameObject* a_pControlled,
                     bool a_bAdministrator = false)
    {
        CNetworkPlayerInfo* l_pInfo = m_app.GetInternal()->m_pNetworkLayer->GetPlayerInfo(a_nPlayerId);
        l_pInfo->m_bInUse = true;
        l_pInfo->m_sName = CTavString(a_pAccount);
        l_pInfo->m_bIsAdministrator = a_bAdministrator;
        l_pInfo->m_bAccountVerified = true;
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_pControlled->m_idSelf;
        l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    // Tests that do not call this run as single player. In multiplayer the option decides whether
    // the save gets a player list at all.
    void SetMultiplayer(bool a_bKeepCharacters)
    {
        m_app.GetInternal()->m_bMultiplayer = true;
        m_app.GetInternal()->m_pServerOptions->m_bSaveCharsInSaveGame = a_bKeepCharacters ? 1 : 0;
    }

    // Starts a new file on each call, so entries of an earlier save cannot show up in the next,
    // and points m_top at its root. The result is passed on as it is and does not tell whether a
    // list was written: the first test gets 0 with a list, the second gets 1 without one.
    int32_t Save(std::vector<uint32_t> a_ids)
    {
        CTavArrayList<uint32_t> l_ids;
        for (uint32_t l_oid : a_ids) {
            l_ids.Add(l_oid);
        }
        m_gff = std::make_unique<CResGFF>();
        EXPECT_EQ(m_gff->CreateGFFFile(&m_top, CTavString("IFO "), CTavString("V3.2")), 1);
        return m_pModule->SavePlayerList(m_gff.get(), &m_top, nullptr, CTavString(kSaveFolder), &l_ids);
    }

    // Tells a missing list from an empty one, which Entries cannot do because it returns an empty
    // vector for both.
    bool HasPlayerList()
    {
        CResGFFListRef l_list;
        return m_gff->GetList(&l_list, &m_top, "Mod_PlayerList");
    }

    std::vector<SavedEntry> Entries()
    {
        std::vector<SavedEntry> l_entries;
        CResGFFListRef l_list;
        if (!m_gff->GetList(&l_list, &m_top, "Mod_PlayerList")) {
            return l_entries;
        }
        for (uint32_t i = 0; i < m_gff->GetListCount(&l_list); ++i) {
            CResGFFStructRef l_element;
            EXPECT_TRUE(m_gff->GetListElement(&l_element, &l_list, i));
            EXPECT_EQ(m_gff->GetStructId(&l_element), 0xBEADu);
            int32_t l_bOk = 0;
            l_entries.push_back({m_gff->ReadFieldCTavString(&l_element, "Mod_CommntyName", &l_bOk).CStr(),
                                 English(m_gff->ReadFieldCTavLocString(&l_element, "Mod_FirstName", &l_bOk)),
                                 m_gff->ReadFieldBYTE(&l_element, "Mod_IsPrimaryPlr", &l_bOk),
                                 m_gff->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk),
                                 m_gff->ReadFieldDWORD(&l_element, "AreaId", &l_bOk)});
        }
        return l_entries;
    }

    // What a load of this save puts into the module's list of saved players.
    void LoadEntriesIntoModule()
    {
        for (const SavedEntry& r_entry : Entries()) {
            auto* l_pEntry = new CQDSModuleSavedPlayer;
            l_pEntry->m_sCommunityName = CTavString(r_entry.m_sAccount.c_str());
            l_pEntry->m_sFirstName = Text(r_entry.m_sFirstName.c_str());
            // Entries does not read the last name, so it is repeated here and must stay the one
            // that Hero sets.
            l_pEntry->m_sLastName = Text("Vale");
            l_pEntry->m_bIsPrimaryPlayer = r_entry.m_bPrimary;
            m_pModule->m_lstPlayers.AddTail(l_pEntry);
        }
    }

    // The tests take an empty result to mean that the save did not write the file.
    std::string SavedFile(const char* a_pFile) { return m_install.ReadFile(std::string("saves/000001 - Test/") + a_pFile); }

    CQDSArea* m_pArea = nullptr;
    std::unique_ptr<CResGFF> m_gff;
    CResGFFStructRef m_top;
};

TEST_F(PlayerSaveTest, ASinglePlayerSaveWritesTheEntryAndTheThreePlayerFiles)
{
    ASSERT_TRUE(m_install.WriteFile("override/po_hero_m.tga", OnePixelTga("BGR")));
    ASSERT_TRUE(m_install.WriteFile("override/po_hu_f_99_m.tga", OnePixelTga("fem")));
    // The resource manager must rescan the folder after both pictures are written, or the save
    // would not find them.
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    CQDSCreature* l_pHero = Hero("Ada");
    CQDSPlayer* l_pPlayer = Join(0, "Local", l_pHero, true);
    l_pPlayer->m_bIsPrimaryPlayer = 1;

    // No earlier list: the save was not loaded from one, which the caller lets pass.
    EXPECT_EQ(Save({l_pHero->m_idSelf}), 0);
    EXPECT_EQ(Entries(), (std::vector<SavedEntry>{{"Local", "Ada", 1, l_pHero->m_idSelf, m_pArea->m_idSelf}}));
    EXPECT_EQ(SavedFile("player.bic").substr(0, 8), "BIC V3.2");
    EXPECT_EQ(SavedFile("portrait.tga"), OnePixelTga("BGR"));
    EXPECT_EQ(SavedFile("savenfo.txt"), "Great Hall");

    // Without her own portrait a woman gets the stock one; the notes follow the player's language.
    l_pHero->m_pStats->m_cPortrait = CResRef("po_none_");
    l_pHero->m_pStats->m_nGender = 1;
    l_pPlayer->m_nLanguage = 2;
    Save({l_pHero->m_idSelf});
    EXPECT_EQ(SavedFile("portrait.tga"), OnePixelTga("fem"));
    EXPECT_EQ(SavedFile("savenfo.txt"), "Grande salle");
    EXPECT_TRUE(m_pModule->m_lstTURDs.Count() == 0);
}

TEST_F(PlayerSaveTest, AMultiplayerServerThatKeepsNoCharactersLeavesDepartedPlayerRecordsOnly)
{
    SetMultiplayer(false);
    CQDSCreature* l_pAda = Hero("Ada");
    CQDSCreature* l_pBo = Hero("Bo");
    // Although this player is an administrator, player.bic is expected to be absent below, so the
    // missing file is due to the option and not to her rights.
    Join(1, "anna", l_pAda, true);
    Join(2, "bert", l_pBo);

    EXPECT_EQ(Save({l_pAda->m_idSelf, l_pBo->m_idSelf}), 1);
    EXPECT_FALSE(HasPlayerList());
    ASSERT_EQ(m_pModule->m_lstTURDs.Count(), 2);
    EXPECT_EQ(m_pModule->m_lstTURDs.GetAtPos(m_pModule->m_lstTURDs.GetHeadPos())->m_sCommunityName, "bert")
        << "the newest record stands at the head";
    EXPECT_TRUE(SavedFile("player.bic").empty());

    // The records go into the module info, which goes into the archive as "Module"; an archive
    // that refuses it fails the save.
    CTavArchiveWriter l_writer;
    ASSERT_EQ(l_writer.Open(CTavString("SAVES:records")), 1);
    l_writer.SetFileType("MOD V1.0");
    ASSERT_EQ(l_writer.WriteHeader(), 1);
    ASSERT_EQ(l_writer.WriteLocalizedStrings(), 1);
    // Room for exactly one entry: the first call below uses it up, and the second must therefore
    // fail.
    ASSERT_EQ(l_writer.ReserveEntries(1), 1);
    CTavArrayList<uint32_t> l_ids;
    EXPECT_EQ(m_pModule->SavePlayersAndTURDs(m_gff.get(), &m_top, &l_writer, CTavString(kSaveFolder), &l_ids), 1);
    CResGFFListRef l_records;
    ASSERT_TRUE(m_gff->GetList(&l_records, &m_top, "Mod_TURDList"));
    EXPECT_EQ(m_gff->GetListCount(&l_records), 2u) << "a record of the same character replaces the older one";
    EXPECT_EQ(l_writer.m_nEntriesWritten, 1);
    EXPECT_EQ(m_pModule->SavePlayersAndTURDs(m_gff.get(), &m_top, &l_writer, CTavString(kSaveFolder), &l_ids), 0);
    EXPECT_EQ(l_writer.Close(), 1);
    int32_t l_nInArea = 0;
    // Counts the departed player records among the area's objects. An id that no longer leads to
    // an object is skipped, so the null check must stay in front of the cast.
    for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = m_app.GetGameObject(m_pArea->m_aGameObjects[i]);
        l_nInArea += l_pObject != nullptr && l_pObject->AsServerPlayerTurd() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(l_nInArea, 2) << "three saves leave one record per character in the area";
}

TEST_F(PlayerSaveTest, PlayersWhoLeftKeepTheirEntriesInTheNextSave)
{
    SetMultiplayer(true);
    CQDSCreature* l_pAda = Hero("Ada");
    CQDSCreature* l_pBo = Hero("Bo");
    CQDSCreature* l_pFamiliar = Hero("Whiskers");
    l_pFamiliar->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
    // The bond is set on both sides, master on the familiar and associate on Bo, so that the
    // possessed creature and its owner can each be found from the other.
    l_pFamiliar->m_oidMaster = l_pBo->m_idSelf;
    l_pBo->m_lstAssociates.Add(l_pFamiliar->m_idSelf);
    CQDSCreature* l_pCy = Hero("Cy", false);  // between areas, on the way to the hall
    // This is where the save gets an area for Cy: her entry is expected to name the hall although
    // she is not in it yet.
    l_pCy->m_oidDesiredArea = m_pArea->m_idSelf;
    Join(1, "anna", l_pAda);
    CQDSPlayer* l_pBert = Join(2, "bert", l_pFamiliar);  // possessing the familiar
    Join(3, "cara", l_pCy);

    // Cy's id is not passed, yet she is saved too. The entry for bert must describe Bo and not the
    // familiar he controls at the moment.
    EXPECT_EQ(Save({l_pAda->m_idSelf, l_pBo->m_idSelf}), 0);
    const uint32_t l_oidHall = m_pArea->m_idSelf;
    EXPECT_EQ(Entries(), (std::vector<SavedEntry>{{"anna", "Ada", 0, l_pAda->m_idSelf, l_oidHall},
                                                  {"bert", "Bo", 0, l_pBo->m_idSelf, l_oidHall},
                                                  {"cara", "Cy", 0, l_pCy->m_idSelf, l_oidHall}}));

    // The game is loaded from that save; bert does not come back.
    ASSERT_EQ(m_gff->WriteGFFFile(CTavString("OVERRIDE:module"), 2014), 1);
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    LoadEntriesIntoModule();
    CTavLinkedList<CQDSPlayer>& r_players = m_app.GetInternal()->m_lstPlayers;
    // Removing the element ends the walk at once, because the position is not to be used after its
    // element is gone. The list does not free the player, so that is done after the loop.
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        if (r_players.GetAtPos(l_pos) == l_pBert) {
            r_players.Remove(l_pos);
            break;
        }
    }
    delete l_pBert;
    EXPECT_EQ(m_pModule->FindPlayerListIndex(m_app.GetInternal()->GetPlayerByObjectId(l_pAda->m_idSelf)), 0);

    EXPECT_EQ(Save({l_pAda->m_idSelf}), 1);
    // Those who are present come first, and the entry kept from the earlier save follows them, so
    // bert moves from second to last place. The result is now 1, as there was an earlier list to
    // draw on.
    EXPECT_EQ(Entries(), (std::vector<SavedEntry>{{"anna", "Ada", 0, l_pAda->m_idSelf, l_oidHall},
                                                  {"cara", "Cy", 0, l_pCy->m_idSelf, l_oidHall},
                                                  {"bert", "Bo", 0, l_pBo->m_idSelf, l_oidHall}}));
    EXPECT_TRUE(SavedFile("player.bic").empty()) << "nobody here holds administrator rights";
}

TEST_F(PlayerSaveTest, SavedCharactersAreOfferedOncePerNameAndOnlyUnderTheirPlayerName)
{
    // The same character of anna stands at positions 0 and 2, with bert's primary one between them
    // at 1. The repeat must be left out of the offers, and the first position is the one that
    // counts.
    for (const auto& [l_pAccount, l_pName, l_bPrimary] :
         {std::tuple{"anna", "Ada", 0}, std::tuple{"bert", "Bo", 1}, std::tuple{"anna", "Ada", 0}}) {
        auto* l_pEntry = new CQDSModuleSavedPlayer;
        l_pEntry->m_sCommunityName = CTavString(l_pAccount);
        l_pEntry->m_sFirstName = Text(l_pName);
        l_pEntry->m_sLastName = Text("Vale");
        l_pEntry->m_bIsPrimaryPlayer = static_cast<uint8_t>(l_bPrimary);
        m_pModule->m_lstPlayers.AddTail(l_pEntry);
    }
    EXPECT_EQ(m_pModule->GetPrimaryPlayerIndex(), 1);
    CQDSPlayer* l_pAnna = Join(1, "anna", Hero("Ada"));

    // Each call starts with an empty list of choices and gives them as "name@position". The
    // resource name of a choice holds the position in the module's saved list as text, so "Bo@1"
    // is the second saved player.
    auto l_offered = [&]() {
        std::vector<CQDSCharacterChoice> l_choices;
        m_pModule->AddSavedCharacterChoices(l_pAnna, l_choices);
        std::vector<std::string> l_names;
        for (const CQDSCharacterChoice& r_choice : l_choices) {
            EXPECT_EQ(r_choice.m_nKind, 14);
            EXPECT_EQ(r_choice.m_nPortraitId, 0xFFFF);
            l_names.push_back(English(r_choice.m_sFirstName) + "@" + r_choice.m_cResRef.GetResRefStr().CStr());
        }
        return l_names;
    };
    EXPECT_EQ(l_offered(), (std::vector<std::string>{"Ada@0", "Bo@1"})) << "single player: every character";
    SetMultiplayer(true);
    EXPECT_EQ(l_offered(), (std::vector<std::string>{"Ada@0"}));
    EXPECT_EQ(m_pModule->FindPlayerListIndex(l_pAnna), 0);
    // A server without account checks knows its players by the name they joined under.
    m_app.GetInternal()->m_pNetworkLayer->GetPlayerInfo(1)->m_bAccountVerified = false;
    EXPECT_EQ(l_offered(), (std::vector<std::string>{"Ada@0"}));
    EXPECT_EQ(m_pModule->FindPlayerListIndex(l_pAnna), 0);
    // The character's name alone is not enough for a match: cara also plays an Ada, but both saved
    // ones belong to anna, so the result is -1.
    EXPECT_EQ(m_pModule->FindPlayerListIndex(Join(2, "cara", Hero("Ada"))), -1) << "Ada saved under another name";
}

}  // namespace
}  // namespace qdv::test
