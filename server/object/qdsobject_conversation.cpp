// The object's side of a conversation: starting one and letting players join it, the wait-until
// time and the pending step, replies, leaving and ending with the end scripts, the per-update
// range check, one-liners and the nearest object by tag.
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdsobject.h"

namespace qdsobject_conversation {

constexpr int32_t kTalkCodeCannotStart = 33;
// Squared, so that the range check needs no square root: 100 stands for a distance of 10.
constexpr float kTalkStayRangeSquared = 100.0f;
constexpr int32_t kTalkStateInterruptible = 10;

// The feedback message kind that carries its number in integer 9.
constexpr uint32_t kTalkFeedbackById = 11;

// Steps running now: a step asked for from inside another waits for the next update, so that a
// conversation file whose links loop cannot recurse without end.
int g_nRunningConversationSteps = 0;

// Gives null for QD_OBJECT_INVALID, for an unknown id and for an object that is no server object,
// so callers test once.
CQDSObject* TalkerById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CQDWorldTimer* TalkWorldTimer()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
}

// On a server of one party only the first participant of a conversation chooses the replies.
bool IsOnePartyServer()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetInternal()->IsOnePartyOnly();
}

// A player's creature drops what it was doing to talk.
void InterruptForConversation(CQDSCreature* a_pCreature)
{
    if (a_pCreature->GetIsPlayerControlled()) {
        // Read before the state is set to 0, or the test would hold for any state. A state of 9
        // clears the queue; a state of 10 keeps it, yet is still set to 0.
        const bool l_bInterruptible = a_pCreature->m_nStateValue < kTalkStateInterruptible;
        a_pCreature->m_nStateValue = 0;
        if (l_bInterruptible) {
            a_pCreature->ClearAllActions();
        }
    }
}

// The object takes part in the owner's conversation (or owns it, when it is the owner).
void JoinAsTalker(CQDSObject* a_pObject, uint32_t a_oidOwner)
{
    // An owner carries its own id in this field, which is how UpdateConversation and
    // EndConversation tell it from a participant.
    a_pObject->m_oidDialogPartner = a_oidOwner;
    a_pObject->m_nDialogAnimation = 1;
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        InterruptForConversation(l_pCreature);
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION, 1);
    }
}

}  // namespace qdsobject_conversation

using namespace qdsobject_conversation;

// The first call loads the dialog and runs its opening step; while m_pDialog is set, further calls
// only add a player, who is sent the current entry. A partner that is no player can open a
// conversation but not join one. The result is also 1 for a player already taking part and for a
// missing partner of a running conversation.
int CQDSObject::StartConversation(uint32_t a_oidPartner, const CResRef& a_cResRef, int32_t a_nPrivate, int a_bReport)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidPartner) : nullptr;
    if (l_pPlayer == nullptr) {
        a_bReport = 0;
    }
    // Only a private conversation with a player reports to that player alone; -1 addresses
    // everyone.
    const int32_t l_nReportTo = a_nPrivate != 0 && l_pPlayer != nullptr ? l_pPlayer->m_nPlayerId : -1;
    const bool l_bFirst = m_pDialog == nullptr;
    if (l_bFirst) {
        // A time or pause left from an earlier conversation would make ContinueConversation hold
        // back the opening step.
        m_nDialogTimeDay = 0;
        m_nDialogTimeOfDay = 0;
        m_bDialogPendingEnd = 0;
        m_bDialogPaused = 0;
        const CResRef l_cResRef = a_cResRef.IsEmpty() ? GetDialogResRef() : a_cResRef;
        if (l_cResRef.IsEmpty()) {
            if (a_bReport != 0) {
                ReportConversationEvent(l_nReportTo, kTalkCodeCannotStart);
            }
            return 0;
        }
        auto* l_pDialog = new CQDSDialog;
        if (l_pDialog->LoadDialogResource(l_cResRef, 1) == 0) {
            delete l_pDialog;
            return 0;
        }
        l_pDialog->m_nStarterId = a_nPrivate;
        l_pDialog->m_bPartyMode = IsOnePartyServer() ? 1 : 0;
        m_pDialog = l_pDialog;
    }
    CQDSDialog* l_pDialog = m_pDialog;
    // Scripts run further down can end the conversation and so dispose of the dialog while
    // l_pDialog is still in use here, so the hold lasts until the method returns.
    const CQDSDialogHold l_hold(l_pDialog);
    CQDSObject* l_pPartner = TalkerById(a_oidPartner);
    if (l_pPartner == nullptr) {
        if (l_bFirst) {
            // Nobody to talk with: no half-started conversation stays behind.
            m_pDialog = nullptr;
            CQDSDialog::Dispose(l_pDialog);
            return 0;
        }
        return 1;
    }
    if (l_pPlayer != nullptr) {
        if (l_pDialog->IsPlayerInDialog(a_oidPartner) != 0) {
            return 1;
        }
        l_pDialog->AddParticipant(l_pPlayer->m_nPlayerId, a_oidPartner, l_pPartner->GetGender());
        if (l_bFirst) {
            l_pDialog->SetPartner(a_oidPartner, l_pPartner->GetGender());
        }
    } else {
        if (!l_bFirst) {
            return 0;
        }
        l_pDialog->SetPartner(a_oidPartner, l_pPartner->GetGender());
    }
    JoinAsTalker(l_pPartner, m_idSelf);
    if (!l_bFirst) {
        // l_pPlayer is not null here: in a running conversation a partner without a player has
        // already returned above.
        return l_pDialog->SendDialogEntry(this, l_pPlayer->m_nPlayerId, l_pDialog->m_nCurrentEntry, 0);
    }
    JoinAsTalker(this, m_idSelf);
    l_pDialog->m_oidOwner = m_idSelf;
    const int32_t l_nStart = l_pDialog->GetStartEntry(this);
    int l_nResult = 0;
    if (l_pDialog->IsEnded() != 0) {
        // A condition script ended it already, end script and all.
    } else if (l_nStart < 0) {
        // No opening line applies: the conversation never began, so no end script runs.
        m_pDialog = nullptr;
        CQDSDialog::Dispose(l_pDialog);
    } else {
        l_nResult = ContinueConversation(l_nStart, a_bReport);
    }
    if (l_nResult == 0 && a_bReport != 0) {
        ReportConversationEvent(l_nReportTo, kTalkCodeCannotStart);
    }
    return l_nResult;
}

