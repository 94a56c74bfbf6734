// CMasterServerClient: requests to the game's master server and the results of its replies. Each
// request is one datagram handed to the owner's network layer for the master server's address
// (address id -2); replies come back raw through the owner's online services to HandleDatagram,
// which stores what they carry and raises a bit in the flags word. Nothing here waits: callers
// poll the flags and take the results.
//
// Every datagram begins with a four-letter identifier starting "VM"; numbers are little-endian;
// a text is a 16-bit length and the bytes. Requests (most carry the sender's UDP port first):
//
//   VMST port                                VMSU 'W' room(1) build(4) reporting(1) language(1) content(1)
//   VMDC port 0(2)                           VMMO expansions(1) module(text)
//   VMPA port nonce name proof language(2) 'W' flags(1)
//   VMCA port name       VMMA port language(2)        VMRA port language(2) 1(1)
//   VMCC port name e-mail length(2) sealed(text)  (account creation, see SendCreateAcct2)
//   VMBA port own buddy  VMBC port own buddy  VMBE port own  VMFG port own value(2)  VMBI port own
//
// Replies: VMSR status(2); VMPR name status(2); VMCB name status(2) [key(2+k) when status is 0];
// VMMB text; VMRB text; VMBB/VMBD name status(2); VMBF status(2) count(2) {name value(4) detail(2)};
// VMBH value(2); VMBJ value(2) detail(2).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class CQDOnlineServices;

// Reply bits of the flags word.
constexpr uint32_t kMasterFlagStatus = 0x10;
constexpr uint32_t kMasterFlagLogin = 0x20;
constexpr uint32_t kMasterFlagAccount = 0x40;
constexpr uint32_t kMasterFlagMessageOfTheDay = 0x100;
constexpr uint32_t kMasterFlagVersion = 0x200;
constexpr uint32_t kMasterFlagBuddy = 0x400;
constexpr uint32_t kMasterFlagSetAvailability = 0x800;
constexpr uint32_t kMasterFlagGetAvailability = 0x1000;

// The deployment's master server and online service. Empty values mean "none": no host is looked
// up, no fallback address is tried, and the online service is not reached.
struct CQDOnlineSettings {
    CTavString m_sMasterServerHost;
    // The host of region 128.
    CTavString m_sAlternateMasterServerHost;
    // "a.b.c.d:port" texts: the one of language 128, and the first and second fallback.
    CTavString m_sFallbackAddress128;
    CTavString m_aFallbackAddresses[2];
    // The online service's address ("a.b.c.d:port") and the game's key there.
    CTavString m_sServiceAddress;
    CTavString m_sServiceKey;
};
const CQDOnlineSettings& GetOnlineSettings();
void SetOnlineSettings(const CQDOnlineSettings& a_settings);
// Reads [Online Services] of ".\qdv.ini" through the base library's ini ("Master Server Host",
// "Alternate Master Server Host", "Fallback Address 128", "Fallback Address 1", "Fallback
// Address 2", "Service Address", "Service Key"); keys that are missing stay as they were.
void LoadOnlineSettings();

// A countdown of 64-bit microseconds.
class CMasterServerTimer {
public:
    explicit CMasterServerTimer(uint64_t a_nPeriod, bool a_bOneShot) : m_nPeriod(a_nPeriod), m_bOneShot(a_bOneShot) {}
    void Arm(uint64_t a_nNow)
    {
        m_nLast = a_nNow;
        m_nRemaining = m_nPeriod;
    }
    // 1 when the countdown ran out (the repeating timers start over, the one-shot one stays out).
    int Check(uint64_t a_nNow);
    bool IsRunning() const { return m_nRemaining != 0; }

    uint64_t m_nRemaining = 0;
    uint64_t m_nLast = 0;

private:
    uint64_t m_nPeriod;
    bool m_bOneShot;
};

