// CServerCreatureServices: the server application's services table with the creature's entries.
// The creature reaches through it what belongs to subsystems that are not built yet: the equip
// rules, the faction manager and the message writers of its feedback, voice, text, quick-bar
// updates and attack lists. Each entry's body here is the least a server needs while the
// subsystem is missing; the subsystem's own table, derived from this one, fills it in, and tests
// install small recording tables.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "servermodule/servermoduleservices.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSArea;
class CQDSCreature;
class CQDSItem;
class CQDSObject;
class CQDSPlayer;
class CQDGameObject;
class CResGFF;
struct CResGFFStructRef;

class CServerCreatureServices : public CServerModuleServices {
public:
    // ---- Messages ----
    // A feedback message of that kind (minor) to the player; the record stays the caller's. The
    // least body hands it to the server's feedback entry under the number in its integer 9.
    virtual void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord);
    // The voice message: the creature speaks the value (1-3).
    virtual void SendVoice(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidCreature*/, int32_t /*a_nValue*/) {}
    // A plain text line of feedback.
    virtual void SendFeedbackText(CQDSPlayer* /*a_pPlayer*/, const CTavString& /*a_sText*/) {}
    // One button of the player's quick bar changed.
    virtual void SendQuickBarButton(CQDSPlayer* /*a_pPlayer*/, uint8_t /*a_nIndex*/) {}

    // ---- Items ----
    // Whether the creature may wear the item in the slot: the creature's equipment rules (0 refused,
    // 1 free, 2 the slot's item goes, 3 both hands are emptied); r_pFinalSlot receives the slot the
    // rules chose (a hand may become the other one). Without it the question is asked while the
    // creature is read; feedback goes to the creature's player only when asked for.
    virtual int CanEquipItem(CQDSCreature* a_pCreature, uint32_t a_oidItem, uint32_t a_nSlotBit,
                             uint32_t* r_pFinalSlot = nullptr, int a_bFeedback = 0);

    // ---- Effect bonuses and equipment ----
    // Adds an amount (a penalty as a negative one) to the entry of the damage type (index 0-12)
    // in the damage list of the creature's current attack: an entry at or below 0 takes the amount
    // (not below 0), a positive one the sum (not below 1). The combat round keeps the list.
    virtual void AddAttackDamage(CQDSCreature* a_pCreature, int32_t a_nTypeIndex, int32_t a_nAmount);
    // The object's cast operation for an item's spell going off (class slot 255, the item as the
    // source) at the target, or at the location when the target is the invalid object.
    virtual void CastItemSpell(CQDSCreature* a_pCreature, int32_t a_nSpell, uint32_t a_oidTarget,
                               const float* a_vLocation, uint32_t a_oidItem);
    // A departing player's creature leaves copies of its plot items with the "LostItems" store.
    void HandleLostItems(CQDGameObject* a_pCreature) override;
    // The player's character into the server vault, without a backup copy (departures and saves).
    void SaveServerCharacter(CQDSPlayer* a_pPlayer) override;

    // ---- Factions ----
    virtual bool FactionExists(int32_t /*a_nFactionId*/) { return false; }
    // Moves the creature into the faction.
    virtual void JoinFaction(CQDSCreature* /*a_pCreature*/, int32_t /*a_nFactionId*/) {}
    // A new faction with the creature as its only member; its id (-1 when none can be made).
    virtual int32_t CreateOwnFaction(CQDSCreature* /*a_pCreature*/) { return -1; }
    virtual int32_t GetDefaultFactionId() { return -1; }
    // The number of factions (the length of a player character's reputation list) and the
    // default standing of a player character towards the faction.
    virtual int32_t GetFactionCount() { return 0; }
    virtual int32_t GetDefaultReputation(int32_t /*a_nFactionId*/) { return 50; }
    // The one-party setting of the server.
    virtual bool IsOneParty();

    // ---- Placeables ----
    // The placeable's seat is free again: its sitter becomes the invalid id.
    virtual void ReleaseSeat(uint32_t /*a_oidPlaceable*/) {}

    // ---- Combat round ----
    // The creature's round attack list to the player: form 1 (major 34, minor 2) or form 2
    // (minor 3).
    virtual void SendAttackList(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, int a_bFirstForm);
    // A player's combat step: the creature's round pauses, and the creature steps.
    void PauseCombatRound(CQDSObject* a_pCreature, uint32_t a_oidOnBehalf, uint32_t a_nMilliseconds) override;
    void PerformCombatStep(CQDSObject* a_pCreature, int32_t a_nStep, uint32_t a_oidOpponent) override;
    // A new order drops the special attacks the creature's round still held queued.
    void DropQueuedAttacks(CQDSObject* a_pCreature) override;

    // ---- What the creature's orders and handlers ask of statistics, combat and messages ----
    // Whether the statistics still let the creature cast the spell (a ready slot for the class
    // entry, domain level and metamagic), or use the spell-like ability.
    virtual int CanCastSpell(CQDSCreature* a_pCreature, int32_t a_nSpell, uint8_t a_nClassEntry,
                             uint8_t a_nDomainLevel, uint8_t a_nMetamagic);
    virtual int HasSpellLikeAbility(CQDSCreature* a_pCreature, int32_t a_nSpell);
    // An inventory reply (major 12, minor) about the item to the player; equip replies (minors 1
    // and 2) carry the slot flag (1 << slot), the others 0.
    virtual void SendInventoryReply(CQDSPlayer* /*a_pPlayer*/, uint8_t /*a_nMinor*/, uint32_t /*a_oidItem*/,
                                    int /*a_bFromAnother*/, uint32_t /*a_nSlotFlag*/)
    {
    }
    // Switches the player's timing bar off.
    virtual void StopTimingBar(CQDSPlayer* a_pPlayer);
    // An item landed on another page of the own inventory grid than the player's panel shows:
    // the panel turns to that page and the client is told to follow.
    virtual void ShowInventoryPage(CQDSPlayer* a_pPlayer, uint8_t a_nPage);
    // The player's record of the last movement sent for the creature is reset so that the client
    // drops its pending path (position 0, path field 0xffff, last client path number given).
    virtual void ResetMovementRecord(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidCreature*/, int32_t /*a_nLastPath*/) {}

    // The spell an item's property (by its index on the item) casts: the "SpellIndex" of
    // "IPRP_Spells" at the property's subtype; -1 when the item or property is missing.
    virtual int32_t GetItemPropertySpell(uint32_t a_oidItem, int32_t a_nPropertyIndex);
    // The trap of a trigger, door or placeable as the creature's trap search sees it; false when
    // the object carries none.
    struct CQDSTrapState {
        bool m_bDetectable = false;
        int32_t m_nDetectDC = 0;
        bool m_bFlagged = false;
        int32_t m_nFaction = -1;
    };
    virtual bool GetTrapState(CQDSObject* /*a_pObject*/, CQDSTrapState& /*r_state*/) { return false; }
    virtual bool HasFoundTrap(CQDSObject* /*a_pObject*/, uint32_t /*a_oidCreature*/) { return false; }
    virtual void AddTrapFinder(CQDSObject* /*a_pObject*/, uint32_t /*a_oidCreature*/) {}
    // Runs the script with the object as caller (an empty name runs nothing).
    virtual void RunScript(const CTavString& a_sName, uint32_t a_oidCaller);
    // The experience award: the ids of the members of the creature's faction, the two level
    // measures of a member, and giving it experience.
    virtual void GetFactionMembers(CQDSCreature* /*a_pCreature*/, CTavArrayList<uint32_t>& /*r_lstMembers*/) {}
    virtual int32_t GetExperienceLevel(CQDSCreature* a_pCreature);
    // The level used for challenge computations.
    virtual int32_t GetSecondLevelMeasure(CQDSCreature* a_pCreature);
    virtual void GiveExperience(CQDSCreature* a_pCreature, int32_t a_nAmount);
    virtual int32_t GetMaxCharacterLevel();

    // The creature's perception sweep.
    void UpdatePerception(CQDGameObject* a_pCreature) override;
    // ---- Reactions as perception and attacks of opportunity ask them ----
    // 1 friendly, 2 hostile, 0 neutral: how the viewer regards the other (the faction standing
    // under the server's player-versus-player setting).
    virtual int32_t GetReactionType(CQDSCreature* a_pViewer, uint32_t a_oidOther);

    // ---- Skill uses, rest, conditions, gold and barter: what other subsystems answer ----
    // The saving throw of the kind (1 fortitude, 2 reflex, 3 will) and save type against the DC:
    // 1 when saved (or immune). The least body is the creature's own saving throw roll.
    virtual int SavingThrow(CQDSCreature* a_pCreature, uint8_t a_nKind, int32_t a_nDC, uint8_t a_nSaveType,
                            uint32_t a_oidVersus, int a_bFeedback);
    // The nearest enemy of the creature within the range (perceived when a_bMustSee); invalid when
    // none. The least body knows no enemies.
    virtual uint32_t GetNearestEnemy(CQDSCreature* a_pCreature, float a_fRange, int a_bMustSee);
    // The highest spell level the creature has slots in (0 none).
    virtual int32_t GetHighestSpellLevel(CQDSCreature* a_pCreature);
    // The creature's temporary effects all end. The least body removes them by duration type.
    virtual void RemoveTemporaryEffects(CQDSCreature* a_pCreature);
    // Combat and relations the skill uses touch.
    virtual void PacifyAttackers(CQDSCreature* a_pCreature);
    virtual void AdjustWitnessReputation(CQDSCreature* a_pActor, uint32_t a_oidVictim, int32_t a_nKind);
    virtual void UnpossessFamiliar(CQDSCreature* a_pMaster);
    virtual void EndDomination(CQDSCreature* a_pCreature);
    // Removes the first queued round action of the kind (mapped through the round's action table)
    // and group from the creature's combat round; 1 when one was removed.
    virtual int RemoveRoundAction(CQDSCreature* /*a_pCreature*/, uint32_t /*a_nKind*/, uint16_t /*a_nGroup*/)
    {
        return 0;
    }
    // The placeable's sitter (invalid when the seat is free), and the creature taking the seat.
    virtual uint32_t GetSeatSitter(uint32_t /*a_oidPlaceable*/) { return 0x7f000000; }
    virtual void TakeSeat(uint32_t /*a_oidPlaceable*/, uint32_t /*a_oidCreature*/) {}
    // The creature's immunity to taunts.
    virtual bool IsTauntImmune(CQDSCreature* /*a_pCreature*/) { return false; }
    // Whether the target's player ignores the creature's player.
    virtual bool IsIgnoring(CQDSCreature* a_pTarget, CQDSCreature* a_pCreature);
    // Items moving for the creature: into its inventory from wherever the item is (1 moved),
    // out of it (1 removed), into or out of an equipment slot (a slot flag).
    virtual int MoveItemToRepository(CQDSCreature* a_pCreature, CQDSItem* a_pItem);
    virtual int RemoveItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem);
    virtual int EquipItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint32_t a_nSlotFlag);
    virtual int UnequipItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem);
    // The creature's trade: whether one is open, its partner, opening one with the creature as
    // initiator, offering an item, closing it. The least bodies use the creatures' barter objects.
    virtual bool IsTrading(CQDSCreature* a_pCreature);
    virtual uint32_t GetBarterPartner(CQDSCreature* a_pCreature);
    virtual void OpenBarter(CQDSCreature* a_pInitiator, CQDSCreature* a_pPartner);
    virtual int AddToBarterOffer(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY);
    virtual void CloseBarter(CQDSCreature* a_pCreature);
    // Messages: the progress bar, barter refusal (reason 1-6), the store closing, the rest state,
    // an item gone from the inventory.
    virtual void SendTimingBar(CQDSPlayer* a_pPlayer, uint32_t a_nDuration, uint8_t a_nKind);
    virtual void SendBarterRefusal(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidTarget*/, uint8_t /*a_nReason*/) {}
    virtual void SendRestState(CQDSPlayer* /*a_pPlayer*/) {}
    virtual void SendItemGone(CQDSPlayer* a_pPlayer, uint32_t a_oidItem);
    // ---- Events, the AI update's periodic parts and the queue's leftovers ----
    // Each is the least body a server needs until the subsystem that owns the rule lands.
    // Attacks of opportunity against the creature by that attacker, or by everyone (invalid id).
    virtual void ProvokeAttacksOfOpportunity(CQDSCreature* a_pCreature, uint32_t a_oidAttacker, int a_bTumbling);
    // Heartbeat companions: pending party invitations, an associate whose master is gone, and the
    // personal reputation entries that ran out.
    virtual void UpdateInvitations(CQDSCreature* a_pCreature);
    // The least body runs the creature's own check.
    virtual void CheckMasterPresence(CQDSCreature* a_pCreature, uint32_t a_nDay, uint32_t a_nTime);
    // The entries about objects that are gone and the decaying entries whose duration has passed
    // go.
    virtual void UpdatePersonalReputation(CQDSCreature* a_pCreature);
    // The area's ambient sound leaves battle mode.
    virtual void LeaveBattleMode(CQDSArea* a_pArea);
    // The server's debug switches: the running-speed chat and the attack text in feedback.
    virtual bool IsRunningSpeedDebugOn();
    virtual bool IsDebugTextOn();
    // A server chat line to the player.
    virtual void SendServerChat(CQDSPlayer* a_pPlayer, const CTavString& a_sText);
    // Disconnects the player with the talk-table text.
    virtual void DisconnectPlayer(CQDSPlayer* a_pPlayer, uint32_t a_nStrRef);
    // What a dead creature that is not lootable leaves behind before it is deleted.
    virtual void ProcessRemains(CQDSCreature* a_pCreature);
    virtual void RemoveTrapFinder(CQDSObject* /*a_pObject*/, uint32_t /*a_oidCreature*/) {}
    // The encounter lost one of its creatures, worth the challenge rating; a creature that leaves
    // the encounter (rather than dying) gives its points back.
    virtual void EncounterCreatureDestroyed(uint32_t /*a_oidEncounter*/, float /*a_fRating*/,
                                            int /*a_bReturnPoints*/)
    {
    }
    // Combat reactions of an attacked creature and its attacker.
    virtual void AlertPartyToCombat(CQDSCreature* a_pCreature);
    virtual void RollInitiative(CQDSCreature* a_pCreature);
    virtual void BreakInvisibility(CQDSCreature* a_pCreature);
    virtual void ReceiveAssociateCommand(CQDSCreature* a_pAssociate, int32_t a_nCommand);
    virtual void SetExcitedState(CQDSCreature* a_pCreature, int32_t a_nState);
    virtual void RemoveStateEffectsByFaction(CQDSCreature* a_pCreature, int32_t a_nFaction,
                                             int32_t a_nReputationChange);
    // Conjuring of an item's spell ends (cast flags 0).
    virtual void PrepareSpellCast(CQDSCreature* /*a_pCreature*/) {}
    // The projectile of a ranged attack to the players near the attacker or the target: its look
    // (the path type), the launcher value, the attack's result and its flight time.
    virtual void BroadcastRangedAttack(CQDSCreature* /*a_pAttacker*/, uint32_t /*a_oidTarget*/,
                                       const float* /*a_vTarget*/, int32_t /*a_nLook*/, int32_t /*a_nSecond*/,
                                       uint8_t /*a_nResult*/, uint32_t /*a_nDelay*/)
    {
    }
    // Resting stops, with feedback 20 to the creature's player.
    virtual void InterruptRest(CQDSCreature* a_pCreature);
    // The lock of a door or placeable as a key sees it; false for an object without one.
    struct CQDSLockState {
        CTavString m_sKeyTag;
        bool m_bLocked = false;
        bool m_bAutoRemoveKey = false;
    };
    virtual bool GetLockState(CQDSObject* /*a_pObject*/, CQDSLockState& /*r_state*/) { return false; }
    virtual void SetLocked(CQDSObject* /*a_pObject*/, int /*a_bLocked*/) {}
    // A cancelled or failed barter hands the creature back the gold it offered (only a gold item,
    // base item 76, goes back into its inventory).
    virtual void ReturnOfferedGold(CQDSCreature* a_pCreature, uint32_t a_oidItem);

    // ---- Associates, invitations and possession ----
    // The client-state message (major 4, minor 10) with the flag.
    virtual void SendClientState(CQDSPlayer* a_pPlayer, int a_bFlag);
    // The player's last-sent object state is forgotten, so the next update sends objects in full.
    virtual void ResetObjectUpdates(CQDSPlayer* a_pPlayer);
    // The player's possession of the creature ends and the client is told to drop it.
    virtual void EndPossession(CQDSPlayer* a_pPlayer, uint32_t a_oidCreature);
    // An associate left its master: the master's player no longer sees its inventory or sheet.
    virtual void CloseInventoryView(CQDSPlayer* a_pPlayer, uint32_t a_oidCreature);
    // Taking control of the familiar: the player's store closes with its message and the own
    // inventory panel closes.
    virtual void ResetInteractions(CQDSPlayer* a_pPlayer);
    // The object's queued hostile actions go.
    virtual void ClearHostileActions(CQDSObject* /*a_pObject*/) {}
    // A game master's creature takes control of the target with the kind (7 or 8), and gives it up.
    void Possess(CQDGameObject* a_pBy, CQDGameObject* a_pTarget, uint8_t a_nKind) override;
    void Unpossess(CQDGameObject* a_pBy) override;
    bool IsPossessedFamiliar(CQDGameObject* a_pCreature) override;
    // A leaving player's creature dismisses its associates and ends every invitation it sent.
    void ReleaseAssociates(CQDGameObject* a_pCreature) override;
    // The plot flag saved at the cutscene's start comes back.
    void EndCutscene(CQDGameObject* a_pCreature) override;
    void WithdrawPendingRequests(CQDGameObject* a_pCreature, int a_nFlag) override;

    // ---- Casting, item use, talents, traps and combat modes ----
    // What the cast-spell action hands over when its spell fires: through the object's direct
    // cast (a_bDirect) at the point, or as the spell-cast event. Both end in the object's own
    // spell-cast, whose impact lands when the projectile arrives.
    struct CQDSSpellFire {
        int32_t m_nSpell = -1;
        float m_vTarget[3] = {0.0f, 0.0f, 0.0f};
        uint32_t m_oidTarget = QD_OBJECT_INVALID;
        uint8_t m_nClassSlot = 255;
        int32_t m_nProjectilePath = 6;
        int32_t m_bCounterspelled = 0;
        uint32_t m_nCastFlags = 0;
        int32_t m_bInstant = 0;
        int32_t m_bDirect = 0;
    };
    virtual void FireSpell(CQDSCreature* a_pCaster, const CQDSSpellFire& a_fire);
    // The server option that enforces item level restrictions.
    virtual bool IsItemLevelRestricted();
    // The trap of a trigger ("Type" 2), door or placeable, read and written as a whole; false for
    // an object that carries no trap fields.
    struct CQDSTrapData {
        int32_t m_bTrapped = 0;
        int32_t m_bDetectable = 0;
        int32_t m_bDisarmable = 0;
        int32_t m_bFlagged = 0;
        int32_t m_bOneShot = 0;
        int32_t m_bRecoverable = 1;
        int32_t m_bActive = 1;
        int32_t m_nTrapType = 0;
        int32_t m_nDetectDC = 0;
        int32_t m_nDisarmDC = 0;
        uint32_t m_oidCreator = QD_OBJECT_INVALID;
        int32_t m_nFaction = 0;
        CTavString m_sScript;
    };
    virtual bool GetTrapData(CQDSObject* /*a_pObject*/, CQDSTrapData& /*r_trap*/) { return false; }
    virtual void SetTrapData(CQDSObject* /*a_pObject*/, const CQDSTrapData& /*a_trap*/) {}
    // A new trap trigger: a square of the side around the point, placed into the area at the
    // position; its id, invalid when none could be made.
    virtual uint32_t CreateTrapTrigger(CQDSArea* /*a_pArea*/, const float* /*a_vPoint*/, float /*a_fSide*/,
                                       const float* /*a_vPosition*/, const CQDSTrapData& /*a_trap*/)
    {
        return QD_OBJECT_INVALID;
    }
    // The traps-table row of a kit's trap kind and strength (the trap-kind table's columns from
    // "Minor"); -1 when the kind table has none.
    virtual int32_t GetTrapRowOfKit(int32_t /*a_nKind*/, int32_t /*a_nStrength*/) { return -1; }
    // A new item from the blueprint (the trap kit); null when it cannot be made.
    virtual CQDSItem* CreateItemFromTemplate(const CTavString& a_sResRef);
    // Messages of these actions to the player.
    virtual void SendTrapInformation(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidTrap*/, uint32_t /*a_oidCreature*/,
                                     int /*a_bSuccess*/)
    {
    }
    virtual void SendTrapKitUsed(CQDSPlayer* a_pPlayer, uint32_t a_oidItem);
    virtual void SendExamineData(CQDSPlayer* /*a_pPlayer*/, CQDSObject* /*a_pObject*/) {}
    virtual void SendCamera(CQDSPlayer* /*a_pPlayer*/, uint8_t /*a_nFlags*/, float /*a_fFacing*/, float /*a_fDistance*/,
                            float /*a_fPitch*/, int32_t /*a_nTransition*/)
    {
    }

    // ---- The area's creature entries ----
    // A new registered creature under the element's id (a fresh one for the invalid id) read from
    // the element (with the restoring flag), its object state and, when restoring, its personal
    // reputation; null, with nothing left registered, when it cannot be read or its id is taken.
    CQDSObject* LoadCreatureInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                     int a_bRestoring) override;
    // The creature enters the area at the position.
    void AddCreatureToArea(CQDSObject* a_pCreature, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                           int a_bRestoring) override;
    bool IsReaddingToArea(CQDSObject* a_pCreature) override;
    CQDSPathfindInfo* GetPathfindInfo(CQDSObject* a_pCreature) override;
    // The creature's bump rule and its exemption from creature collision.
    bool GetCanBump(CQDSObject* a_pWalker, CQDSObject* a_pOther) override;
    bool IsExemptFromCreatureCollision(CQDSObject* a_pCreature) override;
    bool AttachAreaEffect(CQDSObject* a_pCreature, uint32_t a_oidAreaEffect) override;

    // ---- Player panels: the creature's clean-up (a_nFlag 1: the store only beyond reach) ----
    void CloseOpenPanels(CQDGameObject* a_pCreature, int a_nFlag) override;

    // ---- The remembered place of a player's creature ----
    uint32_t GetLastAreaId(CQDGameObject* a_pCreature) override;
    void GetLastPosition(CQDGameObject* a_pCreature, float* r_pPosition) override;
    void SetLastPlace(CQDGameObject* a_pCreature, uint32_t a_nAreaId, const float* a_pPosition) override;
    // The character export the server frame carries out (CQDSCharacterEntry).
    void ExportPlayerCharacter(CServerTavAppInternal* a_pServer, CQDSClient* a_pClient) override;

    // ---- Placement of a player's creature, its departure, and what the application asks of it ----
    uint32_t GetDesiredAreaId(CQDGameObject* a_pCreature) override;
    void GetDesiredPosition(CQDGameObject* a_pCreature, float* r_pPosition) override;
    int FindNearestWalkablePoint(CQDGameObject* a_pArea, const float* a_pPosition, float a_fDistance,
                                 CQDGameObject* a_pCreature, float* r_pPoint) override;
    float ComputeHeight(CQDGameObject* a_pArea, const float* a_pPosition) override;
    void SetCreaturePosition(CQDGameObject* a_pCreature, const float* a_pPosition, uint32_t a_nAreaId) override;
    void AddToArea(CQDGameObject* a_pCreature, CQDGameObject* a_pArea, const float* a_pPosition, int a_nFlag) override;
    void RemoveFromArea(CQDGameObject* a_pCreature) override;
    void BringAssociatesAlong(CQDGameObject* a_pCreature) override;
    void ExploreSurroundings(CQDGameObject* a_pCreature) override;
    void SetCombatMode(CQDGameObject* a_pCreature, uint8_t a_nMode, int a_nFlag) override;
    void ClearActions(CQDGameObject* a_pCreature) override;
    uint32_t GetMasterId(CQDGameObject* a_pCreature) override;
    int32_t GetFactionId(CQDGameObject* a_pCreature) override;
    CTavString GetNameForPlayer(CQDGameObject* a_pCreature, CQDSPlayer* a_pPlayer) override;
    void GetOrientation(CQDGameObject* a_pObject, float* r_pOrientation) override;
};

// The creature's table: the installed services table when it is one (or derives from one), else
// a table of least bodies.
CServerCreatureServices& GetCreatureServices();
