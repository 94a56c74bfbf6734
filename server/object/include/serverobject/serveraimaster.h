// CServerAIMaster: the server's scheduler. Once per server frame it shares a fixed time budget
// among the objects' AI updates, level by level, and delivers the timed events that objects, areas
// and the module send each other. It owns the effect list handler and the item-property applier and
// forwards the objects' effect and item-property calls to them, and it applies the reputation
// changes that follow an offence, taking the witnesses into account.
//
// AI levels 0..4: every active server object sits in at most one level list (its m_nAILevel, -1
// for none). A higher level is served earlier and gets more: each frame has kFrameBudget
// microseconds; levels 4 to 1 get 60 % of what is left, level 0 the rest, and what a level does not
// use passes down. A list is served in turn from where the previous frame stopped, each object at
// most once per frame. An object whose m_bAIListFlag is set keeps its level against SetAILevel.
//
// Events: (world time due, caller, receiver, kind, data), kept earliest first. Delivery happens at
// the start of every pass of a level and is not charged to the level; a level ends as soon as an
// event falls due, so that the next level begins by delivering it. The queue owns every event with
// its data; events that are dropped (receiver gone) or cleared release their data through
// ReleaseEventData, the one release by kind. Events queued while the queue delivers wait at least
// for the next pass, so a receiver that keeps queueing immediate events cannot hold the frame.
//
// Event kinds and their data ("EventData" struct id in the saved queue):
//    1 script situation (0x7777)         4 8-bit value in the slot (0x9999, BYTE "Value")
//    5 CGameEffect to apply (0x1111)     8, 19 CQDSSpellScriptData (0x6666)
//    9 32-bit value in the slot (0x3333, INT "Value")   10 CQDScriptEvent (0x4444)
//   14 CGameEffect to remove by id (0x1111)             15, 21 CQDSAttackRecord (0x2222)
//   17 CQDSBodyBagRecord (0x5555)        18 CQDSDelayedAction (0x8888)
//   20 32-bit value in the slot (0x3333, DWORD "Value") 22 CQDFeedbackMessage (0xCCCC)
//   24 CQDScriptEvent, a summon arrives (0xDDDD)
//   2, 3, 6, 7, 11 (destroy yourself), 12, 13, 16, 23, 25, 26, 27 (disconnect): no data.
// Saved form: list "EventQueue" of 0xABCD { "Day", "Time", "ObjectId", "CallerId", "EventId" DWORD,
// and "EventData" for the kinds with data }.
//
// Reputation: the "RepAdjust" table, rows 0..3 by offence kind (0 attack, 1 skill contest, 2 kill,
// 3 reaction), eleven columns each (see RepAdjustColumn).
//
// Clock: every microsecond reading comes from the process clock (qdv::os), so tests drive the
// budget with a clock of their own. Main thread only.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CServerTavAppInternal;
class CQDSObject;
class CQDSCreature;
class CQDSItem;
class CQDItemProperty;
class CGameEffect;
class CQDSEffectListHandlerInterface;
class CQDSItemPropertyApplier;
class CResGFF;
struct CResGFFStructRef;
class CTavTimers;

// One queued event.
struct CServerAIEvent {
    uint32_t m_nDay = 0;
    uint32_t m_nTimeOfDay = 0;
    uint32_t m_oidCaller = 0x7f000000;
    uint32_t m_oidObject = 0x7f000000;
    int32_t m_nEventId = 0;
    // Owned; for kinds 4, 9 and 20 the value itself.
    void* m_pEventData = nullptr;
    // Order of entry into the queue (larger = later); delivery leaves the events that entered
    // during its own pass for the next one.
    uint64_t m_nSerial = 0;
};

// The object ids of one AI level and the index of the object served last.
struct CServerAIList {
    CTavArrayList<uint32_t> m_lstObjects;
    int32_t m_nPosition = 0;
};

