// CGuiMan: the client's one GUI manager. It owns the GUI's own layer "Overlay" (the pointer model
// and a placeholder), the list of open panels with their stacking depths, the render list of GUI
// layers, the per-frame update list, the top-panel stack with the modal shade, keyboard focus,
// mouse capture, the hovered object, the tooltip and its timing, the drag tracker and the screen
// and pointer positions. All input reaches GUI objects only through it.
//
// Screen positions are whole pixels from the bottom-left corner of the client area, y up; GUI
// positions are engine units of 100 pixels. Panels opened later lie nearer the camera: each gets
// the next depth, 10.24 units apart, and all are renumbered in list order at 655.36.
//
// Callbacks may delete the objects that run them. Every walk here survives that: the update list
// is walked by index, the panel list is read one position ahead, the top-panel stack is walked
// again from its top whenever a call changed its size, and a GUI object's destructor makes the
// manager forget it before anything else.
//
// Ownership: the manager owns the Overlay layer, the pointer, placeholder and shade models, the
// three preloaded models, the tooltip bubble and the dragged icon's copy; it lists panels, layers
// and objects without owning them. One at a time per process (GetGuiMan).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guiobject.h"
#include "guitoolkit/panel.h"
#include "lumarin/hitinfo.h"
#include "math3d/vector.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CGuiIcon;
class CTavInput;
class CGuiMan;
class CPanelTextBubble;
class Gob;

// The GUI object whose callback is running, or null: set just before a callback and restored just
// after, so that it nests.
CGuiObject* GuiEventSource();
class CGuiEventSourceScope {
public:
    explicit CGuiEventSourceScope(CGuiObject* a_pSource);
    ~CGuiEventSourceScope();
    CGuiEventSourceScope(const CGuiEventSourceScope&) = delete;
    CGuiEventSourceScope& operator=(const CGuiEventSourceScope&) = delete;

private:
    CGuiObject* m_pPrevious;
};

// The process's GUI manager; null before one is made and after it is gone.
CGuiMan* GetGuiMan();

class CGuiMan {
public:
    // The answer of a drag callback that ends the drag's icon.
    static constexpr int32_t kDragDropIcon = 0x40;
    static constexpr int32_t kTooltipDelay = 100000;
    static constexpr int32_t kTooltipRepeat = 3000000;
    static constexpr float kDepthStep = 10.24f;
    static constexpr float kDepthLimit = 655.36f;
    static constexpr float kPointerDistance = 84.48f;
    static constexpr float kPickNear = 87.04f;
    static constexpr uint8_t kGuiSoundKind = 9;

    CGuiMan();
    // Closes every open panel with 0x80000002, front-most first, and frees what it owns.
    ~CGuiMan();
    CGuiMan(const CGuiMan&) = delete;
    CGuiMan& operator=(const CGuiMan&) = delete;

    // The Overlay layer and its models.
    void Initialize();
    // One frame: the update list, then (unless a movie plays) every layer advanced and drawn.
    void Update(float a_fSeconds);
    void OnScreenResize(int32_t a_nWidth, int32_t a_nHeight);
    using ResizeCallback = std::function<void(int32_t, int32_t)>;
    // A listener registered under its owner; RemoveResizeCallback takes out the owner's last one
    // (the later entries move down).
    void AddResizeCallback(ResizeCallback a_callback, const void* a_pOwner);
    void RemoveResizeCallback(const void* a_pOwner);

    // ---- Panels ----
    void AddPanel(CPanel* a_pPanel);
    void RemovePanel(CPanel* a_pPanel);
    void AddTopPanel(CPanel* a_pPanel, CPanel* a_pOwner);
    void RemoveTopPanel(CPanel* a_pPanel);
    // Every top panel's OnEscape, from the top down, again from the top whenever the stack changed.
    void CancelTopPanels();
    int TopPanelEscape();
    // Every open panel, front-most first, gets OnEscape (the client's cutscene and redraw steps);
    // the walk holds while panels close or die in the calls.
    void WalkOpenPanels();
    // ---- front-end helpers ----
    // Every open panel's cancel slot (OnEscape), front-most first; when a call changes the panel
    // list the walk starts again from the front, each panel still called once at most.
    void CancelAllPanels();
    // ---- end front-end helpers ----
    CPanel* GetTopPanel() const { return m_topPanels.num > 0 ? m_topPanels[m_topPanels.num - 1] : nullptr; }
    // Moves an open top panel beneath every other one: a blocker opened while the player works in a
    // panel shields what lies behind without taking the panel's clicks. The new top panel gets the
    // shade when it is modal.
    void SinkTopPanel(CPanel* a_pPanel);

