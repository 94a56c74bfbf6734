// The creature's gold, its dealings with stores and other players, and the counting and refreshing
// of its items.
//
// Gold is a count, not an item: it becomes a gold pile ("QD_IT_GOLD001") only when it is handed
// over or dropped. Amounts that arrive from a client are cut to what the creature holds before
// anything is made of them, and sums are checked against kMaxGold before they are added, in 64
// bits, so nothing wraps.
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdscreature_gold {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint16_t kFeedbackPlotItem = 99;
constexpr uint16_t kFeedbackContainerNotEmpty = 100;
constexpr uint16_t kFeedbackCursedItem = 101;
constexpr uint16_t kFeedbackNotEnoughGold = 102;
constexpr uint16_t kFeedbackGoldGained = 148;
constexpr uint16_t kFeedbackGoldLost = 149;
constexpr uint16_t kFeedbackStolenItem = 250;
constexpr uint16_t kFeedbackStoreWillNotBuy = 251;
// Number of the action StartBarter queues when the target is out of use range.
constexpr uint32_t kApproachAndBarter = 59;
// Compared squared, so the limit tested is 4.0; a store closes only beyond it, not at exactly that
// distance.
constexpr float kStoreReach = 2.0f;
constexpr float kBarterReach = 10.0f;
// CountItems looks at slot bits 0 to 13 only, while RestoreItemUses goes through all kMaxEquipped
// slots.
constexpr int kOrdinarySlots = 14;

// Null for a creature that no player controls as well as when there is no application, so callers
// must test the result before reaching panel state.
CQDSPlayer* PlayerOf(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidCreature) : nullptr;
}

// An invalid id, an unknown id and an id of some other kind of object all end as null, because
// dynamic_cast of a null pointer is null too. Callers need only one test.
CQDSStore* StoreById(uint32_t a_oidStore)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject = l_pApp != nullptr && a_oidStore != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidStore)
                                                                                    : nullptr;
    return dynamic_cast<CQDSStore*>(l_pObject);
}

