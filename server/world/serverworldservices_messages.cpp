// The world table's message entries: each forwards to a sender of the server's message object or
// to the world's message functions of qdsworldmessages.h.
#include "serverworld/serverworldservices.h"

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsworldmessages.h"

namespace serverworldservices_messages {

// Fetched anew for each send and not kept, so no entry holds a pointer to a message object that
// has gone. Null means that there is no application or no message object; the entries then send
// nothing, and those with a result return false.
CQDSMessage* Writer()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

}  // namespace serverworldservices_messages

using serverworldservices_messages::Writer;

// The server argument is ignored, because Writer finds the application through its global
// accessor. The same holds for the other entries with a commented-out server parameter.
void CServerWorldServices::SendModuleChange(CServerTavAppInternal* /*a_pServer*/)
{
    if (CQDSMessage* l_pMessage = Writer()) {
        l_pMessage->SendModuleChanging();
    }
}

// Player ids are signed here but unsigned in the messages. The cast keeps the bits, so an id of -1
// would travel as 4294967295.
void CServerWorldServices::SendEndGame(CServerTavAppInternal* /*a_pServer*/, int32_t a_nPlayerId,
                                       const CTavString& a_sMovie)
{
    if (CQDSMessage* l_pMessage = Writer()) {
        l_pMessage->SendModuleText(static_cast<uint32_t>(a_nPlayerId), a_sMovie);
    }
}

void CServerWorldServices::SendCharacterPrompt(CServerTavAppInternal* /*a_pServer*/, int32_t a_nPlayerId)
{
    if (CQDSMessage* l_pMessage = Writer()) {
        l_pMessage->SendLoginChooseAgain(static_cast<uint32_t>(a_nPlayerId));
    }
}

// Chooses the message by its minor number; a value such as 5 matches neither branch and nothing is
// sent.
void CServerWorldServices::SendCameraFacing(int32_t a_nPlayerId, uint8_t a_nMinor)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage == nullptr) {
        return;
    }
    // Only store (3) and restore (4) are bare camera messages.
    if (a_nMinor == 3) {
        l_pMessage->SendCameraStore(static_cast<uint32_t>(a_nPlayerId));
    } else if (a_nMinor == 4) {
        l_pMessage->SendCameraRestore(static_cast<uint32_t>(a_nPlayerId));
    }
}

// The exempt list given by the caller has no influence on the message, so a change to it must
// reach the server before this call.
void CServerWorldServices::SendPauseState(uint8_t a_nKind, bool a_bOn, const CTavArrayList<uint32_t>* /*a_pExempt*/)
{
    // The message reads the exempt list in force from the server itself.
    if (CQDSMessage* l_pMessage = Writer()) {
        l_pMessage->SendModulePause(a_nKind, a_bOn ? 1 : 0);
    }
}

void CServerWorldServices::SendAreaFlag(int32_t a_nPlayerId, bool a_bFlag)
{
    if (CQDSMessage* l_pMessage = Writer()) {
        l_pMessage->SendAreaPossession(static_cast<uint32_t>(a_nPlayerId), a_bFlag ? 1 : 0);
    }
}

// The position is tested because its three floats are read here. The orientation is handed on as a
// pointer without being read, so a null reaches SendAreaLoad as it is.
void CServerWorldServices::SendArea(CQDSPlayer* a_pPlayer, CQDGameObject* a_pArea, const float* a_pPosition,
                                    const float* a_pOrientation)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr && a_pArea != nullptr && a_pPosition != nullptr) {
        l_pMessage->SendAreaLoad(a_pPlayer, a_pArea->m_idSelf, a_pPosition[0], a_pPosition[1], a_pPosition[2],
                                 a_pOrientation, 0);
    }
}

void CServerWorldServices::SendInventoryClose(CQDSPlayer* a_pPlayer, uint32_t /*a_nOwnerId*/)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // Closing has no message of its own: it is the open message with 0 for the open flag and
        // the invalid id in place of an owner, which is why the owner argument is unused.
        l_pMessage->SendGuiInventoryOpen(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), 0, QD_INVALID_OBJECT_ID);
    }
}

bool CServerWorldServices::SendDialogEntry(int32_t a_nPlayerId, uint32_t a_oidOwner, uint32_t a_oidSpeaker,
                                           uint32_t a_oidPartner, const CTavLocString& a_sText, uint8_t a_nGender)
{
    CQDSMessage* l_pMessage = Writer();
    // The message takes the partner before the speaker, the reverse of this function's parameters.
    // Both are uint32_t, so the compiler would not notice if they were swapped.
    return l_pMessage != nullptr && l_pMessage->SendDialogEntry(static_cast<uint32_t>(a_nPlayerId), a_oidOwner,
                                                                a_oidPartner, a_oidSpeaker, a_sText, a_nGender);
}

bool CServerWorldServices::SendDialogReplyList(const CQDSDialogReplyList& a_list)
{
    CQDSMessage* l_pMessage = Writer();
    // False stands for a missing message object as well as for a send that reported failure; the
    // caller cannot tell them apart.
    return l_pMessage != nullptr && l_pMessage->SendDialogReplies(a_list);
}