    // ---- Input; 1 when the GUI used the event ----
    int OnChar(int32_t a_nCharacter);
    int OnKeyDown(int32_t a_nKey, int32_t a_nModifiers);
    void OnMouseMove(int32_t a_nX, int32_t a_nY);
    void SetMousePosition(int32_t a_nX, int32_t a_nY);
    int OnLeftButtonDown(int32_t a_bDoubleClick);
    int OnLeftButtonUp();
    int OnRightButtonDown();
    int OnRightButtonUp();
    int OnMouseWheel(int32_t a_nDelta);
    int SetMouseOver(CGuiObject* a_pObject);

    // ---- Focus and capture ----
    int SetFocus(CGuiObject* a_pObject);
    void ClearFocus(CGuiObject* a_pObject);
    int SetCapture(CGuiObject* a_pObject, int32_t a_nFlags);
    int ReleaseCapture(CGuiObject* a_pObject);
    // Forgets the object wherever the manager names it, calling nothing on it.
    void ForgetObject(CGuiObject* a_pObject);
    CGuiObject* GetFocus() const { return m_pFocus; }
    CGuiObject* GetCapture() const { return m_pCapture; }

    // ---- Picking and coordinates ----
    CGuiObject* PickObject(int32_t a_nX, int32_t a_nY, int a_bForce);
    // The GUI position of a screen pixel at depth z; a null manager counts its camera at the origin.
    static Vector ScreenToGui(const CGuiMan* a_pGui, int32_t a_nX, int32_t a_nY, float a_fZ);
    // The inverse: a GUI point as pixels of the screen, y from the bottom.
    static Vector GuiToScreen(const CGuiMan* a_pGui, const Vector& a_vGui);
    Vector ScreenToGui(int32_t a_nX, int32_t a_nY, float a_fZ) const { return ScreenToGui(this, a_nX, a_nY, a_fZ); }
    void GetMousePosition(int32_t& r_nX, int32_t& r_nY) const
    {
        r_nX = m_nMouseX;
        r_nY = m_nMouseY;
    }
    float GetPointerDepth() const;

    // ---- Tooltips ----
    void UpdateTooltip(int32_t a_nMicroseconds);
    void ShowTooltip(const CTavString& a_sText, int a_bAbove);
    int HideTooltip();
    void ShowTooltipNow();
    void SetInstantTooltips(int a_bOn);
    CPanelTextBubble* GetTooltip() const { return m_pTooltip; }

    // ---- Pointer ----
    void ShowMousePointer();
    void HideMousePointer();
    void SelectPointerModel();
    void SetPointerTexture(const char* a_pTexture, int a_bCentred);
    Gob* GetPointer() const { return m_pPointer; }

