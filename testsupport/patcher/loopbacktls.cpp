#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testsupport/loopbackservers.h"

namespace qdv::test {

namespace {

// The certificate is passed as both issuer and subject because it signs itself. A value that
// OpenSSL cannot parse adds no extension. X509_add_ext stores a copy, so the extension made here
// is freed.
void AddExtension(X509* a_pCertificate, int a_nId, const char* a_pValue)
{
    X509V3_CTX l_context;
    X509V3_set_ctx_nodb(&l_context);
    X509V3_set_ctx(&l_context, a_pCertificate, a_pCertificate, nullptr, nullptr, 0);
    X509_EXTENSION* l_pExtension = X509V3_EXT_conf_nid(nullptr, &l_context, a_nId, a_pValue);
    if (l_pExtension != nullptr) {
        X509_add_ext(a_pCertificate, l_pExtension, -1);
        X509_EXTENSION_free(l_pExtension);
    }
}

}  // namespace

LoopbackTlsServer::LoopbackTlsServer(std::string a_body) : m_body(std::move(a_body))
{
    EVP_PKEY* l_pKey = EVP_EC_gen("P-256");
    X509* l_pCertificate = X509_new();
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(l_pCertificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(l_pCertificate), 1);
    // Valid from one hour ago until one day from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(l_pCertificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(l_pCertificate), 86400);
    X509_set_pubkey(l_pCertificate, l_pKey);
    X509_NAME* l_pName = X509_get_subject_name(l_pCertificate);
    X509_NAME_add_entry_by_txt(l_pName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The same name as subject and issuer makes the certificate its own authority, so a client
    // needs to trust this one file only.
    X509_set_issuer_name(l_pCertificate, l_pName);
    // A client that connects to an IP address checks it against an IP entry here, not a DNS one.
    AddExtension(l_pCertificate, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(l_pCertificate, NID_basic_constraints, "critical,CA:TRUE");
    // Signed last, because the signature covers the names, dates, key and extensions set above.
    X509_sign(l_pCertificate, l_pKey, EVP_sha256());

    char l_aFile[] = "/tmp/qdv_tls_XXXXXX";
    // Writes the unique name into the array, so the path is copied only afterwards. The fclose
    // below also closes this descriptor.
    const int l_fd = ::mkstemp(l_aFile);
    m_sCertificateFile = l_aFile;
    FILE* l_pFile = ::fdopen(l_fd, "w");
    PEM_write_X509(l_pFile, l_pCertificate);
    std::fclose(l_pFile);

    SSL_CTX* l_pContext = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(l_pContext, l_pCertificate);
    SSL_CTX_use_PrivateKey(l_pContext, l_pKey);
    m_pContext = l_pContext;
    // The context holds its own references to certificate and key, so these can be released.
    X509_free(l_pCertificate);
    EVP_PKEY_free(l_pKey);

    m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_nListen, reinterpret_cast<sockaddr*>(&l_address), sizeof l_address);
    ::listen(m_nListen, 8);
    socklen_t l_nLength = sizeof l_address;
    ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&l_address), &l_nLength);
    m_nPort = ntohs(l_address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    m_bStop = true;
    m_thread.join();
    ::close(m_nListen);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_pContext));
    ::unlink(m_sCertificateFile.c_str());
}

void LoopbackTlsServer::Run()
{
    // A client that hangs up on the handshake must not end the test program: the write fails
    // instead of raising the broken-pipe signal, which stays blocked on this thread alone.
    sigset_t l_signals;
    sigemptyset(&l_signals);
    sigaddset(&l_signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &l_signals, nullptr);
    while (!m_bStop) {
        pollfd l_poll{m_nListen, POLLIN, 0};
        if (::poll(&l_poll, 1, 20) <= 0) {
            continue;
        }
        const int l_fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (l_fd < 0) {
            continue;
        }
        SSL* l_pSsl = SSL_new(static_cast<SSL_CTX*>(m_pContext));
        SSL_set_fd(l_pSsl, l_fd);
        // A client that rejects the certificate fails here and is not counted. The count rises
        // before the request is read.
        if (SSL_accept(l_pSsl) == 1) {
            ++m_nServed;
            std::string l_sRequest;
            char l_aBuffer[1024];
            // The request is read to its blank line but its content does not matter; if the client
            // stops early, the answer is still tried.
            while (l_sRequest.find("\r\n\r\n") == std::string::npos) {
                const int l_nRead = SSL_read(l_pSsl, l_aBuffer, sizeof l_aBuffer);
                if (l_nRead <= 0) {
                    break;
                }
                l_sRequest.append(l_aBuffer, static_cast<size_t>(l_nRead));
            }
            const std::string l_sAnswer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                                          "\r\nConnection: close\r\n\r\n" + m_body;
            SSL_write(l_pSsl, l_sAnswer.data(), static_cast<int>(l_sAnswer.size()));
            // Sends the TLS closing notice, so the client can tell a finished answer from a cut
            // one.
            SSL_shutdown(l_pSsl);
        }
        // Does not close the socket, which SSL_set_fd leaves to the caller.
        SSL_free(l_pSsl);
        ::close(l_fd);
        // OpenSSL keeps errors in a queue per thread; those of a failed handshake would otherwise
        // remain for the next connection.
        ERR_clear_error();
    }
}

}  // namespace qdv::test
