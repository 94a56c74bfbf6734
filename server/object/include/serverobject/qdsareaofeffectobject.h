// CQDSAreaOfEffectObject: a spell's area of effect, as far as effects need it: the object that
// created it (effects it creates count as that object's) and the spell it carries. The world
// object subsystem fills this class in.
#pragma once

#include <cstdint>

#include "serverobject/qdsobject.h"

class CQDSAreaOfEffectObject : public CQDSObject {
public:
    CQDSAreaOfEffectObject(uint32_t a_nId, int a_bRegister)
        : CQDSObject(QD_OBJECT_TYPE_AREA_OF_EFFECT, a_nId, 0, a_bRegister)
    {
    }
    CQDSAreaOfEffectObject* AsServerAreaOfEffectObject() override { return this; }
    void AIUpdate() override {}
    void EventHandler(uint32_t /*a_nEventId*/, uint32_t /*a_oidCaller*/, void* /*a_pEventData*/, uint32_t /*a_nDay*/,
                      uint32_t /*a_nTimeOfDay*/) override
    {
    }
    int32_t GetSpellId() override { return m_nAreaSpellId; }
    void SetSpellId(int32_t a_nSpellId) override { m_nAreaSpellId = a_nSpellId; }

    uint32_t m_oidCreator = QD_OBJECT_INVALID;
    int32_t m_nAreaSpellId = -1;
};
