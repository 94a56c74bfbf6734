/*
 * Runs the server's AI through one frame call, Update, which shares a time budget among priority
 * levels from the highest down. A level holds object ids, and NextObject walks them in rotation,
 * so a level cut short goes on where it stopped. Between object updates the same loop delivers
 * timed events from one queue sorted by world time. The insert methods keep that order, IsHeadDue
 * and DeliverDueEvents depend on it, and a queued event owns its payload until DeliverEvent hands
 * it on. Effects and item properties are forwarded to two handlers that the master owns.
 */
#include "serverobject/serveraimaster.h"

#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverframephases.h"
#include "servermodule/qdsmodule.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/qdsitempropertyapplier.h"
#include "serverobject/qdsobject.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavtimers.h"

namespace serveraimaster_detail {

// A level outside 0 to kLevels - 1 means that the object is in no list; LeaveLevel marks that
// state with -1.
bool IsLevel(int32_t a_nLevel)
{
    return a_nLevel >= 0 && a_nLevel < CServerAIMaster::kLevels;
}

int32_t IndexOf(const CTavArrayList<uint32_t>& a_list, uint32_t a_nId)
{
    for (int32_t i = 0; i < a_list.num; ++i) {
        if (a_list[i] == a_nId) {
            return i;
        }
    }
    return -1;
}

// World times are (day, time of day) pairs; ordered by day, then by time.
bool IsLater(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2)
{
    // Strictly later: equal times give false, so an event due exactly now counts as due. Day 3 at
    // 100 is later than day 2 at 900, because the time of day matters only when the days are
    // equal.
    return a_nDay1 > a_nDay2 || (a_nDay1 == a_nDay2 && a_nTime1 > a_nTime2);
}

}  // namespace serveraimaster_detail

CServerAIMaster::CServerAIMaster()
    : m_pOwner(nullptr), m_pEffectListHandler(nullptr), m_pItemPropertyApplier(nullptr), m_aDiagnosticMarks{},
      m_nDiagnosticAction(-1), m_apRepAdjust{}, m_pTimers(new CTavTimers()), m_aUpdateDurations{},
      m_nUpdateDurationNext(0), m_nInsertSerial(0)
{
    m_pEffectListHandler = new CQDSEffectListHandler();
    m_pEffectListHandler->InitializeEffects();
    m_pItemPropertyApplier = new CQDSItemPropertyApplier();
    m_pItemPropertyApplier->InitializeItemProperties();
}

// ClearEventQueue has to run here because queued events hold their payloads as untyped pointers,
// which can be freed only by going through the event kind.
CServerAIMaster::~CServerAIMaster()
{
    delete m_pEffectListHandler;
    delete m_pItemPropertyApplier;
    FreeRepAdjust();
    ClearEventQueue();
    delete m_pTimers;
}

uint64_t CServerAIMaster::Now()
{
    return m_pTimers->GetMicroseconds();
}

bool CServerAIMaster::GetWorldTime(uint32_t& r_nDay, uint32_t& r_nTime) const
{
    // On false both outputs keep the values the caller gave them, so test the result before using
    // them.
    if (m_pOwner == nullptr || m_pOwner->m_pWorldTimer == nullptr) {
        return false;
    }
    m_pOwner->m_pWorldTimer->GetWorldTime(&r_nDay, &r_nTime);
    return true;
}

// ---- AI levels ----

void CServerAIMaster::LeaveLevel(CQDSObject* a_pObject)
{
    // An object in no level has nothing to leave, which lets AddObject call this without a test of
    // its own.
    if (!serveraimaster_detail::IsLevel(a_pObject->m_nAILevel)) {
        return;
    }
    CTavArrayList<uint32_t>& r_list = m_aLevels[a_pObject->m_nAILevel].m_lstObjects;
    const int32_t l_nIndex = serveraimaster_detail::IndexOf(r_list, a_pObject->m_idSelf);
    if (l_nIndex >= 0) {
        r_list.RemoveAt(l_nIndex);
    }
    a_pObject->m_nAILevel = -1;
}

