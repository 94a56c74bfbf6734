// The conversation and item hand-over actions (24 start a conversation, 34 give an item, 35 take
// an item). A creature that stands too far away first walks: the handler puts the walk and itself
// again at the head of the queue. Conversations start through the target's conversation event;
// items move through the acquire operations of the recipient's kind.
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsobject_handover {

// Numbers passed to AddActionToFront. With 24 and 34 a handler puts itself back on the queue after
// a walk; 17 and 49 are the helper steps that a give places between its walk and its retry.
constexpr uint32_t kActionConversation = 24;
constexpr uint32_t kActionGive = 34;
constexpr uint32_t kActionMoveToObjectInRange = 17;
constexpr uint32_t kActionFacePoint = 49;
constexpr uint32_t kScriptEventConversation = 7;
constexpr uint32_t kActivityStealth = 1;
// The refusals a possessed familiar gets, one for each of the three actions. Each handler sends
// its own and fails before it touches the queue or an item.
constexpr uint16_t kFeedbackFamiliarTalk = 178;
constexpr uint16_t kFeedbackFamiliarGive = 179;
constexpr uint16_t kFeedbackFamiliarTake = 180;
constexpr uint16_t kFeedbackTooFar = 58;
constexpr uint16_t kFeedbackBusy = 59;
constexpr uint16_t kFeedbackInCombat = 152;
constexpr uint16_t kFeedbackCursed = 246;
constexpr int32_t kBaseItemGold = 76;
// Squared, so a limit of 10. It applies to a conversation without the walk flag; the test is
// strictly greater, so a target exactly 10 away is still accepted.
constexpr float kTalkRangeSquared = 100.0f;
// Squared too: a give runs when the approach point is more than 5 away. At 6 away (36 > 25) the
// creature runs, at 4 away (16) it walks.
constexpr float kRunSquared = 25.0f;
// Bounds the climb through possessors in HoldsItem, which also ends the loop if two containers
// should ever name each other.
constexpr int kMaxContainerDepth = 8;

// Null stands for the invalid id, an id the application cannot resolve, an object that is no
// server object, and a missing application. Callers need a single null test for all of these.
CQDSObject* ObjectOfId(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
}

void Feedback(CQDSCreature* a_pCreature, uint16_t a_nNumber)
{
    if (a_pCreature != nullptr) {
        a_pCreature->SendFeedbackMessage(a_nNumber, nullptr, nullptr);
    }
}

// Whether a player may join a conversation that is already in progress: on a server whose
// players all form one party ([Server Options] "One Party Only", the command line's -oneparty) a
// running conversation is the party's. Without an options record the setting's default, on, holds.
bool ServerLetsPlayersJoinConversations()
{
    CServerTavApp* l_pApp = App();
    const CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    return l_pOptions == nullptr || l_pOptions->m_bOnePartyOnly != 0;
}

// Leaves out the root, so compare the result with squared limits only. Offsets of 3, 4 and 0 give
// 25, a distance of 5.
float SquaredDistance(const float* a_vFirst, const float* a_vSecond)
{
    float l_fSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float l_fDelta = a_vFirst[i] - a_vSecond[i];
        l_fSquared += l_fDelta * l_fDelta;
    }
    return l_fSquared;
}

// When GetUseRange answers 0, the target's own position becomes the point to walk to. The distance
// is not set here in that case, which is why callers start it at 0 before the call.
void ApproachPoint(CQDSCreature* a_pCreature, CQDSObject* a_pTarget, float* r_vPoint, float& r_fDistance)
{
    if (a_pCreature->GetUseRange(a_pTarget->m_idSelf, r_vPoint, r_fDistance) == 0) {
        for (int k = 0; k < 3; ++k) {
            r_vPoint[k] = a_pTarget->m_vPosition[k];
        }
    }
}

// The object holds the item itself or in a container it holds.
bool HoldsItem(uint32_t a_oidHolder, const CQDSItem* a_pItem)
{
    CServerTavApp* l_pApp = App();
    uint32_t l_oidPossessor = a_pItem->m_oidPossessor;
    // Each round climbs one container. For an item in a bag that the holder carries, the first
    // round sees the bag and the second finds the holder. An item nested beyond the limit counts
    // as not held.
    for (int l_nDepth = 0; l_nDepth < kMaxContainerDepth && l_oidPossessor != QD_OBJECT_INVALID; ++l_nDepth) {
        if (l_oidPossessor == a_oidHolder) {
            return true;
        }
        CQDSItem* l_pContainer = l_pApp != nullptr ? l_pApp->GetItemById(l_oidPossessor) : nullptr;
        // The chain climbs through items only; a possessor of another kind that is not the holder
        // ends the search.
        if (l_pContainer == nullptr) {
            return false;
        }
        l_oidPossessor = l_pContainer->m_oidPossessor;
    }
    return false;
}

