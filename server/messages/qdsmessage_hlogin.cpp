// The requests that take a player from its connection into the game: the server status, the
// character choice, the module's readiness, saves and loads, the area loaded report and the
// character lists. The character decisions belong to the character entry; these readers unpack
// what the client sent, refuse what does not hold together and answer the few replies of their own.
//
// Every name that ends up in a path is checked here before anything else sees it: save names
// become "SAVES:%06d - %s" folders, so only plain names pass.
#include "serverapp/qdappmanager.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterentry.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/gamesaves.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsactionnode.h"
#include "serverworld/qdswaypoint.h"

namespace qdsmessage_hlogin {

constexpr uint8_t kLoginUpload = 1;
constexpr uint8_t kLoginVault = 2;
constexpr uint8_t kLoginGameMasterUpload = 4;
constexpr uint8_t kLoginSavedCharacterAnswer = 11;
constexpr uint8_t kLoginJumpToWaypoint = 13;
constexpr uint8_t kLoginSavedGameEntry = 14;
constexpr uint8_t kLoginCarried = 15;
constexpr uint8_t kLoginOwnVault = 17;
constexpr uint8_t kLoginSecondUpload = 19;

constexpr uint8_t kModuleReady = 2;
constexpr uint8_t kModuleSave = 4;
constexpr uint8_t kModuleLoad = 5;
constexpr uint8_t kModuleStart = 7;

constexpr uint8_t kAreaLoaded = 3;
constexpr uint8_t kCharListAsk = 1;
constexpr uint8_t kCharListFile = 3;
constexpr uint8_t kCharacterDownload = 1;
constexpr uint8_t kPlayModuleListFollow = 1;
constexpr uint8_t kPlayModuleListStop = 2;

constexpr uint32_t kActionJumpToLocation = 5;
constexpr uint16_t kJumpGroup = 0xFFFF;
constexpr int32_t kAllPlayers = -9;
constexpr int32_t kAllGameMasters = -10;
// Longest save or module name a client may give; the folder name adds the slot and " - ".
constexpr int32_t kMaxSaveNameLength = 64;

CServerTavAppInternal* Internal()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
}

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// A name that may stand as one folder or file name under "SAVES:": not empty, not too long, no
// separator, drive or control character, and not starting with a period (no "." or "..").
bool IsPlainSaveName(const CTavString& a_sName)
{
    const int32_t l_nLength = a_sName.GetLength();
    if (l_nLength <= 0 || l_nLength > kMaxSaveNameLength || a_sName.CStr()[0] == '.') {
        return false;
    }
    for (int32_t i = 0; i < l_nLength; ++i) {
        const unsigned char l_c = static_cast<unsigned char>(a_sName.CStr()[i]);
        if (l_c < 0x20 || l_c == 0x7F || l_c == '/' || l_c == '\\' || l_c == ':' || l_c == '*' || l_c == '?' ||
            l_c == '"' || l_c == '<' || l_c == '>' || l_c == '|') {
            return false;
        }
    }
    return true;
}

// Only a folder that a save made ("%06d - name") may be replaced by the next save.
bool IsSaveFolderName(const CTavString& a_sFolder)
{
    const char* l_pText = a_sFolder.CStr();
    if (a_sFolder.GetLength() < 10) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (l_pText[i] < '0' || l_pText[i] > '9') {
            return false;
        }
    }
    return l_pText[6] == ' ' && l_pText[7] == '-' && l_pText[8] == ' ' && IsPlainSaveName(CTavString(l_pText + 9));
}

// The player list additions of a player who came into the running game.
bool AnnounceArrival(CQDSMessage& r_message, CQDSPlayer* a_pPlayer)
{
    const bool l_bAll = r_message.SendPlayerListAdd(kAllPlayers, a_pPlayer) != 0;
    const bool l_bMasters = r_message.SendPlayerListAdd(kAllGameMasters, a_pPlayer) != 0;
    const bool l_bOwn = r_message.SendPlayerListAll(static_cast<uint32_t>(a_pPlayer->m_nPlayerId)) != 0;
    return l_bAll && l_bMasters && l_bOwn;
}

int ChooseCharacter(CQDSPlayer* a_pPlayer, uint8_t a_nKind, const CResRef& a_cName, const uint8_t* a_pData,
                    uint32_t a_nLength)
{
    CQDSCharacterChoiceRequest l_choice;
    l_choice.m_nKind = a_nKind;
    l_choice.m_pPlayer = a_pPlayer;
    l_choice.m_cName = a_cName;
    l_choice.m_pData = a_pData;
    l_choice.m_nLength = a_nLength;
    CServerTavAppInternal* l_pServer = Internal();
    return l_pServer != nullptr && l_pServer->HandleCharacterChoice(l_choice) ? 1 : 0;
}

}  // namespace qdsmessage_hlogin

