/*
 * Lets a game master browse the module as a tree of areas, categories and objects, and sends
 * commands about the selected items. Opening a category sends a list request, and the protocol
 * code fills the rows through EmptyNode and AddNodeEntry. Commands mark the categories they affect
 * as pending by a status suffix, and Update asks again for the expanded ones, at most one per
 * second. m_aSelection holds raw pointers to tree nodes, so nodes have to leave it before they are
 * deleted. UpdateButtons derives the enabled buttons from that selection, and Press obeys the
 * result.
 */
#include "clientpanels/paneldmchooser.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/paneldmsearchbytag.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/paneldmcreator.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/gametalktable.h"
#include "guitoolkit/guiicon.h"

namespace paneldmchooser_cpp {

// This array and kCategoryTexts are read with one index, so an entry has to sit at the same place
// in both: index 3 pairs the waypoint kind with text 6588. AddAreaItem adds the rows in this
// order.
constexpr int32_t kCategoryKinds[4] = {CPanelDMChooser::kKindCreature, CPanelDMChooser::kKindEncounter,
                                       CPanelDMChooser::kKindTrigger, CPanelDMChooser::kKindWaypoint};
constexpr int32_t kCategoryTexts[4] = {6585, 6587, 6589, 6588};
// The tags, icons and tooltips here and the handlers in the constructor are indexed alike, while
// UpdateButtons fills m_abEnabled by Button value and applies it by position. A new button
// therefore needs its entry at the position of its enumerator in each of the four lists.
constexpr const char* kButtonTags[CPanelDMChooser::kButtonCount] = {
    "GotoButton",    "KillButton",      "JumpButton",   "HealButton",  "LimboButton",
    "ExamineButton", "PossessButton",   "ImpersonButton", "DuplicateButton", "RestButton",
    "InvulnButton",  "ImmortalButton",  "TAGButton",    "FindNextButton"};
// The pictures the buttons wear in place of their models' "gui_replace01".
constexpr const char* kButtonIcons[CPanelDMChooser::kButtonCount] = {
    "DM_goto",    "DM_kill", "DM_jump", "DM_heal", "DM_limbo",    "DM_examine",   "DM_control",
    "DM_posess",  "DM_ai",   "DM_rest", "DM_god",  "DM_immortal", "DM_tagsearch", "DM_findnext"};
constexpr int32_t kButtonTooltips[CPanelDMChooser::kButtonCount] = {6571, 6572, 6681, 6573, 6574, 6575, 6576,
                                                                  6577, 6581, 6582, 6583, 83554, 6584, 6657};
constexpr int32_t kGround = 2;
constexpr int32_t kTriggerTarget = 7;
constexpr int32_t kCursorAccepted = 29;
constexpr int32_t kCursorPointer = 27;

CQDClientApp* App() { return GetQDClientApp(); }

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CQDCModule* Module()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

// Without an app, a module or a current area the result is kNoObject, the value that stands for
// limbo in FindArea. Refresh then expands the limbo item.
uint32_t CurrentAreaId()
{
    CQDCModule* l_pModule = Module();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->m_idSelf : CPanelDMChooser::kNoObject;
}

bool IsOwnCreature(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == a_oidObject;
}

}  // namespace paneldmchooser_cpp

namespace pdch = paneldmchooser_cpp;

CPanelDMChooser::CPanelDMChooser()
{
    SetLayoutName("DM_CHOOSER");
    m_tree.m_nodeExpanding.Set(this, &CPanelDMChooser::OnItemOpened);
    m_tree.m_nodeCollapsed.Set(this, &CPanelDMChooser::OnItemClosed);
    m_tree.m_nodeClicked.Set(this, &CPanelDMChooser::OnSelectionChanging);
    m_tree.m_nodeDeselected.Set(this, &CPanelDMChooser::OnItemDeselected);
    m_tree.m_hoverEntered.Set(this, &CPanelDMChooser::OnItemHovered);
    m_tree.m_hoverLeft.Set(this, &CPanelDMChooser::OnItemLeft);
    using Handler = void (CPanelDMChooser::*)();
    static constexpr Handler s_aHandlers[kButtonCount] = {
        &CPanelDMChooser::OnButton<kGoto>,      &CPanelDMChooser::OnButton<kKill>,
        &CPanelDMChooser::OnButton<kJump>,      &CPanelDMChooser::OnButton<kHeal>,
        &CPanelDMChooser::OnButton<kLimbo>,     &CPanelDMChooser::OnButton<kExamine>,
        &CPanelDMChooser::OnButton<kPossess>,   &CPanelDMChooser::OnButton<kImpersonate>,
        &CPanelDMChooser::OnButton<kDuplicate>, &CPanelDMChooser::OnButton<kRest>,
        &CPanelDMChooser::OnButton<kInvulnerable>, &CPanelDMChooser::OnButton<kImmortal>,
        &CPanelDMChooser::OnButton<kTagSearch>, &CPanelDMChooser::OnButton<kFindNext>};
    for (int32_t i = 0; i < kButtonCount; ++i) {
        m_aButtons[i].SetClickCallback(this, s_aHandlers[i]);
        m_aButtons[i].m_nTooltipStrRef = pdch::kButtonTooltips[i];
    }
    m_xButton.SetClickCallback(this, &CPanelDMChooser::OnClosePressed);
    // Nothing is selected yet, so this leaves just the tag search enabled.
    UpdateButtons();
}