// Runs a step now or parks it for UpdateConversation. It is parked during a pause, before the
// stored time and while a step of any object is running, since the counter is shared. Day 0 with
// time 0 means no wait; a stored time without a world timer counts as not yet due. A parked step
// returns 1 as well, so 1 does not mean that the step has run.
int CQDSObject::ContinueConversation(int32_t a_nStep, int a_bFlag)
{
    if (m_pDialog == nullptr) {
        return 0;
    }
    bool l_bDue = m_nDialogTimeDay == 0 && m_nDialogTimeOfDay == 0;
    if (!l_bDue) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        if (CQDWorldTimer* l_pTimer = TalkWorldTimer()) {
            l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
            l_bDue = l_pTimer->CompareWorldTimes(l_nDay, l_nTime, m_nDialogTimeDay, m_nDialogTimeOfDay) >= 0;
        }
    }
    if (m_bDialogPaused != 0 || !l_bDue || g_nRunningConversationSteps > 0) {
        m_bDialogPendingEnd = 1;
        m_nDialogPendingReply = a_nStep;
        return 1;
    }
    CQDSDialog* l_pDialog = m_pDialog;
    const CQDSDialogHold l_hold(l_pDialog);
    // The flag travels with an entry as the value of its spoken line.
    ++g_nRunningConversationSteps;
    const int l_nGoesOn = a_nStep == -1 ? l_pDialog->AbortStep() : l_pDialog->RunStep(this, a_nStep, a_bFlag);
    --g_nRunningConversationSteps;
    // A script in the step may have ended this conversation or put another in its place, so the
    // end is handled here only while l_pDialog is still the current one.
    if (l_nGoesOn == 0 && l_pDialog->IsEnded() == 0 && m_pDialog == l_pDialog) {
        FinishConversation(0);
    }
    return 1;
}

int CQDSObject::AbortConversation()
{
    // Step -1 stands for the abort and passes the same tests, so an abort asked for during a pause
    // waits too.
    return ContinueConversation(-1, 0);
}

// Unlike ContinueConversation, this passes the reply on without looking at the pause or the stored
// time. A result of 1 says that there was a conversation, not that it goes on.
int CQDSObject::HandleDialogReply(int32_t a_nPlayerId, uint32_t a_nLink, uint32_t a_nEntry, int a_bLeave)
{
    if (m_pDialog == nullptr) {
        return 0;
    }
    CQDSDialog* l_pDialog = m_pDialog;
    const CQDSDialogHold l_hold(l_pDialog);
    if (l_pDialog->HandleReply(a_nPlayerId, a_nLink, a_nEntry, this, a_bLeave) == 0 && l_pDialog->IsEnded() == 0 &&
        m_pDialog == l_pDialog) {
        FinishConversation(0);
    }
    return 1;
}

