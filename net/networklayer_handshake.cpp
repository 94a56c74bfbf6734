// The connection handshake of the network layer: the client's request ("VNCS") and validation
// ("VNVS"), the server's checks, challenges, password verdicts and bans ("VNCR", "VNVR"), and the
// end of a connection by either side ("VNDM", "VNDP"). Layouts are drawn in networklayer.h.
//
// On the server a networked request that passes its checks waits in the table of waiting
// handshakes (CNetworkLayerInternal::PendingHandshake) until its validation answers the
// challenges; only then does it take a connection window and a player record. A request costs
// its sender nothing but a datagram, so nothing that players need may be held by one.
//
// The password response is the MD5 digest, as 32 lower-case hex digits, of the password followed
// by the server's 32-byte challenge. Passwords themselves never leave the program and are never
// logged.
#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "net/md5algorithm.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/networkticks.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavdebug.h"

namespace {

// Reads a connection-less datagram; a read past the end answers zero and leaves the reader
// failed, which the handler checks once.
class CDatagramReader {
public:
    // A start beyond the end makes the reader failed from the beginning. Unless it has failed,
    // m_nPos never exceeds m_nLength, and the unsigned differences taken below rely on that.
    CDatagramReader(const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nStart)
        : m_pBytes(a_pBytes), m_nLength(a_nLength), m_nPos(a_nStart), m_bFailed(a_nStart > a_nLength)
    {
    }
    uint8_t Byte()
    {
        // The failed flag is tested first because with a start beyond the end m_nLength - m_nPos
        // would wrap to a huge number and the read would go past the buffer.
        if (m_bFailed || m_nLength - m_nPos < 1) {
            m_bFailed = true;
            return 0;
        }
        return m_pBytes[m_nPos++];
    }
    // Lowest byte first: the bytes 34 12 (hex) give 0x1234. The value has 32 bits, so a_nBytes may
    // be at most 4. A read that runs out midway keeps the bytes it got and marks the reader
    // failed.
    uint32_t Little(int a_nBytes)
    {
        uint32_t l_nValue = 0;
        for (int i = 0; i < a_nBytes; ++i) {
            l_nValue |= uint32_t{Byte()} << (8 * i);
        }
        return l_nValue;
    }
    // A one-byte length and that many characters.
    CTavString Text()
    {
        uint32_t l_nLength = Byte();
        // The flag must be tested as well as the length: when the length byte itself is missing,
        // Byte() answers zero, which alone would look like a valid empty text. A length byte that
        // is present and zero gives an empty text without failure.
        if (m_bFailed || m_nLength - m_nPos < l_nLength) {
            m_bFailed = true;
            return CTavString();
        }
        CTavString l_sText(reinterpret_cast<const char*>(m_pBytes + m_nPos), static_cast<int>(l_nLength));
        m_nPos += l_nLength;
        return l_sText;
    }
    // Once set, the flag stays set and later reads give zeros or empty texts. Handlers can
    // therefore read all their fields in a row and ask once before they use them.
    bool Failed() const { return m_bFailed; }

private:
    const uint8_t* m_pBytes;
    uint32_t m_nLength;
    uint32_t m_nPos;
    bool m_bFailed;
};

class CDatagramWriter {
public:
    // The tag must have at least four characters; exactly four are copied and no terminator is
    // sent.
    explicit CDatagramWriter(const char* a_pTag) { m_bytes.assign(a_pTag, a_pTag + 4); }
    void Byte(uint8_t a_nValue) { m_bytes.push_back(a_nValue); }
    // The counterpart of CDatagramReader::Little: 0x1234 in two bytes is written as 34 12 (hex).
    // Bits above the requested bytes are dropped.
    void Little(uint32_t a_nValue, int a_nBytes)
    {
        for (int i = 0; i < a_nBytes; ++i) {
            m_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
        }
    }
    // Texts longer than a one-byte length can tell are cut.
    void Text(const CTavString& a_sText)
    {
        // The length byte must tell exactly how many characters follow, or the receiver would
        // misread every later field. A text of 300 characters therefore goes out as the byte 255
        // and its first 255 characters.
        int l_nLength = std::min(a_sText.GetLength(), 255);
        m_bytes.push_back(static_cast<uint8_t>(l_nLength));
        m_bytes.insert(m_bytes.end(), a_sText.CStr(), a_sText.CStr() + l_nLength);
    }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// HandleConnectReply keeps only the reasons accepted here and turns the others into
// kRefuseUnknown. Zero is not accepted, so a refusal cut off before its reason byte, which reads
// as zero, ends up as unknown too.
bool IsKnownRefusal(uint8_t a_nReason)
{
    return (a_nReason >= 2 && a_nReason <= 6) || (a_nReason >= 8 && a_nReason <= 17);
}

}  // namespace

// ---- Shared helpers --------------------------------------------------------------------------

CTavString CNetworkLayerInternal::MakeChallenge() const
{
    // Challenges must not be predictable by a peer that has seen earlier ones.
    std::random_device l_source;
    char l_aBytes[kChallengeLength];
    for (char& l_cByte : l_aBytes) {
        uint32_t l_nValue = 0;
        // A zero is drawn again, so each byte lies between 1 and 255. The challenge is handled as
        // a text throughout, and an empty passwordChallenge has a meaning of its own in
        // SendChallenges.
        while (l_nValue == 0) {
            l_nValue = l_source() & 0xFF;
        }
        l_cByte = static_cast<char>(l_nValue);
    }
    return CTavString(l_aBytes, kChallengeLength);
}

// Both sides use this: the client with the password its user typed, the server with the password
// of the requested role. The order, password before challenge, and the lower-case digits must be
// the same on both, because HandleValidation compares the two results as texts.
CTavString CNetworkLayerInternal::PasswordResponse(const CTavString& a_sPassword, const CTavString& a_sChallenge)
{
    std::vector<uint8_t> l_input(a_sPassword.CStr(), a_sPassword.CStr() + a_sPassword.GetLength());
    l_input.insert(l_input.end(), a_sChallenge.CStr(), a_sChallenge.CStr() + a_sChallenge.GetLength());
    CMD5Algorithm l_md5;
    uint8_t l_aDigest[CMD5Algorithm::kDigestSize] = {};
    uint32_t l_nDone = 0;
    uint8_t l_nError = 0;
    l_md5.Encrypt(l_input.data(), static_cast<uint32_t>(l_input.size()), l_aDigest, l_nDone, l_nError);
    static const char kHex[] = "0123456789abcdef";
    char l_aText[2 * CMD5Algorithm::kDigestSize];
    for (uint32_t i = 0; i < CMD5Algorithm::kDigestSize; ++i) {
        // High half first: the byte 0xA7 becomes "a7".
        l_aText[2 * i] = kHex[l_aDigest[i] >> 4];
        l_aText[2 * i + 1] = kHex[l_aDigest[i] & 0xF];
    }
    return CTavString(l_aText, static_cast<int>(sizeof(l_aText)));
}

// Any role that is neither administrator nor game master gets the player password. On the server
// CheckRequestRole has refused unknown roles before a request comes this far. An empty result
// means that the role needs no password.
const CTavString& CNetworkLayerInternal::PasswordOfRole(uint8_t a_nRole) const
{
    if (a_nRole == kNetRoleAdministrator) {
        return m_sAdminPassword;
    }
    if (a_nRole == kNetRoleGameMaster) {
        return m_sGameMasterPassword;
    }
    return m_sPlayerPassword;
}

// The client's own standing in a role: 2 once its validation is sent, 1 when the server accepts, 0
// when the server refuses. Unknown roles share the player's state. The pointer refers to a member
// of this layer, so the caller writes straight through it.
int32_t* CNetworkLayerInternal::RoleState(uint8_t a_nRole)
{
    if (a_nRole == kNetRoleAdministrator) {
        return &m_nAdministratorState;
    }
    if (a_nRole == kNetRoleGameMaster) {
        return &m_nGameMasterState;
    }
    return &m_nPlayerState;
}

uint16_t CNetworkLayerInternal::OwnPortForKind(int a_nKind) const
{
    int l_nPort = m_pSocketLayer->GetPort(a_nKind);
    // A port that is zero or negative is told to the peer as 0.
    return l_nPort > 0 ? static_cast<uint16_t>(l_nPort) : 0;
}

// Finds the address id to which answers to a datagram go, which may differ from the id it came
// from. In single player it is the in-process address. Fails when the source is unknown, when an
// IPX datagram is too short to name its socket, or when no id can be had for the address.
bool CNetworkLayerInternal::ResolveReplyAddress(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength,
                                                int32_t& r_nReply)
{
    if (!IsMultiplayer()) {
        r_nReply = kNetAddressInProcess;
        return true;
    }
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint8_t l_aNode[6] = {};
    uint16_t l_nPort = 0;
    if (!m_pSocketLayer->GetAddress(a_nSource, l_nKind, l_nAddress, l_aNode, l_nPort)) {
        return false;
    }
    if (l_nKind == kNetKindIpx) {
        // An IPX peer answers on the socket it names, not on the one it sent from.
        if (a_nLength < 6) {
            return false;
        }
        // The two bytes after the four-byte tag, low byte first: 90 1F (hex) gives 0x1F90. For IP
        // these bytes are not looked at, and the port the datagram came from is kept.
        l_nPort = static_cast<uint16_t>(a_pBytes[4] | (a_pBytes[5] << 8));
    }
    r_nReply = m_pSocketLayer->FindOrAddAddress(l_nKind, l_nAddress, l_aNode, l_nPort);
    return r_nReply >= 0;
}

void CNetworkLayerInternal::ExpireFailedAttempts()
{
    uint32_t l_nNow = Now();
    // Attempts are appended with the time of their arrival, so the oldest stands in front and the
    // loop can stop at the first one that is still young enough.
    while (!m_failedAttempts.empty() &&
           NetTickDiff(l_nNow, m_failedAttempts.front().tick) >= static_cast<int32_t>(kFailedAttemptLifetime)) {
        m_failedAttempts.pop_front();
    }
}

// Counts whatever the list holds, expired or not, so HandleValidation calls ExpireFailedAttempts
// before it adds the new attempt and counts.
int CNetworkLayerInternal::CountFailedAttempts(const CTavString& a_sAddress)
{
    int l_nCount = 0;
    for (const FailedAttempt& l_attempt : m_failedAttempts) {
        l_nCount += l_attempt.address == a_sAddress ? 1 : 0;
    }
    return l_nCount;
}

// ---- Client ----------------------------------------------------------------------------------

void CNetworkLayerInternal::EndConnectAttempt()
{
    // The ids are copied because the members are set to none before the addresses are released; by
    // then nothing in the attempt's state names them any more.
    const int32_t l_nSendAddressId = m_nServerSendAddressId;
    const int32_t l_nReceiveAddressId = m_nServerReceiveAddressId;
    m_bConnected = false;
    m_bConnecting = false;
    m_bReplyReceived = false;
    m_bReplyAccepted = false;
    m_nServerSendAddressId = kNetAddressNone;
    m_nServerReceiveAddressId = kNetAddressNone;
    m_nConnectDeadline = 0;
    // These match the two KeepAddress calls that ConnectToServerAt makes when it starts an
    // attempt.
    ReleaseAddress(l_nSendAddressId);
    ReleaseAddress(l_nReceiveAddressId);
}

// Returns false when no attempt is under way, which includes a connection already accepted, since
// HandleValidationReply ends the attempt before it marks the client connected.
bool CNetworkLayerInternal::CancelConnect()
{
    if (!m_bConnecting) {
        return false;
    }
    EndConnectAttempt();
    return true;
}

// Starts a connection and returns without waiting for an answer. In multiplayer, true means only
// that the request was handed on and the deadline set; HandleConnectReply and
// HandleValidationReply carry the attempt further. In single player the client counts as connected
// on return.
bool CNetworkLayerInternal::ConnectToServerAt(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId,
                                              const CTavString& a_sName, uint32_t a_nLanguage, uint32_t a_nBuild,
                                              const CTavString& a_sPassword, uint32_t a_nTimeoutSeconds,
                                              uint8_t a_nRole)
{
    if (m_pApp == nullptr) {
        return false;
    }
    // Builds the request for both paths below. The field order and widths must match
    // ReadConnectRequest, which also relies on the name's length byte standing at offset 18.
    auto l_request = [&](uint16_t a_nPort) {
        CDatagramWriter l_writer("VNCS");
        l_writer.Little(a_nPort, 2);
        l_writer.Byte(a_nRole);
        l_writer.Little(a_nBuild, 4);
        l_writer.Little(m_pApp->GetInstalledExpansions(), 2);
        l_writer.Byte(static_cast<uint8_t>(a_nLanguage));
        l_writer.Little(m_pApp->GetProcessStamp(), 4);
        l_writer.Text(a_sName);
        return l_writer;
    };

    // In single player there are no challenges and no verdict to wait for, so the state is set as
    // if the server had already accepted. This happens before the request is sent, and no deadline
    // is set.
    if (!IsMultiplayer()) {
        m_bConnected = true;
        m_nPlayerState = 1;
        m_nGameMasterState = a_nRole == kNetRoleGameMaster ? 1 : 0;
        m_nAdministratorState = 1;
        m_bConnecting = false;
        m_sTypedPassword = a_sPassword;
        m_nRequestedRole = a_nRole;
        m_bReplyReceived = true;
        m_bReplyAccepted = true;
        m_nConnectResult = 0;
        m_pApp->SetServerInSameProcess(true);
        m_nServerSendAddressId = kNetAddressInProcess;
        m_nServerReceiveAddressId = kNetAddressInProcess;
        int32_t l_nWindow = OpenConnectionWindow(kNetAddressInProcess, kNetAddressInProcess);
        m_nCurrentServerWindow = l_nWindow;
        m_nInProcessWindow = l_nWindow;
        CDatagramWriter l_writer = l_request(0);
        SendDatagramTo(kNetAddressInProcess, l_writer.Data(), l_writer.Size());
        return true;
    }

    // Only one attempt runs at a time. A second call leaves the running attempt untouched;
    // CancelConnect has to end that one first.
    if (m_bConnecting) {
        return false;
    }
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    // Only IP servers can be reached this way. The test comes before any state is changed, so a
    // bad address leaves the layer as it was.
    if (!m_pSocketLayer->GetAddress(a_nSendAddressId, l_nKind, l_nAddress, nullptr, l_nPort) ||
        l_nKind != kNetKindIp) {
        return false;
    }
    m_bConnecting = false;
    m_pApp->SetServerInSameProcess(false);
    m_bConnected = false;
    m_nPlayerState = 0;
    m_nGameMasterState = 0;
    m_nAdministratorState = 0;
    m_nInProcessWindow = -1;
    CDatagramWriter l_writer = l_request(OwnPortForKind(l_nKind));
    SendDatagramTo(a_nSendAddressId, l_writer.Data(), l_writer.Size());
    m_bConnecting = true;
    m_sTypedPassword = a_sPassword;
    m_nServerSendAddressId = a_nSendAddressId;
    m_nRequestedRole = a_nRole;
    m_bReplyReceived = false;
    m_bReplyAccepted = false;
    m_nConnectResult = 0;
    m_nServerReceiveAddressId = a_nReceiveAddressId;
    // Both ids must stay valid until the answers arrive, because the replies are matched by id.
    // EndConnectAttempt releases them.
    KeepAddress(a_nSendAddressId);
    KeepAddress(a_nReceiveAddressId);
    // Multiplied in 64 bits and then capped: 5,000,000 seconds are 5,000,000,000 milliseconds,
    // more than 32 bits can hold, and would otherwise wrap to a much shorter wait.
    uint64_t l_nWait = std::min<uint64_t>(uint64_t{a_nTimeoutSeconds} * 1000, kNetMaxInterval);
    m_nConnectDeadline = Now() + static_cast<uint32_t>(l_nWait);
    return true;
}

void CNetworkLayerInternal::HandleConnectReply(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // Only the server that was asked may answer. With no attempt under way the expected id is
    // none, so late replies are counted as dropped.
    if (a_nSource != m_nServerReceiveAddressId) {
        ++m_nDropped;
        return;
    }
    m_bReplyReceived = true;
    // The fields start at offset 6, after the tag and the two-byte port that SendRefusal and
    // SendChallenges write in a "VNCR".
    CDatagramReader l_reader(a_pBytes, a_nLength, 6);
    const uint8_t l_nKind = l_reader.Byte();
    if (l_nKind == 'R') {
        m_bReplyAccepted = false;
        uint8_t l_nReason = l_reader.Byte();
        m_nConnectResult = IsKnownRefusal(l_nReason) ? l_nReason : static_cast<uint8_t>(kRefuseUnknown);
        return;
    }
    const bool l_bPasswordNeeded = l_nKind == 'P';
    CTavString l_sPasswordChallenge;
    CTavString l_sAccountChallenge;
    // A 'P' reply carries the password challenge and then the account challenge, a 'V' reply only
    // the account challenge. Reading them in another order would hash the wrong one.
    if (l_bPasswordNeeded) {
        l_sPasswordChallenge = l_reader.Text();
    }
    if (l_nKind == 'P' || l_nKind == 'V') {
        l_sAccountChallenge = l_reader.Text();
    }
    // A reply that cannot be read ends the attempt at the next timer step; it ends as refused, so
    // that the front end says so at once instead of waiting out its own deadline.
    if (l_reader.Failed()) {
        ++m_nDropped;
        m_nConnectResult = kRefuseUnknown;
        return;
    }
    int32_t l_nReply = kNetAddressNone;
    // The address to answer, worked out from the reply itself, must also be the one the request
    // was sent to; otherwise the attempt ends as refused and nothing is sent.
    if (!ResolveReplyAddress(a_nSource, a_pBytes, a_nLength, l_nReply) || l_nReply != m_nServerSendAddressId) {
        m_nConnectResult = kRefuseUnknown;
        return;
    }
    // The account proof comes from the online services, made from the account password that the
    // front end's login stored; a client without online services has no account to prove.
    const CQDOnlineServices* l_pOnline = m_pApp->GetOnlineServices();
    const CTavString l_sProof = l_pOnline != nullptr
                                    ? CQDOnlineServices::MakePasswordProof(m_sAccountPassword, l_sAccountChallenge)
                                    : CTavString("BLAH");
    CDatagramWriter l_writer("VNVS");
    // With no password typed there is nothing to hash. The attempt fails here, yet a 'V'
    // validation still goes out: for a role with a password the server then drops the waiting
    // request at once, without counting a wrong password against this address.
    if (l_bPasswordNeeded && m_sTypedPassword.IsEmpty()) {
        m_bReplyAccepted = false;
        m_nConnectResult = kRefusePassword;
        l_writer.Byte('V');
        l_writer.Text(l_sProof);
    } else {
        m_bReplyAccepted = true;
        l_writer.Byte(l_bPasswordNeeded ? 'P' : 'V');
        l_writer.Text(l_sProof);
        if (l_bPasswordNeeded) {
            l_writer.Text(PasswordResponse(m_sTypedPassword, l_sPasswordChallenge));
        }
    }
    SendDatagramTo(m_nServerSendAddressId, l_writer.Data(), l_writer.Size());
    *RoleState(m_nRequestedRole) = 2;
}

// The server's final verdict on the validation. An acceptance opens the window to the server and
// ends the attempt; a refusal only records the reason and leaves the attempt's addresses in place.
// Kinds other than 'R' and 'A', and verdicts cut short, change nothing.
void CNetworkLayerInternal::HandleValidationReply(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (a_nSource != m_nServerReceiveAddressId) {
        ++m_nDropped;
        return;
    }
    // Unlike "VNCR", this message has no port after its tag, so the kind stands at offset 4.
    CDatagramReader l_reader(a_pBytes, a_nLength, 4);
    const uint8_t l_nKind = l_reader.Byte();
    if (l_nKind == 'R') {
        uint8_t l_nReason = l_reader.Byte();
        if (l_reader.Failed()) {
            return;
        }
        m_nConnectResult = l_nReason;
        m_bReplyAccepted = false;
        *RoleState(m_nRequestedRole) = 0;
        return;
    }
    if (l_nKind != 'A') {
        return;
    }
    uint32_t l_nStamp = l_reader.Little(4);
    if (l_reader.Failed()) {
        return;
    }
    // The window must be opened before EndConnectAttempt, which sets both of these address ids to
    // none.
    int32_t l_nWindow = OpenConnectionWindow(m_nServerSendAddressId, m_nServerReceiveAddressId);
    if (l_nWindow >= 0) {
        m_nCurrentServerWindow = l_nWindow;
        StopServerListing();
    }
    EndConnectAttempt();
    // The server echoes this client's own stamp only when it found the client to be of its own
    // process; a server elsewhere cannot make the client believe so.
    bool l_bSameProcess = l_nStamp == m_pApp->GetProcessStamp() && IsServerLocal();
    m_pApp->SetServerInSameProcess(l_bSameProcess);
    *RoleState(m_nRequestedRole) = 1;
    if (m_pApp->IsClientProgram() && l_bSameProcess) {
        m_nAdministratorState = 1;
    }
    // This must come after EndConnectAttempt, which clears the flag.
    m_bConnected = true;
}

// Handles the server's notice that it ends the connection. It counts only if it comes from the
// address the current server window receives from; anything else is dropped, so a stranger cannot
// end the connection.
void CNetworkLayerInternal::HandleServerDisconnect(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (m_nCurrentServerWindow < 0 || !m_bConnected ||
        m_aWindows[m_nCurrentServerWindow].m_nReceiveAddressId != a_nSource) {
        ++m_nDropped;
        return;
    }
    CDatagramReader l_reader(a_pBytes, a_nLength, 4);
    int32_t l_nText = static_cast<int32_t>(l_reader.Little(4));
    if (l_reader.Failed()) {
        ++m_nDropped;
        return;
    }
    bool l_bLocal = m_pApp->IsClientProgram() && IsServerLocal();
    // When the client program's server is a local one, the reason the server gave is replaced by
    // 0.
    m_nDisconnectText = l_bLocal ? 0 : l_nText;
    m_pApp->SetServerInSameProcess(false);
    // The window is closed and forgotten before the application is told, so code run by the two
    // callbacks no longer finds a current server window.
    m_aWindows[m_nCurrentServerWindow].Clear();
    m_nCurrentServerWindow = -1;
    m_pApp->OnDisconnectMessage();
    m_pApp->OnServerDisconnect();
}

// ---- Server ----------------------------------------------------------------------------------

bool CNetworkLayerInternal::ReadConnectRequest(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength,
                                               ConnectRequest& r_request)
{
    CDatagramReader l_reader(a_pBytes, a_nLength, 4);
    // The sender's port is skipped here. ResolveReplyAddress reads it from the raw bytes when it
    // is needed, which is for IPX only.
    l_reader.Little(2);
    r_request.role = l_reader.Byte();
    r_request.build = l_reader.Little(4);
    r_request.expansions = static_cast<uint16_t>(l_reader.Little(2));
    r_request.language = l_reader.Byte();
    r_request.stamp = l_reader.Little(4);
    r_request.name = l_reader.Text();
    // Offset 18 is the name's length byte: 4 for the tag, 2 port, 1 role, 4 build, 2 expansions, 1
    // language, 4 stamp. A zero byte within the name makes the text shorter than that length says.
    // The raw byte may be read only because the reader has not failed.
    r_request.nameHasZeroByte = !l_reader.Failed() && r_request.name.GetLength() != a_pBytes[18];
    r_request.source = a_nSource;
    return !l_reader.Failed();
}

// Fills in where to answer, the network kind and whether the sender is the client of this very
// process. HandleConnectRequest calls it before the checks, because the role and ban checks depend
// on sameProcess and each refusal needs the reply address.
bool CNetworkLayerInternal::ResolveRequestPeer(const uint8_t* a_pBytes, uint32_t a_nLength, ConnectRequest& r_request)
{
    if (!ResolveReplyAddress(r_request.source, a_pBytes, a_nLength, r_request.reply)) {
        return false;
    }
    uint32_t l_nAddress = 0;
    uint8_t l_aNode[6] = {};
    uint16_t l_nPort = 0;
    m_pSocketLayer->GetAddress(r_request.source, r_request.kind, l_nAddress, l_aNode, l_nPort);
    // All three must hold: this program has a client, the sender's address is one of this machine,
    // and the application knows that address and port as its own client's. Another program on the
    // same machine fails the last one.
    r_request.sameProcess = m_pApp->IsClientProgram() &&
                            m_pSocketLayer->IsLocalAddress(r_request.kind, l_nAddress, l_aNode) &&
                            m_pApp->IsInProcessClient(r_request.kind, l_nAddress, l_nPort);
    return true;
}

// Returns 0 when the request fits, otherwise the refusal reason. Build, language and expansions
// are tested in that order, and the first mismatch is the one reported.
uint8_t CNetworkLayerInternal::CheckRequestVersion(const ConnectRequest& a_request) const
{
    if (a_request.build != m_pApp->GetBuildNumber()) {
        return kRefuseBuild;
    }
    // Languages below 128 may mix freely, while higher ones must match exactly: a server with 0
    // takes a client with 5, but a server with 129 refuses both 5 and 130.
    if (!((a_request.language < 128 && static_cast<uint32_t>(m_nLanguage) < 128) ||
          a_request.language == static_cast<uint32_t>(m_nLanguage))) {
        return kRefuseLanguage;
    }
    // Each required bit must be present, and extra ones do no harm. With 3 required, a client with
    // 7 passes, while a client with 1 gives 3 & 1 = 1, which is not 3, and is refused.
    if ((m_nRequiredExpansions & a_request.expansions) != m_nRequiredExpansions) {
        return kRefuseExpansion;
    }
    return 0;
}

namespace {

// Whether the window sends to the IP address and port of the address id.
bool HandshakeSendsToSamePort(CNetworkSocketLayer& a_sockets, const CNetworkLayerWindow& a_window,
                              int32_t a_nAddressId)
{
    int l_nWindowKind = 0;
    uint32_t l_nWindowAddress = 0;
    uint16_t l_nWindowPort = 0;
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    // A closed window is ruled out first. An address id that the socket layer cannot resolve
    // counts as no match.
    return a_window.IsOpen() &&
           a_sockets.GetAddress(a_window.m_nSendAddressId, l_nWindowKind, l_nWindowAddress, nullptr, l_nWindowPort) &&
           a_sockets.GetAddress(a_nAddressId, l_nKind, l_nAddress, nullptr, l_nPort) &&
           l_nWindowAddress == l_nAddress && l_nWindowPort == l_nPort;
}

}  // namespace

// Returns null for an allowed name, otherwise the end of a sentence that HandleConnectRequest puts
// after the quoted name in its log line. New reasons must be worded to fit there.
const char* CNetworkLayerInternal::WhyNameNotAllowed(const ConnectRequest& a_request) const
{
    const CTavString& a_sName = a_request.name;
    const std::string_view l_sName(a_sName.IsEmpty() ? "" : a_sName.CStr(), static_cast<size_t>(a_sName.GetLength()));
    // Tested first, since the text no longer holds what was sent and the tests below would judge
    // only a part of it.
    if (a_request.nameHasZeroByte) {
        return "holds a character that is not printable";
    }
    // This catches the empty name as well as one made of spaces, so the call of front() further
    // down has a character to look at.
    if (l_sName.find_first_not_of(' ') == std::string_view::npos) {
        return "is blank";
    }
    if (static_cast<int32_t>(l_sName.size()) > m_nMaxPlayerNameLength) {
        return "is too long";
    }
    for (const char l_c : l_sName) {
        // The conversion matters where char is signed: a byte such as 0xE9 would be negative,
        // hence below 0x20, and accented letters would be refused as control characters.
        const auto l_nByte = static_cast<unsigned char>(l_c);
        // Control characters, and the bytes the talk table's code page (Windows-1252) leaves
        // without a character.
        if (l_nByte < 0x20 || l_nByte == 0x7f || l_nByte == 0x81 || l_nByte == 0x8d || l_nByte == 0x8f ||
            l_nByte == 0x90 || l_nByte == 0x9d) {
            return "holds a character that is not printable";
        }
    }
    // The leading dot rules out "." and "..", and the slashes and the colon keep the name from
    // reaching into another folder or drive.
    if (l_sName.front() == '.' || l_sName.find_first_of("/\\:") != std::string_view::npos) {
        return "cannot name a folder of the server vault";
    }
    return nullptr;
}

// A name already in use is no obstacle if its holder is the very player this request replaces.
// Called for the request and again for the validation, since the name may be taken in between.
uint8_t CNetworkLayerInternal::CheckRequestName(const ConnectRequest& a_request) const
{
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        const CNetworkPlayerInfo& l_other = m_aPlayers[i];
        if (!l_other.m_bInUse || l_other.m_sName != a_request.name) {
            continue;
        }
        return IsReplacedBy(i, a_request) ? 0 : kRefuseNameInUse;
    }
    return 0;
}

