// CQDCDoor: the client's copy of a door: its open state (0 closed, 1 and 2 open to either side),
// its trap state and its name.
#pragma once

#include <cstdint>

#include "clientworld/qdcobject.h"

class CQDCDoor : public CQDCObject {
public:
    explicit CQDCDoor(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_DOOR, a_nId) {}

    ~CQDCDoor() override { DestroyModel(); }
    CQDCDoor* AsClientDoor() override { return this; }
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;
    void AIUpdate() override
    {
        MeasureFrameTimeStep();
        UpdateVisualEffects();
    }
    // The kind of model the recorded parts are made for.
    static constexpr uint8_t kModelKind = 5;
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override
    {
        return LoadModelOfObject(a_cModel, a_nPart, kModelKind);
    }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }

    // The row of the door table (0 a generic door).
    uint32_t m_nAppearance = 0;
    // The row of the generic door table; read only for a generic door.
    uint32_t m_nGenericType = 0;
    uint8_t m_nOpenState = 0;
    CQDCTrapState m_trap;

    // ---- What the door's add sets ----
    uint32_t GetAppearance() const { return m_nAppearance; }
    // The model the door's table row names.
    CResRef m_cModelName;
    int32_t m_bLocked = 0;
    int32_t m_bLockable = 0;
    int32_t m_bPlot = 0;
    int32_t m_bOpen = 0;

    // The name the door is shown by; the caller keeps its own copy.
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }
};
