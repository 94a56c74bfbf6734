// The server listing: the client's queries and the entries they fill, and a server's answers.
// Every message is a connection-less datagram; multi-byte numbers are little-endian and "port" is
// the sender's own port for the protocol of the peer.
//
//   "VNES" enumeration query   port(2) list(1)
//   "VNER" enumeration answer  'U'|'I' port(2) list(1) name(1+n)
//   "VNXI" information query   port(2)
//   "VNXR" information answer  port(2) 0xFD password(1) minlevel(1) maxlevel(1) players(1)
//                              maxplayers(1) localchars(1) pvp(1) pauseandplay(1) onepartyonly(1)
//                              legalchars(1) itemrestrict(1) expansions(1) module(1+n)
//   "VNLM" ping                port(2) ping(1) entry(4)
//   "VNLR" ping answer         port(2) ping(1) entry(4), copied from the ping
//   "VNDS" details query       port(2)
//   "VNDR" details answer      port(2) serverdesc(4+a) moduledesc(4+b) build(4+c) gametype(2)
//
// Entry e of list L is entry L * per-list + e of one array; the list number travels in the
// enumeration query and comes back in its answer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/networkticks.h"

namespace net_listing {

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more never lands in
// the sign bit of an int. The bytes 01 02 00 00 give 0x0201, or 513. The caller must have checked
// that four bytes are there.
uint32_t Little32(const uint8_t* a_pBytes)
{
    return uint32_t{a_pBytes[0]} | (uint32_t{a_pBytes[1]} << 8) | (uint32_t{a_pBytes[2]} << 16) |
           (uint32_t{a_pBytes[3]} << 24);
}

// Collects one outgoing message in a growing byte buffer. Fields are appended in wire order, so
// the order of the calls is the layout of the datagram.
class CListingWriter {
public:
    // Copies exactly four characters and no terminator; a shorter tag would be read past its end.
    explicit CListingWriter(const char* a_pTag) { m_bytes.assign(a_pTag, a_pTag + 4); }
    // Keeps only the low eight bits, so a value of 300 goes out as 44.
    void Byte(uint32_t a_nValue) { m_bytes.push_back(static_cast<uint8_t>(a_nValue)); }
    void Little(uint32_t a_nValue, int a_nBytes)
    {
        // The lowest byte goes first: 0x1234 in two bytes becomes 34 12. Bits above the requested
        // width are dropped.
        for (int i = 0; i < a_nBytes; ++i) {
            m_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
        }
    }
    // A length of a_nLengthBytes and the text, cut to a_nMax bytes.
    void Text(const CTavString& a_sText, int a_nLengthBytes, uint32_t a_nMax)
    {
        // The cut is made before the length is written, so the length names exactly the bytes that
        // follow. With a one-byte length a_nMax must not exceed 255, or the length would wrap
        // while the text did not.
        uint32_t l_nLength = std::min(static_cast<uint32_t>(a_sText.GetLength()), a_nMax);
        Little(l_nLength, a_nLengthBytes);
        m_bytes.insert(m_bytes.end(), a_sText.CStr(), a_sText.CStr() + l_nLength);
    }
    // The pointer is good only until the next append, which may move the buffer.
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// The text of one language, else the language-0 text.
CTavString DescriptionIn(const CTavLocString& a_sDescription, int a_nLanguage)
{
    // A text that exists but is empty counts as missing, so the caller gets an empty string only
    // when language 0 has nothing either. The string is reset before the second lookup so that
    // nothing from the first can remain.
    CTavString l_sText;
    if (a_sDescription.GetLanguageString(a_nLanguage, l_sText) == 0 || l_sText.IsEmpty()) {
        l_sText = CTavString();
        a_sDescription.GetLanguageString(0, l_sText);
    }
    return l_sText;
}

}  // namespace net_listing

// A new entry has no peer: both address ids start at -3 until HandleEnumerationAnswer fills them.
// The details object is created with the entry, which is why the answer handlers use m_pDetails
// without a null test.
CNetworkServerEntry::CNetworkServerEntry()
    : m_nReceiveAddressId(-3),
      m_nSendAddressId(-3),
      m_nProtocol(0),
      m_nPort(0),
      m_aPingSent{},
      m_aPingResult{},
      m_nPingSum(0),
      m_nPingSamples(0),
      m_bPinging(false),
      m_nPingDeadline(kNone),
      m_pDetails(std::make_unique<CNetworkServerDetails>()),
      m_bChanged(false),
      m_bDetailsReceived(false),
      m_nLastSeen(0)
{
}

// ---- Client ----------------------------------------------------------------------------------

bool CNetworkLayerInternal::StartServerListing(uint32_t a_nPerList, bool a_bDirect, const uint8_t* a_pDirectAddress,
                                               uint16_t a_nDirectPort, uint16_t a_nFavourites,
                                               const CTavString* a_pFavourites, uint16_t a_nHistory,
                                               const CTavString* a_pHistory, uint16_t a_nBuddies,
                                               const CTavString* a_pBuddies)
{
    // A direct listing without its address is refused before anything changes, so that no
    // listing runs without entries.
    if (m_bListingActive || (a_bDirect && a_pDirectAddress == nullptr)) {
        return false;
    }
    // The entries of all four lists live in one array; its size is kept far from overflow.
    if (a_nPerList == 0 || a_nPerList > 0x10000) {
        // Zero is refused as well because ListSearchEnd subtracts one from this count, which would
        // wrap to a huge index.
        return false;
    }
    // Both query ticks are reset so that a new listing does not wait out an interval left over
    // from the previous one.
    m_nLastBroadcast = 0;
    m_nLastListQuery = 0;
    m_bListingActive = true;
    m_bDirectMode = a_bDirect;
    if (a_bDirect) {
        uint32_t l_nAddress = (uint32_t{a_pDirectAddress[0]} << 24) | (uint32_t{a_pDirectAddress[1]} << 16) |
                              (uint32_t{a_pDirectAddress[2]} << 8) | uint32_t{a_pDirectAddress[3]};
        m_pSocketLayer->SetRememberedAddress(l_nAddress, a_nDirectPort);
    }
    m_nEntriesPerList = a_nPerList;
    m_nTotalEntries = kListCount * a_nPerList;
    // This replaces the whole array, so entry pointers and indices from an earlier listing no
    // longer mean anything.
    m_aServerEntries = std::make_unique<CNetworkServerEntry[]>(m_nTotalEntries);
    // List 0 holds the servers found by broadcast or direct query, so slot s here feeds list s +
    // 1: history is list 1, favourites list 2 and buddies list 3. This order differs from that of
    // the parameters. Only the pointers are kept, so the caller's arrays must stay alive and in
    // place while queries are being sent. A null array gets a count of zero.
    m_aAddressListCount[0] = a_pHistory != nullptr ? a_nHistory : 0;
    m_aAddressLists[0] = a_pHistory;
    m_aAddressListCount[1] = a_pFavourites != nullptr ? a_nFavourites : 0;
    m_aAddressLists[1] = a_pFavourites;
    m_aAddressListCount[2] = a_pBuddies != nullptr ? a_nBuddies : 0;
    m_aAddressLists[2] = a_pBuddies;
    for (int i = 0; i < kListCount; ++i) {
        // An extent of 1 makes the first searches cover slots 0 and 1 of the list.
        // HandleEnumerationAnswer raises it as slots fill up.
        m_aListExtent[i] = 1;
        m_aListChanged[i] = false;
    }
    CompactAddressTable();
    return true;
}

// Frees all entries at once, so pointers handed out by GetServerEntry dangle afterwards. Answers
// that arrive later are dropped by the m_bListingActive test at the top of each answer handler.
bool CNetworkLayerInternal::StopServerListing()
{
    if (!m_bListingActive) {
        return false;
    }
    m_bListingActive = false;
    m_aServerEntries.reset();
    m_nTotalEntries = 0;
    return true;
}

// Gives a pointer into the entry array, not a copy. It stays valid until the listing is stopped or
// started again, and a free slot yields null just as an index out of range does.
CNetworkServerEntry* CNetworkLayerInternal::GetServerEntry(uint32_t a_nIndex)
{
    if (m_aServerEntries == nullptr || a_nIndex >= m_nTotalEntries || m_aServerEntries[a_nIndex].IsFree()) {
        return nullptr;
    }
    return &m_aServerEntries[a_nIndex];
}

// Gives the last index to search, inclusive, so loops over it use <=. With 100 entries per list,
// list 2 and an extent of 1 this is 201, and the search covers 200 and 201. The cap at per-list
// minus one keeps a full list from reading into the next one.
uint32_t CNetworkLayerInternal::ListSearchEnd(int a_nList) const
{
    const uint32_t l_nFirst = static_cast<uint32_t>(a_nList) * m_nEntriesPerList;
    return l_nFirst + std::min(m_aListExtent[a_nList], m_nEntriesPerList - 1);
}

bool CNetworkLayerInternal::SendListingDatagram(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength,
                                                int a_nKind, uint16_t a_nPort)
{
    // Without the application object there is no way to tell which route the datagram takes, so
    // nothing is sent.
    if (m_pApp == nullptr) {
        return false;
    }
    // Over the socket, success means that SendTo returned exactly 1. On the other route the
    // application takes the frame; kind and port are not passed on, and true says only that the
    // frame was handed over.
    if (m_pApp->SendsBySocket()) {
        return m_pSocketLayer->SendTo(a_nAddressId, a_pBytes, a_nLength, a_nKind, a_nPort) == 1;
    }
    m_pApp->HandFrameToPeer(a_nAddressId, a_pBytes, a_nLength);
    return true;
}

// Runs two separate timers: one for the query that fills list 0, by broadcast, direct address or
// in process, and one for the stored addresses of the other lists. It sends queries only; entries
// appear when HandleEnumerationAnswer gets the replies.
void CNetworkLayerInternal::SendListingQueries(uint32_t a_nNow)
{
    using net_listing::CListingWriter;
    // While a connection is being made the timers go on but nothing is sent, so the first query
    // afterwards waits for the next interval to end.
    const bool l_bQuiet = m_bConnecting;
    // Elapsed time as an unsigned tick difference: right across the tick wrap, and the query ticks'
    // start value of zero counts as long past for every tick a machine may read after boot.
    if (a_nNow - m_nLastBroadcast >= kBroadcastInterval) {
        m_nLastBroadcast = a_nNow;
        if (!l_bQuiet) {
            CListingWriter l_query("VNES");
            l_query.Little(OwnPortForKind(kNetKindIp), 2);
            // List number 0 comes back in the answer and steers the server into the first list.
            l_query.Byte(0);
            // In single player the server is in the same process, so the query goes to it directly
            // and needs neither a broadcast nor an address.
            if (!IsMultiplayer()) {
                SendDatagramTo(kNetAddressInProcess, l_query.Data(), l_query.Size());
            } else if (m_bDirectMode) {
                uint32_t l_nAddress = 0;
                uint16_t l_nPort = 0;
                // Direct mode asks one machine instead of the network. Its address gets an id in
                // the address table first, because sending works by id; a negative id skips this
                // round and the next interval tries again.
                m_pSocketLayer->GetRememberedAddress(l_nAddress, l_nPort);
                int32_t l_nId = m_pSocketLayer->FindOrAddAddress(kNetKindIp, l_nAddress, nullptr, l_nPort);
                if (l_nId >= 0) {
                    SendListingDatagram(l_nId, l_query.Data(), l_query.Size(), kNetKindIp, 0);
                }
            } else {
                if (m_pSocketLayer->IsOpen(kNetKindIp) || !m_pApp->SendsBySocket()) {
                    // ---- LAN query port ----
                    SendListingDatagram(kNetAddressBroadcast, l_query.Data(), l_query.Size(), kNetKindIp,
                                        m_pSocketLayer->GetLanQueryPort());
                    // ---- end LAN query port ----
                }
                // IPX gets a datagram of its own, because the port field must hold this side's
                // port for the protocol it is sent over.
                if (m_pSocketLayer->IsOpen(kNetKindIpx)) {
                    CListingWriter l_ipx("VNES");
                    l_ipx.Little(OwnPortForKind(kNetKindIpx), 2);
                    l_ipx.Byte(0);
                    SendListingDatagram(kNetAddressBroadcast, l_ipx.Data(), l_ipx.Size(), kNetKindIpx,
                                        kListingPortIpx);
                }
            }
        }
    }
    if (a_nNow - m_nLastListQuery >= kListQueryInterval) {
        m_nLastListQuery = a_nNow;
        // The stored addresses belong to other machines, so they are asked in multiplayer only.
        // The tick was set before this test, so a skipped round still uses up its interval.
        if (l_bQuiet || !IsMultiplayer()) {
            return;
        }
        for (int l_nList = 1; l_nList < kListCount; ++l_nList) {
            const CTavString* l_pTexts = m_aAddressLists[l_nList - 1];
            // The texts are read again in each round, so the caller's strings must be readable at
            // that time.
            for (uint16_t i = 0; l_pTexts != nullptr && i < m_aAddressListCount[l_nList - 1]; ++i) {
                int l_nKind = 0;
                uint32_t l_nAddress = 0;
                uint8_t l_aNode[6] = {};
                uint16_t l_nPort = 0;
                // A text that cannot be parsed, or an address that gets no id below, is passed
                // over without stopping the rest of the list.
                if (m_pSocketLayer->ParseAddress(l_pTexts[i], l_nKind, l_nAddress, l_aNode, l_nPort) != 1) {
                    continue;
                }
                int32_t l_nId = m_pSocketLayer->FindOrAddAddress(l_nKind, l_nAddress, l_aNode, l_nPort);
                if (l_nId < 0) {
                    continue;
                }
                CListingWriter l_query("VNES");
                l_query.Little(OwnPortForKind(l_nKind), 2);
                // The same server can be stored in several lists. It is asked once for each, and
                // the echoed number decides which list its entry goes to.
                l_query.Byte(static_cast<uint32_t>(l_nList));
                SendListingDatagram(l_nId, l_query.Data(), l_query.Size(), l_nKind, 0);
            }
        }
    }
}

// A true result means only that the index was in range; whether the datagrams went out is not
// reported. HandleEnumerationAnswer calls this for each accepted answer, so servers are refreshed
// at the pace of the enumeration.
bool CNetworkLayerInternal::RequestServerInfo(uint32_t a_nIndex, bool a_bSendQuery, bool a_bPing)
{
    if (m_aServerEntries == nullptr || a_nIndex >= m_nTotalEntries) {
        return false;
    }
    CNetworkServerEntry& l_entry = m_aServerEntries[a_nIndex];
    if (a_bSendQuery) {
        net_listing::CListingWriter l_query("VNXI");
        l_query.Little(OwnPortForKind(l_entry.m_nProtocol), 2);
        SendListingDatagram(l_entry.m_nSendAddressId, l_query.Data(), l_query.Size(), l_entry.m_nProtocol, 0);
    }
    // A series that is still running is left alone, since wiping its ticks would spoil the trips
    // already measured.
    if (a_bPing && !l_entry.m_bPinging) {
        l_entry.m_bPinging = true;
        // All eight ticks are set to kNone so that FinishPingSeries can tell a missing measurement
        // from a real one.
        for (int k = 0; k < 4; ++k) {
            l_entry.m_aPingSent[k] = CNetworkServerEntry::kNone;
            l_entry.m_aPingResult[k] = CNetworkServerEntry::kNone;
        }
        l_entry.m_nPingDeadline = CNetworkServerEntry::kNone;
        // A series counts down from ping 3 to ping 0. Only the first is sent here;
        // HandlePingAnswer sends the others.
        SendPing(a_nIndex, 3);
    }
    return true;
}

void CNetworkLayerInternal::SendPing(uint32_t a_nIndex, uint8_t a_nPing)
{
    // Ping numbers above 3 would write past the end of the four-element tick arrays.
    if (!m_bListingActive || a_nIndex >= m_nTotalEntries || a_nPing > 3) {
        return;
    }
    CNetworkServerEntry& l_entry = m_aServerEntries[a_nIndex];
    net_listing::CListingWriter l_ping("VNLM");
    l_ping.Little(OwnPortForKind(l_entry.m_nProtocol), 2);
    l_ping.Byte(a_nPing);
    // The server returns this index unchanged, and HandlePingAnswer uses it to go straight to the
    // entry without a search.
    l_ping.Little(a_nIndex, 4);
    const uint32_t l_nNow = Now();
    // The entry has one deadline, moved forward with each ping. That is enough because the next
    // ping leaves only after the previous one was answered.
    l_entry.m_nPingDeadline = l_nNow + kPingWait;
    l_entry.m_aPingSent[a_nPing] = l_nNow;
    SendListingDatagram(l_entry.m_nSendAddressId, l_ping.Data(), l_ping.Size(), l_entry.m_nProtocol, 0);
}

// Sets the entry's flag and that of its list, so a caller can test the list first and look at
// entries only when needed. The index is not checked here and must be in range.
void CNetworkLayerInternal::MarkEntryChanged(uint32_t a_nIndex)
{
    m_aServerEntries[a_nIndex].m_bChanged = true;
    if (m_nEntriesPerList > 0) {
        // With 100 entries per list, index 205 belongs to list 2. The cap keeps the result inside
        // m_aListChanged.
        m_aListChanged[std::min<uint32_t>(a_nIndex / m_nEntriesPerList, kListCount - 1)] = true;
    }
}

// Closes a series after ping 0. The four trips count together or not at all: a single missing tick
// discards the series, and the sum and the sample count stay as they were.
void CNetworkLayerInternal::FinishPingSeries(uint32_t a_nIndex)
{
    CNetworkServerEntry& l_entry = m_aServerEntries[a_nIndex];
    bool l_bComplete = true;
    for (int k = 0; k < 4; ++k) {
        l_bComplete = l_bComplete && l_entry.m_aPingResult[k] != CNetworkServerEntry::kNone &&
                      l_entry.m_aPingSent[k] != CNetworkServerEntry::kNone;
    }
    if (l_bComplete) {
        for (int k = 3; k >= 0; --k) {
            // The signed tick difference stays right when the tick counter wraps between sending
            // and receiving.
            int32_t l_nTrip = NetTickDiff(l_entry.m_aPingResult[k], l_entry.m_aPingSent[k]);
            // HandlePingAnswer takes an allowance off the arrival tick, so a very quick trip can
            // come out negative. Sent at 1000 with a result of 998 gives -2, which is counted as
            // 10; a result of 1040 counts as 40. Without this the unsigned sum would be ruined.
            l_entry.m_nPingSum += l_nTrip < 0 ? 10u : static_cast<uint32_t>(l_nTrip);
            ++l_entry.m_nPingSamples;
        }
        MarkEntryChanged(a_nIndex);
    }
    // The ticks are cleared for complete and incomplete series alike, and dropping m_bPinging lets
    // RequestServerInfo start the next one.
    for (int k = 0; k < 4; ++k) {
        l_entry.m_aPingSent[k] = CNetworkServerEntry::kNone;
        l_entry.m_aPingResult[k] = CNetworkServerEntry::kNone;
    }
    l_entry.m_nPingDeadline = CNetworkServerEntry::kNone;
    l_entry.m_bPinging = false;
}

// Only sends the query. HandleDetailsAnswer later finds the entry by its address ids and sets
// m_bDetailsReceived, so true does not mean that the texts are there.
bool CNetworkLayerInternal::RequestServerDetails(uint32_t a_nIndex)
{
    if (m_aServerEntries == nullptr || a_nIndex >= m_nTotalEntries) {
        return false;
    }
    const CNetworkServerEntry& l_entry = m_aServerEntries[a_nIndex];
    net_listing::CListingWriter l_query("VNDS");
    l_query.Little(OwnPortForKind(l_entry.m_nProtocol), 2);
    SendListingDatagram(l_entry.m_nSendAddressId, l_query.Data(), l_query.Size(), l_entry.m_nProtocol, 0);
    return true;
}

bool CNetworkLayerInternal::ResolveReplyAddressAt(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength,
                                                  uint32_t a_nPortOffset, int32_t& r_nReply)
{
    // In single player there is one peer and no address table entry to look up, so the source id
    // and the port field are ignored.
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
    // For IPX the port to answer to is the one the sender wrote into the message. For other kinds
    // the source port reported by the socket layer is kept. The offset varies with the message:
    // the enumeration answer has a protocol letter before the port, so it passes 5 where the
    // others pass 4.
    if (l_nKind == kNetKindIpx) {
        if (a_nLength < a_nPortOffset + 2) {
            return false;
        }
        l_nPort = static_cast<uint16_t>(a_pBytes[a_nPortOffset] | (a_pBytes[a_nPortOffset + 1] << 8));
    }
    // The reply id can differ from the source id, which is why entries store both and the handlers
    // compare both. If no id is available the caller drops the message.
    r_nReply = m_pSocketLayer->FindOrAddAddress(l_nKind, l_nAddress, l_aNode, l_nPort);
    return r_nReply >= 0;
}

void CNetworkLayerInternal::HandleEnumerationAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // Nine bytes are the fixed part: tag 4, letter 1, port 2, list 1 and name length 1. They must
    // be present before any of them is read.
    if (!m_bListingActive || a_nLength < 9) {
        ++m_nDropped;
        return;
    }
    const int32_t l_nProtocol = a_pBytes[4] == 'U' ? kNetKindIp : a_pBytes[4] == 'I' ? kNetKindIpx : 0;
    const uint32_t l_nNameLength = a_pBytes[8];
    const int l_nList = a_pBytes[7];
    // The list number comes from the network and indexes m_aListExtent and the entry array, so it
    // is bounded here. The name must lie wholly inside the datagram.
    if (l_nProtocol == 0 || a_nLength < 9 + l_nNameLength || l_nList >= kListCount) {
        ++m_nDropped;
        return;
    }
    int32_t l_nReply = kNetAddressNone;
    if (!ResolveReplyAddressAt(a_nSource, a_pBytes, a_nLength, 5, l_nReply)) {
        ++m_nDropped;
        return;
    }
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nSourcePort = 0;
    // In direct mode only the remembered machine may enter the list. The address is compared and
    // the port is not.
    if (m_bDirectMode && IsMultiplayer() &&
        (!m_pSocketLayer->GetAddress(a_nSource, l_nKind, l_nAddress, nullptr, l_nSourcePort) ||
         !m_pSocketLayer->IsRememberedAddress(l_nAddress))) {
        ++m_nDropped;
        return;
    }
    const uint32_t l_nFirst = static_cast<uint32_t>(l_nList) * m_nEntriesPerList;
    const uint32_t l_nListEnd = l_nFirst + m_nEntriesPerList;
    const uint32_t l_nSearchEnd = ListSearchEnd(l_nList);
    int64_t l_nFound = -1;
    int64_t l_nFree = -1;
    // One pass looks for the known server and notes the first free slot on the way. A match ends
    // the search and wins over a free slot seen earlier, so a server does not take a second slot
    // in the same list.
    for (uint32_t i = l_nFirst; i <= l_nSearchEnd; ++i) {
        const CNetworkServerEntry& l_entry = m_aServerEntries[i];
        if (l_entry.m_nReceiveAddressId == a_nSource && l_entry.m_nSendAddressId == l_nReply) {
            l_nFound = i;
            break;
        }
        if (l_nFree < 0 && l_entry.IsFree()) {
            l_nFree = i;
        }
    }
    // The list is full and the server is new. The answer was well formed, so it is not counted as
    // dropped.
    if (l_nFound < 0 && l_nFree < 0) {
        return;
    }
    const uint32_t l_nIndex = static_cast<uint32_t>(l_nFound >= 0 ? l_nFound : l_nFree);
    CNetworkServerEntry& l_entry = m_aServerEntries[l_nIndex];
    l_entry.m_sServerName = CTavString(reinterpret_cast<const char*>(a_pBytes + 9), static_cast<int>(l_nNameLength));
    l_entry.m_nProtocol = l_nProtocol;
    const CTavString l_sText = m_pSocketLayer->GetAddressText(l_nReply);
    // An unconditional mark would flag the entry as changed at each enumeration round, so the text
    // is compared first.
    if (!(l_entry.m_sAddressText == l_sText)) {
        l_entry.m_sAddressText = l_sText;
        MarkEntryChanged(l_nIndex);
    }
    int l_nReplyKind = 0;
    uint32_t l_nReplyAddress = 0;
    uint16_t l_nReplyPort = 0;
    // Single player has no network port, so the entry shows 0.
    l_entry.m_nPort = IsMultiplayer() && m_pSocketLayer->GetAddress(l_nReply, l_nReplyKind, l_nReplyAddress, nullptr,
                                                                     l_nReplyPort)
                          ? l_nReplyPort
                          : 0;
    l_entry.m_nLastSeen = Now();
    // The ids are what later answers are matched against. They must be set before
    // RequestServerInfo below, which sends to m_nSendAddressId.
    if (l_nFound < 0) {
        l_entry.m_nReceiveAddressId = a_nSource;
        l_entry.m_nSendAddressId = l_nReply;
        MarkEntryChanged(l_nIndex);
        // Extends the search range to the next free slot, so that the next new server finds room.
        // With an extent of 1, filling slot 1 moves j to 2 and the extent becomes 2; slot 2 is
        // free and the loop stops. Occupied slots are stepped over, and filling the last slot
        // leaves the extent as it is.
        for (uint32_t j = l_nIndex + 1; j < l_nListEnd; ++j) {
            m_aListExtent[l_nList] = std::max(m_aListExtent[l_nList], j - l_nFirst);
            if (m_aServerEntries[j].IsFree()) {
                break;
            }
        }
    }
    RequestServerInfo(l_nIndex, true, true);
}

