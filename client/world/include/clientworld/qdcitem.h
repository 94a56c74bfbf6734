// CQDCItem: the client's copy of an item: its base item, its name, where it lies and who holds it.
#pragma once

#include <cstdint>

#include "clientworld/qdcobject.h"

class CQDCItem : public CQDCObject {
public:
    CQDCItem(uint32_t a_nId, uint32_t a_nBaseItem) : CQDCObject(QD_OBJECT_TYPE_ITEM, a_nId), m_nBaseItem(a_nBaseItem) {}

    CQDCItem* AsClientItem() override { return this; }

    void SetPossessor(uint32_t a_oidCreature) { m_oidPossessor = a_oidCreature; }
    uint32_t GetPossessor() const { return m_oidPossessor; }
    // The item lies in the module's current area and is drawn in its scene.
    void AddToArea() { m_bInArea = 1; }
    // Out of its area; with nobody holding it, its model is hidden as well.
    void RemoveFromArea()
    {
        m_bInArea = 0;
        if (m_oidPossessor == QD_OBJECT_INVALID) {
            m_bModelShown = 0;
        }
    }

    uint32_t m_nBaseItem;
    uint32_t m_oidPossessor = QD_OBJECT_INVALID;
    int32_t m_bInArea = 0;
    int32_t m_bModelShown = 1;
    // Set while the player's move of the item (a buy, sale or drop) waits for the server's answer.
    int32_t m_bPending = 0;
};
