/*
 * Runs the inventory panel, where a paged item grid stays in place while the equipment boxes and
 * the view of an open container take turns. Texts, page and container state are kept in members,
 * so they can be set before the models exist; OnModelLoaded binds the widgets once and applies
 * that state, and m_bBound tells the other methods whether widgets may be touched. Player actions
 * mostly go out through the client message object. SetOpen sends its own messages when it closes
 * the panel, while OnClose sends them for closes that come by another way.
 */
#include "clientgui/panelinventory.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelstacksplit.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

#include <string>

namespace panelinventory {

// Gives an empty string both without a talk table and when the fetch fails, so callers that need a
// text must bring their own fallback.
CTavString TalkText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// The box names by slot bit, bit 0 first.
constexpr const char* kBoxNames[CPanelInventory::kEquipmentBoxes] = {
    "HelmetBox", "ArmorBox", "BootBox",   "GauntletBox", "RightWeaponBox", "LeftWeaponBox", "CloakBox",
    "RingBox1",  "RingBox2", "AmuletBox", "BeltBox",     "AmmoBox3",       "AmmoBox1",      "AmmoBox2",
};
// ClearEquipmentBoxesOf walks this many bits; a bit for which GetEquipmentBox gives null is
// skipped.
constexpr int kSlotBits = 18;

// The box index of a slot bit that has a box; -1 otherwise.
int BoxIndex(uint32_t a_nSlotBit)
{
    // The match is exact, so the argument must be one single bit: 0x4 gives index 2, "BootBox",
    // while 0x3 has two bits set and gives -1.
    for (int i = 0; i < CPanelInventory::kEquipmentBoxes; ++i) {
        if (a_nSlotBit == (1u << i)) {
            return i;
        }
    }
    return -1;
}

}  // namespace panelinventory

CPanelInventory::CPanelInventory(CQDClientApp* a_pApp, int32_t a_bOwn)
    : m_pApp(a_pApp), m_bOwn(a_bOwn),
      m_ownBoxes(this, kBoxColumns, kBoxRows), m_containerGrid(this, kContainerColumns, kContainerRows)
{
    SetLayoutName("INV_PANEL");
    // The panel hears its own notices: shown again, it chains its tabs' models anew.
    RegisterWithRoot();
    m_ownBoxes.m_pApp = a_pApp;
    m_containerGrid.m_pApp = a_pApp;
    // Both grids and the equipment boxes must agree on the own or the other kind, so one flag
    // picks all of them. SetCreatureMode sets the same three kinds together.
    m_ownBoxes.SetKind(a_bOwn != 0 ? itemkind::kInventory : itemkind::kOtherInventory);
    m_containerGrid.SetKind(a_bOwn != 0 ? itemkind::kContainer : itemkind::kOtherContainer);
    for (int i = 0; i < kEquipSlotRows; ++i) {
        CGuiEquipBox& r_box = m_equip.m_aBoxes[i];
        // Box i belongs to row i of g_aEquipSlotTable. Build binds its tag by the same index and
        // GetEquipBox returns the box of the row it found, so the two arrays must stay in step.
        r_box.SetSlot(g_aEquipSlotTable[i].m_nSlotMask, i);
        r_box.m_pApp = a_pApp;
        r_box.m_nKind = a_bOwn != 0 ? itemkind::kEquip : itemkind::kOtherEquip;
    }
}

CPanelInventory::~CPanelInventory()
{
    // The members are destroyed after this body has run, so the grids and boxes go with no hover
    // owner left to call.
    SetItemCallbacks(nullptr, nullptr);
}

// ---- The layout ----

CPanelInventoryEquip::CPanelInventoryEquip()
{
    SetLayoutName("INV_EQUIP");
}

void CPanelInventoryEquip::Build()
{
    if (m_pModel == nullptr) {
        LoadLayoutFile();
    }
    m_nameLabel.BindByTag(this, "TGuiLabel");
    m_armorClassLabel.BindByTag(this, "ArmorClassLabel");
    for (int i = 0; i < kEquipSlotRows; ++i) {
        m_aBoxes[i].BindByTag(this, g_aEquipSlotTable[i].m_pTag);
        m_aBoxes[i].SetSlot(g_aEquipSlotTable[i].m_nSlotMask, i);
        // Items can be put into the boxes before their models exist. After binding, the stored
        // item is set again together with its dimmed state, so that the new model shows it; a box
        // without an item gets its empty icon instead.
        if (m_aBoxes[i].GetItem() == CGuiEquipBox::kNoItem) {
            m_aBoxes[i].ShowEmptyIcon();
        } else {
            m_aBoxes[i].SetItem(m_aBoxes[i].GetItem(), m_aBoxes[i].IsDimmed());
        }
    }
    BuildFromLayout();
}

