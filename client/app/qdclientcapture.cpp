// Every message the network layer hands the client, and the recording of input and received
// messages into a capture file that a later run plays back at a fixed frame rate.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdworldtimer.h"
#include "net/qdmessagemajors.h"
#include "net/qdonlineservices.h"
#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavtimers.h"

namespace client_capture {

constexpr uint16_t kTextResourceType = 10;
constexpr uint8_t kPortalTransfer = 1;
// Letter, major, minor and the end of the byte area.
constexpr uint32_t kMessageHeader = 7;

int32_t WorldMilliseconds(const CQDWorldTimer* a_pTimer)
{
    return a_pTimer != nullptr ? static_cast<int32_t>(a_pTimer->GetCurrentMicroseconds() / 1000) : 0;
}

uint32_t ReadLittleDword(const uint8_t* a_pBytes)
{
    return static_cast<uint32_t>(a_pBytes[0]) | (static_cast<uint32_t>(a_pBytes[1]) << 8) |
           (static_cast<uint32_t>(a_pBytes[2]) << 16) | (static_cast<uint32_t>(a_pBytes[3]) << 24);
}

// A server's portal names the next server's password: it must not stand readable in a capture file.
// The password (the second text) becomes '*' of the same length; a message whose texts do not fit
// its byte area is left as it came, for its reader refuses it.
void MaskPortalPassword(std::string& r_bytes)
{
    if (r_bytes.size() < kMessageHeader || static_cast<uint8_t>(r_bytes[0]) != 'P' ||
        static_cast<uint8_t>(r_bytes[1]) != QD_MAJOR_PORTAL || static_cast<uint8_t>(r_bytes[2]) != kPortalTransfer) {
        return;
    }
    const uint8_t* l_pBytes = reinterpret_cast<const uint8_t*>(r_bytes.data());
    const uint64_t l_nEnd = ReadLittleDword(l_pBytes + 3);
    if (l_nEnd > r_bytes.size()) {
        return;
    }
    uint64_t l_nPosition = kMessageHeader;
    if (l_nPosition + 4 > l_nEnd) {
        return;
    }
    l_nPosition += 4 + static_cast<uint64_t>(ReadLittleDword(l_pBytes + l_nPosition));
    if (l_nPosition + 4 > l_nEnd) {
        return;
    }
    const uint64_t l_nLength = ReadLittleDword(l_pBytes + l_nPosition);
    l_nPosition += 4;
    if (l_nPosition + l_nLength > l_nEnd) {
        return;
    }
    for (uint64_t i = 0; i < l_nLength; ++i) {
        r_bytes[static_cast<size_t>(l_nPosition + i)] = '*';
    }
}

// The file is made readable and writable by its owner alone before anything is written into it: it
// holds every message of the game, chat included.
bool MakeOwnerOnlyFile(const CTavString& a_sName)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return false;
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sName, kTextResourceType);
    if (l_sPath.IsEmpty()) {
        return false;
    }
    const std::string l_sNative = qdv::path::ToNative(l_sPath.CStr());
    if (l_sNative.empty()) {
        return false;
    }
    const int l_nFile = ::open(l_sNative.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (l_nFile < 0) {
        return false;
    }
    const bool l_bOwnerOnly = ::fchmod(l_nFile, 0600) == 0;
    ::close(l_nFile);
    return l_bOwnerOnly;
}

// Reads up to the next blank or line end; false at the end of the data.
bool NextWord(const std::string& a_data, size_t& r_nPosition, std::string& r_sWord)
{
    while (r_nPosition < a_data.size() && (a_data[r_nPosition] == ' ' || a_data[r_nPosition] == '\n' ||
                                           a_data[r_nPosition] == '\r')) {
        ++r_nPosition;
    }
    const size_t l_nStart = r_nPosition;
    while (r_nPosition < a_data.size() && a_data[r_nPosition] != ' ' && a_data[r_nPosition] != '\n' &&
           a_data[r_nPosition] != '\r') {
        ++r_nPosition;
    }
    r_sWord = a_data.substr(l_nStart, r_nPosition - l_nStart);
    return !r_sWord.empty();
}

