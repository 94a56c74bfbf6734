// Inventory answers (major 12) and inventory panel requests (major 13) as the server's own senders
// write them to a player, for the tests of the client's reading: each minor for one item, whole
// messages as the senders hand them to the network layer. The server runs only while they are
// written.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace qdv::test {

struct InventoryMessageValues {
    static constexpr uint32_t kItem = 0x00000120u;
    static constexpr uint32_t kCreature = 0x00000130u;
    static constexpr uint32_t kEquipSlot = 0x10;
    static constexpr uint32_t kRefusedSlot = 0x4;
    static constexpr uint8_t kPage = 3;
};

struct FixtureInventoryMessages {
    // Major 12 by minor (1 to 10, 14 and 15).
    std::map<uint8_t, std::vector<uint8_t>> inventory;
    std::vector<uint8_t> panelOpen;
    std::vector<uint8_t> panelPage;
};

FixtureInventoryMessages WriteFixtureInventoryMessages();

}  // namespace qdv::test
