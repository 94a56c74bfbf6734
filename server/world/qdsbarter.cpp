/*
 * Runs one side of a trade between two player-controlled creatures. An offered item leaves the
 * owner's inventory and waits in a separate offer repository until the trade completes or is
 * cancelled. A side first locks its offer and then accepts, and the second acceptance makes both
 * sides hand over their offers. The two sides are separate CQDSBarter objects that find one
 * another through m_oidOther, so a change on one side often has to be carried to the other.
 * Cancelling returns the offered items and closes the partner as well.
 */
#include "serverworld/qdsbarter.h"

#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsbarter_detail {

// Items of this base type skip the inventory repository steps when they are offered; see AddItem.
constexpr int32_t kGold = 76;
constexpr uint32_t kScriptItemAcquired = 19;
constexpr float kDropHeight = 0.2f;
constexpr uint8_t kAnyCell = CQDSItemRepository::kAnyCell;

// Null when the creature is null or no player has it as its object, so callers use the result to
// tell whether there is someone to send messages to.
CQDSPlayer* PlayerOf(const CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? PlayerByObjectId(a_pCreature->m_idSelf) : nullptr;
}

uint32_t IdOf(const CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

// The trade's end, lock and acceptance go to each side in turn: the message names only the one
// player it is for.
void SendEnded(CQDSPlayer* a_pPlayer, int a_bCompleted)
{
    if (CQDSMessage* l_pMessage = Message()) {
        l_pMessage->SendBarterEnd(IdOf(a_pPlayer), QD_OBJECT_INVALID, a_bCompleted);
    }
}

void SendLock(CQDSPlayer* a_pPlayer, int a_bInitiator, int a_bValue)
{
    if (CQDSMessage* l_pMessage = Message()) {
        l_pMessage->SendBarterLock(IdOf(a_pPlayer), QD_OBJECT_INVALID, a_bInitiator, a_bValue);
    }
}

void SendAccept(CQDSPlayer* a_pPlayer, int a_bInitiator, int a_bValue)
{
    if (CQDSMessage* l_pMessage = Message()) {
        l_pMessage->SendBarterAccept(IdOf(a_pPlayer), QD_OBJECT_INVALID, a_bInitiator, a_bValue);
    }
}

// The offer changed: the inventory message of the offer (12.15).
void SendOfferChanged(CQDSPlayer* a_pPlayer, uint32_t a_oidItem)
{
    if (CQDSMessage* l_pMessage = Message()) {
        l_pMessage->SendInventoryItem(IdOf(a_pPlayer), 15, a_oidItem, 1);
    }
}

CQDSItem* ItemById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetItemById(a_oid) : nullptr;
}

// An item that goes into the offer may be a container the player has open. Both inventory panels
// are checked, and a panel showing this item is emptied and its closing is sent to the client.
void CloseContainerPanel(CQDSPlayer* a_pPlayer, uint32_t a_oidItem)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    for (CQDSInventoryPanelState* l_pPanel :
         {a_pPlayer->m_pInventoryState.get(), a_pPlayer->m_pOtherInventoryState.get()}) {
        if (l_pPanel->m_pContainerPanel->m_nContainerId == a_oidItem) {
            l_pPanel->m_pContainerPanel->SetContainer(a_pPlayer, QD_OBJECT_INVALID, 0);
            if (CQDSMessage* l_pMessage = Message()) {
                // The last argument tells the client which panel closes: 1 for the player's own
                // inventory, 0 for the other one.
                l_pMessage->SendContainerPanel(IdOf(a_pPlayer), QD_OBJECT_INVALID,
                                               l_pPanel == a_pPlayer->m_pInventoryState.get() ? 1 : 0);
            }
        }
    }
}

// The item lies at the creature's feet, a little above them; false when the creature stands in
// no area.
bool DropAtFeet(CQDSItem* a_pItem, CQDSCreature* a_pCreature, float a_fHeight)
{
    CQDSArea* l_pArea = a_pCreature->GetArea();
    // The area is checked before the item is touched, so after a false result the caller can still
    // try another creature with the same item.
    if (l_pArea == nullptr) {
        return false;
    }
    a_pItem->SetPossessor(QD_OBJECT_INVALID, 0, 0, a_pItem->m_nStackSize);
    a_pItem->AddToArea(l_pArea, a_pCreature->m_vPosition[0], a_pCreature->m_vPosition[1],
                       a_pCreature->m_vPosition[2] + a_fHeight, 1);
    return true;
}

}  // namespace qdsbarter_detail

