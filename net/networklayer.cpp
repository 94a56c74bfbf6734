/*
 * Holds the lifecycle, connection table, timers and disconnect paths of the network layer,
 * followed by the facade the rest of the program calls. CNetworkLayer mostly checks its state and
 * forwards to CNetworkLayerInternal, which owns the socket layer, the frame pool, the windows and
 * the player records. A server's player id is also the index of that player's window, while a
 * client reaches its server through m_nCurrentServerWindow. Initialize has to succeed before ports
 * are opened or datagrams sent, and UpdateTimers is then called again and again to drive timeouts,
 * keepalives and the expiry of addresses.
 */
#include "net/networklayer.h"

#include <algorithm>
#include <cstring>

#include "net/networkprofiler.h"
#include "net/networksocketlayer.h"
#include "net/networkticks.h"
#include "platform/os.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

// Returns the slot to its unused state, with -1 as the id because 0 is a valid player id.
// Challenges, proof and verification state are wiped as well, so the next player given this slot
// inherits nothing from the previous one. DisconnectPlayer reads the role flags and
// m_nVerificationWait before it calls this.
void CNetworkPlayerInfo::Reset()
{
    m_bInUse = false;
    m_sName = CTavString();
    m_nLanguage = 0;
    m_nPlayerId = -1;
    m_bIsPlayer = false;
    m_bIsGameMaster = false;
    m_bIsAdministrator = false;
    m_nVerificationWait = 0;
    m_nWaitStarted = 0;
    m_sPasswordChallenge = CTavString();
    m_sAccountChallenge = CTavString();
    m_nRole = 0;
    m_bSameProcess = false;
    m_sAccountProof = CTavString();
    m_bAccountVerified = false;
    m_nExpansions = 0;
    m_nClientStamp = 0;
}

// ---- Internal object -------------------------------------------------------------------------

CNetworkLayerInternal::CNetworkLayerInternal(qdv::os::Clock* a_pClock, CNetworkProfiler* a_pProfiler)
    : m_pClock(a_pClock),
      m_pProfiler(a_pProfiler),
      m_pApp(nullptr),
      m_bInitialized(false),
      m_pCompressBuffer(new uint8_t[kBufferSize]()),
      m_pDecompressBuffer(new uint8_t[kBufferSize]()),
      m_aPieceBuffer{},
      m_bServerMode(false),
      m_nMaxPlayers(0),
      m_bConnected(false),
      m_bConnecting(false),
      m_nRequestedRole(0),
      m_bReplyReceived(false),
      m_bReplyAccepted(false),
      m_nConnectResult(0),
      m_nServerSendAddressId(kNetAddressNone),
      m_nServerReceiveAddressId(kNetAddressNone),
      m_nConnectDeadline(0),
      m_bLookupActive(false),
      m_bLookupDone(false),
      m_nLookupResult(0),
      m_nLookupDeadline(0),
      m_nCurrentServerWindow(-1),
      m_nPlayerState(0),
      m_nGameMasterState(0),
      m_nAdministratorState(0),
      m_nDisconnectText(0),
      m_nHighestWindow(0),
      m_nRequiredExpansions(0),
      m_nInProcessWindow(-1),
      m_nLanguage(0),
      m_bFramesQueued(false),
      m_bMasterAuthRequired(false),
      m_nLastCompaction(0),
      m_nDropped(0)
{
}

CNetworkLayerInternal::~CNetworkLayerInternal()
{
    // Returns false without doing anything if the layer was never initialized or is already shut
    // down; the loop below runs in either case.
    Shutdown();
    // The windows outlive the pool among the members; they must not reach back into it.
    for (CNetworkLayerWindow& l_window : m_aWindows) {
        l_window.Clear();
        l_window.m_pOwner = nullptr;
    }
}

// Uses the clock handed to the constructor if there is one, otherwise the process-wide one. This
// is a fresh reading each time; code that needs one consistent time within a pass calls Now
// instead.
uint32_t CNetworkLayerInternal::ReadClock() const
{
    return m_pClock != nullptr ? m_pClock->TickCount() : qdv::os::GetClock().TickCount();
}

// While at least one hold is counted, the first call reads the clock and later calls get that same
// value, so deadlines set and tested in one pass agree with each other. The reading is taken on
// first use, not when the hold begins.
uint32_t CNetworkLayerInternal::Now() const
{
    if (m_nTickHolds == 0) {
        return ReadClock();
    }
    if (!m_bHeldTickRead) {
        m_nHeldTick = ReadClock();
        m_bHeldTickRead = true;
    }
    return m_nHeldTick;
}

// Converts the performance counter to microseconds. If the counter or its frequency is unavailable
// or out of range, the millisecond tick times 1000 is returned, which has a coarser step and a
// different starting point.
uint64_t CNetworkLayerInternal::NowMicroseconds() const
{
    qdv::os::Clock& l_clock = m_pClock != nullptr ? *m_pClock : qdv::os::GetClock();
    int64_t l_nFrequency = 0;
    int64_t l_nCounter = 0;
    if (!l_clock.CounterFrequency(l_nFrequency) || l_nFrequency <= 0 || !l_clock.Counter(l_nCounter) ||
        l_nCounter < 0) {
        return uint64_t{l_clock.TickCount()} * 1000;
    }
    uint64_t l_nCount = static_cast<uint64_t>(l_nCounter);
    uint64_t l_nRate = static_cast<uint64_t>(l_nFrequency);
    // Whole seconds and the remainder are scaled separately, because count * 1000000 would
    // overflow 64 bits after about 21 days at a rate of 10 MHz. With a count of 25000000 and a
    // rate of 10000000, the first part gives 2 * 1000000 and the second 5000000 * 1000000 /
    // 10000000 = 500000, together 2500000.
    return l_nCount / l_nRate * 1000000 + l_nCount % l_nRate * 1000000 / l_nRate;
}

// Without an application the answer is false, so callers treat a layer that is shut down like a
// single-player one.
bool CNetworkLayerInternal::IsMultiplayer() const
{
    return m_pApp != nullptr && m_pApp->IsMultiplayer();
}

