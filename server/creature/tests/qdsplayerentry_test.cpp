// A player's choice of character by kind and what the server's kind of game allows; a new vault
// character's first checks; an accepted character enters the module.
#include <gtest/gtest.h>

#include "serverworld/qdsbarter.h"

#include <ostream>
#include <string>
#include <vector>

#include "creaturefixture.h"
#include "gamerules/qdplayoptions.h"
#include "servercreature/qdscharacterentry.h"
#include "servercreature/qdscharacterfiles.h"
#include "servermessages/qdsmessage.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsfaction.h"

namespace qdsplayerentry_test {

using qdv::test::CreatureTest;

// The entry steps and character messages as short texts, the area load by its fields; every other
// message the server sends is kept by the transport of SentMessages.
class EntryMessages : public qdv::test::SentMessages {
public:
    // The defaulted comparison is exact, even on the floats. That works because the tests use
    // small whole numbers, which floats hold without rounding.
    struct SentArea {
        uint32_t m_oidArea;
        float m_fX, m_fY, m_fDirX, m_fDirY;
        bool operator==(const SentArea&) const = default;
    };
    bool SendAreaLoad(CQDSPlayer* /*a_pPlayer*/, uint32_t a_oidArea, float a_fX, float a_fY, float /*a_fZ*/,
                      const float* a_vFacing, int32_t /*a_bFlag*/) override
    {
        // Height and the third facing component are dropped; a_vFacing needs at least two
        // elements.
        areas.push_back({a_oidArea, a_fX, a_fY, a_vFacing[0], a_vFacing[1]});
        return true;
    }
    std::vector<SentArea> areas;
    bool SendCharacterRefused(uint32_t a_nPlayerId, uint32_t a_nReason) override
    {
        // Messages are written as "major.minor", then the player and the details, so refusing
        // player 5 for reason 57921 reads "2.18 5 57921".
        sent.push_back("2.18 " + std::to_string(a_nPlayerId) + " " + std::to_string(a_nReason));
        return true;
    }
    bool SendEntryStep(uint32_t /*a_nPlayerId*/, uint8_t a_nMajor, uint8_t a_nMinor) override
    {
        // to_string widens the bytes to int, so 31 and 6 come out as "31.6" and not as characters.
        sent.push_back(std::to_string(a_nMajor) + "." + std::to_string(a_nMinor));
        return true;
    }
    bool SendModuleCharacterFile(uint32_t a_nPlayerId, const CTavLocString& a_sFirstName, const CTavLocString& /*a_sLastName*/,
                           const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        CTavString l_sName;
        // Reads string 0, the slot in which the tests store "Ada". An empty name leaves the text
        // ending in a space after the player id.
        a_sFirstName.GetString(0, l_sName);
        sent.push_back("3.10 " + std::to_string(a_nPlayerId) + " " + (l_sName.IsEmpty() ? "" : l_sName.CStr()));
        // The bytes are copied at once, as the pointer is the sender's. Passing the length keeps
        // zero bytes inside the binary file.
        file.assign(reinterpret_cast<const char*>(a_pBytes), a_nLength);
        return true;
    }
    int SendCharacterDownload(uint32_t a_nPlayerId, const CTavLocString& a_sFirstName, const CTavLocString& /*a_sLastName*/,
                              const uint8_t* a_pFile, uint32_t a_nSize) override
    {
        CTavString l_sName;
        a_sFirstName.GetString(0, l_sName);
        sent.push_back("43.2 " + std::to_string(a_nPlayerId) + " " + (l_sName.IsEmpty() ? "" : l_sName.CStr()));
        file.assign(reinterpret_cast<const char*>(a_pFile), a_nSize);
        return 1;
    }
    bool SendSavedCharacterQuestion(uint32_t a_nPlayerId, uint8_t /*a_nClassCount*/, const int32_t* /*a_pClasses*/,
                                    const uint8_t* /*a_pLevels*/, uint32_t /*a_nExperience*/) override
    {
        sent.push_back("2.10 " + std::to_string(a_nPlayerId));
        return true;
    }
    int SendCharacterSaved(uint32_t a_nPlayerId, const CTavString& a_sFileName, int32_t a_bNewFile) override
    {
        // The last number is the new-file flag: "43.3 9 ada 1" tells player 9 that ada is its own
        // new file.
        sent.push_back("43.3 " + std::to_string(a_nPlayerId) + " " + a_sFileName.CStr() + " " +
                       std::to_string(a_bNewFile));
        return 1;
    }
    // Filled by the overrides above and cleared by hand between steps. Messages without an
    // override are found through the base class instead, with Of or m_sent.
    std::vector<std::string> sent;
    std::string file;
};

// One row of the choice table: the game's settings, the kind asked for, who asks, the upload's
// experience, then the verdict and the exact messages expected.
struct ChoiceCase {
    const char* m_pName;
    bool m_bMultiplayer;
    bool m_bLocal;
    uint8_t m_nKind;
    bool m_bGameMaster;
    uint32_t m_nExperience;
    bool m_bAccepted;
    std::vector<std::string> m_sent;
};

void PrintTo(const ChoiceCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// Adding the parameter interface to the ordinary fixture lets the table test and the single tests
// share one setup. GetParam may be called only from the TEST_P body.
class CharacterChoiceTest : public CreatureTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        InstallRules();
        MakeRules();
        ASSERT_TRUE(m_install.MakeDir("temp"));
        ASSERT_TRUE(m_install.MakeDir("servervault"));
        // The server takes ownership below, while m_pOptions stays as a borrowed pointer through
        // which each test changes the settings. The level range of 1 to 40 leaves room for the
        // one-level character that Upload makes.
        m_pOptions = new CQDPlayOptions;
        m_pOptions->m_nMinLevel = 1;
        m_pOptions->m_nMaxLevel = 40;
        m_pOptions->m_bEnforceLegalCharacters = 0;
        m_app.GetInternal()->m_pServerOptions = m_pOptions;  // the server deletes it
        m_app.GetInternal()->m_pMessage = &m_messages;
    }
    void TearDown() override
    {
        // m_messages is a member of this fixture and not the server's to free, so the link is cut
        // before the base class takes the server down.
        m_app.GetInternal()->m_pMessage = nullptr;
        CreatureTest::TearDown();
    }

