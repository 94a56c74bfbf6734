#include "clientgui/panelinventory.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"

namespace panelinventory {

// The box names by slot bit, bit 0 first.
constexpr const char* kBoxNames[CPanelInventory::kEquipmentBoxes] = {
    "HelmetBox", "ArmorBox", "BootBox",   "GauntletBox", "RightWeaponBox", "LeftWeaponBox", "CloakBox",
    "RingBox1",  "RingBox2", "AmuletBox", "BeltBox",     "AmmoBox3",       "AmmoBox1",      "AmmoBox2",
};
constexpr int kSlotBits = 18;

// The box index of a slot bit that has a box; -1 otherwise.
int BoxIndex(uint32_t a_nSlotBit)
{
    for (int i = 0; i < CPanelInventory::kEquipmentBoxes; ++i) {
        if (a_nSlotBit == (1u << i)) {
            return i;
        }
    }
    return -1;
}

}  // namespace panelinventory

CPanelInventory::CPanelInventory(CQDClientApp* a_pApp, int32_t a_bOwn)
    : m_pApp(a_pApp), m_bOwn(a_bOwn), m_ownBoxes(kBoxColumns, kBoxRows),
      m_containerGrid(kContainerColumns, kContainerRows)
{
}

CGuiEquipmentBox* CPanelInventory::GetEquipmentBox(uint32_t a_nSlotBit)
{
    const int l_nIndex = panelinventory::BoxIndex(a_nSlotBit);
    return l_nIndex < 0 ? nullptr : &m_aEquipmentBoxes[l_nIndex];
}

const char* CPanelInventory::GetEquipmentBoxName(uint32_t a_nSlotBit)
{
    const int l_nIndex = panelinventory::BoxIndex(a_nSlotBit);
    return l_nIndex < 0 ? nullptr : panelinventory::kBoxNames[l_nIndex];
}

void CPanelInventory::ClearEquipmentBoxesOf(uint32_t a_oidItem)
{
    for (int i = 0; i < panelinventory::kSlotBits; ++i) {
        CGuiEquipmentBox* l_pBox = GetEquipmentBox(1u << i);
        if (l_pBox != nullptr && l_pBox->GetItem() == a_oidItem) {
            l_pBox->ClearItem();
        }
    }
}

void CPanelInventory::Show(int32_t a_bShow, int32_t a_bNotify, uint32_t a_oidCreature)
{
    if (a_bShow != 0) {
        if (IsOpen()) {
            return;
        }
        m_oidCreature = a_oidCreature != kNoObject || m_pApp == nullptr ? a_oidCreature : m_pApp->GetPlayerCreatureId();
        Open();
        // The panel stands in the HUD's dock.
        if (CQDGuiInGame* l_pHud = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr) {
            l_pHud->DockPanel(this, CQDGuiInGame::kDockPanel);
        }
    } else {
        if (!IsOpen()) {
            return;
        }
        Close(0);
    }
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (a_bNotify != 0 && l_pMessage != nullptr) {
        l_pMessage->SendInventoryPanelOpen(a_bShow != 0 ? 1 : 0, m_oidCreature);
    }
}

void CPanelInventory::ClearSlotsAndBoxes()
{
    m_ownBoxes.SetPage(m_ownBoxes.GetPage());
    m_containerGrid.SetPage(m_containerGrid.GetPage());
    for (CGuiEquipmentBox& r_box : m_aEquipmentBoxes) {
        r_box.ClearItem();
    }
}

void CPanelInventory::SetContainerPages(int32_t a_bShow, uint8_t a_nCount)
{
    m_nContainerPages = a_nCount;
    m_bContainerPagesShown = a_bShow != 0 ? 1 : 0;
    m_sContainerPageLabel.Format("%02d/%02d", static_cast<int>(m_containerGrid.GetPage() + 1),
                                 static_cast<int>(a_nCount));
}

void CPanelInventory::ShowContainer(int32_t a_bOpen, int32_t a_bRefresh, int32_t a_bItemContainer, uint32_t a_oidObject)
{
    if (a_bOpen == 0) {
        m_bContainerShown = 0;
        m_bItemContainer = 0;
        m_oidListedContainer = kNoObject;
        m_oidOpenContainer = kNoObject;
        return;
    }
    m_bContainerShown = 1;
    m_bItemContainer = a_bItemContainer != 0 ? 1 : 0;
    m_oidListedContainer = a_oidObject != kNoObject ? a_oidObject : m_oidOpenContainer;
    if (a_bRefresh != 0) {
        ++m_nContainerRefreshes;
    }
}

void CPanelInventory::RefreshGoldAndWeight(uint32_t a_oidCreature)
{
    m_oidGoldAndWeight = a_oidCreature;
    ++m_nGoldAndWeightRefreshes;
}

void CPanelInventory::SetPage(uint32_t a_nPage, int32_t a_bNotify)
{
    if (a_nPage >= kPages) {
        return;
    }
    m_nPage = a_nPage;
    m_ownBoxes.SetPage(a_nPage);
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (a_bNotify != 0 && l_pMessage != nullptr) {
        l_pMessage->SendInventoryPage(static_cast<uint8_t>(a_nPage), m_oidOpenContainer != kNoObject ? 1 : 0);
    }
}
