// A player's entry into the module, its placing, and the export of its character.
#include "servercreature/qdscharacterentry.h"

#include <vector>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "tavbase/resgff.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdscharacterentry {

constexpr uint32_t kEventEnter = 14;
constexpr uint32_t kEventDeath = 10;
constexpr uint16_t kTypeBic = 2015;
constexpr int kReadBlock = 4096;
// The character file is ours, but a runaway read must still end.
constexpr size_t kMaxExportBytes = size_t{64} << 20;

// Looks up the object the player controls now, which during a possession is the possessed creature
// and not the player's own character.
CQDSCreature* CreatureOf(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer)
{
    return a_pServer != nullptr && a_pPlayer != nullptr ? a_pServer->GetCreatureById(a_pPlayer->m_nGameObjectId) : nullptr;
}

// Without a message object the step is dropped silently. The server and the player must not be
// null here; the callers test the player first.
void Step(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, uint8_t a_nMajor, uint8_t a_nMinor)
{
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendEntryStep(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nMajor, a_nMinor);
    }
}

bool OnePartyOnly(CServerTavAppInternal* a_pServer)
{
    return a_pServer->IsOnePartyOnly();
}

// The faction the creature belongs to; null without a faction manager or such a faction.
CQDSFaction* FactionOf(CServerTavAppInternal* a_pServer, CQDSCreature* a_pCreature)
{
    CQDSFactionManager* l_pManager = a_pServer->m_pFactionManager;
    return l_pManager != nullptr ? l_pManager->GetFaction(a_pCreature->GetFactionId()) : nullptr;
}

}  // namespace qdscharacterentry