// Decides whether a request comes from the peer that already holds this player slot. Name, room
// and window checks all use this one rule, so a returning player is not refused because of its own
// old connection, and EndReplacedPlayers removes exactly the players those checks ignored.
bool CNetworkLayerInternal::IsReplacedBy(int32_t a_nPlayerId, const ConnectRequest& a_request) const
{
    const CNetworkPlayerInfo& l_player = m_aPlayers[a_nPlayerId];
    const CNetworkLayerWindow& l_window = m_aWindows[a_nPlayerId];
    if (!l_player.m_bInUse || !l_window.IsOpen()) {
        return false;
    }
    // A peer that asks anew while its player is active has started over, whatever name it asks
    // under now.
    const bool l_bActive = l_player.m_bIsPlayer || l_player.m_bIsGameMaster || l_player.m_bIsAdministrator;
    if (l_bActive && l_window.m_nReceiveAddressId == a_request.source) {
        return true;
    }
    // The second way to be replaced also covers a player not yet active, for instance one whose
    // account is still being verified. It needs the same name and a window that sends to the same
    // address and port. Without a socket layer only the first way applies.
    return l_player.m_sName == a_request.name && m_pSocketLayer != nullptr &&
           HandshakeSendsToSamePort(*m_pSocketLayer, l_window, a_request.reply);
}