void CNetworkLayerInternal::HandleInfoAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // The first 20 bytes run from the tag to the module length at offset 19, and the name starts
    // at 20. The order of the tests matters: bytes 6 and 19 may be read only after the length test
    // has passed.
    if (!m_bListingActive || a_nLength < 20 || a_pBytes[6] != 0xFD || a_nLength < 20u + a_pBytes[19]) {
        ++m_nDropped;
        return;
    }
    int32_t l_nReply = kNetAddressNone;
    if (!ResolveReplyAddressAt(a_nSource, a_pBytes, a_nLength, 4, l_nReply)) {
        ++m_nDropped;
        return;
    }
    const CTavString l_sModule(reinterpret_cast<const char*>(a_pBytes + 20), a_pBytes[19]);
    const CTavString l_sText = m_pSocketLayer->GetAddressText(l_nReply);
    const int32_t l_nPort = static_cast<int32_t>(a_pBytes[4] | (a_pBytes[5] << 8));
    // This answer carries no list number, so all lists are searched. There is no break after a
    // match, because the same server may stand in several lists and each of its entries must be
    // updated.
    for (int l_nList = 0; l_nList < kListCount; ++l_nList) {
        const uint32_t l_nEnd = ListSearchEnd(l_nList);
        for (uint32_t i = static_cast<uint32_t>(l_nList) * m_nEntriesPerList; i <= l_nEnd; ++i) {
            CNetworkServerEntry& l_entry = m_aServerEntries[i];
            if (l_entry.m_nReceiveAddressId != a_nSource || l_entry.m_nSendAddressId != l_nReply) {
                continue;
            }
            CNetworkServerDetails& l_details = *l_entry.m_pDetails;
            bool l_bChanged = false;
            auto l_set = [&l_bChanged](auto& r_field, auto a_value) {
                using Field = std::remove_reference_t<decltype(r_field)>;
                // The byte is converted to the field's type before the comparison. For a bool
                // field a received 2 equals a stored true, so it does not count as a change.
                if (r_field != static_cast<Field>(a_value)) {
                    r_field = static_cast<Field>(a_value);
                    l_bChanged = true;
                }
            };
            l_set(l_details.m_bPasswordRequired, a_pBytes[7]);
            l_set(l_details.m_nMinLevel, a_pBytes[8]);
            l_set(l_details.m_nMaxLevel, a_pBytes[9]);
            l_set(l_details.m_nPlayers, a_pBytes[10]);
            l_set(l_details.m_nMaxPlayers, a_pBytes[11]);
            l_set(l_details.m_bLocalCharacters, a_pBytes[12]);
            l_set(l_details.m_nPVPSetting, a_pBytes[13]);
            l_set(l_details.m_bPauseAndPlay, a_pBytes[14]);
            l_set(l_details.m_bOnePartyOnly, a_pBytes[15]);
            l_set(l_details.m_bEnforceLegalCharacters, a_pBytes[16]);
            l_set(l_details.m_bItemLevelRestrictions, a_pBytes[17]);
            l_set(l_details.m_nRequiredExpansions, a_pBytes[18]);
            l_set(l_details.m_bMultiplayer, 1);
            l_set(l_entry.m_nPort, l_nPort);
            if (!(l_details.m_sModuleName == l_sModule)) {
                l_details.m_sModuleName = l_sModule;
                l_bChanged = true;
            }
            if (!(l_entry.m_sAddressText == l_sText)) {
                l_entry.m_sAddressText = l_sText;
                l_bChanged = true;
            }
            // Written even when nothing differs, because the tick shows that the server still
            // answers.
            l_entry.m_nLastSeen = Now();
            l_entry.m_bInfoArrived = true;
            // The mark is made once after all fields, so an unchanged answer leaves the flags of
            // entry and list alone.
            if (l_bChanged) {
                MarkEntryChanged(i);
            }
        }
    }
}