CPanelDMChooser::~CPanelDMChooser()
{
    // The picker's callbacks point to this panel, so a pick still under way must end before the
    // panel is gone.
    m_picker.Cancel();
}

void CPanelDMChooser::OnModelLoaded()
{
    m_tree.BindByTag(this, "TreeViewBox");
    m_tree.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_tree.SetSelectionMarker("GUI_DM_HILIT");
    for (int32_t i = 0; i < kButtonCount; ++i) {
        m_aButtons[i].BindByTag(this, pdch::kButtonTags[i]);
    }
    m_xButton.BindByTag(this, "XButton");
    // The icons go on after the binding, as ShowButtonIcons passes over a button that has no
    // model. UpdateButtons then applies the states again, this time to the bound buttons.
    ShowButtonIcons();
    UpdateButtons();
    m_resizeBar.Bind(this, &m_tree);
}

void CPanelDMChooser::Reposition()
{
    CPanel::Reposition();
    m_resizeBar.Reposition();
}

float CPanelDMChooser::GetHeight()
{
    // The creator panel's helper is shared, so both panels take their height from the same model
    // part.
    return CPanelDMCreator::ResizeBarHeight(m_pModel);
}

void CPanelDMChooser::ShowButtonIcons()
{
    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (Gob* l_pModel = m_aButtons[i].GetModel()) {
            CGuiIcon::PutTexture(l_pModel, "gui_replace01", CResRef(pdch::kButtonIcons[i]));
        }
    }
}

void CPanelDMChooser::OnOpened()
{
    // Refresh comes first because it builds the rows and resets the counters that Update walks by.
    Refresh();
    StartUpdates();
}

void CPanelDMChooser::OnClosePressed()
{
    CQDClientApp* l_pApp = pdch::App();
    if (CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        // Toggling closes and deletes this panel, so nothing of it may be used after the call.
        l_pGui->ToggleDmChooser();
    }
}

// ---- Building the tree ----

void CPanelDMChooser::AddAreaItem(uint32_t a_oidArea, const CTavString& a_sText)
{
    // An area item has the area's id as its value and kKindArea as its id; a category has
    // kNoObject as its value and its kind as its id. The lookups below rely on this pairing.
    CGuiTreeNode* l_pArea = m_tree.AddNode(nullptr, a_sText, a_oidArea, kKindArea, 1, CTavString());
    for (int32_t i = 0; i < 4; ++i) {
        m_tree.AddNode(l_pArea, GameTalkTableText(pdch::kCategoryTexts[i]), kNoObject, pdch::kCategoryKinds[i], 1,
                       CTavString());
    }
}

// Every refresh rebuilds the tree from nothing, so that no area is listed twice.
void CPanelDMChooser::Refresh()
{
    // The selection is emptied first because it points to the nodes that DeleteChildren is about
    // to remove.
    m_aSelection.clear();
    m_tree.DeleteChildren(&m_tree.m_root);
    m_aEntries.clear();
    CQDCModule* l_pModule = pdch::Module();
    if (l_pModule != nullptr) {
        for (const auto& r_area : l_pModule->m_aAreas) {
            // An area without a name gets neither a row nor a place in m_aEntries.
            if (!r_area.second.IsEmpty()) {
                AddAreaItem(r_area.first, r_area.second);
                m_aEntries.push_back(r_area.first);
            }
        }
        // Limbo has to be added last, because FindArea and MarkObjectCategoryPending recognise it
        // by its position.
        AddAreaItem(kNoObject, GameTalkTableText(kLimboStrRef));
        ExpandArea(pdch::CurrentAreaId(), 1);
    }
    // The walk restarts, as its old indexes belonged to the deleted rows.
    m_nWalkArea = 0;
    m_nWalkCategory = 0;
    m_fWalkSeconds = 0.0f;
    UpdateButtons();
}

CGuiTreeNode* CPanelDMChooser::FindArea(uint32_t a_oidArea)
{
    // The limbo item shares its value with the categories: it is the last area item.
    if (a_oidArea == kNoObject) {
        const int32_t l_nCount = m_tree.m_root.m_children.num;
        return l_nCount > 0 ? m_tree.m_root.m_children.element[l_nCount - 1] : nullptr;
    }
    return m_tree.FindChildByValue(&m_tree.m_root, a_oidArea);
}

