// Store (major 7), item property (major 24) and container view (major 25) messages as the server's
// own senders write them to a player, for the tests of the client's reading: whole messages as the
// senders hand them to the network layer. The server runs only while they are written.
#pragma once

#include <cstdint>
#include <vector>

namespace qdv::test {

struct StoreMessageValues {
    static constexpr uint32_t kItem = 0x00000140u;
    static constexpr uint32_t kContainer = 0x00000150u;
    static constexpr uint8_t kFirstPage = 2;
    static constexpr int16_t kMarkUp = 150;
    static constexpr uint8_t kMarkDown = 10;
    static constexpr uint8_t kBlackMarketMarkDown = 15;
    static constexpr int32_t kIdentifyPrice = 100;
    static constexpr int32_t kMaxBuyPrice = 5000;
    static constexpr int32_t kStoreGold = 750;
    static constexpr int32_t kSaleGold = 749;
    // The only-buy list of the first opening, the not-buy list of the second.
    static constexpr int32_t kOnlyBuy[3] = {16, 17, 24};
    static constexpr int32_t kNotBuy = 36;
    // The item's usable properties: (type, subtype, cost value); uses left of the first and third.
    static constexpr uint16_t kProperties[3][3] = {{15, 120, 3}, {6, 2, 1}, {15, 44, 5}};
    static constexpr uint8_t kUsableMask = 0x05;
    static constexpr uint8_t kUses[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    // The changed uses: the first property used up.
    static constexpr uint8_t kChangedMask = 0x01;
    static constexpr const char* kName = "Renamed Charm";
    static constexpr uint32_t kNameStrRef = 321;
};

struct FixtureStoreMessages {
    std::vector<uint8_t> openOnlyBuy;
    std::vector<uint8_t> openNotBuy;
    std::vector<uint8_t> saleCompleted;
    std::vector<uint8_t> close;
    std::vector<uint8_t> containerOpen;
    std::vector<uint8_t> containerClose;
    // Item_Property 2 (all properties and uses), 1 (the changed uses), 3 (the name as a text and as
    // a talk-table reference).
    std::vector<uint8_t> propertyList;
    std::vector<uint8_t> usesChanged;
    std::vector<uint8_t> nameText;
    std::vector<uint8_t> nameStrRef;
};

FixtureStoreMessages WriteFixtureStoreMessages();

}  // namespace qdv::test
