// The world's table fills in the message entries of the server, its creatures and its world
// objects with the server's message object: feedback lines and attacks, plain feedback text,
// voice, trade answers and steps, party lists and control, attitudes between players, the store
// panel and its answers, shutdown notices and the characters in play. Without a message object
// nothing is sent.
#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsworldmessages.h"
#include "serverworld/serverworldservices.h"

namespace serverworldservices_playermessages {

// The kind that SendFeedbackText hands to SendClientSideText with a ready-made text; numbered
// feedback goes through SendFeedbackMessage instead.
constexpr uint8_t kPlainText = 18;
// The answer to a trade request that started no trade.
constexpr uint8_t kBarterRequestAnswer = 1;

// Looked up anew on every call, so no pointer outlives the application. Null stands both for no
// application and for an application without a message object, which leaves the callers a single
// test.
CQDSMessage* PlayerMessageWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// The player must not be null: the entries below test it before they call this. The senders take
// unsigned ids, so a negative id would wrap, -1 becoming 4294967295.
uint32_t IdOf(const CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

}  // namespace serverworldservices_playermessages

using namespace serverworldservices_playermessages;

// ---- The server's entries ----

void CServerWorldServices::SendPartyChange(int32_t a_nTarget, int32_t a_nPlayerId, uint32_t a_nObjectId)
{
    // Both players are given by id and not looked up here, so the message object is the only thing
    // that can be missing.
    if (CQDSMessage* l_pMessage = PlayerMessageWriter()) {
        l_pMessage->SendPartyControl(a_nTarget, a_nPlayerId, a_nObjectId);
    }
}

// The flag is accepted for the caller's sake but has no effect: whatever is passed, the same
// removal goes out.
void CServerWorldServices::SendPlayerLeft(int32_t a_nTarget, bool /*a_bShowDMJoined*/, int32_t a_nPlayerId)
{
    // The message reads the same server option itself.
    if (CQDSMessage* l_pMessage = PlayerMessageWriter()) {
        l_pMessage->SendPlayerListRemove(a_nTarget, a_nPlayerId);
    }
}

void CServerWorldServices::SendShutdownNotice(int32_t a_nPlayerId, uint32_t a_nValue)
{
    // The id comes as a plain number and not as a player, so nothing here checks that it belongs
    // to a connected one.
    if (CQDSMessage* l_pMessage = PlayerMessageWriter()) {
        l_pMessage->SendShutDownNotice(static_cast<uint32_t>(a_nPlayerId), a_nValue);
    }
}

// Adding and removing an entry share this one path. a_bAdd goes on unchanged and is what tells the
// two apart.
void CServerWorldServices::SendCharacterListEntry(int32_t a_nPlayerId, uint32_t a_nCreatureId, int a_bAdd)
{
    if (CQDSMessage* l_pMessage = PlayerMessageWriter()) {
        l_pMessage->SendPlayCharacterEntry(static_cast<uint32_t>(a_nPlayerId), a_nCreatureId, a_bAdd);
    }
}

void CServerWorldServices::SendFeedbackMessage(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* a_pPlayer,
                                               uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord)
{
    // Neither the player nor the record is tested here; null goes on to SendNumberedFeedback as it
    // came.
    SendNumberedFeedback(a_pPlayer, a_nNumber, a_pRecord);
}

void CServerWorldServices::SendStoreOpen(CQDSPlayer* a_pPlayer, uint32_t a_nStoreId, uint8_t a_nTab)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    // The player test must stay ahead of the call, because IdOf reads the id through the pointer.
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendStoreOpen(IdOf(a_pPlayer), a_nStoreId, a_nTab);
    }
}

void CServerWorldServices::SendStoreClose(CQDSPlayer* a_pPlayer)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // No store id goes along: the message names only the player whose panel closes.
        l_pMessage->SendStoreClose(IdOf(a_pPlayer));
    }
}

// ---- The creatures' entries ----

void CServerWorldServices::SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord)
{
    ::SendCreatureFeedback(a_pPlayer, a_nKind, a_pRecord);
}

// Only the low byte of a_nValue is sent: 2 goes out as 2, but 258 would also arrive as 2. Callers
// keep the value within 0 to 255.
void CServerWorldServices::SendVoice(CQDSPlayer* a_pPlayer, uint32_t a_oidCreature, int32_t a_nValue)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendVoiceChat(IdOf(a_pPlayer), a_oidCreature, static_cast<uint8_t>(a_nValue));
    }
}

void CServerWorldServices::SendFeedbackText(CQDSPlayer* a_pPlayer, const CTavString& a_sText)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // The text goes to this one player only, and no number or record travels with it.
        l_pMessage->SendClientSideText(IdOf(a_pPlayer), kPlainText, a_sText);
    }
}

// Shares SendBarterResponse with SendBarterStatus; the fixed first code marks it as the answer to
// a request. Mind the order: the reason comes before the target in the message call, the other way
// round from this entry's parameters.
void CServerWorldServices::SendBarterRefusal(CQDSPlayer* a_pPlayer, uint32_t a_oidTarget, uint8_t a_nReason)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendBarterResponse(IdOf(a_pPlayer), kBarterRequestAnswer, a_nReason, a_oidTarget);
    }
}

