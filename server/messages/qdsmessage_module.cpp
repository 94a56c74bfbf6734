// Module (major 3), area (major 4), load bar (major 44) and save/load (major 45) senders.
//
//   3.1  module       the module's description (written by the module)
//   3.6, 3.8, 3.11     no fields
//   3.9  pause         2 bits the pause flag (1 or 2); bool set; word n; n object ids (the
//                      objects exempt from the pause in force, none when no flag is set)
//   3.12 started       bool
//   3.13 saving        byte: 0 a save begins, 1 it ended
//   3.14 text          string (a module name)
//   4.1  area load     int loading picture (and, for the custom picture 1, its name); float x, y,
//                      z; float facing; bool; the area's description
//   4.6  fade          bool; float
//   4.7  sky box       int; area id
//   4.8  fog colours   dword sun; dword moon (0xBBGGRR); area id
//   4.9  fog amounts   byte sun; byte moon; area id
//   4.10 possession    bool
//   44.1 bar start     dword kind (1 module load, 2 save, 3 saved game load)
//   44.2 progress      dword done; dword total (-1 keeps the client's total)
//   44.3 bar end       dword kind; 4 bits the result code
//   45.1 save/load     byte operation; 4 bits the status (0 success)
#include "serverapp/qdappmanager.h"
#include "servermessages/qdsmessage.h"

#include <algorithm>
#include <cmath>

#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdslastsent.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "tavbase/twoda.h"

namespace qdsmessage_module {

constexpr uint8_t kMinorModuleInfo = 1;
constexpr uint8_t kMinorLoadGameAccepted = 6;
constexpr uint8_t kMinorUnloaded = 8;
constexpr uint8_t kMinorPause = 9;
constexpr uint8_t kMinorChanging = 11;
constexpr uint8_t kMinorStarted = 12;
constexpr uint8_t kMinorSaving = 13;
constexpr uint8_t kMinorText = 14;
constexpr uint8_t kMinorAreaLoad = 1;
constexpr uint8_t kMinorFade = 6;
constexpr uint8_t kMinorSkyBox = 7;
constexpr uint8_t kMinorFogColour = 8;
constexpr uint8_t kMinorFogAmount = 9;
constexpr uint8_t kMinorPossession = 10;
constexpr uint8_t kMinorBarStart = 1;
constexpr uint8_t kMinorBarEnd = 3;
constexpr uint8_t kMinorSaveLoad = 1;
// Rows 0 and 1 of the load-screen table are the client's own choices (random, custom picture).
constexpr int32_t kFirstDrawnRow = 2;

// Every connected player whose controlled object stands in the area.
template <class TSend>
bool SendToPlayersInArea(uint32_t a_oidArea, TSend&& a_send)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return false;
    }
    bool l_bAll = true;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
        CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        if (l_pServerObject != nullptr && l_pServerObject->m_oidArea == a_oidArea) {
            l_bAll = a_send(l_pPlayer->m_nPlayerId) && l_bAll;
        }
    }
    return l_bAll;
}

}  // namespace qdsmessage_module

bool CQDSMessage::SendLoadBarStart(int32_t a_nKind)
{
    CreateWriteMessage(4, QD_PLAYER_GROUP_ALL);
    WriteInt(a_nKind);
    return SendWriteMessage(QD_PLAYER_GROUP_ALL, QD_MAJOR_LOAD_BAR, qdsmessage_module::kMinorBarStart) != 0;
}

bool CQDSMessage::SendLoadBarEnd(int32_t a_nKind, int32_t a_nReason)
{
    CreateWriteMessage(5, QD_PLAYER_GROUP_ALL);
    WriteInt(a_nKind);
    WriteByte(static_cast<uint8_t>(a_nReason), 4);
    return SendWriteMessage(QD_PLAYER_GROUP_ALL, QD_MAJOR_LOAD_BAR, qdsmessage_module::kMinorBarEnd) != 0;
}

bool CQDSMessage::SendSaveLoadResult(uint32_t a_nPlayerId, uint8_t a_nFirst, uint8_t a_nSecond)
{
    // Without a player the answer has nobody to go to (a group id is no requester either).
    if (static_cast<int32_t>(a_nPlayerId) < 0) {
        return false;
    }
    CreateWriteMessage(2, static_cast<int32_t>(a_nPlayerId));
    WriteByte(a_nFirst);
    WriteByte(a_nSecond, 4);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_SAVE_LOAD, qdsmessage_module::kMinorSaveLoad) !=
           0;
}

bool CQDSMessage::SendModuleSaveProgress(uint8_t a_bEnded)
{
    CreateWriteMessage(1, QD_PLAYER_GROUP_ALL);
    WriteByte(a_bEnded);
    return SendWriteMessage(QD_PLAYER_GROUP_ALL, QD_MAJOR_MODULE, qdsmessage_module::kMinorSaving) != 0;
}

