// The debug log.
//
//   LOGS:<name>Log1.txt -> Log2 -> Log3 -> Log4 -> Log1 (truncated) ...   one file per quarter cap
//   LOGS:<name>Error1.txt                                                created empty, kept open
//
// A line is always written whole; only after it has pushed the file past a quarter of the cap does
// the next line go to the next file.
#include "tavbase/tavdebug.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/os.h"
#include "platform/path.h"
#include "platform/walltime.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavassert.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"

namespace {

constexpr uint16_t kLogType = 10;  // txt
constexpr int32_t kLogFileCount = 4;

CTavString LogFileName(const CTavString& a_sName, int32_t a_nNumber)
{
    CTavString l_sFile;
    l_sFile.Format("LOGS:%sLog%01d", a_sName.CStr(), a_nNumber);
    return l_sFile;
}

CTavString ErrorFileName(const CTavString& a_sName, int32_t a_nNumber)
{
    CTavString l_sFile;
    l_sFile.Format("LOGS:%sError%01d", a_sName.CStr(), a_nNumber);
    return l_sFile;
}

// Creates the one folder that the alias LOGS names (not its parents); true when it was created.
bool MakeLogsFolder()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return false;
    }
    CTavString l_sFolder = g_pTavBase->m_pAliases->ResolveFileName(CTavString("LOGS:"), TAV_RESTYPE_INVALID);
    if (l_sFolder.IsEmpty()) {
        return false;
    }
    return qdv::os::MakeDirectory(qdv::path::ToNative(l_sFolder.CStr()));
}

}  // namespace

CTavDebugInternal::CTavDebugInternal()
    : m_bOpen(0),
      m_nSizeCap(250000),
      m_nBytesWritten(0),
      m_nErrorBytesWritten(0),
      m_nLogNumber(1),
      m_nErrorNumber(1),
      m_bRotate(1)
{
}

CTavDebugInternal::~CTavDebugInternal() = default;

CTavDebug::CTavDebug() : m_pInternal(std::make_unique<CTavDebugInternal>()) {}

CTavDebug::~CTavDebug()
{
    CloseLogFiles();
}

void CTavDebug::OpenLogFiles(const CTavString& a_sName, int32_t a_nSizeCap)
{
    CTavDebugInternal* l_p = m_pInternal.get();
    if (l_p->m_bOpen) {
        return;
    }
    l_p->m_sName = a_sName;
    l_p->m_nLogNumber = 1;
    l_p->m_nErrorNumber = 1;

    const char* l_pMode = l_p->m_bRotate ? "w" : "a";
    CTavString l_sLogFile = LogFileName(l_p->m_sName, l_p->m_nLogNumber);
    l_p->m_pLogFile = std::make_unique<CTavFile>(l_sLogFile, kLogType, l_pMode);
    if (!l_p->m_pLogFile->IsOpen()) {
        l_p->m_pLogFile.reset();
        if (!MakeLogsFolder()) {
            return;
        }
        l_p->m_pLogFile = std::make_unique<CTavFile>(l_sLogFile, kLogType, l_pMode);
        if (!l_p->m_pLogFile->IsOpen()) {
            l_p->m_pLogFile.reset();
            return;
        }
    }

    l_p->m_pErrorFile = std::make_unique<CTavFile>(ErrorFileName(l_p->m_sName, l_p->m_nLogNumber), kLogType, "w");
    if (!l_p->m_pErrorFile->IsOpen()) {
        l_p->m_pLogFile.reset();
        l_p->m_pErrorFile.reset();
        return;
    }

    l_p->m_bOpen = 1;
    l_p->m_nSizeCap = a_nSizeCap;
    l_p->m_nBytesWritten = 0;
    l_p->m_nErrorBytesWritten = 0;
}

void CTavDebug::WriteToLogFile(const CTavString& a_sText)
{
    CTavDebugInternal* l_p = m_pInternal.get();
    int l_nLength = a_sText.GetLength();
    if (!l_p->m_bOpen || l_nLength == 0) {
        return;
    }
    l_p->m_pLogFile->WriteString(a_sText);
    // Counted in 64 bits: an appended log is never rotated and may outgrow 32 bits.
    int64_t l_nWritten = static_cast<int64_t>(l_p->m_nBytesWritten) + l_nLength;
    l_p->m_nBytesWritten = static_cast<int32_t>(std::min<int64_t>(l_nWritten, INT32_MAX));

    if (!l_p->m_bRotate || 4 * static_cast<int64_t>(l_p->m_nBytesWritten) <= l_p->m_nSizeCap) {
        return;
    }
    l_p->m_pLogFile->Flush();
    l_p->m_pLogFile.reset();
    l_p->m_nLogNumber = l_p->m_nLogNumber >= kLogFileCount ? 1 : l_p->m_nLogNumber + 1;
    l_p->m_pLogFile = std::make_unique<CTavFile>(LogFileName(l_p->m_sName, l_p->m_nLogNumber), kLogType, "w");
    if (l_p->m_pLogFile->IsOpen()) {
        l_p->m_nBytesWritten = 0;
        return;
    }
    l_p->m_pLogFile.reset();
    l_p->m_pErrorFile.reset();
    l_p->m_bOpen = 0;
}

void CTavDebug::FlushLogFile()
{
    if (m_pInternal->m_bOpen) {
        m_pInternal->m_pLogFile->Flush();
    }
}

void CTavDebug::CloseLogFiles()
{
    CTavDebugInternal* l_p = m_pInternal.get();
    if (!l_p->m_bOpen) {
        return;
    }
    l_p->m_pLogFile.reset();
    l_p->m_pErrorFile.reset();
    l_p->m_bOpen = 0;
}

bool CTavDebug::IsOpen() const
{
    return m_pInternal->m_bOpen != 0;
}

void CTavDebug::GetTimeStamp(CTavString& r_sStamp)
{
    if (m_pInternal == nullptr) {
        return;
    }
    r_sStamp.Format("%.19s", qdv::walltime::CTimeText(qdv::walltime::Now()).c_str());
}

void CTavDebug::SetRotateLogs(int a_bRotate)
{
    m_pInternal->m_bRotate = a_bRotate;
}

void CTavDebug::Assert(int a_nLine, const char* a_pFile, const char* a_pMessage)
{
    if (TavAssertHook l_pHook = TavGetAssertHook()) {
        l_pHook(a_pFile, a_nLine, a_pMessage);
    }
}

void CTavDebug::Warning(int /*a_nLine*/, const char* /*a_pFile*/, const char* /*a_pMessage*/) {}

CTavString CTavDebug::LoggableText(const CTavString& a_sText, int32_t a_nMaxBytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string l_sShown;
    const int32_t l_nLength = a_sText.GetLength();
    const char* l_pText = a_sText.CStr();
    for (int32_t i = 0; i < l_nLength; ++i) {
        if (i == a_nMaxBytes) {
            l_sShown += "...";
            break;
        }
        const auto l_nByte = static_cast<unsigned char>(l_pText[i]);
        if (l_nByte < 0x20 || l_nByte == 0x7f) {
            l_sShown += "\\x";
            l_sShown += kHex[l_nByte >> 4];
            l_sShown += kHex[l_nByte & 0xf];
        } else {
            l_sShown += static_cast<char>(l_nByte);
        }
    }
    return CTavString(l_sShown.c_str());
}