// For kKindArea the area item itself is the answer; other kinds are searched by id among the
// children of the area.
CGuiTreeNode* CPanelDMChooser::FindCategory(uint32_t a_oidArea, int32_t a_nKind)
{
    CGuiTreeNode* l_pArea = FindArea(a_oidArea);
    if (l_pArea == nullptr) {
        return nullptr;
    }
    return a_nKind == kKindArea ? l_pArea : m_tree.FindChildById(l_pArea, a_nKind);
}

// A category and the objects under it share the same m_nId, so the value kNoObject is what tells
// them apart. Limbo's own item has that value too, hence the test against kKindArea.
bool CPanelDMChooser::IsCategory(const CGuiTreeNode* a_pItem)
{
    return a_pItem != nullptr && a_pItem->m_nValue == kNoObject && a_pItem->m_nId != kKindArea;
}

// Climbs until the parent is the root, the node that has no parent itself. An object takes two
// steps, through its category to its area, and an area item takes none. Null and the root give
// nullptr, while an item with a parent gets an area.
CGuiTreeNode* CPanelDMChooser::AreaOf(CGuiTreeNode* a_pItem)
{
    CGuiTreeNode* l_pItem = a_pItem;
    while (l_pItem != nullptr && l_pItem->m_pParent != nullptr && l_pItem->m_pParent->m_pParent != nullptr) {
        l_pItem = l_pItem->m_pParent;
    }
    return l_pItem != nullptr && l_pItem->m_pParent != nullptr ? l_pItem : nullptr;
}

// The suffix is both shown text and state: on a category, a non-empty one means pending to
// MarkCategoryPending and Update. The row text is built from the node, so it has to be set again
// after the change.
void CPanelDMChooser::SetStatus(CGuiTreeNode* a_pItem, const CTavString& a_sStatus)
{
    if (a_pItem == nullptr) {
        return;
    }
    a_pItem->m_sSuffix = a_sStatus;
    m_tree.SetNodeRowText(a_pItem, m_tree.BuildRowText(a_pItem));
}

// Gives 0 when the area has no row, as with one that Refresh left out for its empty name.
int CPanelDMChooser::ExpandArea(uint32_t a_oidArea, int32_t a_bExpanded)
{
    CGuiTreeNode* l_pArea = FindArea(a_oidArea);
    if (l_pArea == nullptr) {
        return 0;
    }
    if (a_bExpanded != 0) {
        m_tree.ExpandNode(l_pArea);
        SetStatus(l_pArea, GameTalkTableText(kOpenedAreaStrRef));
        m_tree.ScrollToShowChildren(l_pArea, -1, 0);
    } else {
        m_tree.Collapse(l_pArea, -1);
        SetStatus(l_pArea, CTavString());
    }
    return 1;
}

// ---- Contents ----

int CPanelDMChooser::AddObjectEntry(uint32_t a_oidArea, int32_t a_nKind, uint32_t a_oidObject,
                                    const CTavString& a_sText)
{
    // Objects hang under a category, so kKindArea is refused here along with an empty text or an
    // unknown area. The new row gets the object's id as its value and the kind of its category as
    // its id.
    CGuiTreeNode* l_pCategory = a_nKind != kKindArea ? FindCategory(a_oidArea, a_nKind) : nullptr;
    if (a_sText.IsEmpty() || l_pCategory == nullptr) {
        return 0;
    }
    m_tree.AddNode(l_pCategory, a_sText, a_oidObject, a_nKind, 0, CTavString());
    return 1;
}

// Must run before the rows below a_pItem are deleted, or m_aSelection would keep pointers to
// removed nodes. a_pItem itself outlives that deletion and so may stay selected. Creatures also
// leave the module's selection set, which would otherwise go on holding them after their rows are
// gone.
void CPanelDMChooser::ForgetSelectedWithin(const CGuiTreeNode* a_pItem)
{
    std::erase_if(m_aSelection, [&](CGuiTreeNode* a_pSelected) {
        if (a_pSelected == a_pItem || !a_pSelected->IsWithin(a_pItem)) {
            return false;
        }
        if (a_pSelected->m_nId == kKindCreature) {
            RemoveFromWorldSelection(a_pSelected->m_nValue);
        }
        return true;
    });
}

