// CQDCProjectile: a missile or spell projectile the client draws on its way from one object to
// another. The server decides what flies and whether it hits; the client keeps the model, the
// path type and its points, the target (an object, a node of it, or a position), the sounds and
// how long the projectile stays after the impact (an arrow that sticks stays a while).
//
// The area holds the projectiles put into it. A target the client did not know is stood in for by
// a creature made for this projectile alone; that creature goes when the projectile goes.
#pragma once

#include <cstdint>
#include <vector>

#include "clientworld/qdcobject.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCArea;
class CQDCCreature;

class CQDCProjectile : public CQDCObject {
public:
    // The spell whose projectile plays the cow's death in place of the spell table's sound.
    static constexpr uint32_t kCowSpell = 11000;
    // Path types the flight knows: 1 to 13, and 50 the test path.
    static constexpr uint8_t kLastPathType = 13;
    static constexpr uint8_t kTestPathType = 50;

    CQDCProjectile();
    // Leaves the creature it sticks in and frees its stand-in target.
    ~CQDCProjectile() override;

    CQDCProjectile* AsClientProjectile() override { return this; }
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;
    void AIUpdate() override { MeasureFrameTimeStep(); }
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override { return LoadModelOfObject(a_cModel, a_nPart, 0); }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }

    void SetModelScale(float a_fScale) { m_fScale = a_fScale; }
    void PlayNamedAnimation(const CTavString& a_sAnimation)
    {
        if (CQDCAnimBase* l_pModel = GetAnimBase()) {
            l_pModel->PlayNamedAnimation(a_sAnimation);
        }
    }
    // Takes the spell's projectile sound (as flight and impact sound) and its projectile
    // orientation; an id the spell table does not hold changes nothing, but for the cow's spell.
    void SetSpell(uint32_t a_nSpell);
    // The invalid object id flies to the target position; an empty node to the object itself.
    void SetTarget(uint32_t a_oidTarget, const CTavString& a_sNode);
    // Milliseconds from now until the impact; the flight is timed from this call.
    void SetFlightTime(uint32_t a_nMilliseconds);
    void SetImpactSound(const CResRef& a_cSound) { m_cImpactSound = a_cSound; }
    void SetHitFlags(int32_t a_bHit, int32_t a_bCritical, uint16_t a_nValue);
    // An animation number of the projectile's model, played at speed 1.
    void StartAnimation(uint16_t a_nAnimation);
    // Builds the flight for the path type and starts it: towards the target object's position as
    // it stands now when the target is an object the client has, else towards the target
    // position. A type outside 1 to 13 and 50 does nothing.
    void SetPathType(uint8_t a_nPathType);

    // The projectile has landed and lingered out at a_nNow (world microseconds).
    int IsOver(uint64_t a_nNow) const;

    // The stand-in target made for this projectile; it goes with the projectile. a_pArea is the
    // area it was put into (null when it was put nowhere), a_bRegistered whether the object array
    // holds it under its id. The array that holds it may go first and take the stand-in with it,
    // which then lets the projectile forget it.
    void KeepSubstitute(CQDCCreature* a_pSubstitute, CQDCArea* a_pArea, int32_t a_bRegistered);
    CQDCCreature* GetSubstitute() const { return m_pSubstitute; }
    void ForgetSubstitute() { m_pSubstitute = nullptr; }
    // Takes a stand-in out of what it was entered into (as KeepSubstitute tells) and deletes it.
    static void FreeSubstitute(CQDCCreature* a_pSubstitute, CQDCArea* a_pArea, int32_t a_bRegistered);
    // The creature whose stuck projectiles list this projectile; it leaves that list when it goes.
    void SetStuckIn(uint32_t a_oidCreature) { m_oidStuckIn = a_oidCreature; }

    // Set directly by the projectile message.
    Vector m_vTargetPosition = {0.0f, 0.0f, 0.0f};
    uint8_t m_nOrientationMode = 0;
    // 0 by default; 1 to 3 as the message chooses how the projectile meets its target.
    uint8_t m_nImpactMode = 0;
    int32_t m_bStuck = 0;
    // Milliseconds the projectile stays after the impact.
    uint32_t m_nLingerTime = 0;

    // What the operations above keep.
    float m_fScale = 1.0f;
    uint32_t m_nSpell = 0xFFFFFFFFu;
    CResRef m_cFlightSound;
    CResRef m_cImpactSound;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    CTavString m_sTargetNode;
    uint32_t m_nFlightTime = 0;
    uint64_t m_nLaunchMicroseconds = 0;
    int32_t m_bHit = 0;
    int32_t m_bCritical = 0;
    uint16_t m_nHitValue = 0;
    uint16_t m_nStartedAnimation = 0;
    float m_fAnimationSpeed = 0.0f;
    uint8_t m_nPathType = 0;
    // The points of the flight, from the launch point to where the projectile lands.
    std::vector<Vector> m_aPathPoints;
    int32_t m_bFlying = 0;

private:
    CQDCCreature* m_pSubstitute = nullptr;
    CQDCArea* m_pSubstituteArea = nullptr;
    int32_t m_bSubstituteRegistered = 0;
    uint32_t m_oidStuckIn = QD_OBJECT_INVALID;
};