// Moves the object, so that its id leaves the old list before it enters the new one and m_nAILevel
// names the list that holds it. Null or a bad level returns 0 before anything changes.
int CServerAIMaster::AddObject(CQDSObject* a_pObject, int32_t a_nLevel)
{
    if (a_pObject == nullptr || !serveraimaster_detail::IsLevel(a_nLevel)) {
        return 0;
    }
    LeaveLevel(a_pObject);
    CTavArrayList<uint32_t>& r_list = m_aLevels[a_nLevel].m_lstObjects;
    // Guards against a second entry when the id is already listed although the object's own level
    // did not say so; a duplicate would give the object two places in the rotation.
    if (serveraimaster_detail::IndexOf(r_list, a_pObject->m_idSelf) < 0) {
        r_list.Add(a_pObject->m_idSelf);
    }
    a_pObject->m_nAILevel = a_nLevel;
    return 1;
}

int CServerAIMaster::RemoveObject(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr || !serveraimaster_detail::IsLevel(a_pObject->m_nAILevel)) {
        return 0;
    }
    LeaveLevel(a_pObject);
    return 1;
}

// A set m_bAIListFlag blocks the change. Asking for the present level returns 1 without touching
// the list, which keeps the object's place in the rotation.
int CServerAIMaster::SetAILevel(CQDSObject* a_pObject, int32_t a_nLevel)
{
    if (a_pObject == nullptr || a_pObject->m_bAIListFlag != 0) {
        return 0;
    }
    if (a_pObject->m_nAILevel == a_nLevel) {
        return 1;
    }
    return AddObject(a_pObject, a_nLevel);
}

CQDSObject* CServerAIMaster::NextObject(CServerAIList& r_list)
{
    if (r_list.m_lstObjects.num == 0) {
        return nullptr;
    }
    // The position advances before it is used and then wraps: with three entries, 2 becomes 3 and
    // then 0. The same test catches a list that has shrunk since the last call.
    ++r_list.m_nPosition;
    if (r_list.m_nPosition >= r_list.m_lstObjects.num || r_list.m_nPosition < 0) {
        r_list.m_nPosition = 0;
    }
    if (m_pOwner == nullptr) {
        return nullptr;
    }
    CQDGameObject* l_pObject = m_pOwner->GetGameObject(r_list.m_lstObjects[r_list.m_nPosition]);
    // An id whose object is gone, or whose type is an area or lower, gives null although the
    // position has moved on, so the following call tries another entry.
    if (l_pObject == nullptr || l_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA) {
        return nullptr;
    }
    return l_pObject->AsServerObject();
}

// ---- The frame ----