int CPanelDMChooser::ClearCategory(uint32_t a_oidArea, int32_t a_nKind)
{
    CGuiTreeNode* l_pItem = FindCategory(a_oidArea, a_nKind);
    if (l_pItem == nullptr) {
        return 0;
    }
    // Dropping the suffix together with the rows ends the pending state, so Update does not ask
    // for this category until something marks it anew.
    const auto l_clear = [&](CGuiTreeNode* a_pCategory) {
        ForgetSelectedWithin(a_pCategory);
        m_tree.DeleteChildren(a_pCategory);
        SetStatus(a_pCategory, CTavString());
    };
    // kKindArea stands for the whole area: its categories are emptied one by one, and the category
    // rows themselves remain.
    if (a_nKind == kKindArea) {
        for (int32_t i = 0; i < l_pItem->m_children.num; ++i) {
            l_clear(l_pItem->m_children.element[i]);
        }
    } else {
        l_clear(l_pItem);
    }
    UpdateButtons();
    m_tree.ScrollToShowChildren(l_pItem, -1, 0);
    return 1;
}

int CPanelDMChooser::RevealCategory(uint32_t a_oidArea, int32_t a_nKind)
{
    CGuiTreeNode* l_pArea = FindArea(a_oidArea);
    CGuiTreeNode* l_pCategory = FindCategory(a_oidArea, a_nKind);
    if (l_pArea == nullptr || l_pCategory == nullptr) {
        return 0;
    }
    m_tree.ExpandNode(l_pArea);
    m_tree.ExpandNode(l_pCategory);
    return 1;
}

int CPanelDMChooser::MarkCategoryPending(uint32_t a_oidArea, int32_t a_nKind)
{
    CGuiTreeNode* l_pCategory = FindCategory(a_oidArea, a_nKind);
    // A category that is already marked keeps its mark, so several commands before the next walk
    // lead to one new request.
    if (l_pCategory == nullptr || !l_pCategory->m_sSuffix.IsEmpty()) {
        return 0;
    }
    // A status text that would read empty still marks the category.
    CTavString l_sPending = GameTalkTableText(kPendingStrRef);
    SetStatus(l_pCategory, l_sPending.IsEmpty() ? CTavString(" *") : l_sPending);
    return 1;
}

// Finds the area through the object: the first area whose category of this kind lists a_oidObject
// gets the mark. An object whose category was not yet filled, or was emptied by collapsing, is not
// found and gives 0.
int CPanelDMChooser::MarkObjectCategoryPending(int32_t a_nKind, uint32_t a_oidObject)
{
    for (int32_t i = 0; i < m_tree.m_root.m_children.num; ++i) {
        CGuiTreeNode* l_pArea = m_tree.m_root.m_children.element[i];
        CGuiTreeNode* l_pCategory = m_tree.FindChildById(l_pArea, a_nKind);
        if (l_pCategory != nullptr && m_tree.FindChildByValue(l_pCategory, a_oidObject) != nullptr) {
            return MarkCategoryPending(i + 1 == m_tree.m_root.m_children.num ? kNoObject : l_pArea->m_nValue,
                                       a_nKind);
        }
    }
    return 0;
}

// ---- Selection ----

void CPanelDMChooser::AddToWorldSelection(uint32_t a_oidObject)
{
    if (CQDCModule* l_pModule = pdch::Module()) {
        l_pModule->m_selectionSet.Change(a_oidObject, CQDCSelectionSet::kAdd, 1);
    }
}

void CPanelDMChooser::RemoveFromWorldSelection(uint32_t a_oidObject)
{
    if (CQDCModule* l_pModule = pdch::Module()) {
        l_pModule->m_selectionSet.Change(a_oidObject, CQDCSelectionSet::kRemove, 1);
    }
}

// Gives 1 when the click leaves the selection as it was and 0 when the item was taken in. With
// multi-selection the first item sets the kind: after a creature, a trigger or a category is
// refused, while another creature is added.
int CPanelDMChooser::OnSelectionChanging(CGuiTreeNode* a_pItem)
{
    if (a_pItem == nullptr) {
        return 1;
    }
    const bool l_bMulti = m_tree.m_bMultiSelect != 0;
    if (l_bMulti && !m_aSelection.empty()) {
        const CGuiTreeNode* l_pFirst = m_aSelection.front();
        if (a_pItem->m_nId != l_pFirst->m_nId || a_pItem->m_nValue == kNoObject || a_pItem->m_nId == kKindArea) {
            return 1;
        }
    }
    // A single selection replaces the old one in the tree and in the world. The clearing has to
    // come before the new item is added below, or it would remove that one as well.
    if (!l_bMulti) {
        for (CGuiTreeNode* l_pSelected : m_aSelection) {
            if (l_pSelected->m_nId == kKindCreature) {
                RemoveFromWorldSelection(l_pSelected->m_nValue);
            }
        }
        m_aSelection.clear();
        if (CQDCModule* l_pModule = pdch::Module()) {
            l_pModule->m_selectionSet.ClearCurrent(1);
        }
    }
    // A second click on a chosen item must not list it twice, since CollectSelected would then put
    // its id into the command twice.
    if (std::find(m_aSelection.begin(), m_aSelection.end(), a_pItem) == m_aSelection.end()) {
        m_aSelection.push_back(a_pItem);
    }
    if (a_pItem->m_nId == kKindCreature && a_pItem->m_nValue != kNoObject) {
        AddToWorldSelection(a_pItem->m_nValue);
    }
    UpdateButtons();
    return 0;
}