CPanelInventoryContainer::CPanelInventoryContainer()
{
    SetLayoutName("INV_CONTAINER");
}

CPanelInventoryContainer::~CPanelInventoryContainer()
{
    // The view owns its picture. ShowContainerPicture follows the same rule and deletes the old
    // picture before it makes the next.
    delete m_pPicture;
    m_pPicture = nullptr;
}

// The grid is a member of CPanelInventory and not of this view, but its model hangs on this view's
// "repository" node, so the view's layout must be loaded before the grid is attached.
void CPanelInventoryContainer::Build(CGuiItemGrid& r_grid)
{
    if (m_pModel == nullptr) {
        LoadLayoutFile();
    }
    m_closeButton.BindByTag(this, "CloseButton");
    m_pageLabel.BindByTag(this, "Label");
    m_titleLabel.BindByTag(this, "Title");
    m_rightButton.BindByTag(this, "RightButton");
    m_leftButton.BindByTag(this, "LeftButton");
    m_xButton.BindByTag(this, "XButton");
    r_grid.LoadModel("INV_BOX_7X5");
    r_grid.AttachToNode(this, "repository");
    BuildFromLayout();
}

void CPanelInventory::OnModelLoaded()
{
    // The binding may run only once: a second pass would add the same tabs to m_tabs again and
    // attach the grids anew.
    if (m_bBound != 0 || m_pModel == nullptr) {
        return;
    }
    // Set before the rest of the setup, since ShowLabels and the widget part of SetContainerPages,
    // both called below, do nothing while the flag is 0.
    m_bBound = 1;
    m_inspectButton.BindByTag(this, "InspectButton");
    m_inspectButton.SetClickCallback(this, &CPanelInventory::OnInspectClicked);
    m_closeButton.BindByTag(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelInventory::OnCloseButton);
    m_goldButton.BindByTag(this, "GoldButton");
    m_goldButton.m_nTooltipStrRef = 7059;
    m_goldButton.m_pApp = m_pApp;
    m_goldButton.SetClickCallback(this, &CPanelInventory::OnGoldClicked);
    m_goldLabel.BindByTag(this, "GPLabel");
    m_maxWeightLabel.BindByTag(this, "MaxWeightLabel");
    m_weightLabel.BindByTag(this, "WeightLabel");

    m_ownBoxes.LoadModel("INV_BOX_10X6");
    m_ownBoxes.AttachToNode(this, "repository");
    m_ownBoxes.SetSize(kBoxColumns, kBoxRows);

    m_equip.Build();
    m_equip.AttachToNode(this, "Equip");
    m_container.Build(m_containerGrid);
    m_containerGrid.SetSize(kContainerColumns, kContainerRows);
    m_container.AttachToNode(this, "Container");
    m_container.m_closeButton.SetClickCallback(this, &CPanelInventory::OnContainerClose);
    m_container.m_xButton.SetClickCallback(this, &CPanelInventory::OnCloseButton);
    m_container.m_rightButton.SetClickCallback(this, &CPanelInventory::OnContainerRight);
    m_container.m_leftButton.SetClickCallback(this, &CPanelInventory::OnContainerLeft);
    // ShowContainer may have run before the models existed and then only set members. Here the
    // stored flag decides which of the two views just attached comes off again, so that only one
    // is on screen.
    if (m_bContainerShown != 0) {
        m_equip.DislodgeModel();
        ShowContainerPicture(m_oidListedContainer);
    } else {
        m_container.DislodgeModel();
    }
    // Called with the panel's own stored values, to bring the newly bound page label and arrow
    // buttons in line with them.
    SetContainerPages(m_bContainerPagesShown, m_nContainerPages);

    for (int i = 0; i < kPages; ++i) {
        m_aTabs[i].LoadModel("CTL_INV_BTN_TAB");
        m_aTabs[i].m_text.SetFont(GuiDialogFont());
        // Pages count from 0 but the tabs read from 1, so page 0 is labelled "1".
        m_aTabs[i].m_text.SetText(CTavString(std::to_string(i + 1).c_str()));
        // The first tab hangs on the panel itself and the later ones are chained behind it, so it
        // has to be added first.
        if (i == 0) {
            m_tabs.Add(&m_aTabs[i]);
            m_tabs.HangFirstOnTabs(this);
        } else {
            m_tabs.AddChained(&m_aTabs[i]);
        }
    }
    // The stored page is selected before the callback is set. The other way round, restoring the
    // tab could run OnTabSelected, which clears the grid and sends a page message.
    m_tabs.Select(static_cast<int32_t>(m_nPage));
    m_tabs.SetSelectionCallback(this, &CPanelInventory::OnTabSelected);
    // SetCreatureMode can clear this flag before the models exist; it leaves the widgets alone
    // then, and they are taken off here.
    if (m_bGoldShown == 0) {
        m_goldLabel.DislodgeModel();
        m_goldButton.DislodgeModel();
    }
    ShowLabels();
}