// Forgets the connect attempt, the host lookup and the server listing together, including the
// password typed for the attempt. It changes fields only: no datagram is sent and an open window
// stays open.
void CNetworkLayerInternal::ResetListingAndAttempt()
{
    m_bConnecting = false;
    m_sTypedPassword = CTavString();
    m_nRequestedRole = 0;
    m_bReplyReceived = false;
    m_bReplyAccepted = false;
    m_nConnectResult = 0;
    m_nServerSendAddressId = kNetAddressNone;
    m_nServerReceiveAddressId = kNetAddressNone;
    m_nConnectDeadline = 0;
    m_bLookupActive = false;
    m_bLookupDone = false;
    m_nLookupResult = 0;
    m_nLookupDeadline = 0;
    m_bListingActive = false;
    m_bDirectMode = false;
    m_nLastBroadcast = 0;
    m_nLastListQuery = 0;
    // The entries and their counts go together, since a count left above zero would describe an
    // array that is gone.
    m_aServerEntries.reset();
    m_nTotalEntries = 0;
    m_nEntriesPerList = 0;
    for (int i = 0; i < kListCount; ++i) {
        m_aListExtent[i] = 0;
        m_aListChanged[i] = false;
    }
    for (int i = 0; i < 3; ++i) {
        m_aAddressListCount[i] = 0;
        m_aAddressLists[i] = nullptr;
    }
    m_listingBudgets.clear();
}

// Builds a fresh socket layer and frame pool and puts the tables back to their starting state. A
// second call without a Shutdown in between returns false and changes nothing. No port is opened
// here; that is the task of OpenPort.
bool CNetworkLayerInternal::Initialize(CTavApp* a_pApp)
{
    if (m_bInitialized) {
        return false;
    }
    m_bConnected = false;
    m_nPlayerState = 0;
    m_nGameMasterState = 0;
    m_nAdministratorState = 0;
    m_pApp = a_pApp;
    m_nCurrentServerWindow = -1;
    m_bServerMode = false;
    m_nMaxPlayers = 0;
    // Settings kept inside the socket layer, such as the master server address, belong to this new
    // object and have to be given again after each Initialize.
    m_pSocketLayer = std::make_unique<CNetworkSocketLayer>(m_pClock, m_pProfiler);
    // Frames to send and frames received by the windows are handled on the main thread only.
    m_pFramePool = std::make_unique<CNetworkFramePool>(false);
    for (CNetworkLayerWindow& l_window : m_aWindows) {
        // Gives the window its way back to this object, which the destructor takes away again.
        l_window.Reset(this);
    }
    for (CNetworkPlayerInfo& l_player : m_aPlayers) {
        l_player.Reset();
    }
    m_nHighestWindow = 0;
    m_bInitialized = true;
    ResetListingAndAttempt();
    m_nDisconnectText = 0;
    m_nRequiredExpansions = 0;
    m_nInProcessWindow = -1;
    m_bFramesQueued = false;
    m_bMasterAuthRequired = false;
    m_failedAttempts.clear();
    ClearPendingHandshakes();
    // Counting from now puts the first address compaction one full kCompactInterval after the
    // start.
    m_nLastCompaction = Now();
    return true;
}

// Tears the layer down in dependency order: windows first, then the frame pool, then the sockets.
// Returns false if the layer is not initialized, so calling it twice does no harm.
bool CNetworkLayerInternal::Shutdown()
{
    if (!m_bInitialized) {
        return false;
    }
    m_bServerMode = false;
    for (CNetworkLayerWindow& l_window : m_aWindows) {
        // Has to come before the pool is destroyed, because a window may still hold frames that
        // belong to it.
        l_window.Clear();
    }
    ClearPendingHandshakes();
    m_pFramePool.reset();
    m_bListingActive = false;
    m_aServerEntries.reset();
    m_nTotalEntries = 0;
    m_pPassSockets = nullptr;
    ++m_nShutdowns;
    // A shutdown can be requested from within a receive pass, for example by the application while
    // it handles a message. The socket layer is then set aside instead of destroyed, so the object
    // that the pass is working with outlives this call.
    if (m_nReceivePasses > 0) {
        m_pRetiredSocketLayer = std::move(m_pSocketLayer);
    } else {
        m_pSocketLayer.reset();
    }
    m_bInitialized = false;
    // Nothing calls the application after its layer is shut down.
    m_pApp = nullptr;
    return true;
}

// ---- Connection table ------------------------------------------------------------------------

int32_t CNetworkLayerInternal::OpenConnectionWindow(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId)
{
    // An open window with the same pair of addresses is reused, so opening twice for one peer
    // yields the same index and leaves its timers and compression state alone. Both addresses must
    // match; sharing just one of them is not enough.
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        const CNetworkLayerWindow& l_window = m_aWindows[i];
        if (l_window.IsOpen() && l_window.m_nReceiveAddressId == a_nReceiveAddressId &&
            l_window.m_nSendAddressId == a_nSendAddressId) {
            return i;
        }
    }
    // Takes the lowest free slot, which keeps m_nHighestWindow and the loops bounded by it small.
    // If slots 0 and 2 are open, the new connection gets 1.
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        CNetworkLayerWindow& l_window = m_aWindows[i];
        if (l_window.IsOpen()) {
            continue;
        }
        uint32_t l_nNow = Now();
        // A window that opens may be a lower match for an address than the one remembered.
        std::fill(m_windowByAddress.begin(), m_windowByAddress.end(), int16_t{-1});
        l_window.m_bOpen = 1;
        // Id and index are the same number. DisconnectPlayer depends on this when it uses a player
        // id to index both the player table and the window table.
        l_window.m_nConnectionId = i;
        l_window.m_nSendAddressId = a_nSendAddressId;
        l_window.m_nReceiveAddressId = a_nReceiveAddressId;
        // The flush, keepalive and timeout deadlines start from one tick, so a new window is not
        // due for anything until its own intervals have passed. The sums may wrap around 32 bits,
        // so they have to be compared with the tick helpers and not with a plain less-than.
        l_window.m_nFlushDeadline = l_nNow + l_window.m_nFlushInterval;
        l_window.m_bFlushArmed = 1;
        l_window.m_nKeepaliveDeadline = l_nNow + l_window.m_nKeepaliveInterval;
        l_window.m_bKeepaliveArmed = 1;
        l_window.m_nLastReceived = l_nNow;
        l_window.m_nTimeoutDeadline = l_nNow + l_window.m_nTimeout;
        l_window.m_bTimeoutArmed = 1;
        l_window.ResetCompression();
        // The mark rises here and goes back to 0 in Initialize, not when a window closes. Loops up
        // to it therefore have to skip closed windows themselves.
        m_nHighestWindow = std::max(m_nHighestWindow, static_cast<uint32_t>(i));
        // Protects both addresses from expiry, as the window stores just their ids and would
        // otherwise refer to entries that are gone.
        KeepAddress(a_nSendAddressId);
        KeepAddress(a_nReceiveAddressId);
        return i;
    }
    // Every slot is taken; the caller has to handle -1 as a refused connection.
    return -1;
}

