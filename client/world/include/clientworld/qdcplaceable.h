// CQDCPlaceable: the client's copy of a placeable: its appearance, its trap state and its name.
#pragma once

#include <cstdint>

#include "clientworld/qdcobject.h"

class CQDCPlaceable : public CQDCObject {
public:
    explicit CQDCPlaceable(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_PLACEABLE, a_nId) {}

    ~CQDCPlaceable() override { DestroyModel(); }
    CQDCPlaceable* AsClientPlaceable() override { return this; }
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;
    void AIUpdate() override
    {
        MeasureFrameTimeStep();
        UpdateVisualEffects();
    }
    // The kind of model the recorded parts are made for.
    static constexpr uint8_t kModelKind = 10;
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override
    {
        return LoadModelOfObject(a_cModel, a_nPart, kModelKind);
    }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }

    // The row of the placeable table.
    uint16_t m_nAppearance = 0;
    CQDCTrapState m_trap;
    // The placeable's light, switched by the area's light changes.
    void TurnLightOn() { m_bLightOn = 1; }
    void TurnLightOff() { m_bLightOn = 0; }
    int32_t m_bLightOn = 0;

    // ---- What the placeable's add sets ----
    static constexpr int kFlags = 7;
    uint16_t GetAppearance() const { return m_nAppearance; }
    // Flag 2 of a placeable that links to nothing makes it unpickable; flags 4 and 5 are the
    // lockable and locked flags.
    int32_t IsLockable() const { return m_abFlags[3]; }
    int32_t IsLocked() const { return m_abFlags[4]; }
    CResRef m_cModelName;
    // The container's size, which gives its panel its pages.
    uint8_t m_nContainerSize = 0;
    int32_t m_bHasLink = 0;
    uint32_t m_oidLinked = QD_OBJECT_INVALID;
    int32_t m_abFlags[kFlags] = {};
    // The light colour of its table row; empty for a placeable without a light.
    CTavString m_sLightColor;

    // The name the placeable is shown by; the caller keeps its own copy.
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }

    // ---- Picking ----
    // Set while the server makes the placeable unpickable: it leaves the client's pick objects.
    int32_t m_bUnpickable = 0;
};