struct CMasterServerNameResult {
    CTavString m_sName;
    int16_t m_nStatus = 0;
    std::unique_ptr<uint8_t[]> m_pKeyBlob;
};

struct CMasterServerBuddyResult {
    CTavString m_sName;
    int16_t m_nStatus = 0;
    uint8_t m_nKind = 0;
    int32_t m_nValue = 0;
    int16_t m_nDetail = 0;
};

class CMasterServerClient {
public:
    static constexpr uint16_t kPort = 5121;
    static constexpr uint32_t kMaxDatagram = 960;
    static constexpr int kMaxNameBytes = 43;
    static constexpr int kKeyBlobSize = 68;
    // Unanswered login and account-name requests, and results nobody took, are kept up to this
    // many each; beyond it the oldest goes, so that players who leave before their answer cannot
    // make the lists grow without end.
    static constexpr size_t kMaxNameEntries = 256;

    explicit CMasterServerClient(CQDOnlineServices* a_pOwner);

    void SetRegion(int32_t a_nLanguage);
    CTavString GetHostName() const { return m_sHostName; }
    static uint16_t GetPort() { return kPort; }
    // The MD5 hex text of (the MD5 hex text of the password, then the nonce).
    static CTavString MakePasswordProof(const CTavString& a_sPassword, const CTavString& a_sNonce);

    int SendStatusRequest();
    int SendStartup(uint8_t a_nRoom, uint32_t a_nBuild, uint8_t a_nReporting, uint8_t a_nLanguage, uint8_t a_nContent);
    int SendShutdown();
    int SendModule(uint8_t a_nExpansions, const CTavString& a_sModule);
    int SendNameAuth(const CTavString& a_sName, const CTavString& a_sNonce, const CTavString& a_sProof,
                     uint16_t a_nLanguage, uint8_t a_nFlags);
    int SendCreateAcct1(const CTavString& a_sName);
    // ---- account creation ----
    // Step 2 of an account: the name, the e-mail address and the password, which travels only
    // sealed with Blowfish under the key that the account-name reply (VMCB) carried: the first
    // 56 bytes of its key blob are the key, the password's bytes are zero-padded to whole 8-byte
    // blocks and sent behind their own length. The master server answers with a VMCB for the
    // name, taken like the name check's (TakeNameResult). 0 when an argument is empty or the key
    // blob is missing; every buffer that held the password is cleared before returning.
    int SendCreateAcct2(const CTavString& a_sName, const CTavString& a_sEmail, const CTavString& a_sPassword,
                        const uint8_t* a_pKeyBlob);
    // The sealed bytes of a password under a key blob (the request's last field); empty when
    // either is missing. Also what a master server reverses with the same blob.
    static std::vector<uint8_t> SealPassword(const CTavString& a_sPassword, const uint8_t* a_pKeyBlob);
    // ---- end account creation ----
    int SendMOTDRequest(uint16_t a_nLanguage);
    int SendVersionRequest(uint16_t a_nLanguage);
    int SendAddBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy);
    int SendRemoveBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy);
    int SendGetBuddyListRequest(const CTavString& a_sOwn);
    int SendSetAvailabilityRequest(const CTavString& a_sOwn, uint16_t a_nValue);
    int SendGetAvailabilityRequest(const CTavString& a_sOwn);

    // 0 for a datagram that does not begin "VM", else 1.
    int HandleDatagram(const uint8_t* a_pData, uint32_t a_nSize);

    uint32_t GetFlags() const { return m_nFlags; }
    void ClearFlags(uint32_t a_nMask) { m_nFlags &= ~a_nMask; }
    int16_t GetStatus() const { return m_nStatus; }
    // -1 when no result for the name waits; the key blob (possibly null) goes to the caller when
    // r_pKeyBlob is given.
    int TakeNameResult(const CTavString& a_sName, std::unique_ptr<uint8_t[]>* r_pKeyBlob);
    std::unique_ptr<CMasterServerBuddyResult> PopBuddyResult();
    CTavString TakeMessageOfTheDay();
    CTavString TakeVersionText();
    int16_t GetAvailabilityValue() const { return m_nAvailabilityValue; }
    int16_t GetAvailabilityDetail() const { return m_nAvailabilityDetail; }
    // ---- buddies ----
    // The two answers kept apart, so that both arriving before anyone looks lose neither: the
    // availability of the last VMBJ and the result of the last VMBH.
    int16_t GetAvailability() const { return m_nAvailability; }
    int16_t GetAvailabilityChangeResult() const { return m_nAvailabilityChangeResult; }
    // ---- end buddies ----
    size_t GetNameResultCount() const { return m_nameResults.size(); }

    // Timers: the retry timer paces new host look-ups, the poll timer the server's periodic work,
    // the one-shot reply timer bounds the wait for the status reply. Times are microseconds.
    void ArmRetryTimer(uint64_t a_nNow) { m_retryTimer.Arm(a_nNow); }
    void ArmPollTimer(uint64_t a_nNow) { m_pollTimer.Arm(a_nNow); }
    void ArmReplyTimer(uint64_t a_nNow) { m_replyTimer.Arm(a_nNow); }
    int CheckRetryTimer(uint64_t a_nNow) { return m_retryTimer.Check(a_nNow); }
    int CheckPollTimer(uint64_t a_nNow) { return m_pollTimer.Check(a_nNow); }
    int CheckReplyTimer(uint64_t a_nNow) { return m_replyTimer.Check(a_nNow); }
    int IsReplyTimerRunning() const { return m_replyTimer.IsRunning() ? 1 : 0; }