void CQDSObject::SetConversationDelay(float a_fSeconds)
{
    CQDWorldTimer* l_pTimer = TalkWorldTimer();
    if (l_pTimer == nullptr) {
        return;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    uint32_t l_nSumDay = 0;
    uint32_t l_nSumTime = 0;
    l_pTimer->AddWorldTimes(l_nDay, l_nTime, l_pTimer->ConvertSecondsToDays(a_fSeconds),
                            l_pTimer->ConvertSecondsToTimeOfDay(a_fSeconds), &l_nSumDay, &l_nSumTime);
    // The extra unit puts the time after the present one even for a delay of 0. It also keeps a
    // sum of day 0 and time 0 from being stored as it is, which would read as no wait. A sum of
    // day 3, time 2500 is stored as day 3, time 2501.
    l_pTimer->AddWorldTimes(l_nSumDay, l_nSumTime, 0, 1, &m_nDialogTimeDay, &m_nDialogTimeOfDay);
}

// The argument decides whether a pause outlives the conversation: EndConversation passes 1 and
// clears it, while a conversation that runs out passes 0 and leaves it.
void CQDSObject::FinishConversation(int a_bClearPause)
{
    CQDSDialog* l_pDialog = m_pDialog;
    if (l_pDialog == nullptr) {
        return;
    }
    // Taken off first, so that an end script that ends conversations cannot end this one twice,
    // and marked, so that a step still running on it stops.
    m_pDialog = nullptr;
    l_pDialog->MarkEnded();
    const CResRef l_cScript = l_pDialog->GetEndScript();
    CQDSDialog::RunScript(this, l_cScript);
    m_nDialogTimeDay = 0;
    m_nDialogTimeOfDay = 0;
    m_bDialogPendingEnd = 0;
    if (a_bClearPause != 0) {
        m_bDialogPaused = 0;
    }
    CQDSDialog::Dispose(l_pDialog);
}

// An owner runs its parked step once it is due; a participant checks that it is still near the
// owner. The result is 1 while the object takes part and 0 when it does not or has just left.
int CQDSObject::UpdateConversation()
{
    if (m_oidDialogPartner == QD_OBJECT_INVALID) {
        return 0;
    }
    if (m_oidDialogPartner == m_idSelf) {
        if (m_bDialogPaused != 0 || m_bDialogPendingEnd == 0 || m_pDialog == nullptr) {
            return 1;
        }
        if (m_nDialogTimeDay != 0 || m_nDialogTimeOfDay != 0) {
            CQDWorldTimer* l_pTimer = TalkWorldTimer();
            uint32_t l_nDay = 0;
            uint32_t l_nTime = 0;
            if (l_pTimer == nullptr) {
                return 1;
            }
            l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
            if (l_pTimer->CompareWorldTimes(l_nDay, l_nTime, m_nDialogTimeDay, m_nDialogTimeOfDay) < 0) {
                return 1;
            }
        }
        // Cleared before the step runs, because the step may park a new one, and clearing
        // afterwards would wipe that request.
        m_bDialogPendingEnd = 0;
        if (m_nDialogPendingReply == -1) {
            AbortConversation();
        } else {
            ContinueConversation(m_nDialogPendingReply, 0);
        }
        return 1;
    }
    CQDSObject* l_pOwner = TalkerById(m_oidDialogPartner);
    if (l_pOwner != nullptr && l_pOwner->m_oidArea == m_oidArea) {
        float l_fSquared = 0.0f;
        // Height counts as well: offsets of 6, 8 and 0 give 100 and the object stays, while 6, 8
        // and 1 give 101 and it leaves.
        for (int i = 0; i < 3; ++i) {
            const float l_fDelta = l_pOwner->m_vPosition[i] - m_vPosition[i];
            l_fSquared += l_fDelta * l_fDelta;
        }
        if (l_fSquared <= kTalkStayRangeSquared) {
            return 1;
        }
    }
    if (CQDSCreature* l_pCreature = AsServerCreature()) {
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION, 0);
    }
    // A creature whose talking flag was already off still has to leave.
    if (m_oidDialogPartner != QD_OBJECT_INVALID) {
        EndConversation();
    }
    return 0;
}