int CPanelDMChooser::OnItemDeselected(CGuiTreeNode* a_pItem)
{
    if (a_pItem != nullptr) {
        std::erase(m_aSelection, a_pItem);
        if (a_pItem->m_nId == kKindCreature) {
            RemoveFromWorldSelection(a_pItem->m_nValue);
        }
    }
    UpdateButtons();
    return 0;
}

// With kNoObject as the object, the category itself is selected. An object that is not listed
// leaves the selection as it is; the result is 1 in both cases.
int CPanelDMChooser::SelectObject(uint32_t a_oidArea, int32_t a_nKind, uint32_t a_oidObject)
{
    CGuiTreeNode* l_pCategory = FindCategory(a_oidArea, a_nKind);
    CGuiTreeNode* l_pItem = l_pCategory;
    if (l_pCategory != nullptr && a_oidObject != kNoObject) {
        l_pItem = m_tree.FindChildByValue(l_pCategory, a_oidObject);
    }
    if (l_pItem != nullptr) {
        m_aSelection.assign(1, l_pItem);
        m_tree.SelectNode(l_pItem);
        if (l_pItem->m_nId == kKindCreature && l_pItem->m_nValue != kNoObject) {
            AddToWorldSelection(l_pItem->m_nValue);
        }
    }
    UpdateButtons();
    return 1;
}

// a_bWorldToo decides whether the module's selection set is cleared as well. SelectEntry and the
// find-next command pass 0 and leave the world selection alone.
void CPanelDMChooser::ClearSelection(int32_t a_bWorldToo)
{
    m_aSelection.clear();
    m_tree.SelectNode(nullptr);
    UpdateButtons();
    if (a_bWorldToo != 0) {
        if (CQDCModule* l_pModule = pdch::Module()) {
            l_pModule->m_selectionSet.ClearCurrent(1);
        }
    }
}

// Starts with everything off except the tag search, which needs no selection, then judges the item
// added last. One creature in limbo, for example, enables kill, jump, heal, duplicate, rest,
// invulnerable, immortal, examine and find next, and also limbo unless it is the player's own. Go
// to, possess and impersonate stay off, as they need an area with a real id.
void CPanelDMChooser::UpdateButtons()
{
    for (int32_t& r_bEnabled : m_abEnabled) {
        r_bEnabled = 0;
    }
    m_abEnabled[kTagSearch] = 1;
    if (!m_aSelection.empty()) {
        CGuiTreeNode* l_pItem = m_aSelection.back();
        const bool l_bObject = l_pItem->m_nValue != kNoObject && l_pItem->m_nId != kKindArea;
        const bool l_bCreature = l_bObject && l_pItem->m_nId == kKindCreature;
        CGuiTreeNode* l_pArea = AreaOf(l_pItem);
        const bool l_bUnderRealArea = l_pArea != nullptr && l_pArea->m_nValue != kNoObject;
        const bool l_bSeveral = m_aSelection.size() > 1;
        // Kill also accepts a whole area item, but neither limbo nor a category, as both have the
        // value kNoObject.
        m_abEnabled[kKill] = l_bObject || (l_pItem->m_nId == kKindArea && l_pItem->m_nValue != kNoObject) ? 1 : 0;
        for (Button l_button : {kJump, kHeal, kDuplicate, kRest, kInvulnerable, kImmortal}) {
            m_abEnabled[l_button] = l_bCreature ? 1 : 0;
        }
        m_abEnabled[kLimbo] = l_bCreature && !pdch::IsOwnCreature(l_pItem->m_nValue) ? 1 : 0;
        // Press sends these commands for one item, so they stay off while several are selected.
        if (!l_bSeveral) {
            m_abEnabled[kGoto] = (l_pItem->m_nId == kKindArea && l_pItem->m_nValue != kNoObject) ||
                                         (l_bObject && l_bUnderRealArea)
                                     ? 1
                                     : 0;
            m_abEnabled[kPossess] = l_bCreature && l_bUnderRealArea ? 1 : 0;
            m_abEnabled[kImpersonate] = m_abEnabled[kPossess];
            m_abEnabled[kExamine] = l_bCreature || (l_bObject && l_pItem->m_nId == kKindTrigger) ? 1 : 0;
            m_abEnabled[kFindNext] = l_bObject ? 1 : 0;
        }
    }
    for (int32_t i = 0; i < kButtonCount; ++i) {
        m_aButtons[i].SetEnabled(m_abEnabled[i]);
    }
}

