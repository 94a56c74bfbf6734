/*
 * Turns a choice in the palette tree into something placed in the current area. A leaf leads
 * through CreateFrom to EnterPlacement, with a text popup in between for waypoints and portals.
 * The picker then stores the clicked position or object and calls OnPicked, which sends the
 * matching message. As the work is spread over callbacks, kind, blueprint, text and position wait
 * in members, and EnterPlacement resets the picked object and position before the picker starts.
 * Afterwards the chooser is told which list is out of date, and a held shift key begins the same
 * placement again.
 */
#include "clientpanels/paneldmcreator.h"

#include <cmath>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/paneldm.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/gob.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "tavinput/tavinput.h"

namespace paneldmcreator_cpp {

// These numbers serve as palette object kinds and as picker target kinds. OnPicked also hands them
// to the chooser's MarkCategoryPending, so they must agree with the category kinds there.
constexpr int32_t kGround = 2;
constexpr int32_t kCreature = 5;
constexpr int32_t kItem = 6;
constexpr int32_t kTrigger = 7;
constexpr int32_t kPlaceable = 9;
constexpr int32_t kDoor = 10;
constexpr int32_t kWaypoint = 12;
constexpr int32_t kEncounter = 13;
constexpr int32_t kPortal = 15;
constexpr int32_t kShiftState = 2;

// Creatures, waypoints and portals have no case of their own and take the default icon.
const char* IconOfKind(int32_t a_nKind)
{
    switch (a_nKind) {
    case kItem:
        return "dm_item";
    case kTrigger:
        return "dm_trigger";
    case kPlaceable:
        return "dm_placeable";
    case kEncounter:
        return "dm_encounter";
    default:
        return "IR_WAVE";
    }
}

bool IsShiftDown()
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    return l_pInput != nullptr && l_pInput->GetKeyState()[kShiftState] != 0;
}

}  // namespace paneldmcreator_cpp

namespace pdc = paneldmcreator_cpp;

float CPanelDMCreator::ResizeBarHeight(Gob* a_pModel)
{
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel == nullptr || a_pModel->GetPartTransform("resizebar", &l_vAt, &l_turn) == 0) {
        return 0.0f;
    }
    // The y offset of the bar is negated to give a height: a bar at -3.5 gives 3.5.
    return -l_vAt.y;
}

CPanelDMCreator::CPanelDMCreator()
{
    SetLayoutName("DM_CREATOR");
    m_createButton.SetClickCallback(this, &CPanelDMCreator::OnCreatePressed);
    m_xButton.SetClickCallback(this, &CPanelDMCreator::OnClosePressed);
    m_tree.m_nodeExpanding.Set(this, &CPanelDMCreator::OnItemOpened);
}

CPanelDMCreator::~CPanelDMCreator()
{
    // The picker calls back into this panel, so it has to stop before the panel goes.
    m_picker.Cancel();
}

void CPanelDMCreator::OnModelLoaded()
{
    m_tree.BindByTag(this, "TreeViewBox");
    m_tree.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_tree.SetSelectionMarker("GUI_DM_HILIT");
    m_createButton.BindByTag(this, "CreateButton");
    m_xButton.BindByTag(this, "XButton");
    m_resizeBar.Bind(this, &m_tree);
}

void CPanelDMCreator::Reposition()
{
    CPanel::Reposition();
    m_resizeBar.Reposition();
}

void CPanelDMCreator::OnClosePressed()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        l_pGui->ToggleDmCreator();
    }
}

// Every opening would otherwise add the whole set once more.
void CPanelDMCreator::Refresh()
{
    m_tree.DeleteChildren(&m_tree.m_root);
    m_palettes.FillTree(m_tree, nullptr);
}

void CPanelDMCreator::Create()
{
    // A row outside the shown ones, such as -1, becomes nullptr, and CreateFrom does nothing when
    // no palette node comes of it.
    const int32_t l_nRow = m_tree.GetSelectedRow();
    const CGuiTreeNode* l_pItem = l_nRow >= 0 && l_nRow < m_tree.m_shownRows.num ? m_tree.m_shownRows[l_nRow] : nullptr;
    CreateFrom(m_palettes.NodeOfItem(l_pItem));
}