bool CNetworkLayerInternal::ReplacesAPlayer(const ConnectRequest& a_request) const
{
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        if (IsReplacedBy(i, a_request)) {
            return true;
        }
    }
    return false;
}

// Ends each player the request replaces. For a networked peer this must wait for a valid
// validation: a request alone does not prove that its sender receives at that address, and could
// otherwise throw out somebody else's player.
void CNetworkLayerInternal::EndReplacedPlayers(const ConnectRequest& a_request, bool a_bTellPlayer)
{
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        if (IsReplacedBy(i, a_request)) {
            DisconnectPlayer(i, kNetTextConnectionEnded, a_bTellPlayer, true);
        }
    }
}

uint8_t CNetworkLayerInternal::CheckRequestRole(const ConnectRequest& a_request) const
{
    // Without an administrator password nobody can enter in that role, not even the client of this
    // process, which is made administrator in ActivatePlayer instead.
    if (a_request.role == kNetRoleAdministrator && m_sAdminPassword.IsEmpty()) {
        return kRefuseNoAdministrators;
    }
    // The client of this process may be game master even where no game master password is set.
    if (a_request.role == kNetRoleGameMaster && m_sGameMasterPassword.IsEmpty() && !a_request.sameProcess) {
        return kRefuseNoGameMasters;
    }
    if (a_request.role != kNetRolePlayer && a_request.role != kNetRoleGameMaster &&
        a_request.role != kNetRoleAdministrator) {
        return kRefusePassword;
    }
    return 0;
}

