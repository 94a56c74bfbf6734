// CScriptDebuggerLink: the TCP connection to a debugger program, for command implementers to serve
// their debugger link operations with. It connects out to the address and port of [Server Options]
// in ".\qdvplayer.ini" ("Debugger IP Address", default "127.0.0.1"; "Debugger Port", default 5122;
// a missing key is written back with its default). It never starts a program, and every wait on
// the socket has a time limit, so the frame loop that polls it always moves on.
#pragma once

#include <cstdint>

#include "platform/sock.h"

class CScriptDebuggerLink {
public:
    static constexpr uint16_t kDefaultPort = 5122;
    static constexpr char kDefaultAddress[] = "127.0.0.1";
    static constexpr int kConnectTimeoutMs = 2000;
    static constexpr int kSendTimeoutMs = 2000;
    // How long one poll waits for bytes: short, but enough that the poll loop does not spin.
    static constexpr int kPollTimeoutMs = 10;

    CScriptDebuggerLink() = default;
    ~CScriptDebuggerLink() { Close(); }
    CScriptDebuggerLink(const CScriptDebuggerLink&) = delete;
    CScriptDebuggerLink& operator=(const CScriptDebuggerLink&) = delete;

    // Connects to the configured address (a dotted IPv4 address or a host name, looked up within
    // the connect's time limit); 1/0. A name that does not resolve, or a port outside 1..65535, is
    // refused.
    int32_t Open();
    int32_t OpenTo(uint32_t a_nAddress, uint16_t a_nPort);
    void Close();
    int32_t IsOpen() const { return m_hSocket != qdv::sock::kInvalidHandle ? 1 : 0; }

    // Sends all bytes; 1 when they all went out. A failure marks the link broken (the next receive
    // reports it).
    int32_t Send(const uint8_t* a_pBytes, int32_t a_nLength);
    // The receive operation of the debugger link: r_nSize is the capacity on entry. 0 when nothing
    // arrived; 1 with r_nSize bytes; 1 with the four bytes "D0Xe" when the link is closed or broken.
    int32_t Receive(uint8_t* r_pBuffer, int32_t& r_nSize);

private:
    qdv::sock::Handle m_hSocket = qdv::sock::kInvalidHandle;
    int32_t m_bBroken = 0;
};