void CPanelInventory::OnParentEvent(uint32_t a_nNotice)
{
    if (a_nNotice == kNoticeShownAgain && m_bBound != 0) {
        m_tabs.RechainModels(1);
    }
}

void CPanelInventory::SetItemCallbacks(void* a_pOwner, CGuiItemGrid::HoverCallback a_pCallback)
{
    m_ownBoxes.SetHoverDelegate(a_pOwner, a_pCallback);
    m_containerGrid.SetHoverDelegate(a_pOwner, a_pCallback);
    for (CGuiEquipBox& r_box : m_equip.m_aBoxes) {
        r_box.SetHoverDelegate(a_pOwner, a_pCallback);
    }
}

void CPanelInventory::ShowLabels()
{
    // Before binding the texts simply wait in their members; OnModelLoaded calls this method at
    // its end to bring them on screen.
    if (m_bBound == 0) {
        return;
    }
    m_equip.m_nameLabel.m_text.SetText(m_sNameLabel);
    m_equip.m_armorClassLabel.m_text.SetText(m_sArmorClassLabel);
    m_goldLabel.m_text.SetText(m_sGoldLabel);
    m_weightLabel.m_text.SetText(m_sWeightLabel);
    m_maxWeightLabel.m_text.SetText(m_sMaxWeightLabel);
    m_container.m_pageLabel.m_text.SetText(m_sContainerPageLabel);
    m_container.m_titleLabel.m_text.SetText(m_sContainerTitle);
}

// Replaces picture and title of the container view. An object known as an item gives its name and
// the large model of its icon; any other object gets a portrait model, textured with the portrait
// if it is a creature. The item lookup comes first, so the portrait way is taken only when it
// finds nothing.
void CPanelInventory::ShowContainerPicture(uint32_t a_oidObject)
{
    delete m_container.m_pPicture;
    m_container.m_pPicture = nullptr;
    m_sContainerTitle = CTavString();
    // Without an object the old picture is already gone and the title empty, and ShowLabels
    // carries the empty title to the screen.
    if (m_pApp == nullptr || a_oidObject == kNoObject) {
        ShowLabels();
        return;
    }
    CTavString l_sName;
    if (CQDCItem* l_pItem = m_pApp->GetClientItem(a_oidObject)) {
        l_sName = l_pItem->GetDisplayName(1);
        if (CGuiIcon* l_pIcon = l_pItem->GetIcon()) {
            m_container.m_pPicture = l_pIcon->CreateLargeModel();
        }
    } else {
        l_sName = m_pApp->GetObjectName(a_oidObject);
        CResRef l_cPortrait;
        // A placeable's picture is the portrait model without a portrait of its own.
        if (CQDCCreature* l_pCreature = m_pApp->GetClientCreature(a_oidObject)) {
            l_cPortrait = l_pCreature->GetPortraitResRef(3);
        }
        m_container.m_pPicture = NewGob("CTL_RA_PORTRAIT", "", nullptr);
        if (m_container.m_pPicture != nullptr) {
            SetPortraitTexture(m_container.m_pPicture, l_cPortrait);
        }
    }
    if (m_container.m_pPicture != nullptr) {
        // The picture is a bare model and not a GUI object, so the GUI tag and the view it belongs
        // to are written into its user data by hand before it is attached.
        m_container.m_pPicture->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        m_container.m_pPicture->SetUserData(&m_container);
        AttachGuiModel(m_container.m_pPicture, m_container.m_pModel, "icon");
    }
    // An object without a name still gets a title, from the talk table.
    m_sContainerTitle = l_sName.IsEmpty() ? panelinventory::TalkText(6685) : l_sName;
    ShowLabels();
}

// ---- Buttons ----

