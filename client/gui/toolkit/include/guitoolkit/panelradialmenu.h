// CPanelRadialMenu ('RMnu'): the pie menu the game opens over the world. Up to eight entries sit
// around a centre, entry i in compass octant i (0 up, growing clockwise); the player picks one by
// the direction and distance of the pointer, by a click, or with the numeric keypad. An entry runs
// a select callback or opens a submenu in the same place; submenus are given directly or built on
// demand by a builder callback and cached.
//
// Zones, by the squared distance of the pointer from the centre:
//
//   d2 <= 400       0  dead zone: the opening button released here enters click mode
//   d2 <= 3136      1  centre: choosing here cancels (a submenu returns to its parent)
//   d2 <= 22500     2  over an entry
//   d2 <= 90000     3  outer zone: an entry's submenu opens after 150000 us with the button held
//                   4  the outer zone after that time
//   beyond          5  outside: choosing here leaves
//
// Ownership and life: the owner of a top menu creates it on the heap, sets auto-delete, fills it
// and calls PopupAtMouse; it never deletes it. A submenu counts the entries that hold it. When the
// last open radial menu closes, the whole tree is released from the top: every cached submenu with
// auto-delete loses one count per holder and is deleted at 0, and the top menu with auto-delete is
// deleted too. An owner that turns auto-delete off (a flow that must outlive the menu) deletes the
// menu itself. The menu owns its captions, icons, entry frames, previews (never the GUI manager's
// shared clear ring or band) and the centre model.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CGuiIcon;
class CPanelRadialMenu;
class CPanelTextBubble;
class Gob;

class CPanelRadialMenu : public CPanelTop {
public:
    static constexpr uint32_t kKindRadialMenu = 0x524D6E75;  // 'RMnu'
    static constexpr int32_t kEntries = 8;
    // Where entries and captions sit; the centre keeps this far from the screen's edges.
    static constexpr int32_t kRadius = 155;
    static constexpr int32_t kDeadZone2 = 400;
    static constexpr int32_t kCentreZone2 = 3136;
    static constexpr int32_t kEntryZone2 = 22500;
    static constexpr int32_t kOuterZone2 = 90000;
    static constexpr uint32_t kHoverOpenTime = 150000;
    static constexpr float kPreviewRadius = 30.0f;
    static constexpr float kDisabledAlpha = 0.4f;
    static constexpr float kBandHeight = 0.12f;
    static constexpr uint32_t kFlagEntryDisabled = 0x1;
    // Engine key codes: keypad 1 ... 9, Escape.
    static constexpr int32_t kKeyPad1 = 47;
    static constexpr int32_t kKeyPad9 = 55;
    static constexpr int32_t kKeyEscape = 18;
    static constexpr int32_t kFrameKinds = 13;

    enum Zone : int32_t {
        ZONE_DEAD = 0,
        ZONE_CENTRE = 1,
        ZONE_ENTRY = 2,
        ZONE_OUTER = 3,
        ZONE_OUTER_LATE = 4,
        ZONE_OUTSIDE = 5
    };

    using SelectCallback = CGuiCallback<void(int32_t)>;
    using BuilderCallback = CGuiCallback<CPanelRadialMenu*(int32_t)>;

    template <class T>
    static SelectCallback Select(T* a_pOwner, void (T::*a_pFunction)(int32_t))
    {
        SelectCallback l_callback;
        l_callback.Set(a_pOwner, a_pFunction);
        return l_callback;
    }
    template <class T>
    static BuilderCallback Builder(T* a_pOwner, CPanelRadialMenu* (T::*a_pFunction)(int32_t))
    {
        BuilderCallback l_callback;
        l_callback.Set(a_pOwner, a_pFunction);
        return l_callback;
    }

    // Loads the menu model "GUI_RA_MENU".
    CPanelRadialMenu();
    ~CPanelRadialMenu() override;