// Opening a leaf starts its placement without the create button. Folders come through here too,
// but CreateFrom drops them because they are not leaves.
int CPanelDMCreator::OnItemOpened(CGuiTreeNode* a_pItem)
{
    CreateFrom(m_palettes.NodeOfItem(a_pItem));
    return 0;
}

void CPanelDMCreator::CreateFrom(const CPaletteNode* a_pNode)
{
    if (a_pNode == nullptr || a_pNode->m_bLeaf == 0) {
        return;
    }
    switch (a_pNode->m_nObjectKind) {
    case pdc::kCreature:
    case pdc::kItem:
    case pdc::kTrigger:
    case pdc::kPlaceable:
    case pdc::kEncounter:
        EnterPlacement(a_pNode->m_nObjectKind, a_pNode->m_cBlueprint);
        break;
    // Waypoints and portals are made from a typed text instead of a blueprint, so their placement
    // starts in OnTextEntered.
    case pdc::kWaypoint:
        AskForText(pdc::kWaypoint, kWaypointPrompt);
        break;
    case pdc::kPortal:
        AskForText(pdc::kPortal, kPortalPrompt);
        break;
    default:
        break;
    }
}

void CPanelDMCreator::AskForText(int32_t a_nKind, uint32_t a_nPrompt)
{
    // The callback brings just the text, so the kind has to be kept here until then.
    m_nTextKind = a_nKind;
    auto l_pPopup = std::make_unique<CPanelEditPopup>(a_nPrompt, 66, 67);
    l_pPopup->SetLayoutName("UTIL_EDITPOPUP");
    l_pPopup->m_textCallback.Set(this, &CPanelDMCreator::OnTextEntered);
    // The raw pointer is taken before the move leaves l_pPopup empty. m_pTextPopup then keeps the
    // popup alive while the text is being typed.
    CPanelEditPopup* l_pShown = l_pPopup.get();
    m_pTextPopup = std::move(l_pPopup);
    l_pShown->OpenOnTop();
}

void CPanelDMCreator::OnTextEntered(const CTavString& a_sText)
{
    // A portal needs its destination text; a waypoint may be nameless.
    if (m_nTextKind == pdc::kPortal && a_sText.IsEmpty()) {
        return;
    }
    m_sTypedText = a_sText;
    EnterPlacement(m_nTextKind, CResRef());
}

void CPanelDMCreator::AddTargets(int32_t a_nKind, bool a_bRepeat)
{
    // Ground and triggers are targets for every kind. Items add creatures and placeables, and
    // triggers add placeables and doors, because OnPicked treats a hit on those differently from a
    // hit on the ground.
    m_picker.AddTargetKind(pdc::kGround, kCursorAccepted);
    m_picker.AddTargetKind(pdc::kTrigger, kCursorAccepted);
    const auto l_add = [&](int32_t a_nTarget) { m_picker.AddTargetKind(a_nTarget, kCursorAccepted); };
    switch (a_nKind) {
    case pdc::kItem:
        l_add(pdc::kCreature);
        l_add(pdc::kPlaceable);
        break;
    case pdc::kTrigger:
        l_add(pdc::kPlaceable);
        l_add(pdc::kDoor);
        break;
    case pdc::kWaypoint:
    case pdc::kPortal:
        if (!a_bRepeat) {
            l_add(pdc::kCreature);
        }
        break;
    default:
        break;
    }
}

void CPanelDMCreator::EnterPlacement(int32_t a_nKind, const CResRef& a_cBlueprint)
{
    // The earlier pick is cancelled before the members change, so that it cannot finish with the
    // new kind.
    m_picker.Cancel();
    m_picker.ClearTargetKinds();
    // Without this reset a click on bare ground would keep the object of the previous pick, and
    // OnPicked would give a new item to that object.
    m_oidPicked = CGuiTargetPicker::kInvalidObjectId;
    m_vPicked = Vector{0.0f, 0.0f, 0.0f};
    m_nPickedKind = 0;
    m_nKind = a_nKind;
    m_cBlueprint = a_cBlueprint;
    m_picker.m_onSpot.Set(this, &CPanelDMCreator::StoreSpot);
    m_picker.m_onObject.Set(this, &CPanelDMCreator::StoreObject);
    m_picker.m_onObjectPosition.Set(this, &CPanelDMCreator::StoreObjectPosition);
    m_picker.m_onComplete.Set(this, &CPanelDMCreator::OnPicked);
    AddTargets(a_nKind, false);
    m_picker.m_nDefaultCursor = kCursorPointer;
    CGuiIcon l_icon{CResRef(pdc::IconOfKind(a_nKind))};
    m_picker.SetAttachedIcon(&l_icon);
    m_picker.Begin();
}

