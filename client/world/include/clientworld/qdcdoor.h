// CQDCDoor: the client's copy of a door: its model with the open, close and destroy animations and
// their sounds, its open state (0 closed, 1 and 2 open to either side, 3 destroyed), its walk mesh
// in the area's path data, its trap state, its highlight and its name, and the use request the
// player sends about it.
#pragma once

#include <cstdint>
#include <memory>

#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdcobjectmodels.h"
#include "clientworld/qdcobject.h"

class CGuiIcon;
class CQDDoorWalkMesh;

class CQDCDoor : public CQDCObject {
public:
    // The owner kind the door's engine objects carry, so that a pick finds the door.
    static constexpr uint8_t kModelKind = 5;
    static constexpr uint16_t kAnimationClosed = 22;
    static constexpr uint16_t kAnimationOpen1 = 50;
    static constexpr uint16_t kAnimationOpen2 = 51;
    static constexpr uint16_t kAnimationDestroyed = 72;
    static constexpr uint16_t kAnimationOpening1 = 300;
    static constexpr uint16_t kAnimationDie = 304;
    // The see-through overlay of an open door under the mouse.
    static constexpr uint16_t kAnimationTransparent = 269;
    // The use request's open and close values.
    static constexpr uint16_t kUseOpen = 21;
    static constexpr uint16_t kUseClose = 22;
    static constexpr uint8_t kDungeonMasterCommand = 44;
    // The door's sounds play this far above its position.
    static constexpr float kSoundHeight = 1.5f;
    static constexpr uint8_t kSoundGroup = 20;

    explicit CQDCDoor(uint32_t a_nId);
    // Takes its walk mesh out of the area's path data and its model down.
    ~CQDCDoor() override;
    CQDCDoor* AsClientDoor() override { return this; }
    // ---- radial menu ----
    // A right click opens the door radial menu (it deletes itself with its menu).
    void OpenContextMenu() override;
    void OpenRadialMenu();
    // ---- end radial menu ----
    using CQDCObject::SetOrientation;
    using CQDCObject::SetPosition;

    // The frame's step: the one-shot that ends returns to the state, a due queued one-shot starts
    // (with its sound), the open state follows the state animation; then the visual effects. A
    // door whose timed fade-out has run leaves the AI list and the object array and deletes itself:
    // nothing of it may be touched after an update that did so.
    void AIUpdate() override;
    // A new door model of the name (a part on a door without one); 1 when it loads or is recorded.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }
    // The walk mesh follows the door: its box in the area is entered again.
    void OnPositionChanged() override;

    // ---- State ----
    // The animation plays at once; a state animation becomes the default as well.
    void SetAnimation(uint16_t a_nAnimation);
    void SetOpenState(uint8_t a_nState) { m_nOpenState = a_nState; }
    uint8_t GetOpenState() const { return m_nOpenState; }
    // The state animation that shows the open state (22, 50, 51, 72); 22 for any other state.
    static uint16_t AnimationOfOpenState(uint8_t a_nState);
    // 0 stops showing the sub-model at "sam"; the value is kept.
    void SetSubModel(uint32_t a_nValue);
    uint32_t m_nSubModel = 1;

    // ---- Walk mesh ----
    // The door's walk mesh of the name in place of the old one (taken out of the area first); 1
    // when it loaded. A door without one blocks nothing.
    int SetWalkMesh(const CResRef& a_cName);
    CQDDoorWalkMesh* GetWalkMesh() const { return m_pWalkMesh.get(); }
    // 1 when the door blocks the segment: a door in a state animation tests the mesh of that state
    // in its own frame; a destroyed door (72) blocks, any other animation blocks nothing.
    int BlocksSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                      float a_fRadius) const;

    // ---- Requests ----
    // Open from the closed state (21), close from either open state (22); nothing otherwise. 1
    // when sent.
    int RequestUse();
    // The game master's object command 44 about this door.
    int RequestDungeonMasterCommand();

    // ---- Looks ----
    // The hover highlight (layer 0): the options' second colour for a door whose highlight flag is
    // set, else the first; red or green without options. Off clears it.
    void ShowHighlight(int32_t a_bOn);
    int32_t m_bHighlighted = 0;
    // Picks the second highlight colour.
    int32_t m_bHighlightFlag = 0;
    // The icon of the trap of the type ("IconResRef" of "Traps"); an existing icon stays.
    void SetTrapIcon(uint8_t a_nTrapType);
    CGuiIcon* GetTrapIcon() const { return m_pTrapIcon.get(); }

    // The row of the door table (0 a generic door).
    uint32_t m_nAppearance = 0;
    // The row of the generic door table; read only for a generic door.
    uint32_t m_nGenericType = 0;
    uint8_t m_nOpenState = 0;
    CQDCTrapState m_trap;
    // Set with open state 3 for a door type whose model is not drawn.
    int32_t m_bHiddenModel = 0;
    // ---- door model ----
    // The door's models show the destroyed state with "dead"; a model made for the door takes it.
    int32_t m_bDeadAnimation = 0;

    // ---- What the door's add sets ----
    uint32_t GetAppearance() const { return m_nAppearance; }
    // The model the door's table row names; it names the walk mesh as well.
    CResRef m_cModelName;
    int32_t m_bLocked = 0;
    int32_t m_bLockable = 0;
    int32_t m_bPlot = 0;
    int32_t m_bOpen = 0;
    // ---- door transitions ----
    // A door that leads elsewhere: its transition flag and the kind of transition cursor it shows
    // (0 none, 1 to 3 a transition). A click walks the player through it instead of opening it.
    int32_t m_bTransition = 0;
    uint8_t m_nCursorType = 0;
    int32_t IsTransition() const { return m_bTransition != 0 && m_nCursorType != 0 ? 1 : 0; }
    // ---- end door transitions ----

    // The name the door is shown by; the caller keeps its own copy.
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }

    // The sound of the one-shot ("Opened", "Closed" or "Destroyed" of the door's sound type);
    // empty for other animations or missing cells.
    CResRef GetAnimationSound(uint16_t a_nAnimation) const;

private:
    void StepAnimation();
    CQDCArea* PathArea() const;
    // The walk mesh's box leaves the area.
    void RemoveWalkMeshBox();

    std::unique_ptr<CGuiIcon> m_pTrapIcon;
    std::unique_ptr<CQDDoorWalkMesh> m_pWalkMesh;
    // The area that holds the walk mesh's box; null while none does.
    CQDCArea* m_pBoxArea = nullptr;
};

// ---- Shared by doors, placeables and triggers ----
// The hover highlight on layer 0: on takes the options' second highlight colour when the flag is
// set, else the first (red or green without options) and sets r_bHighlighted; off clears both.
void ShowObjectHighlight(CQDCObject& r_object, int32_t a_bOn, int32_t a_bFlag, int32_t& r_bHighlighted);
// A 2 x 2 icon from the "IconResRef" of the trap type's row of "Traps"; an icon that exists stays,
// and a row without the cell makes none.
void MakeTrapIcon(std::unique_ptr<CGuiIcon>& r_pIcon, uint8_t a_nTrapType);
