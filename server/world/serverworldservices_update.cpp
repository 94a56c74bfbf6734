// The services entries through which the server frame, creatures and items reach the object
// update, the quick bar, the sheet and the item-uses senders of the server's message object.
#include "serverworld/serverworldservices.h"

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsitem.h"

namespace serverworldservices_update {

// Null when there is no application or it has no message object; each sender below then does
// nothing.
CQDSMessage* UpdateWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

}  // namespace serverworldservices_update

using serverworldservices_update::UpdateWriter;

// The player is passed on untested, so a null one reaches the message object.
void CServerWorldServices::SendObjectUpdate(CQDSPlayer* a_pPlayer)
{
    if (CQDSMessage* l_pMessage = UpdateWriter()) {
        l_pMessage->SendObjectUpdate(a_pPlayer);
    }
}

// Whatever the name suggests, no area travels: the message tells the player which object it
// controls.
void CServerWorldServices::SendPlayerArea(int32_t a_nPlayerId, uint32_t a_nObjectId)
{
    if (CQDSMessage* l_pMessage = UpdateWriter()) {
        l_pMessage->SendControlledObject(static_cast<uint32_t>(a_nPlayerId), a_nObjectId);
    }
}

// The whole bar and a single button share one sender, told apart by the last argument: 1 here, 0
// in SendQuickBarButton. Button 0 also passes index 0, so the index alone could not separate them.
void CServerWorldServices::SendQuickBar(CQDSPlayer* a_pPlayer)
{
    if (CQDSMessage* l_pMessage = UpdateWriter()) {
        l_pMessage->SendQuickbar(a_pPlayer, 0, 1);
    }
}

void CServerWorldServices::SendQuickBarButton(CQDSPlayer* a_pPlayer, uint8_t a_nIndex)
{
    if (CQDSMessage* l_pMessage = UpdateWriter()) {
        l_pMessage->SendQuickbar(a_pPlayer, a_nIndex, 0);
    }
}

// A closed sheet is reported through the refusal message, with the creature's id.
void CServerWorldServices::SendSheetClosed(CQDSPlayer* a_pPlayer, uint32_t a_nCreatureId)
{
    CQDSMessage* l_pMessage = UpdateWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendCharacterSheetRefused(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nCreatureId);
    }
}

void CServerWorldServices::SendItemUseState(CQDSPlayer* a_pPlayer, CQDSItem* a_pItem, int a_bFull,
                                            uint8_t a_nChangedUses)
{
    CQDSMessage* l_pMessage = UpdateWriter();
    if (l_pMessage == nullptr || a_pPlayer == nullptr || a_pItem == nullptr) {
        return;
    }
    const uint32_t l_nPlayerId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    // The full form hands over the item itself and ignores a_nChangedUses. The short form sends
    // the id, the usable mask, the mask of changed uses and the use counts.
    if (a_bFull != 0) {
        l_pMessage->SendItemUses(l_nPlayerId, a_pItem);
    } else {
        l_pMessage->SendItemUsesChanged(l_nPlayerId, a_pItem->m_idSelf, a_pItem->m_nUsableMask, a_nChangedUses,
                                        a_pItem->m_aUses);
    }
}