    // The module script events queued with the AI master: type, object 0 and the caller.
    std::vector<std::vector<uint32_t>> ModuleEvents()
    {
        std::vector<std::vector<uint32_t>> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        // GetNext moves the position on in the loop header, so a skipped event still advances. The
        // queue is only read, and tests clear it themselves between steps.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            // Both checks come before the cast below: the event data is a script event only when
            // the id says so, and the module's id keeps out events aimed at other objects.
            if (l_pEvent->m_nEventId != QD_AI_EVENT_SCRIPT_EVENT ||
                l_pEvent->m_oidObject != m_app.GetInternal()->m_nModuleId) {
                continue;
            }
            const auto* l_pScript = static_cast<const CQDScriptEvent*>(l_pEvent->m_pEventData);
            // Player 8 entering with creature 0x95 reads {14, 0x95, 8}: the event type, the
            // creature, and the player as caller.
            l_events.push_back({l_pScript->m_nType, l_pScript->GetObjectID(0), l_pEvent->m_oidCaller});
        }
        return l_events;
    }

    // A one-level character file of our writers.
    std::string Upload(uint32_t a_nExperience)
    {
        // A throwaway creature, deleted before returning so that id 0x90 is free again; the table
        // test calls this twice.
        CQDSCreature* l_pSource = NewCreature(0x90);
        l_pSource->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
        l_pSource->m_pStats->m_nExperience = a_nExperience;
        l_pSource->m_pStats->m_lstLevelStats.Add(new CQDSLevelStats);
        CResGFF l_file;
        CResGFFStructRef l_top;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a string. The type and version are four characters each, hence the
        // space in "BIC ".
        EXPECT_EQ(l_file.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
        EXPECT_EQ(l_pSource->SaveCreature(&l_file, &l_top, 1, 0, 0), 1);
        delete l_pSource;
        return qdv::test::GffBytes(l_file, m_install);
    }

    CQDPlayOptions* m_pOptions = nullptr;
    EntryMessages m_messages;
};