    uint32_t GetKind() override { return kKindRadialMenu; }
    // The menu keeps the capture once the opening button is up.
    int KeepsCapture() override { return m_bReleased; }
    int32_t Update(float /*a_fSeconds*/) override { return kUpdateStop; }
    void OnCaptureTick(int32_t a_nMicroseconds) override;
    int OnKeyDown(int32_t a_nKey, int32_t a_nPressed) override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnLeftButtonDown() override { ButtonDown(); }
    void OnLeftButtonUp() override { ButtonUp(); }
    void OnRightButtonDown() override { ButtonDown(); }
    void OnRightButtonUp() override { ButtonUp(); }
    void OnCaptureLost() override;
    void OnLeaveTop() override { OnCaptureLost(); }
    int OnEscape() override;
    int OnClickOutside() override { return 1; }
    int OnRightClickOutside() override { return 1; }
    // Hangs a "GUI_RA_CIRCLE56" frame on the entry's hook node with the icon's large model in it.
    virtual void DecorateEntry(int32_t a_nIndex);

    // ---- Entries (index 0 ... 7; an entry set again replaces its icon and callbacks) ----
    // A caption text makes (or rewrites) the entry's bubble; an icon name replaces the icon.
    void SetEntry(int32_t a_nIndex, const char* a_pIconName, const CTavString& a_sCaption,
                  const SelectCallback& a_select, int32_t a_nValue);
    void SetEntryStrRef(int32_t a_nIndex, const char* a_pIconName, int32_t a_nStrRef, const SelectCallback& a_select,
                        int32_t a_nValue);
    // The icon's ownership passes to the menu.
    void SetIconEntry(int32_t a_nIndex, CGuiIcon* a_pIcon, const CTavString& a_sCaption,
                      const SelectCallback& a_select, int32_t a_nValue);
    void SetIconEntryStrRef(int32_t a_nIndex, CGuiIcon* a_pIcon, int32_t a_nStrRef, const SelectCallback& a_select,
                            int32_t a_nValue);
    // An entry that opens the given submenu (its count goes up by one).
    void SetSubmenuEntry(int32_t a_nIndex, const char* a_pIconName, const CTavString& a_sCaption,
                         CPanelRadialMenu* a_pSubmenu);
    // An entry whose submenu the builder makes on demand.
    void SetSubmenuEntry(int32_t a_nIndex, const char* a_pIconName, const CTavString& a_sCaption,
                         const BuilderCallback& a_builder, int32_t a_nValue);
    void SetSubmenuEntryStrRef(int32_t a_nIndex, const char* a_pIconName, int32_t a_nStrRef,
                               const BuilderCallback& a_builder, int32_t a_nValue);
    void SetIconSubmenuEntry(int32_t a_nIndex, CGuiIcon* a_pIcon, const CTavString& a_sCaption,
                             const BuilderCallback& a_builder, int32_t a_nValue);
    void DisableEntry(int32_t a_nIndex);

    // A new large model of the icon in the centre, in a frame of the kind (0 none, 1 ... 12).
    void SetCenterIcon(CGuiIcon* a_pIcon, int32_t a_nFrameKind);
    // The model's ownership passes to the menu; null leaves the centre empty.
    void SetCenterModel(Gob* a_pModel, int32_t a_nFrameKind);
    static const char* GetFrameModelName(int32_t a_nFrameKind);

    // ---- Opening and closing ----
    void PopupAtMouse();
    void Popup();
    // Closes the menu; when it was the last radial menu open, releases (and may delete) the whole
    // tree, this menu included: touch nothing of it afterwards.
    void Dismiss();
    void SetAutoDelete(int32_t a_bOn) { m_bAutoDelete = a_bOn != 0 ? 1 : 0; }

    // ---- What the pointer decides ----
    // Octant 0 ... 7 of a pointer offset from the centre (y up), and its zone.
    static int32_t OctantOf(int32_t a_nDx, int32_t a_nDy);
    static int32_t ZoneOf(int64_t a_nDistance2);
    // Where the caption bubble of an entry lies against its node, kept inside the screen: the
    // anchor for an octant, the bubble's size, the menu centre and the screen size.
    static void PlaceCaption(int32_t a_nOctant, float a_fWidth, float a_fHeight, float a_fCentreX, float a_fCentreY,
                             float a_fScreenWidth, float a_fScreenHeight, float& r_fAnchorX, float& r_fAnchorY);