void CNetworkLayerInternal::HandlePingAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // Eleven bytes are tag 4, port 2, ping number 1 and entry index 4.
    if (!m_bListingActive || a_nLength < 11) {
        ++m_nDropped;
        return;
    }
    const uint8_t l_nPing = a_pBytes[6];
    const uint32_t l_nIndex = net_listing::Little32(a_pBytes + 7);
    // Both numbers were echoed by the peer and are used as array indices, so neither may be used
    // before this test.
    if (l_nPing > 3 || l_nIndex >= m_nTotalEntries) {
        ++m_nDropped;
        return;
    }
    CNetworkServerEntry& l_entry = m_aServerEntries[l_nIndex];
    // Only a running series goes on; a stray answer cannot start pings of its own.
    if (!l_entry.m_bPinging) {
        ++m_nDropped;
        return;
    }
    int32_t l_nReply = kNetAddressNone;
    const uint32_t l_nNow = Now();
    // The index alone does not prove who answered. A result is stored only if source and reply
    // address are those of the entry.
    if (ResolveReplyAddressAt(a_nSource, a_pBytes, a_nLength, 4, l_nReply) && a_nSource == l_entry.m_nReceiveAddressId &&
        l_nReply == l_entry.m_nSendAddressId) {
        // A late answer leaves kNone as its result, which makes FinishPingSeries discard the whole
        // series instead of adding a distorted trip.
        if (l_entry.m_nPingDeadline == CNetworkServerEntry::kNone || NetTickPassed(l_nNow, l_entry.m_nPingDeadline)) {
            l_entry.m_aPingResult[l_nPing] = CNetworkServerEntry::kNone;
        } else {
            const float l_fRate = m_pApp != nullptr ? m_pApp->GetFrameRate() : 0.0f;
            // One frame's time plus ten milliseconds, halved: the part of the trip spent waiting
            // for the frames of the two ends.
            double l_fFrame = l_fRate > 0.0f ? 1.0 / static_cast<double>(l_fRate) : 0.0;
            double l_fWhole = std::floor(std::min(l_fFrame + 10.0, 1.0e6));
            l_entry.m_aPingResult[l_nPing] = l_nNow - static_cast<uint32_t>(l_fWhole) / 2;
        }
        l_entry.m_nLastSeen = l_nNow;
    }
    // Each answer releases the next ping, so at most one ping of a series is on its way at a time.
    // A late answer also moves the series on, down to ping 0, which closes it.
    if (l_nPing > 0) {
        SendPing(l_nIndex, static_cast<uint8_t>(l_nPing - 1));
    } else {
        FinishPingSeries(l_nIndex);
    }
}

