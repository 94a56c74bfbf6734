// CQDSObject: the base of every object the server simulates in an area (creatures, items,
// placeables, doors, triggers, encounters, waypoints, sounds, areas of effect, stores, departed-
// player records). It adds to the game-object base what every server kind shares: place in the
// world, name, tag, template and portrait, hit points with the dead and dying rules, the action
// queue, the effect list, the local variables, the conversation state, listen patterns, spell
// bookkeeping and the last-event data that the kinds' event handlers fill in.
//
// Its virtual functions are the common interface of every server kind; the AI master, the effect
// handlers, the message writers and the script commands reach a server object only through them.
// Each kind overrides what it needs; the bodies here are the base behaviour.
//
// Dead and dying: a player-like creature (controlled by a player, or a familiar a player
// possesses) is dying from 0 to -9 hit points and dead at -10 or below; every other object is
// dead at 0 or below and never dying. Temporary hit points count for both.
//
// Action queue: a list of owned CQDSActionNodes; the head is the action being run or next to run.
// A group is a request's number shared by its nodes; a "run" is a maximal sequence of consecutive
// nodes of one group, counted from the head. Group 0xffff asks for a new group number, 0xfffe for
// the one handed out last; numbers run from 0 to 0xfffe.
//
// State in GFF (LoadObjectState / SaveObjectState), in this order: the effect list, the local
// variables ("VarTable"), the action queue ("ActionList", see qdsactionnode.h).
//
// Ownership: the object owns its action nodes, effects, conversation, visual-effect records,
// listen patterns and heard texts. Registered objects leave the server's object array in the
// destructor.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "gamerules/qdgameobject.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsvartable.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class CGameEffect;
class CQDSDialog;
class CQDSListenPattern;
class CQDScriptEvent;
class CQDFeedbackMessage;
class CQDSpell;
class CQDSArea;
class CScriptSituation;

// One active visual effect: its number (the low 16 bits are the key) and the two values the
// visual effect handler supplies.
struct CQDSVisualEffect {
    uint32_t m_nVisualEffect = 0;
    uint32_t m_nValue = 0;
    uint8_t m_nByte = 0;
};

class CQDSObject : public CQDGameObject {
public:
    static constexpr int kDamageTypes = 13;
    static constexpr uint16_t kNewGroup = 0xffff;
    static constexpr uint16_t kLastGroup = 0xfffe;
    static constexpr uint16_t kNoPortrait = 0xffff;
    static constexpr uint16_t kNoPortraitRow = 0xfffe;
    static constexpr uint16_t kNoAction = 0xffff;

    // Builds the object with every member at its initial value. With a_bRegister set it enters
    // the server's object array: the invalid id takes a fresh id (a_nCounter 0: the counter that
    // counts up from 0, otherwise the one that counts down from 0x7fffffff), any other id is
    // registered as given.
    CQDSObject(uint8_t a_nObjectType, uint32_t a_nId, int a_nCounter, int a_bRegister);
    ~CQDSObject() override;
    CQDSObject(const CQDSObject&) = delete;
    CQDSObject& operator=(const CQDSObject&) = delete;

