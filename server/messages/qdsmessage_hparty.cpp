// The party requests of a player: the member list, leaving, removing a member, passing the lead,
// inviting, answering an invitation and dismissing an associate. A party is its creatures'
// faction; every creature involved hears the outcome as feedback naming the other one.
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdsmessage_hparty {

// Request minors, as the client sends them. 3 to 5 are unused and refused on arrival.
// kPartyListMinor is different: it goes out with the member list in the answer to kPartyList.
constexpr uint8_t kPartyList = 2;
constexpr uint8_t kPartyLeave = 6;
constexpr uint8_t kPartyRemove = 7;
constexpr uint8_t kPartyLeader = 8;
constexpr uint8_t kPartyInvite = 9;
constexpr uint8_t kPartyIgnore = 10;
constexpr uint8_t kPartyAccept = 11;
constexpr uint8_t kPartyDecline = 12;
constexpr uint8_t kPartyDismiss = 13;
constexpr uint8_t kPartyListMinor = 1;

// Feedback numbers handed to SendFeedbackMessage by Tell. The object id that goes with each names
// the other creature, or is QD_OBJECT_INVALID when the text concerns nobody else.
constexpr uint16_t kFeedbackNewLeader = 31;
constexpr uint16_t kFeedbackMemberRemoved = 32;
constexpr uint16_t kFeedbackYouWereRemoved = 33;
constexpr uint16_t kFeedbackInvitationPending = 34;
constexpr uint16_t kFeedbackInviteeInviting = 35;
constexpr uint16_t kFeedbackInvited = 36;
constexpr uint16_t kFeedbackInvitedBy = 37;
constexpr uint16_t kFeedbackJoined = 38;
constexpr uint16_t kFeedbackIgnored = 39;
constexpr uint16_t kFeedbackYouIgnore = 40;
constexpr uint16_t kFeedbackDeclinedBy = 41;
constexpr uint16_t kFeedbackYouDeclined = 42;
constexpr uint16_t kFeedbackInvitationGone = 43;
constexpr uint16_t kFeedbackMemberLeft = 44;
constexpr uint16_t kFeedbackYouLeft = 45;
constexpr uint16_t kFeedbackOnePartyLeave = 196;
constexpr uint16_t kFeedbackOnePartyRemove = 197;
constexpr uint16_t kFeedbackPartyHasPlayers = 202;

// Null for the invalid id, for an unknown one and without a server app. Callers lean on this: Tell
// accepts the null, so a lookup can be passed straight to it.
CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

// Null when the app, the faction manager, the creature or the faction is missing. A non-null
// result therefore also proves that the creature passed in was not null, and several cases below
// dereference it on that ground.
CQDSFaction* PartyOf(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    return l_pManager != nullptr && a_pCreature != nullptr ? l_pManager->GetFaction(a_pCreature->GetFactionId())
                                                           : nullptr;
}

// True only when a player is found for the creature's own object id, so party members that no
// player controls do not count.
bool BelongsToPlayer(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_pCreature != nullptr && l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf) != nullptr;
}

// Sends one feedback line to one creature. A null creature is skipped in silence, which lets
// callers address members that may have gone. A new record is made for each call and handed over
// with the message; nothing here touches it afterwards.
void Tell(CQDSCreature* a_pCreature, uint16_t a_nNumber, uint32_t a_oidAbout)
{
    if (a_pCreature == nullptr) {
        return;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_oidAbout);
    a_pCreature->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// The member list is copied first: feedback may reach code that changes the party.
void TellMembers(CQDSFaction* a_pParty, uint16_t a_nNumber, uint32_t a_oidAbout)
{
    if (a_pParty == nullptr) {
        return;
    }
    const CTavArrayList<uint32_t> l_lstMembers = a_pParty->GetMembers();
    for (int32_t i = 0; i < l_lstMembers.num; ++i) {
        // An id in the copy that no longer resolves gives null, and Tell passes over it.
        Tell(CreatureById(l_lstMembers[i]), a_nNumber, a_oidAbout);
    }
}

bool OnePartyOnly()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetInternal()->IsOnePartyOnly();
}

// Counts only members that belong to players. A player with two associates counts 1 and passes;
// two players count 2 and fail. No party at all passes as well. The list is used by reference
// because the loop only looks things up and changes no party.
bool HasAtMostOnePlayer(CQDSFaction* a_pParty)
{
    if (a_pParty == nullptr) {
        return true;
    }
    int32_t l_nPlayers = 0;
    const CTavArrayList<uint32_t>& r_members = a_pParty->GetMembers();
    for (int32_t i = 0; i < r_members.num; ++i) {
        if (BelongsToPlayer(CreatureById(r_members[i]))) {
            ++l_nPlayers;
        }
    }
    return l_nPlayers <= 1;
}