void CNetworkLayerInternal::HandleDetailsAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (!m_bListingActive) {
        ++m_nDropped;
        return;
    }
    // Each length is checked in 64 bits against what the datagram still holds.
    uint64_t l_nPos = 6;
    uint64_t l_aStart[3] = {};
    uint64_t l_aLength[3] = {};
    // Walks the three length-and-text pairs that follow tag and port. With lengths 5, 0 and 4 the
    // texts start at 10, 19 and 23, the position ends at 27, the game type takes bytes 27 and 28,
    // and the datagram needs 29 bytes. No entry is touched until all of this has been checked, so
    // a truncated answer changes nothing.
    for (int i = 0; i < 3; ++i) {
        if (l_nPos + 4 > a_nLength) {
            ++m_nDropped;
            return;
        }
        l_aLength[i] = net_listing::Little32(a_pBytes + l_nPos);
        l_aStart[i] = l_nPos + 4;
        l_nPos = l_aStart[i] + l_aLength[i];
        if (l_nPos > a_nLength) {
            ++m_nDropped;
            return;
        }
    }
    if (l_nPos + 2 > a_nLength) {
        ++m_nDropped;
        return;
    }
    const uint16_t l_nGameType = static_cast<uint16_t>(a_pBytes[l_nPos] | (a_pBytes[l_nPos + 1] << 8));
    int32_t l_nReply = kNetAddressNone;
    if (!ResolveReplyAddressAt(a_nSource, a_pBytes, a_nLength, 4, l_nReply)) {
        ++m_nDropped;
        return;
    }
    // Relies on the ranges checked above: 0 is the server description, 1 the module description
    // and 2 the build text.
    auto l_text = [&](int i) {
        return CTavString(reinterpret_cast<const char*>(a_pBytes + l_aStart[i]), static_cast<int>(l_aLength[i]));
    };
    for (int l_nList = 0; l_nList < kListCount; ++l_nList) {
        const uint32_t l_nEnd = ListSearchEnd(l_nList);
        for (uint32_t i = static_cast<uint32_t>(l_nList) * m_nEntriesPerList; i <= l_nEnd; ++i) {
            CNetworkServerEntry& l_entry = m_aServerEntries[i];
            if (l_entry.m_nReceiveAddressId != a_nSource || l_entry.m_nSendAddressId != l_nReply) {
                continue;
            }
            // The change flags are not touched here; m_bDetailsReceived is the sign that these
            // fields are filled.
            l_entry.m_pDetails->m_sServerDescription = l_text(0);
            l_entry.m_pDetails->m_sModuleDescription = l_text(1);
            l_entry.m_pDetails->m_sBuildText = l_text(2);
            l_entry.m_pDetails->m_nGameType = l_nGameType;
            l_entry.m_bDetailsReceived = true;
        }
    }
}