// Brings a player into the module by one of three ways: the character stored in the player list,
// the stored location for the character it has, or the record left by an earlier visit. After that
// the other players are told, the module events are queued and the closing step is sent.
void CServerTavAppInternal::PlayerEnterModule(CQDSPlayer* a_pPlayer, bool a_bUseSavedCharacter,
                                              bool a_bUseSavedLocation)
{
    using namespace qdscharacterentry;
    if (a_pPlayer == nullptr) {
        return;
    }
    // A player already in the loading state has had these two steps, so they are not sent a second
    // time.
    if (a_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_LOADING) {
        a_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
        Step(this, a_pPlayer, 2, 5);
        Step(this, a_pPlayer, 3, 1);
    }

    // An index of -1 means the player has no entry in the list. A request for the saved character
    // then falls through to the last branch, which looks for a record of the player.
    if (a_bUseSavedCharacter && a_pPlayer->m_nPlayerListIndex != -1) {
        CQDSCreature* l_pOwn = CreatureOf(this, a_pPlayer);
        // The faction is left while the creature still exists, because it is deleted a few lines
        // below.
        if (l_pOwn != nullptr && OnePartyOnly(this) && l_pOwn->m_pStats != nullptr && l_pOwn->m_pStats->m_nFactionId >= 0) {
            if (CQDSFaction* l_pFaction = FactionOf(this, l_pOwn)) {
                l_pFaction->Leave(l_pOwn->m_idSelf, false);
            }
        }
        // The pointer is kept aside and the player's links are cut before the delete, so that the
        // player does not refer to a destroyed object while its replacement is loaded.
        CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
        a_pPlayer->SetGameObject(nullptr);
        a_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
        a_pPlayer->m_nCreatureId = QD_OBJECT_INVALID;
        delete l_pObject;
        a_pPlayer->LoadCreatureFromPlayerList(a_pPlayer->m_nPlayerListIndex, 1, 1, 1, 0);
    } else if (!a_bUseSavedCharacter && a_bUseSavedLocation && a_pPlayer->m_nPlayerListIndex != -1) {
        a_pPlayer->LoadLocationFromPlayerList(a_pPlayer->m_nPlayerListIndex);
        CQDSCreature* l_pOwn = CreatureOf(this, a_pPlayer);
        if (l_pOwn != nullptr && OnePartyOnly(this) && l_pOwn->m_pStats != nullptr && l_pOwn->m_pStats->m_nFactionId >= 0) {
            if (CQDSFaction* l_pFaction = FactionOf(this, l_pOwn)) {
                l_pFaction->SendToMembers(l_pOwn->m_idSelf);
            }
        }
    } else if (CQDSPlayerTurd* l_pTurd = GetModule() != nullptr
                                             ? GetModule()->FindTURDForPlayer(a_pPlayer)
                                             : nullptr) {
        const CQDSObject* l_pRecord = l_pTurd;
        // The record is used only if the area it names still exists; otherwise the player's
        // records are removed and placing falls back on other locations.
        if (l_pRecord->m_oidArea != QD_OBJECT_INVALID && GetAreaById(l_pRecord->m_oidArea) != nullptr) {
            a_pPlayer->RestoreFromTurd(l_pTurd);
        } else {
            a_pPlayer->RemoveTurds();
        }
    }

    // Looked up afresh, since the branches above may have replaced the creature. It may be null:
    // the enter event is still queued, with QD_OBJECT_INVALID as the creature.
    CQDSCreature* l_pCreature = CreatureOf(this, a_pPlayer);
    const uint32_t l_oidCreature = l_pCreature != nullptr ? l_pCreature->m_idSelf : QD_OBJECT_INVALID;
    if (l_pCreature != nullptr) {
        // The others see the master of a possessed or summoned creature.
        CQDSCreature* l_pShown = l_pCreature;
        if (l_pCreature->m_oidMaster != QD_OBJECT_INVALID) {
            if (CQDSCreature* l_pMaster = GetCreatureById(l_pCreature->m_oidMaster)) {
                l_pShown = l_pMaster;
            }
        }
        for (TavListPos l_pos = m_lstPlayers.GetHeadPos(); l_pos != nullptr; m_lstPlayers.GetNext(l_pos)) {
            CQDSPlayer* l_pOther = m_lstPlayers.GetAtPos(l_pos);
            if (l_pOther == nullptr) {
                continue;
            }
            // A player still at the character list gets an entry for the shown creature, which may
            // be the master. A player with a creature of its own has the entering creature itself
            // added as seen, and the entering creature is not added to its own list.
            if (l_pOther->m_bWantsCharacterList) {
                if (m_pMessage != nullptr) {
                    m_pMessage->SendPlayCharacterEntry(static_cast<uint32_t>(l_pOther->m_nPlayerId),
                                                                  l_pShown->m_idSelf, 1);
                }
            } else if (CQDSCreature* l_pOtherCreature = CreatureOf(this, l_pOther);
                       l_pOtherCreature != nullptr && l_pOtherCreature != l_pCreature) {
                l_pOtherCreature->AddSeenPlayer(l_pCreature->m_idSelf);
            }
        }
    }
    if (GetModule() != nullptr) {
        QueueModuleEvent(kEventEnter, l_oidCreature, static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
        // A character can come back dead. Its death event is queued behind the enter event, so the
        // module has been told of the player first.
        if (l_pCreature != nullptr && l_pCreature->IsDead()) {
            QueueModuleEvent(kEventDeath, l_oidCreature, l_oidCreature);
        }
    }
    Step(this, a_pPlayer, 2, 12);
}

// Chooses the area and point where the player will appear and sends the client there. A restored
// record leads to the remembered place, a saved location to the creature's own area and then to
// the remembered one, and the module's entry location serves when neither gives an area.
void CServerTavAppInternal::PlacePlayerInArea(CQDSPlayer* a_pPlayer)
{
    using namespace qdscharacterentry;
    if (a_pPlayer == nullptr) {
        return;
    }
    CQDSCreature* l_pCreature = CreatureOf(this, a_pPlayer);
    // A player with no object gets a blank creature, and both of its ids are set to it, so that
    // later lookups by either one find the same creature.
    if (a_pPlayer->GetGameObject() == nullptr) {
        l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pCreature->m_oidMaster = QD_OBJECT_INVALID;
        a_pPlayer->SetGameObject(l_pCreature);
        a_pPlayer->m_nGameObjectId = l_pCreature->m_idSelf;
        a_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
    }
    // Reached with null when the player does have an object but its id leads to no creature; there
    // is nothing to place then.
    if (l_pCreature == nullptr) {
        return;
    }
    CQDSArea* l_pArea = nullptr;
    float l_vPosition[3] = {l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1], l_pCreature->m_vPosition[2]};
    float l_vFacing[3] = {l_pCreature->m_vOrientation[0], l_pCreature->m_vOrientation[1], l_pCreature->m_vOrientation[2]};
    // A creature out of any area stands at its remembered place: that is where a saved game or a
    // departed player's record left it, its own position is not yet set.
    auto l_remembered = [&]() {
        // The position is overwritten only when the remembered area exists. The facing stays the
        // creature's own in either case.
        CQDSArea* l_pRemembered = GetAreaById(l_pCreature->m_oidRememberedArea);
        if (l_pRemembered != nullptr) {
            for (int i = 0; i < 3; ++i) {
                l_vPosition[i] = l_pCreature->m_vRememberedPosition[i];
            }
        }
        return l_pRemembered;
    };
    if (a_pPlayer->m_bRestoredFromTurd) {
        l_pArea = l_remembered();
    } else if (a_pPlayer->m_bHasSavedLocation) {
        l_pArea = GetAreaById(l_pCreature->m_oidArea);
        if (l_pArea == nullptr) {
            l_pArea = l_remembered();
        }
    }
    // The entry location replaces both position and facing, so nothing from a failed attempt above
    // is mixed in. Its facing has just two components, and the third is set to 0.
    if (l_pArea == nullptr) {
        CQDSModule* l_pModule = GetModule();
        if (l_pModule != nullptr && l_pModule->m_pEntryLocation != nullptr) {
            const CQDSModuleEntryLocation& r_entry = *l_pModule->m_pEntryLocation;
            l_pArea = l_pModule->GetAreaByResRef(r_entry.m_cArea);
            l_vPosition[0] = r_entry.m_fX;
            l_vPosition[1] = r_entry.m_fY;
            l_vPosition[2] = r_entry.m_fZ;
            l_vFacing[0] = r_entry.m_fDirX;
            l_vFacing[1] = r_entry.m_fDirY;
            l_vFacing[2] = 0.0f;
            l_pCreature->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        }
    }
    // With no area found the creature is left where it is: the removal from its present area comes
    // only after this test.
    if (l_pArea == nullptr) {
        return;
    }
    // The creature joins the area when the client confirms it has it: the area and the point are
    // kept on the creature until then.
    if (l_pCreature->m_oidArea != QD_OBJECT_INVALID) {
        l_pCreature->RemoveFromArea();
    }
    l_pCreature->m_oidDesiredArea = l_pArea->m_idSelf;
    for (int i = 0; i < 3; ++i) {
        l_pCreature->m_vDesiredAreaPosition[i] = l_vPosition[i];
    }
    a_pPlayer->SetTransitionPicture(l_pArea->m_nLoadScreenId, CTavString());
    if (m_pMessage != nullptr) {
        m_pMessage->SendAreaLoad(a_pPlayer, l_pArea->m_idSelf, l_vPosition[0], l_vPosition[1],
                                            l_vPosition[2], l_vFacing, 0);
    }
    Step(this, a_pPlayer, 31, 6);
    Step(this, a_pPlayer, 15, 21);
    // The game masters' party bar: the player hears it only when it is a game master.
    if (m_pMessage != nullptr && a_pPlayer->m_nPlayerId >= 0) {
        m_pMessage->SendDMPartyBarRefresh(a_pPlayer);
    }
    Step(this, a_pPlayer, 50, 2);
}