CQDSObject* ObjectById(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The amount goes into integer slot 0 of the record, beside the number that selects the message.
void SendAmount(CQDSCreature* a_pCreature, uint16_t a_nNumber, int32_t a_nAmount)
{
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetInteger(0, a_nAmount);
    a_pCreature->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// An empty bag is not filled, so it can still be bought or sold; a bag holding even one item
// cannot.
bool IsFilledContainer(const CQDSItem* a_pItem)
{
    return a_pItem->m_pItemRepository != nullptr && a_pItem->m_pItemRepository->GetItemCount() > 0;
}

bool IsContainerItem(const CQDSItem* a_pItem)
{
    return a_pItem->m_pItemRepository != nullptr;
}

// The item lies in the repository or in a container item inside it.
bool RepositoryHolds(CQDSItemRepository* a_pRepository, CQDSItem* a_pItem)
{
    return a_pRepository != nullptr && a_pRepository->ContainsItem(a_pItem, 1) != 0;
}

// Leaves out the square root, so the result must be compared with a squared limit. Offsets of 1.5,
// 1.5 and 0 give 4.5, which is beyond a reach of 2.
float DistanceSquared(const float* a_vFirst, const float* a_vSecond)
{
    const float l_fX = a_vFirst[0] - a_vSecond[0];
    const float l_fY = a_vFirst[1] - a_vSecond[1];
    const float l_fZ = a_vFirst[2] - a_vSecond[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

float Distance(const float* a_vFirst, const float* a_vSecond)
{
    const float l_fX = a_vFirst[0] - a_vSecond[0];
    const float l_fY = a_vFirst[1] - a_vSecond[1];
    const float l_fZ = a_vFirst[2] - a_vSecond[2];
    return std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ);
}

// Goes down into containers by calling itself, so an item in a bag within a bag is reached as
// well. Null is accepted, which lets callers pass empty slots and unresolved ids straight in.
void RestoreItem(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return;
    }
    a_pItem->RestoreUsesPerDay(0);
    a_pItem->UpdateUsableItemProperties(1);
    if (a_pItem->m_pItemRepository != nullptr) {
        for (int32_t i = 0; i < a_pItem->m_pItemRepository->GetItemCount(); ++i) {
            RestoreItem(GetServerItem(a_pItem->m_pItemRepository->GetItemIdAt(i)));
        }
    }
}

// The creature's open trade, or null when it trades with nobody.
CQDSBarter* OpenTrade(CQDSCreature* a_pCreature)
{
    CQDSBarter* l_pBarter = a_pCreature->GetBarter(0);
    return l_pBarter != nullptr && l_pBarter->m_oidOther != QD_OBJECT_INVALID ? l_pBarter : nullptr;
}

// Puts the item on the creature's side of its open trade; 0 when it has none or the item stays.
int OfferInTrade(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY)
{
    CQDSBarter* l_pBarter = a_pCreature->GetBarter(0);
    if (l_pBarter == nullptr || a_pItem == nullptr) {
        return 0;
    }
    uint8_t l_nX = a_nX;
    uint8_t l_nY = a_nY;
    return l_pBarter->AddItem(a_pItem->m_idSelf, l_nX, l_nY);
}

}  // namespace qdscreature_gold

// Holds the purse between 0 and kMaxGold: -5 becomes 0, and anything above the cap becomes the
// cap.
void CQDSCreature::SetGold(int32_t a_nAmount)
{
    m_nGold = a_nAmount > kMaxGold ? kMaxGold : (a_nAmount < 0 ? 0 : a_nAmount);
}

// Changes the purse by as much of the amount as fits, and reports that part instead of the amount
// asked for. With 10 left below the cap, adding 25 adds and reports 10; with 30 held, adding -50
// takes 30 and leaves 0.
void CQDSCreature::AddGold(int32_t a_nAmount, int a_bFeedback)
{
    // Widened before any sum or negation: negating the lowest 32-bit value would overflow in 32
    // bits.
    int64_t l_nAdded = a_nAmount;
    if (l_nAdded > 0 && static_cast<int64_t>(m_nGold) + l_nAdded > kMaxGold) {
        l_nAdded = static_cast<int64_t>(kMaxGold) - m_nGold;
    } else if (l_nAdded < 0 && -l_nAdded > m_nGold) {
        l_nAdded = -static_cast<int64_t>(m_nGold);
    }
    m_nGold = static_cast<int32_t>(m_nGold + l_nAdded);
    // A full purse leaves nothing added, and then no message is sent.
    if (a_bFeedback != 0 && l_nAdded != 0) {
        qdscreature_gold::SendAmount(this, qdscreature_gold::kFeedbackGoldGained, static_cast<int32_t>(l_nAdded));
    }
}

// Takes at most what is held: removing 50 from 30 leaves 0 and reports 30. Removing exactly 30
// goes through the other branch and also leaves 0.
void CQDSCreature::RemoveGold(int32_t a_nAmount, int a_bFeedback)
{
    int32_t l_nRemoved = a_nAmount;
    if (a_nAmount > 0 && a_nAmount > m_nGold) {
        l_nRemoved = m_nGold;
        m_nGold = 0;
    } else {
        // A negative removal would add: it is held to the cap like any addition.
        const int64_t l_nGold = static_cast<int64_t>(m_nGold) - a_nAmount;
        m_nGold = static_cast<int32_t>(l_nGold > kMaxGold ? kMaxGold : l_nGold);
    }
    if (a_bFeedback != 0 && l_nRemoved != 0) {
        qdscreature_gold::SendAmount(this, qdscreature_gold::kFeedbackGoldLost, l_nRemoved);
    }
}

// Turns part of the purse into a gold pile and sends it one of three ways: dropped on the ground
// for an invalid destination, offered in trade to a creature, or moved into a container. A result
// of 1 for the ground or a container means only that the actions were queued.
int CQDSCreature::GiveGold(uint32_t a_oidDestination, const CQDSLocation* a_pLocation, int32_t a_nAmount,
                           int a_bBarter, uint8_t a_nBarterX, uint8_t a_nBarterY)
{
    using namespace qdscreature_gold;
    // Cuts the request to the purse, so asking for 500 with 200 held makes a pile of 200. An empty
    // purse or a negative request stops before a pile is created.
    int32_t l_nAmount = a_nAmount < m_nGold ? a_nAmount : m_nGold;
    if (l_nAmount <= 0) {
        return 0;
    }
    auto* l_pPile = new CQDSItem(QD_OBJECT_INVALID);
    // If the template cannot be loaded, the bare item is marked as gold by hand, so the later
    // steps still have a gold pile to work with.
    if (l_pPile->LoadFromTemplate(CTavString("QD_IT_GOLD001"), CTavString()) == 0) {
        l_pPile->m_nBaseItem = CQDSItem::kBaseItemGold;
    }
    l_pPile->m_nStackSize = l_nAmount;
    // StartBarter accepts an item outside the repository only if this creature is its possessor.
    // The pile is never put in the repository first, so without this line it would be dropped from
    // the offer.
    l_pPile->m_oidPossessor = m_idSelf;

    if (a_oidDestination == QD_OBJECT_INVALID) {
        const float l_vZero[3] = {0.0f, 0.0f, 0.0f};
        // Without a location the drop is aimed at the coordinates 0, 0, 0.
        const float* l_vAt = a_pLocation != nullptr ? a_pLocation->m_vPosition : l_vZero;
        // When no drop action could be added, nothing else will use the pile, so it is deleted
        // here.
        if (AddDropItemActions(l_pPile->m_idSelf, l_vAt[0], l_vAt[1], l_vAt[2], 0) == 0) {
            delete l_pPile;
            return 0;
        }
        return 1;
    }
    CQDSObject* l_pDestination = ObjectById(a_oidDestination);
    if (CQDSCreature* l_pCreature = l_pDestination != nullptr ? l_pDestination->AsServerCreature() : nullptr) {
        bool l_bOffered = false;
        // The pile joins a trade already open only when the caller asks for it. Otherwise
        // StartBarter runs, and it refuses while this creature has a trade open, which leads to
        // the path that returns the pile.
        if (a_bBarter != 0 && OpenTrade(this) != nullptr) {
            l_bOffered = OfferInTrade(this, l_pPile, a_nBarterX, a_nBarterY) != 0;
        } else {
            l_bOffered = StartBarter(l_pCreature->m_idSelf, l_pPile->m_idSelf, 0) != 0;
        }
        if (!l_bOffered) {
            // The pile goes back into the creature's own purse (the repository turns gold items
            // into gold), which the removal below then takes again.
            l_pPile->m_oidPossessor = QD_OBJECT_INVALID;
            CQDSItem* l_pGiven = l_pPile;
            if (m_pItemRepository->AddItem(l_pGiven, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1) ==
                0) {
                delete l_pPile;
            }
        }
        // Runs whether or not the pile was offered. With 200 held and 50 refused, the returned
        // pile first makes 250 and this brings it back to 200. The result is 1 in both cases.
        RemoveGold(l_nAmount, 1);
        return 1;
    }
    CQDSItem* l_pBag = GetServerItem(a_oidDestination);
    CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidDestination);
    // A destination counts as a container if it is an item with a repository, even an empty one,
    // or a placeable flagged as having an inventory.
    const bool l_bContainer = (l_pBag != nullptr && IsContainerItem(l_pBag)) ||
                              (l_pPlaceable != nullptr && l_pPlaceable->m_bHasInventory != 0);
    if (l_bContainer) {
        if (AddMoveItemInRepositoryActions(l_pPile->m_idSelf, a_oidDestination, CQDSItemRepository::kAnyCell,
                                           CQDSItemRepository::kAnyCell) != 0) {
            return 1;
        }
    }
    // Reached for an unknown destination, one that holds nothing, or a move that could not be
    // queued. The pile has no other holder then.
    delete l_pPile;
    return 0;
}

