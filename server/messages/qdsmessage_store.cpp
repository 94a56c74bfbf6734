// The store panel, the trade (barter) panel and the container panels.
#include "servermessages/qdsmessage.h"

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"

namespace qdsmessage_store {

// Three majors are in use here, so equal minor values such as the two 4s do not clash. Store and
// container messages go to one player. Barter messages other than the response are written once
// and given to both sides by SendToBothSides, so their fields must mean the same to either reader:
// they name the initiator's side and not "yours" or "mine".
constexpr uint8_t kMinorStoreTransaction = 3;
constexpr uint8_t kMinorStoreOpen = 4;
constexpr uint8_t kMinorStoreClose = 6;
constexpr uint8_t kMinorBarterStart = 2;
constexpr uint8_t kMinorBarterEnd = 4;
constexpr uint8_t kMinorBarterLock = 8;
constexpr uint8_t kMinorBarterAccept = 10;
constexpr uint8_t kMinorBarterResponse = 11;
constexpr uint8_t kMinorContainerPanel = 1;

}  // namespace qdsmessage_store

using namespace qdsmessage_store;

namespace {

// Finishes the message once and sends the same bytes to both players; a side whose id is the
// invalid object id has no player and is skipped.
int SendToBothSides(CQDSMessage& r_message, uint32_t a_nPlayerA, uint32_t a_nPlayerB, uint8_t a_nMinor)
{
    // The caller must have created and filled the message already. Nothing is sent if it cannot be
    // finished.
    uint8_t* l_pBuffer = nullptr;
    uint32_t l_nSize = 0;
    if (r_message.GetWriteMessage(&l_pBuffer, &l_nSize) == 0 || l_pBuffer == nullptr) {
        return 0;
    }
    // Starts as success, so a call in which both sides are skipped returns 1.
    int l_nResult = 1;
    for (uint32_t l_nPlayer : {a_nPlayerA, a_nPlayerB}) {
        if (l_nPlayer == QD_INVALID_OBJECT_ID) {
            continue;
        }
        const int l_nSent = r_message.SendServerToPlayerMessage(static_cast<int32_t>(l_nPlayer), QD_MAJOR_BARTER,
                                                                a_nMinor, l_pBuffer, l_nSize);
        // One failed send makes the result 0 for good, but the loop goes on, so the second player
        // still gets the message when the first could not.
        l_nResult = l_nResult != 0 && l_nSent != 0 ? 1 : 0;
    }
    return l_nResult;
}

}  // namespace

// Sends the store's terms for one customer, followed by the list of item types it refuses or the
// one it is limited to. Returns 0 if the store does not exist.
int CQDSMessage::SendStoreOpen(uint32_t a_nPlayerId, uint32_t a_oidStore, uint8_t a_nFirstPage)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSStore* l_pStore = l_pApp != nullptr ? l_pApp->GetStoreById(a_oidStore) : nullptr;
    if (l_pStore == nullptr) {
        return 0;
    }
    CQDSPlayer* l_pPlayer = nullptr;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // Searches the player list by player id, because the customer's object id is needed for the
    // prices. GetNext moves the position forward in place.
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pEach = r_players.GetAtPos(l_pos);
        if (l_pEach != nullptr && static_cast<uint32_t>(l_pEach->m_nPlayerId) == a_nPlayerId) {
            l_pPlayer = l_pEach;
            break;
        }
    }
    // If no such player is listed, the prices are asked for with the invalid id and the message is
    // still sent.
    const uint32_t l_oidCustomer = l_pPlayer != nullptr ? l_pPlayer->GetGameObjectId() : QD_INVALID_OBJECT_ID;
    // One list is sent, and the refusal list wins if it has entries. With 2 refused and 3
    // exclusive types the flag is 1 and the 2 refused ones follow; with none refused the flag is 0
    // and the other list follows, even if empty.
    const bool l_bWillNotBuy = l_pStore->m_lstWillNotBuy.num > 0;
    const CTavArrayList<int32_t>& r_list = l_bWillNotBuy ? l_pStore->m_lstWillNotBuy : l_pStore->m_lstWillOnlyBuy;

    CreateWriteMessage(static_cast<uint32_t>(4 * r_list.num + 17), -1);
    WriteByte(a_nFirstPage);
    WriteShort(static_cast<int16_t>(l_pStore->GetCustomerMarkUp(l_oidCustomer)));
    WriteByte(static_cast<uint8_t>(l_pStore->GetCustomerMarkDown(l_oidCustomer, 0)));
    WriteByte(static_cast<uint8_t>(l_pStore->m_nBlackMarketMarkDown));
    WriteInt(l_pStore->m_nIdentifyPrice);
    WriteInt(l_pStore->m_nMaxBuyPrice);
    WriteInt(l_pStore->m_nStoreGold);
    WriteBool(l_pStore->m_bBlackMarket != 0 ? 1 : 0);
    WriteBool(l_bWillNotBuy ? 1 : 0);
    // The count must precede the entries, as nothing else marks the end of the list.
    WriteInt(r_list.num);
    for (int32_t i = 0; i < r_list.num; ++i) {
        WriteInt(r_list[i]);
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_STORE, kMinorStoreOpen);
}

