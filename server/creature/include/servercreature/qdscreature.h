// CQDSCreature: a creature on the server, as far as the object base and the action queue need it:
// whether a player controls it or possesses it as a familiar, its master, and the targets of its
// attack and its spell. The creature subsystem fills this class in.
#pragma once

#include <cstdint>

#include "serverobject/qdsobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSCreatureStats;
class CQDSPlayer;

// What a creature perceives of another object: bit 0 seen, bit 1 heard, 0x04 and 0x08 concealment.
struct CQDSPerceptionEntry {
    static constexpr uint8_t kSeen = 0x01;
    static constexpr uint8_t kHeard = 0x02;
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    uint8_t m_nFlags = 0;
};

// A personal reputation entry: how much the creature's view of an object changed, and until when.
struct CQDSPersonalReputation {
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    int32_t m_nAmount = 0;
    int32_t m_bDecays = 0;
    float m_fDuration = 0.0f;
    uint32_t m_nDay = 0;
    uint32_t m_nTimeOfDay = 0;
};

// One entry of a creature's effect icon list: the icon, and whether it shows as about to expire.
struct CQDSEffectIcon {
    uint16_t m_nIcon = 0;
    int32_t m_bExpiring = 0;
};

class CQDSCreature : public CQDSObject {
public:
    enum : uint8_t { ASSOCIATE_FAMILIAR = 3 };

    // With the invalid id and a_bRegister it takes a fresh id in the server's object array.
    CQDSCreature(uint32_t a_nId, int a_bRegister, int a_nCounter = 1);
    ~CQDSCreature() override;

    CQDSCreature* AsServerCreature() override { return this; }
    // A node that was marked not clearable stays.
    int ClearAction(CQDSActionNode* a_pNode, int /*a_bIsHead*/) override { return a_pNode->m_bClearable != 0 ? 1 : 0; }
    void AIUpdate() override {}
    // Event 5 applies the effect it carries, event 14 removes the effects with its effect's id;
    // the creature subsystem gives the other kinds their meaning (until then their data is
    // released). Takes over the data.
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;

    // A familiar (associate type 3) that its player possesses.
    bool GetIsPossessedFamiliar() const;
    // Forgets the path the creature was following (its actions were cleared).
    void ResetPathfinding() { m_bHasPath = 0; }

    // The spell of the creature's cast; -1 when none.
    int32_t GetSpellId() override { return m_nSpellId; }

    // ---- Effects ----
    // Keeps the index of the first effect of each type in the sorted effect list.
    void OnEffectListChanged() override;
    // Index of the first effect of the type; the number of effects when there is none.
    int32_t GetFirstEffectIndex(uint16_t a_nType) const;
    // Writes the number into integer 9 of the record (a new one when null) and sends it to the
    // given player, else to the player who controls the creature; frees the record. Nothing is
    // sent without a player.
    virtual void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* a_pPlayer);
    // Hands a record to the feedback list of the current attack of the creature's combat round,
    // shown with that attack; takes it over.
    virtual void AddFeedbackToCurrentAttack(CQDFeedbackMessage* a_pRecord);
    // The stages the effect list update drives (the creature subsystem fills them in).
    virtual void PoisonStage(CGameEffect* /*a_pEffect*/, uint32_t /*a_nDay*/, uint32_t /*a_nTime*/) {}
    virtual void DiseaseStage(CGameEffect* /*a_pEffect*/, uint32_t /*a_nDay*/, uint32_t /*a_nTime*/) {}
    virtual void PeriodicDamage(CGameEffect* /*a_pEffect*/) {}
    // Fills a new creature from a blueprint; 0 when it cannot be loaded.
    virtual int LoadFromTemplate(const CTavString& /*a_sTemplate*/) { return 0; }
    virtual void AddAssociate(uint32_t /*a_oidAssociate*/, uint8_t /*a_nKind*/) {}
    virtual void Destroy() {}

    // The creature's statistics (owned; null until loaded).
    CQDSCreatureStats* m_pStats = nullptr;
    // The character sheet and combat information are recomputed on the next AI update.
    int32_t m_bStatsChanged = 0;
    // The creature casts its current spell as a special ability.
    int32_t m_bSpellAsSpecialAbility = 0;
    CTavArrayList<CQDSEffectIcon> m_lstEffectIcons;
    int32_t m_aFirstEffectIndex[96] = {};

    // A player controls this creature (its player character, or a creature it possesses).
    int32_t m_bPlayerControlled = 0;
    // 0 none, 1 henchman, 2 animal companion, 3 familiar, 4 summoned, 5 dominated, 6 other.
    uint8_t m_nAssociateType = 0;
    int32_t m_bPossessedByPlayer = 0;
    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    uint32_t m_oidAttackTarget = QD_OBJECT_INVALID;
    uint32_t m_oidSecondAttackTarget = QD_OBJECT_INVALID;
    uint32_t m_oidSpellTarget = QD_OBJECT_INVALID;
    int32_t m_bHasPath = 0;

    // ---- Perception and reputation ----
    // The entry about the object, or null (valid until the list changes).
    CQDSPerceptionEntry* GetPerceptionEntry(uint32_t a_oidObject);
    // Adds (or replaces) the entry about the object.
    void SetPerceptionEntry(uint32_t a_oidObject, uint8_t a_nFlags);
    // A time-stamped personal reputation entry about the object; recorded only for a creature that
    // is no player character, has no master and is not in this creature's faction.
    void SetPersonalReputation(uint32_t a_oidObject, int32_t a_nAmount, int32_t a_bDecays, float a_fDuration);
    // Changes how that faction regards this creature's faction (the faction subsystem keeps the
    // standings).
    virtual void AdjustReputation(int32_t /*a_nFactionId*/, int32_t /*a_nAmount*/) {}
    // The faction id of the statistics; 0 without statistics.
    int32_t GetFactionId() const;

    CTavArrayList<CQDSPerceptionEntry> m_lstPerception;
    CTavArrayList<CQDSPersonalReputation> m_lstPersonalReputation;
};