// ---- The world objects' own entries ----

void CServerWorldServices::SendOpenContainer(CQDSPlayer* a_pPlayer, uint32_t a_oidContainer, int a_bMainPanel)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendContainerPanel(IdOf(a_pPlayer), a_oidContainer, a_bMainPanel);
    }
}

void CServerWorldServices::SendStoreReply(CQDSPlayer* a_pPlayer, int a_nResult, uint32_t a_oidItem,
                                          int32_t a_nStoreGold)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // The result, the item and the store's gold go on unchanged; this entry neither checks nor
        // alters the outcome of the deal.
        l_pMessage->SendStoreTransaction(IdOf(a_pPlayer), a_nResult, a_oidItem, a_nStoreGold);
    }
}

void CServerWorldServices::SendPartyMessage(CQDSPlayer* a_pPlayer, uint8_t a_nKind, const uint32_t* a_pIds,
                                            int32_t a_nCount)
{
    // Party minors: 1 the whole list, 3 a member joined, 4 a member left.
    static constexpr uint8_t kMinors[] = {1, 3, 4};
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    // a_nKind indexes kMinors, so this test is what keeps the index inside the table. With three
    // entries kPartyLeft may not exceed 2; a new kind needs its minor in the table as well. Kind 0
    // gives minor 1 and kind 2 gives minor 4. The ids and their count are not compared with each
    // other.
    if (l_pMessage == nullptr || a_pPlayer == nullptr || a_nKind > kPartyLeft) {
        return;
    }
    // The receiver's own creature is never listed to it.
    l_pMessage->SendPartyList(IdOf(a_pPlayer), a_nCount, a_pIds, kMinors[a_nKind], a_pPlayer->GetGameObjectId());
}

// The first player is the receiver and the second the one spoken of, so telling both sides takes
// two calls with the players swapped. Both must exist, since both ids are read.
void CServerWorldServices::SendPVPRelation(CQDSPlayer* a_pTo, CQDSPlayer* a_pAbout, int32_t a_nValue)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pTo != nullptr && a_pAbout != nullptr) {
        l_pMessage->SendPVPAttitude(IdOf(a_pTo), IdOf(a_pAbout), a_nValue);
    }
}

// One call tells one side. The other player is not used, and an invalid id goes in the object's
// place, so a trade that ends for both needs a call for each.
void CServerWorldServices::SendBarterEnded(CQDSPlayer* a_pOwn, CQDSPlayer* /*a_pOther*/, int a_bCompleted)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pOwn != nullptr) {
        l_pMessage->SendBarterEnd(IdOf(a_pOwn), QD_OBJECT_INVALID, a_bCompleted);
    }
}

// a_bInitiator tells whose lock changed, not who receives the message. When the starter of a trade
// unlocks, both players get initiator 1 and value 0.
void CServerWorldServices::SendBarterLock(CQDSPlayer* a_pOwn, CQDSPlayer* /*a_pOther*/, int a_bInitiator,
                                          int a_bValue)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pOwn != nullptr) {
        l_pMessage->SendBarterLock(IdOf(a_pOwn), QD_OBJECT_INVALID, a_bInitiator, a_bValue);
    }
}

// The same pattern as SendBarterLock: the flag names the side whose acceptance changed, and each
// side needs its own call.
void CServerWorldServices::SendBarterAccept(CQDSPlayer* a_pOwn, CQDSPlayer* /*a_pOther*/, int a_bInitiator,
                                            int a_bValue)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage != nullptr && a_pOwn != nullptr) {
        l_pMessage->SendBarterAccept(IdOf(a_pOwn), QD_OBJECT_INVALID, a_bInitiator, a_bValue);
    }
}

// The code is cut to one byte, so status codes must stay below 256. A refused acceptance with code
// 9 while only the starter has locked goes out as code 9, state 1.
void CServerWorldServices::SendBarterStatus(CQDSPlayer* a_pPlayer, int32_t a_nCode, uint8_t a_nState,
                                            uint32_t a_oidItem)
{
    CQDSMessage* l_pMessage = PlayerMessageWriter();
    if (l_pMessage == nullptr || a_pPlayer == nullptr) {
        return;
    }
    // Only the lock and acceptance answers carry the trade state; the item answers carry 0.
    const bool l_bState = a_nCode == CQDSBarter::kStatusLockRefused || a_nCode == CQDSBarter::kStatusAcceptRefused;
    l_pMessage->SendBarterResponse(IdOf(a_pPlayer), static_cast<uint8_t>(a_nCode), l_bState ? a_nState : 0,
                                   a_oidItem);
}

// ---- Game masters' party bar ----

void CServerWorldServices::SendPlayerListRefresh(int32_t a_nTarget)
{
    ::SendPlayerListRefresh(a_nTarget);
}
