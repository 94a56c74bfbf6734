// CQDCPlaceable: the client's copy of a placeable: its model with its state and one-shot
// animations and their sounds, its light, its shadow blob, its walk mesh in the area's path data,
// its floating name, its trap state and the use request the player sends about it.
#pragma once

#include <cstdint>
#include <memory>

#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdcobjectmodels.h"
#include "clientworld/qdcobject.h"

class CGuiIcon;
class Gob;

class CQDCPlaceable : public CQDCObject {
public:
    static constexpr uint8_t kModelKind = 10;
    static constexpr uint16_t kAnimationDestroyed = 72;
    static constexpr uint16_t kAnimationClosed = 76;
    static constexpr uint16_t kAnimationDie = 404;
    static constexpr uint16_t kAnimationUsed = 400;
    static constexpr uint8_t kSoundGroup = 20;
    // The light's model, object name, coloured part and moved node.
    static constexpr const char* kLightModel = "fx_placeable01";
    static constexpr const char* kLightObjectName = "placeablelight";
    static constexpr const char* kLightPart = "lumarinlight01";
    static constexpr const char* kLightNode = "root";
    // The light's root node sits this far above the placeable when its row gives no offset.
    static constexpr float kDefaultLightHeight = 3.0f;
    // The text height of a model without a head node.
    static constexpr float kDefaultTextHeight = 1.5f;
    static constexpr int kFlags = 7;

    // The kind says who made it: 0 the area's loader, 5 a visual effect, else the server's value.
    explicit CQDCPlaceable(uint32_t a_nId, uint8_t a_nKind = 0);
    // The light leaves the area's list (kept there no longer) and goes; the walk mesh leaves the
    // area's path data; the model goes.
    ~CQDCPlaceable() override;
    CQDCPlaceable* AsClientPlaceable() override { return this; }
    // ---- radial menu ----
    // A right click opens the placeable radial menu (it deletes itself with its menu).
    void OpenContextMenu() override;
    void OpenRadialMenu();
    // ---- end radial menu ----
    using CQDCObject::SetOrientation;
    using CQDCObject::SetPosition;

    // The frame's step: one-shots end and due queued ones start (with their sounds), then the
    // visual effects. A placeable whose timed fade-out has run leaves the AI list and the object
    // array and deletes itself: nothing of it may be touched after an update that did so.
    void AIUpdate() override;
    // A new placeable model of the name; the text height comes from its "<name>_head_hit" node.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }
    void Select() override;
    void Deselect() override;
    void OnPositionChanged() override;
    // "Fx_Shadow_S" for "ShadowSize" 0, "Fx_Shadow_L" for 2, "Fx_Shadow_M" otherwise; a row
    // without the cell has no shadow (1). 0 without model.
    int LoadShadowBlob() override;
    // The blob the last load asked for; empty before.
    CResRef m_cShadowBlob;

    // ---- Animation ----
    // Plays the animation through the object base; the destroy animations (404, 72) first take
    // the light away. 1.
    int SetAnimation(uint16_t a_nAnimation);
    // The sound of the one-shot ("Used", "Opened", "Closed" or "Destroyed" of the row's sound type);
    // empty for other animations or missing cells.
    CResRef GetAnimationSound(uint16_t a_nAnimation) const;

    // ---- Light ----
    // The light of the appearance's "LightColor" row, on the model's "root": the one the area kept
    // for this placeable, else a new one. 1 also for a row without a light; 0 without model part or
    // when the light cannot be made.
    int SetupLight();
    // The area forgets its kept light and the light goes.
    void RemoveLight();
    Gob* GetLight() const { return m_pLight; }
    // The placeable's light, switched by the area's light changes.
    void TurnLightOn() { m_bLightOn = 1; }
    void TurnLightOff() { m_bLightOn = 0; }
    int32_t m_bLightOn = 0;

    // ---- Name, highlight, trap, requests ----
    // The name in red (hostile) or blue over the placeable.
    void ShowName();
    int32_t m_bNameShown = 0;
    int32_t m_bHostile = 0;
    void ShowHighlight(int32_t a_bOn);
    int32_t m_bHighlighted = 0;
    int32_t m_bHighlightFlag = 0;
    void SetTrapIcon(uint8_t a_nTrapType);
    CGuiIcon* GetTrapIcon() const { return m_pTrapIcon.get(); }
    // The use request: the placeable's id, no container panel, the used event. 1 when sent.
    int RequestUse();

    // The row of the placeable table.
    uint16_t m_nAppearance = 0;
    uint8_t m_nKind = 0;
    CQDCTrapState m_trap;
    // The area's registration of the walk mesh; -1 while none.
    int32_t m_nWalkMeshEntry = -1;
    // The kept model name without its first four characters: the prefix of the model's node names.
    CTavString m_sModelTail;
    CTavString GetModelName() const { return m_sModelTail; }

    // ---- What the placeable's add sets ----
    uint16_t GetAppearance() const { return m_nAppearance; }
    // Flag 2 of a placeable that links to nothing makes it unpickable; flags 4 and 5 are the
    // lockable and locked flags; the last one says it can be used (static placeables have it 0).
    int32_t IsLockable() const { return m_abFlags[3]; }
    int32_t IsLocked() const { return m_abFlags[4]; }
    CResRef m_cModelName;
    // The container's size, which gives its panel its pages.
    uint8_t m_nContainerSize = 0;
    int32_t m_bHasLink = 0;
    uint32_t m_oidLinked = QD_OBJECT_INVALID;
    int32_t m_abFlags[kFlags] = {};
    // The three flags that start at 1; the placeable's message writes the first two.
    int32_t m_abOnFlags[3] = {1, 1, 1};
    // The light colour of its table row; empty for a placeable without a light.
    CTavString m_sLightColor;

    // The name the placeable is shown by; the caller keeps its own copy.
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }

    // ---- Picking ----
    // Set while the server makes the placeable unpickable: it leaves the client's pick objects.
    int32_t m_bUnpickable = 0;

private:
    void StepAnimation();
    // Detached, out of its scene, deleted.
    void ReleaseLight();
    void UnregisterWalkMesh();

    Gob* m_pLight = nullptr;
    std::unique_ptr<CGuiIcon> m_pTrapIcon;
    // The area the walk mesh is registered with.
    CQDCArea* m_pMeshArea = nullptr;
};