// The refusals are tested in order and the inviter hears only the first that applies; the invitee
// hears nothing of a refused attempt. Both creatures must be non-null and different, which the
// kPartyInvite case checks before calling.
void Invite(CQDSMessage& r_message, CQDSCreature* a_pInviter, CQDSCreature* a_pInvitee)
{
    const uint32_t l_oidInvitee = a_pInvitee->m_idSelf;
    // Either side having an open invitation is enough to stop a new one, so a creature deals with
    // one at a time.
    if (a_pInvitee->m_bInvitationPending != 0 || a_pInviter->m_bInvitationPending != 0) {
        Tell(a_pInviter, kFeedbackInvitationPending, l_oidInvitee);
        return;
    }
    // Someone who is waiting for answers to invitations of his own cannot be invited meanwhile.
    if (a_pInvitee->GetSentInvitationCount() > 0) {
        Tell(a_pInviter, kFeedbackInviteeInviting, l_oidInvitee);
        return;
    }
    if (a_pInvitee->IsIgnoringInviter(a_pInviter->m_idSelf) != 0) {
        Tell(a_pInviter, kFeedbackIgnored, l_oidInvitee);
        return;
    }
    // The invitee may come with a party of associates, but not out of a party that holds another
    // player.
    if (!HasAtMostOnePlayer(PartyOf(a_pInvitee))) {
        Tell(a_pInviter, kFeedbackPartyHasPlayers, l_oidInvitee);
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlayer* l_pInviteePlayer = l_pApp->GetPlayerByObjectId(l_oidInvitee);
    // This has to be settled before SendInvitation: an invitee without a player could not answer
    // the panel, and returning later would leave the invitation marked.
    if (l_pInviteePlayer == nullptr || PartyOf(a_pInviter) == nullptr) {
        return;
    }
    // Marks the invitee and records the invitation on the inviter, once.
    CQDSFaction::SendInvitation(l_oidInvitee, a_pInviter->m_idSelf);
    Tell(a_pInvitee, kFeedbackInvitedBy, a_pInviter->m_idSelf);
    Tell(a_pInviter, kFeedbackInvited, l_oidInvitee);
    CQDSPopUpPanel l_panel;
    l_panel.m_oidTarget = l_oidInvitee;
    l_panel.m_nKind = 1;
    // Only fills the parameter of the call below; its value is not used afterwards.
    float l_fSound = 0.0f;
    // The panel shows the inviter's name, but the text is put together for the invitee's player
    // id, since he is the one who reads it.
    CombineLocStringsForPlayer(l_pInviteePlayer->m_nPlayerId, a_pInviter->m_pStats->m_sFirstName,
                               a_pInviter->m_pStats->m_sLastName, l_panel.m_sText, l_fSound, 0);
    r_message.SendPopUpPanel(l_panel);
}

}  // namespace qdsmessage_hparty

