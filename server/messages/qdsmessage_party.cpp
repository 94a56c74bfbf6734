// Server state, the list of connected players, the party panel and the party bar.
#include "servermessages/qdsmessage.h"

#include "gamerules/qdplayoptions.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsmessage_party {

// Minor numbers are unique only within one major: 1 means "loaded" under the server status major,
// the full list under the player list major and a button under the party bar major.
constexpr uint8_t kMinorStatusLoaded = 1;
constexpr uint8_t kMinorStatusNoModule = 2;
constexpr uint8_t kMinorStatusRunning = 3;
constexpr uint8_t kMinorListAll = 1;
constexpr uint8_t kMinorListAdd = 2;
constexpr uint8_t kMinorListRemove = 3;
constexpr uint8_t kMinorPartyControl = 14;
constexpr uint8_t kMinorPartyBarButton = 1;

// Falls back to true when the application or its options are missing, so only an explicit zero in
// the options turns it off. The list, add and remove messages each carry this value.
bool ShowGameMastersJoining()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    return l_pOptions == nullptr || l_pOptions->m_bShowDMJoinMessage != 0;
}

// Accepts null, so ListedCharacter can pass on the result of its master lookup without checking it
// first.
bool IsPlayerCharacter(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0;
}

// The character a player is listed with: its own creature when that is a player character, else
// the master of the creature it controls (a possessed familiar or associate); null when neither.
CQDSCreature* ListedCharacter(const CQDSPlayer& a_player)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = a_player.GetCreature();
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    // A player running its own character stops here. One possessing a familiar fails this test,
    // and the familiar's m_oidMaster then leads to the character. Only one step is followed: a
    // master that is not a player character itself gives null.
    if (IsPlayerCharacter(l_pCreature)) {
        return l_pCreature;
    }
    CQDSCreature* l_pMaster = l_pApp->GetCreatureById(l_pCreature->m_oidMaster);
    return IsPlayerCharacter(l_pMaster) ? l_pMaster : nullptr;
}

}  // namespace qdsmessage_party

using namespace qdsmessage_party;

namespace {

// Shared by the full list and the add message, so both use one entry layout. The order of the
// writes is the wire format, and the fields after the second bool exist only when that bool is 1.
void WritePlayerEntry(CQDSMessage& r_message, CQDSPlayer& r_player)
{
    r_message.WriteDword(static_cast<uint32_t>(r_player.m_nPlayerId));
    CQDGameObject* l_pObject = r_player.GetGameObject();
    // The id is written even without an object, which keeps the later fields in place.
    // SendPlayerListAdd can reach this case, because unlike SendPlayerListAll it does not filter
    // on the game object.
    r_message.WriteObjectId(l_pObject != nullptr ? l_pObject->m_idSelf : QD_INVALID_OBJECT_ID);
    r_message.WriteBool(r_player.AsDungeonMaster() != nullptr ? 1 : 0);
    r_message.WriteString(r_player.GetPlayerName());
    CQDSCreature* l_pCharacter = ListedCharacter(r_player);
    r_message.WriteBool(l_pCharacter != nullptr ? 1 : 0);
    if (l_pCharacter == nullptr) {
        return;
    }
    r_message.WriteObjectId(l_pCharacter->m_idSelf);
    r_message.WriteLocString(l_pCharacter->GetFirstName(), 0);
    r_message.WriteLocString(l_pCharacter->GetLastName(), 0);
    uint16_t l_nPortrait = l_pCharacter->GetPortraitId();
    // Decided before the id may be replaced below. The portrait name follows the word exactly when
    // the word sent is one of these two markers: a gender 1 character with kNoPortrait goes out as
    // kNoPortraitRow plus the name, other genders keep their marker.
    const bool l_bOwnPortrait = l_nPortrait == CQDSObject::kNoPortrait || l_nPortrait == CQDSObject::kNoPortraitRow;
    if (l_bOwnPortrait && l_pCharacter->GetGender() == 1) {
        l_nPortrait = CQDSObject::kNoPortraitRow;
    }
    r_message.WriteWord(l_nPortrait);
    if (l_bOwnPortrait) {
        r_message.WriteResRef(l_pCharacter->GetPortrait());
    }
}

}  // namespace

