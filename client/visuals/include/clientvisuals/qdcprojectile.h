// CQDCProjectile: a missile or spell projectile the client draws on its way from one object to
// another. The server decides what flies and whether it hits; the client flies it by itself along
// a queue of legs that the path kind builds (qdcflightpath.cpp), plays its travel sound, and on
// arrival plays its impact: the impact animation and sound, the missile sticking in the target or
// its shield, and the hit reaction of a struck creature. It then lingers and removes itself.
//
// Life:  created -> model, place, target, path kind and travel time set -> flying (animation 1,
//        travel sound) -> impact (animation 2, impact sound, stuck for the linger) -> gone.
//
// The projectile enters the client's object array under an id of its own and the AI list when it
// is made, and leaves both when it goes. An area holds the projectiles put into it and lets a
// projectile go when it has lingered out (the AI list's walk survives that). A target the client
// did not know is stood in for by a creature made for this projectile alone; that creature goes
// when the projectile goes. A target that leaves the client while the projectile flies leaves the
// flight on the last point it was aimed at. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcobject.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCArea;
class CQDCCreature;
class CTavSoundSource;
class Gob;

// The animated model of a projectile: one engine object of the model with the object name
// "projectile". Animation 0 plays "default", 1 "travel01", 2 "impact01" once; any other id stops
// the model. It turns to face its direction, pitch included.
class CQDCProjectileModel : public CQDCAnimBase {
public:
    CQDCProjectileModel();
    ~CQDCProjectileModel() override;
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    // Ignored for a direction shorter than 0.0001; 1 when set.
    int32_t SetOrientation(const Vector& a_vFacing) override;
    // The yaw (about the up axis) and pitch of the direction, no roll; the identity for a
    // direction too short to have one.
    static Quaternion FacingRotation(const Vector& a_vFacing);

    // The name of the animation played last (empty: stopped), also without an engine object.
    CTavString m_sPlayedAnimation;
};

// The projectile's animated model under the name the projectile's visual side gives it.
using CQDCProjectileAnim = CQDCProjectileModel;

// One leg of a flight: the projectile reaches its end in its duration, moving by its motion kind.
struct CQDCProjectileLeg {
    // World coordinates without a target object, else an offset added to the target's aim point.
    Vector m_vEnd = {0.0f, 0.0f, 0.0f};
    // The target's aim point, rewritten every frame while the target exists.
    Vector m_vResolvedEnd = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    uint32_t m_nChildPathKind = 0;
    uint32_t m_nDuration = 0;
    // The leg hands over once its remaining time is at most this (0: at arrival).
    uint32_t m_nLead = 0;
    // The leg also ends within this distance of its resolved end; below 0 never.
    float m_fRadius = -1.0f;
    uint8_t m_nSplitCount = 0;
    uint8_t m_nMotion = 0;
};

class CQDCProjectile : public CQDCObject {
public:
    // The spell whose projectile plays the cow's death in place of the spell table's sound.
    static constexpr uint32_t kCowSpell = 11000;
    static constexpr uint32_t kNoSpell = 0xFFFFFFFFu;
    // Path kinds the flight knows: 1 to 13, and 50 the test path.
    static constexpr uint32_t kLastPathType = 13;
    static constexpr uint32_t kTestPathType = 50;
    // Projectile kinds: how the projectile meets its target.
    static constexpr uint8_t kSticksInTarget = 0;
    static constexpr uint8_t kStrikes = 1;
    static constexpr uint8_t kSticksInShield = 2;
    static constexpr uint8_t kRicochets = 3;
    // Facing modes.
    static constexpr uint8_t kFaceNone = 0;
    static constexpr uint8_t kFaceTarget = 1;
    static constexpr uint8_t kFacePath = 2;
    // Animations of the projectile's model.
    static constexpr uint16_t kAnimationDefault = 0;
    static constexpr uint16_t kAnimationTravel = 1;
    static constexpr uint16_t kAnimationImpact = 2;
    // The object kind the engine reports for a picked projectile.
    static constexpr uintptr_t kOwnerKind = 8;
    // Sounds rise this far above the projectile.
    static constexpr float kSoundHeight = 1.5f;
    static constexpr uint8_t kSoundGroup = 12;
    // A leg whose length comes from a speed never lasts longer than this.
    static constexpr uint32_t kLongestLegMs = 60000;

    // Enters the object array (a new id) and the AI list when the client has them.
    CQDCProjectile();
    // Leaves the creature it sticks in, frees its stand-in target, its legs, its trail anchor and
    // its model, and leaves the object array.
    ~CQDCProjectile() override;