// Sends the character to the place it came from: vault characters are saved on the server, others
// go to the client as a file, and a game master's upload is left alone. The result is 1 on each
// path, so it does not tell whether a save or a transfer worked.
int CServerTavAppInternal::ExportPlayerCharacter(CQDSClient* a_pClient)
{
    CQDSPlayer* l_pPlayer = a_pClient != nullptr ? a_pClient->AsPlayer() : nullptr;
    if (l_pPlayer == nullptr || l_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_DM_UPLOAD) {
        return 1;
    }
    if (l_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_VAULT ||
        l_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_OWN_VAULT) {
        const int l_bBackup =
            m_pServerOptions != nullptr && m_pServerOptions->m_bBackupSavedCharacters != 0 ? 1 : 0;
        l_pPlayer->SaveServerCharacter(l_bBackup);
        return 1;
    }
    l_pPlayer->ExportCharacter();
    return 1;
}

namespace qdscharacterentry {

// The player's character (its master's while it possesses a familiar or acts for a game master),
// in its own form, as the bytes of a character file; the temporary file is gone again after.
// Null when there is no such character or it cannot be written.
CQDSCreature* PackCharacter(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, std::vector<uint8_t>& r_bytes)
{
    CQDSCreature* l_pCreature = CreatureOf(a_pServer, a_pPlayer);
    if (l_pCreature == nullptr) {
        return nullptr;
    }
    // From here on the master is the one packed and returned, so a caller that takes the names
    // from the result gets those that belong to the file.
    if (l_pCreature->GetIsPossessedFamiliar() || l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER ||
        l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER_OTHER) {
        l_pCreature = a_pServer->GetCreatureById(l_pCreature->m_oidMaster);
        if (l_pCreature == nullptr) {
            return nullptr;
        }
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")) == 0) {
        return nullptr;
    }
    // Both hit point figures are noted before the polymorph is suspended and put back after it is
    // restored, so that packing leaves them as they were whatever the change of form does to them.
    const int16_t l_nHitPoints = l_pCreature->m_nCurrentHitPoints;
    const int16_t l_nTemporary = l_pCreature->m_nTemporaryHitPoints;
    CQDSCharacterFiles::TrueForm l_form;
    CQDSCharacterFiles::SuspendPolymorph(l_pCreature, 2, false, l_form);
    // Items on offer in a trade go back to their owner before the character is written.
    if (CQDSBarter* l_pBarter = l_pCreature->GetBarter(0); l_pBarter != nullptr && l_pBarter->m_oidOther != QD_OBJECT_INVALID) {
        l_pBarter->CloseBarter();
    }
    // Must stand between suspending and restoring the polymorph, or the file would hold the
    // borrowed form.
    l_pCreature->SaveCreature(&l_gff, &l_top, 1, 0, 0);
    CQDSCharacterFiles::RestorePolymorph(l_pCreature, l_form);
    l_pCreature->m_nCurrentHitPoints = l_nHitPoints;
    l_pCreature->m_nTemporaryHitPoints = l_nTemporary;

    const CTavString l_sFile("TEMP:temp_charfile");
    if (l_gff.WriteGFFFile(l_sFile, kTypeBic) == 0) {
        return nullptr;
    }
    {
        // The block ends the life of the open file before the file is deleted below.
        CTavFile l_in(l_sFile, kTypeBic, "rb");
        if (!l_in.IsOpen()) {
            return nullptr;
        }
        uint8_t l_aBlock[kReadBlock];
        for (;;) {
            const int l_nRead = l_in.Read(l_aBlock, 1, kReadBlock);
            // The size is tested before a block is added, so the buffer cannot pass the cap of
            // 67108864 bytes, which is 16384 full blocks of 4096.
            if (l_nRead <= 0 || r_bytes.size() + static_cast<size_t>(l_nRead) > kMaxExportBytes) {
                break;
            }
            r_bytes.insert(r_bytes.end(), l_aBlock, l_aBlock + l_nRead);
        }
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->DeleteFile(l_sFile, kTypeBic);
    }
    return l_pCreature;
}

}  // namespace qdscharacterentry

