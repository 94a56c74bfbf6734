// CQDSItemPropertyApplier: turns an equipped item's passive properties into effects on the creature
// that wears it, and takes them off again. The AI master owns the one instance and forwards the item
// code's calls to it. Every effect it makes lasts while the item is equipped (duration type 3) and
// names the item as its creator, which is what its remove functions and the item's creator sweep
// look for.
#pragma once

#include <cstdint>
#include <memory>

class CQDSItem;
class CQDSCreature;
class CQDItemProperty;

class CQDSItemPropertyApplier {
public:
    static constexpr uint16_t kPropertyTypes = 88;

    // Both answer 0 whatever happened; a_nSlot is the flag of the slot that holds the item.
    using ApplyFunction = int (*)(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                                  uint32_t a_nSlot, int a_bApplyFlag);
    using RemoveFunction = int (*)(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                                   uint32_t a_nSlot);

    CQDSItemPropertyApplier() = default;
    virtual ~CQDSItemPropertyApplier() = default;
    CQDSItemPropertyApplier(const CQDSItemPropertyApplier&) = delete;
    CQDSItemPropertyApplier& operator=(const CQDSItemPropertyApplier&) = delete;

    // Fills both tables once; a type without an entry does nothing when equipped.
    virtual void InitializeItemProperties();
    // a_bApplyFlag goes to the effect application (0 on every equip path).
    virtual int OnApplyItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                                    uint32_t a_nSlot, int a_bApplyFlag);
    virtual int OnRemoveItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty, CQDSCreature* a_pCreature,
                                     uint32_t a_nSlot);

    // Whether the type has an entry in the apply table (after initialising).
    bool HasApplyEntry(uint16_t a_nType) const;

private:
    std::unique_ptr<ApplyFunction[]> m_pApplyTable;
    std::unique_ptr<RemoveFunction[]> m_pRemoveTable;
};
