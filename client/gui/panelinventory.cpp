#include "clientgui/panelinventory.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

#include <string>

namespace panelinventory {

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
    : m_pApp(a_pApp), m_bOwn(a_bOwn),
      m_ownBoxes(this, kBoxColumns, kBoxRows), m_containerGrid(this, kContainerColumns, kContainerRows)
{
    m_ownBoxes.m_pApp = a_pApp;
    m_containerGrid.m_pApp = a_pApp;
    m_ownBoxes.SetKind(a_bOwn != 0 ? itemkind::kInventory : itemkind::kOtherInventory);
    m_containerGrid.SetKind(a_bOwn != 0 ? itemkind::kContainer : itemkind::kOtherContainer);
    for (int i = 0; i < kEquipSlotRows; ++i) {
        CGuiEquipBox& r_box = m_aEquipmentBoxes[i];
        r_box.SetSlot(g_aEquipSlotTable[i].m_nSlotMask, i);
        r_box.m_pApp = a_pApp;
        r_box.m_nKind = a_bOwn != 0 ? itemkind::kEquip : itemkind::kOtherEquip;
    }
}

CGuiEquipmentBox* CPanelInventory::GetEquipmentBox(uint32_t a_nSlotBit)
{
    return panelinventory::BoxIndex(a_nSlotBit) < 0 ? nullptr : GetEquipBox(a_nSlotBit);
}

CGuiEquipBox* CPanelInventory::GetEquipBox(uint32_t a_nSlotMask, int32_t* r_pIndex)
{
    for (int i = 0; i < kEquipSlotRows; ++i) {
        if ((g_aEquipSlotTable[i].m_nSlotMask & a_nSlotMask) != 0) {
            if (r_pIndex != nullptr) {
                *r_pIndex = i;
            }
            return &m_aEquipmentBoxes[i];
        }
    }
    if (r_pIndex != nullptr) {
        *r_pIndex = kEquipSlotRows;
    }
    return nullptr;
}

void CPanelInventory::ClearFitOutlines()
{
    for (CGuiEquipBox& r_box : m_aEquipmentBoxes) {
        r_box.HideFitOutline();
    }
}

void CPanelInventory::ShowFitOutlines(uint32_t a_oidItem)
{
    for (CGuiEquipBox& r_box : m_aEquipmentBoxes) {
        r_box.ShowFitOutline(a_oidItem);
    }
}

void CPanelInventory::SetEquipBoxesEnabled(int32_t a_bEnabled)
{
    for (CGuiEquipBox& r_box : m_aEquipmentBoxes) {
        r_box.SetEnabled(a_bEnabled);
    }
}

int32_t CPanelInventory::IsItemShown(uint32_t a_oidItem)
{
    const CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    if (m_ownBoxes.GetItemAt(l_pItem->m_nGridColumn, l_pItem->m_nGridRow) == a_oidItem) {
        return 1;
    }
    if (m_bContainerShown != 0 && m_containerGrid.GetItemAt(l_pItem->m_nGridColumn, l_pItem->m_nGridRow) == a_oidItem) {
        return 1;
    }
    if (l_pItem->m_oidPossessor == m_oidCreature) {
        for (const CGuiEquipBox& r_box : m_aEquipmentBoxes) {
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
    SetOpen(IsOpen() ? 0 : 1, 1, kNoObject);
}

void CPanelInventory::SetOpen(int32_t a_bOpen, int32_t a_bSend, uint32_t a_oidCreature)
{
    const uint32_t l_oidPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreatureId() : kNoObject;
    if (a_bOpen != 0) {
        const uint32_t l_oidCreature = a_oidCreature != kNoObject ? a_oidCreature : l_oidPlayer;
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
        if (m_bContainerShown != 0) {
            CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
            ShowContainer(0, 1, 0, kNoObject);
            if (l_pMessage != nullptr) {
                l_pMessage->SendContainerOpen(kNoObject);
            }
        }
        Close(kResultSetOpen);
    }
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (a_bSend != 0 && l_pMessage != nullptr) {
        l_pMessage->SendInventoryPanelOpen(a_bOpen != 0 ? 1 : 0, m_oidCreature);
    }
}

void CPanelInventory::SetCreature(uint32_t a_oidCreature)
{
    const CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetClientCreature(a_oidCreature) : nullptr;
    if (l_pCreature != nullptr) {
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
            if (l_pEncumbrance != nullptr &&
                l_pEncumbrance->GetINTEntry(l_pStats->m_anAbilities[CQDCCreatureStats::kStrength], CTavString("Normal"),
                                            l_nNormal) != 0) {
                m_sMaxWeightLabel.Format("%d", static_cast<int>((static_cast<int64_t>(l_nNormal) + 5) / 10));
            }
            m_sArmorClassLabel.Format("%s: %d", l_text(321).c_str(), static_cast<int>(l_pStats->m_nArmorClass));
        }
    }
    const uint32_t l_oidPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreatureId() : kNoObject;
    if (a_oidCreature != l_oidPlayer && m_bOwn == 0) {
        // The second panel shows another creature: its holders answer the second panel's kinds.
        m_bOwnMode = 0;
        m_ownBoxes.SetKind(itemkind::kOtherInventory);
        m_containerGrid.SetKind(itemkind::kOtherContainer);
        for (CGuiEquipBox& r_box : m_aEquipmentBoxes) {
            r_box.m_nKind = itemkind::kOtherEquip;
            r_box.m_oidOtherCreature = a_oidCreature;
        }
    } else if (m_bOwnMode != 0) {
        m_bOwnMode = 1;
    }
}

void CPanelInventory::OnClose(uint32_t a_nResult)
{
    if (a_nResult == kResultSetOpen) {
        return;
    }
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (l_pMessage != nullptr) {
        if (m_bContainerShown != 0) {
            l_pMessage->SendInputMinor11(m_oidListedContainer, 1, 0);
        } else {
            l_pMessage->SendInventoryPanelOpen(0, m_oidCreature);
        }
    }
    ShowContainer(0, 0, 0, kNoObject);
}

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
    const uint32_t l_nPage = m_containerGrid.GetPage() + 1 >= l_nCount ? 0 : m_containerGrid.GetPage() + 1;
    m_containerGrid.SetPage(l_nPage);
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
    const uint32_t l_nPage = m_containerGrid.GetPage() == 0 ? l_nCount - 1 : m_containerGrid.GetPage() - 1;
    m_containerGrid.SetPage(l_nPage);
    l_pMessage->SendContainerMinor3();
    SetContainerPages(m_bContainerPagesShown, m_nContainerPages);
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
    SetOpen(a_bShow, a_bNotify, a_oidCreature);
}

void CPanelInventory::ClearSlotsAndBoxes()
{
    m_ownBoxes.Clear();
    m_containerGrid.Clear();
    for (CGuiEquipmentBox& r_box : m_aEquipmentBoxes) {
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
    if (m_containerGrid.GetPage() > static_cast<uint32_t>(l_nCount - 1)) {
        m_containerGrid.SetPage(static_cast<uint32_t>(l_nCount - 1));
    }
    m_sContainerPageLabel.Format("%02d/%02d", static_cast<int>(m_containerGrid.GetPage() + 1),
                                 static_cast<int>(l_nCount));
}

void CPanelInventory::ShowContainer(int32_t a_bOpen, int32_t a_bRefresh, int32_t a_bItemContainer, uint32_t a_oidObject)
{
    if (a_bOpen == 0) {
        m_bContainerShown = 0;
        m_bItemContainer = 0;
        m_oidListedContainer = kNoObject;
        m_oidOpenContainer = kNoObject;
        m_containerGrid.m_oidContainer = kNoObject;
        m_containerGrid.Clear();
        return;
    }
    m_bContainerShown = 1;
    m_bItemContainer = a_bItemContainer != 0 ? 1 : 0;
    m_oidListedContainer = a_oidObject != kNoObject ? a_oidObject : m_oidOpenContainer;
    m_containerGrid.m_oidContainer = m_oidListedContainer;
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
    m_ownBoxes.Clear();
    CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr;
    if (a_bNotify != 0 && l_pMessage != nullptr) {
        l_pMessage->SendInventoryPage(static_cast<uint8_t>(a_nPage), m_oidOpenContainer != kNoObject ? 1 : 0);
    }
}
