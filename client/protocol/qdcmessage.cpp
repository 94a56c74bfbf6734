#include "clientprotocol/qdcmessage.h"

int CQDCMessage::HandleServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // 'P', major, minor: no handler reads anything before those three bytes are there.
    if (a_pBytes == nullptr || a_nLength < 3) {
        return 0;
    }
    m_nLastMajor = a_pBytes[1];
    m_nLastMinor = a_pBytes[2];
    ++m_nHandled;
    return 1;
}