void CPanelInventory::OnInspectClicked()
{
    // AddTargetKind adds to what the picker already holds, so the kinds of an earlier pick are
    // cleared first.
    m_picker.ClearTargetKinds();
    m_picker.AddTargetKind(6, 17);
    m_picker.m_nDefaultCursor = 19;
    const CGuiIcon l_icon{CResRef("IR_EXAMINE")};
    m_picker.SetAttachedIcon(&l_icon);
    // The handler is set before Begin, so that a pick finds it in place.
    m_picker.m_onObject.Set(this, &CPanelInventory::OnInspectPicked);
    m_picker.Begin();
}

void CPanelInventory::OnInspectPicked(uint32_t a_oidObject)
{
    OpenItemExamine(a_oidObject);
}

void CPanelInventory::OnGoldClicked()
{
    const CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    // The split panel starts from the player creature's gold, or from 0 without such a creature.
    // The chosen amount comes back later through OnGoldAmount, not as a result of this call.
    auto* l_pSplit = new CPanelStackSplit(l_pPlayer != nullptr ? static_cast<int32_t>(l_pPlayer->m_nGold) : 0);
    l_pSplit->Show();
    l_pSplit->m_title.m_text.SetTextByStrRef(63448);
    l_pSplit->SetAmountCallback(this, &CPanelInventory::OnGoldAmount);
}

void CPanelInventory::OnGoldAmount(int32_t a_nAmount)
{
    // An amount of 0 or less starts no drag, which also covers a split panel opened with no gold.
    if (a_nAmount >= 1) {
        CGuiGoldDrag::Start(a_nAmount);
    }
}

int CPanelInventory::OnTabSelected(int32_t a_nTab)
{
    // Returns 0 for a tab that has no page and 1 once the page has changed.
    if (a_nTab < 0 || a_nTab >= kPages) {
        return 0;
    }
    m_nPage = static_cast<uint32_t>(a_nTab);
    m_ownBoxes.SetPage(m_nPage);
    // The old page's items are cleared at once, so that they do not stay on screen under the newly
    // chosen tab while the page message is on its way.
    m_ownBoxes.Clear();
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendInventoryPage(static_cast<uint8_t>(a_nTab), m_bOwnMode);
    }
    return 1;
}

// Only sends the message. The view itself stays as it is until ShowContainer is called with
// a_bOpen 0.
void CPanelInventory::OnContainerClose()
{
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendInputMinor11(m_oidListedContainer, 0, 0);
    }
}

// ---- The gold button as a drop target ----

int32_t CGuiGoldButton::OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* /*a_pHit*/)
{
    CItemDragSource l_source;
    // Anything but a drop with a readable item source goes back with its flags unchanged, which
    // means that this button did not accept it.
    if ((a_nFlags & itemkind::kDropped) == 0 || !ReadItemDragSource(a_pTracker, l_source)) {
        return a_nFlags;
    }
    return NegotiateDrop(a_nFlags, l_source);
}

int32_t CGuiGoldButton::NegotiateDrop(int32_t a_nFlags, const CItemDragSource& a_source)
{
    using namespace itemkind;
    constexpr uint32_t kBaseItemGold = 76;
    if ((a_nFlags & kDropped) == 0 || a_source.m_nKind == kBarter) {
        return a_nFlags;
    }
    // The drop is judged by the item's base type, so an item the client does not know is left
    // alone just like one that is not gold.
    const CQDCItem* l_pItem = GetClientItemById(a_source.m_oidItem);
    if (l_pItem == nullptr || l_pItem->m_nBaseItem != kBaseItemGold) {
        return a_nFlags;
    }
    // A button whose m_pApp was not set falls back to the global client application.
    CQDClientApp* l_pApp = m_pApp != nullptr ? m_pApp : GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // Gold from a container and gold from the world go out by different messages. Both branches
    // add kAccepted and kMoveSent to the incoming flags; a source of any other kind falls through
    // to the end and is not accepted here.
    if (a_source.m_nKind == kContainer || a_source.m_nKind == kOtherContainer) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace9(a_source.m_oidItem, kNoObject, 255, 255);
        }
        return a_nFlags | kAccepted | kMoveSent;
    }
    if (a_source.m_nKind == kWorldItem) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace5(a_source.m_oidItem, kNoObject, 255, 255);
        }
        return a_nFlags | kAccepted | kMoveSent;
    }
    return a_nFlags;
}