TEST_P(CharacterChoiceTest, KindAndKindOfGameDecide)
{
    const ChoiceCase& l_case = GetParam();
    m_app.GetInternal()->m_bMultiplayer = l_case.m_bMultiplayer;
    m_pOptions->m_bAllowLocalChars = l_case.m_bLocal ? 1 : 0;
    // Both files exist in every case, so a refusal comes from the rules and not from a missing
    // file. The carried list also has to survive each outcome.
    ASSERT_TRUE(m_install.WriteFile("temp/pifo.ifo", "carried players"));
    ASSERT_TRUE(m_install.WriteFile("servervault/ada.bic", Upload(0)));
    // Both kinds of player get id 5, so the expected messages can be written the same way for
    // either.
    CQDSPlayer* l_pPlayer = l_case.m_bGameMaster ? new CQDSDungeonMaster(5) : new CQDSPlayer(5);
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    // m_pData will point into this string, so it has to stay alive and unchanged until the choice
    // has been handled.
    const std::string l_sBytes = Upload(l_case.m_nExperience);

    CQDSCharacterChoiceRequest l_choice;
    l_choice.m_nKind = l_case.m_nKind;
    l_choice.m_pPlayer = l_pPlayer;
    // The request carries a vault name as well as upload bytes in every case, so the kind alone
    // decides which source counts.
    l_choice.m_cName = CResRef("ada");
    l_choice.m_pData = reinterpret_cast<const uint8_t*>(l_sBytes.data());
    l_choice.m_nLength = static_cast<uint32_t>(l_sBytes.size());
    EXPECT_EQ(m_app.GetInternal()->HandleCharacterChoice(l_choice), l_case.m_bAccepted);
    EXPECT_EQ(m_messages.sent, l_case.m_sent);
    // A refusal must leave the player as it was: no creature attached and the login state still at
    // connected.
    EXPECT_EQ(l_pPlayer->GetGameObject() != nullptr, l_case.m_bAccepted);
    EXPECT_EQ(l_pPlayer->m_nLoginState, l_case.m_bAccepted ? CQDSPlayer::LOGIN_LOADING : CQDSPlayer::LOGIN_CONNECTED);
    EXPECT_FALSE(m_install.Exists("temp/temp_char.bic")) << "the upload is cleaned up";
    EXPECT_TRUE(m_install.Exists("temp/pifo.ifo")) << "the carried list stays";
}

// The steps sent when a player first enters, in order. A later test shows that entering again
// repeats only the last.
const std::vector<std::string> kEntered{"2.5", "3.1", "2.12"};

