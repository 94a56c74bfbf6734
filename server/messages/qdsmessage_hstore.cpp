// The store requests of a player (buy, sell, page, close, identify) and the gold request (drop or
// hand over gold). The store keeps the trade rules; every buy and sell is answered with the
// store's gold, also when there is no store or no trade.
#include <cmath>
#include <cstdint>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"

namespace qdsmessage_hstore {

constexpr uint8_t kStoreBuy = 1;
constexpr uint8_t kStoreSell = 2;
constexpr uint8_t kStorePage = 4;
constexpr uint8_t kStoreSubPage = 5;
constexpr uint8_t kStoreClose = 6;
constexpr uint8_t kStoreIdentify = 7;
constexpr uint8_t kGoldDrop = 1;

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

CQDSStore* OpenStore(CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_pPlayer->m_pStoreState != nullptr
               ? l_pApp->GetStoreById(a_pPlayer->m_pStoreState->m_nStoreId)
               : nullptr;
}

CQDSItem* ItemById(uint32_t a_oidItem)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidItem != QD_OBJECT_INVALID ? l_pApp->GetItemById(a_oidItem) : nullptr;
}

// Only the buyer itself, or the creature its other inventory panel shows, may receive a purchase.
bool MayReceive(CQDSPlayer* a_pPlayer, CQDSCreature* a_pBuyer, uint32_t a_oidReceiver)
{
    if (a_oidReceiver == QD_OBJECT_INVALID || a_oidReceiver == a_pBuyer->m_idSelf) {
        return true;
    }
    return a_pPlayer->m_pOtherInventoryState != nullptr &&
           a_pPlayer->m_pOtherInventoryState->m_nOwnerId == a_oidReceiver;
}

constexpr uint16_t kFeedbackTraded = 103;

// A purchase for the creature the buyer's other inventory panel shows: the buyer pays, the shown
// creature receives the item at the grid position. 1 when the item changed hands. The buyer's
// checks (with their feedback) ran before.
int BuyForShownCreature(CQDSStore* a_pStore, CQDSCreature* a_pBuyer, CQDSItem* a_pItem, CQDSCreature* a_pReceiver,
                        uint8_t a_nX, uint8_t a_nY)
{
    if (a_pStore->IsCustomer(a_pBuyer->m_idSelf) == 0 || a_pStore->GetItemInInventory(a_pItem->m_idSelf) == 0) {
        return 0;
    }
    const int32_t l_nPrice = a_pStore->CalculateItemSellPrice(a_pItem, a_pBuyer->m_idSelf);
    if (l_nPrice < 0 || a_pBuyer->m_nGold < l_nPrice) {
        return 0;
    }
    if (a_pStore->SellItem(a_pItem, a_pReceiver, a_nX, a_nY) == 0) {
        return 0;
    }
    a_pBuyer->RemoveGold(l_nPrice, 1);
    if (a_pStore->m_nStoreGold != -1) {
        const int64_t l_nGold = static_cast<int64_t>(a_pStore->m_nStoreGold) + l_nPrice;
        a_pStore->m_nStoreGold = l_nGold > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nGold);
    }
    a_pBuyer->SendFeedbackMessage(kFeedbackTraded, nullptr, nullptr);
    return 1;
}

}  // namespace qdsmessage_hstore

