// CQDSAreaOfEffectObject: the persistent zone a spell or ability leaves on the ground (object type
// 11): a circle or a rectangle of a row of "VFX_Persistent" that runs scripts when creatures enter
// it, leave it and every six seconds, for a limited or unlimited time, fixed or following a
// creature (an aura; only circles follow).
//
// Unlike triggers it finds the creatures inside itself: every time it is placed or moves it scans
// the creatures near it in the area's x-ordered object list and keeps, on each creature, the list
// of zones the creature stands in (the creature's containing objects, shared with movement's own
// region tests, so that neither reports a zone twice). Enter and exit reach the object as queued
// script events 12 and 13; only destruction delivers the exits at once.
//
// File form (the area's "AreaEffectList", saved games): see LoadAreaEffect and SaveAreaEffect.
// Effects it creates count as its creator's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "serverobject/qdsobject.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class CQDSCreature;

class CQDSAreaOfEffectObject : public CQDSObject {
public:
    static constexpr int kScripts = 4;
    enum Script : int { SCRIPT_HEARTBEAT = 0, SCRIPT_USER_DEFINED = 1, SCRIPT_ENTER = 2, SCRIPT_EXIT = 3 };
    enum : uint8_t { SHAPE_CIRCLE = 0, SHAPE_RECTANGLE = 1 };
    enum : uint8_t { DURATION_TEMPORARY = 1, DURATION_PERMANENT = 2 };
    using Point = std::array<float, 3>;

    // Registered under the id (a fresh one for the invalid id) unless a_bRegister is 0.
    explicit CQDSAreaOfEffectObject(uint32_t a_nId = QD_OBJECT_INVALID, int a_bRegister = 1);
    ~CQDSAreaOfEffectObject() override;

    CQDSAreaOfEffectObject* AsServerAreaOfEffectObject() override { return this; }
    void AIUpdate() override;
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    int32_t GetCurrentSpellId() override { return m_nAreaSpellId; }
    void SetCurrentSpellId(int32_t a_nSpellId) override { m_nAreaSpellId = a_nSpellId; }

    // ---- Set-up ----
    // A new area of effect that an effect of the creator makes: the row of "VFX_Persistent" (its
    // shape), the creator's spell values, the duration, the facing (may be null), the spell and
    // the enter, heartbeat and exit scripts (three texts, an empty one keeps the row's; may be
    // null). Registered under a fresh id, not yet in any area; null when the array took no id.
    static CQDSAreaOfEffectObject* CreateForEffect(uint32_t a_oidCreator, int32_t a_nShape, uint16_t a_nDurationType,
                                                   float a_fDuration, const float* a_pFacing, int32_t a_nSpellId,
                                                   const CTavString* a_pScripts);
    // Shape, size, scripts and tag from the row of "VFX_Persistent"; a shape other than "C" or "R"
    // is left as it was.
    void LoadEffect(int32_t a_nRow);
    void SetScript(int a_nSlot, const CTavString& a_sName);
    // -1 when the creator is a creature without a last spell; metamagic, DC and level are taken
    // only from a creature that has one.
    int32_t SetCreator(uint32_t a_oidCreator);
    void SetDuration(uint8_t a_nDurationType, float a_fSeconds);
    // Follows the creature (attached to its list), or nobody for any other id.
    void SetLinkedObject(uint32_t a_oidCreature);
    // The followed creature's position for a circle that follows one, else the object's own.
    void GetEffectivePosition(float* r_vPoint);

    // ---- Area ----
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();
    int IsPointInside(float a_fX, float a_fY, float a_fZ) const;
    int IntersectsSegment(float a_fX1, float a_fY1, float a_fZ1, float a_fX2, float a_fY2, float a_fZ2) const;
    // Enters and exits the creatures near the zone; with a_pNewPosition the zone is being moved
    // there and the creatures its sweep passes over are entered and exited as well.
    void UpdateCreaturesInside(const float* a_pNewPosition);
    // The followed creature was moved within the area: the zone jumps with it.
    void JumpWithLinkedCreature(CQDSArea* a_pArea, const float* a_vPosition);
    // Every creature inside leaves: at once with a_bDeliverNow, else through the queue.
    void RemoveAllCreatures(int a_bDeliverNow);

    // ---- File ----
    // An area of effect of an area's instance list (or a saved game's): registered under the
    // element's id (a fresh one for the invalid id), read and turned to the facing (may be null);
    // null when the id is taken.
    static CQDSAreaOfEffectObject* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement,
                                                    uint32_t a_oidObject, const float* a_pFacing);
    int LoadAreaEffect(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveAreaEffect(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // ---- Members ----
    int32_t m_nAreaEffectId = 0;
    uint8_t m_nShape = SHAPE_CIRCLE;
    int32_t m_nAreaSpellId = -1;
    float m_fRadius = 0.0f;
    float m_fWidth = 0.0f;
    float m_fLength = 0.0f;
    // Present once a rectangle is defined.
    std::unique_ptr<std::array<Point, 4>> m_pCorners;
    uint32_t m_oidCreator = QD_OBJECT_INVALID;
    uint32_t m_oidLinkedTo = QD_OBJECT_INVALID;
    uint32_t m_oidLastEntered = QD_OBJECT_INVALID;
    uint32_t m_oidLastLeft = QD_OBJECT_INVALID;
    int32_t m_nSpellSaveDC = 14;
    int32_t m_nSpellLevel = 0;
    CTavString m_sScripts[kScripts];
    uint32_t m_nHeartbeatDay = 0;
    uint32_t m_nHeartbeatTime = 0;
    uint32_t m_nDuration = 0;
    uint8_t m_nDurationType = DURATION_PERMANENT;

private:
    void RunScript(int a_nSlot);
    void MakeRectangle(float a_fLength, float a_fWidth);
    void PlaceCorners();
    // Adds the id to the creature's list and queues the enter (12) or exit (13) event.
    void EnterCreature(CQDSCreature* a_pCreature);
    void ExitCreature(CQDSCreature* a_pCreature);
    void QueueCrossing(CQDSCreature* a_pCreature, uint32_t a_nKind);
    CQDSCreature* LinkedCreature() const;
};