using namespace qdsbarter_detail;

// Creates the barter on first demand. With a_bCreate at 0 it merely looks, which is how one side
// inspects its partner without giving it a barter it did not have.
CQDSBarter* CQDSCreature::GetBarter(int a_bCreate)
{
    if (m_pBarter == nullptr && a_bCreate != 0) {
        m_pBarter = std::make_unique<CQDSBarter>(this);
    }
    return m_pBarter.get();
}

// The offer repository is created without an owning object. Whose offer an item lies in is
// recorded on the item itself, in m_oidBarterOwner.
CQDSBarter::CQDSBarter(CQDSCreature* a_pOwner)
    : m_pOwner(a_pOwner),
      m_pOffer(std::make_unique<CQDSItemRepository>(QD_OBJECT_INVALID, 3, 10, 30, 0)),
      m_pOwnState(std::make_unique<CQDSLastSentInventory>()),
      m_pOtherState(std::make_unique<CQDSLastSentInventory>())
{
}

// Closing here, while the members still exist, gives the offered items back and ends the partner's
// side too.
CQDSBarter::~CQDSBarter()
{
    CloseBarter();
}

// A trade must be running and this side must have neither locked nor accepted. The partner's lock
// plays no part: it may have locked its offer while this side still changes its own.
bool CQDSBarter::IsOpenForChanges() const
{
    return m_oidOther != QD_OBJECT_INVALID && m_bLocked == 0 && m_bAccepted == 0;
}

// Sets this side only and leaves the offer as it is. The initiator flag is reduced to 0 or 1
// because it is sent to the clients and decides which bits GetState fills.
void CQDSBarter::StartBarter(uint32_t a_oidOther, int a_bInitiator)
{
    m_bLocked = 0;
    m_bAccepted = 0;
    m_bInitiator = a_bInitiator != 0 ? 1 : 0;
    m_oidOther = a_oidOther;
}

// Moves an item from the owner's inventory into the offer. r_nX and r_nY carry the wished cell in
// and the cell really used out; they change only on success. Returns 0 when the trade is not open
// for changes, the item may not be offered or there is no room for it.
int CQDSBarter::AddItem(uint32_t a_oidItem, uint8_t& r_nX, uint8_t& r_nY)
{
    CQDSItemRepository* l_pInventory = m_pOwner != nullptr ? m_pOwner->m_pItemRepository.get() : nullptr;
    if (!IsOpenForChanges() || l_pInventory == nullptr) {
        return 0;
    }
    CQDSItem* l_pItem = ItemById(a_oidItem);
    // Only what the owner holds itself can be offered: gold too must be the owner's, never an
    // item lying on the ground or held by someone else.
    if (l_pItem == nullptr || l_pItem->m_bCursed != 0 || l_pItem->m_oidPossessor != m_pOwner->m_idSelf ||
        m_pOffer->ContainsItem(l_pItem) != 0) {
        return 0;
    }
    const bool l_bGold = l_pItem->m_nBaseItem == kGold;
    // Gold is not looked up in the inventory repository, so the possessor test above is what ties
    // it to the owner.
    if (!l_bGold && l_pInventory->ContainsItem(l_pItem, 0) == 0) {
        return 0;
    }
    uint8_t l_nX = r_nX;
    uint8_t l_nY = r_nY;
    // The wished cell is tried first. If the item does not fit there, FindPosition looks for
    // another one, and the cell it finds is what the caller gets back.
    if (m_pOffer->CheckFit(l_pItem, l_nX, l_nY) == 0 && m_pOffer->FindPosition(l_pItem, l_nX, l_nY, 0) == 0) {
        return 0;
    }
    // The item leaves the inventory before it enters the offer, so it does not lie in both;
    // RemoveItem refuses an item that does.
    if (!l_bGold && l_pInventory->RemoveItem(l_pItem) == 0) {
        return 0;
    }
    // The repository's AddItem can point its argument at another item, such as a stack that
    // absorbed this one. It gets a copy, so l_pItem still names the offered item below.
    CQDSItem* l_pPlaced = l_pItem;
    if (m_pOffer->AddItem(l_pPlaced, l_nX, l_nY, 0) == 0) {
        // The item goes back where it came from rather than being lost.
        if (!l_bGold) {
            CQDSItem* l_pBack = l_pItem;
            l_pInventory->AddItem(l_pBack, kAnyCell, kAnyCell, 0);
        }
        return 0;
    }
    // From here the item has no possessor, and m_oidBarterOwner records whose offer holds it.
    l_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, l_pItem->m_nStackSize);
    l_pItem->m_oidBarterOwner = m_pOwner->m_idSelf;
    // An offered item must not stay within reach through the quick bar or an open container panel.
    m_pOwner->RemoveItemFromQuickBar(a_oidItem);
    CQDSPlayer* l_pPlayer = PlayerOf(m_pOwner);
    CloseContainerPanel(l_pPlayer, a_oidItem);
    if (l_pPlayer != nullptr) {
        SendOfferChanged(l_pPlayer, a_oidItem);
    }
    r_nX = l_nX;
    r_nY = l_nY;
    return 1;
}

