/*
 * Drives a scripted player through moving one named item from a container into the player's
 * inventory, waiting for the client's own view to confirm a stage before sending the next request.
 * Grid 'C' is the container and 'R' the player's inventory.
 */
#include "testsupport/chestroutine.h"

#include <vector>

#include "testsupport/scriptedclient.h"

namespace qdv::test {

// The first match wins. 0 means not found, so no real item may have that id.
uint32_t GridItemNamed(const ScriptedClient& a_client, char a_nPanel, const std::string& a_sName)
{
    for (const GridItem& r_item : a_client.Grid(a_nPanel)) {
        if (r_item.name == a_sName) {
            return r_item.id;
        }
    }
    return 0;
}

// Each of the three waits gets the full a_nMs, so a call can take about three times that. On
// failure r_sError names the stage, and r_nItem keeps the id if the item had been seen.
bool TakeFromContainer(ScriptedClient& r_player, uint32_t a_nContainer, const std::string& a_sItem, uint8_t a_nX,
                       uint8_t a_nY, int a_nMs, uint32_t& r_nItem, std::string& r_sError)
{
    r_nItem = 0;
    if (!r_player.OpenInventory(true) || !r_player.UsePlaceable(a_nContainer, true)) {
        r_sError = "the inventory panel or the use of the container could not be sent";
        return false;
    }
    if (!r_player.WaitFor([&] { return r_player.ContainerToShow() == a_nContainer; }, a_nMs)) {
        r_sError = "the container was not opened";
        return false;
    }
    if (!r_player.ShowContainer(a_nContainer)) {
        r_sError = "the container's panel could not be sent";
        return false;
    }
    if (!r_player.WaitFor([&] { return GridItemNamed(r_player, 'C', a_sItem) != 0; }, a_nMs)) {
        r_sError = "the container never showed " + a_sItem;
        return false;
    }
    r_nItem = GridItemNamed(r_player, 'C', a_sItem);
    const uint32_t l_nItem = r_nItem;
    if (!r_player.TakeItem(l_nItem, a_nX, a_nY)) {
        r_sError = "the move of " + a_sItem + " could not be sent";
        return false;
    }
    // The name must be gone from the container, so it should hold just one item so named.
    if (!r_player.WaitFor(
            [&] { return GridItemNamed(r_player, 'R', a_sItem) == l_nItem && GridItemNamed(r_player, 'C', a_sItem) == 0; },
            a_nMs)) {
        r_sError = a_sItem + " did not move from the container into the own inventory";
        return false;
    }
    return true;
}

}  // namespace qdv::test