CGuiEquipmentBox* CPanelInventory::GetEquipmentBox(uint32_t a_nSlotBit)
{
    // Stricter than GetEquipBox, which takes any mask that overlaps a slot. The two ring bits
    // together, 0x80 | 0x100 = 0x180, give null here, while GetEquipBox would return the first
    // table row that covers either of them.
    return panelinventory::BoxIndex(a_nSlotBit) < 0 ? nullptr : GetEquipBox(a_nSlotBit);
}

CGuiEquipBox* CPanelInventory::GetEquipBox(uint32_t a_nSlotMask, int32_t* r_pIndex)
{
    for (int i = 0; i < kEquipSlotRows; ++i) {
        // When the mask covers several slots, the first matching row of the table wins, so the
        // table's order matters.
        if ((g_aEquipSlotTable[i].m_nSlotMask & a_nSlotMask) != 0) {
            if (r_pIndex != nullptr) {
                *r_pIndex = i;
            }
            return &m_equip.m_aBoxes[i];
        }
    }
    // Without a match the index is one past the last row and must not be used to reach a box.
    if (r_pIndex != nullptr) {
        *r_pIndex = kEquipSlotRows;
    }
    return nullptr;
}

void CPanelInventory::ClearFitOutlines()
{
    for (CGuiEquipBox& r_box : m_equip.m_aBoxes) {
        r_box.HideFitOutline();
    }
}

void CPanelInventory::ShowFitOutlines(uint32_t a_oidItem)
{
    for (CGuiEquipBox& r_box : m_equip.m_aBoxes) {
        r_box.ShowFitOutline(a_oidItem);
    }
}

void CPanelInventory::SetEquipBoxesEnabled(int32_t a_bEnabled)
{
    for (CGuiEquipBox& r_box : m_equip.m_aBoxes) {
        r_box.SetEnabled(a_bEnabled);
    }
}

int32_t CPanelInventory::IsItemShown(uint32_t a_oidItem)
{
    const CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    // The item's own column and row say where to look and the id found there decides, so an item
    // that lies elsewhere at the same position gives no false hit.
    if (m_ownBoxes.GetItemAt(l_pItem->m_nGridColumn, l_pItem->m_nGridRow) == a_oidItem) {
        return 1;
    }
    if (m_bContainerShown != 0 && m_containerGrid.GetItemAt(l_pItem->m_nGridColumn, l_pItem->m_nGridRow) == a_oidItem) {
        return 1;
    }
    // The equipment boxes are searched only when the panel's creature possesses the item.
    if (l_pItem->m_oidPossessor == m_oidCreature) {
        for (const CGuiEquipBox& r_box : m_equip.m_aBoxes) {
            if (r_box.GetItem() == a_oidItem) {
                return 1;
            }
        }
    }
    return 0;
}

void CPanelInventory::Toggle()
{
    if (!IsOpen()) {
        const CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
        // The block applies to opening only: a panel that is already open can be closed whatever
        // the player's associate type is. The player gets a chat line instead of the panel.
        if (l_pPlayer != nullptr && l_pPlayer->m_nAssociateType == kBlockedAssociateKind) {
            if (CQDGuiInGame* l_pHud = m_pApp->GetGuiInGame()) {
                CGuiChatLine l_line;
                l_line.m_sText = panelinventory::TalkText(kBlockedStrRef);
                l_line.m_nType = 0x10000000;
                l_pHud->GetChatWindow().AddLine(l_line);
            }
            m_nBlockedOpens += 1;
            return;
        }
    }
    // kNoObject lets SetOpen choose the player's own creature when opening.
    SetOpen(IsOpen() ? 0 : 1, 1, kNoObject);
}

void CPanelInventory::SetOpen(int32_t a_bOpen, int32_t a_bSend, uint32_t a_oidCreature)
{
    const uint32_t l_oidPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreatureId() : kNoObject;
    if (a_bOpen != 0) {
        const uint32_t l_oidCreature = a_oidCreature != kNoObject ? a_oidCreature : l_oidPlayer;
        // Opening again for the creature already shown does nothing and sends nothing. For another
        // creature the open panel stays open and only changes its content.
        if (IsOpen() && l_oidCreature == m_oidCreature) {
            return;
        }
        m_oidCreature = l_oidCreature;
        if (!IsOpen()) {
            Open();
        }
        if (CQDGuiInGame* l_pHud = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr) {
            l_pHud->DockPanel(this, CQDGuiInGame::kDockPanel);
        }
        SetCreature(m_oidCreature);
    } else {
        if (!IsOpen()) {
            return;
        }
        // An open container goes first, with a message of its own that does not depend on a_bSend.
        // A close with a_bSend set therefore runs ShowContainer, SendContainerOpen, Close and last
        // SendInventoryPanelOpen.
        if (m_bContainerShown != 0) {
            CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
            ShowContainer(0, 1, 0, kNoObject);
            if (l_pMessage != nullptr) {
                l_pMessage->SendContainerOpen(kNoObject);
            }
        }
        // This result makes OnClose return at once; otherwise the closing would be reported there
        // and again below.
        Close(kResultSetOpen);
    }
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (a_bSend != 0 && l_pMessage != nullptr) {
        l_pMessage->SendInventoryPanelOpen(a_bOpen != 0 ? 1 : 0, m_oidCreature);
    }
}

