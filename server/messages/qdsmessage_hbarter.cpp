// The trade requests of a player: start a trade, cancel it, offer, withdraw and move items, lock
// the offer and accept. The trade object keeps the rules and tells both traders; these readers
// check the message and refuse to the client what the trade refused.
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsbarter.h"

namespace qdsmessage_hbarter {

// These are the minor numbers that HandleBarterMessage answers; for a number not listed here its
// switch returns 0 without reading a field.
constexpr uint8_t kBarterStart = 1;
constexpr uint8_t kBarterCancel = 3;
constexpr uint8_t kBarterOffer = 5;
constexpr uint8_t kBarterWithdraw = 6;
constexpr uint8_t kBarterLock = 7;
constexpr uint8_t kBarterAccept = 9;
constexpr uint8_t kBarterFlag = 12;
constexpr uint8_t kBarterMove = 13;

// One null stands for two cases, a player with no game object and an object that is no creature,
// so the callers need a single test.
CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// A trade object alone does not count: its m_oidOther must also name somebody. The creature must
// not be null here.
bool HasPartner(CQDSCreature* a_pCreature)
{
    CQDSBarter* l_pBarter = a_pCreature->GetBarter(0);
    return l_pBarter != nullptr && l_pBarter->m_oidOther != QD_OBJECT_INVALID;
}

}  // namespace qdsmessage_hbarter

int CQDSMessage::HandleBarterMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hbarter;
    switch (a_nMinor) {
        case kBarterStart: {
            const uint32_t l_oidOther = ReadObjectId();
            const uint32_t l_oidItem = ReadObjectId();
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            // Both ids are read before this test, so a message that fails a read check never
            // reaches StartBarter.
            if (IsReadOverflow() || IsReadUnderflow() || l_pCreature == nullptr) {
                return 0;
            }
            return l_pCreature->StartBarter(l_oidOther, l_oidItem, 0);
        }
        case kBarterCancel:
            return HandleBarterCancelMessage(a_pPlayer, a_nMinor);
        case kBarterOffer:
            return HandleBarterOfferItemMessage(a_pPlayer, a_nMinor);
        case kBarterWithdraw:
            return HandleBarterWithdrawItemMessage(a_pPlayer, a_nMinor);
        case kBarterMove:
            return HandleBarterMoveItemMessage(a_pPlayer, a_nMinor);
        // Lock, accept and flag carry the same single bool, so it is read and checked once and the
        // minor is told apart afterwards.
        case kBarterLock:
        case kBarterAccept:
        case kBarterFlag: {
            const int l_bValue = ReadBool();
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            if (IsReadOverflow() || IsReadUnderflow() || l_pCreature == nullptr) {
                return 0;
            }
            // A creature without a trade is no error: whichever of the three was asked for is
            // dropped and the answer is still 1.
            if (a_nMinor == kBarterLock) {
                if (CQDSBarter* l_pBarter = l_pCreature->GetBarter(0)) {
                    l_pBarter->SetListLocked(l_bValue);
                }
            } else if (a_nMinor == kBarterAccept) {
                if (CQDSBarter* l_pBarter = l_pCreature->GetBarter(1)) {
                    l_pBarter->SetListAccepted(l_bValue);
                }
            } else if (CQDSBarter* l_pBarter = l_pCreature->GetBarter(1)) {
                l_pBarter->m_bClientFlag = l_bValue;
            }
            return 1;
        }
        default:
            return 0;
    }
}

namespace qdsmessage_hbarter {

// Offer, withdraw and move share their fields: the item and a cell of the offer grid.
int BarterItemRequest(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    const uint32_t l_nPlayerId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    const uint32_t l_oidItem = r_message.ReadObjectId();
    uint8_t l_nX = r_message.ReadByte();
    uint8_t l_nY = r_message.ReadByte();
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    if (r_message.IsReadOverflow() || r_message.IsReadUnderflow() || l_pCreature == nullptr) {
        return 0;
    }
    // Withdraw and move without a partner are dropped with 1, and the client gets no refusal. An
    // offer skips this test and goes straight to the trade object.
    if (a_nMinor != kBarterOffer && !HasPartner(l_pCreature)) {
        return 1;
    }
    CQDSBarter* l_pBarter = l_pCreature->GetBarter(a_nMinor == kBarterOffer ? 1 : 0);
    // Starting at 0 makes a missing trade object end in the same refusal as a trade that turned
    // the item down.
    int l_bDone = 0;
    if (l_pBarter != nullptr) {
        if (a_nMinor == kBarterOffer) {
            l_bDone = l_pBarter->AddItem(l_oidItem, l_nX, l_nY);
        } else if (a_nMinor == kBarterWithdraw) {
            l_bDone = l_pBarter->RemoveItem(l_oidItem, l_nX, l_nY);
        } else {
            // HandleBarterMessage routes only the three item minors this way, so what is neither
            // offer nor withdraw is a move.
            l_bDone = l_pBarter->MoveItem(l_oidItem, l_nX, l_nY);
        }
    }
    // The refusal carries the minor and the item, so the client can match it to its request: a
    // failed withdraw sends minor 6, result 0 and the item's id. The function still returns 1,
    // since a refused item does not make the message a bad one.
    if (l_bDone == 0) {
        r_message.SendBarterResponse(l_nPlayerId, a_nMinor, 0, l_oidItem);
    }
    return 1;
}

}  // namespace qdsmessage_hbarter

int CQDSMessage::HandleBarterCancelMessage(CQDSPlayer* a_pPlayer, uint8_t /*a_nMinor*/)
{
    using namespace qdsmessage_hbarter;
    // The value is not used, but the read must stay: the checks below judge the message by what
    // has been read.
    ReadBool();
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    if (IsReadOverflow() || IsReadUnderflow() || l_pCreature == nullptr) {
        return 0;
    }
    CQDSBarter* l_pBarter = l_pCreature->GetBarter(0);
    CServerTavApp* l_pApp = GetServerTavApp();
    // The partner is looked up before the trade is closed, so the result tells how things stood
    // when the request came in.
    const bool l_bPartner = l_pBarter != nullptr && l_pApp != nullptr &&
                            l_pApp->GetCreatureById(l_pBarter->m_oidOther) != nullptr;
    if (l_pBarter != nullptr) {
        // Closing one side closes the other and tells both traders.
        l_pBarter->CloseBarter();
    }
    // A 0 here also covers a trade whose partner could not be found; such a trade has been closed
    // all the same.
    return l_bPartner ? 1 : 0;
}

// The three item handlers pass their minor on unchanged, because BarterItemRequest chooses by it
// between AddItem, RemoveItem and MoveItem.
int CQDSMessage::HandleBarterOfferItemMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    return qdsmessage_hbarter::BarterItemRequest(*this, a_pPlayer, a_nMinor);
}

int CQDSMessage::HandleBarterWithdrawItemMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    return qdsmessage_hbarter::BarterItemRequest(*this, a_pPlayer, a_nMinor);
}

int CQDSMessage::HandleBarterMoveItemMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    return qdsmessage_hbarter::BarterItemRequest(*this, a_pPlayer, a_nMinor);
}