// Administrators take no player's place and pass. Game masters count as players but are not held
// to m_nMaxPlayers: with a limit of 4 and 4 players present, a fifth player is refused, while a
// game master still gets in as long as a connection remains.
uint8_t CNetworkLayerInternal::CheckRequestRoom(const ConnectRequest& a_request) const
{
    if (a_request.role != kNetRolePlayer && a_request.role != kNetRoleGameMaster) {
        return 0;
    }
    int32_t l_nPlayers = 0;
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        const CNetworkPlayerInfo& l_other = m_aPlayers[i];
        // A player that this request would replace is left out, so that someone reconnecting to a
        // full server gets its own place back.
        l_nPlayers += l_other.m_bInUse && l_other.m_bIsPlayer && !IsReplacedBy(i, a_request) ? 1 : 0;
    }
    bool l_bRoom = a_request.role == kNetRoleGameMaster ? l_nPlayers <= kNetMaxConnections - 1
                                                         : l_nPlayers < m_nMaxPlayers;
    return l_bRoom ? 0 : kRefuseFull;
}

uint8_t CNetworkLayerInternal::CheckRequestBans(const ConnectRequest& a_request) const
{
    // The client of this process is exempt, so a ban cannot shut it out of its own server.
    if (a_request.sameProcess) {
        return 0;
    }
    if (m_pApp->IsPlayerNameBanned(a_request.name) ||
        m_pApp->IsAddressBanned(m_pSocketLayer->GetAddressText(a_request.source))) {
        return kRefuseBanned;
    }
    return 0;
}

