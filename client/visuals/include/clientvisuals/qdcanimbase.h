// CQDCAnimBase: the animated model of a client object, the bridge between the object and the engine
// object (Gob) that draws it. It owns the engine object of the model and, optionally, a second one,
// the shadow blob. It turns the game's animation ids into animation names of the model and plays
// them (qdcanimnames.cpp), places and turns the model, swaps textures and environment maps and
// remembers the last swap so that it can be applied again (qdcanimbase.cpp), and applies highlight
// tints and transparency (qdcanimtints.cpp).
//
// The model classes of creatures, doors, placeables, triggers, projectiles, effects and the
// multi-part visual derive from it and replace some of its virtual operations; the operations keep
// their order below, which is the order the kinds are written against. The creature model classes
// share one base through virtual inheritance (qdcanimcreature.h). Loading and unloading the whole
// model replace the body alone, whatever a derived class destroys with its own DestroyModel: a
// body reload must not take the creature's tail or head with it. Without a model every operation
// answers 0 or does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class Gob;
class Scene;

// The root of every model: four numeric settings that whoever makes a model fills right after
// making it (the client creature gives every model it makes the same four) and that no model class
// reads.
class CQDCModelSettings {
public:
    static constexpr int kSettings = 4;

    virtual ~CQDCModelSettings() = default;
    // Stores the value as setting 0 to 3 and answers 1; any other index stores nothing and answers 0.
    int32_t SetSetting(int32_t a_nIndex, float a_fValue);