// A creature's acquire: the item must still be with its previous holder, which gives it up.
int CreatureTakesItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint32_t a_oidPreviousHolder, int a_bFeedback)
{
    // The comparison is with the direct possessor: for an item inside a bag the caller must pass
    // the bag's id, not that of the creature carrying it. A take queued before the item changed
    // hands is refused here, with nothing altered.
    if (a_pItem == nullptr || a_pCreature->m_pItemRepository == nullptr || a_pItem->m_oidPossessor != a_oidPreviousHolder) {
        return 0;
    }
    // An item without a possessor, passed with the invalid id, resolves to no holder. There is
    // then nothing to remove it from and it goes straight to the acquire.
    if (CQDSObject* l_pHolder = ObjectOfId(a_oidPreviousHolder)) {
        // Without this test an item the creature already holds directly would be removed and
        // acquired again.
        if (l_pHolder == a_pCreature) {
            return 0;
        }
        // The removal must precede the acquire, or the item would be listed with two holders at
        // once. Each kind of holder gives it up through its own call.
        if (CQDSCreature* l_pOther = l_pHolder->AsServerCreature()) {
            CreatureRemoveItem(l_pOther, a_pItem, a_bFeedback, 0);
        } else if (CQDSPlaceable* l_pPlaceable = l_pHolder->AsServerPlaceable()) {
            l_pPlaceable->RemoveItem(a_pItem, 0);
        } else if (CQDSItem* l_pContainer = l_pHolder->AsServerItem();
                   l_pContainer != nullptr && l_pContainer->m_pItemRepository != nullptr) {
            l_pContainer->m_pItemRepository->RemoveItem(a_pItem);
        }
    }
    CQDSItem* l_pItem = a_pItem;
    return a_pCreature->AcquireItem(l_pItem, a_oidPreviousHolder, CQDSItemRepository::kAnyCell,
                               CQDSItemRepository::kAnyCell, a_bFeedback);
}

// The format must hold two conversions for unsigned 32-bit values, since the two ids are read
// through it in the order given.
void LogObjectLine(const char* a_pFormat, uint32_t a_oidFirst, uint32_t a_oidSecond)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_oidFirst, a_oidSecond);
    Log(l_sLine);
}

}  // namespace qdsobject_handover

