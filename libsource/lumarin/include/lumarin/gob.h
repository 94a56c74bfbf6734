// Gob: the scene object, one placed instance of a model. It builds its own tree of parts from its
// model's node tree (lumarin/part.h) and carries them into the world through its position,
// orientation and scale: parts hang below the object, the root part relative to the object.
//
// Objects are made by NewGob from a model name, registered by name in the object registry (sorted
// without regard to case; the console variable "gobs.num" reports its size) and named uniquely
// among objects and scenes: the name itself, else the name followed by 1, 2, 3 ... The first
// object made from a model N is N, the next N1, and a scene named N2 makes the third N3.
//
// Ownership: the creator deletes the object. The object owns its part trees (the main model's and
// those of the models added at its parts), its event handler records, its run records, its
// look-at animation and its attach behaviour, and one reference on each model it holds: the main
// model, the animation model and every added model. It does not own its scene, the objects
// attached to it or the object it is attached to.
//
// Destruction runs in a fixed order: "Dying" is fired, animations stop, the object leaves its
// scene and drops its behaviour, its part trees die, its model references go, its handlers and
// environment map go, it leaves the registry and the visible-object list, its console variables
// "<name>." are removed, and last the safe pointers aimed at it are cleared.
//
// The operations of the public interface are declared in lumarin/lumobject.h in their fixed order;
// Gob's own follow them here. Their bodies lie in gob.cpp (creation, registry, naming, simple
// state), gobplacement.cpp (scene, attachment, part placement, added models, scale, bounds),
// animation.cpp (events and animation runs) and lookat.cpp (the look-at); the appearance operations
// have a file of their own.
// Engine thread only, like the rest of the engine.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lumarin/lumobject.h"
#include "lumarin/safepointer.h"
#include "lumarin/texture.h"
#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class Camera;
class Gob;
class LookAtAnimation;
class Material;
class PartLight;
class StringGob;
struct Animation;
struct Model;
struct TileData;

// One animation running on an object; owned by the object's run list.
struct AnimRun {
    // Play flags.
    static constexpr int32_t kPlayOnce = 0x1;
    static constexpr int32_t kNoFadeIn = 0x2;
    static constexpr int32_t kLoopEvents = 0x4;
    static constexpr int32_t kOverlay = 0x8;
    static constexpr int32_t kSynchronise = 0x10;
    static constexpr int32_t kQueued = 0x20;
    static constexpr int32_t kNewRun = 0x40;
    static constexpr int32_t kStop = 0x80;
    static constexpr int32_t kReportKeys = 0x100;
    static constexpr int32_t kFinish = 0x200;

    Animation* m_pAnimation = nullptr;
    float m_fSpeed = 1.0f;
    int32_t m_nFlags = 0;
    float m_fPreviousTime = 0.0f;
    float m_fTime = 0.0f;
    float m_fWeight = 1.0f;
    float m_fTransitionTime = 0.0f;
    float m_fPositionScale = 1.0f;
    int32_t m_nDone = 0;
};

// An event handler of an object; owned by the object's handler list.
struct CallBack {
    static constexpr int kNameSize = 32;

    // An empty name, or one that begins with '*', matches every event.
    char m_aName[kNameSize] = {};
    LumEventRoutine m_pRoutine = nullptr;
    void* m_pUserData = nullptr;
};

class Gob : public CLumObject {
public:
    // Room for the name, terminator included.
    static constexpr int kNameSize = 64;

    // Every default; with a name, the first free one of the name, name1, name2 ... among objects
    // and scenes (null or empty: the object stays unnamed). Enters the registry.
    explicit Gob(const char* a_pName = nullptr);
    ~Gob() override;
    Gob(const Gob&) = delete;
    Gob& operator=(const Gob&) = delete;

    // The registered object of the name, compared without regard to case; null when none.
    static Gob* FindByName(const char* a_pName);