    CQDCProjectile* AsClientProjectile() override { return this; }
    using CQDCObject::SetOrientation;
    using CQDCObject::SetPosition;
    // One frame: the flight, the travel sound, the impact, and the end of the linger, when the
    // projectile removes itself (nothing of it may be used after that).
    void AIUpdate() override;
    // The projectile model with the model loaded as the whole model; 0 when it cannot be loaded.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    void UnloadModelPart(uint8_t a_nPart) override;
    void DestroyModel() override;

    // The scale of the model's engine object (kept for a model loaded later).
    void SetModelScale(float a_fScale);
    void PlayNamedAnimation(const CTavString& a_sAnimation)
    {
        if (CQDCAnimBase* l_pModel = GetAnimBase()) {
            l_pModel->PlayNamedAnimation(a_sAnimation);
        }
    }
    // Takes the spell's projectile sound (as travel and impact sound) and its projectile
    // orientation; the cow's spell takes the cow's death as impact sound and nothing else. An id
    // the spell table does not hold changes nothing.
    void SetSpell(uint32_t a_nSpell);
    // The target the projectile flies at (the invalid id: none) and the node of its model to hit:
    // a door's and a placeable's impact node by their model, otherwise the node asked for, or
    // "impact" for none.
    void SetTarget(uint32_t a_oidTarget, const CTavString& a_sNode);
    // Remaining and total time of the flight.
    void SetTravelTime(uint32_t a_nMilliseconds);
    // The travel time, counted from now for the area's keeping (IsOver).
    void SetFlightTime(uint32_t a_nMilliseconds);
    void SetImpactSound(const CResRef& a_cSound) { m_cImpactSound = a_cSound; }
    // The reaction kind handed to the struck creature (0 none), whether the hit is strong, and the
    // value it carries.
    void SetHitReaction(uint8_t a_nReaction, int32_t a_bStrong, uint16_t a_nValue);
    // Plays the model's animation at speed 1; the object's animation becomes the id. 0 without
    // model.
    int PlayAnimation(uint16_t a_nAnimation);
    // PlayAnimation, remembering the animation the flight started with.
    void StartAnimation(uint16_t a_nAnimation);

    // ---- The flight (qdcflightpath.cpp) ----
    // Builds the legs of the path kind from the position and the target point and starts the
    // first; a kind outside 1 to 13 and 50 builds nothing and leaves the flight as it was.
    void SetPathKind(uint32_t a_nPathKind);
    // One frame of flight over m_nElapsed milliseconds; nothing without a current leg.
    void AdvanceTravel();
    // Frees the current leg and starts the next (jumping and splitting as the legs ask); false
    // once the queue is empty.
    bool NextLeg();
    // The velocity and acceleration of the current leg (and the links of linked and trailing legs).
    void StartLegMotion(const Vector& a_vDirection);
    void SteerAlongLeg();
    void CircleAlongLeg();
    // The point the projectile aims at on the target object: the impact node, else 1.25 above its
    // position (half a unit short for the kinds that strike a shield or ricochet), else the
    // target point when the target has no model.
    Vector GetAimPoint(CQDCObject* a_pTarget);
    // The leg's end in world coordinates this frame (the target point), its resolved end updated.
    // A target that has gone turns the legs that follow it into world points at its last aim.
    Vector ResolveLegEnd(CQDCProjectileLeg& r_leg);
    const CQDCProjectileLeg* GetCurrentLeg() const { return m_pLeg.get(); }
    const std::deque<CQDCProjectileLeg>& GetLegs() const { return m_aLegs; }
    // The sum of the leg durations as the path kind built them.
    uint32_t GetPlannedTime() const { return m_nPlannedMs; }
    // The side the next swerving leg of any projectile leaves to.
    static bool s_bSwerveSide;

    // The ground height under (x, y) in the current area's scene; 0 when nothing is hit.
    static int GroundHeight(float a_fX, float a_fY, float& r_fZ);
    // The travel time of the missile formula for a distance: d / (ln d x 3 + 2) seconds, in ms,
    // finite and at least 1 ms for every distance (short distances fly at the speed of 1 unit).
    static uint32_t DistanceTravelTime(float a_fDistance);

    // The projectile has landed and lingered out, or its planned flight and linger have run out
    // at a_nNow (world microseconds).
    int IsOver(uint64_t a_nNow) const;
    // The area that holds the projectile lets it go when it has lingered out.
    void SetHolder(CQDCArea* a_pArea) { m_pHolder = a_pArea; }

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