// The reverse of AddItem, with the same use of r_nX and r_nY. The item must lie in the offer and
// not in the inventory, and the offer must still be open for changes. Unlike AddItem it sends no
// message.
int CQDSBarter::RemoveItem(uint32_t a_oidItem, uint8_t& r_nX, uint8_t& r_nY)
{
    CQDSItemRepository* l_pInventory = m_pOwner != nullptr ? m_pOwner->m_pItemRepository.get() : nullptr;
    CQDSItem* l_pItem = ItemById(a_oidItem);
    if (!IsOpenForChanges() || l_pInventory == nullptr || l_pItem == nullptr || m_pOffer->ContainsItem(l_pItem) == 0 ||
        l_pInventory->ContainsItem(l_pItem, 0) != 0) {
        return 0;
    }
    uint8_t l_nX = r_nX;
    uint8_t l_nY = r_nY;
    // Room in the inventory is found before the item leaves the offer, so a full inventory changes
    // nothing.
    if (l_pInventory->CheckFit(l_pItem, l_nX, l_nY) == 0 && l_pInventory->FindPosition(l_pItem, l_nX, l_nY, 0) == 0) {
        return 0;
    }
    m_pOffer->RemoveItem(l_pItem);
    CQDSItem* l_pPlaced = l_pItem;
    if (l_pInventory->AddItem(l_pPlaced, l_nX, l_nY, 0) == 0) {
        CQDSItem* l_pBack = l_pItem;
        // The inventory refused the item after all: it returns to the offer, in whatever cell is
        // free, and the caller's cell stays as it was.
        m_pOffer->AddItem(l_pBack, kAnyCell, kAnyCell, 0);
        return 0;
    }
    l_pItem->SetPossessor(m_pOwner->m_idSelf, 0, 0, l_pItem->m_nStackSize);
    l_pItem->m_oidBarterOwner = QD_OBJECT_INVALID;
    r_nX = l_nX;
    r_nY = l_nY;
    return 1;
}

// Rearranges the owner's own offer. The repository decides whether the new cell is acceptable, and
// a refusal gives 0 without a message.
int CQDSBarter::MoveItem(uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY)
{
    CQDSItem* l_pItem = ItemById(a_oidItem);
    if (!IsOpenForChanges() || l_pItem == nullptr || m_pOffer->ContainsItem(l_pItem) == 0 ||
        m_pOffer->MoveItem(l_pItem, a_nX, a_nY) == 0) {
        return 0;
    }
    if (CQDSPlayer* l_pPlayer = PlayerOf(m_pOwner)) {
        SendOfferChanged(l_pPlayer, a_oidItem);
    }
    return 1;
}

// Takes an item out of the offer without putting it anywhere: placing it and setting its possessor
// is left to the caller. The owner is told which item went.
int CQDSBarter::PullItemOut(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr || m_pOffer->ContainsItem(a_pItem) == 0) {
        return 0;
    }
    m_pOffer->RemoveItem(a_pItem);
    a_pItem->m_oidBarterOwner = QD_OBJECT_INVALID;
    if (CQDSPlayer* l_pPlayer = PlayerOf(m_pOwner)) {
        SendStatus(l_pPlayer, kStatusPulledOut, a_pItem->m_idSelf);
    }
    return 1;
}