bool CQDSMessage::SendModuleInfo(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return false;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(256, l_nPlayer);
    if (l_pModule->PackForClient(l_nPlayer) != 1) {
        return false;
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_MODULE, qdsmessage_module::kMinorModuleInfo) != 0;
}

bool CQDSMessage::SendModuleLoadGameAccepted(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MODULE,
                                     qdsmessage_module::kMinorLoadGameAccepted, nullptr, 0) != 0;
}

bool CQDSMessage::SendModuleUnloaded(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MODULE,
                                     qdsmessage_module::kMinorUnloaded, nullptr, 0) != 0;
}

bool CQDSMessage::SendModulePause(uint8_t a_nKind, int32_t a_bPaused)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return false;
    }
    const CTavArrayList<uint32_t>* l_pExempt = l_pApp->GetPauseExemptList();
    // The count travels in 16 bits; more exempt objects than that cannot be told.
    const int32_t l_nCount = l_pExempt != nullptr ? std::min<int32_t>(l_pExempt->num, 0xffff) : 0;
    bool l_bAll = true;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer == nullptr || l_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_IN_GAME) {
            continue;
        }
        CreateWriteMessage(static_cast<uint32_t>(4 * l_nCount + 2), l_pPlayer->m_nPlayerId);
        WriteByte(a_nKind, 2);
        WriteBool(a_bPaused != 0 ? 1 : 0);
        WriteWord(static_cast<uint16_t>(l_nCount));
        for (int32_t i = 0; i < l_nCount; ++i) {
            WriteObjectId((*l_pExempt)[i]);
        }
        l_bAll = SendWriteMessage(l_pPlayer->m_nPlayerId, QD_MAJOR_MODULE, qdsmessage_module::kMinorPause) != 0 &&
                 l_bAll;
    }
    return l_bAll;
}

bool CQDSMessage::SendModuleChanging()
{
    return SendServerToPlayerMessage(QD_PLAYER_GROUP_ALL, QD_MAJOR_MODULE, qdsmessage_module::kMinorChanging, nullptr,
                                     0) != 0;
}

bool CQDSMessage::SendModuleStarted(int32_t a_bValue)
{
    CreateWriteMessage(1, QD_PLAYER_GROUP_ALL);
    WriteBool(a_bValue != 0 ? 1 : 0);
    return SendWriteMessage(QD_PLAYER_GROUP_ALL, QD_MAJOR_MODULE, qdsmessage_module::kMinorStarted) != 0;
}

bool CQDSMessage::SendModuleText(uint32_t a_nPlayerId, const CTavString& a_sText)
{
    CreateWriteMessage(a_sText.GetLength() + 4, static_cast<int32_t>(a_nPlayerId));
    WriteString(a_sText);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MODULE, qdsmessage_module::kMinorText) != 0;
}

bool CQDSMessage::SendAreaFade(uint32_t a_nPlayerId, int32_t a_bFlag, float a_fValue)
{
    CreateWriteMessage(5, static_cast<int32_t>(a_nPlayerId));
    WriteBool(a_bFlag != 0 ? 1 : 0);
    WriteFloat(a_fValue);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AREA, qdsmessage_module::kMinorFade) != 0;
}

bool CQDSMessage::SendAreaSkyBox(int32_t a_nSkyBox, uint32_t a_oidArea)
{
    qdsmessage_module::SendToPlayersInArea(a_oidArea, [&](int32_t a_nPlayerId) {
        CreateWriteMessage(8, a_nPlayerId);
        WriteInt(a_nSkyBox);
        WriteObjectId(a_oidArea);
        return SendWriteMessage(a_nPlayerId, QD_MAJOR_AREA, qdsmessage_module::kMinorSkyBox) != 0;
    });
    return true;
}

bool CQDSMessage::SendAreaFogColour(uint32_t a_nSunColour, uint32_t a_nMoonColour, uint32_t a_oidArea)
{
    qdsmessage_module::SendToPlayersInArea(a_oidArea, [&](int32_t a_nPlayerId) {
        CreateWriteMessage(12, a_nPlayerId);
        WriteDword(a_nSunColour);
        WriteDword(a_nMoonColour);
        WriteObjectId(a_oidArea);
        return SendWriteMessage(a_nPlayerId, QD_MAJOR_AREA, qdsmessage_module::kMinorFogColour) != 0;
    });
    return true;
}

bool CQDSMessage::SendAreaFogAmount(uint8_t a_nSunAmount, uint8_t a_nMoonAmount, uint32_t a_oidArea)
{
    qdsmessage_module::SendToPlayersInArea(a_oidArea, [&](int32_t a_nPlayerId) {
        CreateWriteMessage(6, a_nPlayerId);
        WriteByte(a_nSunAmount);
        WriteByte(a_nMoonAmount);
        WriteObjectId(a_oidArea);
        return SendWriteMessage(a_nPlayerId, QD_MAJOR_AREA, qdsmessage_module::kMinorFogAmount) != 0;
    });
    return true;
}