// ---- Server ----------------------------------------------------------------------------------

bool CNetworkLayerInternal::AllowListingAnswer(int32_t a_nSource)
{
    // Limits how many answers one source gets within a time window, and counts the query when it
    // lets it through. It must therefore be called once for each query.
    const uint32_t l_nNow = Now();
    // Old budgets are removed only when the table has reached its limit, so the full scan is rare
    // in normal use. Erasing returns the next iterator; advancing the erased one would be invalid.
    if (m_listingBudgets.size() >= kListingBudgetLimit) {
        for (auto l_it = m_listingBudgets.begin(); l_it != m_listingBudgets.end();) {
            l_it = NetTickDiff(l_nNow, l_it->second.windowStart) >= static_cast<int32_t>(kListingAnswerWindow)
                       ? m_listingBudgets.erase(l_it)
                       : std::next(l_it);
        }
        // If all remaining windows are still running the query is refused, even for a source that
        // already has a budget. This keeps the table from growing beyond its limit.
        if (m_listingBudgets.size() >= kListingBudgetLimit) {
            return false;
        }
    }
    // An existing budget is left as it is; only a new source starts with the current tick and no
    // answers.
    ListingBudget& l_budget = m_listingBudgets.try_emplace(a_nSource, ListingBudget{l_nNow, 0}).first->second;
    // The new window starts with this query and not at a fixed beat, so a source that was quiet
    // for a long time gets one fresh window and no saved-up answers.
    if (NetTickDiff(l_nNow, l_budget.windowStart) >= static_cast<int32_t>(kListingAnswerWindow)) {
        l_budget.windowStart = l_nNow;
        l_budget.answers = 0;
    }
    if (l_budget.answers >= kListingAnswersPerWindow) {
        return false;
    }
    ++l_budget.answers;
    return true;
}

