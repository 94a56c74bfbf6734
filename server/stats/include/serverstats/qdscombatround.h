// CQDSCombatRound and CQDSAttackData: a creature's combat round and the record of one attack of
// it. The round turns an attack order into a timed sequence: how many attacks fall in a round of
// 6000 ms, in which groups and at which moments, which hand makes each, which extra attacks wait
// in front of the planned ones, and when the round ends. It also schedules the round's other
// moments (reactions, spell casts, parries, equipment changes, combat steps), stands still while
// an animation plays, and is saved with its creature.
//
// All times are integers in milliseconds.
//
// Ownership: the creature owns its round; the round owns its scheduled actions and only points
// back at its creature. The four pointer arrays of an attack record hold objects that are handed
// on with the attack (to events), so resetting a record forgets them without freeing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSCreature;
class CQDFeedbackMessage;
class CResGFF;
struct CResGFFStructRef;

class CQDSAttackData {
public:
    // Weapon attack types: which hand or natural weapon makes the attack.
    static constexpr uint8_t kOnHand = 1;
    static constexpr uint8_t kOffHand = 2;
    static constexpr uint8_t kCreatureWeapon1 = 3;
    static constexpr uint8_t kCreatureWeapon2 = 4;
    static constexpr uint8_t kCreatureWeapon3 = 5;
    static constexpr uint8_t kExtraOnHand = 6;
    static constexpr uint8_t kUnarmed = 7;
    static constexpr uint8_t kExtraUnarmed = 8;
    // Attack results.
    static constexpr uint8_t kResultHit = 1;
    static constexpr uint8_t kResultParried = 2;
    static constexpr uint8_t kResultCritical = 3;
    static constexpr uint8_t kResultMiss = 4;
    static constexpr uint8_t kResultResisted = 5;
    static constexpr uint8_t kResultNoEffect = 6;
    static constexpr uint8_t kResultCoupDeGrace = 7;
    static constexpr uint8_t kResultConcealed = 8;
    static constexpr uint8_t kResultOwnMissChance = 9;
    static constexpr uint8_t kResultKilled = 10;
    static constexpr int kDamageSlots = 13;

    CQDSAttackData() = default;
    // Frees the feedback records that were never handed on.
    ~CQDSAttackData();
    CQDSAttackData(const CQDSAttackData&) = delete;
    CQDSAttackData& operator=(const CQDSAttackData&) = delete;

    // Every field back to its reset value; the pointer arrays are emptied, their elements not
    // freed (they went to events with the attack), except feedback records still held: an attack
    // that was never carried out has nobody else to free them.
    void Reset();
    // Every scalar field of the other record, its debug texts only when asked; never its arrays.
    void Copy(const CQDSAttackData& a_other, int a_bWithTexts);

    // Adds to the slot of the first flag (12 for the damage roll's own amount): an unset or zero
    // slot takes the amount (not below 0), a positive one adds it and stays at least 1.
    void AddDamage(int32_t a_nSlot, int32_t a_nAmount);
    // The sum of the slots that are not negative, without slots 0-2 when asked.
    int32_t GetTotalDamage(int a_bWithoutPhysical) const;

