/*
 * Runs an eight-way menu round a centre point. Popup places and opens it, takes the mouse capture
 * and joins the top panels; captured moves become an octant and a distance zone, and Activate
 * turns that pair into a submenu, a select callback or a step back to the parent. Menus form a
 * tree whose submenus are counted, and the GUI manager's count of open menus decides in Dismiss
 * when the tree is released. The band and the clear ring belong to the GUI manager and are shared.
 * Callbacks and capture changes may delete a menu, hence the SafePointer checks.
 */
#include "guitoolkit/panelradialmenu.h"

#include <algorithm>
#include <cmath>

#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"
#include "lumarin/scene.h"
#include "tavbase/tlktable.h"

namespace panelradialmenu_cpp {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kMenuModel = "GUI_RA_MENU";
constexpr const char* kArrowModel = "GUI_RA_MORE";
constexpr const char* kEntryFrameModel = "GUI_RA_CIRCLE56";
constexpr const char* kMultiSubmenuModel = "GUI_RA_MULTISUB8";
constexpr const char* kPreviewHolderModel = "empty";
constexpr const char* kNoIcon = "ra_none";
constexpr const char* kSelectSound = "gui_radial_slect";
// The band's "size" animation runs one second per 30 pixels of pointer distance.
constexpr float kBandPixelsPerSecond = 30.0f;
// A keypad key's octant, laid out like the keypad (index: key - 47); -1 for the centre key.
constexpr int32_t kKeypadOctants[9] = {5, 4, 3, 6, -1, 2, 7, 0, 1};

// Indexed by frame kind. Kind 0 is null, meaning no frame, so the order here must follow the kinds
// callers pass.
const char* const kFrameModels[CPanelRadialMenu::kFrameKinds] = {
    nullptr,           "GUI_RA_CIRCLE56",  "GUI_RA_CIRCLE112", "GUI_RA_SPL_PLAIN", "GUI_RA_SPL_FOCUS",
    "GUI_RA_FR_ATTACK", "GUI_RA_FR_DEFEND", "GUI_RA_FR_SOCIAL", "GUI_RA_FR_MAGIC",  "GUI_RA_FR_ABILTY",
    "GUI_RA_FR_OBJECT", "GUI_RA_FR_OOC",    "GUI_RA_FR_MISC",
};

// "<digit><suffix>" of an entry's node.
const char* EntryNode(int32_t a_nIndex, bool a_bHook)
{
    // The hook node carries the entry's frame and icon, the submenu node its arrow and caption.
    // The index is not checked, so callers pass 0 to 7.
    static const char* const s_aHooks[CPanelRadialMenu::kEntries] = {"0hook", "1hook", "2hook", "3hook",
                                                                      "4hook", "5hook", "6hook", "7hook"};
    static const char* const s_aSubmenus[CPanelRadialMenu::kEntries] = {
        "0submenu", "1submenu", "2submenu", "3submenu", "4submenu", "5submenu", "6submenu", "7submenu"};
    return a_bHook ? s_aHooks[a_nIndex] : s_aSubmenus[a_nIndex];
}

// The rotation about the screen axis (z) by an angle in radians.
Quaternion AboutScreenAxis(float a_fRadians)
{
    // A quaternion takes half the angle, with w first. A turn of -pi/2 gives w = 0.707 and z =
    // -0.707, a quarter turn clockwise.
    return Quaternion{std::cos(a_fRadians * 0.5f), 0.0f, 0.0f, std::sin(a_fRadians * 0.5f)};
}

void SetAlpha(Gob* a_pModel, float a_fAlpha)
{
    if (a_pModel != nullptr) {
        a_pModel->SetColorShift(1.0f, 1.0f, 1.0f, a_fAlpha, 1);
    }
}

CTavString FetchStrRef(int32_t a_nStrRef)
{
    // -1 stands for "no text". The empty result makes SetCaption leave the present caption alone.
    if (a_nStrRef == -1 || g_pTlkTable == nullptr) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

Scene* SceneOf(const CPanel* a_pPanel)
{
    // A panel without a layer has no scene; the band given this null is then in no scene either.
    return a_pPanel->m_pLayer != nullptr ? a_pPanel->m_pLayer->m_pScene : nullptr;
}

// Runs a menu's callback with the menu named as the running callback's panel, and counted, so
// that the capture loss a callback causes (a target picker, a panel on top) does not close it.
class CCallbackScope {
public:
    CCallbackScope(CPanelRadialMenu* a_pMenu, int32_t& r_nDepth) : m_source(a_pMenu), m_rDepth(r_nDepth)
    {
        // A counter and not a flag, because callbacks of the same menu can nest: the inner one
        // ending must not lift the protection of the outer one.
        ++m_rDepth;
    }
    ~CCallbackScope() { --m_rDepth; }
    // A copy would lower the counter a second time.
    CCallbackScope(const CCallbackScope&) = delete;
    CCallbackScope& operator=(const CCallbackScope&) = delete;

private:
    CGuiEventSourceScope m_source;
    int32_t& m_rDepth;
};

}  // namespace panelradialmenu_cpp

namespace prm = panelradialmenu_cpp;

CPanelRadialMenu::CPanelRadialMenu()
{
    // The model is loaded at once because SetArrow and SetCenterModel hang models on its nodes
    // before the first Popup.
    LoadModel(prm::kMenuModel);
}

CPanelRadialMenu::~CPanelRadialMenu()
{
    // A menu deleted while open (by an owner that kept it) no longer counts as open.
    if (IsOpen()) {
        CGuiMan* l_pGui = GetGuiMan();
        // The count is lowered here just as Dismiss would do it. When it reaches 0 no menu needs
        // the band, so the band leaves the scene and the pointer is shown again.
        if (l_pGui != nullptr && l_pGui->m_nOpenRadialMenus > 0 && --l_pGui->m_nOpenRadialMenus == 0) {
            if (Gob* l_pBand = l_pGui->GetRadialBand()) {
                l_pBand->SetScene(nullptr);
            }
            l_pGui->ShowMousePointer();
        }
        if (l_pGui != nullptr && l_pGui->GetCapture() == this) {
            l_pGui->ForgetObject(this);
        }
    }
    CGuiMan* l_pGui = GetGuiMan();
    Gob* l_pRing = l_pGui != nullptr ? l_pGui->GetRadialClearRing() : nullptr;
    if (l_pRing != nullptr) {
        // The clear ring is lent by the GUI manager and may hang on one of this menu's frames. It
        // is taken off before the frames are deleted.
        for (Gob* l_pPreview : m_apPreviews) {
            if (l_pPreview == l_pRing) {
                DislodgeGuiModel(l_pRing);
            }
        }
    }
    for (int32_t i = 0; i < kEntries; ++i) {
        delete m_apCaptions[i];
        m_apCaptions[i] = nullptr;
    }
    for (int32_t i = 0; i < kEntries; ++i) {
        delete m_apIcons[i];
        m_apIcons[i] = nullptr;
    }
    // Previews go before the frames; DeletePreview spares the shared ring.
    for (int32_t i = 0; i < kEntries; ++i) {
        DeletePreview(i);
    }
    for (int32_t i = 0; i < kEntries; ++i) {
        delete m_apFrames[i];
        m_apFrames[i] = nullptr;
    }
    delete m_pCentre;
    m_pCentre = nullptr;
    delete m_pCentreFrame;
    m_pCentreFrame = nullptr;
}

int32_t CPanelRadialMenu::GetOpenCount()
{
    CGuiMan* l_pGui = GetGuiMan();
    return l_pGui != nullptr ? l_pGui->m_nOpenRadialMenus : 0;
}

// ---------------------------------------------------------------------------------------------
// Entries

void CPanelRadialMenu::SetCaption(int32_t a_nIndex, const CTavString& a_sCaption)
{
    // An empty caption means "keep what is there", so a caption cannot be cleared this way.
    if (a_sCaption.IsEmpty()) {
        return;
    }
    if (m_apCaptions[a_nIndex] == nullptr) {
        m_apCaptions[a_nIndex] = new CPanelTextBubble();
    }
    m_apCaptions[a_nIndex]->SetText(a_sCaption);
}

// Takes ownership of the new icon and deletes the old one. Passing the icon already in the slot
// must do nothing, or the entry would keep a deleted icon.
void CPanelRadialMenu::ReplaceIcon(int32_t a_nIndex, CGuiIcon* a_pIcon)
{
    if (a_pIcon == m_apIcons[a_nIndex]) {
        return;
    }
    // The frame holds the old icon's large model: it goes with it and is built again when the
    // menu decorates itself.
    delete m_apIcons[a_nIndex];
    m_apIcons[a_nIndex] = a_pIcon;
    // Before the first Popup there is nothing to redo: Popup decorates the entries in one go.
    if (m_bDecorated != 0 && m_apFrames[a_nIndex] != nullptr) {
        DecorateEntry(a_nIndex);
    }
}

void CPanelRadialMenu::ForgetSubmenu(int32_t a_nIndex)
{
    CPanelRadialMenu* l_pOld = m_apSubmenus[a_nIndex];
    m_apSubmenus[a_nIndex] = nullptr;
    m_aBuilders[a_nIndex].Clear();
    // The slot is emptied before this point, so a deleted menu is no longer reachable from it. The
    // order of the tests matters: the count is lowered just for auto-delete menus, and one that is
    // still open is not deleted even at 0.
    if (l_pOld != nullptr && l_pOld->m_bAutoDelete != 0 && --l_pOld->m_nCount <= 0 && !l_pOld->IsOpen()) {
        delete l_pOld;
    }
}

// Sets what a choice of the entry calls. An existing submenu or builder stays, and Activate runs
// the select callback after opening a submenu, so an entry may have both.
void CPanelRadialMenu::SetEntry(int32_t a_nIndex, const char* a_pIconName, const CTavString& a_sCaption,
                                const SelectCallback& a_select, int32_t a_nValue)
{
    if (!ValidIndex(a_nIndex)) {
        return;
    }
    SetCaption(a_nIndex, a_sCaption);
    // A null or empty name keeps the present icon, unlike SetSubmenuEntry, which then puts in the
    // "ra_none" icon.
    if (a_pIconName != nullptr && a_pIconName[0] != '\0') {
        ReplaceIcon(a_nIndex, new CGuiIcon(CResRef(a_pIconName)));
    }
    m_aSelect[a_nIndex] = a_select;
    m_anValues[a_nIndex] = a_nValue;
}

void CPanelRadialMenu::SetEntryStrRef(int32_t a_nIndex, const char* a_pIconName, int32_t a_nStrRef,
                                      const SelectCallback& a_select, int32_t a_nValue)
{
    SetEntry(a_nIndex, a_pIconName, prm::FetchStrRef(a_nStrRef), a_select, a_nValue);
}

void CPanelRadialMenu::SetIconEntry(int32_t a_nIndex, CGuiIcon* a_pIcon, const CTavString& a_sCaption,
                                    const SelectCallback& a_select, int32_t a_nValue)
{
    if (!ValidIndex(a_nIndex)) {
        // The icon belongs to the menu from the call on, even when the index is refused, so it is
        // deleted here and the caller need not free it.
        delete a_pIcon;
        return;
    }
    SetCaption(a_nIndex, a_sCaption);
    if (a_pIcon != nullptr) {
        ReplaceIcon(a_nIndex, a_pIcon);
    }
    m_aSelect[a_nIndex] = a_select;
    m_anValues[a_nIndex] = a_nValue;
}

void CPanelRadialMenu::SetIconEntryStrRef(int32_t a_nIndex, CGuiIcon* a_pIcon, int32_t a_nStrRef,
                                          const SelectCallback& a_select, int32_t a_nValue)
{
    SetIconEntry(a_nIndex, a_pIcon, prm::FetchStrRef(a_nStrRef), a_select, a_nValue);
}

void CPanelRadialMenu::SetArrow(int32_t a_nIndex)
{
    CGuiObject& r_arrow = m_aArrows[a_nIndex];
    r_arrow.LoadModel(prm::kArrowModel);
    // Each arrow points away from the centre: turned clockwise by 45 degrees per entry.
    const Quaternion l_turn = prm::AboutScreenAxis(-prm::kPi / 4.0f * static_cast<float>(a_nIndex));
    // Entry 0 lies at the top and gets no turn; entry 2 gets -pi/4 * 2 = -pi/2, so its arrow
    // points right.
    const Vector l_vNone{0.0f, 0.0f, 0.0f};
    r_arrow.m_pParent = this;
    AttachGuiModel(r_arrow.GetModel(), m_pModel, prm::EntryNode(a_nIndex, false), &l_vNone, &l_turn);
}

void CPanelRadialMenu::SetSubmenuEntry(int32_t a_nIndex, const char* a_pIconName, const CTavString& a_sCaption,
                                       CPanelRadialMenu* a_pSubmenu)
{
    if (!ValidIndex(a_nIndex)) {
        return;
    }
    SetCaption(a_nIndex, a_sCaption);
    // Counted first: the old submenu may be the same one.
    if (a_pSubmenu != nullptr) {
        // If the slot already holds this submenu with a count of 1, the count goes to 2 here and
        // back to 1 in ForgetSubmenu. In the other order it would reach 0 and the menu could be
        // deleted before being stored again.
        ++a_pSubmenu->m_nCount;
    }
    ForgetSubmenu(a_nIndex);
    SetArrow(a_nIndex);
    const bool l_bNamed = a_pIconName != nullptr && a_pIconName[0] != '\0';
    ReplaceIcon(a_nIndex, new CGuiIcon(CResRef(l_bNamed ? a_pIconName : prm::kNoIcon)));
    // Stored after ForgetSubmenu, which empties the slot and clears the builder. A null submenu is
    // allowed: the overload with a builder relies on it.
    m_apSubmenus[a_nIndex] = a_pSubmenu;
}

void CPanelRadialMenu::SetSubmenuEntry(int32_t a_nIndex, const char* a_pIconName, const CTavString& a_sCaption,
                                       const BuilderCallback& a_builder, int32_t a_nValue)
{
    if (!ValidIndex(a_nIndex)) {
        return;
    }
    SetSubmenuEntry(a_nIndex, a_pIconName, a_sCaption, nullptr);
    // Must follow the call above, which clears the builder of the slot.
    m_aBuilders[a_nIndex] = a_builder;
    // The entry has one value for both callbacks: the builder and the select callback each receive
    // it.
    m_anValues[a_nIndex] = a_nValue;
}

void CPanelRadialMenu::SetSubmenuEntryStrRef(int32_t a_nIndex, const char* a_pIconName, int32_t a_nStrRef,
                                             const BuilderCallback& a_builder, int32_t a_nValue)
{
    SetSubmenuEntry(a_nIndex, a_pIconName, prm::FetchStrRef(a_nStrRef), a_builder, a_nValue);
}

void CPanelRadialMenu::SetIconSubmenuEntry(int32_t a_nIndex, CGuiIcon* a_pIcon, const CTavString& a_sCaption,
                                           const BuilderCallback& a_builder, int32_t a_nValue)
{
    if (!ValidIndex(a_nIndex)) {
        delete a_pIcon;
        return;
    }
    SetSubmenuEntry(a_nIndex, nullptr, a_sCaption, a_builder, a_nValue);
    // The call above has put in the "ra_none" icon; it stays if no icon is given.
    if (a_pIcon != nullptr) {
        ReplaceIcon(a_nIndex, a_pIcon);
    }
}

// A disabled entry can still be highlighted and previewed, but Activate neither opens its submenu
// nor calls its callback.
void CPanelRadialMenu::DisableEntry(int32_t a_nIndex)
{
    if (!ValidIndex(a_nIndex)) {
        return;
    }
    m_anFlags[a_nIndex] |= kFlagEntryDisabled;
    // Before the first Popup setting the flag is enough, as DecorateEntry dims the icon later.
    if (m_bDecorated != 0 && m_apIcons[a_nIndex] != nullptr) {
        prm::SetAlpha(m_apIcons[a_nIndex]->GetLargeModel(), kDisabledAlpha);
    }
}

const char* CPanelRadialMenu::GetFrameModelName(int32_t a_nFrameKind)
{
    return a_nFrameKind > 0 && a_nFrameKind < kFrameKinds ? prm::kFrameModels[a_nFrameKind] : nullptr;
}

void CPanelRadialMenu::SetCenterIcon(CGuiIcon* a_pIcon, int32_t a_nFrameKind)
{
    // A model is created for the centre, since SetCenterModel takes ownership of what it gets; the
    // icon's own large model stays with its entry. A null icon clears the centre.
    SetCenterModel(a_pIcon != nullptr ? a_pIcon->CreateLargeModel() : nullptr, a_nFrameKind);
}

// Takes ownership of the model. The old model is deleted before the frame it hangs on, and a null
// model leaves the centre empty.
void CPanelRadialMenu::SetCenterModel(Gob* a_pModel, int32_t a_nFrameKind)
{
    delete m_pCentre;
    m_pCentre = nullptr;
    delete m_pCentreFrame;
    m_pCentreFrame = nullptr;
    if (a_pModel == nullptr) {
        return;
    }
    m_pCentre = a_pModel;
    const char* l_pFrame = GetFrameModelName(a_nFrameKind);
    if (l_pFrame != nullptr) {
        m_pCentreFrame = NewGob(l_pFrame, "", nullptr);
    }
    // Without a frame, whether none was asked for or it could not be made, the model hangs
    // straight on the centre node.
    if (m_pCentreFrame != nullptr) {
        m_pCentreFrame->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        AttachGuiModel(m_pCentreFrame, m_pModel, "center");
        AttachGuiModel(m_pCentre, m_pCentreFrame, "root");
    } else {
        AttachGuiModel(m_pCentre, m_pModel, "center");
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void CPanelRadialMenu::DecorateEntry(int32_t a_nIndex)
{
    if (!ValidIndex(a_nIndex) || m_apIcons[a_nIndex] == nullptr) {
        return;
    }
    // The frame is made once and used again when ReplaceIcon calls this for a new icon.
    if (m_apFrames[a_nIndex] == nullptr) {
        m_apFrames[a_nIndex] = NewGob(prm::kEntryFrameModel, "", nullptr);
        if (m_apFrames[a_nIndex] != nullptr) {
            m_apFrames[a_nIndex]->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        }
    }
    Gob* l_pFrame = m_apFrames[a_nIndex];
    if (l_pFrame == nullptr) {
        return;
    }
    // The icon hangs on the frame and the frame on the menu, so ShowPreview and Unhighlight can
    // move both by attaching the frame alone.
    AttachGuiModel(l_pFrame, m_pModel, prm::EntryNode(a_nIndex, true));
    Gob* l_pIconModel = m_apIcons[a_nIndex]->GetLargeModel();
    AttachGuiModel(l_pIconModel, l_pFrame, "root");
    // Applied each time, because a replaced icon brings a new model that has not been dimmed.
    if ((m_anFlags[a_nIndex] & kFlagEntryDisabled) != 0) {
        prm::SetAlpha(l_pIconModel, kDisabledAlpha);
    }
}

void CPanelRadialMenu::PopupAtMouse()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr) {
        // Without a GUI manager the centre set last is used.
        l_pGui->GetMousePosition(m_nCentreX, m_nCentreY);
    }
    Popup();
}

void CPanelRadialMenu::Popup()
{
    CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    const int32_t l_nHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
    // Keeps the point asked for, before it is pushed inwards below. Activate hands it to a submenu
    // or parent, so the shift at a screen edge is not carried from menu to menu.
    m_nMouseX = m_nCentreX;
    m_nMouseY = m_nCentreY;
    // The upper limit wins on a screen too small for both.
    m_nCentreX = std::min(std::max(m_nCentreX, kRadius), l_nWidth - kRadius - 1);
    m_nCentreY = std::min(std::max(m_nCentreY, kRadius), l_nHeight - kRadius - 1);
    // On a screen 800 pixels wide the centre lies between kRadius and 799 - kRadius, so the whole
    // ring fits.
    SetScreenPosition(m_nCentreX, m_nCentreY);
    if (m_bDecorated == 0) {
        // Decorating is done once; icons that change later go through ReplaceIcon.
        m_bDecorated = 1;
        for (int32_t i = 0; i < kEntries; ++i) {
            if (m_apIcons[i] != nullptr) {
                DecorateEntry(i);
            }
        }
    }
    // Popup may be called on an open menu. It must not be counted again, since Dismiss lowers the
    // count once.
    const bool l_bWasOpen = IsOpen();
    // Opened as a top panel is: the current top panel is not raised above the menu.
    m_nFlags |= kFlagNoDepth;
    Open();
    m_nFlags &= ~kFlagNoDepth;
    if (l_pGui == nullptr) {
        return;
    }
    if (!l_bWasOpen) {
        // Counted before the capture is taken. A parent that loses its capture to this menu may
        // dismiss itself at that moment: the count goes from 2 to 1, not to 0, and the tree that
        // holds this menu is not released.
        ++l_pGui->m_nOpenRadialMenus;
    }
    if (Gob* l_pBand = l_pGui->GetRadialBand()) {
        // Leaving the scene and entering it again puts the band above the menu just opened.
        l_pBand->SetScene(nullptr);
        l_pBand->SetScene(prm::SceneOf(this));
        if (m_pModel != nullptr) {
            const Vector l_vAt = m_pModel->GetPosition();
            l_pBand->SetPosition(l_vAt.x, l_vAt.y, l_vAt.z + kBandHeight);
        }
        AimBand(0.0f, 0.0f);
    }
    // A fresh start: the opening button counts as still held and the pointer as not yet moved,
    // which is how ButtonUp recognises the release that belongs to the opening.
    m_nZone = ZONE_DEAD;
    m_nOctant = 0;
    m_bReleased = 0;
    m_bMoved = 0;
    m_nHoverTime = 0;
    m_nHighlighted = -1;
    m_bClickMode = 1;
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // Taking the capture can run the handlers of the former holder, and these may delete this
    // menu; the same check follows the call to AddTopPanel.
    l_pGui->SetCapture(this, 0);
    if (l_alive.Get() == nullptr) {
        return;
    }
    l_pGui->AddTopPanel(this, nullptr);
    if (l_alive.Get() == nullptr) {
        return;
    }
    // The centre may have been pushed inwards, so the pointer follows it and the first distance
    // measured starts from 0.
    l_pGui->SetMousePosition(m_nCentreX, m_nCentreY);
}

void CPanelRadialMenu::Dismiss()
{
    // Makes a second call harmless, so the open count is lowered once per opening.
    if (!IsOpen()) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    // Takes off the preview and the caption and gives back the shared ring before the menu closes.
    if (m_nHighlighted >= 0) {
        Unhighlight(m_nHighlighted);
    }
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // Closed before the capture is given up: OnCaptureLost then finds the menu closed and does not
    // dismiss it again.
    Close(0);
    if (l_alive.Get() == nullptr) {
        return;
    }
    int32_t l_nOpen = 0;
    if (l_pGui != nullptr) {
        if (l_pGui->m_nOpenRadialMenus > 0) {
            --l_pGui->m_nOpenRadialMenus;
        }
        l_nOpen = l_pGui->m_nOpenRadialMenus;
        // The band and the hidden pointer are shared state, so they are restored when the last
        // open menu goes, not when a submenu replaces its parent.
        if (l_nOpen == 0) {
            if (Gob* l_pBand = l_pGui->GetRadialBand()) {
                l_pBand->SetScene(nullptr);
            }
            l_pGui->ShowMousePointer();
        }
        if (l_pGui->GetCapture() == this) {
            l_pGui->ReleaseCapture(this);
        }
        l_pGui->RemoveTopPanel(this);
    }
    // While another menu is open the tree is still in use, for instance when a submenu has just
    // taken over from this menu.
    if (l_alive.Get() == nullptr || l_nOpen > 0) {
        return;
    }
    // Any menu of the tree may be the last to close, so the release starts from the root.
    CPanelRadialMenu* l_pTop = this;
    while (l_pTop->m_pParentMenu != nullptr) {
        l_pTop = l_pTop->m_pParentMenu;
    }
    // From here on this menu may be deleted with the tree.
    l_pTop->ReleaseSubmenus();
    // No slot counts a root menu, so its count may drop below 0; hence <= 0.
    if (l_pTop->m_bAutoDelete != 0 && --l_pTop->m_nCount <= 0) {
        delete l_pTop;
    }
}

void CPanelRadialMenu::ReleaseSubmenus()
{
    // Marks this menu as being worked on, which ends the recursion when menus form a loop.
    m_bReleasing = 1;
    for (int32_t i = 0; i < kEntries; ++i) {
        CPanelRadialMenu* l_pSubmenu = m_apSubmenus[i];
        // A menu that holds one of its own ancestors (menus given by owners may form a loop) leaves
        // that ancestor to the release already under way.
        if (l_pSubmenu == nullptr || l_pSubmenu->m_bReleasing != 0) {
            continue;
        }
        // Goes down before looking at the owner: a submenu kept by its owner stays in its slot,
        // but its own auto-delete submenus are still released.
        l_pSubmenu->ReleaseSubmenus();
        if (l_pSubmenu->m_bAutoDelete == 0) {
            continue;
        }
        // The slot is emptied even if another slot still counts the submenu. A builder stays set,
        // so BuildSubmenu can make the submenu again at the next opening.
        m_apSubmenus[i] = nullptr;
        if (--l_pSubmenu->m_nCount <= 0) {
            // Its parent link is of no use any more, and the menu may be this one's own caller.
            delete l_pSubmenu;
        }
    }
    m_bReleasing = 0;
}

int CPanelRadialMenu::OnEscape()
{
    // Closes the menu outright. The Escape key handled in OnKeyDown goes through Activate instead
    // and leads back to the parent, if there is one.
    Dismiss();
    return 1;
}

void CPanelRadialMenu::OnCaptureLost()
{
    // The loss is ignored while one of this menu's callbacks runs, because Activate closes the
    // menu itself once the callback returns.
    if (!IsOpen() || m_nCallbackDepth > 0 || GuiEventSource() == this) {
        return;
    }
    Dismiss();
}

// ---------------------------------------------------------------------------------------------
// The pointer and the buttons

int32_t CPanelRadialMenu::OctantOf(int32_t a_nDx, int32_t a_nDy)
{
    // The angle runs anticlockwise from the right, octants clockwise from the top. An offset of
    // (10, 0) has angle 0 and gives 2; (0, 10) gives 0; (-10, 0) gives -2, which becomes 6.
    const float l_fAngle = std::atan2(static_cast<float>(a_nDy), static_cast<float>(a_nDx));
    float l_fT = -(l_fAngle - prm::kPi / 2.0f) * 4.0f / prm::kPi;
    if (l_fT < 0.0f) {
        l_fT += 8.0f;
    }
    // Rounds to the nearest octant, so each covers 22.5 degrees to either side. An offset of (-1,
    // 10) gives about 7.87, rounds to 8 and wraps to 0.
    int32_t l_nOctant = static_cast<int32_t>(l_fT + 0.5f);
    if (l_nOctant >= 8) {
        l_nOctant -= 8;
    }
    return l_nOctant;
}

// Compares squared distances, so no root is needed, from the outermost limit inwards. A distance
// exactly on a limit belongs to the inner zone. ZONE_OUTER_LATE does not come from here:
// OnCaptureTick and Activate set it.
int32_t CPanelRadialMenu::ZoneOf(int64_t a_nDistance2)
{
    if (a_nDistance2 > kOuterZone2) {
        return ZONE_OUTSIDE;
    }
    if (a_nDistance2 > kEntryZone2) {
        return ZONE_OUTER;
    }
    if (a_nDistance2 > kCentreZone2) {
        return ZONE_ENTRY;
    }
    if (a_nDistance2 > kDeadZone2) {
        return ZONE_CENTRE;
    }
    return ZONE_DEAD;
}

void CPanelRadialMenu::AimBand(float a_fAngle, float a_fLength)
{
    CGuiMan* l_pGui = GetGuiMan();
    Gob* l_pBand = l_pGui != nullptr ? l_pGui->GetRadialBand() : nullptr;
    if (l_pBand == nullptr) {
        return;
    }
    l_pBand->SetOrientation(prm::AboutScreenAxis(a_fAngle));
    // The distance becomes a time in the animation: 150 pixels give 150 / 30 = 5.
    l_pBand->PlayAnimation("size", 0.0f, 0, a_fLength / prm::kBandPixelsPerSecond);
}

void CPanelRadialMenu::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    // 64-bit arithmetic keeps the squares from overflowing for far-off coordinates.
    const int64_t l_nDx = static_cast<int64_t>(a_nX) - m_nCentreX;
    const int64_t l_nDy = static_cast<int64_t>(a_nY) - m_nCentreY;
    const int64_t l_nD2 = l_nDx * l_nDx + l_nDy * l_nDy;
    AimBand(std::atan2(static_cast<float>(l_nDy), static_cast<float>(l_nDx)),
            std::sqrt(static_cast<float>(l_nD2)));
    const int32_t l_nOctant = OctantOf(static_cast<int32_t>(l_nDx), static_cast<int32_t>(l_nDy));
    // The time spent over one entry must not count towards opening its neighbour.
    if (l_nOctant != m_nOctant) {
        m_nHoverTime = 0;
    }
    const int32_t l_nZone = ZoneOf(l_nD2);
    // Once the pointer has left the dead zone, the next button release is a choice, even if the
    // pointer has come back.
    if (l_nZone != ZONE_DEAD) {
        m_bMoved = 1;
    }
    const bool l_bChanged = l_nOctant != m_nOctant || l_nZone != m_nZone;
    const int32_t l_nPreviousOctant = m_nOctant;
    m_nOctant = l_nOctant;
    m_nZone = l_nZone;
    // The band follows each move; highlights change just when the octant or the zone does.
    if (!l_bChanged) {
        return;
    }
    const bool l_bOverEntry = l_nZone == ZONE_ENTRY || l_nZone == ZONE_OUTER;
    // Moving outwards within octant 2, from ZONE_ENTRY to ZONE_OUTER, keeps the highlight. Moving
    // to octant 3 clears 2 before 3 is lit, and moving back to the centre clears 2 and lights
    // nothing.
    if (!(l_nOctant == m_nHighlighted && l_bOverEntry)) {
        Unhighlight(l_nPreviousOctant);
    }
    if (l_bOverEntry) {
        Highlight(l_nOctant);
    }
    // Drawn last again: the band and the pointer stay above the menu.
    CGuiMan* l_pGui = GetGuiMan();
    // Highlight may have run a builder callback, so the menu is asked again whether it is open.
    if (l_pGui != nullptr && IsOpen()) {
        if (Gob* l_pBand = l_pGui->GetRadialBand()) {
            l_pBand->SetScene(nullptr);
            l_pBand->SetScene(prm::SceneOf(this));
        }
        l_pGui->HideMousePointer();
        l_pGui->ShowMousePointer();
    }
}

