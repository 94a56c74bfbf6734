// The game master's answer to the server's module list (DungeonMaster 8).
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "net/networklayer.h"
#include "net/qdmessagemajors.h"

// Sends only if the game master state is exactly 1 or cheats are enabled; otherwise it returns 0
// and writes nothing.
int CQDCMessage::SendDMModuleList(const std::vector<uint32_t>& a_objects)
{
    CNetworkLayer* l_pLayer = m_pApp != nullptr ? m_pApp->GetNetworkLayer() : nullptr;
    const bool l_bMaster = l_pLayer != nullptr && l_pLayer->GetGameMasterState() == 1;
    if (!l_bMaster && (m_pApp == nullptr || m_pApp->AreCheatsEnabled() == 0)) {
        return 0;
    }
    // The count and each id take 4 bytes, so three objects need 16. An empty list still sends its
    // count of 0.
    CreateWriteMessage(4 + 4 * static_cast<uint32_t>(a_objects.size()), -1);
    WriteInt(static_cast<int32_t>(a_objects.size()));
    for (uint32_t l_oid : a_objects) {
        WriteObjectId(l_oid);
    }
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 8);
}
