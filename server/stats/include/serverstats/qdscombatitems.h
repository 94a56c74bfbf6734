// What the attack, armour class and damage rules need to know of an item: its base item row and
// whether it carries a property of a type (with that property's cost value). Items are named by
// object id, as the creature's equipment slots hold them, so an id that names no item is no item.
//
// The combat debugging switch is read here as well: one server-wide flag that only the server's
// cheat handler changes; the combat code reads it and never sets it.
#pragma once

#include <cstdint>

class CQDBaseItem;

// The item's base item row; -1 for no item and an id that names no item.
int32_t GetCombatItemBaseItem(uint32_t a_oidItem);
// 1 with the cost value of the item's first property of the type; 0 when it has none.
int GetCombatItemProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t& r_nCostValue);

// The rules' base item row of an item; null for no item and for a row outside the table.
CQDBaseItem* GetCombatBaseItem(uint32_t a_oidItem);

// On while the server's debug mode is set: attack, armour class and damage texts are built.
bool GetCombatDebugging();