    // CLumObject, in its order.
    CLumCamera* AsCamera() override { return nullptr; }
    const char* GetName() override { return m_aName; }
    const char* GetModelName() override;
    void Render(int a_nFlags) override;
    void Update(float a_fElapsed) override;
    int PlayAnimation(const char* a_pName, float a_fSpeed, int a_nFlags, float a_fStartTime) override;
    AnimRun* GetAnimationTime(const char* a_pName, float* r_pTime, float* r_pLength) override;
    int SetAnimationModel(const char* a_pName) override;
    int ClearAnimationModel() override;
    CallBack* AddEventCallback(LumEventRoutine a_pRoutine, const char* a_pEvent, void* a_pData) override;
    int ReplaceTexture(const char* a_pTextureName, const char* a_pSourceName) override;
    int SetPaletteColors(const char* a_pTextureName, const char* a_pSourceName, int a_nCount,
                         const uint16_t* a_pEntries) override;
    int SetPartPaletteColors(const char* a_pPartName, const char* a_pSourceName, int a_nCount,
                             const uint16_t* a_pEntries) override;
    int RestoreTextures() override;
    int SetDownsample(int a_nMaximum) override;
    int ApplyTextureInfo(const char* a_pTextureName, const char* a_pTextureInfoName) override;
    int SetEnvironmentMap(const char* a_pTextureName) override;
    int SetScene(Scene* a_pScene) override;
    CLumBehavior* AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind) override;
    CLumBehavior* AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind) override;
    void SetAttachBehavior(CLumBehavior* a_pBehavior) override;
    Vector SetPosition(float a_fX, float a_fY, float a_fZ) override;
    Quaternion SetOrientation(const Quaternion& a_orientation) override;
    Vector GetPosition() const override { return m_position; }
    Quaternion GetOrientation() const override { return m_orientation; }
    Vector GetPreviousPosition() const override { return m_previousPosition; }
    void* GetUserData() override { return m_pUserData; }
    void SetUserData(void* a_pData) override { m_pUserData = a_pData; }
    void* GetUserData2() override { return m_pUserData2; }
    void SetUserData2(void* a_pData) override { m_pUserData2 = a_pData; }
    void CopyUserData(CLumObject* a_pOther) override;
    CLumObject* HitTest(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint) override;
    CLumObject* HitTestPart(Part* a_pPart, const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                            CHitInfo* a_pHitInfo) override;
    CLumObject* HitTestScaled(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                              CHitInfo* a_pHitInfo) override;
    int PlacePartAt(const char* a_pPartName, float a_fX, float a_fY, float a_fZ,
                    const Quaternion& a_orientation) override;
    int GetPartWorldTransform(const char* a_pPartName, Vector* r_pPosition, Quaternion* r_pOrientation) override;
    int SetPartTransform(const char* a_pPartName, const Vector& a_vPosition, const Quaternion& a_orientation) override;
    int GetPartTransform(const char* a_pPartName, Vector* r_pPosition, Quaternion* r_pOrientation) override;
    void ReattachReferences(CLumObject* a_pObject, const char* a_pAttachPoint) override;
    int SendToAttachBehavior(const char* a_pText) override;
    int AddModelAt(const char* a_pModelName, const char* a_pPartName) override;
    int RemovePartTree(const char* a_pPartName) override;
    void SetColorShift(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha, int a_nPropagate) override;
    void SetIllumination(float a_fRed, float a_fGreen, float a_fBlue, int a_nPropagate) override;
    void SetHighlightFlag(uint8_t a_nValue) override;
    void Hide() override;
    void Show() override;
    void SetLightParameter(int32_t a_nValue) override;
    float GetLightRadius() override;
    int SetScale(float a_fScale, int a_nKeepRatio) override;
    void SetBoxColor(const Vector& a_vColor) override;
    void ClearBoxColor() override { m_nBoxColorSet = 0; }
    void SetWindSource(uint8_t a_nOn, int32_t a_nStrength) override;
    void SetAnimateAlways() override { m_nAnimateAlways = 1; }
    void ClearAnimateAlways() override { m_nAnimateAlways = 0; }
    void EnableUpdate() override { m_nUpdateEnabled = 1; }
    void DisableUpdate() override { m_nUpdateEnabled = 0; }
    void FogOff() override;
    void FogOn() override;
    void GetBounds(Vector& r_vMin, Vector& r_vMax) override;
    void UpdateAndGetBounds(Vector& r_vMin, Vector& r_vMax) override;
    void UpdateAndGetSphere(Vector& r_vCentre, float& r_fRadius) override;
    void SetLightColor(const char* a_pPartName, float a_fRed, float a_fGreen, float a_fBlue) override;
    CLumObject* MakeCharacter() override;
    Scene* GetScene() override { return m_pScene; }
    void CollectAttached(List<CLumObject*>& r_objects) override;
    CLumBehavior* GetAttachBehavior(int a_nTypeCode) override;
    Part* FindPart(const char* a_pName) override;
    void CollectParts(LumPartFilter a_pFilter, List<Part*>& r_parts) override;
    void SetPersonalSpace(uint8_t a_nValue) override { m_nPersonalSpace = a_nValue; }
    int LookAt(CLumObject* a_pTarget, const char* a_pTargetNode, const char* a_pOwnNode, float a_fYawLimit,
               float a_fPitchLimit, float a_fTurnTime, float a_fMaxDistance) override;
    void StopLookAt() override;
    const char* PickRandomMeshPart() override;
    uint8_t IsUpdateEnabled() override { return m_nUpdateEnabled; }

    // Gob's own, in their order.
    virtual Camera* AsCameraObject() { return nullptr; }
    virtual Gob* AsGob() { return this; }
    virtual StringGob* AsStringGob() { return nullptr; }
    // Removes the record (the first entry equal to it) and deletes it; unknown records are ignored.
    virtual void RemoveEventCallback(CallBack* a_pCallBack);
    // Calls every matching handler, the last registered first, while the object lives.
    virtual void FireEvent(const char* a_pEvent, void* a_pData);
    virtual uint8_t GetAnimateAlways() { return m_nAnimateAlways; }
    // Marks the object in view and fires "propagateviewvolume".
    virtual void SetInView();
    virtual void ClearInView() { m_nInView = 0; }
    virtual uint8_t IsInView() { return m_nInView; }
    // The box of the main tree's meshes in the object's frame, scaled.
    virtual void ComputeBounds();
    // The main tree's bounding sphere in the object's frame, scaled.
    virtual void ComputeSphere();

    // The cached mesh data is recomputed before the next draw.
    void MarkChanged() { m_nChanged = 1; }
    // Asks the attach behaviour to delete this object when its parent dies.
    void DieWithoutParent();
    // Recomputes the cached mesh data when the object is marked changed.
    void UpdateCache();
    // The attached-objects list, kept by the attach behaviours; AttachChild adds no duplicates.
    void AttachChild(Gob* a_pChild);
    void DetachChild(Gob* a_pChild);
    // Makes and attaches the objects of the tree's reference parts, parents before children.
    void CreateReferenceObjects(Part* a_pTree);
    // Gives every mesh part of the tree its textures and its vertex primitive.
    void CreateVertexPrimitives(Part* a_pTree);
    // Appends the light parts of the main tree, breadth-first.
    void GetLights(List<PartLight*>& r_lights);
    // Feeds one model-file line to a part through a fresh node of the part's node kind, so that the
    // part takes its values while the shared node stays as it is. 0 when the part has no node.
    int ApplyNodeLine(Part* a_pPart, const char* a_pLine);
    float GetScale() const { return m_fScale; }
    Model* GetModel() const { return m_pModel; }
    // Deletes the look-at animation and its run, if any.
    void DeleteLookAt();
    // Whether the object casts real shadows in the scene's shadow pass (on when made).
    void SetCastsShadow() { m_nCastsShadow = 1; }
    void SetNoShadow() { m_nCastsShadow = 0; }
    uint8_t CastsShadow() const { return m_nCastsShadow; }
    // Objects made but not yet deleted, and the objects registered by name.
    static int32_t CountLive();
    static const List<Gob*>& GetRegistry();
    // Aims every emitter of the object's parts at the target object (null: none), as a reference
    // part of the model would; the node names the place meant on the target, whose object the
    // emitters follow. The number of emitters aimed.
    int32_t SetEmitterTarget(Gob* a_pTarget, const char* a_pNodeName);

    uint8_t m_nSky = 0;
    uint8_t m_nSkyOverlay = 0;
    uint8_t m_nAnimateAlways = 0;
    uint8_t m_nInView = 1;
    uint8_t m_nHighlight = 1;
    uint8_t m_nUpdateEnabled = 1;
    char m_aName[kNameSize] = {};
    Model* m_pModel = nullptr;
    Model* m_pAnimationModel = nullptr;
    Scene* m_pScene = nullptr;
    Part* m_pRoot = nullptr;
    Vector m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector m_previousPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_previousOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    List<AnimRun*> m_runs;
    int32_t m_nCarriesDynamicLights = 0;
    uint8_t m_nDownsample = 1;
    int16_t m_nShown = 1;
    int16_t m_nColorShiftSet = 0;
    int16_t m_nIlluminationSet = 0;
    int16_t m_nBoxColorSet = 0;
    float m_aColorShift[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fDoorAlpha = 1.0f;
    Vector m_illumination{0.0f, 0.0f, 0.0f};
    List<Model*> m_addedModels;
    // The root part built for each added model, at the same index.
    List<Part*> m_addedRoots;
    Vector m_vBoundsMin{0.0f, 0.0f, 0.0f};
    Vector m_vBoundsMax{1.0f, 1.0f, 1.0f};
    float m_fSphereRadius = 1.0f;
    Vector m_vSphereCentre{0.0f, 0.0f, 0.0f};
    // Counts updates modulo 5.
    int16_t m_nUpdateCounter = 0;
    Vector m_vBoxColor{0.0f, 0.0f, 1.0f};
    // Kept for the host; the engine does not read it.
    uint8_t m_nPersonalSpace = 0;
    uint8_t m_nWindSource = 0;
    int32_t m_nWindStrength = 0;
    uint8_t m_nSharesOneMaterial = 0;
    uint8_t m_nHasMesh = 0;
    uint8_t m_nChanged = 0;
    Material* m_pSharedMaterial = nullptr;
    TileData* m_pTileData = nullptr;
    LookAtAnimation* m_pLookAt = nullptr;
    CLumBehavior* m_pAttachBehavior = nullptr;
    int32_t m_nLastUpdateFrame = -1;
    List<CallBack*> m_callbacks;
    List<PartLight*> m_staticLights;
    SafePointer<CLumTexture> m_environmentMap;
    void* m_pUserData = nullptr;
    void* m_pUserData2 = nullptr;
    float m_fScale = 1.0f;
    float m_fBaseScale = 1.0f;
    List<Gob*> m_attached;
    // -1 until computed.
    float m_fMeshArea = -1.0f;
    // From the camera, stored by the visibility walk for the drawing order.
    float m_fCameraDistance = 0.0f;
    uint8_t m_nCastsShadow = 1;
};

// The object behind the interface: every CLumObject is a Gob (cameras and text objects too), so
// the engine's own code reaches the fields this way; null stays null.
inline Gob* GobOf(CLumObject* a_pObject) { return static_cast<Gob*>(a_pObject); }

// Makes an object of the model: read from the open file when one is given (the file is closed),
// else found or loaded by name. The object is named after the object name, or after the model when
// that is null or empty. Null when there is no model. The console history stays off meanwhile, so
// that model text read as console lines does not enter it.
Gob* NewGob(const char* a_pModelName, const char* a_pObjectName, FILE* a_pModelFile);

// Bytes the registered objects take.
size_t GetObjectMemoryUse();

// Draws a part and its subtree below the current matrix: each part with its own transform (a
// part at the identity with scale 1 pushes none), its material and its drawing, children after
// their parent. A light's colour reaches only its own subtree. Parts with no mesh below are
// skipped, and past a process-wide depth budget children are not drawn.
void DrawPartTree(Gob* a_pObject, Part* a_pPart);

// The console vector "g_HitCheckBoxExpansion" (default zero): ray tests that look at mesh boxes only
// widen each box by it on every side.
const Vector& GetHitCheckBoxExpansion();