void CServerAIMaster::Update()
{
    m_bTileRouteSearchRan = 0;
    m_bGridSearchRan = 0;
    uint64_t l_nAverage = 0;
    for (uint32_t l_nDuration : m_aUpdateDurations) {
        l_nAverage += l_nDuration;
    }
    l_nAverage /= 4;
    // DeliverDueEvents takes a random number modulo three times this average, so a zero would
    // divide by zero.
    if (l_nAverage < 1) {
        l_nAverage = 1;
    }

    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    // Read once, so that all levels test events against the same moment. Without a world clock no
    // events are delivered, but objects still get their updates.
    const bool l_bHaveTime = GetWorldTime(l_nDay, l_nTime);
    uint64_t l_nRemaining = kFrameBudget;
    const uint64_t l_nStart = Now();

    for (int l_nLevel = kLevels - 1; l_nLevel >= 0; --l_nLevel) {
        // The phase is found by adding the level to kAILevel0, so both counts have to agree.
        static_assert(kLevels == CServerFramePhases::kAILevels);
        const CServerFramePhase l_phase(static_cast<CServerFramePhases::EPhase>(CServerFramePhases::kAILevel0 + l_nLevel));
        CServerAIList& r_list = m_aLevels[l_nLevel];
        m_nSearchShareLeft = kSearchShare;
        // Levels above 0 get a percentage of what is left, and level 0 gets the whole rest. If the
        // share were 50 and 1000 were left, a level would get 500; after it used 200, the next
        // would get half of 800.
        const uint64_t l_nBudget = l_nLevel > 0 ? l_nRemaining * kLevelSharePercent / 100 : l_nRemaining;
        // The clock is read after each piece of work; readings with no work between them would
        // be equal, so the latest one stands in for them.
        uint64_t l_nClock = Now();
        uint64_t l_nLevelStart = l_nClock;
        bool l_bFirst = true;
        bool l_bDone = false;
        uint32_t l_oidFirst = QD_OBJECT_INVALID;
        for (;;) {
            const uint64_t l_nPassStart = l_nClock;
            if (l_bHaveTime && IsHeadDue(l_nDay, l_nTime)) {
                DeliverDueEvents(l_nDay, l_nTime, l_nLevelStart, l_nAverage);
                l_nClock = Now();
            }
            // Moves the level's start forward by the time spent on events, so that delivery is not
            // charged to the level's budget. With a start of 100 and delivery from 100 to 130, the
            // start becomes 130 and the elapsed time stays 0.
            l_nLevelStart += l_nClock - l_nPassStart;

            // Elapsed time is 0 here in the first pass, so a level tries one object even when its
            // budget is 0.
            if (l_nClock - l_nLevelStart <= l_nBudget) {
                CQDSObject* l_pObject = NextObject(r_list);
                if (l_bFirst) {
                    l_oidFirst = l_pObject != nullptr ? l_pObject->m_idSelf : QD_OBJECT_INVALID;
                }
                m_sDiagnosticText = CTavString();
                // Marks and flags describe one object's turn, so they are wiped before it starts.
                for (int32_t& r_nMark : m_aDiagnosticMarks) {
                    r_nMark = 0;
                }
                m_nDiagnosticAction = -1;
                m_bPerceptionPassRan = 0;
                m_bAttackOfOpportunityMade = 0;
                const uint64_t l_nObjectStart = l_nClock;
                // Meeting the first object again means that the level has gone once round. A null
                // ends the level's turn too, be it from an empty list or from an id that no longer
                // resolves.
                if (l_pObject == nullptr || (!l_bFirst && l_pObject->m_idSelf == l_oidFirst)) {
                    l_bDone = true;
                } else {
                    // Objects never delete themselves in their update: destruction is an event
                    // (kind 11) that the queue delivers.
                    l_pObject->AIUpdate();
                    l_pObject->UpdateConversation();
                    l_nClock = Now();
                    const uint64_t l_nTaken = l_nClock - l_nObjectStart;
                    if (l_nTaken >= kOverloadMicroseconds) {
                        l_pObject->SendDebugFeedback(kOverloadFeedback, static_cast<int32_t>(l_nTaken),
                                                       static_cast<int32_t>(kOverloadMicroseconds));
                    }
                }
                l_bFirst = false;
            }

            // A due event at the head also ends the turn: the next level starts by delivering it,
            // and after level 0 it waits for the next update.
            if (l_bDone || (l_bHaveTime && IsHeadDue(l_nDay, l_nTime)) || l_nClock - l_nLevelStart > l_nBudget) {
                break;
            }
        }
        const uint64_t l_nUsed = l_nClock - l_nLevelStart;
        // The last object may overrun the budget, so the deduction is capped; otherwise the
        // unsigned remainder could wrap to a huge value.
        l_nRemaining -= l_nUsed < l_nBudget ? l_nUsed : l_nBudget;
    }

    // Stored before the module's own update runs, so the average covers the levels and their
    // events but not the module.
    m_aUpdateDurations[m_nUpdateDurationNext] = static_cast<uint32_t>(Now() - l_nStart);
    m_nUpdateDurationNext = (m_nUpdateDurationNext + 1) % 4;

    if (m_pOwner != nullptr) {
        CQDGameObject* l_pObject = m_pOwner->GetGameObject(m_pOwner->m_nModuleId);
        CQDSModule* l_pModule = l_pObject != nullptr ? l_pObject->AsServerModule() : nullptr;
        if (l_pModule != nullptr) {
            l_pModule->AIUpdate();
        }
    }
}

// ---- Events ----

