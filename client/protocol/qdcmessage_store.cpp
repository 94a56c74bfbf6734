// The store messages (major 7): a sale completed, the store opened with its trading terms, the
// store closed.
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientgui/panelstore.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"

namespace qdcmessage_store {

constexpr uint8_t kMinorSaleCompleted = 3;
constexpr uint8_t kMinorOpen = 4;
constexpr uint8_t kMinorClose = 6;
// Each base item id of the list takes four bytes of the byte area.
constexpr uint32_t kEntryBytes = 4;

}  // namespace qdcmessage_store

int CQDCMessage::HandleStoreMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_store;
    if (IsReadOverflow() || m_pApp->GetPlayerCreature() == nullptr) {
        return 0;
    }
    switch (a_nMinor) {
    case kMinorSaleCompleted:
        return HandleStoreSaleCompleted();
    case kMinorOpen:
        return HandleStoreOpen();
    case kMinorClose:
        return HandleStoreClose();
    default:
        return 1;
    }
}

int CQDCMessage::HandleStoreSaleCompleted()
{
    const uint32_t l_oidItem = ReadObjectId();
    const int32_t l_nStoreGold = ReadInt(32);
    // A cut message changes nothing: neither the item's wait nor the store's gold.
    if (IsReadOverflow()) {
        return 0;
    }
    if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
        l_pItem->m_bPending = 0;
        l_pItem->PlayInventorySound();
    }
    if (CQDCStore* l_pStore = m_pApp->GetStore()) {
        l_pStore->m_nStoreGold = l_nStoreGold;
    }
    return 1;
}

int CQDCMessage::HandleStoreOpen()
{
    using namespace qdcmessage_store;
    const uint8_t l_nPage = ReadByte(8);
    const int16_t l_nMarkUp = ReadShort(16);
    const uint8_t l_nMarkDown = ReadByte(8);
    const uint8_t l_nBlackMarketMarkDown = ReadByte(8);
    const int32_t l_nIdentifyPrice = ReadInt(32);
    const int32_t l_nMaxBuyPrice = ReadInt(32);
    const int32_t l_nStoreGold = ReadInt(32);
    const int32_t l_bBlackMarket = ReadBool();
    const int32_t l_bWillNotBuy = ReadBool();
    const int32_t l_nCount = ReadInt(32);
    if (IsReadOverflow()) {
        return 0;
    }
    // A count the bytes left cannot hold refuses the message before any entry is read.
    if (l_nCount > 0 && static_cast<uint64_t>(l_nCount) * kEntryBytes > GetUnreadBytes()) {
        SkipToEnd();
        ReadByte(8);
        return 0;
    }
    std::vector<int32_t> l_aEntries;
    if (l_nCount > 0) {
        l_aEntries.reserve(static_cast<size_t>(l_nCount));
        for (int32_t i = 0; i < l_nCount; ++i) {
            l_aEntries.push_back(ReadInt(32));
        }
    }
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCStore* l_pStore = m_pApp->GetStore();
    // An open store keeps the terms it opened with.
    if (l_pStore == nullptr || l_pStore->m_bOpen != 0) {
        return 1;
    }
    l_pStore->m_nCustomerMarkDown = l_nMarkDown;
    l_pStore->m_nCustomerMarkUp = l_nMarkUp;
    l_pStore->m_nBlackMarketMarkDown = l_nBlackMarketMarkDown;
    l_pStore->m_nIdentifyPrice = l_nIdentifyPrice;
    l_pStore->m_nMaxBuyPrice = l_nMaxBuyPrice;
    l_pStore->m_nStoreGold = l_nStoreGold;
    l_pStore->m_bBlackMarket = l_bBlackMarket;
    l_pStore->ClearBaseItemLists();
    std::vector<int32_t>& r_list = l_bWillNotBuy != 0 ? l_pStore->m_aWillNotBuy : l_pStore->m_aWillOnlyBuy;
    r_list.insert(r_list.end(), l_aEntries.begin(), l_aEntries.end());
    l_pStore->m_bOpen = 1;
    l_pStore->OpenPanel(m_pApp);
    if (CPanelStore* l_pPanel = l_pStore->GetPanel()) {
        l_pPanel->SetPage(l_nPage);
    }
    return 1;
}

int CQDCMessage::HandleStoreClose()
{
    CQDCStore* l_pStore = m_pApp->GetStore();
    if (l_pStore == nullptr || l_pStore->m_bOpen == 0) {
        return 1;
    }
    // The flag goes first, so that the panel's closing does not report back to the server.
    l_pStore->m_bOpen = 0;
    if (CPanelStore* l_pPanel = l_pStore->GetPanel()) {
        l_pPanel->Close(0);
    }
    return 1;
}