// Kind 1 passes in single player or with local characters allowed, and is otherwise refused with
// 57921, as is the unknown kind 9. Where local characters are allowed, kinds 2, 14 and 17 get
// 57922. Kind 19 fails with 9176 on a single point of experience, and kind 4 needs a game master,
// else 63767.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterChoiceTest,
    ::testing::Values(
        ChoiceCase{"SinglePlayerUpload", false, false, 1, false, 0, true, kEntered},
        ChoiceCase{"MultiplayerLocalUpload", true, true, 1, false, 0, true, kEntered},
        ChoiceCase{"MultiplayerVaultUploadRefused", true, false, 1, false, 0, false, {"2.18 5 57921"}},
        ChoiceCase{"MultiplayerLocalVaultRefused", true, true, 2, false, 0, false, {"2.18 5 57922"}},
        ChoiceCase{"MultiplayerLocalSavedGameRefused", true, true, 14, false, 0, false, {"2.18 5 57922"}},
        ChoiceCase{"MultiplayerLocalOwnVaultRefused", true, true, 17, false, 0, false, {"2.18 5 57922"}},
        ChoiceCase{"VaultTopFolder", true, false, 2, false, 0, true, kEntered},
        ChoiceCase{"NewVaultCharacterWithExperience", true, false, 19, false, 1, false, {"2.18 5 9176"}},
        ChoiceCase{"GameMasterUploadFromAPlayer", true, false, 4, false, 0, false, {"2.18 5 63767"}},
        ChoiceCase{"GameMasterUploadFromAGameMaster", true, false, 4, true, 0, true, kEntered},
        ChoiceCase{"UnknownKind", true, false, 9, false, 0, false, {"2.18 5 57921"}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CharacterChoiceTest, ANewVaultCharacterPassesItsChecksAndIsWrittenIntoTheVault)
{
    m_app.GetInternal()->m_bMultiplayer = true;
    m_pOptions->m_bAllowLocalChars = 0;
    auto* l_pPlayer = new CQDSPlayer(6);
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    const std::string l_sBytes = Upload(0);
    CQDSCharacterChoiceRequest l_choice;
    // No name is put in the request. The file name "ada" checked below therefore comes from the
    // first name "Ada" inside the upload.
    l_choice.m_nKind = 19;
    l_choice.m_pPlayer = l_pPlayer;
    l_choice.m_pData = reinterpret_cast<const uint8_t*>(l_sBytes.data());
    l_choice.m_nLength = static_cast<uint32_t>(l_sBytes.size());
    EXPECT_TRUE(m_app.GetInternal()->HandleCharacterChoice(l_choice));
    EXPECT_EQ(l_pPlayer->m_nCharacterSource, CQDSPlayer::SOURCE_OWN_VAULT);
    EXPECT_TRUE(l_pPlayer->m_cCharacterResRef == "ada");
    // No network record: the player has no name and the character goes to lost+found.
    EXPECT_TRUE(m_install.Exists("servervault/lost+found/ada.bic"));
    EXPECT_FALSE(m_install.Exists("temp/temp_char.bic"));

    // Too large an upload is not stored at all.
    auto* l_pOther = new CQDSPlayer(7);
    m_app.GetInternal()->AddPlayerToList(l_pOther);
    l_choice.m_pPlayer = l_pOther;
    // Only the stated length grows; l_sBytes stays small. The size has to be judged before the
    // data is touched, or the read would run past the string.
    l_choice.m_nLength = CQDSCharacterEntry::kMaxUploadBytes + 1;
    // The first player's entry steps are still in the list and would spoil the exact comparison
    // below.
    m_messages.sent.clear();
    EXPECT_FALSE(m_app.GetInternal()->HandleCharacterChoice(l_choice));
    EXPECT_EQ(m_messages.sent, std::vector<std::string>{"2.18 7 57921"});
}

TEST_F(CharacterChoiceTest, AnUploadedCharacterIsExportedToItsPlayerAndAGameMastersFileStays)
{
    CQDSCreature* l_pCreature = NewCreature(0x96);
    l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
    CQDSPlayer* l_pPlayer = AddPlayer(9, l_pCreature);
    // For this source the export reports success but sends nothing, which is why the message list
    // must be empty afterwards.
    l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_DM_UPLOAD;
    EXPECT_EQ(m_app.GetInternal()->ExportPlayerCharacter(l_pPlayer), 1);
    EXPECT_TRUE(m_messages.sent.empty());

    l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_UPLOADED;
    // A trade under way ends before the character is packed.
    l_pCreature->GetBarter(1)->StartBarter(0x97, 1);
    m_app.GetInternal()->ExportPlayerCharacter(l_pPlayer);
    EXPECT_EQ(l_pCreature->GetBarter(0)->m_oidOther, QD_OBJECT_INVALID);
    EXPECT_EQ(m_messages.sent, std::vector<std::string>{"3.10 9 Ada"});
    CResGFF l_back;
    // Parsing the bytes again shows that a complete file was sent. The load is asserted because
    // the type check below would mean nothing without it.
    ASSERT_EQ(l_back.LoadFromMemory(m_messages.file.data(), static_cast<uint32_t>(m_messages.file.size())), 1);
    CTavString l_sType;
    CTavString l_sVersion;
    l_back.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_STREQ(l_sType.CStr(), "BIC ");
    EXPECT_FALSE(m_install.Exists("temp/temp_charfile.bic")) << "the packed file is deleted";
}

TEST_F(CharacterChoiceTest, ADownloadRequestSendsAnUploadBackAndSavesAVaultCharacter)
{
    CQDSCreature* l_pCreature = NewCreature(0x96);
    l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
    CQDSPlayer* l_pPlayer = AddPlayer(9, l_pCreature);
    // A character the player never chose has nothing to give back or to keep.
    EXPECT_EQ(m_app.GetInternal()->DownloadCharacter(l_pPlayer), 0);
    EXPECT_TRUE(m_messages.sent.empty());

    // Both upload sources are sent back here, unlike the export, which sends nothing for
    // SOURCE_DM_UPLOAD.
    for (uint8_t l_nSource : {CQDSPlayer::SOURCE_UPLOADED, CQDSPlayer::SOURCE_DM_UPLOAD}) {
        m_messages.sent.clear();
        // Emptied too, so that the load below can't succeed on bytes left from the previous pass.
        m_messages.file.clear();
        l_pPlayer->m_nCharacterSource = l_nSource;
        EXPECT_EQ(m_app.GetInternal()->DownloadCharacter(l_pPlayer), 1);
        EXPECT_EQ(m_messages.sent, std::vector<std::string>{"43.2 9 Ada"}) << int(l_nSource);
        CResGFF l_back;
        EXPECT_EQ(l_back.LoadFromMemory(m_messages.file.data(), static_cast<uint32_t>(m_messages.file.size())), 1);
    }
    EXPECT_FALSE(m_install.Exists("temp/temp_charfile.bic"));

    // A vault character is written into the vault under its file name, which the client is told,
    // with whether it is the player's own new file.
    for (const auto& [l_nSource, l_pExpected] :
         {std::pair{CQDSPlayer::SOURCE_VAULT, "43.3 9 ada 0"}, std::pair{CQDSPlayer::SOURCE_OWN_VAULT, "43.3 9 ada 1"}}) {
        m_messages.sent.clear();
        l_pPlayer->m_nCharacterSource = l_nSource;
        // Set by hand, since no choice was made that would have filled it in; this is the name the
        // saved message carries.
        l_pPlayer->m_cCharacterResRef = CResRef("ada");
        EXPECT_EQ(m_app.GetInternal()->DownloadCharacter(l_pPlayer), 1);
        EXPECT_EQ(m_messages.sent, std::vector<std::string>{l_pExpected});
    }
    EXPECT_TRUE(m_install.Exists("servervault/lost+found/ada.bic"));
}

TEST_F(CharacterChoiceTest, ADeadCharacterEntersWithTheEnterAndTheDeathEvents)
{
    auto* l_pModule = new CQDSModule(CTavString("journey"), 0);
    // Has to be set before anyone enters, because ModuleEvents keeps just the events addressed to
    // this id.
    m_app.GetInternal()->m_nModuleId = l_pModule->m_idSelf;
    CQDSCreature* l_pCreature = NewCreature(0x95);
    l_pCreature->m_bPlayerCharacter = 1;
    // Below zero far enough to count as dead, which is what adds the second event, 10, after the
    // enter event 14. There the creature is its own caller, while for 14 the caller is the
    // player's id.
    l_pCreature->m_nCurrentHitPoints = -12;
    CQDSPlayer* l_pPlayer = AddPlayer(8, l_pCreature);
    // A player already in the game sees the newcomer enter, once however often it enters.
    CQDSCreature* l_pWatcher = NewCreature(0x96);
    l_pWatcher->m_bPlayerCharacter = 1;
    AddPlayer(9, l_pWatcher);
    m_app.GetInternal()->PlayerEnterModule(l_pPlayer, false, false);
    EXPECT_EQ(ModuleEvents(), (std::vector<std::vector<uint32_t>>{{14, 0x95, 8}, {10, 0x95, 0x95}}));
    ASSERT_EQ(l_pWatcher->m_lstSeenPlayers.num, 1);
    EXPECT_EQ(l_pWatcher->m_lstSeenPlayers[0], 0x95u);
    // Seeing works one way here: the watcher records the newcomer, but the newcomer's own list
    // stays empty.
    EXPECT_EQ(l_pCreature->m_lstSeenPlayers.num, 0);
    EXPECT_EQ(m_messages.sent, (std::vector<std::string>{"2.5", "3.1", "2.12"}));
    EXPECT_EQ(l_pPlayer->m_nLoginState, CQDSPlayer::LOGIN_LOADING);

    // Entering again (a second choice) is not announced as loading a second time.
    l_pCreature->m_nCurrentHitPoints = 5;
    m_pMaster->ClearEventQueue();
    m_messages.sent.clear();
    m_app.GetInternal()->PlayerEnterModule(l_pPlayer, false, false);
    EXPECT_EQ(ModuleEvents(), (std::vector<std::vector<uint32_t>>{{14, 0x95, 8}}));
    EXPECT_EQ(m_messages.sent, std::vector<std::string>{"2.12"});
    EXPECT_EQ(l_pWatcher->m_lstSeenPlayers.num, 1);
}

TEST_F(CharacterChoiceTest, APlayerIsPlacedAtItsRestoredItsSavedOrTheModulesEntryPlace)
{
    EntryMessages& l_sent = m_messages;
    auto* l_pModule = new CQDSModule(CTavString("journey"), 0);
    m_app.GetInternal()->m_nModuleId = l_pModule->m_idSelf;
    auto* l_pEntry = new CQDSArea(CResRef("entry"), 0, QD_OBJECT_INVALID);
    // The two areas get different load screens, 7 and 9, so the transition picture shows which
    // area was picked.
    l_pEntry->m_nLoadScreenId = 7;
    auto* l_pSaved = new CQDSArea(CResRef("saved"), 0, QD_OBJECT_INVALID);
    l_pSaved->m_nLoadScreenId = 9;
    // The entry location names its area by resource, so both areas are listed in the module where
    // that name can be looked up.
    l_pModule->m_aAreaIds.Add(l_pEntry->m_idSelf);
    l_pModule->m_aAreaIds.Add(l_pSaved->m_idSelf);
    *l_pModule->m_pEntryLocation = CQDSModuleEntryLocation{CResRef("entry"), 5.0f, 6.0f, 0.0f, 0.0f, 1.0f};
    auto* l_pPlayer = new CQDSPlayer(4);
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    const std::vector<std::string> l_steps{"31.6", "15.21", "50.2"};

    // A player without a creature gets a new one, placed at the entry and facing its direction.
    m_app.GetInternal()->PlacePlayerInArea(l_pPlayer);
    CQDGameObject* l_pObject = l_pPlayer->GetGameObject();
    ASSERT_NE(l_pObject, nullptr);
    CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
    ASSERT_NE(l_pCreature, nullptr);
    EXPECT_EQ(l_pPlayer->m_nCreatureId, l_pCreature->m_idSelf);
    using Sent = EntryMessages::SentArea;
    EXPECT_EQ(l_sent.areas, (std::vector<Sent>{Sent{l_pEntry->m_idSelf, 5.0f, 6.0f, 0.0f, 1.0f}}));
    EXPECT_FLOAT_EQ(l_pCreature->m_vOrientation[1], 1.0f);
    EXPECT_EQ(l_pPlayer->m_nTransitionPictureKind, 7);
    // Every step list here is compared from the start, so these three steps are the whole traffic
    // of the first placement besides the area load.
    EXPECT_EQ(m_messages.sent, l_steps);

    // A saved location keeps the creature's area and place; it leaves the area until the client
    // confirms.
    // (A player's creature joins an area only on its client's word: it is put there by hand.)
    l_pCreature->m_oidArea = l_pSaved->m_idSelf;
    l_pCreature->m_vPosition[0] = 3.0f;
    l_pCreature->m_vPosition[1] = 4.0f;
    l_pPlayer->m_bHasSavedLocation = 1;
    m_app.GetInternal()->PlacePlayerInArea(l_pPlayer);
    // The position is the one set by hand. The facing (0, 1) is carried over from the first
    // placement, as the test never turns the creature.
    EXPECT_EQ(l_sent.areas.back(), (Sent{l_pSaved->m_idSelf, 3.0f, 4.0f, 0.0f, 1.0f}));
    EXPECT_EQ(l_pCreature->m_oidArea, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pPlayer->m_nTransitionPictureKind, 9);

    // Out of any area, as a saved game's character is made, it goes to its remembered place.
    l_pCreature->m_vPosition[0] = 0.0f;
    l_pCreature->m_vPosition[1] = 0.0f;
    l_pCreature->m_oidRememberedArea = l_pSaved->m_idSelf;
    l_pCreature->m_vRememberedPosition[0] = 7.0f;
    l_pCreature->m_vRememberedPosition[1] = 8.0f;
    m_app.GetInternal()->PlacePlayerInArea(l_pPlayer);
    EXPECT_EQ(l_sent.areas.back(), (Sent{l_pSaved->m_idSelf, 7.0f, 8.0f, 0.0f, 1.0f}));
    // The target is also kept on the creature as its desired area and position, which must agree
    // with what the client was sent.
    EXPECT_EQ(l_pCreature->m_oidDesiredArea, l_pSaved->m_idSelf);
    EXPECT_FLOAT_EQ(l_pCreature->m_vDesiredAreaPosition[0], 7.0f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vDesiredAreaPosition[1], 8.0f);

    // A restored player goes to its remembered place, or to the entry when that is no area.
    l_pPlayer->m_bHasSavedLocation = 0;
    l_pPlayer->m_bRestoredFromTurd = 1;
    m_app.GetInternal()->PlacePlayerInArea(l_pPlayer);
    EXPECT_EQ(l_sent.areas.back(), (Sent{l_pSaved->m_idSelf, 7.0f, 8.0f, 0.0f, 1.0f}));
    // The module's id belongs to a real object that isn't an area. Finding an object under the
    // remembered id is therefore not enough, and the placement falls back to the entry.
    l_pCreature->m_oidRememberedArea = l_pModule->m_idSelf;
    m_app.GetInternal()->PlacePlayerInArea(l_pPlayer);
    EXPECT_EQ(l_sent.areas.back(), (Sent{l_pEntry->m_idSelf, 5.0f, 6.0f, 0.0f, 1.0f}));

    // No area anywhere: nothing is sent.
    l_pModule->m_pEntryLocation->m_cArea = CResRef("nowhere");
    l_sent.areas.clear();
    m_messages.sent.clear();
    m_app.GetInternal()->PlacePlayerInArea(l_pPlayer);
    EXPECT_TRUE(l_sent.areas.empty());
    EXPECT_TRUE(m_messages.sent.empty());

    // Entering at its saved location in a one-party game, the party hears of the creature: a
    // member of its faction is told that it joined (party minor 3).
    CQDSCreature* l_pMate = NewCreature(0x99);
    l_pMate->m_pStats->m_nFactionId = 2;
    m_factions.GetFaction(2)->AddMember(l_pMate->m_idSelf, 1);
    // Linked by id alone and never placed in an area; sharing faction 2 is what makes this player
    // a recipient.
    auto* l_pMatePlayer = new CQDSPlayer(5);
    l_pMatePlayer->m_nGameObjectId = l_pMate->m_idSelf;
    m_app.GetInternal()->AddPlayerToList(l_pMatePlayer);
    // The same entry runs twice: with the one-party option off nobody is told, and with it on the
    // mate gets exactly one notice.
    for (const auto& [l_bOneParty, l_nNotices] : {std::pair{false, 0u}, std::pair{true, 1u}}) {
        m_pOptions->m_bOnePartyOnly = l_bOneParty ? 1 : 0;
        // The join notice is looked up among the messages kept by the base class, so those are
        // cleared before each pass.
        m_messages.Clear();
        l_pPlayer->m_nPlayerListIndex = 0;
        l_pCreature->m_pStats->m_nFactionId = 2;
        m_app.GetInternal()->PlayerEnterModule(l_pPlayer, false, true);
        const std::vector<qdv::test::SentMessage> l_joined = m_messages.Of(QD_MAJOR_PARTY, 3);
        // Asserted because the element access below needs the notice to exist; the streamed flag
        // tells which pass failed.
        ASSERT_EQ(l_joined.size(), l_nNotices) << l_bOneParty;
        if (l_nNotices != 0) {
            EXPECT_EQ(l_joined[0].m_nPlayerId, 5);
            qdv::test::WireDecoder l_in = l_joined[0].Reader();
            // Read in wire order: the leading number comes before the creature's id, so it has to
            // be consumed even though the id is the point of the check.
            EXPECT_EQ(l_in.Dword(), 1u);
            EXPECT_EQ(l_in.ObjectId(), l_pCreature->m_idSelf);
        }
    }
}

TEST_F(CharacterChoiceTest, AChoiceInASavedGameWithAnEntryForThePlayerIsAskedAboutFirst)
{
    auto* l_pModule = new CQDSModule(CTavString("journey"), 1);
    l_pModule->m_bIsSaveGame = 1;
    m_app.GetInternal()->m_nModuleId = l_pModule->m_idSelf;
    auto* l_pSavedEntry = new CQDSModuleSavedPlayer;
    // The entry matches through the first name "Ada", the same one Upload writes into the
    // character file.
    l_pSavedEntry->m_sFirstName.AddString(0, CTavString("Ada"));
    l_pModule->m_lstPlayers.AddTail(l_pSavedEntry);
    const std::string l_sBytes = Upload(0);
    // Both ask for the same upload against the same saved entry, so being a game master is the
    // only difference that matters.
    for (bool l_bGameMaster : {false, true}) {
        CQDSPlayer* l_pPlayer = l_bGameMaster ? new CQDSDungeonMaster(6) : new CQDSPlayer(5);
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        CQDSCharacterChoiceRequest l_choice;
        l_choice.m_nKind = 1;
        l_choice.m_pPlayer = l_pPlayer;
        l_choice.m_pData = reinterpret_cast<const uint8_t*>(l_sBytes.data());
        l_choice.m_nLength = static_cast<uint32_t>(l_sBytes.size());
        m_messages.sent.clear();
        // True only means the choice wasn't refused. For the ordinary player the entry is still
        // waiting for an answer to the question.
        EXPECT_TRUE(m_app.GetInternal()->HandleCharacterChoice(l_choice));
        if (l_bGameMaster) {
            // A game master is not asked: he enters at once.
            EXPECT_EQ(m_messages.sent, (std::vector<std::string>{"2.5", "3.1", "2.12"}));
            EXPECT_EQ(l_pPlayer->m_nPlayerListIndex, -1);
        } else {
            EXPECT_EQ(m_messages.sent, std::vector<std::string>{"2.10 5"});
            // The index of the matching entry in the module's player list, here the first; the
            // game master's -1 above stands for no match taken.
            EXPECT_EQ(l_pPlayer->m_nPlayerListIndex, 0);
            EXPECT_EQ(l_pPlayer->m_nLoginState, CQDSPlayer::LOGIN_CONNECTED) << "no entry before the answer";
        }
    }
}

}  // namespace qdsplayerentry_test