// True if a window is closed and so can be taken, or if one already joins exactly these two
// addresses. It reserves nothing, which is why HandleValidation asks again.
bool CNetworkLayerInternal::HasWindowFor(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId) const
{
    for (const CNetworkLayerWindow& l_window : m_aWindows) {
        if (!l_window.IsOpen() || (l_window.m_nReceiveAddressId == a_nReceiveAddressId &&
                                   l_window.m_nSendAddressId == a_nSendAddressId)) {
            return true;
        }
    }
    return false;
}

// Refuses either a request ("VNCR") or a validation ("VNVR"). Only the first has the port field,
// matching the offsets at which the client starts to read. The answer goes to the reply address,
// while the log names the source.
void CNetworkLayerInternal::SendRefusal(bool a_bRequest, int32_t a_nReply, int32_t a_nSource, int a_nKind,
                                        uint8_t a_nReason)
{
    CDatagramWriter l_writer(a_bRequest ? "VNCR" : "VNVR");
    if (a_bRequest) {
        l_writer.Little(OwnPortForKind(a_nKind), 2);
    }
    l_writer.Byte('R');
    l_writer.Byte(a_nReason);
    SendDatagramTo(a_nReply, l_writer.Data(), l_writer.Size());
    LogRefusal(a_nSource, a_nReason);
}

