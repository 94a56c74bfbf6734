// The barter between two players (major 35), the character sheet's close (21), the players'
// reactions (41) and the party bar's buttons (46).
#include <cstdint>

#include "client/qdccreaturestats.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_barter {

// Dispatches the decoded minor numbers of four majors to panels and player state. HandleBarter
// routes a trade to the barter panel or, through HandleBarterState, to MoveItem, which shifts an
// item between the inventory grid and the offer grid. The handlers read their fields in wire order
// and mostly test the read state before acting on them. A return of 0 marks a message that was cut
// short or not handled, 1 one that was dealt with, even if no panel was there to show it.
constexpr uint8_t kMinorStart = 2;
constexpr uint8_t kMinorClose = 4;
constexpr uint8_t kMinorDecline = 8;
constexpr uint8_t kMinorAccept = 10;
constexpr uint8_t kMinorState = 11;
// The type handed to AddChatMessage for a refusal line, which the chat window then shows as text
// without a speaking player.
constexpr uint32_t kServerLine = 32;

// Maps the reason byte of a refusal to a talk-table reference, for example reason 5 to 10312. A
// reason outside 1 to 6 falls back to reference 1, so the caller always has a reference to fetch.
uint32_t RefusalText(uint8_t a_nReason)
{
    switch (a_nReason) {
    case 1:
        return 6794;
    case 2:
        return 6795;
    case 3:
        return 6796;
    case 4:
        return 6797;
    case 5:
        return 10312;
    case 6:
        return 67531;
    default:
        return 1;
    }
}

// The item leaves the source grid's cell where it stands (only when that cell holds it) and takes
// the cell it was asked into in the destination grid.
void MoveItem(CQDCItem& r_item, CGuiItemGrid* a_pFrom, CGuiItemGrid* a_pTo)
{
    if (a_pFrom != nullptr && a_pFrom->GetItemAt(r_item.m_nGridColumn, r_item.m_nGridRow) == r_item.m_idSelf) {
        a_pFrom->RemoveItemAt(r_item.m_nGridColumn, r_item.m_nGridRow);
    }
    // The stored cell changes only when the destination grid took the item. The next move looks
    // for the item at that stored cell: an item at (2, 0) asked into (4, 1) must be recorded at
    // (4, 1), or the later removal would not find it.
    if (a_pTo != nullptr &&
        a_pTo->AddItemAt(r_item.m_idSelf, r_item.m_nRequestedColumn, r_item.m_nRequestedRow, 1) != 0) {
        r_item.m_nGridColumn = r_item.m_nRequestedColumn;
        r_item.m_nGridRow = r_item.m_nRequestedRow;
    }
}

}  // namespace qdcmessage_barter

int CQDCMessage::HandleBarter(uint8_t a_nMinor)
{
    using namespace qdcmessage_barter;
    switch (a_nMinor) {
    case kMinorStart:
        return HandleBarterStart();
    case kMinorState:
        return HandleBarterState();
    case kMinorClose: {
        if (IsReadOverflow()) {
            return 0;
        }
        // The flag is read before anything is closed, so a message without it leaves the panel as
        // it is.
        const int32_t l_bCompleted = ReadBool();
        if (IsReadUnderflow() || IsReadOverflow()) {
            return 0;
        }
        // A completed trade closes silently; any other end tells the player it was cancelled.
        CPanelBarter::CloseBarter(l_bCompleted);
        return 1;
    }
    case kMinorDecline:
    case kMinorAccept: {
        if (IsReadOverflow()) {
            return 0;
        }
        // Decline and accept share one layout: first the side, then the new state. The setters
        // take them the other way round, state before side.
        const int32_t l_bSide = ReadBool();
        const int32_t l_bState = ReadBool();
        if (IsReadUnderflow() || IsReadOverflow()) {
            return 0;
        }
        // GetBarter is used here rather than GetOrCreateBarter, so a late lock or accept does not
        // open a panel. The message still counts as handled.
        if (CPanelBarter* l_pPanel = CPanelBarter::GetBarter()) {
            if (a_nMinor == kMinorDecline) {
                l_pPanel->SetLock(l_bState, l_bSide);
            } else {
                l_pPanel->SetAccept(l_bState, l_bSide);
            }
        }
        return 1;
    }
    default:
        return 0;
    }
}

int CQDCMessage::HandleBarterStart()
{
    if (IsReadOverflow()) {
        return 0;
    }
    const uint32_t l_oidFirst = ReadObjectId();
    const uint32_t l_oidSecond = ReadObjectId();
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // Only the start message may create the panel; both ids must have been read in full by then,
    // so a truncated start opens nothing.
    if (CPanelBarter* l_pPanel = CPanelBarter::GetOrCreateBarter()) {
        l_pPanel->StartTrade(l_oidFirst, l_oidSecond);
    }
    return 1;
}