bool CServerAIMaster::IsHeadDue(uint32_t a_nDay, uint32_t a_nTime) const
{
    // The queue is sorted, so if the head is not due, nothing behind it is. The null test covers
    // an empty queue.
    const CServerAIEvent* l_pHead = m_lstEventQueue.GetAtPos(m_lstEventQueue.GetHeadPos());
    return l_pHead != nullptr &&
           !serveraimaster_detail::IsLater(l_pHead->m_nDay, l_pHead->m_nTimeOfDay, a_nDay, a_nTime);
}

void CServerAIMaster::DeliverDueEvents(uint32_t a_nDay, uint32_t a_nTime, uint64_t a_nLevelStart,
                                       uint64_t a_nAverage)
{
    // A sixteenth of the average update, but at least a microsecond: with fast updates a zero
    // would hold every kind-15 event back for as long as the server stays idle.
    const uint64_t l_nThinningAt = a_nAverage / 16 > 0 ? a_nAverage / 16 : 1;
    // A receiver that queues an event due at once must not be served it again in this pass: the
    // events queued from here on carry a later serial and wait for the next pass.
    const uint64_t l_nLimit = m_nInsertSerial;
    TavListPos l_pos = m_lstEventQueue.GetHeadPos();
    while (l_pos != nullptr) {
        CServerAIEvent* l_pEvent = m_lstEventQueue.GetAtPos(l_pos);
        // The first event that is not yet due ends the search, again because of the sort order.
        if (serveraimaster_detail::IsLater(l_pEvent->m_nDay, l_pEvent->m_nTimeOfDay, a_nDay, a_nTime)) {
            return;
        }
        if (l_pEvent->m_nSerial > l_nLimit) {
            m_lstEventQueue.GetNext(l_pos);
            continue;
        }
        // Unlinked before delivery, so a receiver that clears the queue cannot free this event a
        // second time.
        m_lstEventQueue.Remove(l_pos);

        bool l_bThinned = false;
        // Attack events are put off once the level has already run for the threshold time, which
        // spreads them out when updates are slow.
        if (l_pEvent->m_nEventId == QD_AI_EVENT_ATTACK && Now() - a_nLevelStart >= l_nThinningAt &&
            m_pOwner != nullptr) {
            CQDGameObject* l_pObject = m_pOwner->GetGameObject(l_pEvent->m_oidObject);
            if (l_pObject != nullptr && l_pObject->m_nObjectType > QD_OBJECT_TYPE_AREA) {
                // The delay runs from one average to just under four, turned from microseconds
                // into milliseconds. An average of 4000 gives 4000 to 15999, hence 4 to 15 ms. An
                // average of 200 would round down to 0 and is raised to 1, so that the event does
                // not fall due again at once.
                const uint64_t l_nSpread = 3 * a_nAverage;
                uint64_t l_nDelay = (a_nAverage + static_cast<uint64_t>(qdv::CrtRand()) % l_nSpread) / 1000;
                if (l_nDelay < 1) {
                    l_nDelay = 1;
                }
                l_bThinned = AddEventAfterDelay(0, static_cast<uint32_t>(l_nDelay), l_pEvent->m_oidCaller,
                                                l_pEvent->m_oidObject, l_pEvent->m_nEventId,
                                                l_pEvent->m_pEventData) != 0;
            }
        }
        // When thinned, the payload now belongs to the new event and only the old shell is
        // deleted. If queuing failed, the old event still owns it and is delivered now.
        if (l_bThinned) {
            delete l_pEvent;
        } else {
            DeliverEvent(l_pEvent);
        }
        // The receiver may have changed the queue in any way: start again from the head.
        l_pos = m_lstEventQueue.GetHeadPos();
    }
}