void CNetworkLayerInternal::HandleListingQuery(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    using net_listing::CListingWriter;
    if (m_pApp == nullptr) {
        return;
    }
    // The third tag character tells the queries apart: E for enumeration, X for information, L for
    // ping. Anything else falls through to the details answer at the end.
    const char l_c2 = static_cast<char>(a_pBytes[2]);
    // An enumeration query needs 7 bytes because its list number is echoed, a ping 11 because it
    // is copied whole. The other two end after the port, at 6.
    const uint32_t l_nNeeded = l_c2 == 'E' ? 7 : l_c2 == 'L' ? 11 : 6;
    if (a_nLength < l_nNeeded) {
        ++m_nDropped;
        return;
    }
    int32_t l_nReply = kNetAddressNone;
    if (!ResolveReplyAddressAt(a_nSource, a_pBytes, a_nLength, 4, l_nReply)) {
        ++m_nDropped;
        return;
    }
    int l_nKind = kNetKindIp;
    // The kind of the reply address selects which of this side's ports is written into the answer.
    if (IsMultiplayer()) {
        uint32_t l_nAddress = 0;
        uint16_t l_nPort = 0;
        m_pSocketLayer->GetAddress(l_nReply, l_nKind, l_nAddress, nullptr, l_nPort);
    }
    // The budget is charged only after the length and address tests, so malformed queries do not
    // use it up. In single player all queries share one budget.
    if (!AllowListingAnswer(IsMultiplayer() ? a_nSource : kNetAddressInProcess)) {
        ++m_nDropped;
        return;
    }
    // The options may be missing, so each use below has a fallback value.
    const CQDPlayOptions* l_pOptions = m_pApp->GetServerOptions();
    const uint16_t l_nOwnPort = OwnPortForKind(l_nKind);

    if (l_c2 == 'E') {
        // A server that is not in multiplayer shows itself only to its own process or to an
        // address of the same machine. Other askers get no answer at all.
        if (!m_pApp->IsMultiplayer()) {
            int l_nSourceKind = 0;
            uint32_t l_nAddress = 0;
            uint8_t l_aNode[6] = {};
            uint16_t l_nPort = 0;
            const bool l_bInProcess = a_nSource == kNetAddressInProcess;
            if (!l_bInProcess && (!m_pSocketLayer->GetAddress(a_nSource, l_nSourceKind, l_nAddress, l_aNode, l_nPort) ||
                                  !m_pSocketLayer->IsLocalAddress(l_nSourceKind, l_nAddress, l_aNode))) {
                return;
            }
        }
        CListingWriter l_answer("VNER");
        l_answer.Byte(l_nKind == kNetKindIpx ? 'I' : 'U');
        l_answer.Little(l_nOwnPort, 2);
        // The list number is returned as received; the client needs it to file the server in the
        // list that asked.
        l_answer.Byte(a_pBytes[6]);
        // The cut at 255 matches the one-byte length.
        l_answer.Text(m_sServerName, 1, 255);
        SendDatagramTo(l_nReply, l_answer.Data(), l_answer.Size());
    } else if (l_c2 == 'X') {
        uint32_t l_nPlayers = 0;
        // The array has slots that are unused or not held by a player; neither kind is counted.
        for (const CNetworkPlayerInfo& l_player : m_aPlayers) {
            l_nPlayers += l_player.m_bInUse && l_player.m_bIsPlayer ? 1 : 0;
        }
        CListingWriter l_answer("VNXR");
        l_answer.Little(l_nOwnPort, 2);
        // HandleInfoAnswer drops the message unless this byte has the same value.
        l_answer.Byte(0xFD);
        // Tells only whether a player password is set; the password itself does not go out.
        l_answer.Byte(m_sPlayerPassword.IsEmpty() ? 0 : 1);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_nMinLevel) : 255);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_nMaxLevel) : 255);
        l_answer.Byte(l_nPlayers);
        l_answer.Byte(static_cast<uint32_t>(m_nMaxPlayers));
        // The option counts only in multiplayer; otherwise the answer is 1, as it is without
        // options.
        l_answer.Byte(l_pOptions != nullptr && m_pApp->IsMultiplayer()
                          ? static_cast<uint32_t>(l_pOptions->m_bAllowLocalChars)
                          : 1);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_nPVPSetting) : 1);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_bPauseAndPlay) : 0);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_bOnePartyOnly) : 1);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_bEnforceLegalCharacters) : 1);
        l_answer.Byte(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_bItemLevelRestrictions) : 0);
        l_answer.Byte(m_nRequiredExpansions);
        const CTavString l_sModule = l_pOptions != nullptr && !l_pOptions->m_sModuleName.IsEmpty()
                                         ? l_pOptions->m_sModuleName
                                         : CTavString("No Module");
        l_answer.Text(l_sModule, 1, 255);
        SendDatagramTo(l_nReply, l_answer.Data(), l_answer.Size());
    } else if (l_c2 == 'L') {
        uint8_t l_aAnswer[11];
        // Ping number and entry index go back exactly as they came, since they mean something only
        // to the client. The tag VNLM becomes VNLR by its last letter, and the port is replaced by
        // this side's own.
        std::copy(a_pBytes, a_pBytes + 11, l_aAnswer);
        l_aAnswer[3] = 'R';
        l_aAnswer[4] = static_cast<uint8_t>(l_nOwnPort);
        l_aAnswer[5] = static_cast<uint8_t>(l_nOwnPort >> 8);
        SendDatagramTo(l_nReply, l_aAnswer, sizeof(l_aAnswer));
    } else {
        int l_nLanguage = 0;
        // A client that is already connected gets the module description in its player's language,
        // found by the address its window receives from. For others language 0 is used.
        for (int32_t i = 0; i < kNetMaxConnections; ++i) {
            if (m_aPlayers[i].m_bInUse && m_aWindows[i].IsOpen() && m_aWindows[i].m_nReceiveAddressId == a_nSource) {
                l_nLanguage = static_cast<int>(m_aPlayers[i].m_nLanguage);
                break;
            }
        }
        const CTavString l_sServer = l_pOptions != nullptr ? l_pOptions->m_sServerDescription : CTavString();
        const CTavString l_sModule = net_listing::DescriptionIn(m_pApp->GetModuleDescription(), l_nLanguage);
        CTavString l_sBuild;
        l_sBuild.Format("%u", m_pApp->GetBuildNumber());
        // The answer must fit one datagram: descriptions are cut, the server's first.
        const uint32_t l_nRoom = CNetworkLayerWindow::kFrameSize - 6 - 12 - 2;
        // Build text, module description and server description take their share of the room in
        // this order, each bounded by what is left, so the subtractions cannot go below zero. With
        // a room of 400, a build text of 4 and a module text of 300, a server text of 200 is cut
        // to 96. The bytes set aside are 6 for tag and port, 12 for three lengths and 2 for the
        // game type.
        const uint32_t l_nBuild = std::min<uint32_t>(static_cast<uint32_t>(l_sBuild.GetLength()), l_nRoom);
        const uint32_t l_nModule =
            std::min<uint32_t>(static_cast<uint32_t>(l_sModule.GetLength()), l_nRoom - l_nBuild);
        const uint32_t l_nServer =
            std::min<uint32_t>(static_cast<uint32_t>(l_sServer.GetLength()), l_nRoom - l_nBuild - l_nModule);
        CListingWriter l_answer("VNDR");
        l_answer.Little(l_nOwnPort, 2);
        l_answer.Text(l_sServer, 4, l_nServer);
        l_answer.Text(l_sModule, 4, l_nModule);
        l_answer.Text(l_sBuild, 4, l_nBuild);
        l_answer.Little(l_pOptions != nullptr ? static_cast<uint32_t>(l_pOptions->m_nGameType) : 0, 2);
        SendDatagramTo(l_nReply, l_answer.Data(), l_answer.Size());
    }
}

