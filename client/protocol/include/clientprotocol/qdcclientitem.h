// CreateClientItem: the client item of a base item together with its inventory icon and its model,
// both chosen from the appearance numbers the server sends, with the base item's default icon and
// model in place of resources that do not exist.
#pragma once

#include <cstdint>

#include "clientgui/guiicon.h"
#include "clientvisuals/qdcitemicons.h"

class CQDCItem;

// Models, as the resource manager knows them.
constexpr uint16_t kItemModelResourceType = 2002;
// The base items whose look is built in a way of their own: armour and cloaks.
constexpr uint32_t kBaseItemArmor = 16;
constexpr uint32_t kBaseItemCloak = 80;

// a_aModelParts: the 19 appearance numbers (element 0 for simple and layered items, 0 to 2 for the
// three parts of composite items, all 19 for armour); a_aColors: the six colours of layered items
// and armour; a_nVariantLetter: the letter of gender-specific names (0 none); a_nWeaponEffect: the
// visual effect of a composite item (0 none). The new item (id invalid until it takes one) is the
// caller's; null when the base item is unknown or of no model type, or when no model can be had.
CQDCItem* CreateClientItem(uint32_t a_nBaseItem, const uint8_t* a_aModelParts, const uint8_t* a_aColors,
                           uint8_t a_nVariantLetter, uint8_t a_nWeaponEffect);