// Locks or unlocks this side's offer and tells both players. It needs a player on each side and a
// real change; otherwise the owner gets a refusal and the result is 0.
int CQDSBarter::SetListLocked(int a_bValue)
{
    CQDSPlayer* l_pOwn = PlayerOf(m_pOwner);
    CQDSCreature* l_pOther = CreatureById(m_oidOther);
    CQDSPlayer* l_pOtherPlayer = PlayerOf(l_pOther);
    // Both values are compared as truth values: asking for 5 while m_bLocked is 1 is no change and
    // is refused.
    const bool l_bChange = (a_bValue != 0) != (m_bLocked != 0);
    if (m_oidOther == QD_OBJECT_INVALID || l_pOwn == nullptr || l_pOtherPlayer == nullptr || l_pOther == nullptr ||
        !l_bChange) {
        if (l_pOwn != nullptr) {
            SendStatus(l_pOwn, kStatusLockRefused, QD_OBJECT_INVALID);
        }
        return 0;
    }
    if (a_bValue != 0) {
        m_bLocked = 1;
        SendLock(l_pOwn, m_bInitiator, 1);
        SendLock(l_pOtherPlayer, m_bInitiator, 1);
        return 1;
    }
    // The acceptance is withdrawn while m_bLocked is still set, because SetListAccepted refuses to
    // do anything on an unlocked side. Clearing the lock first would leave the acceptance
    // standing.
    SetListAccepted(0);
    m_bLocked = 0;
    SendLock(l_pOwn, m_bInitiator, 0);
    SendLock(l_pOtherPlayer, m_bInitiator, 0);
    CQDSBarter* l_pOtherBarter = l_pOther->GetBarter(0);
    // The partner accepted an offer that can now change, so its acceptance falls too. Its own lock
    // stays.
    if (l_pOtherBarter != nullptr && l_pOtherBarter->m_bAccepted != 0) {
        l_pOtherBarter->SetListAccepted(0);
    }
    return 1;
}

void CQDSBarter::RefuseAccept()
{
    if (CQDSPlayer* l_pOwn = PlayerOf(m_pOwner)) {
        SendStatus(l_pOwn, kStatusAcceptRefused, QD_OBJECT_INVALID);
    }
}

void CQDSBarter::SendStatus(CQDSPlayer* a_pPlayer, int32_t a_nCode, uint32_t a_oidItem)
{
    // The state is taken first: finding the other side gone closes the trade.
    const uint8_t l_nState = GetState();
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr || a_pPlayer == nullptr) {
        return;
    }
    // The two refusal codes carry the trade's state so that the client can correct its display;
    // other codes, such as an item pulled out, carry 0.
    const bool l_bState = a_nCode == kStatusLockRefused || a_nCode == kStatusAcceptRefused;
    l_pMessage->SendBarterResponse(IdOf(a_pPlayer), static_cast<uint8_t>(a_nCode), l_bState ? l_nState : 0,
                                   a_oidItem);
}

// Records or withdraws this side's acceptance. The first acceptance is announced to both players;
// the second one completes the trade at once, within this call. Acceptance needs this side locked,
// which is why unlocking has to withdraw it first.
int CQDSBarter::SetListAccepted(int a_bValue)
{
    CQDSPlayer* l_pOwn = PlayerOf(m_pOwner);
    CQDSCreature* l_pOther = CreatureById(m_oidOther);
    CQDSPlayer* l_pOtherPlayer = PlayerOf(l_pOther);
    if (m_oidOther == QD_OBJECT_INVALID || l_pOwn == nullptr || l_pOtherPlayer == nullptr || m_bLocked == 0) {
        RefuseAccept();
        return 0;
    }
    // Nothing is left to accept here. Repeating the present value succeeds silently, and going
    // from 1 to 0 clears the flag and tells both players.
    if (m_bAccepted != 0 || a_bValue == 0) {
        if (m_bAccepted != 0 && a_bValue == 0) {
            m_bAccepted = 0;
            SendAccept(l_pOwn, m_bInitiator, 0);
            SendAccept(l_pOtherPlayer, m_bInitiator, 0);
        }
        return 1;
    }
    CQDSBarter* l_pOtherBarter = l_pOther != nullptr ? l_pOther->GetBarter(0) : nullptr;
    // The partner creature exists but has no barter, so there is nothing to trade with and this
    // side is closed.
    if (l_pOtherBarter == nullptr) {
        RefuseAccept();
        CloseBarter();
        return 0;
    }
    // Both offers must be locked, or the partner could still change its own after this side had
    // agreed to it.
    if (l_pOtherBarter->m_bLocked == 0) {
        RefuseAccept();
        return 0;
    }
    m_bAccepted = 1;
    if (l_pOtherBarter->m_bAccepted == 0) {
        SendAccept(l_pOwn, m_bInitiator, 1);
        SendAccept(l_pOtherPlayer, m_bInitiator, 1);
        return 1;
    }
    // Both inventories are needed before anything moves. Without one of them the trade is
    // cancelled rather than half carried out.
    if (m_pOwner->m_pItemRepository == nullptr || l_pOther->m_pItemRepository == nullptr) {
        CloseBarter();
        RefuseAccept();
        return 0;
    }
    // Each side gives its own offer to the other. Offered items have already left their
    // inventories, so the cells they freed can take what arrives.
    HandOver(m_pOwner, l_pOther);
    l_pOtherBarter->HandOver(l_pOther, m_pOwner);
    // Encumbrance is worked out after both transfers, since each creature loses and gains items.
    m_pOwner->UpdateEncumbranceState(1);
    l_pOther->UpdateEncumbranceState(1);
    SendEnded(l_pOwn, 1);
    SendEnded(l_pOtherPlayer, 1);
    // Reset is enough here because HandOver has emptied both offers. CloseBarter would tell the
    // players that the trade ended without completing.
    Reset();
    l_pOtherBarter->Reset();
    return 1;
}