    // ---- Interface of every server kind ----
    // The creature stores the time in its update stamps; the base ignores it.
    virtual void SetLastUpdateTime(uint32_t a_nDay, uint32_t a_nTimeOfDay);
    CQDSObject* AsServerObject() override { return this; }
    virtual void AIUpdate() = 0;
    // 1 when the node may be removed from the queue; a_bIsHead tells whether it is the head.
    virtual int ClearAction(CQDSActionNode* a_pNode, int a_bIsHead);
    // Event 11 asks the object to destroy itself.
    virtual void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                              uint32_t a_nTimeOfDay) = 0;
    virtual void SetAnimation(int32_t a_nAnimation);
    virtual CResRef GetDialogResRef();
    virtual int GetInterruptable();
    virtual uint8_t GetGender();
    virtual CTavLocString& GetFirstName();
    virtual CTavLocString& GetLastName();
    virtual int16_t GetMaxHitPoints(int a_bFlag);
    // With a_bExcludeTemporary 1 the hit points without the temporary ones.
    virtual int16_t GetCurrentHitPoints(int a_bExcludeTemporary);
    // Lowers the current hit points (without temporary ones) by the amount; answers the value
    // before the damage.
    virtual int16_t DoDamage(int32_t a_nAmount);
    // Damage reduction, resistance and immunity: every amount of damage passes through them, fed
    // by the damage reduction (12), resistance (2) and immunity effects and, for creatures, feats.
    // Each answers the damage left; a_bSimulate computes without changing effects or reporting.
    virtual int32_t DoDamageReduction(CQDSObject* a_pAttacker, int32_t a_nAmount, uint8_t a_nPower, int a_bSimulate,
                                      int a_bCombat);
    virtual int32_t DoDamageResistance(CQDSObject* a_pAttacker, int32_t a_nAmount, uint16_t a_nDamageTypes,
                                       int a_bSimulate, int a_bCombat, int a_bWeakestPhysical);
    virtual int32_t GetDamageResistanceEffect(uint16_t a_nDamageTypes, int32_t& r_nEffectIndex);
    virtual int32_t DoDamageImmunity(CQDSObject* a_pAttacker, int32_t a_nAmount, uint16_t a_nDamageTypes,
                                     int a_bSimulate, int a_bCombat);
    virtual int8_t GetBaseDamageImmunity(int32_t a_nDamageTypeIndex);
    virtual int8_t GetDamageImmunity(uint16_t a_nDamageTypes);
    virtual int32_t GetCurrentSpellId();
    virtual void SetCurrentSpellId(int32_t a_nSpellId);
    virtual void SetLockOrientationToObject(uint32_t a_oidTarget);
    virtual uint32_t GetLockOrientationToObject();
    virtual CResRef GetPortrait();
    virtual void SetPortrait(const CResRef& a_cPortrait);
    virtual uint16_t GetPortraitId();
    // Rows below 0xfffe name "po_" + the "BaseResRef" cell of that row of "Portraits"; 0xfffe
    // and 0xffff clear the portrait name.
    virtual void SetPortraitId(uint16_t a_nPortraitId);
    virtual void BroadcastFeedback(CQDFeedbackMessage* a_pFeedback);
    // Feedback 93 with object 0 = this object and integer 0 = the value, through BroadcastFeedback.
    virtual void BroadcastFeedbackValue(int32_t a_nValue);
    virtual void OnEffectListChanged();
    virtual void OnEffectChanged(CGameEffect* a_pEffect, int a_bLoading);
    // How this object regards another one, 0 (hostile) to 100 (friendly); the faction subsystem
    // answers for the kinds, the base is neutral.
    virtual int32_t GetReputation(uint32_t a_oidOther);
    // This object's reputation toward the other through the factions (-1 when it cannot be
    // told); r_bSameFaction tells whether both share a faction, a_nPassed goes on to the
    // creature's own reputation query. The reaction is 0 neutral, 1 friendly, 2 hostile.
    int32_t GetReputation(uint32_t a_oidOther, int32_t& r_bSameFaction, int32_t a_nPassed);
    uint8_t GetReactionType(uint32_t a_oidOther);

    // ---- AI master ----
    // The per-update check of a conversation the object takes part in: the owner runs a due
    // pending step; a participant farther than 10 units from the owner, or in another area,
    // leaves. 0 when it has none or has left it.
    int UpdateConversation();
    // ---- Conversations (the owner keeps the dialog, its wait-until time and the pending step) ----
    // 1 when the conversation started or the partner joined the running one; a failure with the
    // report flag tells the partner's player (or every player) code 33.
    int StartConversation(uint32_t a_oidPartner, const CResRef& a_cResRef, int32_t a_nPrivate, int a_bReport);
    int SpeakOneLiner(const CResRef& a_cResRef, uint32_t a_oidListener);
    // Runs the step now, or keeps it pending while the conversation waits.
    int ContinueConversation(int32_t a_nStep, int a_bFlag);
    int AbortConversation();
    int HandleDialogReply(int32_t a_nPlayerId, uint32_t a_nLink, uint32_t a_nEntry, int a_bLeave);
    void SetConversationDelay(float a_fSeconds);
    int EndConversation();
    void SetConversationPartner(uint32_t a_oidPartner);
    void ReportConversationEvent(int32_t a_nPlayerId, int32_t a_nCode);
    uint32_t GetNearestObjectByTag(const CTavString& a_sTag, float a_fRadius);
    // Runs the dialog's end script with this object as the caller and destroys the dialog.
    void FinishConversation(int a_bClearPause);
    // The conversation and item hand-over actions (24, 34, 35).
    int RunStartConversationAction(CQDSActionNode* a_pNode);
    int RunGiveItemAction(CQDSActionNode* a_pNode);
    int RunTakeItemAction(CQDSActionNode* a_pNode);
    // Tells the players, while the server runs in debug mode, that this object overloads the
    // server (a_nNumber 163: an AI update took a_nValue microseconds, a_nLimit allowed).
    void SendDebugFeedback(int32_t a_nNumber, int32_t a_nValue, int32_t a_nLimit);

    // ---- Place ----
    // Nothing happens when the position is unchanged; with a_bNoIndex 0 the area is told.
    void SetPosition(float a_fX, float a_fY, float a_fZ, int a_bNoIndex);
    // Tags keep letters, digits and underscores, at most 63 of them, so scripts can name them.
    void SetTag(const CTavString& a_sTag) { m_sTag = a_sTag.FilterIdentifier(); }
    void SetOrientation(float a_fX, float a_fY, float a_fZ);
    CQDSArea* GetArea() const;
    void SetArea(CQDSArea* a_pArea);
    void GetLocation(CQDSLocation& r_location) const;

    // ---- Health ----
    bool IsPlayerLike();
    bool IsDead();
    bool IsDying();
    // 0 (at least 95 %) to 4 (above 0 %), 5 otherwise.
    int32_t GetHealthStatus();
    // Entry i of the damage of the last damage received for the single bit 1 << i; 0 otherwise.
    int32_t GetDamageByType(uint32_t a_nDamageTypeBit) const;
    static int CheckAnimation(uint16_t a_nAnimation);

    // ---- Remains and hostile actor ----
    // A dead creature or placeable leaves its loot in a new bag that enters the area a second
    // later; a lootable creature with nothing to leave goes after its decay time instead.
    void CreateBodyBag();
    // Keeps the creature that last acted hostilely; a_nForce 1 stores the id as given (the
    // invalid id forgets).
    void SetLastHostileActor(uint32_t a_oidAttacker, int32_t a_nForce);

    // ---- State ----
    int LoadObjectState(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveObjectState(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int LoadLocalVariables(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveLocalVariables(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void CopyLocalVariables(const CQDSVarTable& a_source);
    // The effect list's part of the object state.
    int LoadEffectList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveEffectList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // ---- Effect list (sorted by effect type; same types keep their order of arrival) ----
    // Takes the effect over: the effect list handler applies it, and the list keeps it when the
    // handler answers 0 (a fresh temporary effect gets its expiry from now), else it is deleted.
    void ApplyEffect(CGameEffect* a_pEffect, int a_bLoading, int a_bFromScript);
    // Removes the effect, which must be in the list, when its remove handler agrees.
    void RemoveEffect(CGameEffect* a_pEffect);
    // 1 when at least one effect with the id left the list.
    int RemoveEffectById(uint64_t a_nId);
    void RemoveEffectsByCreator(uint32_t a_oidCreator);
    // At most kMaxRemovalsPerCall removals by id per call.
    void ExpireEffectsOfDuration(uint16_t a_nDurationType);
    void UpdateEffectList(uint32_t a_nDay, uint32_t a_nTime);
    void UnregisterEffectTarget(uint32_t a_oidTarget);
    void RemoveEffectsOnTargets();
    int HasSpellEffect(int32_t a_nSpellId);
    int IsFeatActive(uint16_t a_nFeat);
    // Magical effects, and temporary item property effects, are listed with their creator.
    static bool IsRegisteredEffect(const CGameEffect* a_pEffect);
    // The first index of the scan for effects of a type (a creature keeps one per type).
    int32_t GetEffectScanStart(uint16_t a_nType);
    static constexpr int32_t kMaxRemovalsPerCall = 21;
    // ---- Effects other objects sustain on this one ----
    // Ends every effect on this object whose creator is an area-of-effect object that keeps it.
    void RemoveSustainedEffects();

    // ---- Damage filters and spell checks ----
    void SetBaseDamageImmunity(uint16_t a_nDamageTypes, int32_t a_nPercentage);
    // 2 when immune to the caster's spell, else -1.
    int32_t CheckSpellImmunity(CQDSObject* a_pCaster);
    // 3 when an absorption effect took the spell, 2 when an unlimited one covers it, else -1.
    int32_t CheckSpellAbsorption(CQDSObject* a_pCaster);

    // ---- Spell announcements, projectiles and visual effects ----
    // Tells the players around of the cast (once per cast), sends the projectile and queues the
    // spell's impact (event 8) for when the projectile arrives.
    void AnnounceSpellCast(int32_t a_nSpellId, float a_fX, float a_fY, float a_fZ, uint32_t a_oidTarget,
                           uint32_t a_oidSource, uint32_t a_oidSecond, int a_bIdentifyOnly, int a_nUnused,
                           int a_bProjectileKind, int a_bSilent);
    // Sets m_nProjectileTime from the distance to the spell's target; kind 0 takes the spell's
    // own path type.
    void ComputeProjectileTime(uint8_t a_nKindOverride);
    // The spell's projectile data from the spell table: whether it has a projectile model, its
    // path type and whether the cast announces a projectile; 0 when there is no such spell.
    static int GetSpellProjectile(int32_t a_nSpell, int& r_bModel, int32_t& r_nPathType, int& r_bAnnounce);
    // A copy of the spell entry's impact script name.
    static CTavString GetImpactScript(const CQDSpell& a_spell);
    // The players' side of a cast by this creature: each counterspeller's observers learn whether
    // they identified the spell (feedback 12), and the players who see the caster get the notice
    // of the cast (feedback 8). Nothing for an object that is no creature.
    void IdentifySpellForObservers(int32_t a_nSpell);
    void NotifySpellObservers(int32_t a_nSpell, uint32_t a_oidTarget, uint32_t a_oidSecond);
    // The projectile message (the flight time, the message kind 6 or 7) to every player whose
    // creature stands in this object's area within 45 units of the start or the end.
    void SendSpellProjectile(uint32_t a_oidTarget, const float* a_vStart, const float* a_vEnd, int32_t a_nTime,
                             uint8_t a_nKind, int32_t a_nSpell);
    // Where a projectile from the attacker that misses the target lands; (0, 0, 0) unless both are
    // server objects.
    static void GetMissLocation(uint32_t a_oidAttacker, uint32_t a_oidTarget, float* r_vPoint);
    void AddVisualEffect(uint32_t a_nVisualEffect, uint32_t a_nValue, uint8_t a_nByte);
    // The last record whose low 16 bits match; nothing when none does.
    void RemoveVisualEffect(uint32_t a_nVisualEffect);
    // 1 when the visual's "Type_FD" is "B" or "P".
    static int IsBeamOrProjectile(const CQDSVisualEffect* a_pRecord);
    // ---- The spell-cast of a cast that fired ----
    // The object takes the spell and its target, its projectile flies (path 7, or the spell's own)
    // and the impact lands when it arrives. A cast that creatures countered only tells the players
    // who countered it, and nothing lands.
    void CastSpellAtTarget(int32_t a_nSpellId, const float* a_vTarget, uint32_t a_oidTarget, uint8_t a_nClassSlot,
                           int32_t a_nProjectilePath, int a_bCountered);

    // ---- Action queue ----
    // Parameters are taken in order up to the first of type 0, at most 12.
    void AddAction(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams, int a_nCount);
    void AddActionToFront(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams, int a_nCount);
    // Behind the run of nodes that share the head's group.
    void AddActionAfterCurrent(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams,
                               int a_nCount);
    void AddAction(uint32_t a_nActionId, uint16_t a_nGroupId, std::initializer_list<CQDSActionParam> a_lParams = {})
    {
        AddAction(a_nActionId, a_nGroupId, a_lParams.begin(), static_cast<int>(a_lParams.size()));
    }
    void AddActionToFront(uint32_t a_nActionId, uint16_t a_nGroupId,
                          std::initializer_list<CQDSActionParam> a_lParams = {})
    {
        AddActionToFront(a_nActionId, a_nGroupId, a_lParams.begin(), static_cast<int>(a_lParams.size()));
    }
    void AddActionAfterCurrent(uint32_t a_nActionId, uint16_t a_nGroupId,
                               std::initializer_list<CQDSActionParam> a_lParams = {})
    {
        AddActionAfterCurrent(a_nActionId, a_nGroupId, a_lParams.begin(), static_cast<int>(a_lParams.size()));
    }
    // The last main action of the first run of the group, and its id; 0xffff and null when none.
    uint16_t GetGroupAction(uint16_t a_nGroupId, CQDSActionNode*& r_pNode);
    // List position of the first node of run n (0 = the head); null when there are fewer runs.
    TavListPos GetGroupPosition(int32_t a_nRun);
    int32_t GetGroupCount();
    void RemoveGroup(uint16_t a_nGroupId);
    void SetGroupClearable(uint16_t a_nGroupId, int32_t a_bClearable);
    void RemoveHeadAction();
    void ClearAllActions();
    void ClearActionsAgainstPlayers();
    int AddOpenAction(uint32_t a_oidTarget, int32_t a_nValue);
    int AddCloseAction(uint32_t a_oidTarget, int32_t a_nValue);
    int AddAction38(uint32_t a_oidFirst, uint32_t a_oidSecond, int32_t a_nValue);
    int AddAction39(uint32_t a_oidTarget);
    int LoadActionList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveActionList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    CTavLinkedList<CQDSActionNode>& GetActionQueue() { return *m_pActionQueue; }
    // The runner's main-action test.
    static bool IsMainAction(uint32_t a_nActionId);

    // ---- Action runner (the head of the queue, one step per AI update) ----
    // What a handler answers: the node stays at the head (in progress) or is destroyed.
    enum ActionStatus : int { ACTION_IN_PROGRESS = 1, ACTION_COMPLETE = 2, ACTION_FAILED = 3 };
    static constexpr uint32_t kHighestActionId = 61;
    // Real time a runner may spend from the start of the object's AI update.
    static constexpr uint64_t kActionBudgetMicroseconds = 1000;
    static constexpr int32_t kQueueWarning = 75;
    static constexpr int32_t kQueueCut = 500;
    static constexpr int32_t kQueueDrop = 1000;
    // Runs nodes from the head at the world time (day, time of day): each node's handler once,
    // taking the next one in the same update unless the status was in progress, the finished id
    // moves the object (1, 5, 48, 51) or the budget from a_nUpdateStart (microseconds of the
    // server timer) is used up. An overgrown queue is cut back afterwards.
    void RunActions(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint64_t a_nUpdateStart);
    // The handler for the node's id. The base knows the ids every kind shares; a kind overrides it
    // for its own ids and hands the rest down. Any other id fails.
    virtual int HandleAction(CQDSActionNode* a_pNode);
    // Action 30: done once the node's seconds of world time have passed since the start stamp.
    int HandleWaitAction(CQDSActionNode* a_pNode);
    // Milliseconds of world time from (day, time) to the update's time; 0 when it lies ahead.
    uint32_t GetMillisecondsSince(uint32_t a_nDay, uint32_t a_nTimeOfDay) const;
    // The world time of the update the runner is in, and of its last finished step.
    uint32_t m_nActionRunDay = 0;
    uint32_t m_nActionRunTime = 0;
    uint32_t m_nLastActionDay = 0;
    uint32_t m_nLastActionTime = 0;
    // Milliseconds of world time since the previous AI update; moving handlers scale by it.
    uint32_t m_nElapsedMilliseconds = 0;

    // ---- Open, close, unlock, lock and open-inventory actions on doors and placeables ----
    int RunOpenObjectAction(CQDSActionNode* a_pNode);
    int RunCloseObjectAction(CQDSActionNode* a_pNode);
    int RunUnlockObjectAction(CQDSActionNode* a_pNode);
    int RunLockObjectAction(CQDSActionNode* a_pNode);
    int RunOpenInventoryAction(CQDSActionNode* a_pNode);
    // Set while the lock or unlock animation of a creature runs before its skill check.
    int32_t m_bLockAnimation = 0;

    // ---- Members ----
    CTavLocString m_sName;
    uint16_t m_nNextActionGroup;
    uint16_t m_nLastActionGroup;
    CTavString m_sTag;
    CTavString m_sTemplateResRef;
    CResRef m_cPortrait;
    uint16_t m_nPortraitId;
    CQDSDialog* m_pDialog;
    uint32_t m_nDialogTimeDay;
    uint32_t m_nDialogTimeOfDay;
    int32_t m_bDialogPendingEnd;
    int32_t m_nDialogPendingReply;
    int32_t m_bDialogPaused;
    uint32_t m_oidDialogPartner;
    int32_t m_nDialogAnimation;
    int32_t m_nAILevel;
    int32_t m_bAIListFlag;
    uint16_t m_nCurrentActionId;
    uint32_t m_oidActionObject;
    uint32_t m_oidArea;
    float m_vPosition[3];
    float m_vOrientation[3];
    uint32_t m_nLastUpdateDay;
    uint32_t m_nLastUpdateTime;
    uint32_t m_nActionStartDay;
    uint32_t m_nActionStartTime;
    uint32_t m_nAnimationDay;
    uint32_t m_nAnimationTime;
    uint32_t m_nAnimationState;
    int32_t m_nAnimation;
    float m_fAnimationSpeed;
    int32_t m_nCurrentHitPoints;
    int32_t m_nBaseMaxHitPoints;
    int32_t m_nTemporaryHitPoints;
    int32_t m_bCommandable;
    int32_t m_bDestroyable;
    int32_t m_bRaiseable;
    int32_t m_bDeadSelectable;
    int32_t m_bPlot;
    CTavLinkedList<CQDSActionNode>* m_pActionQueue;
    CQDSVarTable m_cLocalVariables;
    CTavArrayList<CGameEffect*> m_lstEffects;
    CTavArrayList<CQDSVisualEffect*> m_lstVisualEffects;
    CTavArrayList<uint32_t> m_lstEffectTargets;
    int32_t m_bScriptLinkPending;
    // ---- Inventory walk of the scripts: the top-level position, the container item being walked
    // (invalid for none) and the position inside it; a store walks its pages with the inner
    // position as page ----
    int32_t m_nInventoryCursor = 0;
    uint32_t m_oidInventoryContainer = 0x7f000000;
    int32_t m_nInventoryInnerCursor = 0;
    // The sender of the death event and of the last damage (scripts ask for both on any object).
    uint32_t m_oidKiller;
    uint32_t m_oidLastHostileActor;
    uint32_t m_oidLastDamager;
    uint32_t m_oidLastEventObject4;
    int32_t m_aDamageByType[kDamageTypes];
    uint16_t m_nLastEventWord;
    uint8_t m_nLastEventByte;
    uint32_t m_oidLastEventObject5;
    uint32_t m_oidLastEventObject6;
    uint32_t m_oidLastEventObject7;
    CTavString m_sConversationResRef;
    CTavArrayList<CQDSListenPattern*> m_lstExpressions;
    int32_t m_bListening;
    CTavArrayList<CTavString*> m_lstHeardTexts;
    // ---- What the last disturbance, conversation and user-defined event left for the scripts ----
    void AddHeardText(const CTavString& a_sText);
    void ClearHeardTexts();
    // A conversation event: the speaker, the listen pattern number (integer 1), the two
    // conversation flags (integers 2 and 3), the resref override (text 0) and the matched texts
    // 1 .. integer 0 - 1, as far as the event holds them.
    void StoreConversationEvent(uint32_t a_oidSpeaker, const CQDScriptEvent& a_event);
    uint32_t m_oidLastDisturber = QD_OBJECT_INVALID;
    int32_t m_nLastDisturbType = 0;
    uint32_t m_oidLastDisturbItem = QD_OBJECT_INVALID;
    uint32_t m_oidLastSpeaker = QD_OBJECT_INVALID;
    int32_t m_nListenPatternNumber = 0;
    int32_t m_nConversationFlag1 = 0;
    int32_t m_nConversationFlag2 = 0;
    int32_t m_nUserDefinedEventNumber = -1;
    // ---- The script-event step that doors and placeables share ----
    // Records what a script event leaves for its script: 2 spell cast at (caster, spell, harmful;
    // a harmful spell makes the caster the last hostile actor; a creature caster enters combat,
    // is excited as an aggressor and loses its invisibility and sanctuary), 4 damaged, 7 conversation (a resref override that is no plain resource name is
    // dropped), 10 death, 11 user defined, 27 inventory disturbed. 1 for those types; any other
    // type records nothing and answers 0.
    int RecordScriptEvent(uint32_t a_oidCaller, const CQDScriptEvent& a_event);
    uint32_t m_oidLastSpellCaster = QD_OBJECT_INVALID;
    int32_t m_nLastSpellCastAtId = -1;
    int32_t m_bLastSpellCastAtHarmful = 0;
    // ---- Expressions and listening ----
    // The record of the number takes the pattern (a new one is appended first); the record's
    // answer to setting it (see CQDSListenPattern::SetPattern).
    int32_t SetExpression(int32_t a_nNumber, const CTavString& a_sPattern);
    CQDSListenPattern* FindExpression(int32_t a_nNumber);
    // The number of the first record in list order that matches (it keeps the captures); -1.
    int32_t MatchExpression(const CTavString& a_sText);
    static CTavString GetCapturedText(const CQDSListenPattern* a_pRecord, int32_t a_nIndex);
    // Every object within a_fRange of this speaker that listens, hears it and matches the text
    // gets script event 7 (integer 0 the capture count, 1 the expression number, strings 1.. the
    // captures) at once through the AI master.
    void BroadcastSpokenText(const CTavString& a_sText, float a_fRange);
    // "ExpressionList" of struct id 5 { "ExpressionId" INT, "ExpressionString" }; nothing is
    // written for an empty list. Loading sets each element in order; a pattern longer than
    // kMaxExpressionLength, or a new number beyond kMaxExpressions records, is logged and skipped.
    int SaveExpressions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int LoadExpressions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    static constexpr int32_t kMaxExpressionLength = 1024;
    static constexpr int32_t kMaxExpressions = 256;
    int8_t m_aBaseDamageImmunity[kDamageTypes] = {};
    float m_vSpellTargetPosition[3];
    uint32_t m_oidSpellTarget;
    int32_t m_nSpellId;
    uint8_t m_nSpellFlag;
    int32_t m_nProjectileTime;
    int32_t m_bSpellAnnounced;
    int32_t m_nSpellValue;
    uint8_t m_nSpellClass;
    uint8_t m_nSpellMetaMagic;
    uint32_t m_oidLastEventObject8;
    int32_t m_nLastEventValue7;
    int32_t m_nLastEventValue8;
    int16_t m_nSpellFeedbackWord;
    CQDSActionNode* m_pCurrentAction;
    uint16_t m_nReserved;
    int32_t m_bReapplyingEffects;
    int32_t m_bOpening;
    // ---- Effect iteration of the scripts (shared by every script that walks this object) ----
    uint16_t m_nEffectCursor = 0;
    // ---- Script walk over the objects standing inside (areas of effect, triggers, encounters) ----
    // The position in the area's x-sorted object list just after the object last answered.
    uint16_t m_nInsideCursor = 0;

    // ---- Handlers every object kind runs, script action constants and item orders ----
    // Ids only a creature runs; every other kind fails them.
    static bool IsCreatureOnlyAction(uint32_t a_nActionId);
    int RunPlayAnimationAction(CQDSActionNode* a_pNode);
    int RunSpeakAction(CQDSActionNode* a_pNode);
    int RunSpeakStrRefAction(CQDSActionNode* a_pNode);
    int RunNearbyMessageAction(CQDSActionNode* a_pNode);
    int RunPauseConversationAction(CQDSActionNode* a_pNode);
    int RunResumeConversationAction(CQDSActionNode* a_pNode);
    // The stored situation passes to the script machine; the node no longer holds it.
    int RunStoredScriptAction(CQDSActionNode* a_pNode);
    int RunSetCommandableAction(CQDSActionNode* a_pNode);
    // The animation's length in milliseconds at the speed, with a_fDuration seconds replacing it
    // for animations that may be stretched.
    static uint32_t GetAnimationLength(int32_t a_nAnimation, float a_fSpeed, float a_fDuration);
    static int HasScriptActionConstant(uint32_t a_nActionId);
    // a_nKind 0: an action id, 1: a combat round action kind; 65535 when it has no constant.
    static uint16_t GetScriptActionConstant(uint32_t a_nValue, int32_t a_nKind);
    static uint16_t GetActionFromScriptConstant(uint16_t a_nConstant);
    // Each answers 1 when the node was queued (new group, commandable objects only).
    int AddOpenInventoryAction(uint32_t a_oidTarget);
    int AddGiveItemAction(uint32_t a_oidItem, uint32_t a_oidRecipient, int a_bSkipWalk);
    int AddTakeItemAction(uint32_t a_oidItem, uint32_t a_oidHolder, int a_bSkipWalk);
    // Takes the situation over in every case: queued, or freed when refused.
    int AddRunScriptAction(CScriptSituation* a_pSituation);

    // ---- Object update: set when the object's name changes, cleared once the name was sent ----
    int32_t m_bNameChanged = 0;
    // ---- Object records: the portrait was chosen by name, so its id is sent as the custom one ----
    int32_t m_bCustomPortrait = 0;

private:
    // Creates a node with its group and parameters, not yet in the queue.
    CQDSActionNode* MakeActionNode(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams,
                                   int a_nCount);
    // Removes through ClearAction every node the filter picks, walking from the head.
    template <class Filter>
    void ClearActionsWhere(Filter a_filter);
    bool IsInCutsceneMode();
    // One step of a summon series effect of the effect list update.
    void UpdateSummonSeries(CGameEffect* a_pEffect);
};
