// Player characters and their parties: whom a creature likes in player-versus-player areas, and
// the party invitations it sent, received and ignores, each with its lifetime in world time.
#include "gamerules/qdfeedbackmessage.h"
#include "qdscreature_relations.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsfaction.h"

namespace qdscreature_pvp {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// UpdateInvitations sends this to the invited creature when an invitation lapses, with the
// inviter's id as object 0 of the message.
constexpr uint16_t kPvpFeedbackInvitationExpired = 43;

// A familiar under possession counts as player-controlled even though its own player flag is not
// set. ClearPartyHostilities applies this test to both leaders before it touches either party.
bool PvpControlledByPlayer(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_bPlayerCharacter != 0 || a_pCreature->GetIsPossessedFamiliar();
}

// Stamps the object with the current world time, the pair that PvpExpired later measures from.
// Sent invitations and ignored inviters are both built here, so the two lists age by the same
// clock.
CQDSCreature::CQDSTimedEntry PvpStampedEntry(uint32_t a_oidObject)
{
    CQDSCreature::CQDSTimedEntry l_entry;
    l_entry.m_oidObject = a_oidObject;
    qdscreature_relations::WorldNow(l_entry.m_nDay, l_entry.m_nTime);
    return l_entry;
}

// The comparison is strict, so an entry exactly as old as its lifetime is still live. Without a
// world timer the age comes back as 0 and nothing expires.
bool PvpExpired(const CQDSCreature::CQDSTimedEntry& a_entry, uint32_t a_nLifetime)
{
    return qdscreature_relations::WorldMillisecondsSince(a_entry.m_nDay, a_entry.m_nTime) > a_nLifetime;
}

// 1 when a live entry for the object is left; expired ones for it are dropped on the way.
int PvpFindLive(CTavArrayList<CQDSCreature::CQDSTimedEntry>* a_pList, uint32_t a_oidObject, uint32_t a_nLifetime)
{
    // The lists are created on the first add, so a null list means that nothing was ever recorded.
    if (a_pList == nullptr) {
        return 0;
    }
    // Walking from the end lets RemoveAt run without skipping an entry, and it meets the most
    // recently added match first. The search stops at the first live match, so older duplicates
    // behind it are left for UpdateInvitations to expire.
    for (int32_t i = a_pList->num - 1; i >= 0; --i) {
        if ((*a_pList)[i].m_oidObject != a_oidObject) {
            continue;
        }
        if (!PvpExpired((*a_pList)[i], a_nLifetime)) {
            return 1;
        }
        a_pList->RemoveAt(i);
    }
    return 0;
}

}  // namespace qdscreature_pvp

using namespace qdscreature_pvp;

// Builds a fresh list with one entry for each connected player's creature other than this one, and
// any earlier list with its flags is thrown away. It fills this creature's side only: the other
// players need AddPVPListEntry for this creature before a mirrored flag can reach them.
void CQDSCreature::InitialisePVPList()
{
    // The list is created before the server is looked up, so a failed lookup leaves an empty list
    // rather than none. GetPVPListFlag answers 1 in either case.
    m_pPVPList = std::make_unique<CTavArrayList<CQDSPVPEntry>>();
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        Log(CTavString("CQDSCreature::InitialisePVPList - Unable to obtain player list\n"));
        return;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pPos = r_players.GetHeadPos(); l_pPos != nullptr;) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pPos);
        // This is what moves the loop on, as the loop header has no step. It must run whether or
        // not the player yields a usable creature id.
        r_players.GetNext(l_pPos);
        const uint32_t l_oidCreature = l_pPlayer != nullptr ? l_pPlayer->GetGameObjectId() : QD_OBJECT_INVALID;
        if (l_oidCreature != QD_OBJECT_INVALID && l_oidCreature != m_idSelf) {
            AddPVPListEntry(l_oidCreature);
        }
    }
}

// Does not look for an existing entry, so callers should add an object once. With duplicates,
// SetPVPListFlag would write to each of them while RemovePVPListEntry would take away just one.
void CQDSCreature::AddPVPListEntry(uint32_t a_oidObject)
{
    if (m_pPVPList == nullptr) {
        return;
    }
    CQDSPVPEntry l_entry;
    l_entry.m_oidObject = a_oidObject;
    m_pPVPList->Add(l_entry);
}

void CQDSCreature::RemovePVPListEntry(uint32_t a_oidObject)
{
    if (m_pPVPList == nullptr) {
        return;
    }
    for (int32_t i = m_pPVPList->num - 1; i >= 0; --i) {
        if ((*m_pPVPList)[i].m_oidObject == a_oidObject) {
            m_pPVPList->RemoveAt(i);
            return;
        }
    }
}

