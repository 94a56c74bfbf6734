// The item property messages (major 24: an item's name, its usable properties and their uses left)
// and the container view of the inventory panels (major 25).
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"

namespace qdcmessage_itemproperty {

constexpr uint8_t kMinorPropertyList = 2;
constexpr uint8_t kMinorName = 3;
constexpr uint8_t kMinorContainerView = 1;
// A placeable's container size counts in cells of a 7 x 5 page.
constexpr uint32_t kContainerPageCells = 35;
// A placeable's size times 7, divided by 35 and rounded down, gives its pages: size 10 gives 70 /
// 35 = 2 pages, and size 12 still gives 84 / 35 = 2.
constexpr uint32_t kContainerSizeColumns = 7;

// One usable property as the property list sends it.
struct CListedProperty {
    uint16_t m_nType = 0;
    uint16_t m_nSubtype = 0;
    uint16_t m_nCostValue = 0;
};

}  // namespace qdcmessage_itemproperty

int CQDCMessage::HandleItemPropertyMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_itemproperty;
    // The item may be unknown to the client. Its fields are read all the same, so the read
    // position moves on as usual, and just the writes to the item are skipped.
    const uint32_t l_oidItem = ReadObjectId();
    CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem);
    if (a_nMinor == kMinorName) {
        CTavString l_sName;
        // The bit picks one of two encodings of the name. The first also fills a sound reference,
        // which is dropped here.
        if (ReadBool() != 0) {
            CResRef l_cSound;
            ReadStrRefOrString(l_sName, l_cSound);
        } else {
            l_sName = ReadString(32);
        }
        // The name is stored after this test, so a message cut short leaves the old name in place.
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_pItem != nullptr) {
            l_pItem->m_sName = l_sName;
        }
        return 1;
    }
    if (a_nMinor == kMinorPropertyList) {
        const uint8_t l_nCount = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_pItem != nullptr) {
            // The item gets its record count before the records are read, because the loop looks
            // each one up by index. If the message ends early, the records already filled stay
            // filled.
            l_pItem->SetPropertyCount(l_nCount);
        }
        // The server sends a property's type, subtype and cost value; it has no parameter value
        // for the usable properties.
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CListedProperty l_property;
            l_property.m_nType = ReadWord(16);
            l_property.m_nSubtype = ReadWord(16);
            l_property.m_nCostValue = ReadWord(16);
            if (IsReadOverflow()) {
                return 0;
            }
            if (CQDCItemProperty* l_pRecord = l_pItem != nullptr ? l_pItem->GetItemProperty(i) : nullptr) {
                l_pRecord->m_nPropertyId = l_property.m_nType;
                l_pRecord->m_nSubtype = l_property.m_nSubtype;
                l_pRecord->m_nCostValue = l_property.m_nCostValue;
                // This value is provisional: HandleItemUses, called below, sets the flag again
                // from the active bits.
                l_pRecord->m_bActive = 1;
                l_pRecord->m_nFurtherValue = 0;
            }
        }
    }
    // The property list is followed by the same block that any other minor carries right after the
    // object id, so both paths end here. The name message has already returned.
    return HandleItemUses(l_pItem);
}

int CQDCMessage::HandleItemUses(CQDCItem* a_pItem)
{
    const uint8_t l_nActiveBits = ReadByte(8);
    const uint8_t l_nUsesMask = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    // The uses are collected locally first, so a message that ends among them changes nothing in
    // this method. One byte follows for each slot whose mask bit is set, lowest bit first: with
    // three slots or more, mask 0x05 brings two bytes, for slots 0 and 2.
    uint16_t l_anUses[CQDCItem::kUsesSlots] = {};
    for (int i = 0; i < CQDCItem::kUsesSlots; ++i) {
        if (((l_nUsesMask >> i) & 1) != 0) {
            l_anUses[i] = ReadByte(8);
            if (IsReadOverflow()) {
                return 0;
            }
        }
    }
    if (a_pItem == nullptr) {
        return 1;
    }
    for (size_t i = 0; i < a_pItem->m_aProperties.size(); ++i) {
        // A property at or past kUsesSlots has no active bit and turns inactive.
        a_pItem->m_aProperties[i].m_bActive = i < CQDCItem::kUsesSlots ? (l_nActiveBits >> i) & 1 : 0;
    }
    // A slot whose mask bit is clear keeps the uses it had; it is not reset to 0.
    for (int i = 0; i < CQDCItem::kUsesSlots; ++i) {
        if (((l_nUsesMask >> i) & 1) != 0) {
            a_pItem->SetPropertyUses(static_cast<uint32_t>(i), l_anUses[i]);
        }
    }
    return 1;
}

int CQDCMessage::HandleGuiContainerMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_itemproperty;
    if (a_nMinor != kMinorContainerView) {
        return 1;
    }
    const uint32_t l_oidContainer = ReadObjectId();
    const int32_t l_bOwnPanel = ReadBool();
    // Anything more than the two fields is not a container view this client knows.
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CPanelInventory* l_pPanel = l_bOwnPanel != 0 ? m_pApp->GetInventoryPanel() : m_pApp->GetOtherInventoryPanel();
    CPanelQuickBar* l_pQuickBar = m_pApp->GetQuickBar();
    if (l_pPanel == nullptr) {
        return 1;
    }
    // The id is stored before the test for kNoObject, so the message that closes the view also
    // resets the panel's open container.
    l_pPanel->m_oidOpenContainer = l_oidContainer;
    if (l_oidContainer == CPanelInventory::kNoObject) {
        l_pPanel->ShowContainer(0, 0, 0, CPanelInventory::kNoObject);
        if (l_pQuickBar != nullptr) {
            l_pQuickBar->m_bContainerIsItem = 0;
        }
        return 1;
    }
    l_pPanel->SetContainerPages(0, 1);
    int32_t l_bItemContainer = 0;
    uint32_t l_oidListed = CPanelInventory::kNoObject;
    // The id is tried as a placeable first and as an item second. An id that is neither is still
    // shown, with the item flag at 0 and no listed object.
    if (CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(l_oidContainer)) {
        const uint32_t l_nPages = l_pPlaceable->m_nContainerSize * kContainerSizeColumns / kContainerPageCells;
        l_pPanel->SetContainerPages(1, static_cast<uint8_t>(l_nPages));
        if (l_pPlaceable->m_bHasLink == 1) {
            l_oidListed = l_pPlaceable->m_oidLinked;
        }
    } else {
        l_bItemContainer = m_pApp->GetClientItem(l_oidContainer) != nullptr ? 1 : 0;
    }
    l_pPanel->Show(1, 0, l_pPanel->GetCreature());
    l_pPanel->ShowContainer(1, 0, l_bItemContainer, l_oidListed);
    if (l_pQuickBar != nullptr) {
        l_pQuickBar->m_bContainerIsItem = l_bItemContainer;
    }
    return 1;
}