    // ---- Dragging ----
    // The user's drag callback hears every report of the tracker: (flags, tracker, hit record).
    using DragCallback = CGuiCallback<int32_t(int32_t, CGuiDragTracker*, CHitInfo*)>;
    template <class T>
    void StartDrag(CGuiObject* a_pSource, const CGuiIcon* a_pIcon, T* a_pTarget,
                   int32_t (T::*a_pFunction)(int32_t, CGuiDragTracker*, CHitInfo*))
    {
        DragCallback l_callback;
        l_callback.Set(a_pTarget, a_pFunction);
        StartDrag(a_pSource, a_pIcon, l_callback);
    }
    // The tracker gets the source's model, a copy of the icon and the press that starts the drag.
    void StartDrag(CGuiObject* a_pSource, const CGuiIcon* a_pIcon, const DragCallback& a_callback);
    // The drag tracker's report: the user callback's answer; 0x40 deletes the icon's copy.
    int32_t OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);

    // ---- Other ----
    // The clipboard's text in the game's code page; empty when there is none or it cannot be had
    // (a double-byte form longer than 255 bytes counts as none).
    CTavString GetClipboardText();
    void PlayGuiSound(const char* a_pName);
    void SetClearColorCommand(const char* a_pText);
    int32_t GetOpenRadialMenuCount() const { return m_nOpenRadialMenus; }
    // The band that stretches from an open radial menu's centre towards the pointer, and the ring
    // shown on a highlighted entry without a submenu; both owned here, null when not loaded.
    Gob* GetRadialBand() const { return m_apPreloaded[0]; }
    Gob* GetRadialClearRing() const { return m_apPreloaded[1]; }
    GuiLayer* GetOverlay() const { return m_pOverlay; }
    // The clear colour the last command set (red, green, blue, alpha).
    const float* GetClearColor() const { return m_afClearColor; }
    // Counts engine hit tests made by picking, for callers that measure the pick cache.
    int32_t GetHitTestCount() const { return m_nHitTests; }

    CTavLinkedList<CPanel> m_panels;
    CTavArrayList<CGuiObject*> m_updateList;
    CTavArrayList<GuiLayer*> m_layers;
    int32_t m_nUpdatePass = 0;
    int32_t m_bEnabled = 1;
    std::vector<ResizeCallback> m_resizeCallbacks;
    // The owner of each listener (null for those added without one).
    std::vector<const void*> m_resizeOwners;
    GuiLayer* m_pOverlay = nullptr;
    CGuiObject* m_pFocus = nullptr;
    // ---- front-end helpers ----
    // Counts the focus changes, so that SetFocus tells a holder that took the focus back.
    uint32_t m_nFocusTakes = 0;
    // ---- end front-end helpers ----
    CGuiObject* m_pCapture = nullptr;
    CGuiObject* m_pHovered = nullptr;
    CGuiObject* m_pTooltipObject = nullptr;
    CGuiObject* m_pDropTarget = nullptr;
    CGuiObject* m_pCachedPick = nullptr;
    CGuiObject* m_pLastClicked = nullptr;
    CTavArrayList<CPanel*> m_topPanels;
    Gob* m_pShade = nullptr;
    int32_t m_nTooltipDelay = kTooltipDelay;
    int32_t m_nHoverDelay = kTooltipDelay;
    int32_t m_nTooltipCountdown = kTooltipDelay;
    int32_t m_nTooltipAnchorX = -1;
    int32_t m_nTooltipAnchorY = -1;
    int32_t m_nCaptureFlags = 0;
    int32_t m_bDoubleClick = 0;
    int32_t m_nScreenWidth = 800;
    int32_t m_nScreenHeight = 600;
    Gob* m_pPointer = nullptr;
    Gob* m_pPlaceholder = nullptr;
    int32_t m_bSystemCursorShown = 1;
    int32_t m_nMouseX = 320;
    int32_t m_nMouseY = 240;
    float m_fNextDepth = kDepthStep;
    CHitInfo m_hit{0, kHitSurfacesButTriggers, 0};
    DragCallback m_drag;
    CPanelTextBubble* m_pTooltip = nullptr;
    CGuiDragTracker m_dragTracker{this};
    CGuiIcon* m_pDragIcon = nullptr;
    int32_t m_nOpenRadialMenus = 0;
    // The input whose pointer mode decides who draws the pointer; without one the GUI draws it.
    CTavInput* m_pInput = nullptr;

private:
    // Shade under the panel's model, drawn just before it when the panel is shown.
    void PlaceShade(CPanel* a_pPanel);
    // What UpdateTooltip does when the delay runs out: pick, show and anchor the tooltip of the
    // object under the pointer.
    void StartTooltipUnderPointer();
    // The input's pointer mode: 1 the GUI's pointer model, 0 the system cursor, other neither.
    int32_t GetPointerMode() const;
    void RemoveFirstTopPanel(CPanel* a_pPanel, bool& r_bWasTop);

    Gob* m_apPreloaded[3] = {nullptr, nullptr, nullptr};
    int32_t m_bPointerCentred = -1;
    float m_afClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_nHitTests = 0;
};