// Empties this side's offer into the receiver's inventory. An item that does not fit is dropped at
// the receiver's feet, then at the giver's, then goes back into the giver's inventory, and is
// destroyed if that fails too. Each pass takes the entry at position 0 out of the offer, so the
// loop ends.
void CQDSBarter::HandOver(CQDSCreature* a_pGiver, CQDSCreature* a_pReceiver)
{
    while (m_pOffer->GetItemCount() > 0) {
        CQDSItem* l_pItem = m_pOffer->GetItemAtPos(0);
        if (l_pItem == nullptr) {
            // An offered item that is gone (gold merged away, an item destroyed): its id goes.
            m_pOffer->RemoveItemId(m_pOffer->GetItemIdAtPos(0));
            continue;
        }
        m_pOffer->RemoveItem(l_pItem);
        l_pItem->m_oidBarterOwner = QD_OBJECT_INVALID;
        CQDSItem* l_pPlaced = l_pItem;
        if (a_pReceiver->m_pItemRepository->AddItem(l_pPlaced, kAnyCell, kAnyCell, 1) != 0) {
            // A stack that absorbed the item (or the purse, for gold) is what the receiver holds.
            if (l_pPlaced != nullptr) {
                // The module is told of the gain: object 0 is the item now held, 1 the giver and 2
                // the receiver.
                auto* l_pEvent = new CQDScriptEvent;
                l_pEvent->m_nType = kScriptItemAcquired;
                l_pEvent->SetObject(0, l_pPlaced->m_idSelf);
                l_pEvent->SetObject(1, a_pGiver->m_idSelf);
                l_pEvent->SetObject(2, a_pReceiver->m_idSelf);
                QueueScriptEvent(a_pGiver->m_idSelf, ModuleId(), l_pEvent);
                l_pPlaced->SetPossessor(a_pReceiver->m_idSelf, 0, 1, l_pPlaced->m_nStackSize);
            }
            continue;
        }
        // The giver's feet are tried only if the receiver stands in no area.
        if (!DropAtFeet(l_pItem, a_pReceiver, kDropHeight) && !DropAtFeet(l_pItem, a_pGiver, kDropHeight)) {
            // Nowhere to lie: the giver keeps it.
            CQDSItem* l_pBack = l_pItem;
            if (a_pGiver->m_pItemRepository->AddItem(l_pBack, kAnyCell, kAnyCell, 1) != 0 && l_pBack != nullptr) {
                l_pBack->SetPossessor(a_pGiver->m_idSelf, 0, 0, l_pBack->m_nStackSize);
            } else if (l_pBack != nullptr) {
                Log(CTavString("CQDSBarter: an offered item found no place and is destroyed\n"));
                delete l_pBack;
            }
        }
    }
}

// Clears the flags and the link to the partner. The offer itself is not touched, so it must be
// emptied beforehand, as HandOver and CloseBarter do.
void CQDSBarter::Reset()
{
    m_bLocked = 0;
    m_bAccepted = 0;
    m_bInitiator = 0;
    m_oidOther = QD_OBJECT_INVALID;
}

