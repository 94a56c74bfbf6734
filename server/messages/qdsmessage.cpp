#include "servermessages/qdsmessage.h"

bool CQDSMessage::SendChatMessage(uint8_t /*a_nMode*/, uint32_t /*a_nSpeakerId*/, const CTavString& /*a_sText*/,
                                  uint32_t /*a_nPlayerId*/, const CTavString& /*a_sExtra*/)
{
    // The chat message's wire form belongs to the message writer, which is not built yet.
    return false;
}