// An owner ends the conversation for everyone. A participant takes itself out, and the owner's
// conversation ends with it if this was the partner in one without players or if RemovePlayer
// returns 0.
int CQDSObject::EndConversation()
{
    if (AsServerCreature() != nullptr) {
        SetLockOrientationToObject(QD_OBJECT_INVALID);
    }
    if (m_oidDialogPartner == QD_OBJECT_INVALID) {
        return 0;
    }
    if (m_oidDialogPartner == m_idSelf) {
        if (m_pDialog == nullptr) {
            return 0;
        }
        FinishConversation(1);
        return 1;
    }
    CQDSObject* l_pOwner = TalkerById(m_oidDialogPartner);
    // Free before the owner is asked: ending its conversation releases this object again.
    SetConversationPartner(QD_OBJECT_INVALID);
    if (l_pOwner != nullptr && l_pOwner != this && l_pOwner->m_pDialog != nullptr) {
        CQDSDialog* l_pDialog = l_pOwner->m_pDialog;
        if (l_pDialog->GetPlayerCount() == 0 && l_pDialog->GetPartnerId() == m_idSelf) {
            l_pOwner->EndConversation();
        } else if (l_pDialog->RemovePlayer(m_idSelf) == 0) {
            l_pOwner->EndConversation();
        }
    }
    return 1;
}

void CQDSObject::SetConversationPartner(uint32_t a_oidPartner)
{
    m_oidDialogPartner = a_oidPartner;
    // Compared before m_nDialogAnimation is reset, so that a creature playing some other animation
    // by now keeps it.
    if (a_oidPartner == QD_OBJECT_INVALID && AsServerCreature() != nullptr && m_nAnimation == m_nDialogAnimation) {
        SetAnimation(1);
    }
    m_nDialogAnimation = 1;
}

void CQDSObject::ReportConversationEvent(int32_t a_nPlayerId, int32_t a_nCode)
{
    // The code is the number of the feedback line about the object; -1 reaches every player.
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pWriter == nullptr) {
        return;
    }
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, m_idSelf);
    l_record.SetInteger(9, a_nCode);
    l_pWriter->SendFeedbackMessage(static_cast<uint32_t>(a_nPlayerId), kTalkFeedbackById, &l_record, nullptr);
}

uint32_t CQDSObject::GetNearestObjectByTag(const CTavString& a_sTag, float a_fRadius)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr || a_sTag.IsEmpty()) {
        return QD_OBJECT_INVALID;
    }
    uint32_t l_oidBest = QD_OBJECT_INVALID;
    float l_fBest = 0.0f;
    uint32_t l_oid = QD_OBJECT_INVALID;
    for (int l_bMore = l_pArea->GetFirstObjectInArea(l_oid); l_bMore != 0; l_bMore = l_pArea->GetNextObjectInArea(l_oid)) {
        CQDSObject* l_pObject = TalkerById(l_oid);
        if (l_pObject == nullptr || l_pObject->m_oidArea != m_oidArea || l_pObject->m_sTag != a_sTag) {
            continue;
        }
        float l_fSquared = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float l_fDelta = l_pObject->m_vPosition[i] - m_vPosition[i];
            l_fSquared += l_fDelta * l_fDelta;
        }
        // A radius of 0 or less sets no limit. With a radius of 5 a squared distance of 25 is
        // accepted and 26 is not.
        if (a_fRadius > 0.0f && l_fSquared > a_fRadius * a_fRadius) {
            continue;
        }
        // The first match is taken whatever its distance, since l_fBest means nothing before it.
        // Among equal distances the later object wins.
        if (l_oidBest == QD_OBJECT_INVALID || l_fSquared <= l_fBest) {
            l_oidBest = l_oid;
            l_fBest = l_fSquared;
        }
    }
    return l_oidBest;
}

// Works on a local dialog and does not set m_pDialog, so the object does not become the owner of a
// conversation. The result is 0 when there is no resource name, the resource does not load or no
// opening line applies.
int CQDSObject::SpeakOneLiner(const CResRef& a_cResRef, uint32_t a_oidListener)
{
    const CResRef l_cResRef = a_cResRef.IsEmpty() ? GetDialogResRef() : a_cResRef;
    if (l_cResRef.IsEmpty()) {
        return 0;
    }
    CQDSDialog l_dialog;
    if (l_dialog.LoadDialogResource(l_cResRef, 0) == 0) {
        return 0;
    }
    CTavLocString l_sText;
    CResRef l_cSound;
    CResRef l_cScript;
    if (l_dialog.GetStartEntryOneLiner(this, l_sText, l_cSound, l_cScript) == 0) {
        return 0;
    }
    CQDSObject* l_pListener = TalkerById(a_oidListener);
    const uint8_t l_nGender = l_pListener != nullptr ? l_pListener->GetGender() : 0;
    // A one-liner has no participants: every player near the speaker hears it.
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr) {
        CQDSConversationLine l_line;
        l_line.m_oidSpeaker = m_idSelf;
        l_line.m_sLine = l_sText;
        l_line.m_nGender = l_nGender;
        l_line.m_cSound = l_cSound;
        l_pWriter->SendConversationLine(l_line);
    }
    // Runs after the line has been sent, and also when there was no message writer to send it.
    CQDSDialog::RunScript(this, l_cScript);
    return 1;
}