// Parameters are the target, the dialog's name, a join value, the walk flag and the greeting flag.
// The handler checks both sides, walks if asked to, settles what becomes of a conversation the
// target is already in, and then queues an event to the target. ACTION_COMPLETE therefore means
// that a walk or the event was queued, not that the talk has begun.
int CQDSObject::RunStartConversationAction(CQDSActionNode* a_pNode)
{
    using namespace qdsobject_handover;
    CQDSCreature* l_pCreature = AsServerCreature();
    if (l_pCreature != nullptr && l_pCreature->GetIsPossessedFamiliar()) {
        Feedback(l_pCreature, kFeedbackFamiliarTalk);
        return ACTION_FAILED;
    }
    if (IsDead() || IsDying()) {
        // The orientation lock is released here and for a missing or dead target, so that the
        // actor does not stay turned towards a partner it will not talk to.
        SetLockOrientationToObject(QD_OBJECT_INVALID);
        return ACTION_FAILED;
    }
    uint32_t l_oidTarget = a_pNode->GetObjectId(0);
    CQDSObject* l_pTarget = ObjectOfId(l_oidTarget);
    if (l_pTarget == nullptr || l_pTarget->IsDead() || l_pTarget->IsDying()) {
        SetLockOrientationToObject(QD_OBJECT_INVALID);
        return ACTION_FAILED;
    }
    const CTavString* l_pResRef = a_pNode->GetString(1);
    // A null parameter is replaced with an empty string, because the requeue and the event both
    // need an object to refer to.
    CTavString l_sResRef = l_pResRef != nullptr ? *l_pResRef : CTavString();
    int32_t l_nJoin = a_pNode->GetInteger(2);
    int32_t l_bWalk = a_pNode->GetInteger(3);
    int32_t l_bGreeting = a_pNode->GetInteger(4);
    // False for actors that are not creatures as well. It decides who gets feedback and who may
    // join a running conversation.
    const bool l_bPlayerActor = l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled();

    if (l_pCreature != nullptr) {
        // As any action that is not a combat one: the combat modes end.
        l_pCreature->ResetActivitiesForAction(0);
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION | kActivityStealth, 0);
        // If the conversation flag is still set after SetActivity, the old conversation is ended
        // and the bit cleared by hand, so that the actor does not enter the new one still marked
        // by the old.
        if ((l_pCreature->m_nActivityFlags & CQDSCreature::ACTIVITY_CONVERSATION) != 0) {
            EndConversation();
            l_pCreature->m_nActivityFlags &= ~CQDSCreature::ACTIVITY_CONVERSATION;
        }
        // A requeued action arrives here after its walk, since the walk branch stores the flag as
        // 0. The plain distance limit then decides.
        if (l_bWalk == 0) {
            if (SquaredDistance(m_vPosition, l_pTarget->m_vPosition) > kTalkRangeSquared) {
                if (l_bPlayerActor) {
                    Feedback(l_pCreature, kFeedbackTooFar);
                }
                return ACTION_FAILED;
            }
        } else if (l_pTarget->m_oidArea != m_oidArea || l_pCreature->GetIsInUseRange(l_oidTarget, 1.0f, 0) == 0) {
            float l_vPoint[3];
            float l_fDistance = 0.0f;
            ApproachPoint(l_pCreature, l_pTarget, l_vPoint, l_fDistance);
            const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
            // Storing 0 keeps a creature that could not get close enough from walking again and
            // again: the second pass fails on distance instead.
            int32_t l_bNoWalk = 0;
            // Insertion at the front reverses the order: the retry goes in first and the walk
            // second, so the walk runs first.
            AddActionToFront(kActionConversation, l_nGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                              {CQDSActionNode::PARAM_STRING, &l_sResRef},
                              {CQDSActionNode::PARAM_INTEGER, &l_nJoin},
                              {CQDSActionNode::PARAM_INTEGER, &l_bNoWalk},
                              {CQDSActionNode::PARAM_INTEGER, &l_bGreeting}});
            // The walk may stop 1.0 beyond the use distance, the same 1.0 that was passed to the
            // range test above. A use distance of 2 lets it end at 3.
            l_pCreature->AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2],
                                                     l_pTarget->m_oidArea, l_oidTarget, 1, l_fDistance + 1.0f, 0.0f);
            return ACTION_COMPLETE;
        }
    }
    CQDSCreature* l_pTargetCreature = l_pTarget->AsServerCreature();
    // One side at most is told: a player who asked hears that the target is busy. If the actor is
    // not a player but the target is, the target gets the message instead.
    if (l_pTargetCreature != nullptr && l_pTargetCreature->m_bInCombat != 0) {
        if (l_bPlayerActor) {
            Feedback(l_pCreature, kFeedbackBusy);
        } else if (l_pTargetCreature->GetIsPlayerControlled()) {
            Feedback(l_pTargetCreature, kFeedbackInCombat);
        }
        return ACTION_FAILED;
    }
    // The id kept here is that of the object owning the dialog. An owner carries its own id in the
    // same field, and the next test relies on that to recognise one.
    const uint32_t l_oidOwner = l_pTarget->m_oidDialogPartner;
    if (l_oidOwner != QD_OBJECT_INVALID) {
        CQDSObject* l_pOwner = ObjectOfId(l_oidOwner);
        if (l_pOwner != nullptr && l_pOwner->m_oidDialogPartner == l_oidOwner && l_pOwner->m_pDialog != nullptr &&
            l_pOwner->m_pDialog->GetPlayerCount() > 0) {
            // Joining needs all of these: the server allows it, the dialog does not refuse, the
            // join value is 0 and the actor is a player's creature. A join value of 1 is refused
            // even where the party shares its conversations. When all hold, control falls through
            // to the event below.
            if (!ServerLetsPlayersJoinConversations() || l_pOwner->m_pDialog->m_bRefuseJoin != 0 ||
                l_nJoin != 0 || !l_bPlayerActor) {
                if (l_bPlayerActor) {
                    Feedback(l_pCreature, kFeedbackBusy);
                }
                return ACTION_FAILED;
            }
        } else if (l_pOwner == nullptr || (l_pOwner->GetInterruptable() != 0 && l_pTarget->GetInterruptable() != 0)) {
            // An owner that is gone leaves a stale link, which is simply dropped.
            if (l_pTargetCreature != nullptr) {
                // Reached when the owner is gone, or when owner and target can both be
                // interrupted. If either cannot, the branch below refuses the actor.
                l_pTargetCreature->SetActivity(CQDSCreature::ACTIVITY_CONVERSATION, 0);
            }
            if (l_pOwner == nullptr) {
                l_pTarget->SetConversationPartner(QD_OBJECT_INVALID);
            }
        } else {
            if (l_bPlayerActor) {
                Feedback(l_pCreature, kFeedbackBusy);
            }
            return ACTION_FAILED;
        }
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = kScriptEventConversation;
    l_pEvent->SetInteger(0, -1);
    l_pEvent->SetInteger(1, -1);
    // The positions differ from the action's: the greeting flag moves from 4 to 3 and the string
    // from 1 to 0, while the join value stays at 2. The walk flag is settled by now and is not
    // passed on.
    l_pEvent->SetInteger(2, l_nJoin);
    l_pEvent->SetInteger(3, l_bGreeting);
    l_pEvent->SetString(0, l_sResRef);
    QueueScriptEvent(m_idSelf, l_oidTarget, l_pEvent);
    return ACTION_COMPLETE;
}