    uint8_t m_nAttackGroup = 255;
    uint16_t m_nAnimationLength = 0;
    uint32_t m_oidReactObject = QD_OBJECT_INVALID;
    uint16_t m_nReactionDelay = 0;
    uint16_t m_nReactionAnimation = 0;
    uint16_t m_nReactionAnimationLength = 0;
    uint8_t m_nToHitRoll = 0;
    uint8_t m_nThreatRoll = 0;
    int32_t m_nToHitMod = 0;
    uint8_t m_nMissedBy = 0;
    int16_t m_aDamage[kDamageSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // A record that no round filled in stands for a plain right-hand attack.
    uint8_t m_nWeaponAttackType = kOnHand;
    // The attacker's combat mode when the attack was made.
    uint8_t m_nAttackMode = 0;
    uint8_t m_nConcealment = 0;
    int32_t m_bRangedAttack = 0;
    int32_t m_bSneakAttack = 0;
    int32_t m_bDeathAttack = 0;
    int32_t m_bKillingBlow = 0;
    int32_t m_bCoupDeGrace = 0;
    int32_t m_bCriticalThreat = 0;
    int32_t m_bAttackDeflected = 0;
    uint8_t m_nAttackResult = 0;
    // 0 a normal attack, else a special attack code (feat ids; 65000-65003 of the round itself).
    uint16_t m_nAttackType = 0;
    uint16_t m_nSpecialAttackId = 255;
    float m_vRangedTarget[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidAmmoItem = QD_OBJECT_INVALID;
    CTavString m_sAttackDebugText;
    CTavString m_sDamageDebugText;
    // Handed on with the attack (not owned once handed): effects for the target on a hit, the
    // attacker's spell impacts, spell impacts of other casters, feedback to send.
    CTavArrayList<void*> m_lstOnHitEffects;
    CTavArrayList<void*> m_lstOnHitSpellScripts;
    CTavArrayList<void*> m_lstOnHitSpellScriptsOther;
    CTavArrayList<CQDFeedbackMessage*> m_lstFeedback;
};

// One scheduled moment of the round.
class CQDSCombatRoundAction {
public:
    // Action types.
    static constexpr uint8_t kAttack = 1;
    static constexpr uint8_t kSpell = 2;
    static constexpr uint8_t kReaction = 3;
    static constexpr uint8_t kCombatStep = 4;
    static constexpr uint8_t kReposition = 5;
    static constexpr uint8_t kEquip = 6;
    static constexpr uint8_t kUnequip = 7;
    static constexpr uint8_t kParry = 8;

    int32_t m_nActionTimer = 0;
    uint16_t m_nAnimation = 0;
    int32_t m_nAnimationTime = 0;
    int32_t m_nNumAttacks = 0;
    uint8_t m_nActionType = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    uint8_t m_bRetargettable = 1;
    uint32_t m_nInventorySlot = 0;
    uint32_t m_oidTargetRepository = QD_OBJECT_INVALID;
    uint8_t m_nRepositoryX = 255;
    uint8_t m_nRepositoryY = 255;
};

class CQDSCombatRound {
public:
    static constexpr int kAttacks = 50;
    static constexpr int32_t kRoundLength = 6000;
    static constexpr size_t kMaxQueue = 50;
    // The round's own special attack codes.
    static constexpr uint16_t kCalledShotLeg = 65000;
    static constexpr uint16_t kCalledShotArm = 65001;
    static constexpr uint16_t kAttackOfOpportunity = 65002;
    static constexpr uint16_t kRiposte = 65003;

    explicit CQDSCombatRound(CQDSCreature* a_pOwner);
    ~CQDSCombatRound();
    CQDSCombatRound(const CQDSCombatRound&) = delete;
    CQDSCombatRound& operator=(const CQDSCombatRound&) = delete;

    // ---- Records ----
    // The record of an attack number; record 49 for any index past the records.
    CQDSAttackData* GetAttack(int32_t a_nIndex);
    CQDSAttackData* GetCurrentAttack() { return GetAttack(m_nCurrentAttack); }
    void SetCurrentAttack(uint8_t a_nIndex) { m_nCurrentAttack = a_nIndex; }
    void ResetAttacks();

    // ---- Weapons ----
    // The item that makes attacks of the weapon attack type (0 asks GetWeaponAttackType first):
    // the right hand for 1 and 6, the off-hand weapon for 2, creature weapon slots 0-2 for 3-5,
    // the gloves for 7 and 8; the invalid id for an empty slot or another type.
    uint32_t GetCurrentAttackWeapon(uint8_t a_nWeaponAttackType);
    // The left-hand item; with the left hand empty the right-hand item when it is a double weapon.
    uint32_t GetOffHandWeapon() const;
    // Which hand or natural weapon makes the current attack (draws for natural weapons).
    uint8_t GetWeaponAttackType();

    // ---- Round lifecycle and clock ----
    void StartCombatRound(uint32_t a_oidTarget);
    void StartSpellCastRound(int32_t a_nLength);
    void EndCombatRound();
    // Advances the timer; a round past its length ends unless a spell or attack action is due.
    void IncrementTimer(int32_t a_nMilliseconds);
    // One AI update's elapsed time: the pause runs down first, then the timer advances.
    void UpdateRound(int32_t a_nMilliseconds);
    void DecrementPauseTimer(int32_t a_nMilliseconds);
    // Shortens the round, rescaling the timer and every scheduled action to the shorter length.
    void DecrementRoundLength(int32_t a_nMilliseconds, int a_bBleed);
    void SetRoundPaused(int a_bPaused, uint32_t a_oidBy);
    void SetPauseTimer(int32_t a_nMilliseconds, int a_bInfinite);
    // Whether an object can still fit an action of the length into the round; 1 or 0.
    int GetActionResponsePossible(uint32_t a_oidObject, int32_t a_nLength);
    int CheckActionLengthAtTime(uint32_t a_oidObject, int32_t a_nLength, int32_t a_nDelay);

    // ---- Scheduled actions ----
    int HasDueAction() const;
    int HasDueSpellAction() const;
    // The first action when it is due, taken out of the list (the caller owns it); else null.
    std::unique_ptr<CQDSCombatRoundAction> TakeDueAction();
    void ClearScheduledActions() { m_lstActions.clear(); }
    void AddReaction(int32_t a_nDelay, int32_t a_nLength);
    void AddSpellAction();
    void RemoveSpellActions();
    void AddParryAction();
    void AddEquipAction(uint32_t a_oidItem, uint32_t a_nSlot);
    void AddUnequipAction(uint32_t a_oidItem, uint32_t a_oidRepository, uint8_t a_nX, uint8_t a_nY);
    void AddCombatStepAction(int32_t a_nTimer, uint32_t a_oidTarget);
    void RetargetAttacks(uint32_t a_oidTarget);
    const std::vector<std::unique_ptr<CQDSCombatRoundAction>>& GetActions() const { return m_lstActions; }
    // Takes out (and gives to the caller) the action at the position; null past the end.
    std::unique_ptr<CQDSCombatRoundAction> RemoveAction(size_t a_nIndex);

    // ---- Special attacks ----
    void AddSpecialAttack(uint16_t a_nCode);
    void RemoveSpecialAttack(int32_t a_nPosition);
    int32_t GetSpecialAttackCount();
    uint16_t GetSpecialAttack(int32_t a_nPosition);
    uint16_t GetSpecialAttackId(int32_t a_nPosition);
    uint16_t NextAttackId();
    void ClearSpecialAttacks();
    // Gives the first free record from the current attack on the first queued code and id.
    void MoveSpecialAttackIntoPlay();
    void AddRiposte(uint32_t a_oidTarget);
    void AddCleave(uint32_t a_oidTarget, int a_bGreater);
    void AddCircleKick(uint32_t a_oidTarget);
    void AddWhirlwindAttack(uint32_t a_oidTarget, int a_bImproved);
    void AddAttackOfOpportunity(uint32_t a_oidTarget);

    // ---- Counts ----
    void CalculateNumberOfAttacks();
    void CalculateOffHandAttacks();
    // On-hand + off-hand + additional + effect attacks, at least 1, modulo 256.
    int32_t GetTotalAttacks() const;
    int IsOffHandAttack() const;
    void RecomputeAttacksAfterEquip();
    void SetDeflectArrow(int a_bOn) { m_bDeflectArrow = a_bOn; }

    // ---- File ----
    void SaveCombatRound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // 0 when the saved round was not running (nothing else is read), else 1.
    int LoadCombatRound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    CQDSAttackData m_aAttacks[kAttacks];
    std::vector<uint16_t> m_lstSpecialAttacks;
    std::vector<uint16_t> m_lstSpecialAttackIds;
    uint16_t m_nAttackId = 0;
    int32_t m_bRoundStarted = 0;
    int32_t m_bSpellCastRound = 0;
    int32_t m_nTimer = 0;
    int32_t m_nRoundLength = 0;
    int32_t m_nOverlapAmount = 0;
    int32_t m_nBleedTimer = 0;
    int32_t m_bRoundPaused = 0;
    uint32_t m_oidRoundPausedBy = QD_OBJECT_INVALID;
    int32_t m_nPauseTimer = 0;
    int32_t m_bInfinitePause = 0;
    uint8_t m_nCurrentAttack = 0;
    uint8_t m_nAttackGroup = 255;
    int32_t m_bDeflectArrow = 0;
    int32_t m_bWeaponSucks = 0;
    int32_t m_bEpicDodgeUsed = 0;
    int32_t m_nParryIndex = 0;
    int32_t m_nNumAOOs = 1;
    int32_t m_nNumCleaves = 1;
    int32_t m_nNumCircleKicks = 1;
    uint32_t m_oidNewAttackTarget = QD_OBJECT_INVALID;
    int32_t m_nOnHandAttacks = 0;
    int32_t m_nOffHandAttacks = 0;
    int32_t m_nOffHandTaken = 0;
    int32_t m_nExtraTaken = 0;
    int32_t m_nAdditionalAttacks = 0;
    int32_t m_nEffectAttacks = 0;
    uint8_t m_nParryActions = 0;
    uint32_t m_oidDodgeTarget = QD_OBJECT_INVALID;
    CQDSCreature* m_pOwner;

private:
    // Keeps the list sorted by timer: after every action whose timer is not greater.
    void InsertAction(std::unique_ptr<CQDSCombatRoundAction> a_pAction);
    void InsertActionAtHead(std::unique_ptr<CQDSCombatRoundAction> a_pAction);
    // The length of a new round: the base less the overlap, or less up to 1000 of the bleed timer.
    void SetStartLength(int32_t a_nLength);
    void ScheduleAttacks(uint32_t a_oidTarget);
    bool IsAtWrongDistance(uint32_t a_oidTarget) const;
    // The animation time of one attack for the current total.
    int32_t SingleAttackTime() const;
    void AddSingleAttack(uint32_t a_oidTarget, uint16_t a_nCode, int32_t a_nTime, int a_bRetargettable,
                         int a_bBehindFirst);
    uint32_t OwnerId() const;

    std::vector<std::unique_ptr<CQDSCombatRoundAction>> m_lstActions;
};