// The player record has the same index as its connection window, so the window must be open before
// this is called. The role is only noted here; the flags that make the player active are set in
// ActivatePlayer.
void CNetworkLayerInternal::AdmitRequest(const ConnectRequest& a_request, int32_t a_nWindow)
{
    CNetworkPlayerInfo& l_player = m_aPlayers[a_nWindow];
    l_player.Reset();
    l_player.m_sName = a_request.name;
    l_player.m_nLanguage = a_request.language;
    l_player.m_bInUse = true;
    l_player.m_nPlayerId = a_nWindow;
    l_player.m_nRole = a_request.role;
    l_player.m_bSameProcess = a_request.sameProcess;
    l_player.m_nExpansions = a_request.expansions;
    l_player.m_nClientStamp = a_request.stamp;
}

// ---- Waiting handshakes ----------------------------------------------------------------------

CNetworkLayerInternal::PendingHandshake* CNetworkLayerInternal::FindPending(int32_t a_nSource)
{
    // Expired entries go first, so a caller never gets a request that has waited too long, and
    // TakePendingEntry finds their places free.
    ExpirePendingHandshakes();
    for (PendingHandshake& r_entry : m_aPending) {
        if (r_entry.used && r_entry.request.source == a_nSource) {
            return &r_entry;
        }
    }
    return nullptr;
}

void CNetworkLayerInternal::ExpirePendingHandshakes()
{
    const uint32_t l_nNow = Now();
    for (PendingHandshake& r_entry : m_aPending) {
        // The unsigned difference stays right when the tick counter wraps: created at 0xFFFFFF00
        // and looked at when the counter is 0x100, an entry is 0x200, or 512, ticks old.
        if (r_entry.used && l_nNow - r_entry.created >= kPendingLifetime) {
            FreePending(r_entry);
        }
    }
}

void CNetworkLayerInternal::FreePending(PendingHandshake& r_entry)
{
    // The ids are read out before the entry is reset, which wipes them. The releases match the
    // KeepAddress calls in HandleConnectRequest. Entries not in use are passed in too, so the ids
    // may be those of an empty request.
    const int32_t l_nSource = r_entry.request.source;
    const int32_t l_nReply = r_entry.request.reply;
    r_entry = PendingHandshake();
    ReleaseAddress(l_nSource);
    ReleaseAddress(l_nReply);
}

void CNetworkLayerInternal::ClearPendingHandshakes()
{
    for (PendingHandshake& r_entry : m_aPending) {
        FreePending(r_entry);
    }
    m_pendingLimitLog.entries.clear();
    m_refusalLog.entries.clear();
}

void CNetworkLayerInternal::DisplacePending(PendingHandshake& r_entry, bool a_bAddressLimit)
{
    // Its sender, if it is a client at all, learns that it will not get in this time.
    const uint8_t l_aReply[6] = {'V', 'N', 'V', 'R', 'R', kRefuseFull};
    // This must be sent before FreePending, which wipes the reply address. It has the layout
    // SendRefusal gives a refused validation: tag, 'R', reason.
    SendDatagramTo(r_entry.request.reply, l_aReply, sizeof(l_aReply));
    if (a_bAddressLimit) {
        // Rate-limited per address, so that a flood cannot fill the log.
        CTavString l_sLine;
        l_sLine.Format("Connection requests from %s over the limit of %d waiting: the oldest dropped",
                       r_entry.address.CStr(), kPendingPerAddress);
        WriteLimitedLogLine(m_pendingLimitLog, r_entry.address, l_sLine);
    }
    FreePending(r_entry);
}

// Chooses the entry for a new request: the sender's own if it has one, then the oldest of its
// address if that address is at its limit, then a free one, then the oldest of all. The result may
// still hold the sender's earlier request, so the caller frees it before filling it.
CNetworkLayerInternal::PendingHandshake& CNetworkLayerInternal::TakePendingEntry(const ConnectRequest& a_request,
                                                                                   const CTavString& a_sAddress)
{
    PendingHandshake* l_pOwn = FindPending(a_request.source);
    if (l_pOwn != nullptr) {
        return *l_pOwn;
    }
    PendingHandshake* l_pFree = nullptr;
    PendingHandshake* l_pOldest = nullptr;
    PendingHandshake* l_pOldestOfAddress = nullptr;
    int l_nOfAddress = 0;
    const uint32_t l_nNow = Now();
    for (PendingHandshake& r_entry : m_aPending) {
        if (!r_entry.used) {
            l_pFree = l_pFree != nullptr ? l_pFree : &r_entry;
            continue;
        }
        // Ages are compared, not creation times, so the order stays right across a wrap of the
        // tick counter.
        if (l_pOldest == nullptr || l_nNow - r_entry.created > l_nNow - l_pOldest->created) {
            l_pOldest = &r_entry;
        }
        if (r_entry.address == a_sAddress) {
            ++l_nOfAddress;
            if (l_pOldestOfAddress == nullptr || l_nNow - r_entry.created > l_nNow - l_pOldestOfAddress->created) {
                l_pOldestOfAddress = &r_entry;
            }
        }
    }
    // This comes before the use of a free entry, so that one address cannot fill the table even
    // while there is room. Its newest request pushes out its own oldest, not somebody else's.
    if (l_nOfAddress >= kPendingPerAddress) {
        DisplacePending(*l_pOldestOfAddress, true);
        return *l_pOldestOfAddress;
    }
    if (l_pFree != nullptr) {
        return *l_pFree;
    }
    // Reached only when no entry is free. All of them are then in use, so an oldest one has been
    // found.
    DisplacePending(*l_pOldest, false);
    return *l_pOldest;
}

// The password challenge is empty exactly when the role had no password at the time of the
// request, and that alone decides between 'P' and 'V'. It only reads the entry, so a repeated
// request gets the same challenges again.
void CNetworkLayerInternal::SendChallenges(const PendingHandshake& a_entry)
{
    CDatagramWriter l_writer("VNCR");
    l_writer.Little(OwnPortForKind(a_entry.request.kind), 2);
    if (!a_entry.passwordChallenge.IsEmpty()) {
        l_writer.Byte('P');
        l_writer.Text(a_entry.passwordChallenge);
    } else {
        l_writer.Byte('V');
    }
    l_writer.Text(a_entry.accountChallenge);
    SendDatagramTo(a_entry.request.reply, l_writer.Data(), l_writer.Size());
}