// ---- Facade ----------------------------------------------------------------------------------

bool CNetworkLayer::StartServerListing(uint32_t a_nPerList, bool a_bDirect, const uint8_t* a_pDirectAddress,
                                       uint16_t a_nDirectPort, uint16_t a_nFavourites, const CTavString* a_pFavourites,
                                       uint16_t a_nHistory, const CTavString* a_pHistory, uint16_t a_nBuddies,
                                       const CTavString* a_pBuddies)
{
    return IsInitialized() &&
           m_pInternal->StartServerListing(a_nPerList, a_bDirect, a_pDirectAddress, a_nDirectPort, a_nFavourites,
                                           a_pFavourites, a_nHistory, a_pHistory, a_nBuddies, a_pBuddies);
}

bool CNetworkLayer::StopServerListing()
{
    // Stopping asks only for the internal object and not for IsInitialized, unlike starting.
    return m_pInternal && m_pInternal->StopServerListing();
}

bool CNetworkLayer::RequestServerInfo(uint32_t a_nIndex, bool a_bSendQuery, bool a_bPing)
{
    return IsInitialized() && m_pInternal->RequestServerInfo(a_nIndex, a_bSendQuery, a_bPing);
}

bool CNetworkLayer::RequestServerDetails(uint32_t a_nIndex)
{
    return IsInitialized() && m_pInternal->RequestServerDetails(a_nIndex);
}