// Works as mark and sweep: clear the flags, mark what windows, waiting handshakes and the current
// connect attempt still hold, then let the rest expire. Anything new that stores an address id
// must be marked here and also be counted in IsAddressHeld, or its address can vanish while in
// use. The socket layer must exist.
void CNetworkLayerInternal::CompactAddressTable()
{
    m_pSocketLayer->ClearKeepFlags();
    for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
        if (m_aWindows[i].IsOpen()) {
            KeepAddress(m_aWindows[i].m_nReceiveAddressId);
            KeepAddress(m_aWindows[i].m_nSendAddressId);
        }
    }
    // Runs before the entries are marked, so that handshakes which have run out do not keep their
    // addresses for another round.
    ExpirePendingHandshakes();
    for (const PendingHandshake& l_entry : m_aPending) {
        if (l_entry.used) {
            KeepAddress(l_entry.request.source);
            KeepAddress(l_entry.request.reply);
        }
    }
    if (m_bConnecting) {
        KeepAddress(m_nServerSendAddressId);
        KeepAddress(m_nServerReceiveAddressId);
    }
    m_pSocketLayer->ExpireAddresses(kAddressExpirySeconds);
}

void CNetworkLayerInternal::KeepAddress(int32_t a_nAddressId)
{
    // The compaction clears every keep flag and marks again what is still held; in between,
    // a mark is set when a window opens or a request starts waiting and cleared by ReleaseAddress
    // when the last holder lets go, so that a flood of short-lived requests leaves no marks.
    if (a_nAddressId >= 0 && m_pSocketLayer != nullptr) {
        m_pSocketLayer->SetKeepFlag(a_nAddressId, 1);
    }
}

// Call this after the holder has let go, that is, once its window is closed or its entry no longer
// used. Otherwise IsAddressHeld still finds that holder and the flag stays set. Clearing the flag
// does not remove the address; it merely allows a later expiry to do so.
void CNetworkLayerInternal::ReleaseAddress(int32_t a_nAddressId)
{
    if (a_nAddressId >= 0 && m_pSocketLayer != nullptr && !IsAddressHeld(a_nAddressId)) {
        m_pSocketLayer->SetKeepFlag(a_nAddressId, 0);
    }
}

// Checks the same three kinds of holder that CompactAddressTable marks. One address may have
// several holders, for instance a window and a waiting request, and the keep flag is a single mark
// without a count, so the tables have to be searched.
bool CNetworkLayerInternal::IsAddressHeld(int32_t a_nAddressId) const
{
    for (const CNetworkLayerWindow& l_window : m_aWindows) {
        if (l_window.IsOpen() &&
            (l_window.m_nSendAddressId == a_nAddressId || l_window.m_nReceiveAddressId == a_nAddressId)) {
            return true;
        }
    }
    for (const PendingHandshake& l_entry : m_aPending) {
        if (l_entry.used && (l_entry.request.source == a_nAddressId || l_entry.request.reply == a_nAddressId)) {
            return true;
        }
    }
    return m_bConnecting && (m_nServerSendAddressId == a_nAddressId || m_nServerReceiveAddressId == a_nAddressId);
}

// Drops the line silently when no debug object exists. The log is flushed after each line, which
// makes a line costly; text that a remote host can trigger goes through WriteLimitedLogLine first.
void CNetworkLayerInternal::WriteLogLine(const CTavString& a_sText)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sStamp;
    g_pTavBase->m_pDebug->GetTimeStamp(l_sStamp);
    CTavString l_sLine;
    l_sLine.Format("[%s] %s\n", l_sStamp.CStr(), a_sText.CStr());
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    g_pTavBase->m_pDebug->FlushLogFile();
}

// Gives address and port as text, or an empty string if the id is unknown or there is no socket
// layer.
CTavString CNetworkLayerInternal::AddressWithPort(int32_t a_nAddressId)
{
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    CTavString l_sText;
    if (m_pSocketLayer != nullptr &&
        m_pSocketLayer->GetAddress(a_nAddressId, l_nKind, l_nAddress, nullptr, l_nPort) == 1) {
        l_sText.Format("%s:%u", m_pSocketLayer->GetAddressText(a_nAddressId).CStr(), static_cast<unsigned>(l_nPort));
    }
    return l_sText;
}

void CNetworkLayerInternal::LogRefusal(int32_t a_nSource, uint8_t a_nReason)
{
    CTavString l_sLine;
    l_sLine.Format("Connection from %s refused: reason %u", AddressWithPort(a_nSource).CStr(),
                   static_cast<unsigned>(a_nReason));
    // Any port of one host counts as that host: a flood of requests from many ports must not
    // write one line per datagram.
    CTavString l_sAddress;
    if (m_pSocketLayer != nullptr) {
        l_sAddress = m_pSocketLayer->GetAddressText(a_nSource);
    }
    WriteLimitedLogLine(m_refusalLog, l_sAddress, l_sLine);
}