// An object without an entry counts as liked, and so does every object while there is no list.
// GetPVPReputation turns a nonzero flag into a base of 50 and a zero flag into 0.
int32_t CQDSCreature::GetPVPListFlag(uint32_t a_oidObject)
{
    if (m_pPVPList == nullptr) {
        return 1;
    }
    for (int32_t i = 0; i < m_pPVPList->num; ++i) {
        if ((*m_pPVPList)[i].m_oidObject == a_oidObject) {
            return (*m_pPVPList)[i].m_bLike;
        }
    }
    return 1;
}

// Sets how this creature regards the other one and, when mirrored, how the other regards this one.
// Own entries are updated before the other creature is looked up, so the flag is stored even if
// that object no longer resolves.
void CQDSCreature::SetPVPListFlag(uint32_t a_oidObject, int32_t a_bFlag, int32_t a_bMirror)
{
    if (m_pPVPList != nullptr) {
        for (int32_t i = 0; i < m_pPVPList->num; ++i) {
            if ((*m_pPVPList)[i].m_oidObject == a_oidObject) {
                (*m_pPVPList)[i].m_bLike = a_bFlag;
            }
        }
    }
    CQDSCreature* l_pOther = CreatureById(a_oidObject);
    if (l_pOther == nullptr) {
        return;
    }
    // The mirrored write looks for this creature's id in the other's list. If no entry is there,
    // none is created and the other side keeps its default of liked.
    if (a_bMirror != 0 && l_pOther->m_pPVPList != nullptr) {
        for (int32_t i = 0; i < l_pOther->m_pPVPList->num; ++i) {
            if ((*l_pOther->m_pPVPList)[i].m_oidObject == m_idSelf) {
                (*l_pOther->m_pPVPList)[i].m_bLike = a_bFlag;
            }
        }
    }
    // Making peace also ends fights already under way between the parties. Only the value 1 does
    // this; another nonzero flag still reads as liked but leaves hostilities running.
    if (a_bFlag == 1) {
        l_pOther->ClearPartyHostilities(m_idSelf);
    }
}

// Wipes the personal grudges between two player parties and stops what their associates are doing.
// SetPVPListFlag calls it on the other creature with its own id, so "this" is the creature being
// made peace with. Both leaders must be player-controlled, otherwise nothing changes.
void CQDSCreature::ClearPartyHostilities(uint32_t a_oidOther)
{
    if (!PvpControlledByPlayer(this)) {
        Log(CTavString("This creature is an NPC; returning\n"));
        return;
    }
    CQDSCreature* l_pOther = CreatureById(a_oidOther);
    if (l_pOther == nullptr || !PvpControlledByPlayer(l_pOther)) {
        Log(CTavString("Target is an NPC; returning\n"));
        return;
    }
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        CQDSCreature* l_pOwn = CreatureById(m_lstAssociates[i]);
        if (l_pOwn == nullptr) {
            continue;
        }
        // Pairs each associate of this creature with the other leader's associates of types 1 to
        // 8. Grudges are removed in both directions, because each creature keeps its own list.
        for (uint16_t l_nType = 1; l_nType <= 8; ++l_nType) {
            if (CQDSCreature* l_pTheirs = CreatureById(l_pOther->GetAssociateId(l_nType, 1))) {
                l_pOwn->RemovePersonalReputation(l_pTheirs->m_idSelf);
                l_pTheirs->RemovePersonalReputation(l_pOwn->m_idSelf);
                l_pTheirs->ClearAllActions();
            }
        }
        // The other leader may hold a grudge against this associate as well. The opposite case,
        // this leader against the other's associates, is handled by the second loop below.
        l_pOther->RemovePersonalReputation(l_pOwn->m_idSelf);
        l_pOwn->ClearAllActions();
    }
    for (uint16_t l_nType = 1; l_nType <= 8; ++l_nType) {
        const uint32_t l_oidTheirs = l_pOther->GetAssociateId(l_nType, 1);
        // The id is enough here, as RemovePersonalReputation compares ids and still works when the
        // associate no longer resolves to a creature.
        if (l_oidTheirs != QD_OBJECT_INVALID) {
            RemovePersonalReputation(l_oidTheirs);
        }
    }
    ClearActionsAgainstPlayers();
    l_pOther->ClearActionsAgainstPlayers();
}

// The time is stamped even when the flag is cleared. UpdateInvitations reads it only while the
// flag is set, so the stamp of a cleared flag has no effect.
void CQDSCreature::SetInvitationPending(int32_t a_bValue)
{
    m_bInvitationPending = a_bValue;
    qdscreature_relations::WorldNow(m_nInvitationDay, m_nInvitationTime);
}

