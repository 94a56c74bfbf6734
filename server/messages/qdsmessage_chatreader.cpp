// The players' chat lines (major 9) and quick-chat entries (major 22). The minor of a chat line is
// its mode; a tell names its receiver by player id or by character name. Every field is typed by
// a stranger: the receiver of a tell is checked by the chat sender, colour tags are cut within the
// text's own length, and the module's chat script sees and may change the line before anyone
// hears it.
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"

namespace qdsmessage_chatreader {

constexpr uint8_t kModeTell = 4;
constexpr uint8_t kGameMasterModeOffset = 0x10;
constexpr int kColourTagLength = 6;

bool IsPlayerMode(uint8_t a_nMode)
{
    return a_nMode == 1 || a_nMode == 2 || a_nMode == 3 || a_nMode == kModeTell || a_nMode == 6 || a_nMode == 14;
}

struct ChatFields {
    explicit ChatFields(uint8_t a_nMode) : m_nMode(a_nMode) {}
    void Read(CQDSMessage& r_message)
    {
        if (m_nMode == kModeTell) {
            m_bByName = r_message.ReadBool() != 0;
            if (m_bByName) {
                m_sName = r_message.ReadString();
            } else {
                m_nReceiver = r_message.ReadInt();
            }
        }
        m_sText = r_message.ReadString();
    }
    uint8_t m_nMode;
    bool m_bByName = false;
    CTavString m_sName;
    int32_t m_nReceiver = -1;
    CTavString m_sText;
};

struct QuickChatFields {
    void Read(CQDSMessage& r_message) { m_nEntry = r_message.ReadWord(); }
    uint16_t m_nEntry = 0;
};

CQDSObject* PlayerObject(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// A game master speaks as one only with its own creature; while it possesses another it speaks as
// that creature.
bool SpeaksAsGameMaster(CQDSPlayer* a_pPlayer)
{
    CQDSDungeonMaster* l_pMaster = a_pPlayer->AsDungeonMaster();
    return l_pMaster != nullptr && l_pMaster->m_nPossessionMode == CQDSDungeonMaster::POSSESSION_NONE;
}

}  // namespace qdsmessage_chatreader

void CQDSMessage::RemoveColourTags(CTavString& r_sText)
{
    using namespace qdsmessage_chatreader;
    for (int l_nAt = r_sText.Find(CTavString("<c")); l_nAt >= 0; l_nAt = r_sText.Find(CTavString("<c"))) {
        const int l_nLength = r_sText.GetLength();
        const int l_nEnd = l_nLength - l_nAt < kColourTagLength ? l_nLength : l_nAt + kColourTagLength;
        r_sText = r_sText.Left(l_nAt) + r_sText.Right(l_nLength - l_nEnd);
    }
}

int CQDSMessage::HandleChatMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_chatreader;
    if (!IsPlayerMode(a_nMinor)) {
        return 0;
    }
    ChatFields l_fields(a_nMinor);
    return ReadThenAct(l_fields, [&](const ChatFields& a_line) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSObject* l_pSpeaker = PlayerObject(a_pPlayer);
        if (l_pApp == nullptr || l_pSpeaker == nullptr) {
            return 0;
        }
        uint8_t l_nMode = a_line.m_nMode;
        int32_t l_nReceiver = -1;
        if (l_nMode == kModeTell) {
            l_nReceiver = a_line.m_bByName ? l_pApp->GetPlayerIdByCharacterName(a_line.m_sName) : a_line.m_nReceiver;
        }
        CTavString l_sText = a_line.m_sText;
        RemoveColourTags(l_sText);

        CQDSModule* l_pModule = l_pApp->GetModule();
        if (l_nMode != kModeTell && l_pModule != nullptr) {
            l_pModule->m_oidChatSpeaker = l_pSpeaker->m_idSelf;
            l_pModule->m_sChatMessage = l_sText;
            l_pModule->m_nChatChannel = l_nMode;
            l_pModule->RunModuleScript(l_pModule->m_sScripts[QD_MODULE_SCRIPT_PLAYER_CHAT]);
            // The script may have gone, and the module with it.
            l_pModule = l_pApp->GetModule();
            if (l_pModule == nullptr) {
                return 0;
            }
            l_sText = l_pModule->m_sChatMessage;
            l_nMode = l_pModule->m_nChatChannel;
            l_pModule->m_oidChatSpeaker = QD_OBJECT_INVALID;
            if (l_nMode == kModeTell) {
                l_nReceiver = a_pPlayer->m_nPlayerId;
            }
            if (l_sText.IsEmpty()) {
                return 0;
            }
        }
        if (SpeaksAsGameMaster(a_pPlayer)) {
            l_nMode = static_cast<uint8_t>(l_nMode + kGameMasterModeOffset);
        }
        return SendChatMessage(l_nMode, l_pSpeaker->m_idSelf, l_sText, static_cast<uint32_t>(l_nReceiver),
                               CTavString())
                   ? 1
                   : 0;
    });
}

int CQDSMessage::HandleQuickChatMessage(CQDSPlayer* a_pPlayer, uint8_t /*a_nMinor*/)
{
    using namespace qdsmessage_chatreader;
    QuickChatFields l_fields;
    return ReadThenAct(l_fields, [&](const QuickChatFields& a_entry) {
        CQDSObject* l_pSpeaker = PlayerObject(a_pPlayer);
        if (l_pSpeaker == nullptr) {
            return 0;
        }
        if (CQDSCreature* l_pCreature = l_pSpeaker->AsServerCreature()) {
            l_pCreature->RelayVoiceCommand(a_entry.m_nEntry);
        }
        return SendQuickChat(l_pSpeaker->m_idSelf, a_entry.m_nEntry) ? 1 : 0;
    });
}
