// CQDSCreature: a creature on the server, as far as the object base and the action queue need it:
// whether a player controls it or possesses it as a familiar, its master, and the targets of its
// attack and its spell. The creature subsystem fills this class in.
#pragma once

#include <cstdint>

#include "serverobject/qdsobject.h"

class CQDSCreature : public CQDSObject {
public:
    enum : uint8_t { ASSOCIATE_FAMILIAR = 3 };

    // With the invalid id and a_bRegister it takes a fresh id in the server's object array.
    CQDSCreature(uint32_t a_nId, int a_bRegister, int a_nCounter = 1);

    CQDSCreature* AsServerCreature() override { return this; }
    // A node that was marked not clearable stays.
    int ClearAction(CQDSActionNode* a_pNode, int /*a_bIsHead*/) override { return a_pNode->m_bClearable != 0 ? 1 : 0; }
    void AIUpdate() override {}
    void EventHandler(uint32_t /*a_nEventId*/, uint32_t /*a_oidCaller*/, void* /*a_pEventData*/, uint32_t /*a_nDay*/,
                      uint32_t /*a_nTimeOfDay*/) override
    {
    }

    // A familiar (associate type 3) that its player possesses.
    bool GetIsPossessedFamiliar() const;
    // Forgets the path the creature was following (its actions were cleared).
    void ResetPathfinding() { m_bHasPath = 0; }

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
};