// Only answers whether the purchase may go ahead; no gold or item moves here. A filled container
// and a lack of gold are explained to the player, the other refusals are silent.
int CQDSCreature::CanBuyFromStore(uint32_t a_oidItem, uint32_t a_oidStore, uint32_t a_oidInventory)
{
    using namespace qdscreature_gold;
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    CQDSStore* l_pStore = StoreById(a_oidStore);
    // The item must be in this very store's stock, so an id of an item lying elsewhere is turned
    // down before a price is worked out.
    if (l_pItem == nullptr || l_pStore == nullptr || l_pStore->GetItemInInventory(a_oidItem) == 0) {
        return 0;
    }
    if (IsFilledContainer(l_pItem)) {
        SendFeedbackMessage(kFeedbackContainerNotEmpty, nullptr, nullptr);
        return 0;
    }
    // A price equal to the purse is affordable: 100 gold buys an item at 100.
    if (l_pStore->CalculateItemSellPrice(l_pItem, m_idSelf) > m_nGold) {
        SendFeedbackMessage(kFeedbackNotEnoughGold, nullptr, nullptr);
        return 0;
    }
    if (a_oidInventory == QD_OBJECT_INVALID || a_oidInventory == m_idSelf) {
        return 1;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(m_idSelf);
    // Besides the creature's own inventory, the purchase may go only into the container its player
    // has open at the moment.
    return l_pPlayer != nullptr && l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId == a_oidInventory
               ? 1
               : 0;
}

// Checks the item first and where it lies second. The order of the item checks decides which
// message is shown: a stolen plot item reports only the plot refusal, as the first match ends the
// call.
int CQDSCreature::CanSellToStore(uint32_t a_oidItem, uint32_t a_oidStore)
{
    using namespace qdscreature_gold;
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    CQDSStore* l_pStore = StoreById(a_oidStore);
    if (l_pItem == nullptr || l_pStore == nullptr) {
        return 0;
    }
    const auto l_refuse = [this](uint16_t a_nNumber) {
        SendFeedbackMessage(a_nNumber, nullptr, nullptr);
        return 0;
    };
    if (IsFilledContainer(l_pItem)) {
        return l_refuse(kFeedbackContainerNotEmpty);
    }
    if (l_pItem->m_bPlot != 0) {
        return l_refuse(kFeedbackPlotItem);
    }
    // Stolen goods pass only at a store marked as a black market; the remaining checks still apply
    // there.
    if (l_pItem->m_bStolen != 0 && l_pStore->m_bBlackMarket == 0) {
        return l_refuse(kFeedbackStolenItem);
    }
    if (l_pItem->m_bCursed != 0) {
        return l_refuse(kFeedbackCursedItem);
    }
    if (l_pStore->GetIsRestrictedBuyItem(l_pItem->m_nBaseItem) != 0) {
        return l_refuse(kFeedbackStoreWillNotBuy);
    }
    // Another creature holding it must let it go: only a creature this one's player commands.
    if (CQDSCreature* l_pHolder = CreatureById(l_pItem->m_oidPossessor)) {
        // An item held by a creature whose master is this one passes here, but must still be found
        // by the checks that follow. If the possessor is no creature, such as a chest, this test
        // is skipped.
        if (l_pHolder != this && l_pHolder->m_oidMaster != m_idSelf) {
            return 0;
        }
    }
    // Carried items, those in bags included, and worn items need no open panel. Anything else must
    // be reached through the container the player has open.
    if (RepositoryHolds(m_pItemRepository.get(), l_pItem) ||
        (m_pEquippedItems != nullptr && m_pEquippedItems->IsItemEquipped(l_pItem) != 0)) {
        return 1;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(m_idSelf);
    const uint32_t l_oidOpen =
        l_pPlayer != nullptr ? l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId : QD_OBJECT_INVALID;
    if (l_oidOpen == QD_OBJECT_INVALID) {
        return 0;
    }
    // The open container itself may be sold; the earlier check has made sure that it is empty.
    if (l_oidOpen == a_oidItem) {
        return 1;
    }
    // The open container is a bag or a placeable such as a chest.
    CQDSItem* l_pOpenItem = GetServerItem(l_oidOpen);
    CQDSPlaceable* l_pOpenPlaceable = l_pOpenItem == nullptr ? GetServerPlaceable(l_oidOpen) : nullptr;
    CQDSItemRepository* l_pOpen = l_pOpenItem != nullptr        ? l_pOpenItem->m_pItemRepository.get()
                                  : l_pOpenPlaceable != nullptr ? l_pOpenPlaceable->m_pItemRepository.get()
                                                                : nullptr;
    return RepositoryHolds(l_pOpen, l_pItem) ? 1 : 0;
}

// Charges the store's price, marks the item identified and credits the store. An item already
// identified returns early, so it is not charged twice, and a purse short of the price changes
// nothing.
void CQDSCreature::PayForIdentify(uint32_t a_oidItem, uint32_t a_oidStore)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    CQDSStore* l_pStore = qdscreature_gold::StoreById(a_oidStore);
    if (l_pItem == nullptr || l_pStore == nullptr || l_pStore->m_nIdentifyPrice == -1 || l_pItem->m_bIdentified != 0) {
        return;
    }
    const int32_t l_nPrice = l_pStore->m_nIdentifyPrice;
    // A price of 0 passes and identifies for free, while a negative one would otherwise turn the
    // removal into a gain.
    if (l_nPrice < 0 || l_nPrice > m_nGold) {
        return;
    }
    RemoveGold(l_nPrice, 1);
    l_pItem->SetIdentified(1);
    // Store gold of -1 is left as it is; adding the price would turn that marker into an ordinary
    // amount.
    if (l_pStore->m_nStoreGold != -1) {
        // Summed in 64 bits and held at the largest 32-bit value, so a rich store cannot wrap to a
        // negative amount.
        const int64_t l_nStoreGold = static_cast<int64_t>(l_pStore->m_nStoreGold) + l_nPrice;
        l_pStore->m_nStoreGold = l_nStoreGold > 2147483647 ? 2147483647 : static_cast<int32_t>(l_nStoreGold);
    }
}

// Opens a trade at once when the target is in use range, otherwise queues an approach. A result of
// 1 covers both, so callers cannot take it as proof that a trade is open, nor that the item was
// accepted into it.
int CQDSCreature::StartBarter(uint32_t a_oidTarget, uint32_t a_oidItem, int a_bQueued)
{
    using namespace qdscreature_gold;
    CQDSPlayer* l_pPlayer = PlayerOf(m_idSelf);
    // Refusing always gives 0, but the answer is sent only if this creature has a player and
    // messages are available. The reason tells the client which check failed.
    const auto l_refuse = [&](uint32_t a_oidShown, uint8_t a_nReason) {
        CQDSMessage* l_pMessage = qdscreature_internal::Message();
        if (l_pPlayer != nullptr && l_pMessage != nullptr) {
            // Kind 1: the answer to a trade request that started no trade.
            l_pMessage->SendBarterResponse(qdscreature_internal::PlayerNumber(l_pPlayer), 1, a_nReason, a_oidShown);
        }
        return 0;
    };
    // Trouble on this creature's own side is answered with no target id, and is found before the
    // target is looked at.
    if (IsDead() || IsDying() || OpenTrade(this) != nullptr) {
        return l_refuse(QD_OBJECT_INVALID, 3);
    }
    // Trading with oneself is treated like an unknown target, which keeps the code below from
    // opening both sides on one creature.
    CQDSCreature* l_pTarget = a_oidTarget != m_idSelf ? CreatureById(a_oidTarget) : nullptr;
    if (l_pTarget == nullptr) {
        return l_refuse(a_oidTarget, 1);
    }
    // Only player characters can trade. Another creature gives reason 6 if it has a master and
    // reason 1 if it has none.
    if (l_pTarget->m_bPlayerCharacter == 0) {
        return l_refuse(a_oidTarget, l_pTarget->m_oidMaster != QD_OBJECT_INVALID ? 6 : 1);
    }
    if (l_pTarget->IsDead() || l_pTarget->IsDying()) {
        return l_refuse(a_oidTarget, 1);
    }
    if (l_pTarget->IsIgnoringInviter(m_idSelf) != 0) {
        return l_refuse(a_oidTarget, 4);
    }
    // A target with a possessed familiar among its associates counts as busy, just like one
    // already in a trade. Ids that do not resolve are skipped.
    bool l_bFamiliarPossessed = false;
    for (int32_t i = 0; i < l_pTarget->m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = CreatureById(l_pTarget->m_lstAssociates[i]);
        l_bFamiliarPossessed = l_bFamiliarPossessed || (l_pAssociate != nullptr && l_pAssociate->GetIsPossessedFamiliar());
    }
    if (OpenTrade(l_pTarget) != nullptr || l_bFamiliarPossessed) {
        return l_refuse(a_oidTarget, 2);
    }
    // Range is tested last, so a target that would refuse anyway does not make the creature walk
    // over first.
    if (GetIsInUseRange(a_oidTarget, 0.0f, 0) != 0) {
        // Both sides are opened, each naming the other. The second argument differs: 1 on the side
        // that asked, 0 on the side that was asked.
        GetBarter(1)->StartBarter(l_pTarget->m_idSelf, 1);
        l_pTarget->GetBarter(1)->StartBarter(m_idSelf, 0);
        // Both clients open their trade windows on this message.
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            CQDSPlayer* l_pOtherPlayer = PlayerOf(l_pTarget->m_idSelf);
            l_pMessage->SendBarterStart(
                l_pPlayer != nullptr ? qdscreature_internal::PlayerNumber(l_pPlayer) : QD_INVALID_OBJECT_ID,
                l_pOtherPlayer != nullptr ? qdscreature_internal::PlayerNumber(l_pOtherPlayer) : QD_INVALID_OBJECT_ID,
                m_idSelf, l_pTarget->m_idSelf);
        }
        // Only what the creature holds may be offered: the id may come from a client.
        CQDSItem* l_pItem = GetServerItem(a_oidItem);
        // An item passes if it lies in the repository, bags included, or names this creature as
        // possessor, as GiveGold's loose pile does. Failing both, it is dropped and the trade
        // opens without it.
        const bool l_bHeld = l_pItem != nullptr && RepositoryHolds(m_pItemRepository.get(), l_pItem);
        if (l_pItem != nullptr && !l_bHeld && l_pItem->m_oidPossessor != m_idSelf) {
            l_pItem = nullptr;
        }
        // Only a loose item needs putting back after a failed offer. One still in the repository
        // is left alone, so it is not added a second time.
        if (l_pItem != nullptr &&
            OfferInTrade(this, l_pItem, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell) == 0 &&
            !RepositoryHolds(m_pItemRepository.get(), l_pItem)) {
            // The possessor is cleared before the repository takes the item, and set again if it
            // does not, so the item still names its holder.
            l_pItem->m_oidPossessor = QD_OBJECT_INVALID;
            CQDSItem* l_pBack = l_pItem;
            if (m_pItemRepository->AddItem(l_pBack, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1) ==
                0) {
                l_pItem->m_oidPossessor = m_idSelf;
            }
        }
        return 1;
    }
    if (m_bCommandable != 0 && a_bQueued == 0) {
        uint32_t l_oidTarget = a_oidTarget;
        uint32_t l_oidItem = a_oidItem;
        // The action carries a queued flag of 1. A call made with that flag set gives reason 5
        // when the target is still out of range, instead of queueing yet another approach.
        int32_t l_nQueued = 1;
        AddAction(kApproachAndBarter, kNewGroup,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                   {CQDSActionNode::PARAM_INTEGER, &l_nQueued},
                   {CQDSActionNode::PARAM_OBJECT, &l_oidItem}});
        return 1;
    }
    return l_refuse(a_oidTarget, 5);
}