int CQDSMessage::HandlePartyMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hparty;
    // Lets through 2 and 6 to 13. Minor 5, for instance, is inside the outer range but above 2 and
    // below 6, so it is refused. A new request needs its number admitted here as well as a case
    // below.
    if (IsReadOverflow() || a_pPlayer == nullptr || a_nMinor < kPartyList || a_nMinor > kPartyDismiss ||
        (a_nMinor > kPartyList && a_nMinor < kPartyLeave)) {
        return 0;
    }
    // Every request but the list carries an object id. Leaving reads it too, although its case
    // does not use it, so a leave request without the id is refused by the check that follows.
    const uint32_t l_oidNamed = a_nMinor != kPartyList ? ReadObjectId() : QD_OBJECT_INVALID;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    // May be null when the player controls no creature. Each case has to cope with that, either by
    // its own test or through PartyOf, which returns null for it.
    CQDSCreature* l_pOwn = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    switch (a_nMinor) {
        case kPartyList: {
            CQDSFaction* l_pParty = PartyOf(l_pOwn);
            // Without a party no list is sent, yet the request still counts as handled.
            if (l_pParty != nullptr) {
                const CTavArrayList<uint32_t>& r_members = l_pParty->GetMembers();
                SendPartyList(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), r_members.num, r_members.element,
                              kPartyListMinor, l_pOwn->m_idSelf);
            }
            return 1;
        }
        case kPartyLeave: {
            // The leaver is found through m_nCreatureId and not taken from l_pOwn, the object the
            // player controls at the moment.
            CQDSCreature* l_pLeaving = CreatureById(a_pPlayer->m_nCreatureId);
            // With a single party for the whole server nobody may leave it; the player is told why
            // and the request counts as handled.
            if (OnePartyOnly()) {
                Tell(l_pLeaving, kFeedbackOnePartyLeave, QD_OBJECT_INVALID);
                return 1;
            }
            CQDSFaction* l_pParty = PartyOf(l_pLeaving);
            if (l_pParty == nullptr || !BelongsToPlayer(l_pLeaving)) {
                return 1;
            }
            // The faction may be deleted once emptied: the others are told from a copy.
            const CTavArrayList<uint32_t> l_lstBefore = l_pParty->GetMembers();
            const uint32_t l_oidLeaving = l_pLeaving->m_idSelf;
            l_pParty->RemoveMember(l_oidLeaving);
            // A party of one has nobody else to tell, so the loop does not start. With A, B and C
            // before and C leaving, A and B each hear about C, and C is skipped here because he
            // gets his own line below.
            for (int32_t i = 0; l_lstBefore.num > 1 && i < l_lstBefore.num; ++i) {
                if (l_lstBefore[i] != l_oidLeaving) {
                    Tell(CreatureById(l_lstBefore[i]), kFeedbackMemberLeft, l_oidLeaving);
                }
            }
            Tell(l_pLeaving, kFeedbackYouLeft, QD_OBJECT_INVALID);
            return 1;
        }
        case kPartyRemove: {
            if (l_pOwn == nullptr) {
                return 1;
            }
            if (OnePartyOnly()) {
                Tell(l_pOwn, kFeedbackOnePartyRemove, QD_OBJECT_INVALID);
                return 1;
            }
            CQDSCreature* l_pMember = CreatureById(l_oidNamed);
            CQDSFaction* l_pParty = PartyOf(l_pOwn);
            // Only creatures of players are removed this way; associates go through kPartyDismiss.
            if (l_pMember != nullptr && BelongsToPlayer(l_pMember) && l_pParty != nullptr) {
                // The party the request was about is told, removed or not: a member who removes
                // himself has a party of his own afterwards, and a refused removal leaves the
                // member among those told. The party keeps at least one member, so it stays.
                l_pParty->RemoveMemberOnRequest(l_oidNamed, l_pOwn->m_idSelf);
                TellMembers(l_pParty, kFeedbackMemberRemoved, l_oidNamed);
                Tell(l_pMember, kFeedbackYouWereRemoved, l_oidNamed);
            }
            // Removed or not, the member no longer stands its ground for the party.
            if (l_pMember != nullptr) {
                l_pMember->m_bStandGround = 0;
            }
            return 1;
        }
        case kPartyLeader: {
            CQDSCreature* l_pLeader = CreatureById(l_oidNamed);
            CQDSFaction* l_pParty = PartyOf(l_pOwn);
            // A non-null party implies a non-null l_pOwn, so its id can be read in the next line
            // without a test of its own.
            if (l_pLeader != nullptr && l_pParty != nullptr) {
                l_pParty->SetLeader(l_oidNamed, l_pOwn->m_idSelf);
                TellMembers(l_pParty, kFeedbackNewLeader, l_oidNamed);
            }
            return 1;
        }
        case kPartyInvite: {
            CQDSCreature* l_pInvitee = CreatureById(l_oidNamed);
            // Inviting oneself or an unknown creature is dropped without feedback.
            if (l_pOwn != nullptr && l_pInvitee != nullptr && l_pInvitee != l_pOwn) {
                Invite(*this, l_pOwn, l_pInvitee);
            }
            return 1;
        }
        case kPartyIgnore:
        case kPartyAccept:
        case kPartyDecline: {
            if (l_pOwn == nullptr) {
                return 1;
            }
            // Accepting without naming anyone means the invitation that is open, so the inviter is
            // taken from m_oidInvitedBy. Declining and ignoring use the id exactly as sent.
            const uint32_t l_oidInviter =
                a_nMinor == kPartyAccept && l_oidNamed == QD_OBJECT_INVALID ? l_pOwn->m_oidInvitedBy : l_oidNamed;
            CQDSCreature* l_pInviter = CreatureById(l_oidInviter);
            // The answer codes are 0 for accept, 1 for decline and 2 for ignore.
            const int32_t l_nAnswer = a_nMinor == kPartyAccept ? 0 : (a_nMinor == kPartyDecline ? 1 : 2);
            // The result decides who hears what. Zero means the answer did not take effect, and
            // then only kFeedbackInvitationGone is sent.
            const int l_bAnswered = l_pOwn->AnswerInvitation(l_nAnswer, l_oidInviter);
            if (a_nMinor == kPartyIgnore) {
                if (l_bAnswered != 0) {
                    Tell(l_pOwn, kFeedbackYouIgnore, l_oidInviter);
                    Tell(l_pInviter, kFeedbackIgnored, l_pOwn->m_idSelf);
                } else {
                    Tell(l_pInviter, kFeedbackInvitationGone, l_pOwn->m_idSelf);
                }
            } else if (l_bAnswered == 0) {
                Tell(l_pOwn, kFeedbackInvitationGone, l_oidInviter);
            } else if (a_nMinor == kPartyAccept) {
                // The party is looked up after the answer was applied, so the members told are
                // those it has now.
                TellMembers(PartyOf(l_pInviter), kFeedbackJoined, l_pOwn->m_idSelf);
            } else {
                Tell(l_pOwn, kFeedbackYouDeclined, l_oidInviter);
                Tell(l_pInviter, kFeedbackDeclinedBy, l_pOwn->m_idSelf);
            }
            return 1;
        }
        case kPartyDismiss:
            // The id must still name a creature, and the call goes to the player's own creature,
            // so the request works on that creature's associates.
            if (l_pOwn != nullptr && CreatureById(l_oidNamed) != nullptr) {
                l_pOwn->RemoveAssociate(l_oidNamed);
            }
            return 1;
        default:
            return 0;
    }
}
