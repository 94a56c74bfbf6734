/*
 * Builds the server's messages and hands them to the network layer. A sender opens a write buffer,
 * writes its fields in the order the reader expects, and calls SendWriteMessage, which fetches the
 * finished buffer; SendServerToPlayerMessage then stamps the three header bytes, sends and counts
 * the traffic. Object ids are marked on the way out and unmarked on the way in. Localised texts
 * are chosen by the receiving player's language, with a talk table reference as the fallback.
 */
#include "servermessages/qdsmessage.h"

#include "net/networklayer.h"
#include "net/networkprofiler.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tlktable.h"

// Group ids travel through SendBytesToPlayer to the network layer untranslated, so both sets of
// numbers must agree; a change on one side alone stops the build here.
static_assert(QD_PLAYER_GROUP_ALL == kNetTargetAll);
static_assert(QD_PLAYER_GROUP_PLAYERS == kNetTargetPlayers);
static_assert(QD_PLAYER_GROUP_GAME_MASTERS == kNetTargetGameMasters);
static_assert(QD_PLAYER_GROUP_SERVER_ADMINS == kNetTargetAdministrators);

namespace qdsmessage_send {

constexpr uint32_t kObjectIdSentBit = 0x80000000u;
constexpr uint8_t kHeaderBytes = 3;

// The string's own text for a reader of the language: that language, language 0, the module's
// language, then whatever entry comes first.
bool FindOwnText(const CTavLocString& a_sText, int32_t a_nLanguage, int32_t a_nModuleLanguage, uint8_t a_nGender,
                 CTavString& r_sOut)
{
    if (a_sText.GetLanguageString(a_nLanguage, r_sOut, a_nGender)) {
        return true;
    }
    if (a_nLanguage != 0 && a_sText.GetLanguageString(0, r_sOut, a_nGender)) {
        return true;
    }
    // A module language of 0 or equal to the reader's has been tried already. For reader 2 and
    // module 3 the order is 2, 0, 3, then the entry at index 0.
    if (a_nModuleLanguage != 0 && a_nModuleLanguage != a_nLanguage &&
        a_sText.GetLanguageString(a_nModuleLanguage, r_sOut, a_nGender)) {
        return true;
    }
    int l_nLanguage = 0;
    uint8_t l_nGender = 0;
    // The language and gender of the entry found are dropped, so the caller cannot tell that the
    // text may be in another language.
    return a_sText.GetStringByIndex(0, l_nLanguage, r_sOut, l_nGender) != 0;
}

}  // namespace qdsmessage_send

// The profiler of the running network layer is preferred; if any link of the chain is null, the
// general one is used, so callers always get a valid reference.
CNetworkProfiler& CQDSMessage::GetTrafficProfile()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    CNetworkLayerInternal* l_pInternal = l_pLayer != nullptr ? l_pLayer->GetInternal() : nullptr;
    if (l_pInternal != nullptr && l_pInternal->m_pProfiler != nullptr) {
        return *l_pInternal->m_pProfiler;
    }
    return GetNetworkProfiler();
}

int CQDSMessage::SendServerToPlayerMessage(int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor,
                                           uint8_t* a_pBuffer, uint32_t a_nSize)
{
    using namespace qdsmessage_send;
    uint8_t l_aHeaderOnly[kHeaderBytes];
    uint8_t* l_pBuffer = a_pBuffer;
    uint32_t l_nLength = a_nSize;
    // A size of 0 asks for a message of the header alone, so the local three bytes stand in and
    // the caller may pass a null buffer.
    if (a_nSize == 0) {
        l_pBuffer = l_aHeaderOnly;
        l_nLength = kHeaderBytes;
        m_nPlayerId = -1;
    }
    // A buffer of 1 or 2 bytes cannot hold the header; it is refused here, before anything is sent
    // or counted.
    if (l_pBuffer == nullptr || l_nLength < kHeaderBytes) {
        return 0;
    }
    // The header overwrites the first three bytes of the caller's buffer, so the payload has to
    // begin at offset 3.
    l_pBuffer[0] = 'P';
    l_pBuffer[1] = a_nMajor;
    l_pBuffer[2] = a_nMinor;
    const int l_nResult = SendBytesToPlayer(static_cast<uint32_t>(a_nPlayerId), l_pBuffer, l_nLength) ? 1 : 0;

    // A refused message is still counted: the profile and the counters tell what the server tried
    // to send.
    GetTrafficProfile().RecordMessage('S', a_nMajor, a_nMinor, a_nSize);
    if (CServerTavApp* l_pApp = GetServerTavApp()) {
        l_pApp->AddBytesSent(a_nPlayerId, l_nLength);
    }
    return l_nResult;
}

// Returns 0 without sending when there is no finished write buffer; otherwise the result is that
// of the send itself.
int CQDSMessage::SendWriteMessage(int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor)
{
    uint8_t* l_pMessage = nullptr;
    uint32_t l_nSize = 0;
    if (GetWriteMessage(&l_pMessage, &l_nSize) == 0 || l_pMessage == nullptr) {
        return 0;
    }
    return SendServerToPlayerMessage(a_nPlayerId, a_nMajor, a_nMinor, l_pMessage, l_nSize);
}

