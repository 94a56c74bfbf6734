#include "servermessages/qdsmessage.h"

#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"

bool CQDSMessage::SendChatMessage(uint8_t /*a_nMode*/, uint32_t /*a_nSpeakerId*/, const CTavString& /*a_sText*/,
                                  uint32_t /*a_nPlayerId*/, const CTavString& /*a_sExtra*/)
{
    // The chat message's wire form belongs to the message writer, which is not built yet.
    return false;
}

bool CQDSMessage::SendTime(uint32_t a_nPlayerId, uint8_t a_nFlags, uint32_t a_nYear, uint32_t a_nMonth,
                           uint32_t a_nDay, uint32_t a_nHour, uint8_t a_nDayPhase, int32_t a_nTransitionTime)
{
    CreateWriteMessage(32, static_cast<int32_t>(a_nPlayerId));
    WriteByte(a_nFlags);
    if (a_nFlags & QD_TIME_CHANGED_PHASE) {
        WriteByte(a_nDayPhase);
        // Only a client in a transition blends its light; day and night need no progress.
        if (a_nDayPhase == 3 || a_nDayPhase == 4) {
            WriteInt(a_nTransitionTime);
        }
    }
    if (a_nFlags & QD_TIME_CHANGED_HOUR) {
        WriteByte(static_cast<uint8_t>(a_nHour));
    }
    if (a_nFlags & QD_TIME_CHANGED_DAY) {
        WriteByte(static_cast<uint8_t>(a_nDay));
    }
    if (a_nFlags & QD_TIME_CHANGED_MONTH) {
        WriteByte(static_cast<uint8_t>(a_nMonth));
    }
    if (a_nFlags & QD_TIME_CHANGED_YEAR) {
        WriteDword(a_nYear);
    }
    return SendServerToPlayerMessage(a_nPlayerId, QD_MESSAGE_MAJOR_MODULE, QD_MESSAGE_MINOR_MODULE_TIME);
}

bool CQDSMessage::SendLoadProgress(int32_t a_nDone, int32_t a_nTotal)
{
    CreateWriteMessage(16, kNetTargetAll);
    WriteInt(a_nDone);
    WriteInt(a_nTotal);
    return SendServerToPlayerMessage(static_cast<uint32_t>(kNetTargetAll), QD_MESSAGE_MAJOR_LOAD,
                                     QD_MESSAGE_MINOR_LOAD_PROGRESS);
}

bool CQDSMessage::SendServerToPlayerMessage(uint32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor)
{
    uint8_t* l_pMessage = nullptr;
    uint32_t l_nSize = 0;
    uint8_t l_aBare[3];
    if (GetWriteMessage(&l_pMessage, &l_nSize) == 0 || l_pMessage == nullptr) {
        // A message without a body travels as its three leading bytes.
        l_pMessage = l_aBare;
        l_nSize = 3;
    }
    l_pMessage[0] = 'P';
    l_pMessage[1] = a_nMajor;
    l_pMessage[2] = a_nMinor;
    return SendBytesToPlayer(a_nPlayerId, l_pMessage, l_nSize);
}

bool CQDSMessage::SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    return l_pLayer != nullptr &&
           l_pLayer->SendMessageToPlayer(static_cast<int32_t>(a_nPlayerId), a_pBytes, a_nLength, 0);
}