void CPanelInventory::SetCreature(uint32_t a_oidCreature)
{
    // The labels are formatted first because SetCreatureMode ends with ShowLabels, which puts the
    // new texts on screen.
    FormatCreatureLabels(a_oidCreature);
    SetCreatureMode(a_oidCreature);
}

// Only fills the text members, so a caller must run ShowLabels afterwards. A creature the client
// does not know leaves the earlier texts standing.
void CPanelInventory::FormatCreatureLabels(uint32_t a_oidCreature)
{
    const CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetClientCreature(a_oidCreature) : nullptr;
    if (l_pCreature != nullptr) {
        // The text is turned into a std::string because CStr may give null, which "%s" must not
        // receive.
        const auto l_text = [](uint32_t a_nStrRef) {
            const CTavString l_sText = panelinventory::TalkText(a_nStrRef);
            return std::string(l_sText.CStr() != nullptr ? l_sText.CStr() : "");
        };
        const CTavString l_sName = m_pApp->GetObjectName(a_oidCreature);
        m_sNameLabel.Format("%s %s", l_text(83616).c_str(), l_sName.CStr() != nullptr ? l_sName.CStr() : "");
        m_sGoldLabel.Format("%s %d", l_text(6407).c_str(), static_cast<int>(l_pCreature->m_nGold));
        // Weights are kept in tenths.
        m_sWeightLabel.Format("%d", static_cast<int>((static_cast<int64_t>(l_pCreature->m_nCarriedWeight) + 5) / 10));
        if (const CQDCCreatureStats* l_pStats = l_pCreature->m_pStats.get()) {
            const C2DA* l_pEncumbrance =
                g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr
                    ? g_pRules->GetTwoDimArrays()->m_pEncumbrance.get()
                    : nullptr;
            int32_t l_nNormal = 0;
            // The strength score is the row and "Normal" the column. Without the table or the
            // entry, the earlier maximum weight stays on the label.
            if (l_pEncumbrance != nullptr &&
                l_pEncumbrance->GetINTEntry(l_pStats->m_anAbilities[CQDCCreatureStats::kStrength], CTavString("Normal"),
                                            l_nNormal) != 0) {
                // Rounded to the nearest whole unit, like the carried weight above: 1254 gives
                // 1259 / 10 = 125 and 1255 gives 1260 / 10 = 126. The sum is made in 64 bits so
                // that adding 5 cannot overflow.
                m_sMaxWeightLabel.Format("%d", static_cast<int>((static_cast<int64_t>(l_nNormal) + 5) / 10));
            }
            m_sArmorClassLabel.Format("%s: %d", l_text(321).c_str(), static_cast<int>(l_pStats->m_nArmorClass));
        }
    }
}

void CPanelInventory::SetCreatureMode(uint32_t a_oidCreature)
{
    const uint32_t l_oidPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreatureId() : kNoObject;
    if (a_oidCreature != l_oidPlayer && m_bOwn == 0) {
        // The second panel shows another creature: its holders answer the second panel's kinds.
        m_bOwnMode = 0;
        // The gold widgets are taken off only if they are bound and still on. Before binding,
        // clearing the flag is enough, since OnModelLoaded reads it.
        if (m_bGoldShown != 0 && m_bBound != 0) {
            m_goldLabel.DislodgeModel();
            m_goldButton.DislodgeModel();
        }
        m_bGoldShown = 0;
        m_ownBoxes.SetKind(itemkind::kOtherInventory);
        m_containerGrid.SetKind(itemkind::kOtherContainer);
        for (CGuiEquipBox& r_box : m_equip.m_aBoxes) {
            r_box.m_nKind = itemkind::kOtherEquip;
            r_box.m_oidOtherCreature = a_oidCreature;
        }
    } else if (m_bOwnMode != 0) {
        m_bOwnMode = 1;
    }
    ShowLabels();
}