private:
    CMasterServerTimer m_retryTimer{300000000, false};
    CMasterServerTimer m_pollTimer{30000000, false};
    CMasterServerTimer m_replyTimer{10000000, true};

    int Send(const std::vector<uint8_t>& a_bytes);
    std::vector<uint8_t> Begin(const char* a_pId, bool a_bPort);
    // Reply handlers, given the bytes after the identifier.
    void HandleStatusResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleNameAuthResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleCreateAcct1(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleMOTDResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleVersionResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleAddBuddyResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleRemoveBuddyResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleGetBuddyListResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleSetAvailabilityResponse(const uint8_t* a_pData, uint32_t a_nSize);
    void HandleGetAvailabilityResponse(const uint8_t* a_pData, uint32_t a_nSize);
    // The login ('P') and account-name ('C') replies, taken only for a name that was asked about.
    void HandleNameResult(char a_cKind, const uint8_t* a_pData, uint32_t a_nSize);
    // The add (1) and remove (2) buddy replies.
    void HandleBuddyResponse(uint8_t a_nKind, const uint8_t* a_pData, uint32_t a_nSize);
    // Notes a login ('P') or account-name ('C') request whose answer is awaited.
    void AwaitName(char a_cKind, const CTavString& a_sName);

    CQDOnlineServices* m_pOwner;
    uint32_t m_nFlags = 0;
    int16_t m_nStatus = -1;
    std::vector<std::unique_ptr<CMasterServerNameResult>> m_nameResults;
    CTavString m_sMessageOfTheDay;
    CTavString m_sVersionText;
    int32_t m_nRegion = 0;
    CTavString m_sHostName;
    std::vector<std::unique_ptr<CMasterServerBuddyResult>> m_buddyResults;
    int16_t m_nAvailabilityValue = 0;
    int16_t m_nAvailabilityDetail = 0;
    // ---- buddies ----
    int16_t m_nAvailability = 0;
    int16_t m_nAvailabilityChangeResult = 0;
    // ---- end buddies ----
    // Names of the login ('P') and account-name ('C') requests still unanswered: a reply is taken
    // only for one of them, so nobody can plant a result for a name that was never asked about.
    std::vector<std::pair<char, CTavString>> m_pending;
};