// Packs the character and sends it to the player's client with its first and last name. The result
// is 1 only when the message object reports the file as sent; a missing server, character, message
// object or statistics gives 0.
int CQDSPlayer::ExportCharacter()
{
    using namespace qdscharacterentry;
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pServer == nullptr) {
        return 0;
    }
    std::vector<uint8_t> l_bytes;
    CQDSCreature* l_pCreature = PackCharacter(l_pServer, this, l_bytes);
    if (l_pCreature == nullptr || l_pServer->m_pMessage == nullptr || l_pCreature->m_pStats == nullptr) {
        return 0;
    }
    return l_pServer->m_pMessage->SendModuleCharacterFile(static_cast<uint32_t>(m_nPlayerId),
                                                         l_pCreature->m_pStats->m_sFirstName,
                                                         l_pCreature->m_pStats->m_sLastName, l_bytes.data(),
                                                         static_cast<uint32_t>(l_bytes.size())) != 0
               ? 1
               : 0;
}

// Answers a player's request for its character in one of two ways. An uploaded character is packed
// and sent as a file; any other is saved on the server, and the client is told only the name it
// was saved under.
int CServerTavAppInternal::DownloadCharacter(CQDSPlayer* a_pPlayer)
{
    using namespace qdscharacterentry;
    if (a_pPlayer == nullptr || m_pMessage == nullptr) {
        return 0;
    }
    const uint32_t l_nPlayerId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    if (a_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_UPLOADED ||
        a_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_DM_UPLOAD) {
        std::vector<uint8_t> l_bytes;
        CQDSCreature* l_pCreature = PackCharacter(this, a_pPlayer, l_bytes);
        if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
            return 0;
        }
        return m_pMessage->SendCharacterDownload(l_nPlayerId, l_pCreature->m_pStats->m_sFirstName,
                                                            l_pCreature->m_pStats->m_sLastName, l_bytes.data(),
                                                            static_cast<uint32_t>(l_bytes.size())) != 0
                   ? 1
                   : 0;
    }
    const int l_bBackup =
        m_pServerOptions != nullptr && m_pServerOptions->m_bBackupSavedCharacters != 0 ? 1 : 0;
    // Only 1 counts as saved. The client is not told of a saved character unless the save went
    // through.
    if (a_pPlayer->SaveServerCharacter(l_bBackup) != 1) {
        return 0;
    }
    // The last argument tells the client whether the name belongs to the player's own vault folder
    // or not.
    return m_pMessage->SendCharacterSaved(
               l_nPlayerId, CTavString(a_pPlayer->m_cCharacterResRef.GetResRefStr()),
               a_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_OWN_VAULT ? 1 : 0) != 0
               ? 1
               : 0;
}

namespace qdscharacterentry {

// The kinds of choice a request can carry in m_nKind; HandleCharacterChoice picks the way of
// loading by them.
constexpr uint8_t kKindUpload = 1;
constexpr uint8_t kKindVault = 2;
constexpr uint8_t kKindGameMaster = 4;
constexpr uint8_t kKindSavedGame = 14;
constexpr uint8_t kKindCarried = 15;
constexpr uint8_t kKindOwnVault = 17;
constexpr uint8_t kKindNewVault = 19;
// Each refusal number has two uses: it is sent to the client as the reason, and LogRefusal fetches
// the talk table text of the same number. The value 0 is kept for no refusal.
constexpr uint32_t kRefuseNotAllowed = 57921;
constexpr uint32_t kRefuseLocalVault = 57922;
constexpr uint32_t kRefuseNoEntry = 57925;
constexpr uint32_t kRefuseItems = 9174;
constexpr uint32_t kRefuseGold = 9175;
constexpr uint32_t kRefuseExperience = 9176;
constexpr uint32_t kRefuseInvulnerable = 9177;
constexpr uint32_t kRefuseClasses = 9178;
constexpr uint32_t kRefuseVaultWrite = 9179;
constexpr uint32_t kTextRefusedCharacter = 66168;
constexpr uint32_t kTextRefusedDetail = 66138;
const char* const kUploadFile = "TEMP:temp_char";
const char* const kTempFolder = "TEMP:";

// The upload under "TEMP:temp_char"; false when it cannot be written whole.
bool StoreUpload(const uint8_t* a_pData, uint32_t a_nLength)
{
    // Null data is accepted only with a length of 0, which leaves an empty file behind. The length
    // is held to the limit before the file is opened.
    if (a_nLength > CQDSCharacterEntry::kMaxUploadBytes || (a_pData == nullptr && a_nLength != 0)) {
        return false;
    }
    CTavFile l_out(CTavString(kUploadFile), kTypeBic, "wb");
    if (!l_out.IsOpen()) {
        return false;
    }
    return a_nLength == 0 || l_out.Write(a_pData, 1, static_cast<int>(a_nLength)) == static_cast<int>(a_nLength);
}

// Puts the temporary folder into the resource search, so that the stored upload can be found by
// its name. Each call needs a DropTemp after the load, whether the load worked or not.
void AddTemp()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->AddResourceDirectory(kTempFolder);
    }
}

