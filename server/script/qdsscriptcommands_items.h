// What the item commands share with the object-copy commands: how a new item reaches its owner.
#pragma once

class CQDGameObject;
class CQDSItem;

namespace qdsscriptcommands_items {

// Hands a new item to the owner by the owner's kind: a creature's inventory, a placeable's, a
// store's stock or a container item. 1 when the owner took it (r_pItem may then name the stack it
// merged into); 0 when the owner refused it or is of another kind, and the item is still the
// caller's.
int GiveNewItem(CQDSItem*& r_pItem, CQDGameObject* a_pOwner);

}  // namespace qdsscriptcommands_items