CNetworkServerEntry* CNetworkLayer::GetServerEntry(uint32_t a_nIndex)
{
    return m_pInternal ? m_pInternal->GetServerEntry(a_nIndex) : nullptr;
}

// Looks at slot 0 of list 0 only; entries in the history, favourites and buddies lists do not
// affect the result.
bool CNetworkLayer::HasServerEntries() const
{
    return m_pInternal && m_pInternal->m_aServerEntries != nullptr && m_pInternal->m_nTotalEntries > 0 &&
           !m_pInternal->m_aServerEntries[0].IsFree();
}

// Gives -1 when there is no such entry or it has no usable address, and 0 in single player.
// Otherwise the port comes from the address table, by the send id, and not from the entry's
// m_nPort, which an information answer can overwrite.
int32_t CNetworkLayer::GetServerEntryPort(uint32_t a_nIndex)
{
    if (!IsInitialized() || m_pInternal->m_aServerEntries == nullptr || a_nIndex >= m_pInternal->m_nTotalEntries) {
        return -1;
    }
    if (!m_pInternal->IsMultiplayer()) {
        return 0;
    }
    const CNetworkServerEntry& l_entry = m_pInternal->m_aServerEntries[a_nIndex];
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    if (l_entry.m_nSendAddressId < 0 ||
        !m_pInternal->m_pSocketLayer->GetAddress(l_entry.m_nSendAddressId, l_nKind, l_nAddress, nullptr, l_nPort)) {
        return -1;
    }
    return l_nPort;
}

bool CNetworkLayer::IsServerListChanged(int a_nList) const
{
    return m_pInternal && a_nList >= 0 && a_nList < CNetworkLayerInternal::kListCount &&
           m_pInternal->m_aListChanged[a_nList];
}

// Clears the flags of the list's entries and then that of the list. A caller must read which
// entries changed before this call, because afterwards the information is gone.
void CNetworkLayer::ClearServerListChanged(int a_nList)
{
    if (!m_pInternal || a_nList < 0 || a_nList >= CNetworkLayerInternal::kListCount ||
        m_pInternal->m_aServerEntries == nullptr) {
        return;
    }
    CNetworkLayerInternal& l_in = *m_pInternal;
    // New entries are placed only within this range, so going this far reaches their flags without
    // walking the whole list.
    const uint32_t l_nEnd = l_in.ListSearchEnd(a_nList);
    for (uint32_t i = static_cast<uint32_t>(a_nList) * l_in.m_nEntriesPerList; i <= l_nEnd; ++i) {
        l_in.m_aServerEntries[i].m_bChanged = false;
    }
    l_in.m_aListChanged[a_nList] = false;
}

bool CNetworkLayer::ConnectToServer(uint32_t a_nIndex, const CTavString& a_sName, uint32_t a_nLanguage,
                                    uint32_t a_nBuild, const CTavString& a_sPassword, uint32_t a_nTimeoutSeconds,
                                    uint8_t a_nRole)
{
    if (!IsInitialized()) {
        return false;
    }
    CNetworkLayerInternal& l_in = *m_pInternal;
    // In single player the index is not looked at, and no listing has to be running: the only
    // server is the one in this process.
    if (!l_in.IsMultiplayer()) {
        return l_in.ConnectToServerAt(kNetAddressInProcess, kNetAddressInProcess, a_sName, a_nLanguage, a_nBuild,
                                      a_sPassword, a_nTimeoutSeconds, a_nRole);
    }
    // A second attempt is refused while one is running.
    if (l_in.m_bConnecting || l_in.m_aServerEntries == nullptr || a_nIndex >= l_in.m_nTotalEntries) {
        return false;
    }
    const CNetworkServerEntry& l_entry = l_in.m_aServerEntries[a_nIndex];
    // Entries reached over IPX can be listed and queried, but only IP entries can be joined.
    if (l_entry.IsFree() || l_entry.m_nProtocol != kNetKindIp) {
        return false;
    }
    if (!l_in.ConnectToServerAt(l_entry.m_nSendAddressId, l_entry.m_nReceiveAddressId, a_sName, a_nLanguage, a_nBuild,
                                a_sPassword, a_nTimeoutSeconds, a_nRole)) {
        return false;
    }
    if (l_in.m_pApp != nullptr) {
        // The details are copied only once the connection attempt has started, so a refused
        // attempt leaves the application's record as it was. The record is a copy because the
        // entry goes away when the listing stops.
        if (CNetworkServerDetails* l_pJoining = l_in.m_pApp->GetJoiningServerDetails()) {
            *l_pJoining = *l_entry.m_pDetails;
        }
    }
    return true;
}
