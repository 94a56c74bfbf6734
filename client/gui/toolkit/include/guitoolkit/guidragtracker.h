// CGuiDragTracker: the one tracker of dragged things (items between inventories, the quick bar,
// barter, stores and the world), embedded in the GUI manager. A drag starts through
// CGuiMan::StartDrag, which gives the tracker the source, the manager's copy of the dragged icon
// and then the press; from there the tracker holds the mouse capture, carries the icon's large
// model on the pointer, tells the GUI objects under the pointer that a drag passes (OnDragNotice)
// and reports every step to its report callback (the manager, which answers with the user's).
// Over no GUI object the world is picked instead, so that things can be dropped into the game.
//
//   idle --StartDrag--> pressed --moved 4 px--> dragging --release--> idle, drop report (0x40)
//   pressed --release without moving--> dragging by click --press, release--> idle, drop report
//   any active state --Escape or capture taken away--> idle, cancel report (0x44)
//
// Notices to drop targets and reports (flags, tracker, hit record) -> flags:
//   0x201 the drag has just started, 0x1 the pointer moved (reports carry it with the target's
//   answer), 0x2 the drag left this target (notice only), 0x40 dropped here, 0x44 cancelled (report
//   only, no hit record).
// Answer bits the tracker obeys after a drop or cancel: 0x20 keep the capture, 0x100 keep the icon
// on the pointer.
//
// The drag source is an engine object (the dragged thing's model) held through a cell of its own
// that the engine clears when the object dies, so a drop target never reads a dead source. The
// drop target lives in the manager, which forgets it when the object dies.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "lumarin/hitinfo.h"
#include "lumarin/safepointer.h"
#include "math3d/vector.h"

class CGuiIcon;
class CGuiMan;
class CLumObject;
class Gob;

class CGuiDragTracker : public CGuiObject {
public:
    static constexpr int32_t kNoticeStarted = 0x201;
    static constexpr int32_t kNoticeMoved = 0x1;
    static constexpr int32_t kNoticeLeft = 0x2;
    static constexpr int32_t kNoticeDropped = 0x40;
    static constexpr int32_t kNoticeCancelled = 0x44;
    static constexpr int32_t kAnswerKeepCapture = 0x20;
    static constexpr int32_t kAnswerKeepIcon = 0x100;
    // Squared pixels the pointer must move from the press before the drag starts.
    static constexpr int32_t kStartThreshold = 16;
    // The input action of the Escape key.
    static constexpr int32_t kEscapeAction = 18;

    using ReportCallback = CGuiCallback<int32_t(int32_t, CGuiDragTracker*, CHitInfo*)>;

    // The manager the tracker is embedded in: its capture, pointer, picks and drop target.
    explicit CGuiDragTracker(CGuiMan* a_pOwner);
    // Lets go of the capture without a report and of the source's cell.
    ~CGuiDragTracker() override;

    void OnModelLoaded() override;
    // While a drag is active the manager keeps the capture after a release.
    int KeepsCapture() override { return m_bActive; }
    int AllowsWorldTargeting() override { return 1; }
    // Escape (pressed) cancels the drag; every other key is left to others.
    int OnKeyDown(int32_t a_nKey, int32_t a_bPressed) override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnCaptureLost() override;

    // Releases the manager's capture when the tracker holds it.
    void ReleaseCaptureOnly();

    // The source, or null when none was set or it has died.
    CLumObject* GetDragSource() const;
    // Null drops the cell; another object moves the cell over to it.
    void SetDragSource(CLumObject* a_pSource);

    ReportCallback m_report;
    CHitInfo m_hit{0, kHitSurfacesButTriggers, 0};
    // Owned; null until the first source is set.
    SafePointer<CLumObject>* m_pSourceCell = nullptr;
    int32_t m_bStarted = 0;
    int32_t m_bActive = 0;
    int32_t m_bEnding = 0;
    int32_t m_bClickToPickUp = 1;
    // The manager's copy of the dragged icon; the manager clears it when it deletes the copy.
    CGuiIcon* m_pIcon = nullptr;
    int32_t m_nStartThreshold = kStartThreshold;
    int32_t m_nPressX = 0;
    int32_t m_nPressY = 0;

private:
    int32_t Report(int32_t a_nFlags, CHitInfo* a_pHit);
    // The GUI object under the point with the manager's hit copied, or null with the world's pick.
    CGuiObject* PickUnder(int32_t a_nX, int32_t a_nY);
    // The press goes to a target that takes presses during a drag; the tracker keeps the capture.
    void PressSpecialTarget(CGuiObject* a_pTarget);
    void CarryIcon();
    void DropIcon();

    CGuiMan* m_pOwner;
    // The large model hung on the pointer; clears itself when the icon's copy is deleted.
    SafePointer<CLumObject> m_carried;
};

// The y of node b of model b minus the y of node a of model a, in GUI units (0 for a missing model).
float GetNodeOffsetY(Gob* a_pModelA, const char* a_pNodeA, Gob* a_pModelB, const char* a_pNodeB);
// The position of node b of model b minus that of node a of model a, component by component.
Vector GetNodeOffset(Gob* a_pModelA, const char* a_pNodeA, Gob* a_pModelB, const char* a_pNodeB);
