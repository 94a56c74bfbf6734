// Loopback servers for the updater's fetching tests: an HTTP server that serves scripted answers,
// a UDP version server, and a signer that signs fixture texts with a fixed test key pair.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qdv::test {

// Signs texts as the patch server does: the text, then "signature=" + base64 of its Ed25519
// signature, then "\n". The key pair comes from a fixed seed.
class TestSigner {
public:
    explicit TestSigner(uint8_t a_nSeed = 7);
    std::string PublicKey() const { return m_sPublicKey; }
    std::string Sign(const std::string& a_sText) const;

private:
    std::string m_sPublicKey;
    std::vector<uint8_t> m_secret;
};

// One scripted HTTP answer.
struct HttpAnswer {
    int nStatus = 200;
    std::string body;
    bool bNoLength = false;      // no Content-Length; the connection's close ends the body
    size_t nCutAfter = SIZE_MAX; // the connection closes after this many body bytes (length still announced)
    int nBlockDelayMs = 0;       // a pause before each 4096-byte block
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    uint16_t Port() const { return m_nPort; }
    // "127.0.0.1:<port>"
    std::string HostPort() const;
    // An answer for a path ("/folder/name"); paths without one answer 404.
    void Serve(const std::string& a_sPath, const HttpAnswer& a_answer);
    // The request paths seen, in order.
    std::vector<std::string> Requests() const;
    // The request heads seen, whole.
    std::vector<std::string> Heads() const;

private:
    void Run();
    void Answer(int a_fd);

    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_lock;
    std::map<std::string, HttpAnswer> m_answers;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_heads;
    std::thread m_thread;
};

// A UDP server on loopback that records each request and answers with its scripted datagram
// (none when the script is empty), from its own port or, when asked, from a second socket.
class LoopbackVersionServer {
public:
    LoopbackVersionServer();
    ~LoopbackVersionServer();
    uint16_t Port() const { return m_nPort; }
    void SetAnswer(const std::string& a_bytes, bool a_bFromOtherPort = false);
    // The answer to one request datagram ("VPUS" and the request), before the general one.
    void SetAnswerFor(const std::string& a_sRequest, const std::string& a_bytes);
    std::vector<std::string> Requests() const;

private:
    void Run();

    int m_fd = -1;
    int m_otherFd = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_lock;
    std::string m_answer;
    std::map<std::string, std::string> m_answersFor;
    bool m_bFromOther = false;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// An anonymous FTP server on loopback: USER, PASS, PWD, CWD, TYPE, SIZE, PASV, PORT, RETR, NLST
// of one name, QUIT. Files are served by their full path ("/folder/name").
class LoopbackFtpServer {
public:
    LoopbackFtpServer();
    ~LoopbackFtpServer();
    uint16_t Port() const { return m_nPort; }
    std::string HostPort() const;
    void Serve(const std::string& a_sPath, const std::string& a_bytes);
    // Active mode refused (PORT answers 500), as behind a firewall.
    void RefuseActive(bool a_bRefuse) { m_bRefuseActive = a_bRefuse; }
    // The commands seen, in order, one line each without the line end.
    std::vector<std::string> Commands() const;

private:
    void Run();
    void Session(int a_fd);

    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRefuseActive{false};
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};

// A UDP port on loopback that nothing listens on (bound, then closed).
uint16_t ClosedUdpPort();

}  // namespace qdv::test

namespace qdv::test {

// An HTTPS server on loopback with a certificate of its own for 127.0.0.1 (made at start, its own
// authority), answering every request with 200 and the body; CertificateFile names the PEM file a
// client must trust to accept it.
class LoopbackTlsServer {
public:
    explicit LoopbackTlsServer(std::string a_body);
    ~LoopbackTlsServer();
    uint16_t Port() const { return m_nPort; }
    const std::string& CertificateFile() const { return m_sCertificateFile; }
    // Connections whose handshake completed.
    int Served() const { return m_nServed; }

private:
    void Run();

    std::string m_body;
    std::string m_sCertificateFile;
    void* m_pContext = nullptr;  // SSL_CTX
    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nServed{0};
    std::thread m_thread;
};

}  // namespace qdv::test