void CServerAIMaster::DeliverEvent(CServerAIEvent* a_pEvent)
{
    // Works on a copy and frees the event first, so nothing here depends on it while the handler
    // runs. The payload pointer goes to the handler and is not released here afterwards.
    const CServerAIEvent l_event = *a_pEvent;
    delete a_pEvent;
    CQDGameObject* l_pObject = m_pOwner != nullptr ? m_pOwner->GetGameObject(l_event.m_oidObject) : nullptr;
    const uint32_t l_nKind = static_cast<uint32_t>(l_event.m_nEventId);
    if (l_pObject != nullptr) {
        if (l_pObject->m_nObjectType > QD_OBJECT_TYPE_AREA) {
            if (CQDSObject* l_pServerObject = l_pObject->AsServerObject()) {
                l_pServerObject->EventHandler(l_nKind, l_event.m_oidCaller, l_event.m_pEventData, l_event.m_nDay,
                                              l_event.m_nTimeOfDay);
                return;
            }
        } else if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_AREA) {
            if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
                l_pArea->EventHandler(l_nKind, l_event.m_oidCaller, l_event.m_pEventData, l_event.m_nDay,
                                      l_event.m_nTimeOfDay);
                return;
            }
        } else if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_MODULE) {
            if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
                l_pModule->EventHandler(l_nKind, l_event.m_oidCaller, l_event.m_pEventData,
                                        l_event.m_nDay, l_event.m_nTimeOfDay);
                return;
            }
        }
    }
    // Reached when the receiver is gone or is of no matching type, so no handler has been given
    // the payload.
    ClearEventData(l_event.m_nEventId, l_event.m_pEventData);
}

CServerAIEvent* CServerAIMaster::MakeEvent(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_oidCaller,
                                           uint32_t a_oidObject, int32_t a_nEventId, void* a_pEventData)
{
    CServerAIEvent* l_pEvent = new CServerAIEvent;
    l_pEvent->m_nDay = a_nDay;
    l_pEvent->m_nTimeOfDay = a_nTimeOfDay;
    l_pEvent->m_oidCaller = a_oidCaller;
    l_pEvent->m_oidObject = a_oidObject;
    l_pEvent->m_nEventId = a_nEventId;
    l_pEvent->m_pEventData = a_pEventData;
    // Serials grow in order of creation, which lets DeliverDueEvents tell events queued during its
    // pass from older ones.
    l_pEvent->m_nSerial = ++m_nInsertSerial;
    return l_pEvent;
}

// Returns 0 before an event is made if there is no world clock or the times cannot be added; the
// payload then still belongs to the caller. On 1 the queue owns it.
int CServerAIMaster::AddEventAfterDelay(uint32_t a_nDays, uint32_t a_nMilliseconds, uint32_t a_oidCaller,
                                        uint32_t a_oidObject, int32_t a_nEventId, void* a_pEventData)
{
    // This only logs: a delayed event added during the pause is still queued below.
    if (m_pOwner != nullptr && (m_pOwner->m_nPauseFlags & QD_PAUSE_SECOND) != 0 &&
        (a_nDays != 0 || a_nMilliseconds != 0) && g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("Event added while paused:  EventId: %d   CallerId: %x    ObjectId: %x\n", a_nEventId,
                       a_oidCaller, a_oidObject);
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    // Success here also proves that m_pOwner and its timer are set, which the next call relies on.
    if (!GetWorldTime(l_nDay, l_nTime)) {
        return 0;
    }
    uint32_t l_nDueDay = 0;
    uint32_t l_nDueTime = 0;
    if (m_pOwner->m_pWorldTimer->AddWorldTimes(l_nDay, l_nTime, a_nDays, a_nMilliseconds, &l_nDueDay, &l_nDueTime) !=
        0) {
        return 0;
    }
    // Both inserts keep the time order but treat ties differently. With times 10, 20, 20, 30
    // queued, a new 20 inserted from the head lands behind both others, and from the tail in front
    // of them.
    if (a_nMilliseconds != 0) {
        InsertEventFromTail(l_nDueDay, l_nDueTime, a_oidCaller, a_oidObject, a_nEventId, a_pEventData);
    } else {
        InsertEventFromHead(l_nDueDay, l_nDueTime, a_oidCaller, a_oidObject, a_nEventId, a_pEventData);
    }
    return 1;
}

int CServerAIMaster::InsertEventFromHead(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_oidCaller,
                                         uint32_t a_oidObject, int32_t a_nEventId, void* a_pEventData)
{
    CServerAIEvent* l_pEvent = MakeEvent(a_nDay, a_nTimeOfDay, a_oidCaller, a_oidObject, a_nEventId, a_pEventData);
    // Stops at the first strictly later event, so equal times are served in order of arrival.
    for (TavListPos l_pos = m_lstEventQueue.GetHeadPos(); l_pos != nullptr; m_lstEventQueue.GetNext(l_pos)) {
        const CServerAIEvent* l_pOther = m_lstEventQueue.GetAtPos(l_pos);
        if (serveraimaster_detail::IsLater(l_pOther->m_nDay, l_pOther->m_nTimeOfDay, a_nDay, a_nTimeOfDay)) {
            m_lstEventQueue.AddBefore(l_pEvent, l_pos);
            return 1;
        }
    }
    m_lstEventQueue.AddTail(l_pEvent);
    return 1;
}

int CServerAIMaster::InsertEventFromTail(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_oidCaller,
                                         uint32_t a_oidObject, int32_t a_nEventId, void* a_pEventData)
{
    CServerAIEvent* l_pEvent = MakeEvent(a_nDay, a_nTimeOfDay, a_oidCaller, a_oidObject, a_nEventId, a_pEventData);
    // Stops at the first event that is strictly earlier, so the new one goes ahead of those with
    // an equal time.
    for (TavListPos l_pos = m_lstEventQueue.GetTailPos(); l_pos != nullptr; m_lstEventQueue.GetPrevious(l_pos)) {
        const CServerAIEvent* l_pOther = m_lstEventQueue.GetAtPos(l_pos);
        if (serveraimaster_detail::IsLater(a_nDay, a_nTimeOfDay, l_pOther->m_nDay, l_pOther->m_nTimeOfDay)) {
            m_lstEventQueue.AddAfter(l_pEvent, l_pos);
            return 1;
        }
    }
    m_lstEventQueue.AddHead(l_pEvent);
    return 1;
}

void CServerAIMaster::ClearEventQueue()
{
    while (m_lstEventQueue.Count() > 0) {
        CServerAIEvent* l_pEvent = m_lstEventQueue.RemoveHead();
        ReleaseEventData(l_pEvent->m_nEventId, l_pEvent->m_pEventData);
        delete l_pEvent;
    }
}

// ---- Forwarders ----

int CServerAIMaster::OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // Without a handler the effect calls report 1, whereas the item property calls below report 0.
    return m_pEffectListHandler != nullptr ? m_pEffectListHandler->OnApplyEffect(a_pObject, a_pEffect, a_bLoading) : 1;
}

