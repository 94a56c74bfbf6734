// The entry steps the module and character code asks for by major and minor, mapped onto the
// login, module and custom-token senders that write them.
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"

bool CQDSMessage::SendServerStatus()
{
    return SendServerStatus(static_cast<uint32_t>(QD_PLAYER_GROUP_ALL)) != 0;
}

bool CQDSMessage::SendEntryStep(uint32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor)
{
    if (a_nMajor == QD_MAJOR_LOGIN && a_nMinor == 5) {
        return SendLoginEntered(a_nPlayerId);
    }
    if (a_nMajor == QD_MAJOR_LOGIN && a_nMinor == 12) {
        return SendLoginReady(a_nPlayerId);
    }
    if (a_nMajor == QD_MAJOR_MODULE && a_nMinor == 1) {
        return SendModuleInfo(a_nPlayerId);
    }
    if (a_nMajor == QD_MAJOR_DUNGEON_MASTER && a_nMinor == 6) {
        // Only a game master's client gets the palettes.
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSClient* l_pClient = l_pApp != nullptr ? l_pApp->GetClientObject(static_cast<int32_t>(a_nPlayerId), 1) : nullptr;
        CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
        return l_pPlayer != nullptr && SendDMPalettes(l_pPlayer) != 0;
    }
    if (a_nMajor == QD_MAJOR_CHEAT && a_nMinor == 21) {
        // The cheat state of the entering player: nothing for a player while cheats are off.
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSClient* l_pClient = l_pApp != nullptr ? l_pApp->GetClientObject(static_cast<int32_t>(a_nPlayerId), 1) : nullptr;
        CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
        return l_pPlayer != nullptr && SendCheatState(l_pPlayer) != 0;
    }
    if (a_nMajor == QD_MAJOR_CUSTOM_TOKEN && a_nMinor == 2) {
        return SendCustomTokenList(a_nPlayerId);
    }
    return false;
}

bool CQDSMessage::SendCharacterRefused(uint32_t a_nPlayerId, uint32_t a_nReason)
{
    return SendLoginFailed(a_nPlayerId, a_nReason);
}

bool CQDSMessage::SendSavedCharacterQuestion(uint32_t a_nPlayerId, uint8_t a_nClassCount, const int32_t* a_pClasses,
                                             const uint8_t* a_pLevels, uint32_t a_nExperience)
{
    return SendLoginSavedCharacter(a_nPlayerId, a_nClassCount, a_pClasses, a_pLevels, a_nExperience);
}