// Opens a submenu when the pointer rests in the outer zone with the button held. The time is in
// microseconds and starts again as soon as the zone is any other.
void CPanelRadialMenu::OnCaptureTick(int32_t a_nMicroseconds)
{
    if (m_nZone != ZONE_OUTER) {
        m_nHoverTime = 0;
        return;
    }
    m_nHoverTime += static_cast<uint32_t>(a_nMicroseconds);
    if (m_nHoverTime <= kHoverOpenTime) {
        return;
    }
    // With the zone changed, the next tick takes the early exit above, so one rest opens the
    // submenu once.
    m_nZone = ZONE_OUTER_LATE;
    if (m_apSubmenus[m_nOctant] != nullptr && m_bReleased == 0) {
        Activate();
    }
}

void CPanelRadialMenu::ButtonDown()
{
    // While the opening button is still held there is nothing to start.
    if (m_bReleased == 0) {
        return;
    }
    m_bReleased = 0;
    m_bMoved = 1;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr) {
        // ButtonUp may have set the zone without looking at the pointer, so octant and zone are
        // worked out again from where the pointer is now.
        OnCapturedMouseMove(l_pGui->m_nMouseX, l_pGui->m_nMouseY);
    }
}

void CPanelRadialMenu::ButtonUp()
{
    // Press, drag to an entry and release: the zone is no longer dead, so the entry is chosen.
    // Press and release on the spot: all three tests fail and the menu stays open for a click.
    if (m_nZone != ZONE_DEAD || m_bMoved != 0 || m_bReleased != 0) {
        m_bReleased = 1;
        Activate();
        return;
    }
    // The opening button went up where it went down: the menu waits for a click.
    m_bMoved = 1;
    // From now on each release chooses, and OnCaptureTick no longer opens submenus until
    // ButtonDown clears this.
    m_bReleased = 1;
    m_nZone = ZONE_CENTRE;
}