// "TEMP:" leaves the search, and the upload (only it: the carried list lives there too) goes.
void DropTemp()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveResourceDirectory(kTempFolder);
    }
    CQDSCharacterFiles::DeleteUploadedCharacter();
}

// The entry number of a saved-game choice: decimal digits only; -1 for anything else.
int32_t EntryNumber(const CResRef& a_cName)
{
    const CTavString l_sText = a_cName.GetResRefStr();
    // At most six characters are taken, so the value stays at or below 999999 and cannot overflow.
    if (l_sText.IsEmpty() || l_sText.GetLength() > 6) {
        return -1;
    }
    int32_t l_nValue = 0;
    for (const char* p = l_sText.CStr(); *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return -1;
        }
        // For "12" the value goes from 0 to 1 and then to 1 * 10 + 2 = 12. Leading zeros do no
        // harm: "007" gives 7.
        l_nValue = l_nValue * 10 + (*p - '0');
    }
    return l_nValue;
}

void DropCreatureOf(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer)
{
    // The creature has to be fetched before the ids are reset, because the lookup goes through
    // m_nGameObjectId. It is deleted last, when the player no longer refers to it.
    CQDSCreature* l_pCreature = CreatureOf(a_pServer, a_pPlayer);
    a_pPlayer->SetGameObject(nullptr);
    a_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    a_pPlayer->m_nCreatureId = QD_OBJECT_INVALID;
    delete l_pCreature;
}

// Gives the running module only if it was started from a saved game, the one case in which its
// player list matters to the choice of a character.
CQDSModule* SavedGameModule(CServerTavAppInternal* a_pServer)
{
    CQDSModule* l_pModule = a_pServer->GetModule();
    return l_pModule != nullptr && l_pModule->m_bIsSaveGame ? l_pModule : nullptr;
}

void LogRefusal(CServerTavAppInternal* a_pServer, const CQDSCharacterChoiceRequest& a_choice, uint32_t a_nRefusal,
                const CTavString& a_sCharacterName)
{
    if (g_pTlkTable == nullptr) {
        return;
    }
    CTlkTable& r_table = *g_pTlkTable;
    CTavString l_sId;
    l_sId.Format("%d", a_choice.m_pPlayer->m_nPlayerId);
    const CTavString l_sFile = a_choice.m_cName.GetResRefStr();
    // The four tokens must be set before ParseStringTokens puts them into the two texts. They are
    // the reason, the player's name, its connection id, and the file name or, when the request
    // names no file, the character's name.
    r_table.PutCustomToken(0, r_table.FetchText(a_nRefusal));
    r_table.PutCustomToken(1, a_choice.m_pPlayer->GetPlayerName());
    r_table.PutCustomToken(2, l_sId);
    r_table.PutCustomToken(3, l_sFile.IsEmpty() ? a_sCharacterName : l_sFile);
    CTavString l_sFirst = r_table.FetchText(kTextRefusedCharacter);
    CTavString l_sSecond = r_table.FetchText(kTextRefusedDetail);
    r_table.ParseStringTokens(l_sFirst);
    r_table.ParseStringTokens(l_sSecond);
    CTavString l_sLine;
    l_sLine.Format("[%s] %s   %s\n", a_pServer->TimeStamp().CStr(), l_sFirst.CStr(), l_sSecond.CStr());
    a_pServer->Log(l_sLine);
}

}  // namespace qdscharacterentry