    // ---- Read access for owners and tests ----
    CPanelRadialMenu* GetSubmenu(int32_t a_nIndex) const { return ValidIndex(a_nIndex) ? m_apSubmenus[a_nIndex] : nullptr; }
    CGuiIcon* GetIcon(int32_t a_nIndex) const { return ValidIndex(a_nIndex) ? m_apIcons[a_nIndex] : nullptr; }
    CPanelTextBubble* GetCaption(int32_t a_nIndex) const
    {
        return ValidIndex(a_nIndex) ? m_apCaptions[a_nIndex] : nullptr;
    }
    Gob* GetFrame(int32_t a_nIndex) const { return ValidIndex(a_nIndex) ? m_apFrames[a_nIndex] : nullptr; }
    Gob* GetPreview(int32_t a_nIndex) const { return ValidIndex(a_nIndex) ? m_apPreviews[a_nIndex] : nullptr; }
    Gob* GetArrow(int32_t a_nIndex) const { return ValidIndex(a_nIndex) ? m_aArrows[a_nIndex].GetModel() : nullptr; }
    Gob* GetCenterModel() const { return m_pCentre; }
    Gob* GetCenterFrame() const { return m_pCentreFrame; }
    // The number of radial menus open now.
    static int32_t GetOpenCount();

    CPanelTextBubble* m_apCaptions[kEntries] = {};
    SelectCallback m_aSelect[kEntries];
    int32_t m_anValues[kEntries] = {};
    uint32_t m_anFlags[kEntries] = {};
    BuilderCallback m_aBuilders[kEntries];
    CPanelRadialMenu* m_apSubmenus[kEntries] = {};
    CPanelRadialMenu* m_pParentMenu = nullptr;
    CGuiObject m_aArrows[kEntries];
    CGuiIcon* m_apIcons[kEntries] = {};
    Gob* m_apPreviews[kEntries] = {};
    Gob* m_apFrames[kEntries] = {};
    Gob* m_pCentre = nullptr;
    int32_t m_bDecorated = 0;
    int32_t m_nHighlighted = -1;
    uint32_t m_nHoverTime = 0;
    int32_t m_nZone = ZONE_DEAD;
    int32_t m_nOctant = 0;
    uint8_t m_bReleased = 0;
    int32_t m_nCentreX = 0;
    int32_t m_nCentreY = 0;
    uint8_t m_bMoved = 0;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    uint8_t m_bClickMode = 0;
    uint8_t m_bAutoDelete = 0;
    int32_t m_nCount = 0;

private:
    static bool ValidIndex(int32_t a_nIndex) { return a_nIndex >= 0 && a_nIndex < kEntries; }
    void SetCaption(int32_t a_nIndex, const CTavString& a_sCaption);
    void ReplaceIcon(int32_t a_nIndex, CGuiIcon* a_pIcon);
    void SetArrow(int32_t a_nIndex);
    // Clears the entry's submenu (one count less) and builder before it is set anew.
    void ForgetSubmenu(int32_t a_nIndex);
    void ButtonDown();
    void ButtonUp();
    void Activate();
    void Highlight(int32_t a_nIndex);
    void Unhighlight(int32_t a_nIndex);
    void ShowPreview(int32_t a_nIndex);
    // Calls the entry's builder once, with the menu as the running callback's panel.
    void BuildSubmenu(int32_t a_nIndex);
    void PlaceCaptionOf(int32_t a_nIndex);
    // The cached submenus of the tree below this menu lose their counts (see the header comment).
    void ReleaseSubmenus();
    void DeletePreview(int32_t a_nIndex);
    // Turns the GUI manager's band towards the pointer and stretches it.
    void AimBand(float a_fAngle, float a_fLength);

    // The models hung on each entry's preview, deleted with it.
    std::vector<Gob*> m_aPreviewParts[kEntries];
    // The frame around the centre icon (null for frame kind 0).
    Gob* m_pCentreFrame = nullptr;
    // Set while the menu runs one of its callbacks or builders.
    int32_t m_nCallbackDepth = 0;
    // Set while the menu releases its submenus.
    int32_t m_bReleasing = 0;
};
