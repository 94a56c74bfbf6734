// An HTTP server on loopback that serves the files of one folder and nothing else: a request
// whose path has an empty, "." or ".." part, a backslash, a "%" or a query, or that leads through
// a symbolic link or to anything but a regular file below the folder, is answered 404. It answers
// GET and HEAD with HTTP/1.0 and closes each connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qdv::test {

class FolderHttpServer {
public:
    explicit FolderHttpServer(std::string a_sFolder);
    ~FolderHttpServer();
    FolderHttpServer(const FolderHttpServer&) = delete;
    FolderHttpServer& operator=(const FolderHttpServer&) = delete;
    uint16_t Port() const { return m_nPort; }
    // "http://127.0.0.1:<port>"
    std::string Base() const;
    // Each request's path with the status it got ("/patch/a.txt 200").
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Answer(int a_fd);
    // The file's bytes when the path names a regular file below the folder.
    bool ReadServed(const std::string& a_sPath, std::string& r_bytes) const;

    std::string m_sFolder;
    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// One GET of the path from a loopback port: the status line's code and the body; 0 when no
// answer came.
int HttpGet(uint16_t a_nPort, const std::string& a_sPath, std::string& r_body);

}  // namespace qdv::test
