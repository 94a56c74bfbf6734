// Every message the network layer hands the client, and the recording of input and received
// messages into a capture file that a later run plays back at a fixed frame rate.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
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
constexpr int32_t kFirstPrintable = 32;
constexpr int32_t kMaskCharacter = '*';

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

// Whether the keyboard's focus is an edit box that draws its text masked, as password boxes do.
bool IsMaskedBoxFocused()
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    const CGuiEditBox* l_pBox = l_pGui != nullptr ? dynamic_cast<const CGuiEditBox*>(l_pGui->GetFocus()) : nullptr;
    const StringGob* l_pString = l_pBox != nullptr ? l_pBox->m_text.GetString() : nullptr;
    const CLumFont* l_pFont = l_pString != nullptr ? l_pString->GetFont() : nullptr;
    return l_pFont != nullptr && l_pFont->IsMasked();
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
    ReadInputCapture();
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
    using namespace client_capture;
    if (!m_bCapturingInput || m_pCaptureFile == nullptr) {
        return;
    }
    // What goes into a password box stays out of the file: its characters are written as '*' (the
    // editing codes below a blank as they are, so that the playback edits alike) and its keys,
    // which name the letters too, as no key.
    int32_t l_nCode = a_nCode;
    if (IsMaskedBoxFocused()) {
        if (a_cLetter == 'K') {
            l_nCode = 0;
        } else if (a_cLetter == 'C' && l_nCode >= kFirstPrintable) {
            l_nCode = kMaskCharacter;
        }
    }
    CTavString l_sLine;
    l_sLine.Format("%d %c %d\n", WorldMilliseconds(m_pWorldTimer), a_cLetter, l_nCode);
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

void CQDClientAppInternal::WriteCaptureRepeatRecord()
{
    if (!m_bCapturingInput || m_pCaptureFile == nullptr) {
        return;
    }
    // The repeat is the select action pressed, played back with the click mode of a repeat.
    CTavString l_sLine;
    l_sLine.Format("%d %c %d %d\n", client_capture::WorldMilliseconds(m_pWorldTimer), 'Z', 0, 1);
    m_pCaptureFile->WriteText(l_sLine.CStr());
}

void CQDClientAppInternal::WriteCapturePositionRecord(float a_fX, float a_fY, float a_fZ)
{
    if (!m_bCapturingInput || m_pCaptureFile == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("%d %c %f %f %f\n", client_capture::WorldMilliseconds(m_pWorldTimer), 'X',
                   static_cast<double>(a_fX), static_cast<double>(a_fY), static_cast<double>(a_fZ));
    m_pCaptureFile->WriteText(l_sLine.CStr());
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
