// CQDItem: the small base that every client item and every server item begins with: the item's
// base item id and its six colours. The item classes put it first and their object base after it.
#pragma once

#include <cstdint>

class CQDItem {
public:
    enum : int {
        COLOR_LEATHER1,
        COLOR_LEATHER2,
        COLOR_CLOTH1,
        COLOR_CLOTH2,
        COLOR_METAL1,
        COLOR_METAL2,
        COLOR_COUNT
    };
    static constexpr int32_t kDefaultBaseItem = 24;

    CQDItem();
    virtual ~CQDItem();

    // "Leather1Color", "Leather2Color", "Cloth1Color", "Cloth2Color", "Metal1Color", "Metal2Color".
    uint8_t m_nLayeredTextureColors[COLOR_COUNT];
    // "BaseItem".
    int32_t m_nBaseItem;
};