int CQDSMessage::HandleServerStatusMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    if (a_nMinor != 0 || IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    SendServerStatus(static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
    return 1;
}

int CQDSMessage::HandleLoginMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlogin;
    switch (a_nMinor) {
        case kLoginUpload:
        case kLoginSecondUpload:
        case kLoginGameMasterUpload: {
            // The length is the client's word: it is held against the cap before anything is
            // taken, and the bytes must all be inside the message.
            const uint32_t l_nLength = ReadDword();
            if (IsReadOverflow() || l_nLength > CQDSCharacterEntry::kMaxUploadBytes) {
                return 0;
            }
            const uint8_t* l_pBytes = ReadBytes(l_nLength);
            if (l_pBytes == nullptr || IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            const int l_nResult = ChooseCharacter(a_pPlayer, a_nMinor, CResRef(), l_pBytes, l_nLength);
            // The arriving game master alone learns the difficulty; the others know it already.
            if (a_nMinor == kLoginGameMasterUpload && a_pPlayer->AsDungeonMaster() != nullptr) {
                CServerTavAppInternal* l_pServer = Internal();
                SendDMDifficultyTo(a_pPlayer->m_nPlayerId,
                                   l_pServer != nullptr && l_pServer->m_pServerOptions != nullptr
                                       ? l_pServer->m_pServerOptions->m_nDifficultyLevel
                                       : 0);
            }
            return l_nResult;
        }
        case kLoginVault:
        case kLoginSavedGameEntry:
        case kLoginOwnVault: {
            const CResRef l_cName = ReadResRef(16);
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            return ChooseCharacter(a_pPlayer, a_nMinor, l_cName, nullptr, 0);
        }
        case kLoginSavedCharacterAnswer: {
            const int l_bUseSaved = ReadBool();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            if (CServerTavAppInternal* l_pServer = Internal()) {
                l_pServer->PlayerEnterModule(a_pPlayer, l_bUseSaved != 0, true);
            }
            return 1;
        }
        case kLoginJumpToWaypoint: {
            const CTavString l_sTag = ReadString();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            CServerTavApp* l_pApp = GetServerTavApp();
            CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
            if (l_pModule == nullptr) {
                return 0;
            }
            CQDSWaypoint* l_pWaypoint = l_pApp->GetWaypointById(l_pModule->FindWaypointByTag(l_sTag));
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            if (l_pWaypoint == nullptr || l_pCreature == nullptr) {
                return 0;
            }
            float l_vPoint[3] = {l_pWaypoint->m_vPosition[0], l_pWaypoint->m_vPosition[1],
                                 l_pWaypoint->m_vPosition[2]};
            uint32_t l_oidArea = l_pWaypoint->m_oidArea;
            int32_t l_nZero = 0;
            l_pCreature->AddAction(kActionJumpToLocation, kJumpGroup,
                                   {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                                    {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                                    {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                                    {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                                    {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
            l_pCreature->SetOrientation(l_pWaypoint->m_vOrientation[0], l_pWaypoint->m_vOrientation[1],
                                        l_pWaypoint->m_vOrientation[2]);
            l_pCreature->m_vPosition[0] = l_vPoint[0];
            l_pCreature->m_vPosition[1] = l_vPoint[1];
            l_pCreature->m_vPosition[2] = l_vPoint[2];
            return 0;
        }
        case kLoginCarried:
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            if (a_pPlayer->m_nPlayerListIndex == -1) {
                return SendLoginChooseAgain(static_cast<uint32_t>(a_pPlayer->m_nPlayerId)) ? 1 : 0;
            }
            return ChooseCharacter(a_pPlayer, a_nMinor, CResRef(), nullptr, 0);
        default:
            return 0;
    }
}

int CQDSMessage::HandleModuleMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlogin;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    switch (a_nMinor) {
        case kModuleReady: {
            if (a_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_LOADING ||
                l_pApp->GetServerState() != QD_SERVER_STATE_MODULE_RUNNING) {
                return 1;
            }
            a_pPlayer->m_bPlaced = 1;
            if (CServerTavAppInternal* l_pServer = Internal()) {
                l_pServer->PlacePlayerInArea(a_pPlayer);
            }
            const bool l_bListed = AnnounceArrival(*this, a_pPlayer);
            a_pPlayer->m_bArrivalAnnounced = true;
            const bool l_bMasters = SendDMPartyBarRefreshTo(kAllGameMasters);
            return l_bListed && l_bMasters ? 1 : 0;
        }
        case kModuleSave: {
            const uint32_t l_nSlot = ReadDword();
            const CTavString l_sName = ReadString();
            const CTavString l_sModule = ReadString();
            const CTavString l_sPrevious = ReadString();
            if (IsReadUnderflow() || a_pPlayer->IsPrimaryPlayerOrDM() == 0) {
                return 0;
            }
            // A name that would leave "SAVES:" or replace anything but a save is refused whole.
            if (!IsPlainSaveName(l_sName) || !IsPlainSaveName(l_sModule) ||
                (!l_sPrevious.IsEmpty() && !IsSaveFolderName(l_sPrevious))) {
                return 0;
            }
            return l_pApp->SaveGame(l_nSlot, l_sName, l_sModule, a_pPlayer, 0, l_sPrevious) ? 1 : 0;
        }
        case kModuleLoad: {
            const uint32_t l_nSlot = ReadDword();
            const CTavString l_sName = ReadString();
            const CTavString l_sModule = ReadString();
            const int l_bAsk = ReadBool();
            if (IsReadUnderflow() || a_pPlayer->IsPrimaryPlayerOrDM() == 0 || l_pApp->IsGameLoadPending()) {
                return 0;
            }
            if (!IsPlainSaveName(l_sName) || !IsPlainSaveName(l_sModule)) {
                return 0;
            }
            l_pApp->SetAskForCharacterOnLoad(l_bAsk != 0);
            SendModuleLoadGameAccepted(static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
            // ---- saved games ----
            // Slot -1 names a folder without a slot number: the name is the whole folder name.
            return game_saves::LoadGame(Internal(), static_cast<int32_t>(l_nSlot), l_sName, l_sModule, a_pPlayer)
            // ---- end saved games ----
                       ? 1
                       : 0;
        }
        case kModuleStart:
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            Internal()->RunLoadedModule();
            return 1;
        default:
            return 0;
    }
}

int CQDSMessage::HandleAreaMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlogin;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_nMinor != kAreaLoaded || l_pApp == nullptr) {
        return 0;
    }
    const bool l_bRunning = l_pApp->GetServerState() == QD_SERVER_STATE_MODULE_RUNNING;
    bool l_bResult = true;
    if (a_pPlayer->m_nLoginState == CQDSPlayer::LOGIN_LOADING) {
        a_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
        // Everyone was told of the player once, at its module-ready report, when it came into the
        // running game: a second announcement repeated the whole player list to it and its entry
        // to every player, which made a join's bytes grow with the square of the players.
        if (l_bRunning && a_pPlayer->GetGameObject() != nullptr && !a_pPlayer->m_bArrivalAnnounced) {
            l_bResult = AnnounceArrival(*this, a_pPlayer);
        }
        a_pPlayer->m_bArrivalAnnounced = false;
    }
    if (!l_bRunning || a_pPlayer->GetGameObject() == nullptr) {
        return l_bResult ? 1 : 0;
    }
    l_pApp->MovePlayerToArea(a_pPlayer);
    const bool l_bMasters = SendDMPartyBarRefreshTo(kAllGameMasters);
    for (uint8_t l_nFlag : {QD_PAUSE_FIRST, QD_PAUSE_SECOND}) {
        if (l_pApp->TestPauseFlags(l_nFlag)) {
            SendModulePause(l_nFlag, 1);
        }
    }
    return l_bResult && l_bMasters ? 1 : 0;
}

int CQDSMessage::HandleCharListMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlogin;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    if (a_nMinor == kCharListAsk) {
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        const uint16_t l_nState = l_pApp->GetServerState();
        if (l_nState == QD_SERVER_STATE_MODULE_LOADED || l_nState == QD_SERVER_STATE_MODULE_RUNNING) {
            SendCharacterList(a_pPlayer);
            return 1;
        }
        CTavArrayList<int32_t>& r_waiters = l_pApp->GetInternal()->m_lstCharacterListWaiters;
        if (r_waiters.Contains(a_pPlayer->m_nPlayerId) == 0) {
            r_waiters.Add(a_pPlayer->m_nPlayerId);
        }
        return 1;
    }
    if (a_nMinor == kCharListFile) {
        const uint8_t l_nSource = ReadByte();
        const CResRef l_cName = ReadResRef(16);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        return SendCharacterFile(a_pPlayer, l_nSource, l_cName.GetResRefStr()) != 0 ? 1 : 0;
    }
    return 0;
}

int CQDSMessage::HandleCharacterDownloadMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlogin;
    if (a_nMinor != kCharacterDownload || IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CServerTavAppInternal* l_pServer = Internal();
    return l_pServer != nullptr && a_pPlayer != nullptr ? l_pServer->DownloadCharacter(a_pPlayer) : 0;
}

int CQDSMessage::HandlePlayModuleCharacterListMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlogin;
    CServerTavApp* l_pApp = GetServerTavApp();
    if ((a_nMinor != kPlayModuleListFollow && a_nMinor != kPlayModuleListStop) || l_pApp == nullptr ||
        IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    if (a_nMinor == kPlayModuleListStop) {
        a_pPlayer->m_bWantsCharacterList = 0;
        return 1;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pOther = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pOther != nullptr ? l_pOther->GetGameObject() : nullptr;
        if (l_pObject != nullptr && l_pObject->m_idSelf != QD_OBJECT_INVALID) {
            SendPlayCharacterEntry(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), l_pObject->m_idSelf, 1);
        }
    }
    a_pPlayer->m_bWantsCharacterList = 1;
    return 1;
}
