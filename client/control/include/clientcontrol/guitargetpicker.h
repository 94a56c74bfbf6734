// CGuiTargetPicker ('AcTg'): the invisible GUI object that takes over the mouse once the player
// chose an action that needs a target. While active it holds the GUI manager's capture and focus,
// shows per frame whether what lies under the mouse is a valid target, and on a left click reports
// the chosen spot or object to its owner through callbacks. A right click, Escape or the loss of the
// capture cancel it. Owners embed one, configure it anew each time and start it with Begin.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "math3d/vector.h"

class CGuiIcon;

class CGuiTargetPicker : public CGuiObject {
public:
    static constexpr uint32_t kKindTargetPicker = 0x41635467;  // 'AcTg'
    static constexpr uint32_t kInvalidObjectId = 0x7f000000;
    // The target kind of a spot on the ground; the others are game object types.
    static constexpr int32_t kKindGround = 2;
    static constexpr int32_t kDefaultCursor = 39;
    static constexpr int32_t kEscapeAction = 18;

    struct CTargetKind {
        int32_t m_nKind;
        int32_t m_nCursor;
    };

    CGuiTargetPicker();
    ~CGuiTargetPicker() override;

    uint32_t GetKind() override { return kKindTargetPicker; }
    // The world keeps its hover under the picker's capture.
    int AllowsWorldTargeting() override { return 1; }
    int32_t Update(float a_fSeconds) override;
    int OnKeyDown(int32_t a_nKey, int32_t a_nModifiers) override;
    void OnLeftButtonDown() override;
    void OnRightButtonDown() override { Cancel(); }
    void OnCaptureLost() override;

    // Appends a pair and answers the new count; the first pair of a kind decides its cursor.
    int32_t AddTargetKind(int32_t a_nKind, int32_t a_nCursor);
    void ClearTargetKinds() { m_aTargetKinds.clear(); }
    const std::vector<CTargetKind>& GetTargetKinds() const { return m_aTargetKinds; }
    // Keeps a copy of the icon, shown with the pointer while the picker is active.
    void SetAttachedIcon(const CGuiIcon* a_pIcon);
    const CGuiIcon* GetAttachedIcon() const { return m_pAttachedIcon.get(); }
    // Deleted when the picker finishes, after the callbacks.
    void SetOwnedObject(CGuiObject* a_pObject) { m_pOwnedObject.reset(a_pObject); }
    // Hands the owned object back to the caller (an owner that is going by another way).
    CGuiObject* ReleaseOwnedObject() { return m_pOwnedObject.release(); }

    void Begin();
    void Cancel();
    // The GUI manager's capture when it is a target picker, else null.
    static CGuiTargetPicker* GetActive();

    // What lies under the mouse: the kind (0 nothing), the object id and, when asked, the world hit.
    void FindUnderMouse(int32_t& r_nKind, uint32_t& r_oidObject, Vector* r_pPosition);
    // The two halves of the picker's frame and click once it knows what lies under the mouse: the
    // cursor to show for it, and the choice of it (the callbacks and the finish; 1 when it was a
    // target, 0 when it matched no kind and the picker stays active).
    void ShowCursorFor(int32_t a_nKind, uint32_t a_oidObject);
    int ChooseTarget(int32_t a_nKind, uint32_t a_oidObject, const Vector& a_vHit);

    CGuiCallback<void(float, float, float)> m_onSpot;
    CGuiCallback<void(uint32_t)> m_onObject;
    CGuiCallback<void(float, float, float)> m_onObjectPosition;
    // Nonzero rejects the target.
    CGuiCallback<int32_t(uint32_t)> m_filter;
    CGuiCallback<void(int32_t)> m_onComplete;
    CGuiCallback<void()> m_onCancel;
    int32_t m_nUserValue = 0;
    int32_t m_nDefaultCursor = kDefaultCursor;
    int32_t m_bDefaultCentred = 0;
    int32_t m_bFinished = 0;
    // While 0 the world pick ranks targets in the target order; nonzero gives the ordinary order.
    int32_t m_bOrdinaryPick = 0;

private:
    // The first pair of the kind that the filter accepts for the id; null when none.
    const CTargetKind* FindMatch(int32_t a_nKind, uint32_t a_oidObject);
    // Releases capture, focus and updates, drops the icon and the client's registration; answers
    // the owned object, which the caller deletes after its callbacks.
    std::unique_ptr<CGuiObject> Finish();

    std::vector<CTargetKind> m_aTargetKinds;
    std::unique_ptr<CGuiIcon> m_pAttachedIcon;
    std::unique_ptr<CGuiObject> m_pOwnedObject;
};