// Loads the character a client has chosen, validates it and lets the player in. True means that
// the player entered or was asked about its saved character; false means that no character was
// accepted. Each loading branch leaves either a creature on the player or a reason in l_nRefusal,
// and the steps after them look mainly at whether a creature exists.
bool CServerTavAppInternal::HandleCharacterChoice(const CQDSCharacterChoiceRequest& a_choice)
{
    using namespace qdscharacterentry;
    CQDSPlayer* l_pPlayer = a_choice.m_pPlayer;
    if (l_pPlayer == nullptr) {
        return false;
    }
    const bool l_bLocal = m_pServerOptions != nullptr && m_pServerOptions->m_bAllowLocalChars != 0;
    const bool l_bMultiplayer = m_bMultiplayer;
    const uint8_t l_nKind = a_choice.m_nKind;
    uint32_t l_nRefusal = 0;

    // A player that already has an object loads nothing and goes on to validation with what it
    // has.
    if (l_pPlayer->GetGameObject() == nullptr) {
        // Vault and saved-game choices are refused only when both hold: the server allows local
        // characters and the game is multiplayer. In single player they stay open whatever the
        // option says.
        const bool l_bVaultBarred = l_bLocal && l_bMultiplayer;
        if (l_nKind == kKindVault) {
            l_nRefusal = l_bVaultBarred ? kRefuseLocalVault
                                        : static_cast<uint32_t>(l_pPlayer->LoadVaultCharacter(a_choice.m_cName, 0));
        } else if (l_nKind == kKindSavedGame) {
            if (l_bVaultBarred) {
                l_nRefusal = kRefuseLocalVault;
            } else {
                const int32_t l_nEntry = EntryNumber(a_choice.m_cName);
                if (l_nEntry >= 0) {
                    l_pPlayer->LoadCreatureFromPlayerList(l_nEntry, 0, 1, 1, 0);
                }
                CQDSModule* l_pSaved = SavedGameModule(this);
                // In multiplayer the character just loaded is kept only if the module is a saved
                // game that lists this player; otherwise it is destroyed again and the choice
                // refused.
                if (l_bMultiplayer && CreatureOf(this, l_pPlayer) != nullptr &&
                    (l_pSaved == nullptr || l_pSaved->FindPlayerListIndex(l_pPlayer) < 0)) {
                    l_nRefusal = kRefuseNoEntry;
                    DropCreatureOf(this, l_pPlayer);
                }
            }
        } else if (l_nKind == kKindOwnVault) {
            if (l_bVaultBarred) {
                l_nRefusal = kRefuseLocalVault;
            } else {
                const CTavString l_sName = l_pPlayer->GetPlayerName();
                // The player's name becomes a folder name below, so it has to pass as a single
                // path component before it is joined to the vault's path.
                if (!CQDSCharacterFiles::IsAllowedPathComponent(l_sName, "player name")) {
                    l_nRefusal = kRefuseNoEntry;
                } else {
                    const CTavString l_sFolder = CTavString("SERVERVAULT:") + l_sName;
                    if (g_pTavResMan != nullptr) {
                        // The player's folder is in the resource search only for the time of this
                        // load; it is taken out again on success and on failure.
                        g_pTavResMan->AddResourceDirectory(l_sFolder);
                    }
                    if (l_pPlayer->LoadVaultCharacter(a_choice.m_cName, 1) != 0) {
                        l_nRefusal = kRefuseNoEntry;
                    } else {
                        l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_OWN_VAULT;
                    }
                    if (g_pTavResMan != nullptr) {
                        g_pTavResMan->RemoveResourceDirectory(l_sFolder);
                    }
                }
            }
        } else if (l_nKind == kKindCarried) {
            l_pPlayer->LoadCreatureFromPlayerList(-1, 1, 1, 1, 0);
        } else if (l_bLocal || !l_bMultiplayer || l_nKind == kKindGameMaster) {
            // Reached by the remaining kinds when local characters are allowed or the game is
            // single player, and by a game master's character in any game. A new vault character
            // is therefore treated as a plain upload here.
            if (!StoreUpload(a_choice.m_pData, a_choice.m_nLength)) {
                return false;
            }
            AddTemp();
            if (l_nKind == kKindUpload || l_nKind == kKindNewVault) {
                l_nRefusal = static_cast<uint32_t>(l_pPlayer->LoadUploadedCharacter());
            } else if (l_nKind == kKindGameMaster) {
                l_nRefusal = static_cast<uint32_t>(l_pPlayer->LoadDMCharacter());
            }
            DropTemp();
        } else if (l_nKind == kKindNewVault) {
            // Reached only in multiplayer with local characters off: the new character is then
            // checked and written to the server's vault instead of staying an upload.
            l_nRefusal = CreateServerVaultCharacter(l_pPlayer, a_choice.m_pData, a_choice.m_nLength);
        } else {
            l_nRefusal = kRefuseNotAllowed;
        }
    }

    CQDSCreature* l_pCreature = CreatureOf(this, l_pPlayer);
    // Game masters and their characters are not validated. For others the check also covers a
    // creature the player already had when the request came.
    if (l_pPlayer->AsDungeonMaster() == nullptr && l_nKind != kKindGameMaster && l_pCreature != nullptr) {
        int l_bLimitOnly = 0;
        const int32_t l_nVerdict = l_pPlayer->ValidateCharacter(l_bLimitOnly);
        if (l_nVerdict != 0) {
            // The name is copied out before the creature is destroyed, since the log line may need
            // it.
            const CTavString l_sCharacterName =
                l_pCreature->m_pStats != nullptr ? l_pCreature->m_pStats->GetFullName() : CTavString();
            DropCreatureOf(this, l_pPlayer);
            // Clearing the pointer leads the code past the entry step to the refusal at the end.
            l_pCreature = nullptr;
            l_nRefusal = static_cast<uint32_t>(l_nVerdict);
            // A refusal that concerns only a limit is sent to the client but not written to the
            // log.
            if (!l_bLimitOnly) {
                LogRefusal(this, a_choice, l_nRefusal, l_sCharacterName);
            }
        }
    }

    if (l_pCreature != nullptr) {
        CQDSModule* l_pSaved = SavedGameModule(this);
        const int32_t l_nEntry = l_pSaved != nullptr ? l_pSaved->FindPlayerListIndex(l_pPlayer) : -1;
        // The saved game holds a character for this player, but another one was chosen. The player
        // is asked which to use and does not enter yet; its list index is kept, so that
        // PlayerEnterModule can load the saved character if that is the answer.
        if (l_nKind != kKindSavedGame && l_nKind != kKindCarried && l_nEntry >= 0 && l_pPlayer->AsDungeonMaster() == nullptr) {
            l_pPlayer->m_nPlayerListIndex = l_nEntry;
            uint8_t l_nCount = 0;
            // Filled in for up to three classes; an entry that is not filled keeps class -1 and
            // level 0.
            int32_t l_aClasses[3] = {-1, -1, -1};
            uint8_t l_aLevels[3] = {0, 0, 0};
            uint32_t l_nExperience = 0;
            l_pPlayer->GetPlayerListClassInfo(l_nCount, l_aClasses, l_aLevels, l_nExperience);
            if (m_pMessage != nullptr) {
                m_pMessage->SendSavedCharacterQuestion(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), l_nCount,
                                                                  l_aClasses, l_aLevels, l_nExperience);
            }
            return true;
        }
        // With both flags false neither the stored character nor the stored location is used, but
        // a record from an earlier visit still applies.
        PlayerEnterModule(l_pPlayer, false, false);
        return true;
    }
    if (m_pMessage != nullptr) {
        m_pMessage->SendCharacterRefused(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), l_nRefusal);
    }
    return false;
}