void CPanelInventory::OnClose(uint32_t a_nResult)
{
    // SetOpen closes with this result and has dealt with the container and the messages itself.
    if (a_nResult == kResultSetOpen) {
        return;
    }
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (l_pMessage != nullptr) {
        // With a container open, the message about the container goes out in place of the one
        // about the panel.
        if (m_bContainerShown != 0) {
            l_pMessage->SendInputMinor11(m_oidListedContainer, 1, 0);
        } else {
            l_pMessage->SendInventoryPanelOpen(0, m_oidCreature);
        }
    }
    // Must come after the messages, because it resets m_oidListedContainer, which the container
    // message needs.
    ShowContainer(0, 0, 0, kNoObject);
}

// Serves the "XButton" of the panel and that of the container view. While a container is shown the
// panel stays open and only the container's message is sent, the same one OnContainerClose sends.
void CPanelInventory::OnCloseButton()
{
    if (m_bContainerShown == 0) {
        Close(0);
        return;
    }
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendInputMinor11(m_oidListedContainer, 0, 0);
    }
}

void CPanelInventory::SelectPage(uint32_t a_nPage, int32_t a_bSend)
{
    if (a_nPage >= kPages) {
        return;
    }
    m_nPage = a_nPage;
    // Without a_bSend only the page number is stored, and neither the grid nor the server hears of
    // it. SetPage differs: it moves and clears the grid each time, and its flag governs the
    // message alone.
    if (a_bSend == 0) {
        return;
    }
    m_ownBoxes.SetPage(a_nPage);
    m_ownBoxes.Clear();
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendInventoryPage(static_cast<uint8_t>(a_nPage), m_bOwnMode);
    }
}

void CPanelInventory::NextContainerPage()
{
    m_containerGrid.Clear();
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    const uint32_t l_nCount = m_nContainerPages == 0 ? 1u : m_nContainerPages;
    // Steps forward and wraps at the end: with 3 pages, page 0 goes to 1, and page 2 goes to 0
    // because 2 + 1 >= 3.
    const uint32_t l_nPage = m_containerGrid.GetPage() + 1 >= l_nCount ? 0 : m_containerGrid.GetPage() + 1;
    m_containerGrid.SetPage(l_nPage);
    // The message carries no page number, only the step, so the page kept in the grid has to be
    // stepped here as well.
    l_pMessage->SendContainerMinor2();
    SetContainerPages(m_bContainerPagesShown, m_nContainerPages);
}

void CPanelInventory::PreviousContainerPage()
{
    m_containerGrid.Clear();
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    const uint32_t l_nCount = m_nContainerPages == 0 ? 1u : m_nContainerPages;
    // Steps back and wraps at the start: with 3 pages, page 0 goes to 2. A count of 0 was raised
    // to 1 above, so page 0 then stays 0 and the unsigned subtraction cannot wrap.
    const uint32_t l_nPage = m_containerGrid.GetPage() == 0 ? l_nCount - 1 : m_containerGrid.GetPage() - 1;
    m_containerGrid.SetPage(l_nPage);
    l_pMessage->SendContainerMinor3();
    // The stored values do not change; the call rewrites the page label for the new page.
    SetContainerPages(m_bContainerPagesShown, m_nContainerPages);
}

const char* CPanelInventory::GetEquipmentBoxName(uint32_t a_nSlotBit)
{
    // Gives null for a bit without a box, and otherwise a constant string that the caller must not
    // free.
    const int l_nIndex = panelinventory::BoxIndex(a_nSlotBit);
    return l_nIndex < 0 ? nullptr : panelinventory::kBoxNames[l_nIndex];
}

void CPanelInventory::ClearEquipmentBoxesOf(uint32_t a_oidItem)
{
    for (int i = 0; i < panelinventory::kSlotBits; ++i) {
        CGuiEquipmentBox* l_pBox = GetEquipmentBox(1u << i);
        // The search goes on after a hit, so an item shown in more than one box disappears from
        // each of them.
        if (l_pBox != nullptr && l_pBox->GetItem() == a_oidItem) {
            l_pBox->ClearItem();
        }
    }
}

void CPanelInventory::Show(int32_t a_bShow, int32_t a_bNotify, uint32_t a_oidCreature)
{
    SetOpen(a_bShow, a_bNotify, a_oidCreature);
}

