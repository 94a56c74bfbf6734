// A scripted player's way into a container: the own inventory panel opened, the container used and
// shown, and one of its items taken into the own inventory. The end-to-end cases of the server and
// of the editor's sheets share it.
#pragma once

#include <cstdint>
#include <string>

namespace qdv::test {

class ScriptedClient;

// The item of that shown name in the grid of the panel ('C' container, 'R' own inventory); 0 when
// none.
uint32_t GridItemNamed(const ScriptedClient& a_client, char a_nPanel, const std::string& a_sName);

// Opens the container with the own inventory panel showing, waits until it shows the item of that
// name and takes the item into the own inventory's cell (x, y). True when the item left the
// container for the own inventory within a_nMs for each step; otherwise r_sError says which step
// did not happen. r_nItem receives the item's id once it was shown.
bool TakeFromContainer(ScriptedClient& r_player, uint32_t a_nContainer, const std::string& a_sItem, uint8_t a_nX,
                       uint8_t a_nY, int a_nMs, uint32_t& r_nItem, std::string& r_sError);

}  // namespace qdv::test