enum : int32_t {
    QD_AI_EVENT_RUN_SITUATION = 1,
    QD_AI_EVENT_REACTION = 4,
    QD_AI_EVENT_APPLY_EFFECT = 5,
    QD_AI_EVENT_SPELL = 8,
    QD_AI_EVENT_VALUE = 9,
    QD_AI_EVENT_SCRIPT_EVENT = 10,
    QD_AI_EVENT_DESTROY = 11,
    QD_AI_EVENT_REMOVE_EFFECT = 14,
    QD_AI_EVENT_ATTACK = 15,
    QD_AI_EVENT_BODY_BAG = 17,
    QD_AI_EVENT_ACTION = 18,
    QD_AI_EVENT_SPELL_2 = 19,
    QD_AI_EVENT_DWORD_VALUE = 20,
    QD_AI_EVENT_ATTACK_2 = 21,
    QD_AI_EVENT_FEEDBACK = 22,
    QD_AI_EVENT_SUMMON_ARRIVES = 24,
    QD_AI_EVENT_DISCONNECT = 27,
    QD_AI_EVENT_LAST = 27,
};

class CServerAIMaster {
public:
    static constexpr int kLevels = 5;
    static constexpr uint64_t kFrameBudget = 10000;
    static constexpr uint64_t kLevelSharePercent = 60;
    static constexpr uint64_t kOverloadMicroseconds = 75000;
    static constexpr int32_t kOverloadFeedback = 163;
    static constexpr int kDiagnosticMarks = 5;
    static constexpr uint32_t kEventStructId = 0xABCD;
    static constexpr int kOffenceKinds = 4;

    // The columns of a "RepAdjust" row, in the order they are read.
    enum RepAdjustColumn : int32_t {
        REP_PERSONAL = 0,
        REP_FACTION,
        REP_WITNESS_FRIEND_A,
        REP_WITNESS_FRIEND_B,
        REP_WITNESS_FRIEND_C,
        REP_WITNESS_NEUTRAL_A,
        REP_WITNESS_NEUTRAL_B,
        REP_WITNESS_NEUTRAL_C,
        REP_WITNESS_ENEMY_A,
        REP_WITNESS_ENEMY_B,
        REP_WITNESS_ENEMY_C,
        REP_COLUMNS
    };

    // Creates and initialises the effect list handler and the item-property applier. The owner is
    // set by the creator.
    CServerAIMaster();
    ~CServerAIMaster();
    CServerAIMaster(const CServerAIMaster&) = delete;
    CServerAIMaster& operator=(const CServerAIMaster&) = delete;

    // ---- AI levels ----
    // Moves the object into the level's list whatever its list flag; 0 for a null object or a
    // level outside 0..4.
    int AddObject(CQDSObject* a_pObject, int32_t a_nLevel);
    // 0 when the object is in no list.
    int RemoveObject(CQDSObject* a_pObject);
    // 0 for a null object, an object whose list flag is set, or a level outside 0..4 (1 at once
    // when the object already has the level).
    int SetAILevel(CQDSObject* a_pObject, int32_t a_nLevel);

    // ---- The frame ----
    void Update();

    // Set by the path searches (and the module's path planner) when they run; cleared at the
    // start of every update.
    int32_t m_bTileRouteSearchRan = 0;
    int32_t m_bGridSearchRan = 0;

    // The path searches of one AI level share this much time (microseconds) per frame, as the
    // level's objects share its budget: a search that does not finish in what is left goes on in
    // a later frame. Each level has a share of its own, so that the players' searches never hold
    // up those of the creatures below them.
    static constexpr uint64_t kSearchShare = 1000;
    // What is left of the current level's share; set back as the update starts each level.
    uint64_t m_nSearchShareLeft = kSearchShare;

