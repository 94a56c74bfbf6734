// The group orders of a game master.
#include "serverapp/qdsplayer.h"
#include "servermessages/qdsmessage.h"

int CQDSMessage::HandleGroupInputMessage(CQDSPlayer* a_pPlayer, uint8_t /*a_nMinor*/)
{
    if (a_pPlayer->AsDungeonMaster() == nullptr) {
        SkipToEnd();
        return 1;
    }
    return 0;
}