void CPanelDMCreator::StoreSpot(float a_fX, float a_fY, float a_fZ)
{
    m_vPicked = Vector{a_fX, a_fY, a_fZ};
    m_nPickedKind = pdc::kGround;
}

void CPanelDMCreator::StoreObject(uint32_t a_oidObject)
{
    m_oidPicked = a_oidObject;
}

void CPanelDMCreator::StoreObjectPosition(float a_fX, float a_fY, float a_fZ)
{
    m_vPicked = Vector{a_fX, a_fY, a_fZ};
}

void CPanelDMCreator::OnPicked(int32_t /*a_nValue*/)
{
    m_picker.ClearTargetKinds();
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // Without a message object or a current area the placement ends here, before the sound is
    // played.
    if (l_pMessage == nullptr || l_pArea == nullptr) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->PlayGuiSound("gui_dm_drop");
    }
    const uint32_t l_oidArea = l_pArea->m_idSelf;
    const bool l_bObject = m_oidPicked != CGuiTargetPicker::kInvalidObjectId;
    switch (m_nKind) {
    case pdc::kCreature:
        l_pMessage->SendDMSpawnCreature(l_oidArea, m_vPicked, m_cBlueprint);
        break;
    case pdc::kItem:
        // An id alone is not enough: an item dropped on a trigger may have an object that is
        // neither creature nor placeable, and it is then spawned at the picked position.
        if (l_bObject && (l_pApp->GetClientCreature(m_oidPicked) != nullptr ||
                          l_pApp->GetClientPlaceable(m_oidPicked) != nullptr)) {
            l_pMessage->SendDMGiveItem(128, m_oidPicked, m_cBlueprint);
        } else {
            l_pMessage->SendDMSpawnItem(l_oidArea, m_vPicked, m_cBlueprint);
        }
        break;
    case pdc::kTrigger:
        // On a door or placeable the blueprint becomes a trap on that object; elsewhere it becomes
        // a trigger at the picked position.
        if (l_bObject && (l_pApp->GetClientDoor(m_oidPicked) != nullptr ||
                          l_pApp->GetClientPlaceable(m_oidPicked) != nullptr)) {
            l_pMessage->SendDMPlaceTrap(l_oidArea, m_oidPicked, m_cBlueprint);
        } else {
            l_pMessage->SendDMSpawnTrigger(l_oidArea, m_vPicked, m_cBlueprint);
        }
        break;
    case pdc::kPlaceable:
        l_pMessage->SendDMSpawnPlaceable(l_oidArea, m_vPicked, m_cBlueprint);
        break;
    case pdc::kWaypoint:
        l_pMessage->SendDMSpawnWaypoint(l_oidArea, m_vPicked, m_sTypedText);
        break;
    case pdc::kEncounter:
        l_pMessage->SendDMSpawnEncounter(l_oidArea, m_vPicked, m_cBlueprint);
        break;
    case pdc::kPortal:
        l_pMessage->SendDMSpawnPortal(l_oidArea, m_vPicked, m_sTypedText);
        break;
    default:
        break;
    }
    CQDGuiInGame* l_pGui = l_pApp->GetGuiInGame();
    if (CPanelDMChooser* l_pChooser = l_pGui != nullptr ? l_pGui->GetDMChooser() : nullptr) {
        // The chooser's Update asks for the list again if the category is expanded. A kind without
        // a category there, such as an item, changes nothing.
        l_pChooser->MarkCategoryPending(l_oidArea, m_nKind);
    }
    if (pdc::IsShiftDown()) {
        // EnterPlacement takes the blueprint by reference and assigns m_cBlueprint itself, so it
        // is given a copy and not the member.
        const int32_t l_nKind = m_nKind;
        const CResRef l_cBlueprint = m_cBlueprint;
        EnterPlacement(l_nKind, l_cBlueprint);
        // The repeat accepts fewer targets than the first placement.
        m_picker.ClearTargetKinds();
        // This has to follow EnterPlacement, which adds the full set. For a waypoint or portal the
        // creature target drops out and ground and triggers remain; for an item the list is the
        // same as before.
        AddTargets(l_nKind, true);
    }
}