void CPanelInventory::ClearSlotsAndBoxes()
{
    // Only the shown items go; the page, the container ids and the flags stay as they are.
    m_ownBoxes.Clear();
    m_containerGrid.Clear();
    for (CGuiEquipmentBox& r_box : m_equip.m_aBoxes) {
        r_box.ClearItem();
    }
}

void CPanelInventory::SetContainerPages(int32_t a_bShow, uint8_t a_nCount)
{
    // The count is kept as the server sent it; a count of 0 counts as one page, so that the page
    // stays 0, the label reads 01/01 and the buttons never wrap by 0.
    const uint8_t l_nCount = a_nCount == 0 ? 1 : a_nCount;
    m_nContainerPages = a_nCount;
    m_bContainerPagesShown = a_bShow != 0 ? 1 : 0;
    // A shrinking count pulls the page back into range: on page 4 with a new count of 3, the page
    // becomes 2 and the label reads 03/03.
    if (m_containerGrid.GetPage() > static_cast<uint32_t>(l_nCount - 1)) {
        m_containerGrid.SetPage(static_cast<uint32_t>(l_nCount - 1));
    }
    m_sContainerPageLabel.Format("%02d/%02d", static_cast<int>(m_containerGrid.GetPage() + 1),
                                 static_cast<int>(l_nCount));
    if (m_bBound != 0) {
        for (CGuiObject* l_pObject : {static_cast<CGuiObject*>(&m_container.m_pageLabel),
                                      static_cast<CGuiObject*>(&m_container.m_rightButton),
                                      static_cast<CGuiObject*>(&m_container.m_leftButton)}) {
            if (m_bContainerPagesShown != 0) {
                l_pObject->ReattachModel();
            } else {
                l_pObject->DislodgeModel();
            }
        }
        ShowLabels();
    }
}

void CPanelInventory::ShowContainer(int32_t a_bOpen, int32_t a_bRefresh, int32_t a_bItemContainer, uint32_t a_oidObject)
{
    if (a_bOpen == 0) {
        // Read before the flag is cleared. The two views are swapped only if the container was
        // really on screen, so closing twice does not attach the equipment view twice.
        const bool l_bWasShown = m_bContainerShown != 0;
        m_bContainerShown = 0;
        m_bItemContainer = 0;
        m_oidListedContainer = kNoObject;
        m_oidOpenContainer = kNoObject;
        m_containerGrid.m_oidContainer = kNoObject;
        m_containerGrid.m_bDepositAllowed = 0;
        m_containerGrid.Clear();
        if (m_bBound != 0 && l_bWasShown) {
            m_container.DislodgeModel();
            m_equip.ReattachModel();
        }
        return;
    }
    const bool l_bWasShown = m_bContainerShown != 0;
    m_bContainerShown = 1;
    m_bItemContainer = a_bItemContainer != 0 ? 1 : 0;
    // Without an object of its own the call lists the container that is already open.
    m_oidListedContainer = a_oidObject != kNoObject ? a_oidObject : m_oidOpenContainer;
    m_containerGrid.m_oidContainer = m_oidListedContainer;
    // What the player opens (a chest, a bag) takes what the player puts in.
    m_containerGrid.m_bDepositAllowed = 1;
    if (m_bBound != 0) {
        if (!l_bWasShown) {
            m_equip.DislodgeModel();
            m_container.ReattachModel();
        }
        // The picture prefers the open container to the listed one, which matters when the two ids
        // differ.
        ShowContainerPicture(m_oidOpenContainer != kNoObject ? m_oidOpenContainer : m_oidListedContainer);
    }
    if (a_bRefresh != 0) {
        ++m_nContainerRefreshes;
    }
}

void CPanelInventory::RefreshGoldAndWeight(uint32_t a_oidCreature)
{
    m_oidGoldAndWeight = a_oidCreature;
    ++m_nGoldAndWeightRefreshes;
    // The gold a store took or a chest gave shows at once, not at the panel's next opening.
    if (a_oidCreature == m_oidCreature) {
        FormatCreatureLabels(a_oidCreature);
        ShowLabels();
    }
}

void CPanelInventory::SetPage(uint32_t a_nPage, int32_t a_bNotify)
{
    if (a_nPage >= kPages) {
        return;
    }
    m_nPage = a_nPage;
    m_ownBoxes.SetPage(a_nPage);
    m_ownBoxes.Clear();
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (a_bNotify != 0 && l_pMessage != nullptr) {
        l_pMessage->SendInventoryPage(static_cast<uint8_t>(a_nPage), m_oidOpenContainer != kNoObject ? 1 : 0);
    }
}
