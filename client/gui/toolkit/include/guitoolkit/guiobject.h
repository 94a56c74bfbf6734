// CGuiObject: the base of every visible element of the GUI (panels, buttons, labels, lists, the
// HUD's controls). It draws nothing itself: it owns one scene object of the engine (its GUI model),
// decides which of the model's named states plays and where the model hangs, and reacts to the
// input that the GUI manager (guiman.h) routes to it through the virtual operations below.
//
// The virtual operations keep a fixed order, the order of the interface every control of the
// game is built against; each base body is the behaviour a control without its own gets.
//
// GUI coordinates are engine units, 100 screen pixels a unit, y up.
//
// Ownership: the object owns its model (deleted with it). The parent link, the tooltip text
// reference and the state name are not owned. The destructor makes the GUI manager forget the
// object before anything else, so that no callback reaches an object that is dying.
#pragma once

#include <cstdint>

#include "lumarin/behavior.h"
#include "lumarin/safepointer.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"

class CGuiDragTracker;
class CGuiObject;
class CGuiScrollBar;
class CHitInfo;
struct GuiLayer;
class CPanel;
class CResGFF;
class Gob;
class Scene;
struct CResGFFStructRef;

// Carried by every GUI object so that code which runs a callback can keep a SafePointer to it and
// tell afterwards whether the callback deleted the object.
class CGuiObjectLife : public SafePointerList<CGuiObjectLife> {};

class CGuiObject {
public:
    // Flag bits of m_nFlags.
    static constexpr uint32_t kFlagDisabled = 0x1;
    static constexpr uint32_t kFlagSilent = 0x2;
    static constexpr uint32_t kFlagFixedBox = 0x4;
    static constexpr uint32_t kFlagModalTop = 0x8;
    static constexpr uint32_t kFlagDying = 0x10;
    static constexpr uint32_t kFlagRegistered = 0x20;
    static constexpr uint32_t kFlagUpdating = 0x40;
    static constexpr uint32_t kFlagNoDepth = 0x100;
    static constexpr uint32_t kFlagStaysBack = 0x200;
    static constexpr uint32_t kFlagRefreshingTooltip = 0x400;

    // "GObj": the kind of every object that does not name its own.
    static constexpr uint32_t kKindGuiObject = 0x474F626A;
    // What Update answers to leave the GUI manager's update list.
    static constexpr int32_t kUpdateStop = static_cast<int32_t>(0x80000001u);
    // The user value every GUI model carries, so that picking code can tell GUI models apart.
    static constexpr uintptr_t kGuiModelTag = 1;

    CGuiObject();
    CGuiObject(const CGuiObject&) = delete;
    CGuiObject& operator=(const CGuiObject&) = delete;