int CPanelRadialMenu::OnKeyDown(int32_t a_nKey, int32_t a_nPressed)
{
    if (a_nPressed == 0) {
        return 0;
    }
    if (a_nKey >= kKeyPad1 && a_nKey <= kKeyPad9) {
        // Keypad 9 has index 8 and gives octant 1, the upper right; keypad 1 has index 0 and gives
        // 5, the lower left. Keypad 5 gives -1 and acts like a click in the centre: back to the
        // parent, or close.
        const int32_t l_nOctant = prm::kKeypadOctants[a_nKey - kKeyPad1];
        if (l_nOctant < 0) {
            m_nZone = ZONE_CENTRE;
        } else {
            m_nOctant = l_nOctant;
            m_nZone = ZONE_ENTRY;
        }
        Activate();
        return 1;
    }
    if (a_nKey == kKeyEscape) {
        // Outside the ring no entry can be chosen, so Activate goes back to the parent or closes a
        // root menu.
        m_nZone = ZONE_OUTSIDE;
        Activate();
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Choosing

void CPanelRadialMenu::BuildSubmenu(int32_t a_nIndex)
{
    // A submenu is built once and then kept in its slot. If the builder returns null the slot
    // stays empty and the builder is asked again next time.
    if (m_apSubmenus[a_nIndex] != nullptr || !m_aBuilders[a_nIndex].IsSet()) {
        return;
    }
    CPanelRadialMenu* l_pBuilt = nullptr;
    {
        prm::CCallbackScope l_scope(this, m_nCallbackDepth);
        l_pBuilt = m_aBuilders[a_nIndex](m_anValues[a_nIndex]);
    }
    // A menu must not become its own submenu. The slot counts as one holder, which ForgetSubmenu
    // and ReleaseSubmenus take back.
    if (l_pBuilt != nullptr && l_pBuilt != this) {
        m_apSubmenus[a_nIndex] = l_pBuilt;
        ++l_pBuilt->m_nCount;
    }
}

// Acts on the current octant and zone, then leaves the capture and the top panels and closes. Over
// an entry it opens the submenu and calls the select callback; elsewhere it reopens the parent, if
// there is one. After each step that can delete this menu it checks l_alive before touching a
// member.
void CPanelRadialMenu::Activate()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CGuiMan* l_pGui = GetGuiMan();
    // Kept in a local, since a callback may pop this menu up again and Popup resets m_nOctant.
    const int32_t l_nIndex = m_nOctant;
    Unhighlight(l_nIndex);
    if (m_nZone == ZONE_OUTER) {
        m_nZone = ZONE_OUTER_LATE;
    }
    if (m_nZone == ZONE_ENTRY || m_nZone == ZONE_OUTER_LATE) {
        // A disabled entry does nothing, but the menu still closes below.
        if ((m_anFlags[l_nIndex] & kFlagEntryDisabled) == 0) {
            BuildSubmenu(l_nIndex);
            CPanelRadialMenu* l_pSubmenu = m_apSubmenus[l_nIndex];
            if (l_pSubmenu != nullptr) {
                // The link lets the submenu come back here and lets Dismiss find the root of the
                // tree.
                l_pSubmenu->m_pParentMenu = this;
                l_pSubmenu->SetCenterIcon(m_apIcons[l_nIndex], 1);
                l_pSubmenu->m_nCentreX = m_nMouseX;
                l_pSubmenu->m_nCentreY = m_nMouseY;
                SafePointer<CGuiObjectLife> l_subAlive(&l_pSubmenu->m_life);
                l_pSubmenu->Popup();
                if (l_subAlive.Get() != nullptr) {
                    // Popup has reset both flags, so the present button state is handed over
                    // afterwards. Otherwise a submenu opened by a click would take the button for
                    // still held.
                    l_pSubmenu->m_bClickMode = m_bClickMode;
                    l_pSubmenu->m_bReleased = m_bReleased;
                }
            }
            if (l_alive.Get() == nullptr) {
                return;
            }
            // An entry that leads nowhere closes the menu without a sound.
            if ((l_pSubmenu != nullptr || m_aSelect[l_nIndex].IsSet()) && l_pGui != nullptr) {
                l_pGui->PlayGuiSound(prm::kSelectSound);
            }
            {
                prm::CCallbackScope l_scope(this, m_nCallbackDepth);
                m_aSelect[l_nIndex](m_anValues[l_nIndex]);
            }
            if (l_alive.Get() == nullptr) {
                return;
            }
        }
    } else if (m_pParentMenu != nullptr) {
        CPanelRadialMenu* l_pParent = m_pParentMenu;
        // This menu received its point from the parent, so the parent reopens where it was first
        // asked for, not where this menu was pushed to.
        l_pParent->m_nCentreX = m_nMouseX;
        l_pParent->m_nCentreY = m_nMouseY;
        SafePointer<CGuiObjectLife> l_parentAlive(&l_pParent->m_life);
        l_pParent->Popup();
        if (l_parentAlive.Get() != nullptr) {
            l_pParent->m_bClickMode = m_bClickMode;
            l_pParent->m_bReleased = m_bReleased;
        }
        if (l_alive.Get() == nullptr) {
            return;
        }
        if (l_pGui != nullptr) {
            l_pGui->PlayGuiSound(prm::kSelectSound);
        }
    }
    if (l_pGui == nullptr) {
        return;
    }
    // A submenu or parent opened above has taken the capture already; this applies when nothing
    // replaced the menu. Giving it up may dismiss and delete the menu through OnCaptureLost.
    if (l_pGui->GetCapture() == this) {
        l_pGui->ReleaseCapture(this);
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    l_pGui->RemoveTopPanel(this);
    // A menu whose callback opened a panel on top was no longer the top one, so leaving the stack
    // told it nothing: it closes here all the same.
    if (l_alive.Get() != nullptr && IsOpen()) {
        Dismiss();
    }
}

// ---------------------------------------------------------------------------------------------
// Highlight, previews and captions

void CPanelRadialMenu::Highlight(int32_t a_nIndex)
{
    if (!ValidIndex(a_nIndex) || m_nHighlighted == a_nIndex) {
        return;
    }
    // Set before ShowPreview, whose builder callback may close the menu; Dismiss then finds the
    // entry to clear.
    m_nHighlighted = a_nIndex;
    ShowPreview(a_nIndex);
    CGuiMan* l_pGui = GetGuiMan();
    Gob* l_pRing = l_pGui != nullptr ? l_pGui->GetRadialClearRing() : nullptr;
    // An entry that leads to no submenu has no preview to show, so it gets the shared ring round
    // its frame.
    if (m_apSubmenus[a_nIndex] == nullptr && !m_aBuilders[a_nIndex].IsSet() && m_apFrames[a_nIndex] != nullptr &&
        l_pRing != nullptr) {
        AttachGuiModel(l_pRing, m_apFrames[a_nIndex], "circle");
        // The preview slot also records the borrowed ring, so Unhighlight removes both kinds in
        // the same way.
        m_apPreviews[a_nIndex] = l_pRing;
    }
    if (CPanelTextBubble* l_pCaption = m_apCaptions[a_nIndex]) {
        l_pCaption->AttachToNode(this, prm::EntryNode(a_nIndex, false));
        PlaceCaptionOf(a_nIndex);
        l_pCaption->SetHighlight(1);
    }
}

void CPanelRadialMenu::Unhighlight(int32_t a_nIndex)
{
    if (!ValidIndex(a_nIndex)) {
        return;
    }
    // Clearing an entry that is not the highlighted one leaves the record of the other untouched.
    if (m_nHighlighted == a_nIndex) {
        m_nHighlighted = -1;
    }
    if (Gob* l_pPreview = m_apPreviews[a_nIndex]) {
        DislodgeGuiModel(l_pPreview);
        CGuiMan* l_pGui = GetGuiMan();
        if (l_pGui != nullptr && l_pPreview == l_pGui->GetRadialClearRing()) {
            // The shared ring is only lent to the entry.
            m_apPreviews[a_nIndex] = nullptr;
        }
        if (m_apFrames[a_nIndex] != nullptr) {
            // ShowPreview hung the frame on the preview; it goes back to its hook so that the icon
            // stays visible without the preview. A built preview stays in its slot for the next
            // highlight.
            AttachGuiModel(m_apFrames[a_nIndex], m_pModel, prm::EntryNode(a_nIndex, true));
        }
    }
    if (CPanelTextBubble* l_pCaption = m_apCaptions[a_nIndex]) {
        l_pCaption->DislodgeModel();
        l_pCaption->m_pParent = nullptr;
        l_pCaption->SetHighlight(0);
    }
}

void CPanelRadialMenu::DeletePreview(int32_t a_nIndex)
{
    CGuiMan* l_pGui = GetGuiMan();
    Gob* l_pPreview = m_apPreviews[a_nIndex];
    m_apPreviews[a_nIndex] = nullptr;
    // The parts hang on the holder and are deleted before it.
    for (Gob* l_pPart : m_aPreviewParts[a_nIndex]) {
        delete l_pPart;
    }
    m_aPreviewParts[a_nIndex].clear();
    // The ring is the GUI manager's and is not deleted with the entry.
    if (l_pPreview != nullptr && (l_pGui == nullptr || l_pPreview != l_pGui->GetRadialClearRing())) {
        delete l_pPreview;
    }
}

void CPanelRadialMenu::ShowPreview(int32_t a_nIndex)
{
    // Builds for m_nOctant, while the code below reads a_nIndex. OnCapturedMouseMove stores the
    // octant before it calls Highlight with it, so the two agree; another caller has to keep that
    // order.
    BuildSubmenu(m_nOctant);
    CPanelRadialMenu* l_pSubmenu = m_apSubmenus[a_nIndex];
    if (l_pSubmenu == nullptr) {
        return;
    }
    const char* l_pHook = prm::EntryNode(a_nIndex, true);
    // Built on an earlier highlight: the holder still has its parts and just needs attaching
    // again, with the frame on it.
    if (m_apPreviews[a_nIndex] != nullptr) {
        AttachGuiModel(m_apPreviews[a_nIndex], m_pModel, l_pHook);
        if (m_apFrames[a_nIndex] != nullptr) {
            AttachGuiModel(m_apFrames[a_nIndex], m_apPreviews[a_nIndex], "root");
        }
        return;
    }
    Gob* l_pPreview = NewGob(prm::kPreviewHolderModel, "", nullptr);
    if (l_pPreview == nullptr) {
        return;
    }
    l_pPreview->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
    AttachGuiModel(l_pPreview, m_pModel, l_pHook);
    const bool l_bDisabled = (m_anFlags[a_nIndex] & kFlagEntryDisabled) != 0;
    for (int32_t j = 0; j < kEntries; ++j) {
        Gob* l_pPart = nullptr;
        // A submenu entry shows its icon's small model, or a general submenu model if it has no
        // icon but leads further. An entry with neither leaves a gap in the ring.
        if (l_pSubmenu->m_apIcons[j] != nullptr) {
            l_pPart = l_pSubmenu->m_apIcons[j]->CreateRangeModel();
        } else if (l_pSubmenu->m_apSubmenus[j] != nullptr || l_pSubmenu->m_aBuilders[j].IsSet()) {
            l_pPart = NewGob(prm::kMultiSubmenuModel, "", nullptr);
        }
        if (l_pPart == nullptr) {
            continue;
        }
        l_pPart->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        // The parts stand like the entries, clockwise from the top: j = 0 lies at (0, 1) times the
        // radius, j = 2 at (1, 0). Dividing by 100 reverses the scale by which PlaceCaptionOf
        // turns model units into pixels.
        const float l_fAngle = static_cast<float>(j) * prm::kPi / 4.0f;
        const Vector l_vAt{kPreviewRadius * std::sin(l_fAngle) / 100.0f, kPreviewRadius * std::cos(l_fAngle) / 100.0f,
                           0.0f};
        AttachGuiModel(l_pPart, l_pPreview, "root", &l_vAt);
        if (l_bDisabled || (l_pSubmenu->m_anFlags[j] & kFlagEntryDisabled) != 0) {
            prm::SetAlpha(l_pPart, kDisabledAlpha);
        }
        // Recorded so that DeletePreview can delete the parts.
        m_aPreviewParts[a_nIndex].push_back(l_pPart);
    }
    m_apPreviews[a_nIndex] = l_pPreview;
    if (m_apFrames[a_nIndex] != nullptr) {
        AttachGuiModel(m_apFrames[a_nIndex], l_pPreview, "root");
    }
}

// Works out which point of the caption bubble, as a fraction of its size, sits on the entry's
// node: x = 0 is the left edge, 1 the right edge. Each octant first tests whether the bubble would
// pass the screen edge it faces; if not, the plain anchor at the end applies. Values below 0 or
// above 1 put the node outside the bubble.
void CPanelRadialMenu::PlaceCaption(int32_t a_nOctant, float a_fWidth, float a_fHeight, float a_fCentreX,
                                    float a_fCentreY, float a_fScreenWidth, float a_fScreenHeight, float& r_fAnchorX,
                                    float& r_fAnchorY)
{
    const float l_fRadius = static_cast<float>(kRadius);
    const float l_fHalfPi = prm::kPi / 2.0f;
    // The screen-edge rules divide by the bubble's size: a bubble narrower (or lower) than one
    // pixel keeps the plain anchor instead.
    const bool l_bWide = a_fWidth >= 1.0f;
    const bool l_bHigh = a_fHeight >= 1.0f;
    switch (a_nOctant) {
    case 0: {
        // How far the bubble would pass the top, as y grows upwards. With a height of 40, passing
        // by 10 gives an anchor of 1 - 20 / 40 = 0.5, and passing by 20 gives 0.
        const float l_fR = l_fRadius + a_fCentreY + a_fHeight / 2.0f - a_fScreenHeight;
        if (l_bHigh && l_fR > 0.0f) {
            r_fAnchorX = 0.5f;
            r_fAnchorY = 1.0f - 2.0f * l_fR / a_fHeight;
            return;
        }
        break;
    }
    case 4: {
        // Mirrors octant 0 at the bottom, where passing the edge makes the value negative: -10
        // with a height of 40 gives 0.5.
        const float l_fR = a_fCentreY - l_fRadius - a_fHeight / 2.0f;
        if (l_bHigh && l_fR < 0.0f) {
            r_fAnchorX = 0.5f;
            r_fAnchorY = -2.0f * l_fR / a_fHeight;
            return;
        }
        break;
    }
    case 2: {
        // With a width of 100, passing the right edge by 50 gives x = 0.5, which pulls the bubble
        // back by those 50 pixels, and y = 0.5 - 2.5 * 0.707, about -1.27, which shifts it off the
        // entry's own height.
        const float l_fM = a_fWidth + l_fRadius + a_fCentreX - a_fScreenWidth;
        if (l_bWide && l_fM > 0.0f) {
            r_fAnchorX = l_fM / a_fWidth;
            r_fAnchorY = 0.5f - 2.5f * std::sin(l_fHalfPi * l_fM / a_fWidth);
            return;
        }
        break;
    }
    case 6: {
        // Mirrors octant 2 at the left edge: -50 with a width of 100 also gives x = 0.5 and y of
        // about -1.27.
        const float l_fO = a_fCentreX - l_fRadius - a_fWidth;
        if (l_bWide && l_fO < 0.0f) {
            r_fAnchorX = l_fO / a_fWidth + 1.0f;
            r_fAnchorY = 0.5f - 2.5f * std::sin(-l_fHalfPi * l_fO / a_fWidth);
            return;
        }
        break;
    }
    case 1:
    case 3: {
        // The two right diagonals differ in the direction of the shift. Halfway over the edge the
        // sine is 0.707, so y is about 1.21 for octant 1 and -0.21 for octant 3.
        const float l_fL = a_fWidth + l_fRadius + a_fCentreX - 45.0f - a_fScreenWidth;
        if (l_bWide && l_fL > 0.0f) {
            const float l_fLift = std::sin(l_fHalfPi * l_fL / a_fWidth);
            r_fAnchorX = l_fL / a_fWidth;
            r_fAnchorY = a_nOctant == 1 ? 0.5f + l_fLift : 0.5f - l_fLift;
            return;
        }
        break;
    }
    case 5:
    case 7: {
        // Mirrors the right diagonals: octant 5 shifts like 3, and octant 7 like 1.
        const float l_fL = a_fCentreX - l_fRadius - a_fWidth + 45.0f;
        if (l_bWide && l_fL < 0.0f) {
            const float l_fO = -l_fL / a_fWidth;
            const float l_fLift = std::sin(l_fHalfPi * l_fO);
            r_fAnchorX = 1.0f - l_fO;
            r_fAnchorY = a_nOctant == 5 ? 0.5f - l_fLift : 0.5f + l_fLift;
            return;
        }
        break;
    }
    default:
        break;
    }
    // The plain anchor: bubbles on the right start at the node, those on the left end at it, and
    // those at the top and bottom are centred on it.
    r_fAnchorY = 0.5f;
    if (a_nOctant >= 1 && a_nOctant <= 3) {
        r_fAnchorX = 0.0f;
    } else if (a_nOctant >= 5 && a_nOctant <= 7) {
        r_fAnchorX = 1.0f;
    } else {
        r_fAnchorX = 0.5f;
    }
}

void CPanelRadialMenu::PlaceCaptionOf(int32_t a_nIndex)
{
    CPanelTextBubble* l_pCaption = m_apCaptions[a_nIndex];
    if (l_pCaption == nullptr) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    const float l_fWidth = static_cast<float>(l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800);
    const float l_fHeight = static_cast<float>(l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600);
    float l_fAnchorX = 0.5f;
    float l_fAnchorY = 0.5f;
    // The screen-edge rules measure the caption from the menu's radius; a model whose caption node
    // lies farther out (or nearer) moves the bubble by the difference, so the rules are applied
    // from where the caption truly hangs and the bubble stays on the screen.
    float l_fCentreX = static_cast<float>(m_nCentreX);
    float l_fCentreY = static_cast<float>(m_nCentreY);
    Vector l_vNode{0.0f, 0.0f, 0.0f};
    Vector l_vCentre{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // Without both nodes the distance cannot be measured, and the menu's own centre is used.
    if (m_pModel != nullptr && m_pModel->FindPart(prm::EntryNode(a_nIndex, false)) != nullptr &&
        m_pModel->FindPart("center") != nullptr) {
        m_pModel->GetPartWorldTransform(prm::EntryNode(a_nIndex, false), &l_vNode, &l_orientation);
        m_pModel->GetPartWorldTransform("center", &l_vCentre, &l_orientation);
        const float l_fDX = (l_vNode.x - l_vCentre.x) * 100.0f;
        const float l_fDY = (l_vNode.y - l_vCentre.y) * 100.0f;
        const float l_fReach = std::sqrt(l_fDX * l_fDX + l_fDY * l_fDY);
        // Guards the division below when the caption node lies practically on the centre.
        if (l_fReach > 1.0f) {
            // If the node lies at twice kRadius this is 0.5, and the centre handed on moves
            // halfway towards the node, so that kRadius beyond it lies the node itself. At exactly
            // kRadius it is 0 and nothing moves.
            const float l_fBeyond = 1.0f - static_cast<float>(kRadius) / l_fReach;
            l_fCentreX += l_fDX * l_fBeyond;
            l_fCentreY += l_fDY * l_fBeyond;
        }
    }
    PlaceCaption(a_nIndex, l_pCaption->m_fWidth, l_pCaption->m_fHeight, l_fCentreX, l_fCentreY, l_fWidth, l_fHeight,
                 l_fAnchorX, l_fAnchorY);
    l_pCaption->SetAnchor(l_fAnchorX, l_fAnchorY);
}