bool ParseInt(const std::string& a_sWord, int32_t& r_nValue)
{
    char* l_pEnd = nullptr;
    const long long l_nValue = std::strtoll(a_sWord.c_str(), &l_pEnd, 10);
    if (l_pEnd == a_sWord.c_str() || *l_pEnd != '\0' || l_nValue < INT32_MIN || l_nValue > INT32_MAX) {
        return false;
    }
    r_nValue = static_cast<int32_t>(l_nValue);
    return true;
}

bool ParseFloat(const std::string& a_sWord, float& r_fValue)
{
    const char* l_pEnd = a_sWord.data() + a_sWord.size();
    const std::from_chars_result l_result = std::from_chars(a_sWord.data(), l_pEnd, r_fValue);
    return l_result.ec == std::errc() && l_result.ptr == l_pEnd;
}

void SkipLine(const std::string& a_data, size_t& r_nPosition)
{
    while (r_nPosition < a_data.size() && a_data[r_nPosition] != '\n') {
        ++r_nPosition;
    }
}

}  // namespace client_capture

int CQDClientAppInternal::HandleReceivedMessage(int32_t a_nConnection, const uint8_t* a_pBytes, uint32_t a_nCount,
                                                int32_t a_bOnlineServices)
{
    using namespace client_capture;
    if (a_nCount == 0 || a_pBytes == nullptr) {
        return 1;
    }
    if (m_bCapturingInput && m_pCaptureFile != nullptr) {
        std::string l_bytes(reinterpret_cast<const char*>(a_pBytes), a_nCount);
        MaskPortalPassword(l_bytes);
        CTavString l_sHeader;
        l_sHeader.Format("%d %c %d %d %d ", WorldMilliseconds(m_pWorldTimer), 'M', a_nConnection,
                         a_bOnlineServices != 0 ? 1 : 0, static_cast<int32_t>(a_nCount));
        m_pCaptureFile->WriteText(l_sHeader.CStr());
        m_pCaptureFile->Write(l_bytes.data(), 1, static_cast<int>(l_bytes.size()));
        m_pCaptureFile->WriteText("\n");
    }
    if (a_bOnlineServices) {
        ++m_nOtherMessages;
        if (m_pOnlineServices != nullptr) {
            m_pOnlineServices->HandleDatagramFrom(a_nConnection, a_pBytes, a_nCount);
        }
    } else if (a_pBytes[0] == 'P') {
        ++m_nServerMessages;
        if (m_pClientMessage != nullptr) {
            m_pClientMessage->HandleServerMessage(a_pBytes, a_nCount);
        }
    } else if (a_pBytes[0] == 'S') {
        ++m_nOtherMessages;
        if (m_pClientAdmin != nullptr) {
            m_pClientAdmin->HandleReply(a_pBytes, a_nCount);
        }
    } else {
        ++m_nOtherMessages;
    }
    return 1;
}

namespace client_capture {

// The capture file "HD0:" + name, owner-only, opened for writing with its start line; null when it
// cannot be made.
CTavFile* OpenCaptureFile(const CTavString& a_sName)
{
    const CTavString l_sName = CTavString("HD0:") + a_sName;
    if (!MakeOwnerOnlyFile(l_sName)) {
        return nullptr;
    }
    CTavFile* l_pFile = new CTavFile(l_sName, kTextResourceType, "wb");
    if (!l_pFile->IsOpen()) {
        delete l_pFile;
        return nullptr;
    }
    const uint64_t l_nNow = g_pTavBase->m_pTimers != nullptr ? g_pTavBase->m_pTimers->GetMicroseconds() : 0;
    CTavString l_sLine;
    l_sLine.Format("Start: %d\n", static_cast<int32_t>(l_nNow / 1000));
    l_pFile->WriteText(l_sLine.CStr());
    return l_pFile;
}

}  // namespace client_capture