bool CServerWorldServices::SendDialogReplyChosen(int32_t a_nPlayerId, const CTavLocString& a_sText, uint8_t a_bEnd,
                                                 uint32_t a_nReply, uint32_t a_nEntry, uint32_t a_oidSpeaker,
                                                 uint8_t a_nGender)
{
    CQDSMessage* l_pMessage = Writer();
    // The text comes second in this function but near the end in the message, after the end flag,
    // the reply, the entry and the speaker. Reply, entry and speaker share one type, so their
    // order needs care.
    return l_pMessage != nullptr && l_pMessage->SendDialogLine(static_cast<uint32_t>(a_nPlayerId), a_bEnd, a_nReply,
                                                               a_nEntry, a_oidSpeaker, a_sText, a_nGender);
}

bool CServerWorldServices::SendDialogClose(int32_t a_nPlayerId)
{
    CQDSMessage* l_pMessage = Writer();
    // The && stops at a null message object, so the send is not attempted without one.
    return l_pMessage != nullptr && l_pMessage->SendDialogEnd(static_cast<uint32_t>(a_nPlayerId));
}

void CServerWorldServices::SendInventoryReply(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, uint32_t a_oidItem,
                                              int a_bFromAnother, uint32_t a_nSlotFlag)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage == nullptr || a_pPlayer == nullptr) {
        return;
    }
    const auto l_nPlayer = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    // Minor numbers 1 and 2 have senders of their own that carry the slot flag. Any other number
    // goes to the general sender as an argument, and a_nSlotFlag is dropped: a call with 5 sends
    // the item with minor 5 and no slot.
    if (a_nMinor == 1) {
        l_pMessage->SendInventoryEquipped(l_nPlayer, a_oidItem, a_nSlotFlag, a_bFromAnother);
    } else if (a_nMinor == 2) {
        l_pMessage->SendInventoryEquipResult(l_nPlayer, a_oidItem, a_nSlotFlag, a_bFromAnother);
    } else {
        l_pMessage->SendInventoryItem(l_nPlayer, a_nMinor, a_oidItem, a_bFromAnother);
    }
}

void CServerWorldServices::SendCamera(CQDSPlayer* a_pPlayer, uint8_t a_nFlags, float a_fFacing, float a_fDistance,
                                      float a_fPitch, int32_t a_nTransition)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // The flags and camera values are passed on unchanged, with no limits applied here.
        l_pMessage->SendCameraSet(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nFlags, a_fFacing, a_fDistance,
                                  a_fPitch, a_nTransition);
    }
}

// The leading :: selects the free function. Without it the name would find this member with the
// same arguments, and the call would repeat itself without end.
void CServerWorldServices::SendExamineData(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject)
{
    ::SendExamineData(a_pPlayer, a_pObject);
}

void CServerWorldServices::SendTrapInformation(CQDSPlayer* a_pPlayer, uint32_t a_oidTrap, uint32_t a_oidCreature,
                                               int a_bSuccess)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // The success value is forwarded as an int and not reduced to 0 or 1.
        l_pMessage->SendExamineTrap(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_oidTrap, a_oidCreature,
                                    a_bSuccess);
    }
}

void CServerWorldServices::SendChatFromObject(CServerTavAppInternal* /*a_pServer*/, uint8_t a_nVolume,
                                              uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    if (CQDSMessage* l_pMessage = Writer()) {
        // Addressed to the group of all players, so no single player is needed; SendChatToPlayer
        // is the entry for one recipient.
        l_pMessage->SendChatMessage(a_nVolume, a_oidSpeaker, a_sText, static_cast<uint32_t>(QD_PLAYER_GROUP_ALL),
                                    CTavString());
    }
}

// Sends the number of a string in place of its text. Neither a player nor a group is named here,
// so recipients depend on the sender and the arguments it gets.
void CServerWorldServices::SendChatStrRefFromObject(CServerTavAppInternal* /*a_pServer*/, uint8_t a_nVolume,
                                                    uint32_t a_oidSpeaker, uint32_t a_nStrRef)
{
    if (CQDSMessage* l_pMessage = Writer()) {
        l_pMessage->SendChatSpokenStrRef(a_nVolume, a_oidSpeaker, a_nStrRef);
    }
}

// Unlike SendChatFromObject, this takes no volume and needs a player, whose id names the
// recipient.
void CServerWorldServices::SendChatToPlayer(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* a_pPlayer,
                                            uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendChatSpokenText(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_oidSpeaker, a_sText);
    }
}

// The player's id is read from the object, so a null player ends the call before anything is sent.
void CServerWorldServices::SendPartyChat(CQDSPlayer* a_pPlayer, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    CQDSMessage* l_pMessage = Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendChatParty(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_oidSpeaker, a_sText);
    }
}

// The free function does its own null checks and picks the viewers, so nothing is tested here. As
// in SendExamineData, the :: keeps the member from calling itself.
void CServerWorldServices::BroadcastRangedAttack(CQDSCreature* a_pAttacker, uint32_t a_oidTarget,
                                                 const float* a_vTarget, int32_t a_nLook, int32_t a_nSecond,
                                                 uint8_t a_nResult, uint32_t a_nDelay)
{
    ::BroadcastRangedAttack(a_pAttacker, a_oidTarget, a_vTarget, a_nLook, a_nSecond, a_nResult, a_nDelay);
}

CTavString CServerWorldServices::GetNameForPlayer(CQDGameObject* a_pCreature, CQDSPlayer* a_pPlayer)
{
    // Both pointers go on untested, so the treatment of null rests with the free function. The
    // name comes back by value, and the caller has its own string.
    return ::GetNameForPlayer(a_pCreature, a_pPlayer);
}