// Writes at most one line per address within kLogLineInterval and counts the others. If three more
// lines arrive after a written one, the first line after the interval ends in "(and 3 more
// since)". Each kind of message can have its own r_limit, so that one kind does not hold back
// another.
void CNetworkLayerInternal::WriteLimitedLogLine(AddressLogLimit& r_limit, const CTavString& a_sAddress,
                                                const CTavString& a_sText)
{
    const uint32_t l_nNow = Now();
    // The unsigned difference stays right when the tick wraps: with last at 4294967290 and now at
    // 10 it gives 16.
    auto l_isOld = [&](const AddressLogLimit::Entry& a_entry) { return l_nNow - a_entry.last >= kLogLineInterval; };
    // Old entries are swept out from half capacity on, so smaller tables are spared the scan.
    if (r_limit.entries.size() >= kMaxLoggedAddresses / 2) {
        // An address heard from again after its interval gets its line anyway, so forgetting it
        // costs at most the count of its held-back lines.
        std::erase_if(r_limit.entries, [&](const auto& a_logged) { return l_isOld(a_logged.second); });
    }
    const std::string l_sAddress(a_sAddress.CStr());
    auto l_logged = r_limit.entries.find(l_sAddress);
    if (l_logged == r_limit.entries.end()) {
        // With the table full of recent addresses, a line from a new one is dropped without being
        // counted. This bounds both the memory and the log when requests come from very many
        // addresses.
        if (r_limit.entries.size() >= kMaxLoggedAddresses) {
            return;
        }
        // A new entry skips the age test above, so the first line from an address is written at
        // once.
        l_logged = r_limit.entries.emplace(l_sAddress, AddressLogLimit::Entry{}).first;
    } else if (!l_isOld(l_logged->second)) {
        ++l_logged->second.held;
        return;
    }
    CTavString l_sLine = a_sText;
    if (l_logged->second.held > 0) {
        l_sLine.Format("%s (and %u more since)", a_sText.CStr(), static_cast<unsigned>(l_logged->second.held));
    }
    l_logged->second.last = l_nNow;
    l_logged->second.held = 0;
    WriteLogLine(l_sLine);
}

// One timer pass for the given side. Listing queries and the connect attempt are client work,
// handshakes, account checks and address compaction are server work, and the windows are updated
// for either side. Returns 0 if the layer is not initialized, otherwise 1.
int CNetworkLayerInternal::UpdateTimers(uint32_t a_nSide)
{
    if (!m_bInitialized) {
        return 0;
    }
    // Keeps Now constant for the whole pass. The batch below is declared after it and is therefore
    // destroyed first, while the tick is still held.
    CTickHold l_tick(*this);
    uint32_t l_nNow = Now();
    CNetworkSendBatch l_batch(m_pSocketLayer.get());
    if (a_nSide == kNetSideClient && m_bListingActive) {
        SendListingQueries(l_nNow);
    }
    if (a_nSide == kNetSideClient && m_bConnecting) {
        // An accepted reply matches neither case, so the attempt is left alone here. Once a reply
        // has arrived the deadline no longer counts, and a refusal keeps the result already stored
        // instead of becoming a timeout.
        bool l_bRefused = m_bReplyReceived && !m_bReplyAccepted;
        bool l_bTimedOut = !m_bReplyReceived && NetTickReached(l_nNow, m_nConnectDeadline);
        if (l_bTimedOut) {
            m_nConnectResult = kRefuseTimedOut;
        }
        if (l_bRefused || l_bTimedOut) {
            EndConnectAttempt();
        }
    }
    if (a_nSide == kNetSideServer) {
        ExpirePendingHandshakes();
        UpdateAccountVerifications();
        if (NetTickDiff(l_nNow, m_nLastCompaction) >= static_cast<int32_t>(kCompactInterval)) {
            CompactAddressTable();
            m_nLastCompaction = l_nNow;
        }
    }
    // Rebuilt in each pass for HasFramesWaiting. The queue is looked at before the window's
    // Update, so the flag tells whether frames were waiting when the pass reached that window.
    m_bFramesQueued = false;
    for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
        CNetworkLayerWindow& l_window = m_aWindows[i];
        if (!l_window.IsOpen()) {
            continue;
        }
        if (l_window.HasQueuedSendFrames()) {
            m_bFramesQueued = true;
        }
        l_window.Update(a_nSide);
        // Update may itself have closed the window, so it is tested again before being treated as
        // broken.
        if (l_window.IsOpen() && l_window.m_bBroken) {
            EndBrokenWindow(l_window);
        }
    }
    return 1;
}

// A light pass that sends due keepalives and leaves timeouts, handshakes and listing alone. Closed
// windows up to the highest mark are visited too.
void CNetworkLayerInternal::SendDueKeepalives()
{
    if (!m_bInitialized) {
        return;
    }
    CTickHold l_tick(*this);
    CNetworkSendBatch l_batch(m_pSocketLayer.get());
    for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
        m_aWindows[i].SendKeepaliveIfDue();
    }
}

// The server index and the disconnect text are set before the application is called, so inside its
// callback IsConnectedToServer already answers false and GetDisconnectText gives the reason.
void CNetworkLayerInternal::ClientLostServer(CNetworkLayerWindow& a_window)
{
    m_nCurrentServerWindow = -1;
    m_nDisconnectText = kNetTextConnectionLost;
    a_window.Clear();
    if (m_pApp != nullptr) {
        m_pApp->OnServerConnectionLost();
    }
}

// Picks the ending that fits the window's role: the client's link to its server, or a player of
// this server. The window must be an element of m_aWindows, since its index is worked out from its
// position in that array.
void CNetworkLayerInternal::EndBrokenWindow(CNetworkLayerWindow& a_window)
{
    int32_t l_nIndex = static_cast<int32_t>(&a_window - m_aWindows);
    if (l_nIndex == m_nCurrentServerWindow) {
        ClientLostServer(a_window);
    } else if (m_bServerMode) {
        DisconnectPlayer(l_nIndex, kNetTextConnectionEnded, true, true);
    }
    // Catches windows that neither branch closed, such as one that is not the current server's
    // while server mode is off. Without this a broken window would stay open and come up again in
    // the next pass.
    if (a_window.IsOpen()) {
        a_window.Clear();
    }
}

// Sends one raw datagram outside a window's ordered stream, either by socket or by handing it to
// the application, whichever the application chooses. Frames longer than kFrameSize are refused on
// both routes. On the second route, true means that the frame was handed over, not that it
// arrived.
bool CNetworkLayerInternal::SendDatagramTo(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (m_pApp == nullptr || a_nLength > CNetworkLayerWindow::kFrameSize) {
        return false;
    }
    if (m_pApp->SendsBySocket()) {
        return m_pSocketLayer != nullptr && m_pSocketLayer->SendTo(a_nAddressId, a_pBytes, a_nLength, kNetKindIp, 0) == 1;
    }
    m_pApp->HandFrameToPeer(a_nAddressId, a_pBytes, a_nLength);
    return true;
}