void CQDSCreature::AddSentInvitation(uint32_t a_oidInvited)
{
    if (m_pSentInvitations == nullptr) {
        m_pSentInvitations = std::make_unique<CTavArrayList<CQDSTimedEntry>>();
    }
    // Inviting the same creature again adds a second, newer entry, which in effect renews the
    // invitation. AnswerInvitation removes all of them together.
    m_pSentInvitations->Add(PvpStampedEntry(a_oidInvited));
}

// Asked of the inviter, with the id of the invited creature. The question can change the list,
// since expired entries met during the search are removed.
int CQDSCreature::IsInvitationValid(uint32_t a_oidInvited)
{
    return PvpFindLive(m_pSentInvitations.get(), a_oidInvited, kInvitationLifetime);
}

void CQDSCreature::AddIgnoredInviter(uint32_t a_oidInviter)
{
    if (m_pIgnoredInviters == nullptr) {
        m_pIgnoredInviters = std::make_unique<CTavArrayList<CQDSTimedEntry>>();
    }
    m_pIgnoredInviters->Add(PvpStampedEntry(a_oidInviter));
}

int CQDSCreature::IsIgnoringInviter(uint32_t a_oidInviter)
{
    return PvpFindLive(m_pIgnoredInviters.get(), a_oidInviter, kIgnoreLifetime);
}

// Runs on the invited creature. The inviter must still exist, hold a live invitation for this
// creature and be the one recorded in m_oidInvitedBy; otherwise the result is 0 and the answer has
// no effect.
int CQDSCreature::AnswerInvitation(int32_t a_nAnswer, uint32_t a_oidInviter)
{
    CQDSCreature* l_pInviter = CreatureById(a_oidInviter);
    if (l_pInviter == nullptr || l_pInviter->IsInvitationValid(m_idSelf) == 0 || a_oidInviter != m_oidInvitedBy) {
        return 0;
    }
    switch (a_nAnswer) {
    case 0: {
        CQDSFaction* l_pFaction = l_pInviter->GetFaction();
        // Leaving here skips the cleanup below, so the invitation stays open when the inviter has
        // no faction to join.
        if (l_pFaction == nullptr) {
            return 0;
        }
        l_pFaction->AddMember(m_idSelf, 0);
        break;
    }
    case 1:
        break;
    // Answer 2 refuses like answer 1 and also records the inviter, so that IsIgnoringInviter
    // returns 1 until kIgnoreLifetime has passed.
    case 2:
        AddIgnoredInviter(a_oidInviter);
        break;
    default:
        return 0;
    }
    if (CTavArrayList<CQDSTimedEntry>* l_pSent = l_pInviter->m_pSentInvitations.get()) {
        // All entries for this creature go, not just the newest. A leftover duplicate would keep
        // IsInvitationValid true after the answer.
        for (int32_t i = l_pSent->num - 1; i >= 0; --i) {
            if ((*l_pSent)[i].m_oidObject == m_idSelf) {
                l_pSent->RemoveAt(i);
            }
        }
    }
    SetInvitationPending(0);
    m_oidInvitedBy = QD_OBJECT_INVALID;
    return 1;
}

// Expires sent invitations, ignored inviters and the creature's own pending flag. A nonzero
// argument withdraws every sent invitation whatever its age; the other two still go by time.
void CQDSCreature::UpdateInvitations(int a_bAll)
{
    if (CTavArrayList<CQDSTimedEntry>* l_pSent = m_pSentInvitations.get()) {
        for (int32_t i = l_pSent->num - 1; i >= 0; --i) {
            if (a_bAll == 0 && !PvpExpired((*l_pSent)[i], kInvitationLifetime)) {
                continue;
            }
            // The id is copied out first because the entry is gone after RemoveAt.
            const uint32_t l_oidInvited = (*l_pSent)[i].m_oidObject;
            l_pSent->RemoveAt(i);
            if (CQDSCreature* l_pInvited = CreatureById(l_oidInvited)) {
                l_pInvited->SetInvitationPending(0);
                auto* l_pRecord = new CQDFeedbackMessage;
                l_pRecord->SetObjectID(0, m_idSelf);
                l_pInvited->SendFeedbackMessage(kPvpFeedbackInvitationExpired, l_pRecord, nullptr);
            }
        }
    }
    if (CTavArrayList<CQDSTimedEntry>* l_pIgnored = m_pIgnoredInviters.get()) {
        for (int32_t i = l_pIgnored->num - 1; i >= 0; --i) {
            if (PvpExpired((*l_pIgnored)[i], kIgnoreLifetime)) {
                l_pIgnored->RemoveAt(i);
            }
        }
    }
    // The invited side times out by its own stamp, so the flag clears even if the inviter has
    // vanished and never withdraws the invitation.
    if (m_bInvitationPending != 0 &&
        qdscreature_relations::WorldMillisecondsSince(m_nInvitationDay, m_nInvitationTime) > kInvitationLifetime) {
        m_bInvitationPending = 0;
    }
}