    // ---- The 31 operations, in interface order ----
    virtual ~CGuiObject();
    virtual void OnModelLoaded() {}
    virtual void SetHighlight(int /*a_bOn*/) {}
    virtual void OnParentEvent(uint32_t /*a_nNotice*/) {}
    virtual uint32_t GetKind() { return kKindGuiObject; }
    // Nonzero: during a drag the object takes a left press instead of a drop.
    virtual int IsSpecialTarget() { return 0; }
    // Nonzero keeps the mouse capture after a button release.
    virtual int KeepsCapture() { return 0; }
    // Nonzero lets the world under the pointer be targeted while this object holds the capture.
    virtual int AllowsWorldTargeting() { return 0; }
    virtual CPanel* AsPanel() { return nullptr; }
    virtual void ReadLayoutFields(CResGFF* /*a_pLayout*/, const CResGFFStructRef& /*a_entry*/) {}
    // Once a frame while the object is in the update list; kUpdateStop takes it off the list.
    virtual int32_t Update(float /*a_fSeconds*/) { return kUpdateStop; }
    virtual void Refresh() {}
    virtual void OnCaptureTick(int32_t /*a_nMicroseconds*/) {}
    virtual void OnFocusLost() {}
    virtual int OnChar(int32_t /*a_nCharacter*/) { return 0; }
    virtual int OnKeyDown(int32_t /*a_nKey*/, int32_t /*a_nModifiers*/) { return 0; }
    virtual void OnCapturedMouseMove(int32_t /*a_nX*/, int32_t /*a_nY*/) {}
    virtual void OnLeftButtonDown() {}
    virtual void OnLeftButtonUp() {}
    // Never sent by the GUI manager; kept so that the order of the interface holds.
    virtual void OnSpare1() {}
    virtual void OnSpare2() {}
    virtual void OnRightButtonDown() {}
    virtual void OnRightButtonUp() {}
    virtual void OnCaptureLost() {}
    // 0: not handled, the GUI manager offers the wheel to the parent.
    virtual int OnMouseWheel(int32_t /*a_nDelta*/) { return 0; }
    // The talk-table text of m_nTooltipStrRef through the GUI manager; nothing for -1.
    virtual void ShowTooltip();
    virtual void HideTooltip();
    // Every left press while this object has the keyboard focus, with the object pressed (or null).
    virtual void OnFocusClick(CGuiObject* /*a_pClicked*/) {}
    // A drag passes over or is dropped on the object (flags as the drag tracker names them, with the
    // tracker and its hit record); the answer goes into the tracker's report.
    virtual int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* /*a_pHit*/)
    {
        return a_nFlags;
    }
    // Every SetMouseOver that names this object, once a frame while the pointer rests on it.
    virtual int OnMouseEnter() { return 0; }
    virtual int OnMouseExit() { return 0; }

    // ---- The model ----
    // Loads a GUI model; a missing one is replaced by "GUI_empty". The previous model is deleted.
    void LoadModel(const char* a_pModelName);
    Gob* GetModel() const { return m_pModel; }
    // Hangs the model on a node of the parent's model with the engine's plain attachment; 0
    // without a model.
    int AttachToParent(CGuiObject* a_pParent, const char* a_pNodeName);
    // Hangs the model on a node with the GUI attachment, which follows the parent's scene; 0 when
    // the node is missing.
    int AttachToNode(CGuiObject* a_pParent, const char* a_pNodeName);
    int DislodgeModel();
    int ReattachModel();
    // Puts the model into the scene of a layer of the caller's choosing (nothing without a model).
    void PutModelInLayer(GuiLayer* a_pLayer);
    // The model no longer maps back to this object when it is picked.
    void ClearModelOwner();
    // Takes the model of the panel's layout object with that tag (guilayout.cpp): the panel
    // becomes the parent, then OnModelLoaded, Refresh and ReadLayoutFields. 1 always; an unknown
    // tag leaves the object without a model.
    int BindByTag(CPanel* a_pPanel, const char* a_pTag);

    void SetEnabled(int a_bEnable);
    int IsEnabled() const { return (m_nFlags & kFlagDisabled) == 0 ? 1 : 0; }
    void StartUpdates();
    void StopUpdates();
    // The new index in the root panel's notice list, 0 when the root is no panel.
    int32_t RegisterWithRoot();
    // 1 when the object was in the root panel's notice list.
    int UnregisterFromRoot();
    // True for the ancestor itself and for every object below it through parent links.
    bool IsWithin(const CGuiObject* a_pAncestor) const;
    // The end of the parent links (this object when it has no parent).
    CGuiObject* GetRoot();

    // Placement, keeping the model's depth.
    void MoveTo(float a_fX, float a_fY);
    void SetScreenPosition(int32_t a_nX, int32_t a_nY);
    void SetScrollOffset(float a_fPixels);
    // Shows the model frozen at value x 999.9999 into the state's animation (values may pass 1).
    void SetAnimationFraction(const char* a_pState, float a_fValue);
    // One update of the model now, whether its scene updated it this frame or saw it last frame:
    // the pose just played shows and its nodes can be measured.
    static void PoseNow(Gob* a_pModel);
    // Wheel help for panels: moves the scroll bar (guislider.h) by notches x 3 arrow steps, telling
    // its owner; answers 1.
    int ScrollByWheel(CGuiScrollBar* a_pScrollBar, int32_t a_nNotches);

    uint32_t m_nFlags = 0;
    Gob* m_pModel = nullptr;
    uint32_t m_nReserved = 0;
    const char* m_pState = nullptr;
    CGuiObject* m_pParent = nullptr;
    int32_t m_nTooltipStrRef = -1;
    int32_t m_nUpdatePass = 0;
    // ---- front-end helpers ----
    // The layout tag the object took its model from (empty when it bound none): tests and tools
    // find controls by it.
    CTavString m_sBoundTag;
    // ---- end front-end helpers ----
    // Cleared last of all when the object dies.
    CGuiObjectLife m_life;

private:
    friend class CPanel;
    // The panel whose notice list holds this object, guarded: an object that dies leaves that list
    // (controls embedded in a panel die before the panel's own destructor sends its notices), and a
    // panel that died first is not touched.
    CPanel* m_pNoticePanel = nullptr;
    SafePointer<CGuiObjectLife> m_noticePanelLife;
    void LeaveNoticePanel();
};

// The attachment of GUI models: it follows the node as the engine's attachment does, and also
// follows the parent into its scenes, unless the model is dislodged (kept attached but out of
// every scene) or frozen. Understands "Dislodge", "Reattach" and "StopSceneChanges".
class CGuiAttachBehavior : public CLumBehaviorAttach {
public:
    static constexpr int kTypeGuiAttach = 3231000;

    CGuiAttachBehavior(Gob* a_pChild, Gob* a_pParent, Part* a_pAttachPoint);

    void UpdateScene() override;
    int HandleCommand(const char* a_pText) override;
    int GetTypeCode() override { return kTypeGuiAttach; }

    bool IsDislodged() const { return m_bDislodged; }
    bool IsFrozen() const { return m_bFrozen; }
    Scene* GetRememberedScene() const;

private:
    SafePointer<CLumScene> m_rememberedScene;
    bool m_bDislodged = false;
    bool m_bFrozen = false;
};

// The same, with an offset transform applied after the node's each frame.
class CGuiAttachOffsetBehavior : public CGuiAttachBehavior {
public:
    CGuiAttachOffsetBehavior(Gob* a_pChild, Gob* a_pParent, Part* a_pAttachPoint, const Vector& a_vOffset,
                             const Quaternion& a_offsetOrientation);

    int Update(float a_fTimeStep) override;
    void UpdateDependentPosition() override;

    Vector m_vOffset;
    Quaternion m_offsetOrientation;

private:
    void ApplyOffset();
};

// Hangs the model on the node of the parent model with a GUI attachment (with an offset when one
// is given) and puts it into the parent's scene; 0, with any behaviour removed, when the parent or
// the node is missing.
int AttachGuiModel(Gob* a_pModel, Gob* a_pParent, const char* a_pNodeName, const Vector* a_pOffset = nullptr,
                   const Quaternion* a_pOffsetOrientation = nullptr);
// Takes a model out of view without losing its place: a GUI attachment is sent "Dislodge", any
// other model is detached and taken out of its scene. 0 for a null model.
int DislodgeGuiModel(Gob* a_pModel);
int DislodgeGuiModel(CLumObject* a_pModel);