// With a_bMoved 0 the container, store and trade are all closed. After a move, the container still
// closes at any distance, while the store and the trade close only when too far away.
void CQDSCreature::CloseDistantInteractions(int a_bMoved)
{
    using namespace qdscreature_gold;
    CQDSPlayer* l_pPlayer = PlayerOf(m_idSelf);
    if (l_pPlayer == nullptr) {
        return;
    }
    CQDSContainerPanelState& r_container = *l_pPlayer->m_pInventoryState->m_pContainerPanel;
    if (r_container.m_nContainerId != QD_OBJECT_INVALID) {
        if (CQDSItem* l_pContainer = GetServerItem(r_container.m_nContainerId)) {
            l_pContainer->CloseInventory(m_idSelf, 1);
        } else if (CQDSPlaceable* l_pPlaceable = GetServerPlaceable(r_container.m_nContainerId)) {
            l_pPlaceable->CloseInventory(m_idSelf, 1);
        }
        // Done even when the id resolves to neither an item nor a placeable, so the panel does not
        // go on pointing at a container that is gone.
        r_container.SetContainer(l_pPlayer, QD_OBJECT_INVALID, 0);
    }
    CQDSStorePanelState& r_store = *l_pPlayer->m_pStoreState;
    // Measured from the position noted when the store was opened, not from the store or its
    // keeper.
    if (r_store.m_nStoreId != QD_OBJECT_INVALID &&
        (a_bMoved == 0 || DistanceSquared(m_vPosition, r_store.m_vOpenPosition) > kStoreReach * kStoreReach)) {
        r_store.CloseStore(l_pPlayer, true);
    }
    if (CQDSBarter* l_pTrade = OpenTrade(this)) {
        CQDSObject* l_pPartner = ObjectById(l_pTrade->m_oidOther);
        // The partner's existence and area are tested before the distance, since the pointer must
        // be valid and coordinates of different areas cannot be compared.
        if (a_bMoved == 0 || l_pPartner == nullptr || l_pPartner->m_oidArea != m_oidArea ||
            Distance(m_vPosition, l_pPartner->m_vPosition) > kBarterReach) {
            l_pTrade->CloseBarter();
        }
    }
}

