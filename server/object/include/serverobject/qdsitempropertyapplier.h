// CQDSItemPropertyApplier: turns an equipped item's properties into effects on the creature that
// wears it, and takes them off again. The AI master owns the one instance and forwards the item
// code's calls to it; the world-object subsystem gives the properties their meaning. Until then
// every property answers that nothing was applied or removed (0).
#pragma once

#include <cstdint>

class CQDSItem;
class CQDSCreature;
class CQDItemProperty;

class CQDSItemPropertyApplier {
public:
    CQDSItemPropertyApplier() = default;
    virtual ~CQDSItemPropertyApplier() = default;
    CQDSItemPropertyApplier(const CQDSItemPropertyApplier&) = delete;
    CQDSItemPropertyApplier& operator=(const CQDSItemPropertyApplier&) = delete;

    virtual void Initialize() {}
    // a_nSlot is the equipment slot flag; a_bLoading 1 while a saved creature is re-equipped.
    virtual int ApplyItemProperty(CQDSItem* /*a_pItem*/, CQDItemProperty* /*a_pProperty*/, CQDSCreature* /*a_pCreature*/,
                                  uint32_t /*a_nSlot*/, int /*a_bLoading*/)
    {
        return 0;
    }
    virtual int RemoveItemProperty(CQDSItem* /*a_pItem*/, CQDItemProperty* /*a_pProperty*/,
                                   CQDSCreature* /*a_pCreature*/, uint32_t /*a_nSlot*/)
    {
        return 0;
    }
};