// Ends a player's connection and frees the slot; works in server mode only. A player still being
// verified gets a refusal reply and a log line, whatever a_bSendReason says, and a_bTellPlayer
// merely selects the reason code. For an admitted player a_bSendReason decides whether the text id
// is sent, and a_bTellPlayer is not used.
bool CNetworkLayerInternal::DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nTextId, bool a_bSendReason,
                                             bool a_bTellPlayer)
{
    if (!m_bServerMode || a_nPlayerId < 0 || a_nPlayerId >= kNetMaxConnections) {
        return false;
    }
    CNetworkPlayerInfo& l_player = m_aPlayers[a_nPlayerId];
    CNetworkLayerWindow& l_window = m_aWindows[a_nPlayerId];
    if (l_player.m_nVerificationWait != 0) {
        // Not admitted yet: the player hears it as a refused validation.
        uint8_t l_nReason = kRefuseDroppedWhileVerifying;
        // The two account texts map to their own refusal codes and other texts become the general
        // one. Without a_bTellPlayer the code stays kRefuseDroppedWhileVerifying.
        if (a_bTellPlayer) {
            l_nReason = a_nTextId == kNetTextAccountRejected   ? kRefuseAccountRejected
                        : a_nTextId == kNetTextAccountRequired ? kRefuseAccountRequired
                                                               : kRefuseDisconnectedWhileVerifying;
        }
        if (l_window.IsOpen()) {
            const uint8_t l_aReply[6] = {'V', 'N', 'V', 'R', 'R', l_nReason};
            SendDatagramTo(l_window.m_nSendAddressId, l_aReply, sizeof(l_aReply));
            LogRefusal(l_window.m_nReceiveAddressId, l_nReason);
        }
    } else {
        if (a_bSendReason && l_window.IsOpen()) {
            // The text id travels as four bytes, lowest first, whatever the byte order of the
            // machine: 0x1234 is sent as 34 12 00 00. The conversion to unsigned gives the shifts
            // defined results for negative ids too.
            uint32_t l_nText = static_cast<uint32_t>(a_nTextId);
            const uint8_t l_aMessage[8] = {'V',
                                           'N',
                                           'D',
                                           'P',
                                           static_cast<uint8_t>(l_nText),
                                           static_cast<uint8_t>(l_nText >> 8),
                                           static_cast<uint8_t>(l_nText >> 16),
                                           static_cast<uint8_t>(l_nText >> 24)};
            SendDatagramTo(l_window.m_nSendAddressId, l_aMessage, sizeof(l_aMessage));
        }
        // Only a player the application was told of hears of its leaving.
        bool l_bActive = l_player.m_bIsPlayer || l_player.m_bIsGameMaster || l_player.m_bIsAdministrator;
        if (l_bActive && m_pApp != nullptr) {
            // Comes before the Reset below, so the application can still look up the player's
            // record during this call.
            m_pApp->AddPlayer(a_nPlayerId, 0, 0);
        }
    }
    l_player.Reset();
    // The message above needed the window's address, so the window is cleared last. If the
    // application closed it in the meantime, there is nothing left to do.
    if (l_window.IsOpen() && l_window.m_nConnectionId == a_nPlayerId) {
        l_window.Clear();
    }
    return true;
}

// Client side: tells the server goodbye and closes the window. The message is sent once and its
// outcome is ignored, because the connection ends here in either case.
bool CNetworkLayerInternal::DisconnectFromServer()
{
    if (m_nCurrentServerWindow < 0 || !m_bConnected) {
        return false;
    }
    CNetworkLayerWindow& l_window = m_aWindows[m_nCurrentServerWindow];
    const uint8_t l_aMessage[4] = {'V', 'N', 'D', 'M'};
    SendDatagramTo(l_window.m_nSendAddressId, l_aMessage, sizeof(l_aMessage));
    if (m_pApp != nullptr) {
        m_pApp->SetServerInSameProcess(false);
    }
    l_window.Clear();
    // This index is what marks the link as ended; m_bConnected is not changed here. Code that asks
    // whether a server is connected has to test both, as IsConnectedToServer does.
    m_nCurrentServerWindow = -1;
    return true;
}

// In single player the server counts as local without any address being looked at. In multiplayer
// the address of the current server is compared with those of this machine, and the answer is
// false while no server is connected.
bool CNetworkLayerInternal::IsServerLocal()
{
    if (!IsMultiplayer()) {
        return true;
    }
    if (m_nCurrentServerWindow < 0 || m_pSocketLayer == nullptr) {
        return false;
    }
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint8_t l_aNode[6] = {};
    uint16_t l_nPort = 0;
    if (!m_pSocketLayer->GetAddress(m_aWindows[m_nCurrentServerWindow].m_nSendAddressId, l_nKind, l_nAddress, l_aNode,
                                    l_nPort)) {
        return false;
    }
    return m_pSocketLayer->IsLocalAddress(l_nKind, l_nAddress, l_aNode);
}

// ---- Facade ----------------------------------------------------------------------------------

CNetworkLayer::CNetworkLayer(qdv::os::Clock* a_pClock, CNetworkProfiler* a_pProfiler)
    : m_pInternal(std::make_unique<CNetworkLayerInternal>(a_pClock, a_pProfiler))
{
}

// Defined here because std::unique_ptr needs the complete CNetworkLayerInternal to delete it.
CNetworkLayer::~CNetworkLayer() = default;

bool CNetworkLayer::Initialize(CTavApp* a_pApp)
{
    return m_pInternal && m_pInternal->Initialize(a_pApp);
}

bool CNetworkLayer::Shutdown()
{
    return m_pInternal && m_pInternal->Shutdown();
}

bool CNetworkLayer::IsInitialized() const
{
    return m_pInternal && m_pInternal->m_bInitialized;
}

int CNetworkLayer::ProcessReceivedPackets(bool a_bDeliver)
{
    return m_pInternal ? m_pInternal->ProcessReceivedPackets(a_bDeliver) : 0;
}

bool CNetworkLayer::SendMessageToPlayer(int32_t a_nTarget, const uint8_t* a_pData, uint32_t a_nLength,
                                        uint32_t a_nFlags)
{
    return IsInitialized() && m_pInternal->SendMessageToPlayer(a_nTarget, a_pData, a_nLength, a_nFlags);
}