    float m_afSettings[kSettings] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CQDCAnimBase : public CQDCModelSettings {
public:
    // The whole model; the base answers no other part.
    static constexpr uint8_t kBodyPart = 255;
    static constexpr int kMaxColorEntries = 10;
    static constexpr int kTintLayers = 5;

    // Which class of model this is, set by each class's constructor.
    enum EModelKind : uint8_t {
        kModelPlain = 0,
        kModelHead = 1,
        kModelHands = 2,
        kModelHeadHands = 3,
        kModelPartBased = 4,
        kModelDoor = 5,
        kModelMultiPart = 6,
        kModelProjectile = 7,
        kModelEffect = 8,
        kModelTrigger = 9,
        kModelPlaceable = 10,
        kModelCreature = 11,
    };

    // Weapon kinds the creature sets; they choose the attack, parry and ready names.
    enum EWeaponKind : uint8_t {
        kWeaponNone = 0,
        kWeaponUnarmed = 1,
        kWeaponUnarmedShield = 2,
        kWeaponOneHanded = 3,
        kWeaponOneHandedShield = 4,
        kWeaponTwoWeapons = 5,
        kWeaponTwoHanded = 6,
        kWeaponPolearm = 7,
        kWeaponPolearm2 = 8,
        kWeaponBow = 9,
        kWeaponCrossbow = 10,
        kWeaponThrowing = 11,
    };

    // Model type 1 is a full character model; the simple creature models take the "c" names, and
    // type 3 among them has the bow and crossbow names too.
    static constexpr uint8_t kModelTypeCharacter = 1;
    static constexpr uint8_t kModelTypeSimpleArcher = 3;

    // Ready sides: 0 or 1 right, 2 left.
    static constexpr uint8_t kReadyLeft = 2;

    // Engine play flags handed to Gob::PlayAnimation.
    static constexpr int32_t kPlayOnce = 1;
    static constexpr int32_t kPlayAlongside = 8;
    static constexpr int32_t kPlayStop = 128;
    static constexpr int32_t kPlayFinish = 512;

    // Every field at its start value; both names empty.
    CQDCAnimBase();
    // Virtual operations, in their order.
    // The shadow blob goes first (detached, out of its scene, deleted), then the model.
    ~CQDCAnimBase() override;
    CQDCAnimBase(const CQDCAnimBase&) = delete;
    CQDCAnimBase& operator=(const CQDCAnimBase&) = delete;
    // The model enters the scene, or leaves its scene with null.
    virtual void SetScene(Scene* a_pScene);
    // The model for part 255, otherwise null.
    virtual Gob* GetPartObject(uint8_t a_nPart);
    // Makes the engine object of the model (class "body"); 0 for a part other than 255 or a model
    // the engine cannot load. A model loaded before goes first.
    virtual int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart);
    // The palette texture with a_nCount colour entries of a_pEntries from a_nStart on; with
    // a_bRemember set the change is remembered for ReapplyTextures.
    virtual int32_t SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                     const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember);
    virtual int32_t SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture,
                                         const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                         const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember);
    // The new texture in place of the old one on all materials.
    virtual int32_t ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture, int32_t a_bRemember);
    virtual int32_t ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                                       int32_t a_bRemember);
    // The model's own textures again after a plain replacement; the remembered palette again
    // after a palette change.
    virtual int32_t ReapplyTextures();
    // Milliseconds; 0 when the model does not know the id's animation.
    virtual float GetAnimationLength(uint16_t a_nAnimation);
    virtual float GetAnimationTime(uint16_t a_nAnimation);
    // The model's name of the animation id; empty when the id has none for this model.
    virtual CTavString GetAnimationName(uint16_t a_nAnimation);
    // Starts (a_bStart 1) or stops an overlay animation; 0 for an id that is not an overlay.
    virtual int32_t PlayOverlayAnimation(uint16_t a_nAnimation, int32_t a_bStart);
    virtual int32_t HasOverlayAnimation(uint16_t a_nAnimation);
    virtual int32_t IsOverlayAnimationRunning(uint16_t a_nAnimation);
    virtual int32_t HasAnimation(uint16_t a_nAnimation);
    // Plays the id's name; a speed of 0 is 1.0, ids without a name play "pause".
    virtual int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime);
    virtual int32_t PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                                      float a_fStartTime);
    virtual int32_t SetRotation(const Quaternion& a_rotation);
    // Turns the model about the vertical axis to face the direction (only the direction counts).
    virtual int32_t SetOrientation(const Vector& a_vFacing);
    virtual int32_t SetPosition(float a_fX, float a_fY, float a_fZ);
    // Part 255 destroys the model; other parts nothing.
    virtual void UnloadModelPart(uint8_t a_nPart);
    // Out of the scene, deleted.
    virtual void DestroyModel();
    // Held items hang on the hand-holding creature models; the base holds none and answers 0.
    virtual int32_t EquipItem(uint32_t a_oidItem, const CTavString& a_sNode, uint8_t a_nHand, float a_fScale);
    virtual void SetHandDummies(const CResRef& a_cRight, const CResRef& a_cLeft);
    virtual void RemoveHandDummies();
    virtual void HideSpecialItems(int32_t a_nValue);
    // Transparency through the colour shift; only part 255.
    virtual int32_t SetAlpha(float a_fAlpha, uint8_t a_nPart);
    virtual int32_t SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                          const CResRef& a_cTexture);
    // The texture as the model's environment map (a_bSet), or none.
    virtual int32_t SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture);
    virtual int32_t RestoreEnvironmentMap();
    // The "shadowblob" engine object of the model name; hung on the model's "root" once a model is
    // there.
    virtual int32_t LoadShadowBlob(const CResRef& a_cBlob);
    virtual void DestroyShadowBlob();
    // Hangs the blob on "root" when it is not hanging there, or always with a_bForce.
    virtual void ShowShadowBlob(int32_t a_bForce);
    virtual void HideShadowBlob();
    // The blob's root node keeps its world position and takes the rotation.
    virtual void OrientShadowBlob(const Quaternion& a_rotation);
    // The model's real shadow on or off.
    virtual void EnableShadowCasting();
    virtual void DisableShadowCasting();
    // The identity without model.
    virtual Quaternion GetRotation();
    // The torch's sound on or off; the base holds no torch and answers 0.
    virtual int32_t SetTorchSound(int32_t a_nValue);
    // The first engine flag of the part 255 object lets its animations advance while its scene is
    // paused; the second is the flag the scene's highlight pass draws it by.
    virtual int32_t SetEngineFlagOne();
    virtual int32_t ClearEngineFlagOne();
    virtual void SetEngineFlagTwo();
    virtual int32_t ClearEngineFlagTwo();

    // Makes the engine object of the model with the class text, in place of the model loaded
    // before, and takes the name as the remembered texture; 0, and the old model stays, when the
    // engine cannot load it. What LoadModel does beyond that is each class's own.
    int32_t LoadModelObject(const CResRef& a_cModel, const char* a_pClass);

    // Highlight tints: five layers, the lowest enabled one wins. With a_bSceneList the colour is
    // also entered in the area scene's highlight list. 0 without model or with a layer above 4.
    int32_t SetTint(float a_fRed, float a_fGreen, float a_fBlue, uint8_t a_nLayer, int32_t a_bSceneList);
    int32_t ClearTint(uint8_t a_nLayer);
    void ApplyTints();
    // Starts and stops the walk or run weapon overlays for the weapon kind.
    void UpdateWeaponOverlays(int32_t a_bMoving, int32_t a_bRunning);

    // How PlayOverlayAnimation plays the overlay id on the body: its name (empty when the id has
    // none for this model), speed, flags and start time in seconds (the body's current time of the
    // walk or run a gait overlay keeps step with, else 0). false for an id that is no overlay.
    struct COverlayPlay {
        CTavString m_sName;
        float m_fSpeed = 1.0f;
        int32_t m_nFlags = 0;
        float m_fStartTime = 0.0f;
    };
    bool DescribeOverlay(uint16_t a_nAnimation, int32_t a_bStart, COverlayPlay& r_play);
    // The ids the body plays backwards, and the ids whose play request starts an overlay instead.
    static bool IsReversedAnimation(uint16_t a_nAnimation);
    static bool IsOverlayPlayRequest(uint16_t a_nAnimation);

    // The diagnostic trace of the models, which the release configuration does not write: the last
    // text composed and how many were.
    static void Trace(const CTavString& a_sText);
    static CTavString s_sLastTrace;
    static int32_t s_nTraces;

    uint16_t m_anColorEntries[kMaxColorEntries] = {};
    uint8_t m_nColorEntryCount = 0;
    uint8_t m_nColorEntryStart = 0;
    // The model name after loading; the last remembered replacement or palette texture.
    CResRef m_cRememberedTexture;
    int32_t m_bPaletteRemembered = 0;
    CResRef m_cRememberedEnvironmentMap;
    int32_t m_bEnvironmentMapKept = 0;
    float m_aafTints[kTintLayers][3] = {};
    int32_t m_abTintEnabled[kTintLayers] = {};
    int32_t m_abTintSceneList[kTintLayers] = {};
    Gob* m_pModel = nullptr;
    Gob* m_pShadowBlob = nullptr;
    float m_fAlpha = 1.0f;
    uint8_t m_nModelKind = kModelPlain;
    uint8_t m_nWeaponKind = kWeaponNone;
    uint8_t m_nModelType = 0;
    uint8_t m_nByte = 0;
    uint8_t m_nReadySide = 0;
    int32_t m_nFlag = 0;
    int32_t m_bInjuredWalk = 0;
    int32_t m_bInjuredRun = 0;
    // The door model overwrites it.
    int32_t m_nWord = 1;
    int32_t m_bShadowBlobAttached = 0;

    // ---- The model's parts by name ----
    // Beside its engine objects every kind records the name of each model part it loads: the
    // pause, the area's animation step and the traces know the body part by that name, and a
    // model resource the engine cannot build still counts as the object's model.
    static constexpr uint16_t kModelResourceType = 2002;
    // The name of the body part as the pause and the area's animation step know it; an empty name
    // leaves it without one.
    void SetModel(const CResRef& a_cModel);
    // 1 with an engine object or a recorded body part.
    int32_t HasModel() const { return m_pModel != nullptr || !m_cModel.IsEmpty() ? 1 : 0; }
    // On or off; with a model the body part's keep-animating flag follows (the engine object's first
    // flag too), without one nothing changes.
    void SetAnimateWhilePaused(int32_t a_bOn);
    int32_t AnimatesWhilePaused() const { return m_bBodyPartAnimatesWhilePaused; }
    // The model's animations advance by a_fSeconds unless the scene is paused and the body part's
    // flag is clear; 1 when they advanced, 0 also without a model.
    int Advance(float a_fSeconds, int32_t a_bScenePaused);
    // Records the model of the name as the numbered part (255 the body, which becomes the model)
    // with the kind of object it is made for. 0, and nothing changes, when no model resource of the
    // name exists.
    int RecordModelPart(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nKind);
    // The name recorded as that part; empty when none was.
    CResRef GetModelPart(uint8_t a_nPart) const;
    // The named animation (an item's "default") plays on the body object at speed 1.0, looping;
    // the name is kept as the one last asked for.
    void PlayNamedAnimation(const CTavString& a_sAnimation);
    struct CModelPart {
        uint8_t m_nPart;
        CResRef m_cModel;
    };
    std::vector<CModelPart> m_aParts;
    CTavString m_sNamedAnimation;
    // The texture the model reflects; empty for none.
    CResRef m_cReflection;
    CResRef m_cModel;
    int32_t m_bBodyPartAnimatesWhilePaused = 0;
    // Seconds the animations have played.
    float m_fAnimationTime = 0.0f;
    // Set while the object shows an extra model made for it (a cheat's pony).
    int32_t m_bExtraModelOn = 0;
    // A named node of the model and where it sits from the object's position, for launch points,
    // spawn points and hit nodes of recorded models: a node is known once it is set here.
    struct CNode {
        CTavString m_sName;
        Vector m_vOffset;
    };
    void SetNode(const CTavString& a_sName, const Vector& a_vOffset);
    // The node's world position: where the engine object's node stands, else, for a model known
    // by name only, the recorded node's offset from a_vObject; 0 without a model or without such a
    // node (names compare without regard to case).
    int GetNodeWorldPosition(const CTavString& a_sName, const Vector& a_vObject, Vector& r_vPosition) const;
    // The node a projectile sticks in: the model's hit node, "impact" when it names none.
    CTavString ChooseHitNode() const;
    std::vector<CNode> m_aNodes;
    CTavString m_sHitNode;
};
