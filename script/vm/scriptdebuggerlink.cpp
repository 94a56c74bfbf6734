/*
 * Keeps one TCP connection to a script debugger and passes raw bytes over it in both directions.
 * Open takes port and address from the settings file and hands them to OpenTo, which replaces any
 * earlier connection. A failed send or receive sets a shared broken flag that stops further
 * traffic until the link is opened or closed again.
 */
#include "scriptvm/scriptdebuggerlink.h"

#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tavstring.h"

namespace {

const char kDebuggerSettingsFile[] = ".\\qdvplayer.ini";
const char kDebuggerSettingsSection[] = "Server Options";

// A missing entry is written back with its default, so the settings file shows it from then on.
CTavString ReadSetting(CTavIni& a_ini, const char* a_pKey, const char* a_pDefault)
{
    CTavString l_sValue;
    if (a_ini.ReadIniEntry(l_sValue, kDebuggerSettingsFile, kDebuggerSettingsSection, a_pKey)) {
        return l_sValue;
    }
    a_ini.WriteValue(a_pDefault, kDebuggerSettingsFile, kDebuggerSettingsSection, a_pKey);
    return CTavString(a_pDefault);
}

}  // namespace

int32_t CScriptDebuggerLink::Open()
{
    CTavIni l_localIni;
    CTavIni& l_ini = (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) ? *g_pTavBase->m_pIni : l_localIni;
    CTavString l_sDefaultPort;
    l_sDefaultPort.Format("%d", kDefaultPort);
    const int32_t l_nPort = ReadSetting(l_ini, "Debugger Port", l_sDefaultPort.CStr()).AsINT();
    const CTavString l_sAddress = ReadSetting(l_ini, "Debugger IP Address", kDefaultAddress);
    uint32_t l_nAddress = 0;
    // The range is checked here because the port is later narrowed to 16 bits, where 65537 would
    // turn into 1.
    if (l_nPort < 1 || l_nPort > 65535 || l_sAddress.IsEmpty()) {
        return 0;
    }
    if (!qdv::sock::ParseDotted(l_sAddress.CStr(), l_nAddress)) {
        // A host name: its lookup gets the connect's time limit, so a dead name server cannot
        // hold the game.
        qdv::sock::HostLookup l_lookup;
        bool l_bResolved = false;
        l_lookup.Start(l_sAddress.CStr());
        if (!l_lookup.Wait(kConnectTimeoutMs, l_bResolved, l_nAddress) || !l_bResolved) {
            return 0;
        }
    }
    return OpenTo(l_nAddress, static_cast<uint16_t>(l_nPort));
}

int32_t CScriptDebuggerLink::OpenTo(uint32_t a_nAddress, uint16_t a_nPort)
{
    Close();
    m_hSocket = qdv::sock::TcpConnect(a_nAddress, a_nPort, kConnectTimeoutMs);
    m_bBroken = 0;
    return IsOpen();
}

void CScriptDebuggerLink::Close()
{
    if (m_hSocket != qdv::sock::kInvalidHandle) {
        qdv::sock::Close(m_hSocket);
        m_hSocket = qdv::sock::kInvalidHandle;
    }
    m_bBroken = 0;
}

int32_t CScriptDebuggerLink::Send(const uint8_t* a_pBytes, int32_t a_nLength)
{
    if (!IsOpen() || m_bBroken || a_pBytes == nullptr || a_nLength <= 0) {
        return 0;
    }
    // A failed send may have left part of a message on the wire, so nothing more may follow it on
    // this connection.
    if (!qdv::sock::TcpSendAll(m_hSocket, a_pBytes, static_cast<uint32_t>(a_nLength), kSendTimeoutMs)) {
        m_bBroken = 1;
        return 0;
    }
    return 1;
}

// On entry r_nSize is the buffer's capacity, on return the number of bytes stored. The result is 0
// when nothing has arrived.
int32_t CScriptDebuggerLink::Receive(uint8_t* r_pBuffer, int32_t& r_nSize)
{
    const int32_t l_nCapacity = r_nSize;
    r_nSize = 0;
    if (r_pBuffer == nullptr || l_nCapacity < 4) {
        return 0;
    }
    int l_nRead = -1;
    if (IsOpen() && !m_bBroken) {
        l_nRead = qdv::sock::TcpReceive(m_hSocket, r_pBuffer, static_cast<uint32_t>(l_nCapacity), kPollTimeoutMs);
    }
    if (l_nRead == 0) {
        return 0;
    }
    // A closed or broken link is reported as a made-up message, again on each call. Its four bytes
    // are why smaller buffers are refused above.
    if (l_nRead < 0) {
        m_bBroken = 1;
        r_pBuffer[0] = 'D';
        r_pBuffer[1] = '0';
        r_pBuffer[2] = 'X';
        r_pBuffer[3] = 'e';
        r_nSize = 4;
        return 1;
    }
    r_nSize = l_nRead;
    return 1;
}
