// The inventory icons of client items (CQDCItem::CreateIcon). By the base item's model type:
//   0 simple     one texture "i<class>_<number>" (a spell scroll: its spell's icon)
//   1 layered    one palette texture with the item's colours (a cloak: the cloak table's icon)
//   2 composite  three textures, one per part
//   3 armour     the body parts an armour covers with the item's colours; a robe hides some
// A texture that does not exist gives way to the base item's default icon.
#pragma once

#include <cstdint>

#include "clientgui/guiicon.h"

// Icon textures and palette (layered) icon textures, as the resource manager knows them.
constexpr uint16_t kItemIconResourceType = 3;
constexpr uint16_t kItemLayeredIconResourceType = 6;

// The ten colour entries of layered and armour icons from the item's six colours (leather 1 and 2,
// cloth 1 and 2, metal 1 and 2): metal with palette 3, cloth 4, leather 5; skin, hair and tattoos 0.
CGuiIcon::ColorTable BuildItemColorTable(const uint8_t* a_aColors);