// Parameters are the item, the recipient and a direct flag. Possession and curse are checked
// before any walk, and again on the retry, because the item may change hands while the giver is
// under way.
int CQDSObject::RunGiveItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdsobject_handover;
    CQDSCreature* l_pCreature = AsServerCreature();
    if (l_pCreature != nullptr && l_pCreature->GetIsPossessedFamiliar()) {
        Feedback(l_pCreature, kFeedbackFamiliarGive);
        return ACTION_FAILED;
    }
    if (a_pNode->m_nParamCount < 2) {
        Log(CTavString("Give Item failed\n"));
        return ACTION_FAILED;
    }
    uint32_t l_oidItem = a_pNode->GetObjectId(0);
    uint32_t l_oidRecipient = a_pNode->GetObjectId(1);
    // Nonzero lets a creature give without the range test and the walk. Actors that are not
    // creatures never walk in any case.
    const int32_t l_bDirect = a_pNode->GetInteger(2);
    CQDSObject* l_pRecipient = ObjectOfId(l_oidRecipient);
    CServerTavApp* l_pApp = App();
    CQDSItem* l_pItem = l_pApp != nullptr ? l_pApp->GetItemById(l_oidItem) : nullptr;
    if (l_pRecipient == nullptr || l_pItem == nullptr) {
        return ACTION_FAILED;
    }
    // The item may have changed hands since the give was queued.
    if (!HoldsItem(m_idSelf, l_pItem)) {
        return ACTION_FAILED;
    }
    // A player's creature is told why it cannot give a cursed item away, and one possessed by a
    // player is refused silently. Other creatures may hand it over.
    if (l_pCreature != nullptr && l_pItem->m_bCursed != 0) {
        if (l_pCreature->GetIsPlayerControlled()) {
            Feedback(l_pCreature, kFeedbackCursed);
            return ACTION_FAILED;
        }
        if (l_pCreature->m_bPossessedByPlayer != 0) {
            return ACTION_FAILED;
        }
    }
    if (l_pCreature != nullptr && l_bDirect == 0 &&
        (l_pRecipient->m_oidArea != m_oidArea || l_pCreature->GetIsInUseRange(l_oidRecipient, 0.0f, 0) == 0)) {
        float l_vPoint[3];
        float l_fDistance = 0.0f;
        ApproachPoint(l_pCreature, l_pRecipient, l_vPoint, l_fDistance);
        int32_t l_bRun = SquaredDistance(m_vPosition, l_vPoint) > kRunSquared ? 1 : 0;
        const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
        // The flag stays 0, so the range is tested anew on arrival. A recipient that has moved
        // away in the meantime causes another walk.
        int32_t l_bNoDirect = 0;
        // Each insertion lands ahead of the one before, so the queue runs from the bottom up: walk
        // to the point, close in on the recipient, turn to the point, give.
        AddActionToFront(kActionGive, l_nGroup,
                         {{CQDSActionNode::PARAM_OBJECT, &l_oidItem},
                          {CQDSActionNode::PARAM_OBJECT, &l_oidRecipient},
                          {CQDSActionNode::PARAM_INTEGER, &l_bNoDirect}});
        AddActionToFront(kActionFacePoint, l_nGroup,
                         {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                          {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                          {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}});
        float l_fRange = l_fDistance;
        float l_fUseRange = l_fDistance;
        int32_t l_bOne = 1;
        AddActionToFront(kActionMoveToObjectInRange, l_nGroup,
                         {{CQDSActionNode::PARAM_OBJECT, &l_oidRecipient},
                          {CQDSActionNode::PARAM_INTEGER, &l_bRun},
                          {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                          {CQDSActionNode::PARAM_FLOAT, &l_fUseRange},
                          {CQDSActionNode::PARAM_INTEGER, &l_bOne}});
        l_pCreature->AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea,
                                                 l_oidRecipient, l_bRun, l_fDistance, 0.0f);
        return ACTION_COMPLETE;
    }
    const bool l_bGold = l_pItem->m_nBaseItem == kBaseItemGold;
    if (l_bGold && l_pCreature != nullptr) {
        // The stack size is the sum. A stack of 50 offered by a creature with 40 gold ends here,
        // before anything has moved.
        if (l_pCreature->m_nGold < l_pItem->m_nStackSize) {
            return ACTION_FAILED;
        }
        l_pCreature->RemoveGold(l_pItem->m_nStackSize, 1);
    }
    const int l_bFeedback = l_bGold ? 0 : 1;
    // This may be a bag inside the giver rather than the giver itself. CreatureTakesItem compares
    // with exactly this id and removes the item from that bag.
    const uint32_t l_oidPrevious = l_pItem->m_oidPossessor;
    // The recipient's kind picks the acquire. For a creature the helper takes the item from its
    // old holder first; the other two kinds receive the old holder's id in their own AcquireItem.
    if (CQDSCreature* l_pTaker = l_pRecipient->AsServerCreature()) {
        CreatureTakesItem(l_pTaker, l_pItem, l_oidPrevious, l_bFeedback);
    } else if (CQDSPlaceable* l_pPlaceable = l_pRecipient->AsServerPlaceable()) {
        l_pPlaceable->AcquireItem(l_pItem, l_oidPrevious, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell,
                                  l_bFeedback);
    } else if (CQDSItem* l_pContainer = l_pRecipient->AsServerItem()) {
        CQDBaseItem* l_pBase = l_pContainer->GetBaseItem();
        // An item accepts others only if its base kind is a container; otherwise the given item
        // stays where it is.
        if (l_pBase != nullptr && l_pBase->m_bContainer == 1) {
            l_pContainer->AcquireItem(l_pItem, l_oidPrevious, CQDSItemRepository::kAnyCell,
                                      CQDSItemRepository::kAnyCell, l_bFeedback);
        }
    }
    return ACTION_COMPLETE;
}