int CServerAIMaster::OnRemoveEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    return m_pEffectListHandler != nullptr ? m_pEffectListHandler->OnRemoveEffect(a_pObject, a_pEffect) : 1;
}

int CServerAIMaster::ApplyItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                                       uint32_t a_nSlot, int a_bLoading)
{
    return m_pItemPropertyApplier != nullptr
               ? m_pItemPropertyApplier->OnApplyItemProperty(a_pItem, a_pProperty, a_pCreature, a_nSlot, a_bLoading)
               : 0;
}

int CServerAIMaster::RemoveItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                                        uint32_t a_nSlot)
{
    return m_pItemPropertyApplier != nullptr
               ? m_pItemPropertyApplier->OnRemoveItemProperty(a_pItem, a_pProperty, a_pCreature, a_nSlot)
               : 0;
}

// Takes ownership of the new handler and deletes the old one. Passing the current handler again
// changes nothing, since deleting it would leave a dangling pointer. After null, the effect calls
// return their fallback.
void CServerAIMaster::SetEffectListHandler(CQDSEffectListHandlerInterface* a_pHandler)
{
    if (a_pHandler != m_pEffectListHandler) {
        delete m_pEffectListHandler;
        m_pEffectListHandler = a_pHandler;
    }
}

// ---- Diagnostics ----

int32_t CServerAIMaster::GetDiagnosticMask() const
{
    int32_t l_nMask = 0;
    // Mark i becomes bit i, so marks 0 and 2 give 1 + 4 = 5.
    for (int i = 0; i < kDiagnosticMarks; ++i) {
        if (m_aDiagnosticMarks[i] != 0) {
            l_nMask |= 1 << i;
        }
    }
    return l_nMask;
}

void CServerAIMaster::SetDiagnosticMark(int a_nMark)
{
    if (a_nMark >= 0 && a_nMark < kDiagnosticMarks) {
        m_aDiagnosticMarks[a_nMark] = 1;
    }
}