int CQDSMessage::HandleStoreMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hstore;
    const uint32_t l_nPlayerId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    switch (a_nMinor) {
        case kStoreBuy: {
            const uint32_t l_oidItem = ReadObjectId();
            const uint8_t l_nX = ReadByte();
            const uint8_t l_nY = ReadByte();
            const uint32_t l_oidReceiver = ReadObjectId();
            if (IsReadOverflow()) {
                return 0;
            }
            CQDSStore* l_pStore = OpenStore(a_pPlayer);
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            CQDSItem* l_pItem = ItemById(l_oidItem);
            // The creature's own checks tell the player why it may not buy (a full container, too
            // little gold); the receiver is checked against the player's panels.
            if (l_pStore == nullptr || l_pCreature == nullptr || l_pItem == nullptr ||
                l_pCreature->CanBuyFromStore(l_oidItem, l_pStore->m_idSelf, QD_OBJECT_INVALID) == 0 ||
                !MayReceive(a_pPlayer, l_pCreature, l_oidReceiver)) {
                return SendStoreTransaction(l_nPlayerId, 0, l_oidItem, l_pStore != nullptr ? l_pStore->m_nStoreGold : -1);
            }
            const uint32_t l_oidTo = l_oidReceiver == QD_OBJECT_INVALID ? l_pCreature->m_idSelf : l_oidReceiver;
            CServerTavApp* l_pApp = GetServerTavApp();
            CQDSCreature* l_pShown = l_oidTo != l_pCreature->m_idSelf ? l_pApp->GetCreatureById(l_oidTo) : nullptr;
            if (l_pShown != nullptr) {
                const int l_nDone = BuyForShownCreature(l_pStore, l_pCreature, l_pItem, l_pShown, l_nX, l_nY);
                return SendStoreTransaction(l_nPlayerId, l_nDone, l_oidItem, l_pStore->m_nStoreGold);
            }
            l_pStore->PurchaseItem(l_pCreature, l_pItem, l_oidTo, l_nX, l_nY);
            return 1;
        }
        case kStoreSell: {
            const uint32_t l_oidItem = ReadObjectId();
            if (IsReadOverflow()) {
                return 0;
            }
            CQDSStore* l_pStore = OpenStore(a_pPlayer);
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            CQDSItem* l_pItem = ItemById(l_oidItem);
            // A refused sale (plot, stolen, cursed, a kind the store does not buy, a full container)
            // is explained to the player by the creature's check.
            if (l_pStore == nullptr || l_pCreature == nullptr || l_pItem == nullptr ||
                l_pCreature->CanSellToStore(l_oidItem, l_pStore->m_idSelf) == 0) {
                return SendStoreTransaction(l_nPlayerId, 0, l_oidItem, l_pStore != nullptr ? l_pStore->m_nStoreGold : -1);
            }
            l_pStore->SellItemToStore(l_pCreature, l_pItem);
            return 1;
        }
        case kStorePage:
        case kStoreSubPage: {
            const uint8_t l_nValue = ReadByte();
            if (IsReadOverflow() || a_pPlayer->m_pStoreState == nullptr) {
                return 0;
            }
            if (a_nMinor == kStorePage) {
                a_pPlayer->m_pStoreState->m_nTab = l_nValue;
                a_pPlayer->m_pStoreState->m_nTabPage = 0;
            } else {
                a_pPlayer->m_pStoreState->m_nTabPage = l_nValue;
            }
            return 0;
        }
        case kStoreClose:
            if (a_pPlayer->m_pStoreState != nullptr) {
                a_pPlayer->m_pStoreState->CloseStore(a_pPlayer, false);
            }
            return 0;
        case kStoreIdentify: {
            const uint32_t l_oidItem = ReadObjectId();
            if (IsReadOverflow()) {
                return 0;
            }
            CQDSStore* l_pStore = OpenStore(a_pPlayer);
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            if (l_pStore != nullptr && l_pCreature != nullptr) {
                l_pCreature->PayForIdentify(l_oidItem, l_pStore->m_idSelf);
            }
            return 0;
        }
        default:
            return 0;
    }
}

int CQDSMessage::HandleGoldMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hstore;
    if (a_nMinor != kGoldDrop) {
        return 0;
    }
    const uint32_t l_oidTarget = ReadObjectId();
    const int32_t l_nAmount = ReadInt();
    const int l_bGrid = ReadBool();
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    if (l_oidTarget == QD_OBJECT_INVALID) {
        l_vPoint[0] = ReadFloat();
        l_vPoint[1] = ReadFloat();
        l_vPoint[2] = ReadFloat();
    }
    uint8_t l_nX = 0;
    uint8_t l_nY = 0;
    if (l_bGrid != 0) {
        l_nX = ReadByte();
        l_nY = ReadByte();
    }
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    // No gold is made of nothing or of a debt.
    if (IsReadOverflow() || l_nAmount <= 0 || l_pCreature == nullptr) {
        return 0;
    }
    // Non-finite points would reach the walk to the drop point.
    if (!std::isfinite(l_vPoint[0]) || !std::isfinite(l_vPoint[1]) || !std::isfinite(l_vPoint[2])) {
        return 0;
    }
    CQDSLocation l_location;
    l_location.m_vPosition[0] = l_vPoint[0];
    l_location.m_vPosition[1] = l_vPoint[1];
    l_location.m_vPosition[2] = l_vPoint[2];
    l_pCreature->GiveGold(l_oidTarget, l_oidTarget == QD_OBJECT_INVALID ? &l_location : nullptr, l_nAmount, l_bGrid,
                          l_nX, l_nY);
    return 0;
}