void CQDClientAppInternal::StartInputCapture(const CTavString& a_sName)
{
    m_bCapturingInput = 1;
    if (m_bPlayingBackInput || a_sName.IsEmpty()) {
        m_bCapturingInput = 0;
        return;
    }
    m_sCaptureFile = a_sName;
    delete m_pCaptureFile;
    m_pCaptureFile = client_capture::OpenCaptureFile(a_sName);
}

void CQDClientAppInternal::StartInputPlayback(const CTavString& a_sName)
{
    m_bPlayingBackInput = 1;
    if (m_bCapturingInput) {
        m_bPlayingBackInput = 0;
        return;
    }
    m_sCaptureFile = a_sName;
    delete m_pCaptureFile;
    m_pCaptureFile = nullptr;
    m_aPlaybackQueue.clear();
    m_pCaptureFile = new CTavFile(CTavString("HD0:") + a_sName, client_capture::kTextResourceType, "rb");
    if (!m_pCaptureFile->IsOpen()) {
        delete m_pCaptureFile;
        m_pCaptureFile = nullptr;
        return;
    }
    m_aPlaybackQueue = ReadPlaybackRecords(*m_pCaptureFile);
    if (m_pWorldTimer != nullptr) {
        m_pWorldTimer->SetFixedTimeStep(1, m_nPlaybackRate);
    }
}

void CQDClientAppInternal::OpenRequestedCaptureFile()
{
    if (m_pCaptureFile != nullptr || m_sCaptureFile.IsEmpty()) {
        return;
    }
    if (m_bCapturingInput) {
        StartInputCapture(m_sCaptureFile);
    } else if (m_bPlayingBackInput) {
        m_bPlayingBackInput = 0;
        StartInputPlayback(m_sCaptureFile);
    }
}

void CQDClientAppInternal::SetPlaybackRate(int32_t a_nRate)
{
    m_nPlaybackRate = a_nRate;
    if (m_pWorldTimer != nullptr) {
        m_pWorldTimer->SetFixedTimeStep(m_pWorldTimer->m_bFixedStep, a_nRate);
    }
}