int CQDCMessage::HandleBarterState()
{
    using namespace qdcmessage_barter;
    if (IsReadOverflow()) {
        return 0;
    }
    const uint8_t l_nKind = ReadByte(8);
    // This byte has two meanings, chosen by the kind: a refusal reason for kind 1, and a set of
    // state bits for kinds 7 and 9.
    const uint8_t l_nReason = ReadByte(8);
    const uint32_t l_oidObject = ReadObjectId();
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // The panel can be absent; the cases below test the pointer before they use it.
    CPanelBarter* l_pBarter = m_pApp->GetBarterPanel();
    switch (l_nKind) {
    case 1: {
        // The refusal names the object it is about.
        CTavString l_sText;
        {
            // The scope object lives until the inner block ends, so the subject is in place while
            // Fetch runs and the scope is over before the line reaches the chat window.
            const CTokenSubjectScope l_subject(*this, l_oidObject);
            CTlkFetchResult l_result;
            if (g_pTlkTable != nullptr && g_pTlkTable->Fetch(RefusalText(l_nReason), l_result, 1) != 0) {
                l_sText = l_result.m_sText;
            }
        }
        if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
            l_pGui->AddChatMessage(l_sText, kServerLine, -1, 0, CResRef());
        }
        return 1;
    }
    case 5:
    case 6:
    case 13: {
        // An item the client does not know is no error: there is nothing to move, and the message
        // is done.
        CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidObject);
        if (l_pItem == nullptr) {
            return 1;
        }
        // The server has answered the request for this item, so the pending mark is cleared for
        // all three kinds, before and regardless of any move.
        l_pItem->m_bPending = 0;
        CPanelInventory* l_pInventory = m_pApp->GetInventoryPanel();
        CGuiItemGrid* l_pInventoryGrid = l_pInventory != nullptr ? &l_pInventory->GetOwnBoxes() : nullptr;
        CGuiItemGrid* l_pOffer = l_pBarter != nullptr ? &l_pBarter->GetPlayerItems() : nullptr;
        // Kind 5 takes the item out of the offer back to the inventory, kind 6 puts it from the
        // inventory into the offer, and kind 13 moves it within the offer.
        if (l_nKind == 5 && l_pOffer != nullptr) {
            MoveItem(*l_pItem, l_pOffer, l_pInventoryGrid);
        } else if (l_nKind == 6) {
            MoveItem(*l_pItem, l_pInventoryGrid, l_pOffer);
        } else if (l_nKind == 13 && l_pOffer != nullptr) {
            MoveItem(*l_pItem, l_pOffer, l_pOffer);
        }
        return 1;
    }
    case 7:
    case 9:
        // A refused lock or accept carries every box: 1 and 2 the initiator's lock and accept, 4
        // and 8 the responder's.
        if (l_pBarter != nullptr) {
            // The byte replaces all four boxes at once: 5 is 1 + 4, both sides locked and neither
            // accepted.
            l_pBarter->SetAllStates(l_nReason);
        }
        return 1;
    default:
        return 1;
    }
}

int CQDCMessage::HandleCharacterSheetMessage(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    if (a_nMinor == 2) {
        const uint32_t l_oidCreature = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        // The sheet is closed only if it shows the creature named in the message; a sheet opened
        // for another creature in the meantime stays open.
        if (l_pGui != nullptr && l_pGui->m_pCharacterSheet != nullptr &&
            l_pGui->m_pCharacterSheet->m_oidCreature == l_oidCreature) {
            l_pGui->m_pCharacterSheet.reset();
        }
    }
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandlePVPMessage(uint8_t a_nMinor)
{
    if (a_nMinor != 3 || IsReadOverflow()) {
        return 0;
    }
    // The first 32 bits are not used, but must be consumed so that the next read lands on the
    // player id.
    ReadDword(32);
    const uint32_t l_nPlayerId = ReadDword(32);
    const int32_t l_nReaction = ReadBool();
    const int32_t l_bOwn = ReadBool();
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    // The server tells what it already knows: nothing goes back to it.
    if (l_bOwn != 0) {
        l_pInternal->SetPlayerReaction(l_nPlayerId, l_nReaction);
    } else {
        l_pInternal->SetOtherReaction(l_nPlayerId, l_nReaction);
    }
    // The list is refreshed after the reaction is stored, so that it draws the new value.
    if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
        l_pGui->RefreshPlayerList();
    }
    return 1;
}

int CQDCMessage::HandlePartyBarMessage(uint8_t a_nMinor)
{
    // Other minors are accepted and ignored here, unlike in HandlePVPMessage, which returns 0 for
    // them.
    if (a_nMinor != 1) {
        return 1;
    }
    const uint8_t l_nButton = ReadByte(8);
    const int32_t l_bEncouraged = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    CPanelPartyBar* l_pBar = m_pApp->GetPartyBar();
    // Without a party bar this handler reports 0, where the barter handlers report 1 for a missing
    // panel.
    if (l_pBar == nullptr) {
        return 0;
    }
    l_pBar->SetButtonEncouraged(l_nButton, l_bEncouraged);
    return 1;
}