// Carries the item and the store's gold after the deal.
int CQDSMessage::SendStoreTransaction(uint32_t a_nPlayerId, int32_t /*a_nResult*/, uint32_t a_oidItem,
                                      int32_t a_nStoreGold)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidItem);
    WriteInt(a_nStoreGold);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_STORE, kMinorStoreTransaction);
}

int CQDSMessage::SendStoreClose(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_STORE, kMinorStoreClose, nullptr, 0);
}

// Both players receive requester and target in the same order, so each client has to find out from
// the ids which of the two it is.
int CQDSMessage::SendBarterStart(uint32_t a_nPlayerA, uint32_t a_nPlayerB, uint32_t a_oidRequester,
                                 uint32_t a_oidTarget)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidRequester);
    WriteObjectId(a_oidTarget);
    return SendToBothSides(*this, a_nPlayerA, a_nPlayerB, kMinorBarterStart);
}

int CQDSMessage::SendBarterEnd(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bCompleted)
{
    CreateWriteMessage(4, -1);
    WriteBool(a_bCompleted != 0 ? 1 : 0);
    return SendToBothSides(*this, a_nPlayerA, a_nPlayerB, kMinorBarterEnd);
}

// The first flag says whose side changed and the second its new state. An initiator who unlocks
// gives 1, 0 for both players.
int CQDSMessage::SendBarterLock(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bInitiatorSide, int32_t a_bLocked)
{
    CreateWriteMessage(8, -1);
    WriteBool(a_bInitiatorSide != 0 ? 1 : 0);
    WriteBool(a_bLocked != 0 ? 1 : 0);
    return SendToBothSides(*this, a_nPlayerA, a_nPlayerB, kMinorBarterLock);
}

// Has the same two flags as the lock message, so only the minor number, 10 against 8, tells the
// two apart.
int CQDSMessage::SendBarterAccept(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bInitiatorSide,
                                  int32_t a_bAccepted)
{
    CreateWriteMessage(8, -1);
    WriteBool(a_bInitiatorSide != 0 ? 1 : 0);
    WriteBool(a_bAccepted != 0 ? 1 : 0);
    return SendToBothSides(*this, a_nPlayerA, a_nPlayerB, kMinorBarterAccept);
}

// Unlike the other barter messages this one goes to a single player, and so takes the ordinary
// SendWriteMessage path.
int CQDSMessage::SendBarterResponse(uint32_t a_nPlayerId, uint8_t a_nKind, uint8_t a_nValue, uint32_t a_oidObject)
{
    CreateWriteMessage(6, -1);
    WriteByte(a_nKind);
    WriteByte(a_nValue);
    WriteObjectId(a_oidObject);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_BARTER, kMinorBarterResponse);
}

// The flag is brought to 0 or 1 before it is written, so any nonzero argument means the main
// panel.
int CQDSMessage::SendContainerPanel(uint32_t a_nPlayerId, uint32_t a_oidContainer, int32_t a_bMainPanel)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidContainer);
    WriteBool(a_bMainPanel != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_GUI_CONTAINER, kMinorContainerPanel);
}
