// The player's character going to the server: a file from the local or the Dungeon Master vault,
// the bytes of a character kept for the next login, or only the name of a server-kept character.
#include <cstdint>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "net/qdmessagemajors.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"

namespace qdcmessage_upload {

// Sends a character to the server as a login message in one of two shapes: a 32-bit length
// followed by the character's bytes, or a resref that only names a character. The two vault
// senders read a whole file into memory, pass it to the matching byte sender and then note the
// name in the app's internal state. SendPendingCharacter chooses among the byte and name senders
// by the size of the kept data and the kind of client. The minor number, not the payload, tells
// the cases apart.
constexpr uint16_t kCharacterFileType = 2015;
constexpr uint8_t kMinorExistingCharacter = 1;
constexpr uint8_t kMinorChoice = 2;
constexpr uint8_t kMinorDMCharacter = 4;
constexpr uint8_t kMinorChoiceFirst = 14;
constexpr uint8_t kMinorChoiceSecond = 17;
constexpr uint8_t kMinorNewCharacter = 19;

void WriteLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// The whole vault file, or false (with the log line of the form) when it cannot be read.
bool ReadVaultFile(const CTavString& a_sPath, const char* a_pFailure, std::vector<uint8_t>& r_bytes)
{
    // Emptied first, so that an empty file yields an empty vector and still counts as read.
    r_bytes.clear();
    CTavFile l_file(a_sPath, kCharacterFileType, "rb");
    // A file that did not open gets size -1, which fails the same range test as a size that is too
    // large.
    const int64_t l_nSize = l_file.IsOpen() ? l_file.GetSize() : -1;
    // A message carries its length in 32 bits; a file that does not fit counts as not readable.
    bool l_bRead = l_nSize >= 0 && l_nSize <= static_cast<int64_t>(UINT32_MAX - 16);
    if (l_bRead && l_nSize > 0) {
        r_bytes.resize(static_cast<size_t>(l_nSize));
        l_bRead = l_file.Read(r_bytes.data(), 1, static_cast<int>(l_nSize)) == static_cast<int>(l_nSize);
    }
    // a_pFailure is used as a format string and must hold exactly one %s, which takes the path.
    if (!l_bRead) {
        CTavString l_sLine;
        l_sLine.Format(a_pFailure, a_sPath.CStr());
        WriteLogLine(l_sLine);
    }
    return l_bRead;
}

}  // namespace qdcmessage_upload

int CQDCMessage::SendLocalVaultCharacter(const CResRef& a_cName, int32_t a_bNewCharacter)
{
    using namespace qdcmessage_upload;
    const CTavString l_sPath = CTavString("LOCALVAULT:") + a_cName.GetResRefStr();
    std::vector<uint8_t> l_bytes;
    if (!ReadVaultFile(l_sPath, "Failed to send character. Error accessing the file %s\n", l_bytes)) {
        return 0;
    }
    const int l_nResult = SendCharacterData(l_bytes.data(), static_cast<uint32_t>(l_bytes.size()), a_bNewCharacter);
    // The name is noted whatever the send returned; an unreadable file has left the method earlier
    // and keeps the former name.
    m_pApp->GetInternal()->m_sCharacterResRef = a_cName.GetResRefStr();
    return l_nResult;
}

int CQDCMessage::SendDMVaultCharacter(const CResRef& a_cName)
{
    using namespace qdcmessage_upload;
    const CTavString l_sPath = CTavString("DMVAULT:") + a_cName.GetResRefStr();
    std::vector<uint8_t> l_bytes;
    if (!ReadVaultFile(l_sPath, "Failed to send DM character. Error accessing the file %s\n", l_bytes)) {
        return 0;
    }
    const int l_nResult = SendDMCharacterData(l_bytes.data(), static_cast<uint32_t>(l_bytes.size()));
    m_pApp->GetInternal()->m_sCharacterResRef = a_cName.GetResRefStr();
    return l_nResult;
}

