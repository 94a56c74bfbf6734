// CQDSEffectHandlerSeams: what the effect handlers ask of creatures, placeables, doors, the
// server and its clients that lives outside the effect code. Each entry has a least body that
// calls the owner's real operation where one exists; tests and later subsystems install their own
// table (SetEffectHandlerSeams) to record the requests or to fill an entry in.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDSObject;
class CQDSCreature;
class CGameEffect;
class CQDFeedbackMessage;
class CQDSPlayer;
class CQDSArea;

class CQDSEffectHandlerSeams {
public:
    virtual ~CQDSEffectHandlerSeams() = default;

    // ---- Creature life and look ----
    virtual void RefreshIdleAnimation(CQDSCreature* a_pCreature);
    virtual void CloseOpenPanels(CQDSCreature* a_pCreature);
    virtual void EnterCombat(CQDSCreature* a_pCreature);
    virtual void RollInitiative(CQDSCreature* a_pCreature);
    // Removes the temporary conditions 1 and 7 whose creator belongs to the faction.
    virtual void BreakConditionsOfFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId, int32_t a_nAmount);
    // Runs the creature's script slot on behalf of the caller ("ScriptDamaged", "ScriptDeath").
    virtual void RunCreatureScript(CQDSCreature* a_pCreature, int32_t a_nSlot, uint32_t a_oidCaller);
    virtual void SendDamageFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord, CQDSCreature* a_pOther);
    virtual void SendDeathFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord, CQDSCreature* a_pKiller);
    virtual void SendCombatFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord);
    // The creature-side part of dying: releasing from a dominator, activities, the death script,
    // reporting, possession and control, associates, voice chat; the handler does the rest.
    virtual void CreatureDies(CQDSCreature* a_pCreature, uint32_t a_oidKiller);
    // The client-side part of coming back to life (the resurrection message, encumbrance).
    virtual void CreatureRaised(CQDSCreature* a_pCreature);
    // Gives a lost spell back (the spell, its class entry).
    virtual void RestoreSpell(CQDSCreature* a_pCreature, int32_t a_nSpell, uint8_t a_nClass);
    // The level of the spell the creature is casting for the concentration check, -1 when the
    // spell asks for no concentration.
    virtual int32_t GetConcentrationSpellLevel(CQDSCreature* a_pCreature, int32_t& r_nSpell, uint8_t& r_nClass,
                                               int& r_bHeadAnim);
    // Whether the round may pause for a hit reaction of that length.
    virtual int CanPauseForReaction(CQDSCreature* a_pCreature, CQDSCreature* a_pDamager, int32_t a_nMilliseconds);
    virtual void OnDamaged(CQDSCreature* a_pCreature, CQDSCreature* a_pDamager);
    // 0 failed, 1 saved, 2 immune.
    virtual int SavingThrow(CQDSCreature* a_pCreature, uint8_t a_nKind, uint16_t a_nDC, uint8_t a_nVersus,
                            uint32_t a_oidAgainst);
    virtual int HasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat);
    virtual int32_t GetAbilityScore(CQDSCreature* a_pCreature, int32_t a_nAbility);
    virtual int32_t GetSkillRank(CQDSCreature* a_pCreature, uint16_t a_nSkill, CQDSCreature* a_pVersus);
    // Total level; with a_bSubtractDrain the drained levels are taken off.
    virtual int32_t GetTotalLevel(CQDSCreature* a_pCreature, int a_bSubtractDrain);
    // The class entry with the highest level after drain (the first of equal ones), its level.
    virtual int32_t GetHighestDrainedEntry(CQDSCreature* a_pCreature, int32_t& r_nLevel);
    virtual void AddDrainedLevels(CQDSCreature* a_pCreature, int32_t a_nEntry, int32_t a_nLevels);
    // The "BLOODCOLR" letter of the creature's appearance (0 when none).
    virtual char GetBloodColour(CQDSCreature* a_pCreature);
    virtual int GetModelHasPF(CQDSCreature* a_pCreature);
    virtual int IsLootable(CQDSCreature* a_pCreature);
    // A lootable creature leaves its body bag (its own destruction goes with it).
    virtual void CreateBodyBag(CQDSCreature* a_pCreature);
    virtual uint32_t GetDecayTime(CQDSCreature* a_pCreature);

    // ---- Conditions and control ----
    virtual void ReleaseFromMaster(CQDSCreature* a_pCreature);
    virtual void Dominate(CQDSCreature* a_pCreature, CQDSCreature* a_pMaster, int a_bLoading);
    virtual void LikeTarget(CQDSCreature* a_pCreator, CQDSCreature* a_pTarget);
    virtual void ForgetLike(CQDSCreature* a_pCreator, CQDSCreature* a_pTarget);
    // Every other creature of the area perceives the creature anew.
    virtual void RefreshPerceptionOf(CQDSCreature* a_pCreature);
    virtual void RefreshOwnPerception(CQDSCreature* a_pCreature);
    virtual void PlayLeaveAnimation(CQDSCreature* a_pCreature, int32_t a_nAnimation);
    virtual void PlayArriveAnimation(CQDSCreature* a_pCreature, int32_t a_nAnimation);
    virtual void StopTargetingByAll(CQDSCreature* a_pCreature);
    virtual void Reappear(CQDSObject* a_pObject, uint32_t a_oidArea, const float* a_vPoint);
    // Takes (a_bTake) or knocks the weapon out of the target's hand.
    virtual void Disarm(CQDSCreature* a_pTarget, CQDSCreature* a_pDisarmer, int a_bTake);

    // ---- Shapes, summons, areas of effect ----
    virtual int Polymorph(CQDSCreature* a_pCreature, int32_t a_nRow, CGameEffect* a_pEffect, int a_bLoading);
    virtual void Unpolymorph(CQDSCreature* a_pCreature, CGameEffect* a_pEffect);
    virtual void SendPolymorphMessage(CQDSCreature* a_pCreature, int32_t a_nFirst, int32_t a_nSecond);
    // A creature built from the blueprint for a summoner, with the point where it will stand (the
    // nearest walkable point within 20 units of a_vAt at the ground height there, else a_vAt); its
    // id, or the invalid id when the blueprint does not load (the creature is then deleted).
    virtual uint32_t SummonCreature(CQDSCreature* a_pSummoner, const CTavString& a_sTemplate, CQDSArea* a_pArea,
                                    const float* a_vAt, float* r_vPlaced);
    virtual void Unsummon(CQDSCreature* a_pCreature);
    virtual uint32_t CreateAreaOfEffect(CQDSCreature* a_pCreature, CGameEffect* a_pEffect);
    // Whether the creature stands in an area of effect of spell 36 or 345.
    virtual int InDarknessArea(CQDSCreature* a_pCreature);
    // The module's concealed-creature list (an id listed at most once).
    virtual void SetConcealed(CQDSCreature* a_pCreature, int a_bConcealed);
    virtual void StopTargeting(CQDSCreature* a_pObserver, CQDSCreature* a_pTarget);
    // Whether the race has the feat (the racial sight of the racial type table).
    virtual int RaceHasFeat(int32_t a_nRace, uint16_t a_nFeat);

    // ---- Placeables and doors ----
    virtual void PlaceableDies(CQDSObject* a_pPlaceable);
    // Breaks the door open; answers its linked door (null when none).
    virtual CQDSObject* DoorBreaks(CQDSObject* a_pDoor);

    // ---- Items ----
    // Puts the property of an item property effect on the item (1 added), or takes it off.
    virtual int AddItemProperty(CQDSObject* a_pItem, CGameEffect* a_pEffect, int a_bLoading);
    virtual int RemoveItemProperty(CQDSObject* a_pItem, CGameEffect* a_pEffect);
    // The item's state goes to the players; a_bChanged marks it as changed for saving.
    virtual void ItemChanged(CQDSObject* a_pItem, int a_bChanged);
    // The "ITEMPROPS" row of the property type, in the column the base item names, is not 0.
    virtual int ItemPropertyAllowed(int32_t a_nPropertyType, uint8_t a_nColumn);
    virtual void RefreshCombatInformation(CQDSCreature* a_pCreature);

    // ---- Clients ----
    virtual void SendVisualEffect(CQDSObject* a_pTarget, CGameEffect* a_pEffect, uint32_t a_oidSource,
                                  uint8_t a_nImpactKind, const float* a_vImpact);
    virtual void SendNotice(CQDSObject* a_pObject, uint32_t a_nStrRef);
    virtual void WriteDeathLog(CQDSCreature* a_pCreature);
    // The row of the visual effect table: its "Type_FD" letter (0 when none).
    virtual char GetVisualType(int32_t a_nVisual);
    // A table value (column of the row), 0 when none.
    virtual int GetTableInt(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue);
    virtual int GetTableString(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue);
    virtual void RunScript(const CTavString& a_sScript, CQDSObject* a_pObject);

    // ---- Spell casts ----
    // The spell's projectile data: whether it has a projectile model, its path type, whether the
    // cast sends a projectile announcement, and its impact script. 0 when there is no such spell.
    virtual int GetSpellProjectile(int32_t a_nSpell, int& r_bModel, int32_t& r_nPathType, int& r_bAnnounce,
                                   CTavString& r_sImpactScript);
    // The players' side of an announcement: identification by the observers, the notice of the
    // cast, the projectile message.
    virtual void IdentifySpell(CQDSObject* a_pCaster, int32_t a_nSpell);
    virtual void NotifySpellObservers(CQDSObject* a_pCaster, int32_t a_nSpell, uint32_t a_oidTarget,
                                      uint32_t a_oidSecond);
    virtual void SendSpellProjectile(CQDSObject* a_pCaster, uint32_t a_oidTarget, const float* a_vStart,
                                     const float* a_vEnd, int32_t a_nTime, uint8_t a_nKind, int32_t a_nSpell);
    // Whether the item lies in the creature's inventory or is equipped.
    virtual int IsCarriedBy(CQDSCreature* a_pCreature, uint32_t a_oidItem);
};

// The installed table (the least one when none is installed); null restores the least one.
CQDSEffectHandlerSeams& GetEffectHandlerSeams();
void SetEffectHandlerSeams(CQDSEffectHandlerSeams* a_pSeams);