// ---- Tree notices ----

int CPanelDMChooser::OnItemOpened(CGuiTreeNode* a_pItem)
{
    // Areas and objects need no request; a category asks for its contents. Under limbo the area
    // value sent is kNoObject.
    if (!IsCategory(a_pItem)) {
        return 0;
    }
    CGuiTreeNode* l_pArea = AreaOf(a_pItem);
    if (CQDCMessage* l_pMessage = pdch::Message(); l_pMessage != nullptr && l_pArea != nullptr) {
        l_pMessage->SendDMListRequest(l_pArea->m_nValue, a_pItem->m_nId);
    }
    return 0;
}

// Collapsing a category throws its rows away, so that opening it asks for a fresh list. Collapsing
// an area does the same for its categories by calling itself on them.
int CPanelDMChooser::OnItemClosed(CGuiTreeNode* a_pItem)
{
    if (a_pItem == nullptr) {
        return 0;
    }
    if (IsCategory(a_pItem)) {
        ForgetSelectedWithin(a_pItem);
        m_tree.DeleteChildren(a_pItem);
        SetStatus(a_pItem, CTavString());
        UpdateButtons();
        return 0;
    }
    for (int32_t i = 0; i < a_pItem->m_children.num; ++i) {
        OnItemClosed(a_pItem->m_children.element[i]);
    }
    return 0;
}

// Categories and areas have no object behind them and give nullptr, as does an id the client
// cannot resolve.
CQDCObject* ClientObjectOf(const CGuiTreeNode* a_pItem)
{
    CQDClientApp* l_pApp = pdch::App();
    if (l_pApp == nullptr || a_pItem == nullptr || a_pItem->m_nValue == CPanelDMChooser::kNoObject ||
        a_pItem->m_nId == CPanelDMChooser::kKindArea) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_pItem->m_nValue);
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

int CPanelDMChooser::OnItemHovered(CGuiTreeNode* a_pItem)
{
    if (CQDCObject* l_pObject = ClientObjectOf(a_pItem)) {
        // OnItemLeft has to clear the same layer, or the yellow would stay on the object.
        l_pObject->SetHighlight(1.0f, 1.0f, 0.0f, kHoverLayer, 0);
    }
    return 0;
}

int CPanelDMChooser::OnItemLeft(CGuiTreeNode* a_pItem)
{
    if (CQDCObject* l_pObject = ClientObjectOf(a_pItem)) {
        l_pObject->ClearHighlight(kHoverLayer);
    }
    return 0;
}

// ---- The walk ----

int32_t CPanelDMChooser::Update(float a_fSeconds)
{
    m_fLastStep = a_fSeconds;
    // Step times add up until a full second has passed, and then the count restarts at zero. A
    // single step of 2.5 seconds thus gives one walk, and the surplus is dropped.
    m_fWalkSeconds += a_fSeconds;
    if (m_fWalkSeconds < 1.0f) {
        return 0;
    }
    m_fWalkSeconds = 0.0f;
    const int32_t l_nAreas = m_tree.m_root.m_children.num;
    // Both indexes are members and outlive the call, so the walk goes on where the last request
    // stopped it.
    for (; m_nWalkArea < l_nAreas; ++m_nWalkArea, m_nWalkCategory = 0) {
        CGuiTreeNode* l_pArea = m_tree.m_root.m_children.element[m_nWalkArea];
        for (; m_nWalkCategory < l_pArea->m_children.num; ++m_nWalkCategory) {
            CGuiTreeNode* l_pCategory = l_pArea->m_children.element[m_nWalkCategory];
            if (l_pCategory->m_sSuffix.IsEmpty()) {
                continue;
            }
            SetStatus(l_pCategory, CTavString());
            // A collapsed category loses its mark without a request, because OnItemOpened asks for
            // the list when it is opened again.
            if (l_pCategory->m_bExpanded != 0) {
                if (CQDCMessage* l_pMessage = pdch::Message()) {
                    l_pMessage->SendDMListRequest(l_pArea->m_nValue, l_pCategory->m_nId);
                }
                // The return skips the loop's own increment, so the step is made by hand. After
                // category 1 the next walk begins at 2; after category 3 it begins at 4, which
                // ends the inner loop at once and moves on to the next area.
                ++m_nWalkCategory;
                return 0;
            }
        }
    }
    // The end was reached without a request, so the next walk starts over at the first area.
    m_nWalkArea = 0;
    m_nWalkCategory = 0;
    return 0;
}

// ---- Buttons ----

