// CLumObject: the scene object as a host sees it. The module editor and the game create objects
// with NewGob (lumarin/gob.h), hold them through this interface and delete them through its
// virtual destructor; Gob is its one implementation, and cameras and text objects are kinds of Gob.
//
// The operations keep a fixed order, the order of the interface table the hosts were built
// against: new operations go after the last one, never between.
//
// Ownership: the caller that creates an object deletes it. Behaviours given to SetAttachBehavior
// and the callback records made by AddEventCallback become the object's; scenes, parts, other
// objects and the host's user data are never owned. Every object also carries the list of the
// safe pointers aimed at it (SafePointerList<CLumObject>, lumarin/safepointer.h): they are cleared
// when it dies, after its own destructors have run.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"
#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class CHitInfo;
class CLumBehavior;
class CLumCamera;
class CLumObject;
class Part;
class Scene;
struct AnimRun;
struct CallBack;

// An event handler: called with the object that fired the event, the event's name and its data
// (the handler's own user data when the event carries none).
using LumEventRoutine = void (*)(CLumObject* a_pObject, const char* a_pEvent, void* a_pData);
// Chooses the parts CollectParts hands out: non-zero keeps the part.
using LumPartFilter = int (*)(Part* a_pPart);

class CLumObject : public SafePointerList<CLumObject> {
public:
    virtual ~CLumObject() = default;

    // The camera interface of a camera; null for every other object.
    virtual CLumCamera* AsCamera() = 0;
    virtual const char* GetName() = 0;
    // Null without a main model.
    virtual const char* GetModelName() = 0;
    // Draws the object; a non-zero flag sends "propagaterender" afterwards.
    virtual void Render(int a_nFlags) = 0;
    // The per-frame step: behaviour, animations, parts.
    virtual void Update(float a_fElapsed) = 0;
    // 1 on success. A null or empty name, or "NULL", stops every running animation.
    virtual int PlayAnimation(const char* a_pName, float a_fSpeed, int a_nFlags, float a_fStartTime) = 0;
    // The run of the animation, or null (the time is then -1 and the length the animation's, -1
    // when there is none).
    virtual AnimRun* GetAnimationTime(const char* a_pName, float* r_pTime, float* r_pLength) = 0;
    // A second model whose animations are searched before the main model's; 0 when no model of
    // that name can be found or loaded.
    virtual int SetAnimationModel(const char* a_pName) = 0;
    // Drops the animation model; answers the reference count it leaves (0 without one).
    virtual int ClearAnimationModel() = 0;
    // The new record, owned by the object; a null event name matches every event.
    virtual CallBack* AddEventCallback(LumEventRoutine a_pRoutine, const char* a_pEvent, void* a_pData) = 0;

    // Appearance: textures and palettes of the object's own materials; the shared model is never
    // changed.
    virtual int ReplaceTexture(const char* a_pTextureName, const char* a_pSourceName) = 0;
    virtual int SetPaletteColors(const char* a_pTextureName, const char* a_pSourceName, int a_nCount,
                                 const uint16_t* a_pEntries) = 0;
    virtual int SetPartPaletteColors(const char* a_pPartName, const char* a_pSourceName, int a_nCount,
                                     const uint16_t* a_pEntries) = 0;
    virtual int RestoreTextures() = 0;
    // Answers the number of parts changed.
    virtual int SetDownsample(int a_nMaximum) = 0;
    virtual int ApplyTextureInfo(const char* a_pTextureName, const char* a_pTextureInfoName) = 0;
    virtual int SetEnvironmentMap(const char* a_pTextureName) = 0;

