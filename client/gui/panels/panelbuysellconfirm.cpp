/*
 * Asks the player to confirm buying one item from the store and sends the purchase on OK. The
 * constructor keeps only ids and the chosen cell, the loaded layout gets its callbacks, and
 * opening composes the question from the item as it is then. Either answer closes the panel, which
 * then deletes itself, so nobody may keep using its pointer afterwards.
 */
#include "clientpanels/panelbuysellconfirm.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/panelstore.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcitem.h"
#include "tavbase/tlktable.h"

namespace panelbuysellconfirm {

constexpr uint8_t kAnyCell = 255;

// Values outside 0 to 254 become 255 instead of wrapping: 254 stays 254, -1 gives 255, and 300
// gives 255 where a bare cast would give 44.
uint8_t CellByte(int32_t a_nValue)
{
    return a_nValue < 0 || a_nValue > 254 ? kAnyCell : static_cast<uint8_t>(a_nValue);
}

}  // namespace panelbuysellconfirm

CPanelBuySellConfirm::CPanelBuySellConfirm(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow,
                                           uint32_t a_oidCreature)
    : m_oidItem(a_oidItem), m_nColumn(a_nColumn), m_nRow(a_nRow), m_oidCreature(a_oidCreature)
{
    SetLayoutName("BUYSELL_CONFIRM");
    SetDeleteOnClose();
}

void CPanelBuySellConfirm::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelBuySellConfirm::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelBuySellConfirm::OnCancel);
    m_description.BindByTag(this, "ItemDesc");
    m_description.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
}

void CPanelBuySellConfirm::OnOpened()
{
    m_sText = ComposeBuyText();
    m_description.m_text.SetText(m_sText);
}

int CPanelBuySellConfirm::OnEscape()
{
    OnCancel();
    return 1;
}

// The text is empty when the item is no longer known or no talk table is loaded. Tokens 0 (name)
// and 1 (price) live in the shared table, so they are put right before the fetch that fills them
// in.
CTavString CPanelBuySellConfirm::ComposeBuyText() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCItem* l_pItem = GetClientItemById(m_oidItem);
    if (l_pItem == nullptr || g_pTlkTable == nullptr) {
        return CTavString();
    }
    CTavString l_sPrice;
    l_sPrice.Format("%u", CPanelStore::BuyPrice(l_pApp != nullptr ? l_pApp->GetStore() : nullptr, l_pItem->m_nCost));
    g_pTlkTable->PutCustomToken(0, l_pItem->GetDisplayName(1));
    g_pTlkTable->PutCustomToken(1, l_sPrice);
    // The tokens just put are filled in.
    CTlkFetchResult l_result;
    return g_pTlkTable->Fetch(CPanelStore::kBuyStrRef, l_result, 1) != 0 ? l_result.m_sText : CTavString();
}

void CPanelBuySellConfirm::OnOk()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Without an app or message object nothing is sent, yet the panel still closes below.
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendStoreBuy(m_oidItem, panelbuysellconfirm::CellByte(m_nColumn),
                                 panelbuysellconfirm::CellByte(m_nRow), m_oidCreature);
    }
    CloseOnTop(kResultOkay);
}

void CPanelBuySellConfirm::OnCancel()
{
    CloseOnTop(0);
}