int CQDSMessage::SendServerStatus(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    const int32_t l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    // States and minors are numbered differently: state 0 sends minor 2, state 1 sends 1 and state
    // 2 sends 3. In a state not listed here nothing is sent and the result is 0.
    switch (l_pApp->GetServerState()) {
    case 0:
        return SendServerToPlayerMessage(l_nPlayer, QD_MAJOR_SERVER_STATUS, kMinorStatusNoModule, nullptr, 0);
    case 1:
        return SendServerToPlayerMessage(l_nPlayer, QD_MAJOR_SERVER_STATUS, kMinorStatusLoaded, nullptr, 0);
    case 2:
        CreateWriteMessage(4, -1);
        WriteString(CTavString());
        return SendWriteMessage(l_nPlayer, QD_MAJOR_SERVER_STATUS, kMinorStatusRunning);
    default:
        return 0;
    }
}

int CQDSMessage::SendPlayerListAll(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // The count precedes the entries in the message, so it needs a pass of its own. Its filter
    // must stay identical to that of the writing loop: with 5 players of whom 2 have no object,
    // the byte says 3 and exactly 3 entries must follow.
    int32_t l_nCount = 0;
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pPlayer->GetGameObject() != nullptr) {
            ++l_nCount;
        }
    }
    // The count travels in one byte; the server never holds more than 97 connections.
    if (l_nCount == 0 || l_nCount > 255) {
        return 0;
    }
    CreateWriteMessage(512, static_cast<int32_t>(a_nPlayerId));
    WriteByte(static_cast<uint8_t>(l_nCount));
    WriteBool(ShowGameMastersJoining() ? 1 : 0);
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pPlayer->GetGameObject() != nullptr) {
            WritePlayerEntry(*this, *l_pPlayer);
        }
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_PLAYER_LIST, kMinorListAll);
}

int CQDSMessage::SendPlayerListAdd(int32_t a_nTarget, CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return 0;
    }
    CreateWriteMessage(256, a_nTarget);
    WriteBool(ShowGameMastersJoining() ? 1 : 0);
    WritePlayerEntry(*this, *a_pPlayer);
    return SendWriteMessage(a_nTarget, QD_MAJOR_PLAYER_LIST, kMinorListAdd);
}

// Takes the id instead of the player object, so it does not depend on that object still existing.
int CQDSMessage::SendPlayerListRemove(int32_t a_nTarget, int32_t a_nLeavingPlayerId)
{
    CreateWriteMessage(4, -1);
    WriteBool(ShowGameMastersJoining() ? 1 : 0);
    WriteDword(static_cast<uint32_t>(a_nLeavingPlayerId));
    return SendWriteMessage(a_nTarget, QD_MAJOR_PLAYER_LIST, kMinorListRemove);
}

// The caller picks the minor under the same major that SendPartyControl uses, so it must not pass
// 14, which stands for a body of a different shape.
int CQDSMessage::SendPartyList(uint32_t a_nPlayerId, int32_t a_nCount, const uint32_t* a_pIds, uint8_t a_nMinor,
                               uint32_t a_oidExcluded)
{
    // Missing or negative input becomes an empty list, which is still sent, with a count of 0.
    if (a_pIds == nullptr || a_nCount < 0) {
        a_nCount = 0;
    }
    // The count must leave out what the second loop leaves out. For ids 5, 9, 7 with 9 excluded,
    // the message holds 2, 5, 7.
    int32_t l_nSent = 0;
    for (int32_t i = 0; i < a_nCount; ++i) {
        if (a_pIds[i] != a_oidExcluded) {
            ++l_nSent;
        }
    }
    CreateWriteMessage(128, -1);
    WriteInt(l_nSent);
    for (int32_t i = 0; i < a_nCount; ++i) {
        if (a_pIds[i] != a_oidExcluded) {
            WriteObjectId(a_pIds[i]);
        }
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_PARTY, a_nMinor);
}

int CQDSMessage::SendPartyControl(int32_t a_nTarget, int32_t a_nControllingPlayerId, uint32_t a_oidObject)
{
    CreateWriteMessage(8, -1);
    WriteDword(static_cast<uint32_t>(a_nControllingPlayerId));
    WriteObjectId(a_oidObject);
    return SendWriteMessage(a_nTarget, QD_MAJOR_PARTY, kMinorPartyControl);
}

int CQDSMessage::SendPartyBarButton(uint32_t a_nPlayerId, uint8_t a_nButton, int32_t a_bOn)
{
    CreateWriteMessage(4, -1);
    WriteByte(a_nButton);
    WriteBool(a_bOn != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_GUI_PARTY_BAR, kMinorPartyBarButton) != 0
               ? 1
               : 0;
}
