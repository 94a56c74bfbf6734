// Inventory (major 12) and GUI inventory (major 13) senders, each to one player.
//
//   12.1, 12.2           object id item; bool other inventory; dword slot flag (1 << slot)
//   12.3-12.10, 12.15    object id item; bool
//   12.n (14 a scroll)   object id
//   13.1 panel           bool open; object id of the creature shown
//   13.2 page            byte
#include "servermessages/qdsmessage.h"

namespace qdsmessage_inventory {

// Majors 12 and 13 number their minors separately, so kMinorEquipped and kMinorPanel can both be
// 1. A minor means something only together with the major given to SendWriteMessage.
constexpr uint8_t kMinorEquipped = 1;
constexpr uint8_t kMinorEquipResult = 2;
// SendInventoryItem accepts the closed range from kFirstItemMinor to kLastItemMinor plus
// kMinorBarterResult, which lies apart from it.
constexpr uint8_t kFirstItemMinor = 3;
constexpr uint8_t kLastItemMinor = 10;
constexpr uint8_t kMinorBarterResult = 15;
constexpr uint8_t kMinorPanel = 1;
constexpr uint8_t kMinorPage = 2;

// Shared body of the two slot senders, which differ only in the minor. The size given to
// CreateWriteMessage follows the fields: four each for the id, the bool and the dword make 12.
bool SendSlotMessage(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, uint32_t a_oidItem,
                     uint32_t a_nSlotFlag, int32_t a_bOther)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    r_message.CreateWriteMessage(12, l_nPlayer);
    r_message.WriteObjectId(a_oidItem);
    // Folds any nonzero value to 1, so a caller may pass a raw flag test such as 4.
    r_message.WriteBool(a_bOther != 0 ? 1 : 0);
    r_message.WriteDword(a_nSlotFlag);
    return r_message.SendWriteMessage(l_nPlayer, QD_MAJOR_INVENTORY, a_nMinor) != 0;
}

}  // namespace qdsmessage_inventory

bool CQDSMessage::SendInventoryEquipped(uint32_t a_nPlayerId, uint32_t a_oidItem, uint32_t a_nSlotFlag,
                                        int32_t a_bOther)
{
    return qdsmessage_inventory::SendSlotMessage(*this, a_nPlayerId, qdsmessage_inventory::kMinorEquipped, a_oidItem,
                                                 a_nSlotFlag, a_bOther);
}

bool CQDSMessage::SendInventoryEquipResult(uint32_t a_nPlayerId, uint32_t a_oidItem, uint32_t a_nSlotFlag,
                                           int32_t a_bOther)
{
    return qdsmessage_inventory::SendSlotMessage(*this, a_nPlayerId, qdsmessage_inventory::kMinorEquipResult,
                                                 a_oidItem, a_nSlotFlag, a_bOther);
}

// The minor is tested before a message is created, so a rejected call leaves no half-written
// message behind. Minor 10 passes, 11 returns false, and 15 passes through the second test.
bool CQDSMessage::SendInventoryItem(uint32_t a_nPlayerId, uint8_t a_nMinor, uint32_t a_oidItem, int32_t a_bFlag)
{
    using namespace qdsmessage_inventory;
    // Only these minors have the item-and-bool layout; a client would misread any other.
    if ((a_nMinor < kFirstItemMinor || a_nMinor > kLastItemMinor) && a_nMinor != kMinorBarterResult) {
        return false;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(8, l_nPlayer);
    WriteObjectId(a_oidItem);
    WriteBool(a_bFlag != 0 ? 1 : 0);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_INVENTORY, a_nMinor) != 0;
}

// The minor is not checked here, so the caller must pick one whose layout is a lone object id,
// such as 14 for a learnt scroll.
bool CQDSMessage::SendInventoryObject(uint32_t a_nPlayerId, uint32_t a_oidObject, uint8_t a_nMinor)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(4, l_nPlayer);
    WriteObjectId(a_oidObject);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_INVENTORY, a_nMinor) != 0;
}

// The bool goes before the id here, the reverse of the item messages, and the reader depends on
// that order.
bool CQDSMessage::SendGuiInventoryOpen(uint32_t a_nPlayerId, int32_t a_bOpen, uint32_t a_oidCreature)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(8, l_nPlayer);
    WriteBool(a_bOpen != 0 ? 1 : 0);
    WriteObjectId(a_oidCreature);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INVENTORY, qdsmessage_inventory::kMinorPanel) != 0;
}

bool CQDSMessage::SendGuiInventoryPage(uint32_t a_nPlayerId, uint8_t a_nPage)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(1, l_nPlayer);
    WriteByte(a_nPage);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_GUI_INVENTORY, qdsmessage_inventory::kMinorPage) != 0;
}