namespace qdscharacterentry {

// Whether the text is one of the column's entries (letters in any case).
bool ListedIn(const C2DA* a_pTable, const char* a_pColumn, const CTavString& a_sValue)
{
    // An empty value is never listed, so an item without a resource name cannot match a blank cell
    // of the table.
    if (a_pTable == nullptr || a_sValue.IsEmpty()) {
        return false;
    }
    for (int32_t r = 0; r < a_pTable->m_nNumRows; ++r) {
        CTavString l_sEntry;
        if (a_pTable->GetCTavStringEntry(r, CTavString(a_pColumn), l_sEntry) && l_sEntry.CompareNoCase(a_sValue)) {
            return true;
        }
    }
    return false;
}

// Reads the character file directly, before a creature is made of it, and returns the first rule
// it breaks, or 0. A new character may have no experience, exactly one class at level 1, and no
// more gold and items than its starting package grants.
uint32_t CheckNewCharacter(CResGFF& a_gff)
{
    CResGFFStructRef l_top;
    if (!a_gff.m_bLoaded || !a_gff.GetTopLevelStruct(&l_top)) {
        return kRefuseNotAllowed;
    }
    int32_t l_bOk = 0;
    // A file without this field reads as 0 and passes.
    if (a_gff.ReadFieldDWORD(&l_top, "Experience", &l_bOk, 0) != 0) {
        return kRefuseExperience;
    }
    if (a_gff.ReadFieldBYTE(&l_top, "Invulnerable", &l_bOk, 0) != 0) {
        return kRefuseInvulnerable;
    }
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    if (!a_gff.GetList(&l_list, &l_top, "ClassList") || a_gff.GetListCount(&l_list) != 1 ||
        !a_gff.GetListElement(&l_element, &l_list, 0) || a_gff.ReadFieldSHORT(&l_element, "ClassLevel", &l_bOk, 0) != 1) {
        return kRefuseClasses;
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pPackages = l_pTables != nullptr ? l_pTables->m_pPackages.get() : nullptr;
    if (l_pPackages != nullptr) {
        // The package number selects the row that gold and carried items are measured against, so
        // a file that lacks it is refused.
        const uint8_t l_nPackage = a_gff.ReadFieldBYTE(&l_top, "StartingPackage", &l_bOk, 0);
        if (!l_bOk) {
            return kRefuseNotAllowed;
        }
        int32_t l_nGoldAllowed = 0;
        if (l_pPackages->GetINTEntry(l_nPackage, CTavString("Gold"), l_nGoldAllowed)) {
            // The cast turns amounts of 2147483648 and up into negative numbers, which the test
            // below refuses: 4294967295 becomes -1.
            const int32_t l_nGold = static_cast<int32_t>(a_gff.ReadFieldDWORD(&l_top, "Gold", &l_bOk, 0));
            if (!l_bOk || l_nGold < 0 || l_nGold > l_nGoldAllowed) {
                return kRefuseGold;
            }
        }
        CTavString l_sEquipTable;
        const C2DA* l_pGiven = nullptr;
        // The table's name comes out of another table and is checked as a path component before it
        // is used to load one.
        if (l_pPackages->GetCTavStringEntry(l_nPackage, CTavString("Equip2DA"), l_sEquipTable) &&
            CQDSCharacterFiles::IsAllowedPathComponent(l_sEquipTable, "package item table")) {
            l_pGiven = l_pTables->GetCached2DA(l_sEquipTable, 0);
        }
        // Without an item table the allowance is 0, so a single carried item is already refused.
        const uint32_t l_nGivenCount = l_pGiven != nullptr ? static_cast<uint32_t>(l_pGiven->m_nNumRows) : 0;
        if (a_gff.GetList(&l_list, &l_top, "ItemList")) {
            const uint32_t l_nCount = a_gff.GetListCount(&l_list);
            // Both the number and the names have to fit: with five rows in the table a sixth item
            // is refused, and so is one item that the Label column does not hold.
            if (l_nCount > l_nGivenCount) {
                return kRefuseItems;
            }
            for (uint32_t i = 0; i < l_nCount; ++i) {
                if (!a_gff.GetListElement(&l_element, &l_list, i) ||
                    !ListedIn(l_pGiven, "Label", a_gff.ReadFieldCResRef(&l_element, "InventoryRes", &l_bOk).GetResRefStr())) {
                    return kRefuseItems;
                }
            }
        }
    }
    if (a_gff.GetList(&l_list, &l_top, "Equip_ItemList")) {
        const uint32_t l_nCount = a_gff.GetListCount(&l_list);
        const C2DA* l_pClothes = l_pTables != nullptr ? l_pTables->GetCached2DA(CTavString("ChargenClothes"), 0) : nullptr;
        // A new character may wear one item at most, and it has to be among the starting clothes.
        // If that table is not there, no worn item passes.
        if (l_nCount > 1) {
            return kRefuseItems;
        }
        if (l_nCount == 1 && (!a_gff.GetListElement(&l_element, &l_list, 0) ||
                              !ListedIn(l_pClothes, "ItemResRef",
                                        a_gff.ReadFieldCResRef(&l_element, "EquippedRes", &l_bOk).GetResRefStr()))) {
            return kRefuseItems;
        }
    }
    return 0;
}

}  // namespace qdscharacterentry

// Stores the upload, checks it, loads it and saves it in the player's own vault folder. It returns
// 0 or a refusal number, which HandleCharacterChoice keeps as its own. The check comes before the
// load, so a file that breaks the rules does not become the player's creature.
uint32_t CServerTavAppInternal::CreateServerVaultCharacter(CQDSPlayer* a_pPlayer, const uint8_t* a_pData,
                                                           uint32_t a_nLength)
{
    using namespace qdscharacterentry;
    if (a_pPlayer == nullptr || !StoreUpload(a_pData, a_nLength)) {
        return kRefuseNotAllowed;
    }
    AddTemp();
    uint32_t l_nResult = 0;
    {
        // The inner block ends the reader before DropTemp deletes the file it was made from.
        CResGFF l_file(kTypeBic, "BIC ", CResRef("temp_char"));
        l_nResult = CheckNewCharacter(l_file);
    }
    if (l_nResult != 0) {
        DropTemp();
        return l_nResult;
    }
    const int l_nLoaded = a_pPlayer->LoadUploadedCharacter();
    // The temporary file has served once the load is over, so it is dropped before the result is
    // looked at; both outcomes need that.
    DropTemp();
    if (l_nLoaded != 0) {
        return static_cast<uint32_t>(l_nLoaded);
    }
    const CTavString l_sName = a_pPlayer->GetPlayerName();
    // A player without a name shares the folder "lost+found". A given name must pass as a path
    // component before a folder is made from it.
    if (g_pTavResMan != nullptr &&
        (l_sName.IsEmpty() || CQDSCharacterFiles::IsAllowedPathComponent(l_sName, "player name"))) {
        g_pTavResMan->CreateDirectory(CTavString("SERVERVAULT:") + (l_sName.IsEmpty() ? CTavString("lost+found") : l_sName));
    }
    a_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_OWN_VAULT;
    a_pPlayer->SetCharacterFile(CResRef());
    // Any result other than 1 becomes a refusal for the vault write. The creature stays on the
    // player at this point, so the caller sees both a creature and a reason.
    return a_pPlayer->SaveServerCharacter(0) == 1 ? 0 : kRefuseVaultWrite;
}