void CNetworkLayerInternal::HandleConnectRequest(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    ConnectRequest l_request;
    if (!ReadConnectRequest(a_nSource, a_pBytes, a_nLength, l_request)) {
        ++m_nDropped;
        return;
    }
    if (!IsMultiplayer()) {
        // The in-process client: it reached this layer through the hand-over, nothing else can.
        if (a_nSource != kNetAddressInProcess) {
            ++m_nDropped;
            return;
        }
        // The client of this process asking again: its old player leaves first, unannounced to
        // the client, which is already busy with its new request.
        EndReplacedPlayers(l_request, false);
        // In single player the server opens the window and activates the player at once, without
        // version, name, role or ban checks and without challenges.
        int32_t l_nWindow = OpenConnectionWindow(kNetAddressInProcess, kNetAddressInProcess);
        if (l_nWindow < 0) {
            return;
        }
        m_nInProcessWindow = l_nWindow;
        l_request.sameProcess = true;
        AdmitRequest(l_request, l_nWindow);
        ActivatePlayer(l_nWindow);
        return;
    }
    if (!ResolveRequestPeer(a_pBytes, a_nLength, l_request)) {
        ++m_nDropped;
        return;
    }
    // The checks run in a fixed order and each is skipped once a reason is found, so the client is
    // told the first one.
    uint8_t l_nRefusal = CheckRequestVersion(l_request);
    if (l_nRefusal == 0) {
        if (const char* l_pWhy = WhyNameNotAllowed(l_request)) {
            CTavString l_sLine;
            l_sLine.Format("Connection from %s refused: the player name \"%s\" %s",
                           AddressWithPort(a_nSource).CStr(), CTavDebug::LoggableText(l_request.name, 64).CStr(), l_pWhy);
            WriteLimitedLogLine(m_refusalLog, m_pSocketLayer->GetAddressText(a_nSource), l_sLine);
            l_nRefusal = kRefuseNameNotAllowed;
        }
    }
    if (l_nRefusal == 0) {
        l_nRefusal = CheckRequestName(l_request);
    }
    if (l_nRefusal == 0) {
        // The same request again (a duplicated datagram): the same answer again, so that either
        // copy of the client's validation fits the stored challenges.
        const PendingHandshake* l_pWaiting = FindPending(a_nSource);
        // A request with another name or role is not a repeat. It goes through the remaining
        // checks and then takes over the sender's entry with fresh challenges.
        if (l_pWaiting != nullptr && l_pWaiting->request.name == l_request.name &&
            l_pWaiting->request.role == l_request.role) {
            SendChallenges(*l_pWaiting);
            return;
        }
        l_nRefusal = CheckRequestRole(l_request);
    }
    if (l_nRefusal == 0) {
        l_nRefusal = CheckRequestRoom(l_request);
    }
    if (l_nRefusal == 0) {
        l_nRefusal = CheckRequestBans(l_request);
    }
    // Each role needs a window, administrators included. A request that replaces a player passes
    // even with all windows taken, because that player's window becomes free on validation.
    if (l_nRefusal == 0 && !HasWindowFor(l_request.reply, a_nSource) && !ReplacesAPlayer(l_request)) {
        l_nRefusal = kRefuseFull;
    }
    if (l_nRefusal != 0) {
        SendRefusal(true, l_request.reply, a_nSource, l_request.kind, l_nRefusal);
        return;
    }
    const CTavString l_sAddress = m_pSocketLayer->GetAddressText(a_nSource);
    PendingHandshake& r_entry = TakePendingEntry(l_request, l_sAddress);
    // The chosen entry may still hold this sender's earlier request. Freeing it gives back the
    // addresses kept for that one before the entry is overwritten.
    FreePending(r_entry);
    r_entry.used = true;
    r_entry.created = Now();
    r_entry.request = l_request;
    r_entry.address = l_sAddress;
    // No challenge is made for a role without a password; the empty text makes SendChallenges
    // write 'V'.
    if (!PasswordOfRole(l_request.role).IsEmpty()) {
        r_entry.passwordChallenge = MakeChallenge();
    }
    r_entry.accountChallenge = MakeChallenge();
    // The entry refers to both addresses until it is answered, displaced or expired; FreePending
    // gives them back.
    KeepAddress(l_request.source);
    KeepAddress(l_request.reply);
    SendChallenges(r_entry);
}

// Turns a waiting request into a connection. The password is judged first, then the need for an
// account, then whether name and window are still to be had. Only after that is an old player
// removed and a window opened, so a failed validation costs connected players nothing.
void CNetworkLayerInternal::HandleValidation(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CDatagramReader l_reader(a_pBytes, a_nLength, 4);
    const uint8_t l_nKind = l_reader.Byte();
    const CTavString l_sProof = l_reader.Text();
    CTavString l_sResponse;
    if (l_nKind == 'P') {
        l_sResponse = l_reader.Text();
    }
    if (l_reader.Failed()) {
        ++m_nDropped;
        return;
    }
    // Only a waiting request takes a validation, and only once.
    PendingHandshake* l_pWaiting = FindPending(a_nSource);
    if (l_pWaiting == nullptr) {
        ++m_nDropped;
        return;
    }
    // A copy is needed because FreePending resets the entry. Freeing it before the verdict makes
    // each pair of challenges good for one answer: after a wrong password the client must send a
    // new request and gets a new challenge.
    const PendingHandshake l_entry = *l_pWaiting;
    FreePending(*l_pWaiting);
    const ConnectRequest& l_request = l_entry.request;

    const CTavString& l_sPassword = PasswordOfRole(l_request.role);
    if (!l_sPassword.IsEmpty()) {
        if (l_nKind != 'P') {
            // The client already knows it gave no password; the request simply ends.
            return;
        }
        if (PasswordResponse(l_sPassword, l_entry.passwordChallenge) != l_sResponse) {
            ExpireFailedAttempts();
            // The list has a fixed upper size; when it is full, the oldest attempt makes room for
            // the new one.
            if (m_failedAttempts.size() >= kMaxFailedAttempts) {
                m_failedAttempts.pop_front();
            }
            CTavString l_sAddress = m_pSocketLayer->GetAddressText(a_nSource);
            m_failedAttempts.push_back(FailedAttempt{l_sAddress, Now()});
            uint8_t l_nReason = kRefusePassword;
            const int l_nFailures = CountFailedAttempts(l_sAddress);
            // The attempt just added is included in the count, so the ban falls on the failure
            // that reaches the limit, and that same answer already says banned.
            if (l_nFailures >= kBanAfterFailures) {
                m_pApp->AddAddressBan(l_request.kind, l_sAddress, 1);
                CTavString l_sLine;
                l_sLine.Format("Address %s banned after %d wrong passwords", l_sAddress.CStr(), l_nFailures);
                WriteLogLine(l_sLine);
                l_nReason = kRefuseBanned;
            }
            SendRefusal(false, l_request.reply, a_nSource, l_request.kind, l_nReason);
            return;
        }
    }
    CQDOnlineServices* l_pOnline = m_pApp->GetOnlineServices();
    const bool l_bOnline = l_pOnline != nullptr && l_pOnline->IsEnabled() != 0;
    if (!l_bOnline && m_bMasterAuthRequired) {
        SendRefusal(false, l_request.reply, a_nSource, l_request.kind, kRefuseAccountRequired);
        return;
    }
    // Another player may have taken the name, or the last window, while this request waited.
    uint8_t l_nRefusal = CheckRequestName(l_request);
    // The same test as for the request, made again because the waiting request held no window.
    if (l_nRefusal == 0 && !HasWindowFor(l_request.reply, a_nSource) && !ReplacesAPlayer(l_request)) {
        l_nRefusal = kRefuseFull;
    }
    int32_t l_nId = -1;
    if (l_nRefusal == 0) {
        // The sender has shown that it receives at its address: only now may the player it had
        // there before leave.
        EndReplacedPlayers(l_request, true);
        // Opened after the replaced players have left, so that on a full server the window they
        // gave up can be used.
        l_nId = OpenConnectionWindow(l_request.reply, a_nSource);
        l_nRefusal = l_nId < 0 ? kRefuseFull : 0;
    }
    if (l_nRefusal != 0) {
        SendRefusal(false, l_request.reply, a_nSource, l_request.kind, l_nRefusal);
        return;
    }
    m_nInProcessWindow = -1;
    AdmitRequest(l_request, l_nId);
    CNetworkPlayerInfo& l_player = m_aPlayers[l_nId];
    l_player.m_sAccountProof = l_sProof;
    if (l_bOnline) {
        // Administrators are admitted without waiting for the online account check.
        if (l_player.m_nRole == kNetRoleAdministrator) {
            AdmitPlayer(l_nId);
            return;
        }
        l_player.m_bAccountVerified = false;
        // The online services get the challenge this server made and the proof the client returned
        // for it. The player is not admitted yet: UpdateAccountVerifications does that once the
        // account is verified or the wait is over.
        l_pOnline->SendNameAuth(l_player.m_sName, l_entry.accountChallenge, l_sProof,
                                static_cast<uint16_t>(l_player.m_nLanguage),
                                l_player.m_nRole == kNetRoleGameMaster ? 1 : 0);
        l_player.m_nVerificationWait = kVerificationWait;
        l_player.m_nWaitStarted = NowMicroseconds();
        return;
    }
    AdmitPlayer(l_nId);
}