bool CNetworkLayer::SendDatagram(int32_t a_nAddressId, const uint8_t* a_pData, uint32_t a_nLength)
{
    if (!IsInitialized() || a_nLength > CNetworkLayerWindow::kFrameSize) {
        return false;
    }
    return m_pInternal->SendDatagramTo(a_nAddressId, a_pData, a_nLength);
}

// True does not prove that a socket is open: without an application, or in single player with
// network use disabled, there is nothing to open and the call counts as a success.
bool CNetworkLayer::OpenPort(int a_nKind, uint16_t a_nSendPort, uint16_t a_nReceivePort, int a_bServerSide)
{
    if (!IsInitialized()) {
        return false;
    }
    CTavApp* l_pApp = m_pInternal->m_pApp;
    if (l_pApp == nullptr || (!l_pApp->IsMultiplayer() && !l_pApp->IsNetworkUseEnabled())) {
        return true;
    }
    return m_pInternal->m_pSocketLayer->Open(a_nKind, a_nSendPort, a_nReceivePort, a_bServerSide) == 1;
}

bool CNetworkLayer::ClosePort(int a_nKind)
{
    if (!IsInitialized()) {
        return false;
    }
    m_pInternal->m_pSocketLayer->Close(a_nKind);
    return true;
}

int CNetworkLayer::UpdateTimers(uint32_t a_nSide)
{
    return m_pInternal ? m_pInternal->UpdateTimers(a_nSide) : 0;
}

void CNetworkLayer::SendDueKeepalives()
{
    if (m_pInternal) {
        m_pInternal->SendDueKeepalives();
    }
}

// Reports what the last UpdateTimers pass found; it does not look at the queues itself.
bool CNetworkLayer::HasFramesWaiting() const
{
    return m_pInternal && m_pInternal->m_bFramesQueued;
}

void CNetworkLayer::BeginSendPass()
{
    if (m_pInternal) {
        m_pInternal->BeginSendPass();
    }
}

void CNetworkLayer::EndSendPass()
{
    if (m_pInternal) {
        m_pInternal->EndSendPass();
    }
}

// Puts a frame into the receive path as if it had come from the network, with kNetAddressInProcess
// as its sender. This lets a client and server in one process talk without a socket.
bool CNetworkLayer::QueueInProcessFrame(const uint8_t* a_pData, uint32_t a_nLength)
{
    if (!IsInitialized()) {
        return false;
    }
    return m_pInternal->m_pSocketLayer->InjectDatagram(a_pData, a_nLength, kNetAddressInProcess) == 1;
}

void CNetworkLayer::SetLanguage(int32_t a_nLanguage)
{
    if (m_pInternal) {
        m_pInternal->m_nLanguage = a_nLanguage;
    }
}

// Switches to server mode, drops waiting handshakes and empties the three passwords, so passwords
// have to be set after this call. Returns false if server mode is already on, leaving name, limit
// and passwords as they were.
bool CNetworkLayer::StartServerMode(const CTavString& a_sServerName, int32_t a_nMaxPlayers)
{
    if (!m_pInternal || m_pInternal->m_bServerMode) {
        return false;
    }
    m_pInternal->m_bServerMode = true;
    m_pInternal->ClearPendingHandshakes();
    m_pInternal->m_sServerName = a_sServerName;
    m_pInternal->m_sPlayerPassword = CTavString();
    m_pInternal->m_sGameMasterPassword = CTavString();
    m_pInternal->m_sAdminPassword = CTavString();
    // A negative limit becomes 0, and a limit above the number of windows is cut to
    // kNetMaxConnections.
    m_pInternal->m_nMaxPlayers = std::clamp(a_nMaxPlayers, 0, kNetMaxConnections);
    return true;
}

// Clears the mode flag and nothing else; windows and player records stay. DisconnectPlayer refuses
// to work without server mode, so players who should hear a reason have to be disconnected first.
bool CNetworkLayer::StopServerMode()
{
    if (!m_pInternal || !m_pInternal->m_bServerMode) {
        return false;
    }
    m_pInternal->m_bServerMode = false;
    return true;
}

bool CNetworkLayer::IsPlayerPasswordSet() const
{
    return m_pInternal && !m_pInternal->m_sPlayerPassword.IsEmpty();
}

// Accepted in server mode only, like the two setters that follow. An empty password means that
// none is set, as IsPlayerPasswordSet shows.
bool CNetworkLayer::SetPlayerPassword(const CTavString& a_sPassword)
{
    if (!m_pInternal || !m_pInternal->m_bServerMode) {
        return false;
    }
    m_pInternal->m_sPlayerPassword = a_sPassword;
    return true;
}

bool CNetworkLayer::SetGameMasterPassword(const CTavString& a_sPassword)
{
    if (!m_pInternal || !m_pInternal->m_bServerMode) {
        return false;
    }
    m_pInternal->m_sGameMasterPassword = a_sPassword;
    return true;
}

bool CNetworkLayer::SetAdminPassword(const CTavString& a_sPassword)
{
    if (!m_pInternal || !m_pInternal->m_bServerMode) {
        return false;
    }
    m_pInternal->m_sAdminPassword = a_sPassword;
    return true;
}

CTavString CNetworkLayer::GetGameMasterPassword() const
{
    return m_pInternal ? m_pInternal->m_sGameMasterPassword : CTavString();
}

CTavString CNetworkLayer::GetAdminPassword() const
{
    return m_pInternal ? m_pInternal->m_sAdminPassword : CTavString();
}

int32_t CNetworkLayer::GetMaxPlayers() const
{
    return m_pInternal ? m_pInternal->m_nMaxPlayers : 0;
}

// Applies the same limits as StartServerMode. Lowering the number does not disconnect players who
// are already in.
void CNetworkLayer::SetMaxPlayers(int32_t a_nMaxPlayers)
{
    if (m_pInternal) {
        m_pInternal->m_nMaxPlayers = std::clamp(a_nMaxPlayers, 0, kNetMaxConnections);
    }
}

int32_t CNetworkLayer::GetMaxPlayerNameLength() const
{
    return m_pInternal ? m_pInternal->m_nMaxPlayerNameLength : kDefaultMaxPlayerNameLength;
}