// Cancels the trade on both sides and returns this side's offer to its owner. It also works with
// no trade running, and then merely empties the offer and the sent copies.
void CQDSBarter::CloseBarter()
{
    while (m_pOffer->GetItemCount() > 0) {
        CQDSItem* l_pItem = m_pOffer->GetItemAtPos(0);
        if (l_pItem == nullptr) {
            // An offered item that is gone (gold merged away, an item destroyed): its id goes.
            m_pOffer->RemoveItemId(m_pOffer->GetItemIdAtPos(0));
            continue;
        }
        m_pOffer->RemoveItem(l_pItem);
        l_pItem->m_oidBarterOwner = QD_OBJECT_INVALID;
        CQDSItem* l_pPlaced = l_pItem;
        // The item may merge into a stack the owner already holds; the possessor is then set on
        // that stack. If the inventory takes nothing, the item is laid at the owner's feet.
        if (m_pOwner != nullptr && m_pOwner->m_pItemRepository != nullptr &&
            m_pOwner->m_pItemRepository->AddItem(l_pPlaced, kAnyCell, kAnyCell, 1) != 0) {
            if (l_pPlaced != nullptr) {
                l_pPlaced->SetPossessor(m_pOwner->m_idSelf, 0, 0, l_pPlaced->m_nStackSize);
            }
        } else if (m_pOwner == nullptr || !DropAtFeet(l_pItem, m_pOwner, 0.0f)) {
            Log(CTavString("CQDSBarter: an offered item found no place and is destroyed\n"));
            delete l_pItem;
        }
    }
    // The records of what was last sent are cleared, so a later trade does not compare against
    // this one.
    for (CQDSLastSentInventory* l_pCopy : {m_pOwnState.get(), m_pOtherState.get()}) {
        l_pCopy->ClearBarterList();
        l_pCopy->ResetEquipment();
    }
    if (m_oidOther == QD_OBJECT_INVALID) {
        return;
    }
    // The partner is looked up before Reset wipes its id.
    const uint32_t l_oidOther = m_oidOther;
    CQDSCreature* l_pOther = CreatureById(l_oidOther);
    if (CQDSPlayer* l_pOwn = PlayerOf(m_pOwner)) {
        SendEnded(l_pOwn, 0);
    }
    // Reset must come before the partner is closed. The partner's CloseBarter calls back into this
    // one, which then finds m_oidOther invalid and returns above; otherwise the two would call
    // each other without end.
    Reset();
    if (CQDSBarter* l_pOtherBarter = l_pOther != nullptr ? l_pOther->GetBarter(0) : nullptr) {
        l_pOtherBarter->CloseBarter();
    }
}

// Packs both sides' locks and acceptances into one byte, ordered by who started the trade and not
// by who asks, so both sides get the same value. If this side did not start and has locked, while
// the initiator has locked and accepted, the result is kStateInitiatorLocked,
// kStateInitiatorAccepted and kStateOtherLocked together.
uint8_t CQDSBarter::GetState()
{
    CQDSCreature* l_pOther = CreatureById(m_oidOther);
    if (l_pOther == nullptr) {
        // Asking for the state can end the trade: with the partner creature gone the offer is
        // returned and the state is 0.
        CloseBarter();
        return 0;
    }
    const CQDSBarter* l_pOtherBarter = l_pOther->GetBarter(0);
    const bool l_bOtherLocked = l_pOtherBarter != nullptr && l_pOtherBarter->m_bLocked != 0;
    const bool l_bOtherAccepted = l_pOtherBarter != nullptr && l_pOtherBarter->m_bAccepted != 0;
    const bool l_bInitiatorLocked = m_bInitiator != 0 ? m_bLocked != 0 : l_bOtherLocked;
    const bool l_bInitiatorAccepted = m_bInitiator != 0 ? m_bAccepted != 0 : l_bOtherAccepted;
    const bool l_bSecondLocked = m_bInitiator != 0 ? l_bOtherLocked : m_bLocked != 0;
    const bool l_bSecondAccepted = m_bInitiator != 0 ? l_bOtherAccepted : m_bAccepted != 0;
    return static_cast<uint8_t>((l_bInitiatorLocked ? kStateInitiatorLocked : 0) |
                                (l_bInitiatorAccepted ? kStateInitiatorAccepted : 0) |
                                (l_bSecondLocked ? kStateOtherLocked : 0) |
                                (l_bSecondAccepted ? kStateOtherAccepted : 0));
}