    // ---- Fields ----
    // The reaction kind handed to the struck creature at impact, 0 none; reset once used.
    uint8_t m_bHit = 0;
    Vector m_vPreviousPosition = {0.0f, 0.0f, 0.0f};
    uint16_t m_nHitValue = 0;
    // The hit record marks a strong hit as kind 3, any other as kind 1.
    int32_t m_bCritical = 0;
    // Where the current leg ends in world coordinates.
    Vector m_vTargetPosition = {0.0f, 0.0f, 0.0f};
    // Of the current leg; after the impact the time left before the projectile goes.
    uint32_t m_nRemaining = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    // The node as asked for, and the node of the target's model the projectile hits.
    CTavString m_sTargetNode;
    CTavString m_sImpactNode = CTavString("impact");
    CResRef m_cFlightSound;
    CResRef m_cImpactSound;
    std::unique_ptr<CTavSoundSource> m_pFlightSound;
    // Set directly by the projectile message: 0 to 3, see the projectile kinds.
    uint8_t m_nImpactMode = kSticksInTarget;
    int32_t m_bFlightSoundStarted = 0;
    int32_t m_bImpact = 0;
    uint32_t m_nPathType = 0;
    // Milliseconds the projectile stays after the impact.
    uint32_t m_nLingerTime = 1;
    uint32_t m_nSpell = kNoSpell;
    Vector m_vVelocity = {0.0f, 0.0f, 0.0f};
    Vector m_vAcceleration = {0.0f, 0.0f, 0.0f};
    // Duration of the current leg, as set.
    uint32_t m_nTotal = 0;
    uint8_t m_nSide = 0;
    uint8_t m_nOrientationMode = kFaceNone;
    // The projectile is in its target creature's list of stuck projectiles.
    int32_t m_bStuck = 0;
    // The elapsed milliseconds of the frame the flight works on.
    uint32_t m_nElapsed = 0;

    // What the launch asked for.
    float m_fScale = 1.0f;
    uint32_t m_nFlightTime = 0;
    uint64_t m_nLaunchMicroseconds = 0;
    uint16_t m_nStartedAnimation = 0;
    // The two ends of the flight as it was built: the position and the first target point.
    std::vector<Vector> m_aPathPoints;
    int32_t m_bFlying = 0;
    // Set once it has lingered out; it waits for its holder (or removes itself) then.
    int32_t m_bOver = 0;
    // The node of the target (or its shield) the projectile stuck at; empty while it sticks nowhere.
    CTavString m_sStuckAt;
    Gob* GetTrailAnchor() const { return m_pTrailAnchor; }

private:
    // The legs of the path kind, from the position P to the target point T.
    void BuildLegs(uint32_t a_nPathKind);
    void BuildSpiral(const Vector& a_vP, const Vector& a_vT, bool a_bHasTarget);
    void BuildBounce(const Vector& a_vP, const Vector& a_vT);
    void BuildBounceAway(const Vector& a_vP, const Vector& a_vT, bool a_bHasTarget, const Vector& a_vDirection);
    void BuildRicochet(const Vector& a_vP, const Vector& a_vT, bool a_bHasTarget);
    // A leg ending on the target: its offset 0 with a target object, else the target point.
    CQDCProjectileLeg OnTarget(uint8_t a_nMotion, uint32_t a_nDuration, bool a_bHasTarget) const;
    // A motion-2 leg to a world point, no target, with the resolved end given.
    static CQDCProjectileLeg ToPoint(const Vector& a_vEnd, const Vector& a_vResolved, uint32_t a_nDuration);
    // Ends the current leg where it is and starts the next, with the time left carried over.
    void EndLegEarly();
    void Split(const CQDCProjectileLeg& a_leg);
    void Jump(const CQDCProjectileLeg& a_leg);
    // The target as a client object; null when it has left.
    CQDCObject* FindTarget(uint32_t a_oidTarget) const;
    // Applies a facing of sufficient length.
    void FaceAlong(const Vector& a_vFacing);
    void Impact();
    // Sticks the model into the piece of the target the kind chooses.
    void StickInto(CQDCObject* a_pTarget);
    void ReleaseTrailAnchor();
    // The end of the linger: out of the scene and gone.
    void Finish();

    std::deque<CQDCProjectileLeg> m_aLegs;
    std::unique_ptr<CQDCProjectileLeg> m_pLeg;
    // Owned: the "ref" object the model's emitters aim at.
    Gob* m_pTrailAnchor = nullptr;
    // The last aim point of the target, where the flight ends when the target leaves.
    Vector m_vLastAim = {0.0f, 0.0f, 0.0f};
    // The sum of the leg durations as built, for IsOver.
    uint32_t m_nPlannedMs = 0;
    CQDCArea* m_pHolder = nullptr;
    int32_t m_bRegistered = 0;
    CQDCCreature* m_pSubstitute = nullptr;
    CQDCArea* m_pSubstituteArea = nullptr;
    int32_t m_bSubstituteRegistered = 0;
    uint32_t m_oidStuckIn = QD_OBJECT_INVALID;
};
