// The records of the 'A' sub-messages of doors, placeables and items, and the two item formats that
// other messages reuse (the item appearance and the item details), as the client reads them. Each is
// read whole before anything is built from it, so that a short message creates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "clientworld/qdcitem.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "tavbase/tavstring.h"

struct CQDCDoorAdd {
    uint32_t m_oidDoor = QD_OBJECT_INVALID;
    // The row of the door table; 0 a generic door, whose row of the generic door table follows.
    uint32_t m_nAppearance = 0;
    uint32_t m_nGenericType = 0;
    int32_t m_bNameLocalized = 0;
    CTavString m_sName;
    uint16_t m_nAnimation = 0;
    int32_t m_bLocked = 0;
    int32_t m_bLockable = 0;
    int32_t m_bPlot = 0;
    int32_t m_bOpen = 0;
    // ---- door transitions ----
    int32_t m_bTransition = 0;
    uint8_t m_nCursorType = 0;
    // ---- end door transitions ----
};

struct CQDCPlaceableAdd {
    uint32_t m_oidPlaceable = QD_OBJECT_INVALID;
    int32_t m_bNameLocalized = 0;
    CTavString m_sName;
    uint8_t m_nContainerSize = 0;
    int32_t m_bHostile = 0;
    uint16_t m_nAppearance = 0;
    uint16_t m_nAnimation = 0;
    int32_t m_bHasLink = 0;
    uint32_t m_oidLinked = QD_OBJECT_INVALID;
    int32_t m_abFlags[CQDCPlaceable::kFlags] = {};
};

class CQDClientApp;

// The letter of the player creature's gender that item icons are made with ('M' without one).
namespace qdcmessage_addobjects {
uint8_t PlayerGenderLetter(CQDClientApp& r_app);
}  // namespace qdcmessage_addobjects

struct CQDCItemAppearance {
    uint32_t m_nBaseItem = 0;
    uint8_t m_aModelParts[CQDCItem::kAppearanceParts] = {};
    uint8_t m_aColors[CQDCItem::kColors] = {};
    // The weapon effect of a composite item; 0 for the other types.
    uint8_t m_nExtra = 0;
};

struct CQDCItemDetails {
    // Armour only: the armour value the server computes.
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
    // The values of the properties whose bit the present mask sets.
    uint8_t m_aValues[8] = {};
};