    // Moves the object into a scene (null: out of every scene); answers 1.
    virtual int SetScene(Scene* a_pScene) = 0;
    // Attaches the object to a part of another object with an attach behaviour of the kind (0
    // follows the part, 1 with a translation, 2 with a rotation, 3 without its orientation; any
    // other kind only moves it there once). Answers the behaviour, or null.
    virtual CLumBehavior* AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind) = 0;
    virtual CLumBehavior* AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind) = 0;
    // Takes the behaviour (null for none) and deletes the previous one.
    virtual void SetAttachBehavior(CLumBehavior* a_pBehavior) = 0;
    virtual Vector SetPosition(float a_fX, float a_fY, float a_fZ) = 0;
    virtual Quaternion SetOrientation(const Quaternion& a_orientation) = 0;
    virtual Vector GetPosition() const = 0;
    virtual Quaternion GetOrientation() const = 0;
    virtual Vector GetPreviousPosition() const = 0;
    virtual void* GetUserData() = 0;
    virtual void SetUserData(void* a_pData) = 0;
    virtual void* GetUserData2() = 0;
    virtual void SetUserData2(void* a_pData) = 0;
    virtual void CopyUserData(CLumObject* a_pOther) = 0;
    // Ray tests: the segment from start to end; on a hit the nearest point goes to r_pPoint (when
    // given) and the object is the answer.
    virtual CLumObject* HitTest(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint) = 0;
    virtual CLumObject* HitTestPart(Part* a_pPart, const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                                    CHitInfo* a_pHitInfo) = 0;
    virtual CLumObject* HitTestScaled(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                                      CHitInfo* a_pHitInfo) = 0;
    // Puts one part at a world position and orientation and holds it there against animations.
    virtual int PlacePartAt(const char* a_pPartName, float a_fX, float a_fY, float a_fZ,
                            const Quaternion& a_orientation) = 0;
    virtual int GetPartWorldTransform(const char* a_pPartName, Vector* r_pPosition, Quaternion* r_pOrientation) = 0;
    // The part's local transform; setting it holds the part against animations.
    virtual int SetPartTransform(const char* a_pPartName, const Vector& a_vPosition,
                                 const Quaternion& a_orientation) = 0;
    virtual int GetPartTransform(const char* a_pPartName, Vector* r_pPosition, Quaternion* r_pOrientation) = 0;
    virtual void ReattachReferences(CLumObject* a_pObject, const char* a_pAttachPoint) = 0;
    // Hands a command text to the attach behaviour; its answer, 0 without a behaviour.
    virtual int SendToAttachBehavior(const char* a_pText) = 0;
    // Builds the named model's part tree below a part of the object; RemovePartTree takes a part's
    // subtree away again, with the models added inside it.
    virtual int AddModelAt(const char* a_pModelName, const char* a_pPartName) = 0;
    virtual int RemovePartTree(const char* a_pPartName) = 0;

    // Appearance: tint, light and visibility.
    virtual void SetColorShift(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha, int a_nPropagate) = 0;
    virtual void SetIllumination(float a_fRed, float a_fGreen, float a_fBlue, int a_nPropagate) = 0;
    virtual void SetHighlightFlag(uint8_t a_nValue) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void SetLightParameter(int32_t a_nValue) = 0;
    virtual float GetLightRadius() = 0;

    // With a non-zero keep ratio the value becomes the base scale and the current scale keeps its
    // ratio to the base; otherwise the current scale becomes the value times the base. 0 without a
    // main model.
    virtual int SetScale(float a_fScale, int a_nKeepRatio) = 0;
    virtual void SetBoxColor(const Vector& a_vColor) = 0;
    virtual void ClearBoxColor() = 0;
    virtual void SetWindSource(uint8_t a_nOn, int32_t a_nStrength) = 0;
    virtual void SetAnimateAlways() = 0;
    virtual void ClearAnimateAlways() = 0;
    virtual void EnableUpdate() = 0;
    virtual void DisableUpdate() = 0;
    virtual void FogOff() = 0;
    virtual void FogOn() = 0;
    // The box in the object's frame, scaled; the update variants compute it first.
    virtual void GetBounds(Vector& r_vMin, Vector& r_vMax) = 0;
    virtual void UpdateAndGetBounds(Vector& r_vMin, Vector& r_vMax) = 0;
    virtual void UpdateAndGetSphere(Vector& r_vCentre, float& r_fRadius) = 0;
    virtual void SetLightColor(const char* a_pPartName, float a_fRed, float a_fGreen, float a_fBlue) = 0;
    // Classifies the shared model as a character; answers the object.
    virtual CLumObject* MakeCharacter() = 0;
    virtual Scene* GetScene() = 0;
    // Appends every object attached to this one, and those attached to them, once each.
    virtual void CollectAttached(List<CLumObject*>& r_objects) = 0;
    // The behaviour when the type code is -1 or the behaviour's own; else null.
    virtual CLumBehavior* GetAttachBehavior(int a_nTypeCode) = 0;
    // "root" (any case) names the root part; other names are node names.
    virtual Part* FindPart(const char* a_pName) = 0;
    // Appends the parts of the main tree, parents before children, that the filter keeps (all
    // without a filter).
    virtual void CollectParts(LumPartFilter a_pFilter, List<Part*>& r_parts) = 0;
    virtual void SetPersonalSpace(uint8_t a_nValue) = 0;
    // Turns the object's own node towards a node of another object; StopLookAt turns it back.
    virtual int LookAt(CLumObject* a_pTarget, const char* a_pTargetNode, const char* a_pOwnNode, float a_fYawLimit,
                       float a_fPitchLimit, float a_fTurnTime, float a_fMaxDistance) = 0;
    virtual void StopLookAt() = 0;
    // A mesh part chosen with a chance by its surface area; null for an object without meshes.
    virtual const char* PickRandomMeshPart() = 0;
    virtual uint8_t IsUpdateEnabled() = 0;
};
