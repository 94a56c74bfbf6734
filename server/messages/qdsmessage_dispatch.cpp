// The entry of every message a player sends: the header check, the player look-up, the traffic
// profile, one reader per major and the overflow and underflow report afterwards.
#include "net/networkprofiler.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsinputfields.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsmessage_dispatch {

using Reader = int (CQDSMessage::*)(CQDSPlayer*, uint8_t);

struct ReaderTable {
    Reader readers[256] = {};

    constexpr ReaderTable()
    {
        // Every major a player may send has its reader; any other major is refused unread.
        readers[QD_MAJOR_INPUT] = &CQDSMessage::HandleInputMessage;
        readers[QD_MAJOR_CHAT_IGNORED] = &CQDSMessage::HandleIgnoredChatMessage;
        readers[QD_MAJOR_DUNGEON_MASTER] = &CQDSMessage::HandleDungeonMasterSingleMessage;
        readers[QD_MAJOR_DUNGEON_MASTER_GROUP] = &CQDSMessage::HandleDungeonMasterGroupMessage;
        readers[QD_MAJOR_CHEAT] = &CQDSMessage::HandleCheatMessage;
        readers[QD_MAJOR_GAME_OBJ_UPDATE] = &CQDSMessage::HandleGameObjUpdateMessage;
        // Login, module and character lists.
        readers[QD_MAJOR_SERVER_STATUS] = &CQDSMessage::HandleServerStatusMessage;
        readers[QD_MAJOR_LOGIN] = &CQDSMessage::HandleLoginMessage;
        readers[QD_MAJOR_MODULE] = &CQDSMessage::HandleModuleMessage;
        readers[QD_MAJOR_AREA] = &CQDSMessage::HandleAreaMessage;
        readers[QD_MAJOR_CHAR_LIST] = &CQDSMessage::HandleCharListMessage;
        readers[QD_MAJOR_CHARACTER_DOWNLOAD] = &CQDSMessage::HandleCharacterDownloadMessage;
        readers[QD_MAJOR_PLAY_MODULE_CHARACTER_LIST] = &CQDSMessage::HandlePlayModuleCharacterListMessage;
        // Conversation, journal, map pins, PVP, portal, death, cutscene and shut-down.
        readers[QD_MAJOR_DIALOG] = &CQDSMessage::HandleDialogMessage;
        readers[QD_MAJOR_JOURNAL] = &CQDSMessage::HandleJournalMessage;
        readers[QD_MAJOR_MAP_PIN] = &CQDSMessage::HandleMapPinMessage;
        readers[QD_MAJOR_PVP] = &CQDSMessage::HandlePVPMessage;
        readers[QD_MAJOR_PORTAL] = &CQDSMessage::HandlePortalMessage;
        readers[QD_MAJOR_DEATH] = &CQDSMessage::HandleDeathMessage;
        readers[QD_MAJOR_CUTSCENE] = &CQDSMessage::HandleCutsceneMessage;
        readers[QD_MAJOR_SHUT_DOWN_SERVER] = &CQDSMessage::HandleShutDownServerMessage;
        readers[QD_MAJOR_PARTY] = &CQDSMessage::HandlePartyMessage;
        readers[QD_MAJOR_STORE] = &CQDSMessage::HandleStoreMessage;
        readers[QD_MAJOR_GOLD] = &CQDSMessage::HandleGoldMessage;
        readers[QD_MAJOR_BARTER] = &CQDSMessage::HandleBarterMessage;
        readers[QD_MAJOR_LEVEL_UP] = &CQDSMessage::HandleLevelUpMessage;
        readers[QD_MAJOR_GUI_QUICKBAR] = &CQDSMessage::HandleGuiQuickbarMessage;
        readers[QD_MAJOR_GROUP_INPUT] = &CQDSMessage::HandleGroupInputMessage;
        readers[QD_MAJOR_CHAT] = &CQDSMessage::HandleChatMessage;
        readers[QD_MAJOR_QUICK_CHAT] = &CQDSMessage::HandleQuickChatMessage;
        readers[QD_MAJOR_INVENTORY] = &CQDSMessage::HandleInventoryMessage;
        readers[QD_MAJOR_GUI_INVENTORY] = &CQDSMessage::HandleGuiInventoryMessage;
        readers[QD_MAJOR_GUI_CONTAINER] = &CQDSMessage::HandleGuiContainerMessage;
        readers[QD_MAJOR_GUI_CHARACTER_SHEET] = &CQDSMessage::HandleGuiCharacterSheetMessage;
    }
};

constexpr ReaderTable kReaders;

void WriteLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

}  // namespace qdsmessage_dispatch

int CQDSMessage::HandleClientMessage(int32_t a_nPlayerId, const uint8_t* a_pBuffer, uint32_t a_nLength)
{
    using namespace qdsmessage_dispatch;
    if (a_pBuffer == nullptr || a_nLength < 3) {
        return 0;
    }
    const uint8_t l_nLetter = a_pBuffer[0];
    const uint8_t l_nMajor = a_pBuffer[1];
    const uint8_t l_nMinor = a_pBuffer[2];
    SetReadMessage(a_pBuffer + 3, a_nLength - 3, -1);
    if (IsReadOverflow() || l_nLetter != 'p') {
        SetReadMessage(nullptr, 0, -1);
        return 0;
    }

    // Game masters stand in the player list too; administrators do not, and their 'p' messages
    // are dropped here.
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSClient* l_pClient = l_pApp != nullptr ? l_pApp->GetClientObject(a_nPlayerId, 1) : nullptr;
    CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
    if (l_pPlayer == nullptr) {
        SetReadMessage(nullptr, 0, -1);
        return 1;
    }

    GetTrafficProfile().RecordMessage('R', l_nMajor, l_nMinor, a_nLength);

    CTavString l_sName;
    l_sName.Format("unknown Major (0x%.2X)", l_nMajor);
    int l_nResult = 0;
    if (const Reader l_pReader = kReaders.readers[l_nMajor]) {
        l_sName = GetPlayerToServerMajorName(l_nMajor);
        l_nResult = (this->*l_pReader)(l_pPlayer, l_nMinor);
    }

    // The reader has already refused what it could not read whole; these lines only tell the
    // developers which message was malformed.
    CTavString l_sLine;
    if (IsReadOverflow()) {
        l_sLine.Format("Server message OVERFLOW in %s (0x%.2X)\nFIX this or FLOG the person responsible!\n",
                       l_sName.CStr(), l_nMinor);
        WriteLogLine(l_sLine);
    }
    if (IsReadUnderflow()) {
        l_sLine.Format("Server message UNDERFLOW in %s (0x%.2X)\nFIX this or FLOG the person responsible!\n",
                       l_sName.CStr(), l_nMinor);
        WriteLogLine(l_sLine);
    }
    // The received bytes are the caller's; nothing may read them after this call.
    SetReadMessage(nullptr, 0, -1);
    return l_nResult;
}

int CQDSMessage::HandleIgnoredChatMessage(CQDSPlayer* /*a_pPlayer*/, uint8_t /*a_nMinor*/)
{
    return 1;
}