void CNetworkLayer::SetMaxPlayerNameLength(int32_t a_nLength)
{
    if (m_pInternal) {
        // Keeps the length between 1 and 255: 0 becomes 1 and 300 becomes 255.
        m_pInternal->m_nMaxPlayerNameLength = std::clamp(a_nLength, 1, 255);
    }
}

CTavString CNetworkLayer::GetServerName() const
{
    return m_pInternal ? m_pInternal->m_sServerName : CTavString();
}

void CNetworkLayer::SetServerName(const CTavString& a_sName)
{
    if (m_pInternal) {
        m_pInternal->m_sServerName = a_sName;
    }
}

void CNetworkLayer::SetRequiredExpansions(uint16_t a_nMask)
{
    if (m_pInternal) {
        m_pInternal->m_nRequiredExpansions = a_nMask;
    }
}

uint16_t CNetworkLayer::GetRequiredExpansions() const
{
    return m_pInternal ? m_pInternal->m_nRequiredExpansions : 0;
}

void CNetworkLayer::SetMasterAuthRequired(bool a_bRequired)
{
    if (m_pInternal) {
        m_pInternal->m_bMasterAuthRequired = a_bRequired;
    }
}

// Returns a pointer into the player table, or null for an id out of range. A slot without a player
// also yields a pointer, so m_bInUse has to be checked. The layer keeps ownership, and the record
// is reset in place when the player leaves.
CNetworkPlayerInfo* CNetworkLayer::GetPlayerInfo(int32_t a_nPlayerId)
{
    if (!m_pInternal || a_nPlayerId < 0 || a_nPlayerId >= kNetMaxConnections) {
        return nullptr;
    }
    return &m_pInternal->m_aPlayers[a_nPlayerId];
}

// Finds the open window by its connection id and returns the address it sends to, without a port.
// The result is empty if no such window is open.
CTavString CNetworkLayer::GetPlayerAddress(int32_t a_nPlayerId)
{
    if (!IsInitialized()) {
        return CTavString();
    }
    for (uint32_t i = 0; i <= m_pInternal->m_nHighestWindow; ++i) {
        const CNetworkLayerWindow& l_window = m_pInternal->m_aWindows[i];
        if (l_window.IsOpen() && l_window.m_nConnectionId == a_nPlayerId) {
            return m_pInternal->m_pSocketLayer->GetAddressText(l_window.m_nSendAddressId);
        }
    }
    return CTavString();
}

bool CNetworkLayer::DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nTextId, bool a_bTellPlayer)
{
    return IsInitialized() && m_pInternal->DisconnectPlayer(a_nPlayerId, a_nTextId, true, a_bTellPlayer);
}

bool CNetworkLayer::ConnectToServerAt(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId, const CTavString& a_sName,
                                      uint32_t a_nLanguage, uint32_t a_nBuild, const CTavString& a_sPassword,
                                      uint32_t a_nTimeoutSeconds, uint8_t a_nRole)
{
    return IsInitialized() && m_pInternal->ConnectToServerAt(a_nSendAddressId, a_nReceiveAddressId, a_sName,
                                                             a_nLanguage, a_nBuild, a_sPassword, a_nTimeoutSeconds,
                                                             a_nRole);
}

bool CNetworkLayer::CancelConnect()
{
    return IsInitialized() && m_pInternal->CancelConnect();
}

// Gives 0 while an attempt is running and also once it has led to a connection, so 0 alone does
// not mean connected; ask IsConnectedToServer for that. Otherwise it is the result stored for the
// last attempt.
int32_t CNetworkLayer::GetConnectResult() const
{
    if (!m_pInternal) {
        return 0;
    }
    if ((m_pInternal->m_bConnected && m_pInternal->m_nCurrentServerWindow >= 0) || m_pInternal->m_bConnecting) {
        return 0;
    }
    return m_pInternal->m_nConnectResult;
}

bool CNetworkLayer::IsConnectedToServer() const
{
    return m_pInternal && m_pInternal->m_nCurrentServerWindow >= 0 && m_pInternal->m_bConnected;
}

bool CNetworkLayer::DisconnectFromServer()
{
    return IsInitialized() && m_pInternal->DisconnectFromServer();
}

bool CNetworkLayer::IsServerLocal()
{
    return IsInitialized() && m_pInternal->IsServerLocal();
}

// An unknown role gives 0, the same value that the known roles have after Initialize.
int32_t CNetworkLayer::GetRoleState(uint8_t a_nRole) const
{
    if (!m_pInternal) {
        return 0;
    }
    switch (a_nRole) {
    case kNetRolePlayer:
        return m_pInternal->m_nPlayerState;
    case kNetRoleGameMaster:
        return m_pInternal->m_nGameMasterState;
    case kNetRoleAdministrator:
        return m_pInternal->m_nAdministratorState;
    default:
        return 0;
    }
}

int32_t CNetworkLayer::GetGameMasterState() const
{
    return m_pInternal ? m_pInternal->m_nGameMasterState : 0;
}

void CNetworkLayer::SetAccountPassword(const CTavString& a_sPassword)
{
    if (m_pInternal) {
        m_pInternal->m_sAccountPassword = a_sPassword;
    }
}

int32_t CNetworkLayer::GetDisconnectText() const
{
    return m_pInternal ? m_pInternal->m_nDisconnectText : 0;
}

void CNetworkLayer::SetDisconnectText(int32_t a_nTextId)
{
    if (m_pInternal) {
        m_pInternal->m_nDisconnectText = a_nTextId;
    }
}

// Unlike GetPlayerAddress, this uses the address the window receives from and appends the port.
// Without a connected server the text is empty.
CTavString CNetworkLayer::GetServerAddressText()
{
    if (!IsInitialized() || m_pInternal->m_nCurrentServerWindow < 0) {
        return CTavString();
    }
    const CNetworkLayerWindow& l_window = m_pInternal->m_aWindows[m_pInternal->m_nCurrentServerWindow];
    if (!l_window.IsOpen()) {
        return CTavString();
    }
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    if (!m_pInternal->m_pSocketLayer->GetAddress(l_window.m_nReceiveAddressId, l_nKind, l_nAddress, nullptr,
                                                 l_nPort)) {
        return CTavString();
    }
    CTavString l_sText;
    l_sText.Format("%s:%u", m_pInternal->m_pSocketLayer->GetAddressText(l_window.m_nReceiveAddressId).CStr(),
                   static_cast<unsigned>(l_nPort));
    return l_sText;
}

