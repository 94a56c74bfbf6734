// Internet fetches over libcurl: HTTP and HTTPS GET and anonymous binary FTP, each handing its
// bytes to the caller as they arrive, with an abort through the caller's stop flag.
//
// Only http, https and ftp are spoken, redirects stay within them, and certificates of https are
// checked. A transfer has no overall time limit, but one that receives nothing for the stall
// time (a server that takes the connection and never answers) ends as kTimedOut, and so does a
// connection not made within the connect time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qdv::inet {

struct Request {
    std::string sUrl;                  // "http://", "https://" or "ftp://" + host + path
    std::string sAgent;                // the session agent (User-Agent of HTTP); empty: none
    std::vector<std::string> headers;  // extra HTTP headers, "Name: value"
    bool bReload = true;               // ask every cache on the way for a fresh copy
    bool bFtpPassive = true;           // FTP: passive (PASV) or active (PORT) data connection
    const std::atomic<bool>* pStop = nullptr;
    int nConnectTimeoutMs = 30000;
    int nStallTimeoutMs = 60000;  // whole seconds are kept (at least one); 0: no limit
};

enum class Outcome {
    kDone,          // the server ended the transfer (any status)
    kNoConnection,  // the host did not resolve or did not take the connection
    kNotFound,      // FTP: the server has no such file
    kCutShort,      // the body ended before its announced length
    kStopped,       // the stop flag, or a callback, ended it
    kTimedOut,      // no connection within the connect time, or nothing received for the stall time
    kFailed,        // anything else (sError tells)
};

struct Head {
    long nStatus = 0;      // HTTP status; 0 for FTP
    int64_t nLength = -1;  // the announced length; -1 when the server gave none
};

struct Result {
    Outcome outcome = Outcome::kFailed;
    Head head;
    std::string sError;
};

// a_onHead is called once, before the first body byte (or at the end for an empty body), and
// a_onBody with each block; false from either ends the transfer with kStopped.
Result Get(const Request& a_request, const std::function<bool(const Head&)>& a_onHead,
           const std::function<bool(const char*, size_t)>& a_onBody);

// ICMP echo through an unprivileged datagram socket. kNotAvailable when the system does not
// grant such sockets to this process (net.ipv4.ping_group_range).
// Tests trust their loopback TLS server's certificate (a PEM file) in place of the system's
// authorities; empty restores the system's. Certificates are checked either way.
void SetTrustedCertificatesForTests(const std::string& a_sPemFile);

enum class EchoResult { kReply, kNoReply, kNotAvailable };
EchoResult Echo(uint32_t a_nAddress, int a_nTimeoutMs, int& r_nRoundTripMs);

}  // namespace qdv::inet
