// The item an update hands to a panel or a creature's model, as the client reads it off the wire:
// its looks (base item, model parts, colours) and its details (name, flags, properties). Both are
// read whole before anything is applied, so that a short message changes no item.
#pragma once

#include <cstdint>
#include <vector>

#include "clientworld/qdcitem.h"
#include "tavbase/tavstring.h"

struct CQDCHandedItemLooks {
    uint32_t m_nBaseItem = 0;
    // 255 when the rules do not know the base item (nothing more came).
    uint8_t m_nModelType = 255;
    uint8_t m_anParts[CQDCItem::kAppearanceParts] = {};
    uint8_t m_anColors[CQDCItem::kColors] = {};
    uint8_t m_nExtra = 0;
};

struct CQDCHandedItemDetails {
    int32_t m_bHasArmorValue = 0;
    int16_t m_nArmorValue = 0;
    int32_t m_bNameLocalized = 0;
    CTavString m_sName;
    int32_t m_bIdentified = 0;
    uint32_t m_nCost = 0;
    uint32_t m_nStackSize = 0;
    int32_t m_bUsable = 0;
    int32_t m_bStolen = 0;
    int32_t m_bCursed = 0;
    std::vector<CQDCItemProperty> m_aProperties;
    uint8_t m_nActiveMask = 0;
    uint8_t m_nPresentMask = 0;
    uint8_t m_anValues[CQDCItem::kUsesSlots] = {};
};
