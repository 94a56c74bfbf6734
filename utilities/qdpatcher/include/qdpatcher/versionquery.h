// The patch server's settings and the version query: one UDP datagram that asks the version
// server for a list text, so that the HTTP fetch of that list can be saved.
//
// Each query runs on its own short thread and gives up after its own receive time-out; the caller
// polls the answer slot, which is handed over under a lock. The answer is not trusted here: the
// list fetch checks its signature like that of a downloaded list.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qdv::patcher {

class UpdaterLog;

// "utils/qdpatcher.cfg" of the installation, section [Server].
inline constexpr const char* kServerSettingsFile = "utils/qdpatcher.cfg";
struct ServerSettings {
    std::string sPatchBase;     // "http://host/folder/": the lists and their digests
    std::string sVersionHost;   // the version server; empty: the patch base's host
    uint16_t nVersionPort = 5121;
    std::string sSupport;
    std::string sWebStore;
    std::string sPublicKey;     // base64 of the Ed25519 key that signs every server text
    int nVersionTimeoutMs = 3000;
    // "ConnectTimeout" and "ReadTimeout", in seconds (1 to 3600): how long a download waits for
    // its connection, and for the next byte once connected, before it gives up with a message.
    int nConnectTimeoutMs = 30000;
    int nReadTimeoutMs = 60000;
};
// Missing keys keep their defaults; a port that is no number from 1 to 65535 keeps 5121, a time-out
// that is no number of seconds from 1 to 3600 keeps its default.
ServerSettings ReadServerSettings(const std::string& a_sNativeFile);

inline constexpr int kAnswerSlots = 4;

// The request datagram: "VPUS" and the text with every "QDV" removed.
std::string BuildVersionRequest(std::string_view a_sRequest);

enum class AnswerKind {
    kText,      // "VPSU" (any case) and a text
    kEmpty,     // exactly the tag
    kShort,     // fewer than 4 bytes
    kWrongTag,  // another tag
};
AnswerKind ReadVersionAnswer(std::string_view a_sDatagram, std::string& r_sText);

// The receive and send error lines, by errno.
std::string ReceiveErrorLine(int a_nErrno);
std::string SendErrorLine(int a_nErrno);

class VersionQuery {
public:
    explicit VersionQuery(UpdaterLog& a_log) : m_log(a_log) {}
    // Waits for the query threads; each ends by its own time-out.
    ~VersionQuery();
    VersionQuery(const VersionQuery&) = delete;
    VersionQuery& operator=(const VersionQuery&) = delete;

    void SetServer(const std::string& a_sHost, uint16_t a_nPort, int a_nTimeoutMs);
    void SetRequest(const std::string& a_sRequest);
    void ClearSlot(int a_nSlot);
    // The slot's text; empty for an empty slot or a number outside 0-3.
    std::string Slot(int a_nSlot) const;

    // Starts a query thread for a slot (the request text as it is now).
    void Start(int a_nSlot);
    // True while a query started for the slot has not ended: once none is under way, an empty slot
    // stays empty and a caller need not look again.
    bool Pending(int a_nSlot) const;
    // The thread's body: nothing for a slot outside 0-3; always 1.
    int VersionQueryThread(int a_nSlot);
    // True when an answer text was stored in the slot.
    bool QueryPatchVersion(const std::string& a_sRequest, int a_nSlot);

private:
    void Debug(const std::string& a_sText, bool a_bRed);

    UpdaterLog& m_log;
    mutable std::mutex m_lock;
    std::string m_sRequest;
    std::array<std::string, kAnswerSlots> m_slots;
    std::array<int, kAnswerSlots> m_pending{};
    std::string m_sHost;
    uint16_t m_nPort = 5121;
    int m_nTimeoutMs = 3000;
    std::mutex m_threadLock;
    std::vector<std::thread> m_threads;
};

}  // namespace qdv::patcher