void CQDClientAppInternal::WriteCaptureKeyRecord(char a_cLetter, int32_t a_nCode)
{
    if (!m_bCapturingInput || m_pCaptureFile == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("%d %c %d\n", client_capture::WorldMilliseconds(m_pWorldTimer), a_cLetter, a_nCode);
    m_pCaptureFile->WriteText(l_sLine.CStr());
}

void CQDClientAppInternal::WriteCaptureInputRecord(int32_t a_nControl, int32_t a_nValue)
{
    if (!m_bCapturingInput || m_pCaptureFile == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("%d %c %d %d\n", client_capture::WorldMilliseconds(m_pWorldTimer), 'I', a_nControl, a_nValue);
    m_pCaptureFile->WriteText(l_sLine.CStr());
}

void CQDClientAppInternal::WriteCaptureCameraRecord(float a_fFirst, float a_fSecond, float a_fThird)
{
    if (!m_bCapturingInput || m_pCaptureFile == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("%d %c %f %f %f\n", client_capture::WorldMilliseconds(m_pWorldTimer), 'V',
                   static_cast<double>(a_fFirst), static_cast<double>(a_fSecond), static_cast<double>(a_fThird));
    m_pCaptureFile->WriteText(l_sLine.CStr());
}

std::vector<CQDPlaybackRecord> CQDClientAppInternal::ReadPlaybackRecords(CTavFile& r_file)
{
    using namespace client_capture;
    std::vector<CQDPlaybackRecord> l_records;
    std::string l_data;
    char l_aChunk[4096];
    r_file.SeekBeginning();
    for (;;) {
        const int l_nRead = r_file.Read(l_aChunk, 1, static_cast<int>(sizeof(l_aChunk)));
        if (l_nRead <= 0) {
            break;
        }
        l_data.append(l_aChunk, static_cast<size_t>(l_nRead));
    }
    size_t l_nPosition = 0;
    std::string l_sWord;
    // "Start: %d" opens the file.
    if (NextWord(l_data, l_nPosition, l_sWord) && l_sWord == "Start:") {
        SkipLine(l_data, l_nPosition);
    } else {
        l_nPosition = 0;
    }
    while (NextWord(l_data, l_nPosition, l_sWord)) {
        CQDPlaybackRecord l_record;
        std::string l_sLetter;
        if (!ParseInt(l_sWord, l_record.m_nTime) || !NextWord(l_data, l_nPosition, l_sLetter) ||
            l_sLetter.size() != 1) {
            SkipLine(l_data, l_nPosition);
            continue;
        }
        l_record.m_cLetter = l_sLetter[0];
        bool l_bRead = true;
        switch (l_record.m_cLetter) {
        case 'M': {
            for (int32_t& r_nValue : l_record.m_anValues) {
                l_bRead = l_bRead && NextWord(l_data, l_nPosition, l_sWord) && ParseInt(l_sWord, r_nValue);
            }
            // One blank, then exactly the counted bytes, whatever they hold.
            const int32_t l_nCount = l_record.m_anValues[2];
            if (!l_bRead || l_nCount < 0 || l_nPosition >= l_data.size() || l_data[l_nPosition] != ' ' ||
                static_cast<uint64_t>(l_nCount) > l_data.size() - l_nPosition - 1) {
                // A cut record cannot be told from the bytes after it: nothing past it is read.
                return l_records;
            }
            ++l_nPosition;
            l_record.m_aBytes.assign(l_data.begin() + static_cast<std::ptrdiff_t>(l_nPosition),
                                     l_data.begin() + static_cast<std::ptrdiff_t>(l_nPosition + l_nCount));
            l_nPosition += static_cast<size_t>(l_nCount);
            break;
        }
        case 'V':
            for (float& r_fValue : l_record.m_afValues) {
                l_bRead = l_bRead && NextWord(l_data, l_nPosition, l_sWord) && ParseFloat(l_sWord, r_fValue);
            }
            break;
        case 'I':
            for (int i = 0; i < 2; ++i) {
                l_bRead = l_bRead && NextWord(l_data, l_nPosition, l_sWord) &&
                          ParseInt(l_sWord, l_record.m_anValues[i]);
            }
            break;
        case 'K':
        case 'C':
            l_bRead = NextWord(l_data, l_nPosition, l_sWord) && ParseInt(l_sWord, l_record.m_anValues[0]);
            break;
        default:
            l_bRead = false;
            break;
        }
        if (l_record.m_cLetter != 'M') {
            SkipLine(l_data, l_nPosition);
        }
        if (l_bRead) {
            l_records.push_back(std::move(l_record));
        }
    }
    return l_records;
}

// ---- The public object ----

void CQDClientApp::StartInputCapture(const CTavString& a_sFile)
{
    m_pInternal->StartInputCapture(a_sFile);
}

void CQDClientApp::StartInputPlayback(const CTavString& a_sFile)
{
    m_pInternal->StartInputPlayback(a_sFile);
}

void CQDClientApp::SetPlaybackRate(int32_t a_nRate)
{
    m_pInternal->SetPlaybackRate(a_nRate);
}

int32_t CQDClientApp::IsCapturingInput() const
{
    return m_pInternal->m_bCapturingInput;
}

int32_t CQDClientApp::IsPlayingBackInput() const
{
    return m_pInternal->m_bPlayingBackInput;
}

CTavFile* CQDClientApp::GetCaptureFile() const
{
    return m_pInternal->m_pCaptureFile;
}

const CTavString& CQDClientApp::GetCaptureFileName() const
{
    return m_pInternal->m_sCaptureFile;
}

void CQDClientApp::WriteCaptureKeyRecord(char a_cLetter, int32_t a_nCode)
{
    m_pInternal->WriteCaptureKeyRecord(a_cLetter, a_nCode);
}

void CQDClientApp::WriteCaptureInputRecord(int32_t a_nControl, int32_t a_nValue)
{
    m_pInternal->WriteCaptureInputRecord(a_nControl, a_nValue);
}