std::vector<uint32_t> CPanelDMChooser::CollectSelected(bool a_bCreaturesOnly)
{
    // Gathering the ids also marks their categories as pending, since the command about to go out
    // may change those lists. Limbo and category rows drop out by their value kNoObject.
    std::vector<uint32_t> l_ids;
    for (CGuiTreeNode* l_pItem : m_aSelection) {
        if (l_pItem->m_nValue == kNoObject || (a_bCreaturesOnly && l_pItem->m_nId != kKindCreature)) {
            continue;
        }
        l_ids.push_back(l_pItem->m_nValue);
        if (l_pItem->m_pParent != nullptr && l_pItem->m_pParent->m_sSuffix.IsEmpty()) {
            // AreaOf cannot give nullptr here, because the item is known to have a parent.
            CGuiTreeNode* l_pArea = AreaOf(l_pItem);
            const uint32_t l_oidArea = l_pArea == FindArea(kNoObject) ? kNoObject : l_pArea->m_nValue;
            MarkCategoryPending(l_oidArea, l_pItem->m_nId);
        }
    }
    return l_ids;
}

void CPanelDMChooser::SendOnSelected(uint8_t a_nMinor, bool a_bCreaturesOnly)
{
    CQDCMessage* l_pMessage = pdch::Message();
    // Leaving before CollectSelected runs keeps categories from being marked for a command that
    // cannot be sent.
    if (l_pMessage == nullptr) {
        return;
    }
    const std::vector<uint32_t> l_ids = CollectSelected(a_bCreaturesOnly);
    // The filter may leave nothing, for instance when just a category row is selected; then no
    // message goes out.
    if (!l_ids.empty()) {
        l_pMessage->SendDMCommandOnSelected(a_nMinor, l_ids);
    }
}

void CPanelDMChooser::Press(Button a_button)
{
    // The range test guards the array index that follows it. A disabled button is refused here
    // too, so a call from code obeys the rules of UpdateButtons.
    if (a_button < 0 || a_button >= kButtonCount || m_abEnabled[a_button] == 0) {
        return;
    }
    CQDCMessage* l_pMessage = pdch::Message();
    CGuiTreeNode* l_pFirst = m_aSelection.empty() ? nullptr : m_aSelection.front();
    switch (a_button) {
    case kKill:
        SendOnSelected(33, false);
        break;
    case kHeal:
        SendOnSelected(32, true);
        break;
    case kRest:
        SendOnSelected(37, true);
        break;
    case kInvulnerable:
        SendOnSelected(36, true);
        break;
    case kImmortal:
        SendOnSelected(50, true);
        break;
    case kLimbo:
        SendOnSelected(38, true);
        // CollectSelected has marked the lists the creatures leave; limbo's creature list, where
        // they arrive, is marked here.
        MarkCategoryPending(kNoObject, kKindCreature);
        break;
    case kGoto:
        if (l_pMessage != nullptr && l_pFirst != nullptr) {
            l_pMessage->SendDungeonMasterObjectCommand(34, l_pFirst->m_nValue);
            // A move can change the creature list of the area left and of the one reached, so both
            // are marked. If they are the same area, the second call finds the mark and does
            // nothing.
            MarkCategoryPending(pdch::CurrentAreaId(), kKindCreature);
            if (CGuiTreeNode* l_pArea = AreaOf(l_pFirst)) {
                MarkCategoryPending(l_pArea->m_nValue, kKindCreature);
            }
        }
        break;
    case kExamine:
        if (l_pMessage != nullptr && l_pFirst != nullptr) {
            l_pMessage->SendInputMinor5(l_pFirst->m_nValue);
        }
        break;
    case kPossess:
    case kImpersonate:
    case kDuplicate:
        if (l_pMessage != nullptr && l_pFirst != nullptr) {
            const uint8_t l_nMinor = a_button == kPossess ? 35 : (a_button == kImpersonate ? 41 : 43);
            l_pMessage->SendDungeonMasterObjectCommand(l_nMinor, l_pFirst->m_nValue);
            // The mark has to be set before the possess branch below, which ends with the chooser
            // closed.
            MarkObjectCategoryPending(l_pFirst->m_nId, l_pFirst->m_nValue);
            if (a_button == kPossess) {
                // The game master now plays the creature: the creator and this chooser make way.
                // Closing deletes this panel, so nothing of it is touched afterwards.
                CQDClientApp* l_pApp = pdch::App();
                if (CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
                    if (l_pGui->m_pDMCreator != nullptr) {
                        l_pGui->ToggleDmCreator();
                    }
                    l_pGui->ToggleDmChooser();
                }
                return;
            }
        }
        break;
    case kFindNext:
        if (l_pMessage != nullptr && l_pFirst != nullptr) {
            l_pMessage->SendDungeonMasterObjectCommand(39, l_pFirst->m_nValue);
            ClearSelection(0);
        }
        break;
    case kJump: {
        // Ids are kept instead of tree nodes, because the pick ends later and a new list may have
        // deleted the rows by then. Nothing is sent until OnJumpPicked.
        m_aJumpers.clear();
        for (CGuiTreeNode* l_pItem : m_aSelection) {
            if (l_pItem->m_nId == kKindCreature && l_pItem->m_nValue != kNoObject) {
                m_aJumpers.push_back(l_pItem->m_nValue);
            }
        }
        m_picker.Cancel();
        m_picker.ClearTargetKinds();
        m_picker.AddTargetKind(pdch::kGround, pdch::kCursorAccepted);
        m_picker.AddTargetKind(pdch::kTriggerTarget, pdch::kCursorAccepted);
        m_picker.m_nDefaultCursor = pdch::kCursorPointer;
        // Both position callbacks store into the same point, so a click on the ground and one on a
        // trigger are handled alike.
        m_picker.m_onSpot.Set(this, &CPanelDMChooser::StoreJumpSpot);
        m_picker.m_onObjectPosition.Set(this, &CPanelDMChooser::StoreJumpSpot);
        m_picker.m_onComplete.Set(this, &CPanelDMChooser::OnJumpPicked);
        CGuiIcon l_icon{CResRef("DM_goto")};
        m_picker.SetAttachedIcon(&l_icon);
        m_picker.Begin();
        break;
    }
    case kTagSearch: {
        auto* l_pSearch = new CPanelDMSearchByTag();
        l_pSearch->OpenOnTop();
        break;
    }
    default:
        break;
    }
}