// Splits an address id into its parts. If r_pNode is given, it must have room for 6 bytes.
bool CNetworkLayer::GetAddressParts(int32_t a_nAddressId, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                                    uint16_t& r_nPort)
{
    if (!IsInitialized()) {
        return false;
    }
    // In single player no address table is consulted: whatever the id, the result is the IPv4
    // loopback address with port 0 and an empty node.
    if (!m_pInternal->IsMultiplayer()) {
        r_nKind = kNetKindIp;
        r_nAddress = 0x7F000001u;
        if (r_pNode != nullptr) {
            std::memset(r_pNode, 0, 6);
        }
        r_nPort = 0;
        return true;
    }
    return m_pInternal->m_pSocketLayer->GetAddress(a_nAddressId, r_nKind, r_nAddress, r_pNode, r_nPort) == 1;
}

bool CNetworkLayer::ParseAddress(const CTavString& a_sText, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                                 uint16_t& r_nPort)
{
    return IsInitialized() && m_pInternal->m_pSocketLayer->ParseAddress(a_sText, r_nKind, r_nAddress, r_pNode, r_nPort);
}

int CNetworkLayer::GetLocalPort() const
{
    return IsInitialized() ? m_pInternal->m_pSocketLayer->GetPort(kNetKindIp) : -1;
}

// Has no effect before Initialize. The value is kept in the socket layer, where
// IsMasterServerAddress reads it back.
void CNetworkLayer::SetMasterServerAddress(uint32_t a_nAddress, uint16_t a_nPort)
{
    if (IsInitialized()) {
        m_pInternal->m_pSocketLayer->SetFixedPeer(a_nAddress, a_nPort);
    }
}

// Compares kind, address and port with the peer set by SetMasterServerAddress, so another port on
// the same host does not match. It is false until that peer is set, and in single player.
bool CNetworkLayer::IsMasterServerAddress(int32_t a_nAddressId)
{
    if (!IsInitialized() || !m_pInternal->IsMultiplayer()) {
        return false;
    }
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    const CNetworkSocketLayerInternal& l_sockets = *m_pInternal->m_pSocketLayer->GetInternal();
    // The order matters: GetAddress fills the local variables that the comparisons after it read.
    return l_sockets.m_bFixedPeerSet &&
           m_pInternal->m_pSocketLayer->GetAddress(a_nAddressId, l_nKind, l_nAddress, nullptr, l_nPort) == 1 &&
           l_nKind == kNetKindIp && l_nAddress == l_sockets.m_nFixedPeerAddress && l_nPort == l_sockets.m_nFixedPeerPort;
}

int CNetworkLayer::GetSocketHandle() const
{
    return IsInitialized() ? m_pInternal->m_pSocketLayer->GetSocket() : -1;
}

// Starts one lookup whose progress is fetched with PollHostLookup. m_bLookupActive stays set after
// the result is in, so a finished lookup has to be ended with CancelHostLookup before the next can
// start.
bool CNetworkLayer::StartHostLookup(const CTavString& a_sHost, uint32_t a_nSeconds, int a_bServerSide)
{
    if (!IsInitialized() || m_pInternal->m_pApp == nullptr || m_pInternal->m_bLookupActive) {
        return false;
    }
    if (!m_pInternal->m_pApp->IsMultiplayer() && !m_pInternal->m_pApp->IsNetworkUseEnabled()) {
        return false;
    }
    m_pInternal->m_bLookupActive = true;
    m_pInternal->m_bLookupDone = false;
    m_pInternal->m_nLookupResult = 0;
    // Multiplied in 64 bits and then capped, because a large number of seconds would not fit:
    // 5000000 s is 5000000000 ms, more than 32 bits hold. The cap also keeps the deadline close
    // enough for the wrapping tick comparison.
    uint64_t l_nWait = std::min<uint64_t>(uint64_t{a_nSeconds} * 1000, kNetMaxInterval);
    m_pInternal->m_nLookupDeadline = m_pInternal->Now() + static_cast<uint32_t>(l_nWait);
    m_pInternal->m_pSocketLayer->StartHostLookup(a_sHost, a_bServerSide);
    return true;
}

// Returns 2 while the lookup is running, 1 when the address was found and 0 on timeout or when no
// lookup is active. r_nAddress is written just once, by the call that first sees the success; the
// caller has to keep it, since later calls repeat the 1 without touching it.
int CNetworkLayer::PollHostLookup(uint32_t& r_nAddress)
{
    if (!IsInitialized() || !m_pInternal->m_bLookupActive) {
        return 0;
    }
    CNetworkLayerInternal& l_in = *m_pInternal;
    // A timeout is stored as a final result of 0, so an answer that the socket layer gets later no
    // longer changes what the caller sees.
    if (!l_in.m_bLookupDone && NetTickReached(l_in.Now(), l_in.m_nLookupDeadline)) {
        l_in.m_bLookupDone = true;
        l_in.m_nLookupResult = 0;
    }
    if (l_in.m_bLookupDone) {
        return l_in.m_nLookupResult;
    }
    int l_nState = l_in.m_pSocketLayer->GetHostLookupState();
    if (l_nState == 2) {
        return 2;
    }
    l_in.m_bLookupDone = true;
    l_in.m_nLookupResult = l_nState;
    if (l_nState == 1) {
        l_in.m_pSocketLayer->GetHostLookupResult(r_nAddress);
    }
    return l_nState;
}

// Ends a running lookup or clears away a finished one, and makes StartHostLookup usable again. The
// return value tells whether there was one to end.
bool CNetworkLayer::CancelHostLookup()
{
    if (!IsInitialized()) {
        return false;
    }
    m_pInternal->m_pSocketLayer->CancelHostLookup();
    bool l_bWasActive = m_pInternal->m_bLookupActive;
    m_pInternal->m_bLookupActive = false;
    m_pInternal->m_bLookupDone = false;
    m_pInternal->m_nLookupResult = 0;
    m_pInternal->m_nLookupDeadline = 0;
    return l_bWasActive;
}