int CQDCMessage::SendCharacterData(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_bNewCharacter)
{
    using namespace qdcmessage_upload;
    // A null pointer is accepted only with length 0, which is what an empty vector may hand over.
    if (a_pBytes == nullptr && a_nLength != 0) {
        return 0;
    }
    // The extra 4 bytes are for the length dword: a character of 100 bytes asks for 104.
    CreateWriteMessage(a_nLength + 4, -1);
    WriteDword(a_nLength);
    WriteBytes(a_pBytes, a_nLength);
    uint8_t* l_pMessage = nullptr;
    uint32_t l_nSize = 0;
    // The message is fetched here instead of going through SendWritten, so a message that cannot
    // be built and one that cannot be sent each get their own log line.
    if (GetWriteMessage(&l_pMessage, &l_nSize) == 0 || l_pMessage == nullptr) {
        WriteLogLine(CTavString("Failed to send character. GetWriteMessage() failed.\n"));
        return 0;
    }
    const uint8_t l_nMinor = a_bNewCharacter != 0 ? kMinorNewCharacter : kMinorExistingCharacter;
    const int l_nResult = SendPlayerMessage(QD_MAJOR_LOGIN, l_nMinor, l_pMessage, l_nSize);
    if (l_nResult != 0) {
        return l_nResult;
    }
    WriteLogLine(CTavString(a_bNewCharacter != 0 ? "Failed to send new character.\n"
                                                 : "Failed to send pre-existing character.\n"));
    return 0;
}

// Same payload as SendCharacterData, but sent through SendWritten under its own minor, with no
// new-character flag and no log line written here.
int CQDCMessage::SendDMCharacterData(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    using namespace qdcmessage_upload;
    if (a_pBytes == nullptr && a_nLength != 0) {
        return 0;
    }
    CreateWriteMessage(a_nLength + 4, -1);
    WriteDword(a_nLength);
    WriteBytes(a_pBytes, a_nLength);
    return SendWritten(QD_MAJOR_LOGIN, kMinorDMCharacter);
}

int CQDCMessage::SendCharacterChoice(const CResRef& a_cName, int32_t a_bFirst, int32_t a_bSecond)
{
    using namespace qdcmessage_upload;
    // The first flag wins over the second: (1, 1) gives 14, (0, 1) gives 17 and (0, 0) gives 2.
    const uint8_t l_nMinor = a_bFirst != 0 ? kMinorChoiceFirst : a_bSecond != 0 ? kMinorChoiceSecond : kMinorChoice;
    CreateWriteMessage(16, -1);
    WriteResRef(a_cName);
    return SendWritten(QD_MAJOR_LOGIN, l_nMinor);
}

// Returns 0 when nothing is kept, the same answer the senders give for a failure they detect
// themselves.
int CQDCMessage::SendPendingCharacter()
{
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    const uint8_t* l_pBytes = l_pInternal->m_pPendingData.get();
    const uint32_t l_nLength = l_pInternal->m_nPendingDataLength;
    if (l_pBytes == nullptr) {
        return 0;
    }
    // The length alone decides: 16 bytes go out as a name, 17 as character data. This is asked
    // before the client's kind, so a Dungeon Master client also sends a name for short data.
    if (l_nLength <= 16) {
        const CResRef l_cName(reinterpret_cast<const char*>(l_pBytes), static_cast<int>(l_nLength));
        // The first flag is 0 here, so a kept name goes out as minor 17 or 2, never as 14.
        return SendCharacterChoice(l_cName, 0, l_pInternal->m_nPendingDataValue != 0 ? 1 : 0);
    }
    if (m_pApp->IsDungeonMasterClient() != 0) {
        return SendDMCharacterData(l_pBytes, l_nLength);
    }
    // Kept bytes are sent as an existing character, never as a new one.
    return SendCharacterData(l_pBytes, l_nLength, 0);
}