bool CQDSMessage::SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    return l_pLayer != nullptr &&
           l_pLayer->SendMessageToPlayer(static_cast<int32_t>(a_nPlayerId), a_pBytes, a_nLength, 0);
}

// The top bit is set on each id but the invalid one, which goes out unchanged so that it keeps its
// value: 0x12 is written as 0x80000012, and ReadObjectId strips the bit to give 0x12 again.
void CQDSMessage::WriteObjectId(uint32_t a_nObjectId)
{
    CQDMessage::WriteObjectId(a_nObjectId == QD_INVALID_OBJECT_ID ? a_nObjectId
                                                                  : a_nObjectId | qdsmessage_send::kObjectIdSentBit);
}

uint32_t CQDSMessage::ReadObjectId()
{
    return CQDMessage::ReadObjectId() & ~qdsmessage_send::kObjectIdSentBit;
}

void CQDSMessage::WriteLocString(const CTavLocString& a_sText, uint8_t a_nGender)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return;
    }
    // The language is that of m_nPlayerId, so the message must be opened for its real receiver
    // before a text is written.
    const int32_t l_nLanguage = static_cast<int32_t>(l_pApp->GetPlayerLanguage(m_nPlayerId));
    CTavString l_sText;
    if (qdsmessage_send::FindOwnText(a_sText, l_nLanguage, l_pApp->GetModuleLanguage(), a_nGender, l_sText)) {
        // The leading bool tells the reader what follows: 0 for a plain string, 1 for a gender
        // bool and a talk table reference. The string's own text wins over the reference, and with
        // neither an empty string is written so that the fields after it still line up.
        WriteBool(0);
        WriteString(l_sText);
    } else if (a_sText.m_nStringRef != -1) {
        WriteBool(1);
        WriteBool(a_nGender != 0 ? 1 : 0);
        WriteDword(static_cast<uint32_t>(a_sText.m_nStringRef));
    } else {
        WriteBool(0);
        WriteString(CTavString());
    }
}

// Each string is resolved by itself, own text first and talk table second. Only talk table entries
// add to the sound length, so two fetched entries of 1.5 and 2.0 give 3.5 while own texts add 0.
// The result is 0 only without a server app, and both outputs are then already reset.
int CombineLocStringsForPlayer(int32_t a_nPlayerId, CTavLocString a_sFirst, CTavLocString a_sSecond,
                               CTavString& r_sText, float& r_fSoundLength, uint8_t a_nGender)
{
    r_sText = CTavString();
    r_fSoundLength = 0.0f;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    const int32_t l_nLanguage = static_cast<int32_t>(l_pApp->GetPlayerLanguage(a_nPlayerId));
    const int32_t l_nModuleLanguage = l_pApp->GetModuleLanguage();
    CTavString l_aTexts[2];
    const CTavLocString* l_aStrings[2] = {&a_sFirst, &a_sSecond};
    for (int i = 0; i < 2; ++i) {
        const CTavLocString& l_sString = *l_aStrings[i];
        if (qdsmessage_send::FindOwnText(l_sString, l_nLanguage, l_nModuleLanguage, a_nGender, l_aTexts[i]) ||
            l_sString.m_nStringRef == -1 || g_pTlkTable == nullptr) {
            continue;
        }
        // The talk table is always asked for its first form, whoever the caller is; its gender
        // selector is left as it was found.
        const uint8_t l_nSavedGender = g_pTlkTable->m_nGender;
        g_pTlkTable->m_nGender = 0;
        CTlkFetchResult l_result;
        if (g_pTlkTable->Fetch(static_cast<uint32_t>(l_sString.m_nStringRef), l_result)) {
            l_aTexts[i] = l_result.m_sText;
            r_fSoundLength += l_result.m_fSoundLength;
        }
        // This runs after a failed fetch too, since the table is shared and would otherwise stay
        // switched to 0 for its other users.
        g_pTlkTable->m_nGender = l_nSavedGender;
    }
    // The joining space is added only if the second text is not empty, so a lone first text gets
    // no trailing space.
    r_sText = l_aTexts[1].IsEmpty() ? l_aTexts[0] : l_aTexts[0] + CTavString(" ") + l_aTexts[1];
    return 1;
}

bool CQDSMessage::SendModuleTime(uint32_t a_nPlayerId, uint8_t a_nFlags, uint32_t a_nYear, uint32_t a_nMonth,
                                 uint32_t a_nDay, uint32_t a_nHour, uint8_t a_nDayPhase, int32_t a_nTransitionTime)
{
    CreateWriteMessage(32, static_cast<int32_t>(a_nPlayerId));
    // The flags go first because they tell the reader which fields follow; unflagged ones are left
    // out entirely. With only the hour flag set, the body is the flags and the hour. The order
    // phase, hour, day, month, year is part of the format.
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
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MODULE, QD_MINOR_MODULE_TIME) != 0;
}

bool CQDSMessage::SendLoadBarProgress(int32_t a_nDone, int32_t a_nTotal)
{
    CreateWriteMessage(16, QD_PLAYER_GROUP_ALL);
    WriteInt(a_nDone);
    WriteInt(a_nTotal);
    return SendWriteMessage(QD_PLAYER_GROUP_ALL, QD_MAJOR_LOAD_BAR, QD_MINOR_LOAD_BAR_PROGRESS) != 0;
}