// Tells the client it is accepted and then makes the player active. If the message cannot be sent,
// the player stays inactive and false is returned.
bool CNetworkLayerInternal::AdmitPlayer(int32_t a_nPlayerId)
{
    CNetworkPlayerInfo& l_player = m_aPlayers[a_nPlayerId];
    // The process stamp of this program is never sent: a client of this process gets its own
    // stamp back, any other client something that cannot equal its own.
    uint32_t l_nStamp = l_player.m_bSameProcess ? l_player.m_nClientStamp : ~l_player.m_nClientStamp;
    CDatagramWriter l_writer("VNVR");
    l_writer.Byte('A');
    l_writer.Little(l_nStamp, 4);
    if (!SendDatagramTo(m_aWindows[a_nPlayerId].m_nSendAddressId, l_writer.Data(), l_writer.Size())) {
        return false;
    }
    ActivatePlayer(a_nPlayerId);
    return true;
}

// Sets the flags from the role noted by AdmitRequest and announces the player to the application.
// A game master counts as a player too, while an administrator from outside does not. The flags
// are set before AddPlayer, so the application finds them complete.
void CNetworkLayerInternal::ActivatePlayer(int32_t a_nPlayerId)
{
    CNetworkPlayerInfo& l_player = m_aPlayers[a_nPlayerId];
    if (l_player.m_nRole == kNetRoleAdministrator) {
        l_player.m_bIsAdministrator = true;
        l_player.m_bIsGameMaster = false;
        l_player.m_bIsPlayer = false;
    } else {
        l_player.m_bIsAdministrator = false;
        l_player.m_bIsGameMaster = l_player.m_nRole == kNetRoleGameMaster;
        l_player.m_bIsPlayer = true;
    }
    // Only the client of this very process, known by the hand-over or by its own application,
    // runs the server it plays on.
    if (l_player.m_bSameProcess) {
        l_player.m_bIsAdministrator = true;
    }
    m_pApp->AddPlayer(a_nPlayerId, 1, l_player.m_bSameProcess ? 1 : 0);
    if (m_aWindows[a_nPlayerId].IsOpen() && m_pSocketLayer != nullptr) {
        CTavString l_sAddress = m_pSocketLayer->GetAddressText(m_aWindows[a_nPlayerId].m_nReceiveAddressId);
        // Getting in wipes the earlier wrong passwords of this address, so that a few mistyped
        // ones do not add up to a ban over several visits.
        m_failedAttempts.erase(std::remove_if(m_failedAttempts.begin(), m_failedAttempts.end(),
                                              [&](const FailedAttempt& a_attempt) {
                                                  return a_attempt.address == l_sAddress;
                                              }),
                               m_failedAttempts.end());
    }
}

void CNetworkLayerInternal::UpdateAccountVerifications()
{
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        CNetworkPlayerInfo& l_player = m_aPlayers[i];
        // A wait of zero means that no verification is under way for this player.
        if (!l_player.m_bInUse || l_player.m_nVerificationWait == 0) {
            continue;
        }
        if (!l_player.m_bAccountVerified) {
            uint64_t l_nNow = NowMicroseconds();
            uint64_t l_nElapsed = l_nNow - l_player.m_nWaitStarted;
            // The start moves up to now because the time elapsed so far is taken off the wait just
            // below; otherwise it would be counted again at the next step.
            l_player.m_nWaitStarted = l_nNow;
            // With 5,000,000 microseconds to wait and 2,000,000 elapsed, 3,000,000 remain and the
            // player waits on. If the next step comes 3,500,000 later, that is more than remains,
            // so nothing is subtracted, which would wrap the unsigned value, and the decision
            // falls.
            if (l_nElapsed <= l_player.m_nVerificationWait) {
                l_player.m_nVerificationWait -= l_nElapsed;
                if (l_player.m_nVerificationWait != 0) {
                    continue;
                }
            }
        }
        // Reached as soon as the account is verified, or when the wait has run out without that.
        DecideAccountVerification(i);
    }
}

// A player whose account was not verified in time is refused only if the server demands accounts
// and the player is not of this process. Otherwise it is admitted all the same.
void CNetworkLayerInternal::DecideAccountVerification(int32_t a_nPlayerId)
{
    CNetworkPlayerInfo& l_player = m_aPlayers[a_nPlayerId];
    // The wait ends only after the decision, so that a refusal still reaches the player as a
    // refused validation.
    if (m_bMasterAuthRequired && !l_player.m_bSameProcess && !l_player.m_bAccountVerified) {
        DisconnectPlayer(a_nPlayerId, kNetTextAccountRequired, true, true);
    } else {
        AdmitPlayer(a_nPlayerId);
    }
    l_player.m_nVerificationWait = 0;
}

// The client has said itself that it leaves, so its player is ended without a message back. The
// sender is known by its receive address alone, and a notice from an address without an open
// window is counted as dropped.
void CNetworkLayerInternal::HandleClientLeaves(int32_t a_nSource)
{
    for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
        if (m_aWindows[i].IsOpen() && m_aWindows[i].m_nReceiveAddressId == a_nSource) {
            DisconnectPlayer(m_aWindows[i].m_nConnectionId, kNetTextConnectionEnded, false, true);
            return;
        }
    }
    ++m_nDropped;
}