// Parameter 0 is the item and parameter 1 the holder it is expected to be with. For a creature,
// CreatureTakesItem refuses when the item's possessor no longer matches that holder.
int CQDSObject::RunTakeItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdsobject_handover;
    CQDSCreature* l_pCreature = AsServerCreature();
    CQDSPlaceable* l_pPlaceable = AsServerPlaceable();
    // Past this test an actor that is not a creature must be a placeable, which is why the last
    // branch uses l_pPlaceable without testing it.
    if (l_pCreature == nullptr && l_pPlaceable == nullptr) {
        return ACTION_FAILED;
    }
    if (l_pCreature != nullptr && l_pCreature->GetIsPossessedFamiliar()) {
        Feedback(l_pCreature, kFeedbackFamiliarTake);
        return ACTION_FAILED;
    }
    if (a_pNode->m_nParamCount == 0) {
        Log(CTavString("Take Item failed\n"));
        return ACTION_FAILED;
    }
    CServerTavApp* l_pApp = App();
    CQDSItem* l_pItem = l_pApp != nullptr ? l_pApp->GetItemById(a_pNode->GetObjectId(0)) : nullptr;
    if (l_pItem == nullptr) {
        return ACTION_FAILED;
    }
    LogObjectLine("%x Take Item %x COMPLETED!\n", m_idSelf, l_pItem->m_idSelf);
    const uint32_t l_oidHolder = a_pNode->GetObjectId(1);
    const int32_t l_bDirect = a_pNode->GetInteger(2);
    (void)l_bDirect;
    if (l_pCreature != nullptr) {
        CreatureTakesItem(l_pCreature, l_pItem, l_oidHolder, 1);
    } else {
        l_pPlaceable->AcquireItem(l_pItem, l_oidHolder, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1);
    }
    LogObjectLine("%x Take Item %x REALLY COMPLETED!\n", m_idSelf, l_pItem->m_idSelf);
    return ACTION_COMPLETE;
}
