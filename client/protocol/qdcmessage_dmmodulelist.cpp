// The game master's answer to the server's module list (DungeonMaster 8).
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcmodule.h"
#include "net/qdmessagemajors.h"

int CQDCMessage::SendDMModuleList()
{
    if (IsDungeonMasterConnection(m_pApp) == 0 && m_pApp->AreCheatsEnabled() == 0) {
        return 0;
    }
    const CQDCModule* l_pModule = m_pApp->GetModule();
    if (l_pModule == nullptr) {
        return 0;
    }
    const std::vector<CQDCModule::CListedObject>& r_list = l_pModule->m_aObjectList;
    CreateWriteMessage(4 + 4 * static_cast<uint32_t>(r_list.size()), -1);
    WriteInt(static_cast<int32_t>(r_list.size()));
    for (const CQDCModule::CListedObject& r_entry : r_list) {
        WriteObjectId(r_entry.m_oidObject);
    }
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 8);
}
