// CQDCPlaceable: the client's copy of a placeable: its appearance, its trap state and its name.
#pragma once

#include <cstdint>

#include "clientworld/qdcobject.h"

class CQDCPlaceable : public CQDCObject {
public:
    explicit CQDCPlaceable(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_PLACEABLE, a_nId) {}

    CQDCPlaceable* AsClientPlaceable() override { return this; }

    // The row of the placeable table.
    uint16_t m_nAppearance = 0;
    CQDCTrapState m_trap;
    // The placeable's light, switched by the area's light changes.
    void TurnLightOn() { m_bLightOn = 1; }
    void TurnLightOff() { m_bLightOn = 0; }
    int32_t m_bLightOn = 0;

    // The name the placeable is shown by; the caller keeps its own copy.
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }
};
