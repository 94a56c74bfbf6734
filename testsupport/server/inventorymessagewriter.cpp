/*
 * Captures the bytes of the inventory and inventory panel messages by running the real senders
 * against a MessageServer whose message object stores its output instead of sending it. Each send
 * is followed by a copy into the result, filed under the message's minor number or in one of the
 * two panel fields. The copy has to come before the next send, because only the latest message is
 * held.
 */
#include "testsupport/inventorymessagewriter.h"

#include "servermessages/qdsmessage.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace inventorymessagewriter {

constexpr int32_t kFixturePlayer = 1;

// Keeps the last message a sender handed over instead of sending it.
class KeptMessage : public CQDSMessage {
public:
    std::vector<uint8_t> m_aLast;

protected:
    // Returning true tells the sender that the bytes went out. The bytes are copied because the
    // pointer is only handed over for the duration of the call.
    bool SendBytesToPlayer(uint32_t /*a_nPlayerId*/, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        m_aLast.assign(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

}  // namespace inventorymessagewriter

FixtureInventoryMessages WriteFixtureInventoryMessages()
{
    using namespace inventorymessagewriter;
    using V = InventoryMessageValues;
    KeptMessage l_message;
    FixtureInventoryMessages l_out;
    {
        // The server holds a plain pointer to l_message, so l_message is declared outside this
        // block and outlives it.
        MessageServer l_server(&l_message);
        l_server.Admit(kFixturePlayer, "Ann", true, false, false);
        auto l_keep = [&](uint8_t a_nMinor) { l_out.inventory[a_nMinor] = l_message.m_aLast; };
        l_message.SendInventoryEquipped(kFixturePlayer, V::kItem, V::kEquipSlot, 0);
        l_keep(1);
        l_message.SendInventoryEquipResult(kFixturePlayer, V::kItem, V::kRefusedSlot, 0);
        l_keep(2);
        // Minors 3 to 10 share one sender that takes the minor as an argument; 11 to 13 are not
        // filled in here.
        for (uint8_t l_nMinor = 3; l_nMinor <= 10; ++l_nMinor) {
            l_message.SendInventoryItem(kFixturePlayer, l_nMinor, V::kItem, 0);
            l_keep(l_nMinor);
        }
        l_message.SendInventoryObject(kFixturePlayer, V::kItem, 14);
        l_keep(14);
        l_message.SendInventoryBarterResult(kFixturePlayer, V::kItem, 0);
        l_keep(15);
        l_message.SendGuiInventoryOpen(kFixturePlayer, 1, V::kCreature);
        l_out.panelOpen = l_message.m_aLast;
        l_message.SendGuiInventoryPage(kFixturePlayer, V::kPage);
        l_out.panelPage = l_message.m_aLast;
    }
    return l_out;
}

}  // namespace qdv::test
