// CQDCMapPin: a pin on the area map, a client object (object type 12) that the current area's pin
// list holds: where it stands, its text, its number, whether the player placed it and whether it
// shows.
#pragma once

#include <cstdint>

#include "clientworld/qdcobject.h"

class CQDCMapPin : public CQDCObject {
public:
    // Pins are no object of the server's: they never enter the object array, so the id of the
    // object stays invalid and the pin is known by its number.
    CQDCMapPin() : CQDCObject(QD_OBJECT_TYPE_WAYPOINT, QD_OBJECT_INVALID) {}

    // A pin has no time of its own and no model.
    void AIUpdate() override {}
    int LoadModel(const CResRef& /*a_cModel*/, uint8_t /*a_nPart*/) override { return 0; }
    void UnloadModelPart(uint8_t /*a_nPart*/) override {}
    void DestroyModel() override {}

    void SetText(const CTavString& a_sText) { m_sText = a_sText; }

    // The pin's number: the server's for pins the player placed, the waypoint's id for others.
    int32_t m_nNumber = 0;
    CTavString m_sText;
    // 1 for a pin the player placed.
    int32_t m_bOwn = 0;
    int32_t m_bShown = 1;
};