void CPanelDMChooser::StoreJumpSpot(float a_fX, float a_fY, float a_fZ)
{
    m_vJumpPoint = Vector{a_fX, a_fY, a_fZ};
}

// Relies on StoreJumpSpot having set m_vJumpPoint. The destination is the area that is current
// now, which need not be the one at the press of the button. One creature goes out as a single
// jump, two or more as a group.
void CPanelDMChooser::OnJumpPicked(int32_t /*a_nValue*/)
{
    CQDCMessage* l_pMessage = pdch::Message();
    const uint32_t l_oidArea = pdch::CurrentAreaId();
    if (l_pMessage == nullptr || m_aJumpers.empty()) {
        return;
    }
    if (m_aJumpers.size() == 1) {
        l_pMessage->SendDMJumpObject(l_oidArea, m_vJumpPoint, m_aJumpers.front());
    } else {
        l_pMessage->SendDMGroupJump(l_oidArea, m_vJumpPoint, m_aJumpers);
    }
    // First the lists that still show the creatures are marked, then the one at the destination.
    // For a creature that jumps within its area the last call finds the mark already set.
    for (uint32_t l_oid : m_aJumpers) {
        MarkObjectCategoryPending(kKindCreature, l_oid);
    }
    MarkCategoryPending(l_oidArea, kKindCreature);
}

// ---- The flat list the protocol code fills ----

void CPanelDMChooser::EmptyNode(uint32_t a_oidArea, int32_t a_nCategory)
{
    // Entries and tree rows are emptied together, as AddNodeEntry fills both.
    std::erase_if(m_aNodeEntries, [&](const CNodeEntry& a_entry) {
        return a_entry.m_oidArea == a_oidArea && a_entry.m_nCategory == a_nCategory;
    });
    ClearCategory(a_oidArea, a_nCategory);
}

void CPanelDMChooser::AddNodeEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject,
                                   const CTavString& a_sLabel, const CTavString& a_sStatus)
{
    // The entry is stored even if AddObjectEntry then refuses the row for an empty text or a
    // category that is not in the tree. Label and status are joined into the row's text, so the
    // status does not become a suffix.
    m_aNodeEntries.push_back({a_oidArea, a_nCategory, a_oidObject, a_sLabel, a_sStatus});
    AddObjectEntry(a_oidArea, a_nCategory, a_oidObject, a_sLabel + a_sStatus);
}

void CPanelDMChooser::SelectEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject)
{
    m_oidSelectedArea = a_oidArea;
    m_nSelectedCategory = a_nCategory;
    m_oidSelected = a_oidObject;
    // kNoObject with a negative category means that nothing is selected. kNoObject with a real
    // category means limbo and goes on to be revealed.
    if (a_oidArea == kNoObject && a_nCategory < 0) {
        ClearSelection(0);
        return;
    }
    // The area and category are opened first, so that the selected row is not left hidden inside a
    // collapsed item.
    RevealCategory(a_oidArea, a_nCategory);
    SelectObject(a_oidArea, a_nCategory, a_oidObject);
}