    // ---- Events ----
    // Queues the event the given delay after the current world time: 1, or 0 when the time cannot
    // be formed (the caller keeps the data then).
    int AddEventAfterDelay(uint32_t a_nDays, uint32_t a_nMilliseconds, uint32_t a_oidCaller, uint32_t a_oidObject,
                           int32_t a_nEventId, void* a_pEventData);
    // Queue at an absolute world time, walking from the head (the event goes behind those due at
    // the same time) or from the tail (it goes in front of them). 1.
    int InsertEventFromHead(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_oidCaller, uint32_t a_oidObject,
                            int32_t a_nEventId, void* a_pEventData);
    int InsertEventFromTail(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_oidCaller, uint32_t a_oidObject,
                            int32_t a_nEventId, void* a_pEventData);
    // Removes every event, releasing its data (the module unloads).
    void ClearEventQueue();
    // Releases the data of an event that will not be delivered.
    void ClearEventData(int32_t a_nEventId, void* a_pEventData) { ReleaseEventData(a_nEventId, a_pEventData); }
    // The one release by kind: frees what the data of that kind owns (nothing for kinds whose slot
    // holds a value or nothing).
    static void ReleaseEventData(int32_t a_nEventId, void* a_pEventData);
    // Saved form of the queue (also when empty); 1 (0 when a write failed).
    int SaveEventQueue(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Appends the saved events in their order; nothing without "EventQueue". 1.
    int LoadEventQueue(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int32_t GetEventCount() const { return m_lstEventQueue.Count(); }
    CTavLinkedList<CServerAIEvent>& GetEventQueue() { return m_lstEventQueue; }

    // ---- Reputation ----
    void LoadReputationAdjustments();
    // The consequences of an offence of the kind (0..3) by the source against the target.
    void AdjustReputationWithWitnesses(uint32_t a_oidTarget, uint32_t a_oidSource, int32_t a_nKind);
    // A cell of the table; 0 without the table or outside it.
    int32_t GetReputationAdjustment(int32_t a_nKind, int32_t a_nColumn) const;

    // ---- Forwarders ----
    int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading);
    int OnRemoveEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect);
    int ApplyItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                          uint32_t a_nSlot, int a_bLoading);
    int RemoveItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                           uint32_t a_nSlot);
    CQDSEffectListHandlerInterface* GetEffectListHandler() const { return m_pEffectListHandler; }
    // Replaces the effect list handler (owned; the old one is deleted).
    void SetEffectListHandler(CQDSEffectListHandlerInterface* a_pHandler);
    CQDSItemPropertyApplier* GetItemPropertyApplier() const { return m_pItemPropertyApplier; }

    // ---- Diagnostics of the object being updated ----
    // The five marks as a mask: the first 1, the second 2, ... the fifth 16.
    int32_t GetDiagnosticMask() const;
    // Sets mark a_nMark (0..4) to 1.
    void SetDiagnosticMark(int a_nMark);

    CServerTavAppInternal* m_pOwner;
    CServerAIList m_aLevels[kLevels];
    CTavLinkedList<CServerAIEvent> m_lstEventQueue;
    CQDSEffectListHandlerInterface* m_pEffectListHandler;
    CQDSItemPropertyApplier* m_pItemPropertyApplier;
    CTavString m_sDiagnosticText;
    int32_t m_aDiagnosticMarks[kDiagnosticMarks];
    int32_t m_nDiagnosticAction;
    // Owned rows; null until the table is loaded.
    CTavArrayList<int32_t>* m_apRepAdjust[kOffenceKinds];
    // A creature searched for traps (its periodic search came due); set by the creatures.
    int32_t m_bTrapSearched = 0;
    // Set by a creature's perception sweep and by a mover drawing attacks of opportunity; cleared
    // before each object's update.
    int32_t m_bPerceptionPassRan = 0;
    int32_t m_bAttackOfOpportunityMade = 0;

private:
    uint64_t Now();
    // The current world time of the owner's world timer; false without one.
    bool GetWorldTime(uint32_t& r_nDay, uint32_t& r_nTime) const;
    // Takes the object out of its level list (first occurrence); -1 becomes its level.
    void LeaveLevel(CQDSObject* a_pObject);
    // The object at the list's next position (the position moves on, wrapping); null when the list
    // is empty or the id names no world object.
    CQDSObject* NextObject(CServerAIList& r_list);
    // Delivers, from the head, the events due at (a_nDay, a_nTime) that were in the queue when the
    // pass began. Kind 15 for a world object is queued again instead once the level has run for a
    // sixteenth of the average update (a_nAverage microseconds).
    void DeliverDueEvents(uint32_t a_nDay, uint32_t a_nTime, uint64_t a_nLevelStart, uint64_t a_nAverage);
    void DeliverEvent(CServerAIEvent* a_pEvent);
    bool IsHeadDue(uint32_t a_nDay, uint32_t a_nTime) const;
    CServerAIEvent* MakeEvent(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_oidCaller, uint32_t a_oidObject,
                              int32_t a_nEventId, void* a_pEventData);
    void FreeRepAdjust();
    // Loads the data of one saved event by kind; null for kinds without data.
    void* LoadEventData(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, int32_t a_nEventId);
    bool SaveEventData(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, const CServerAIEvent& a_event);

    CTavTimers* m_pTimers;
    // Durations of the last four updates (microseconds), the oldest replaced first.
    uint32_t m_aUpdateDurations[4];
    int32_t m_nUpdateDurationNext;
    // The serial of the last event that entered the queue.
    uint64_t m_nInsertSerial;
};
