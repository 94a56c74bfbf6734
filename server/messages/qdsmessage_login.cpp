// Login (major 2) and custom token (major 50) senders, each to one player.
//
//   2.5, 2.12, 2.16   no fields
//   2.10 saved character   byte class count n; n times: int class, byte level; dword experience
//   2.18 failed            dword talk-table reference
//   50.1 token             int number; string value
//   50.2 tokens            dword count n; n times: int number, string value (tokens above 9 only)
#include "servermessages/qdsmessage.h"

#include "tavbase/tlktable.h"

namespace qdsmessage_login {

constexpr uint8_t kMinorEntered = 5;
constexpr uint8_t kMinorSavedCharacter = 10;
constexpr uint8_t kMinorReady = 12;
constexpr uint8_t kMinorChooseAgain = 16;
constexpr uint8_t kMinorFailed = 18;
constexpr uint8_t kMinorToken = 1;
constexpr uint8_t kMinorTokenList = 2;
// Tokens 0 to 9 are the talk table's own; only the module's tokens above them travel.
constexpr int32_t kLastReservedToken = 9;

}  // namespace qdsmessage_login

// This message has no body: the minor number alone carries the meaning, hence the null data and
// zero length.
bool CQDSMessage::SendLoginEntered(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LOGIN, qdsmessage_login::kMinorEntered,
                                     nullptr, 0) != 0;
}

// The two arrays run in parallel: entry i of each describes the same class, and both must hold at
// least a_nClassCount entries.
bool CQDSMessage::SendLoginSavedCharacter(uint32_t a_nPlayerId, uint8_t a_nClassCount, const int32_t* a_pClasses,
                                          const uint8_t* a_pLevels, uint32_t a_nExperience)
{
    // Null arrays are accepted when the count is 0; the message then holds just the count byte and
    // the experience.
    if (a_nClassCount != 0 && (a_pClasses == nullptr || a_pLevels == nullptr)) {
        return false;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    // Each class takes 5 bytes, an int and a level byte, and the other 5 are the count byte and
    // the experience. Three classes make 20 bytes.
    CreateWriteMessage(5u * a_nClassCount + 5u, l_nPlayer);
    WriteByte(a_nClassCount);
    // The byte-sized counter can't wrap, because the count is a byte too and the loop stops at 255
    // at the latest.
    for (uint8_t i = 0; i < a_nClassCount; ++i) {
        WriteInt(a_pClasses[i]);
        WriteByte(a_pLevels[i]);
    }
    WriteDword(a_nExperience);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_LOGIN, qdsmessage_login::kMinorSavedCharacter) != 0;
}

bool CQDSMessage::SendLoginReady(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LOGIN, qdsmessage_login::kMinorReady,
                                     nullptr, 0) != 0;
}

bool CQDSMessage::SendLoginChooseAgain(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LOGIN,
                                     qdsmessage_login::kMinorChooseAgain, nullptr, 0) != 0;
}

bool CQDSMessage::SendLoginFailed(uint32_t a_nPlayerId, uint32_t a_nCode)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(4, l_nPlayer);
    WriteDword(a_nCode);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_LOGIN, qdsmessage_login::kMinorFailed) != 0;
}

bool CQDSMessage::SendCustomToken(int32_t a_nPlayerId, int32_t a_nNumber, const CTavString& a_sValue)
{
    // Refused before any message is begun: 9 returns false, 10 is sent. Negative numbers are
    // refused as well.
    if (a_nNumber <= qdsmessage_login::kLastReservedToken) {
        return false;
    }
    CreateWriteMessage(a_sValue.GetLength() + 8, a_nPlayerId);
    WriteInt(a_nNumber);
    WriteString(a_sValue);
    return SendWriteMessage(a_nPlayerId, QD_MAJOR_CUSTOM_TOKEN, qdsmessage_login::kMinorToken) != 0;
}

// Having nothing to send counts as success, so false means that the send itself failed.
bool CQDSMessage::SendCustomTokenList(uint32_t a_nPlayerId)
{
    using namespace qdsmessage_login;
    if (g_pTlkTable == nullptr) {
        return true;
    }
    const std::vector<CTlkTableTokenCustom>& r_tokens = g_pTlkTable->m_lCustomTokens;
    uint32_t l_nCount = 0;
    // The count precedes the entries on the wire, so the tokens are walked twice. Both loops must
    // apply the same test, or the reader would expect a different number of entries than follow.
    // Tokens 3, 9, 10 and 42 give a count of 2, then entries 10 and 42.
    for (const CTlkTableTokenCustom& r_token : r_tokens) {
        l_nCount += r_token.m_nNumber > kLastReservedToken ? 1 : 0;
    }
    // No message goes out for an empty list, so a player is never sent a count of 0 from here.
    if (l_nCount == 0) {
        return true;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(l_nCount * 8 + 4, l_nPlayer);
    WriteDword(l_nCount);
    for (const CTlkTableTokenCustom& r_token : r_tokens) {
        if (r_token.m_nNumber > kLastReservedToken) {
            WriteInt(r_token.m_nNumber);
            WriteString(r_token.m_sValue);
        }
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CUSTOM_TOKEN, kMinorTokenList) != 0;
}