bool CQDSMessage::SendAreaPossession(uint32_t a_nPlayerId, int32_t a_bFlag)
{
    CreateWriteMessage(1, static_cast<int32_t>(a_nPlayerId));
    WriteBool(a_bFlag != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AREA, qdsmessage_module::kMinorPossession) !=
           0;
}

int32_t CQDSMessage::ChooseLoadingPicture(const C2DA* a_pTable, int32_t a_nPending, int32_t a_nAreaPicture,
                                          const CTavString& a_sTileset)
{
    using namespace qdsmessage_module;
    const int32_t l_nRows = a_pTable != nullptr ? a_pTable->m_nNumRows : 0;
    int32_t l_nPicture = a_nPending;
    if (l_nPicture == -1 || l_nPicture == 1) {
        l_nPicture = a_nAreaPicture;
    }
    if (l_nPicture < 0 || l_nPicture >= l_nRows) {
        l_nPicture = 0;
    }
    if (l_nPicture != 0) {
        return l_nPicture;
    }
    if (l_nRows <= kFirstDrawnRow) {
        // Nothing to draw from: the client's own random choice.
        return 0;
    }
    const CTavString l_sColumn("TileSet");
    auto l_matches = [&](int32_t a_nRow) {
        CTavString l_sCell;
        a_pTable->GetCTavStringEntry(a_nRow, l_sColumn, l_sCell);
        return l_sCell.CompareNoCase(a_sTileset);
    };
    int32_t l_nMatches = 0;
    for (int32_t l_nRow = kFirstDrawnRow; l_nRow < l_nRows; ++l_nRow) {
        l_nMatches += l_matches(l_nRow) ? 1 : 0;
    }
    if (l_nMatches > 0) {
        int32_t l_nSkip = qdv::CrtRand() % l_nMatches;
        for (int32_t l_nRow = kFirstDrawnRow; l_nRow < l_nRows; ++l_nRow) {
            if (l_matches(l_nRow) && l_nSkip-- == 0) {
                return l_nRow;
            }
        }
    }
    return qdv::CrtRand() % (l_nRows - kFirstDrawnRow) + kFirstDrawnRow;
}

bool CQDSMessage::SendAreaLoad(CQDSPlayer* a_pPlayer, uint32_t a_oidArea, float a_fX, float a_fY, float a_fZ,
                               const float* a_vFacing, int32_t a_bFlag)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (a_pPlayer == nullptr || l_pModule == nullptr || l_pApp->GetServerState() != 2 ||
        a_pPlayer->GetGameObject() == nullptr) {
        return false;
    }
    // The client starts the new area unexplored: its explored map goes out again from scratch.
    if (CQDSLastSentCharacter* l_pCopy = a_pPlayer->GetLastSentCharacter()) {
        l_pCopy->FreeExploredMap();
    }
    CQDSArea* l_pArea = l_pApp->GetAreaById(a_oidArea);
    if (l_pArea == nullptr) {
        return false;
    }
    const C2DA* l_pTable = g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr
                               ? g_pRules->GetTwoDimArrays()->m_pLoadscreens.get()
                               : nullptr;
    const int32_t l_nPicture = ChooseLoadingPicture(l_pTable, a_pPlayer->m_nTransitionPictureKind,
                                                    l_pArea->m_nLoadScreenId, l_pArea->m_cTileset.GetResRefStr());
    const CQDSModuleEntryLocation* l_pEntry = l_pModule->m_pEntryLocation;
    CreateWriteMessage(65536, a_pPlayer->m_nPlayerId);
    WriteInt(l_nPicture);
    // The client reads a name after the custom picture; without one it gets the empty name.
    if (l_nPicture == 1) {
        WriteString(a_pPlayer->m_sTransitionPictureName);
    }
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    WriteFloat(a_fZ);
    WriteFloat(a_vFacing != nullptr ? std::atan2(a_vFacing[1], a_vFacing[0]) : 0.0f);
    WriteBool(a_bFlag != 0 ? 1 : 0);
    a_pPlayer->m_nTransitionPictureKind = -1;
    a_pPlayer->m_sTransitionPictureName = CTavString();
    const int l_bWritten =
        l_pArea->PackAreaIntoMessage(l_pEntry != nullptr ? static_cast<int32_t>(l_pEntry->m_fX) : 0,
                                     l_pEntry != nullptr ? static_cast<int32_t>(l_pEntry->m_fY) : 0,
                                     l_pEntry != nullptr ? static_cast<int32_t>(l_pEntry->m_fZ) : 0, a_pPlayer);
    if (l_bWritten != 1) {
        return false;
    }
    return SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_AREA, qdsmessage_module::kMinorAreaLoad) != 0;
}