// Counts worn items, top-level carried items and one more for any gold. Two worn, three carried
// and 500 gold make 6. A bag counts as one whatever it holds, and the droppable filter applies to
// carried items only.
int32_t CQDSCreature::CountItems(int a_bDroppableOnly)
{
    int32_t l_nCount = 0;
    if (m_pEquippedItems != nullptr) {
        for (int i = 0; i < qdscreature_gold::kOrdinarySlots; ++i) {
            // Slots are named by single bits, so index 3 asks for mask 8.
            l_nCount += m_pEquippedItems->GetItemInSlot(1u << i) != nullptr ? 1 : 0;
        }
    }
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        CQDSItem* l_pItem = GetServerItem(m_pItemRepository->GetItemIdAt(i));
        if (l_pItem != nullptr && (a_bDroppableOnly == 0 || l_pItem->m_bDropable != 0)) {
            ++l_nCount;
        }
    }
    return l_nCount + (m_nGold > 0 ? 1 : 0);
}

// Covers worn and carried items; RestoreItem itself handles empty slots and the contents of bags.
void CQDSCreature::RestoreItemUses()
{
    if (m_pEquippedItems != nullptr) {
        for (int i = 0; i < kMaxEquipped; ++i) {
            qdscreature_gold::RestoreItem(m_pEquippedItems->GetItemInSlot(1u << i));
        }
    }
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        qdscreature_gold::RestoreItem(GetServerItem(m_pItemRepository->GetItemIdAt(i)));
    }
}

// Closes the player's view of this creature's inventory and character sheet. Views of other
// creatures stay open, because each panel's creature id is compared first.
void CQDSCreature::CloseViewsOfPlayer(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    CQDSMessage* l_pMessage = qdscreature_internal::Message();
    const uint32_t l_nPlayer = qdscreature_internal::PlayerNumber(a_pPlayer);
    CQDSInventoryPanelState& r_other = *a_pPlayer->m_pOtherInventoryState;
    if (r_other.m_bIsOpen != 0 && r_other.m_nOwnerId == m_idSelf) {
        // The server's panel state is reset even when no message can be sent; only telling the
        // client depends on it.
        if (l_pMessage != nullptr) {
            l_pMessage->SendGuiInventoryOpen(l_nPlayer, 0, QD_INVALID_OBJECT_ID);
        }
        r_other.SetOpen(0);
    }
    CQDSCharacterSheetState& r_sheet = *a_pPlayer->m_pCharacterSheetState;
    if (r_sheet.m_nSheetCreatureId == m_idSelf) {
        r_sheet.SetCreature(QD_OBJECT_INVALID);
        if (l_pMessage != nullptr) {
            l_pMessage->SendCharacterSheetRefused(l_nPlayer, m_idSelf);
        }
    }
}
