// The network layer's side of the frame protocol: messages become records and pieces on the
// connection windows; received datagrams become frames for their windows or connection-less
// messages for the handshake; completed records become messages for the application.
#include <zlib.h>

#include <algorithm>

#include <cstring>
#include <vector>

#include "net/networklayer.h"
#include "net/networksocketlayer.h"

namespace {

void PathWriteBig16(uint8_t* a_pBytes, uint32_t a_nValue)
{
    a_pBytes[0] = static_cast<uint8_t>(a_nValue >> 8);
    a_pBytes[1] = static_cast<uint8_t>(a_nValue);
}

uint32_t PathReadLittle32(const uint8_t* a_pBytes)
{
    return uint32_t{a_pBytes[0]} | uint32_t{a_pBytes[1]} << 8 | uint32_t{a_pBytes[2]} << 16 |
           uint32_t{a_pBytes[3]} << 24;
}

// Output of the layer's shared buffer while it is large enough, of a block of its own beyond.
class COutputSpace {
public:
    COutputSpace(uint8_t* a_pShared, size_t a_nSharedSize, size_t a_nNeeded)
    {
        if (a_nNeeded <= a_nSharedSize) {
            m_pBytes = a_pShared;
        } else {
            m_block.resize(a_nNeeded);
            m_pBytes = m_block.data();
        }
        m_nSize = a_nNeeded;
    }
    // Keeps the first a_nKeep bytes and makes room for a_nNeeded in all.
    void Grow(size_t a_nKeep, size_t a_nNeeded)
    {
        if (m_block.empty()) {
            m_block.assign(m_pBytes, m_pBytes + a_nKeep);
        }
        m_block.resize(a_nNeeded);
        m_pBytes = m_block.data();
        m_nSize = a_nNeeded;
    }
    uint8_t* Bytes() { return m_pBytes; }
    size_t Size() const { return m_nSize; }

private:
    uint8_t* m_pBytes = nullptr;
    size_t m_nSize = 0;
    std::vector<uint8_t> m_block;
};

// Deflates one message on a connection's running stream with a sync flush, behind a_nOffset
// reserved bytes. The input is given once: when the output does not fit, the same call goes on in
// a larger space, since the stream has already taken the input in and cannot start again.
bool DeflateRunning(z_stream_s* a_pStream, const uint8_t* a_pData, uint32_t a_nLength, COutputSpace& r_out,
                    size_t a_nOffset, size_t& r_nProduced)
{
    a_pStream->next_in = const_cast<Bytef*>(a_pData);
    a_pStream->avail_in = a_nLength;
    a_pStream->next_out = r_out.Bytes() + a_nOffset;
    a_pStream->avail_out = static_cast<uInt>(r_out.Size() - a_nOffset);
    int l_nResult = deflate(a_pStream, Z_SYNC_FLUSH);
    while (l_nResult == Z_OK && (a_pStream->avail_in > 0 || a_pStream->avail_out == 0)) {
        size_t l_nUsed = r_out.Size() - a_nOffset - a_pStream->avail_out;
        r_out.Grow(a_nOffset + l_nUsed, r_out.Size() * 2);
        a_pStream->next_out = r_out.Bytes() + a_nOffset + l_nUsed;
        a_pStream->avail_out = static_cast<uInt>(r_out.Size() - a_nOffset - l_nUsed);
        l_nResult = deflate(a_pStream, Z_SYNC_FLUSH);
    }
    if ((l_nResult != Z_OK && l_nResult != Z_BUF_ERROR) || a_pStream->avail_in != 0) {
        return false;
    }
    r_nProduced = r_out.Size() - a_nOffset - a_pStream->avail_out;
    return true;
}

// Inflates one record on a connection's running stream into exactly a_nCapacity bytes; fails
// when the data does not end where the announced length does.
bool InflateRunning(z_stream_s* a_pStream, const uint8_t* a_pData, uint32_t a_nLength, uint8_t* r_pOut,
                    uint32_t a_nCapacity, uint32_t& r_nProduced)
{
    a_pStream->next_in = const_cast<Bytef*>(a_pData);
    a_pStream->avail_in = a_nLength;
    a_pStream->next_out = r_pOut;
    a_pStream->avail_out = a_nCapacity;
    int l_nResult = Z_OK;
    while (l_nResult == Z_OK && a_pStream->avail_in > 0) {
        uInt l_nInBefore = a_pStream->avail_in;
        uInt l_nOutBefore = a_pStream->avail_out;
        l_nResult = inflate(a_pStream, Z_SYNC_FLUSH);
        if (l_nResult == Z_OK && a_pStream->avail_in == l_nInBefore && a_pStream->avail_out == l_nOutBefore) {
            break;
        }
    }
    if ((l_nResult != Z_OK && l_nResult != Z_BUF_ERROR) || a_pStream->avail_in != 0) {
        return false;
    }
    r_nProduced = a_nCapacity - a_pStream->avail_out;
    return true;
}

// Inflates one record on a running stream into the output's announced size, and once more into
// twice that when it does not fit. A record that fails both times leaves the stream as it was
// before the record (a copy taken first is put back), so that one damaged or forged record costs
// only itself.
bool InflateRecordOnRunningStream(z_stream_s* a_pStream, const uint8_t* a_pData, uint32_t a_nLength,
                                  COutputSpace& r_out, uint32_t& r_nProduced)
{
    z_stream_s l_before{};
    if (inflateCopy(&l_before, a_pStream) != Z_OK) {
        return false;
    }
    const auto l_restore = [&]() {
        inflateEnd(a_pStream);
        return inflateCopy(a_pStream, &l_before) == Z_OK;
    };
    const uint32_t l_nAnnounced = static_cast<uint32_t>(r_out.Size());
    bool l_bDone = InflateRunning(a_pStream, a_pData, a_nLength, r_out.Bytes(), l_nAnnounced, r_nProduced);
    if (!l_bDone && l_restore()) {
        r_out.Grow(0, std::max<size_t>(size_t{l_nAnnounced} * 2, 1));
        l_bDone = InflateRunning(a_pStream, a_pData, a_nLength, r_out.Bytes(), static_cast<uint32_t>(r_out.Size()),
                                 r_nProduced);
        if (!l_bDone) {
            l_restore();
        }
    }
    inflateEnd(&l_before);
    return l_bDone;
}

void EndRunningDeflate(CNetworkLayerWindow& a_window)
{
    deflateEnd(a_window.m_pDeflate);
    delete a_window.m_pDeflate;
    a_window.m_pDeflate = nullptr;
}

}  // namespace

// ---- Send batches ------------------------------------------------------------------------------

CNetworkSendBatch::CNetworkSendBatch(CNetworkSocketLayer* a_pSockets) : m_pSockets(a_pSockets)
{
    if (m_pSockets != nullptr) {
        m_pSockets->BeginSendBatch();
    }
}

CNetworkSendBatch::~CNetworkSendBatch()
{
    if (m_pSockets != nullptr) {
        m_pSockets->EndSendBatch();
    }
}

// ---- One-shot compression ----------------------------------------------------------------------

CNetworkOneShotCodec::~CNetworkOneShotCodec()
{
    for (z_stream_s* l_pDeflate : m_apDeflate) {
        if (l_pDeflate != nullptr) {
            deflateEnd(l_pDeflate);
            delete l_pDeflate;
        }
    }
    if (m_pInflate != nullptr) {
        inflateEnd(m_pInflate);
        delete m_pInflate;
    }
}

int CNetworkOneShotCodec::MemoryLevelFor(uint32_t a_nLength)
{
    // Every message starts a stream afresh, which clears the stream's hash table: at zlib's usual
    // memory level that is 64 KiB, more work than compressing a few hundred bytes. A message of
    // under 1,000 (2,048) bytes stays within the symbol buffer of memory level 4 (5), which ends
    // no block early, and compresses to the same bytes with that level's smaller table; larger
    // messages keep the usual level.
    if (a_nLength < 1000) {
        return 4;
    }
    return a_nLength < 2048 ? 5 : 8;
}

int CNetworkOneShotCodec::Compress(uint8_t* r_pOut, unsigned long& r_nSize, const uint8_t* a_pIn, uint32_t a_nLength,
                                   int a_nLevel)
{
    const int l_nMemoryLevel = MemoryLevelFor(a_nLength);
    const int l_nClass = l_nMemoryLevel == 4 ? 0 : l_nMemoryLevel == 5 ? 1 : 2;
    z_stream_s*& r_pDeflate = m_apDeflate[l_nClass];
    bool l_bReady = false;
    if (r_pDeflate != nullptr && m_anDeflateLevel[l_nClass] == a_nLevel) {
        l_bReady = deflateReset(r_pDeflate) == Z_OK;
    }
    if (!l_bReady) {
        if (r_pDeflate != nullptr) {
            deflateEnd(r_pDeflate);
        } else {
            r_pDeflate = new z_stream_s();
        }
        *r_pDeflate = z_stream_s();
        if (deflateInit2(r_pDeflate, a_nLevel, Z_DEFLATED, MAX_WBITS, l_nMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
            delete r_pDeflate;
            r_pDeflate = nullptr;
            // Without a stream of its own the message is still compressed, only more slowly.
            uLongf l_nSize = r_nSize;
            int l_nResult = compress2(r_pOut, &l_nSize, a_pIn, a_nLength, a_nLevel);
            r_nSize = l_nSize;
            return l_nResult;
        }
        m_anDeflateLevel[l_nClass] = a_nLevel;
    }
    r_pDeflate->next_in = const_cast<Bytef*>(a_pIn);
    r_pDeflate->avail_in = a_nLength;
    r_pDeflate->next_out = r_pOut;
    r_pDeflate->avail_out = static_cast<uInt>(r_nSize);
    int l_nResult = deflate(r_pDeflate, Z_FINISH);
    if (l_nResult == Z_STREAM_END) {
        r_nSize = r_pDeflate->total_out;
        return Z_OK;
    }
    // A stream left half way is reset by the next message.
    return l_nResult == Z_OK ? Z_BUF_ERROR : l_nResult;
}

int CNetworkOneShotCodec::Uncompress(uint8_t* r_pOut, unsigned long& r_nSize, const uint8_t* a_pIn, uint32_t a_nLength)
{
    bool l_bReady = m_pInflate != nullptr && inflateReset(m_pInflate) == Z_OK;
    if (!l_bReady) {
        if (m_pInflate != nullptr) {
            inflateEnd(m_pInflate);
        } else {
            m_pInflate = new z_stream_s();
        }
        *m_pInflate = z_stream_s();
        if (inflateInit(m_pInflate) != Z_OK) {
            delete m_pInflate;
            m_pInflate = nullptr;
            uLongf l_nSize = r_nSize;
            int l_nResult = uncompress(r_pOut, &l_nSize, a_pIn, a_nLength);
            r_nSize = l_nSize;
            return l_nResult;
        }
    }
    m_pInflate->next_in = const_cast<Bytef*>(a_pIn);
    m_pInflate->avail_in = a_nLength;
    int l_nResult = Z_OK;
    if (r_nSize == 0) {
        // As uncompress, with its answers: no room at all reads into one byte of scratch, and
        // only what does not fit that byte counts as too much.
        uint8_t l_nScratch = 0;
        m_pInflate->next_out = &l_nScratch;
        m_pInflate->avail_out = 1;
        do {
            l_nResult = inflate(m_pInflate, Z_NO_FLUSH);
        } while (l_nResult == Z_OK);
        const bool l_bMore = l_nResult == Z_BUF_ERROR && m_pInflate->total_out > 0;
        if (l_nResult == Z_STREAM_END) {
            return Z_OK;
        }
        if (l_nResult == Z_NEED_DICT || (l_nResult == Z_BUF_ERROR && (l_bMore || m_pInflate->avail_out != 0))) {
            return Z_DATA_ERROR;
        }
        return l_nResult;
    }
    // Z_FINISH: the whole output has room, so inflate need not keep a copy of it in its window.
    m_pInflate->next_out = r_pOut;
    m_pInflate->avail_out = static_cast<uInt>(r_nSize);
    do {
        l_nResult = inflate(m_pInflate, Z_FINISH);
    } while (l_nResult == Z_OK);
    r_nSize = m_pInflate->total_out;
    if (l_nResult == Z_STREAM_END) {
        return Z_OK;
    }
    if (l_nResult == Z_NEED_DICT || (l_nResult == Z_BUF_ERROR && m_pInflate->avail_out != 0)) {
        // A preset dictionary is never used, and an input that ends before its stream is damaged.
        return Z_DATA_ERROR;
    }
    return l_nResult;
}

// ---- Sending ---------------------------------------------------------------------------------

bool CNetworkLayerInternal::WindowMatches(const CNetworkLayerWindow& a_window, int32_t a_nTarget) const
{
    if (a_window.m_nConnectionId == kNetTargetNone || !a_window.IsOpen()) {
        return false;
    }
    if (a_window.m_nConnectionId == a_nTarget) {
        return true;
    }
    const CNetworkPlayerInfo& l_player = m_aPlayers[a_window.m_nConnectionId];
    switch (a_nTarget) {
    case kNetTargetAll:
        return true;
    case kNetTargetPlayers:
        return l_player.m_bIsPlayer;
    case kNetTargetGameMasters:
        return l_player.m_bIsGameMaster;
    case kNetTargetAdministrators:
        return l_player.m_bIsAdministrator;
    default:
        return false;
    }
}

void CNetworkLayerInternal::MatchRange(int32_t a_nTarget, uint32_t& r_nFirst, uint32_t& r_nLast) const
{
    // A window's connection id is its own index while it is open, so a single player's message
    // can only be for the window of that index; only the group targets need the whole table.
    if (a_nTarget >= 0) {
        r_nFirst = static_cast<uint32_t>(a_nTarget);
        r_nLast = std::min(static_cast<uint32_t>(a_nTarget), m_nHighestWindow);
        return;
    }
    r_nFirst = 0;
    r_nLast = m_nHighestWindow;
}

void CNetworkLayerInternal::RestartFlushTimer(CNetworkLayerWindow& a_window)
{
    a_window.m_bFlushArmed = 1;
    a_window.m_nFlushDeadline = Now() + a_window.m_nFlushInterval;
}

void CNetworkLayerInternal::BeginSendPass()
{
    // The datagrams of the whole pass leave together at its end, in as few system calls as the
    // system allows, and runs of frames to one peer can leave as one segmented send.
    if (m_nSendPassDepth++ == 0 && m_pSocketLayer != nullptr) {
        m_pSocketLayer->BeginSendBatch();
        m_pPassSockets = m_pSocketLayer.get();
    }
}

void CNetworkLayerInternal::EndSendPass()
{
    if (m_nSendPassDepth == 0 || --m_nSendPassDepth > 0) {
        return;
    }
    if (m_bSendNowWaiting) {
        // Only windows given a "send now" record during the pass have anything to flush.
        m_bSendNowWaiting = false;
        CNetworkSendBatch l_batch(m_pSocketLayer.get());
        for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
            FlushSendNow(m_aWindows[i]);
        }
    }
    // Only the socket layer that the pass began with holds its batch.
    if (m_pPassSockets != nullptr && m_pPassSockets == m_pSocketLayer.get()) {
        m_pSocketLayer->EndSendBatch();
    }
    m_pPassSockets = nullptr;
}

void CNetworkLayerInternal::FlushSendNow(CNetworkLayerWindow& a_window)
{
    if (a_window.m_nSendNowPending == 0) {
        return;
    }
    const uint32_t l_nPending = a_window.m_nSendNowPending;
    a_window.m_nSendNowPending = 0;
    if (!a_window.IsOpen()) {
        return;
    }
    if ((l_nPending & 2u) != 0 && a_window.m_nRecordFill1 > 0) {
        PlacePacketInSendQueues(a_window, 1, a_window.m_aRecordBuffer1, a_window.m_nRecordFill1);
        a_window.m_nRecordFill1 = 0;
    }
    if ((l_nPending & 1u) != 0 && a_window.IsOpen() && a_window.m_nRecordFill0 > 0) {
        PlacePacketInSendQueues(a_window, 0, a_window.m_aRecordBuffer0, a_window.m_nRecordFill0);
        a_window.m_nRecordFill0 = 0;
    }
    RestartFlushTimer(a_window);
}

bool CNetworkLayerInternal::PlacePacketInSendQueues(CNetworkLayerWindow& a_window, int a_nStream,
                                                    const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (a_nLength == 0 || a_nLength > CNetworkLayerWindow::kFrameSize || m_pFramePool == nullptr) {
        return false;
    }
    uint16_t l_nId = m_pFramePool->Allocate();
    bool l_bPlaced = false;
    if (l_nId != CNetworkFramePool::kNoId && m_pFramePool->Store(l_nId, a_pBytes, a_nLength, a_window.m_nConnectionId)) {
        m_pFramePool->AddReference(l_nId, 1);
        l_bPlaced = a_window.PlaceFrame(a_nStream, l_nId);
        if (!l_bPlaced) {
            m_pFramePool->AddReference(l_nId, -1);
        }
    }
    if (!l_bPlaced) {
        // A reliable stream with a frame missing is no longer the sender's stream: the peer is so
        // far behind (or the pool so full) that the connection is ended instead.
        a_window.m_bBroken = 1;
        ++m_nDropped;
    }
    return l_bPlaced;
}

bool CNetworkLayerInternal::SendMessageToPlayer(int32_t a_nTarget, const uint8_t* a_pData, uint32_t a_nLength,
                                                uint32_t a_nFlags)
{
    if (!m_bInitialized || (a_pData == nullptr && a_nLength > 0)) {
        return false;
    }
    int32_t l_nTarget = a_nTarget;
    if (a_nTarget == kNetTargetServer) {
        if (m_nCurrentServerWindow < 0 || !m_aWindows[m_nCurrentServerWindow].IsOpen()) {
            return false;
        }
        l_nTarget = m_aWindows[m_nCurrentServerWindow].m_nConnectionId;
    }
    a_nFlags &= ~(kNetSendCompressed | kNetSendRunningStream);
    // A message to many windows, or in many pieces, leaves in one system call.
    CNetworkSendBatch l_batch(m_pSocketLayer.get());
    if ((a_nFlags & kNetSendNoCompression) != 0 || a_nLength < kCompressMinimum) {
        return SplitMessage(l_nTarget, a_pData, a_nLength, a_nFlags);
    }
    // The receiver refuses anything larger.
    if (a_nLength > CNetworkLayerWindow::kMaxPlainLength) {
        return false;
    }

    // Messages to one player use that connection's running stream; everything else (broadcasts,
    // the client's messages to its server) is compressed on its own. So are messages on stream 0:
    // the receiver takes the two streams apart, so only one of them can keep the running
    // stream's order.
    CNetworkLayerWindow* l_pRunning = nullptr;
    if (a_nTarget >= 0 && (a_nFlags & kNetSendStream0) == 0) {
        for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
            CNetworkLayerWindow& l_window = m_aWindows[i];
            if (l_window.IsOpen() && l_window.m_nConnectionId == a_nTarget && l_window.m_pDeflate != nullptr) {
                l_pRunning = &l_window;
                break;
            }
        }
    }
    size_t l_nProduced = 0;
    uint32_t l_nFlags = a_nFlags | kNetSendCompressed;
    if (l_pRunning != nullptr) {
        // Room for the sync flush's marker and the bits still pending in the stream.
        size_t l_nBound = deflateBound(l_pRunning->m_pDeflate, a_nLength) + 64;
        COutputSpace l_out(m_pCompressBuffer.get(), kBufferSize, 4 + l_nBound);
        if (DeflateRunning(l_pRunning->m_pDeflate, a_pData, a_nLength, l_out, 4, l_nProduced)) {
            l_nFlags |= kNetSendRunningStream;
            std::memcpy(l_out.Bytes(), "\0\0\0\0", 4);
            l_out.Bytes()[0] = static_cast<uint8_t>(a_nLength);
            l_out.Bytes()[1] = static_cast<uint8_t>(a_nLength >> 8);
            l_out.Bytes()[2] = static_cast<uint8_t>(a_nLength >> 16);
            l_out.Bytes()[3] = static_cast<uint8_t>(a_nLength >> 24);
            return SplitMessage(l_nTarget, l_out.Bytes(), static_cast<uint32_t>(4 + l_nProduced), l_nFlags);
        }
        // Nothing of this message reached the peer, whose inflate stream therefore still matches
        // what was sent before; the broken deflate stream goes and the connection compresses each
        // message on its own from now on.
        EndRunningDeflate(*l_pRunning);
        ++m_nDropped;
    }
    uLongf l_nCapacity = compressBound(a_nLength);
    COutputSpace l_out(m_pCompressBuffer.get(), kBufferSize, 4 + static_cast<size_t>(l_nCapacity));
    unsigned long l_nProducedOneShot = l_nCapacity;
    if (m_oneShot.Compress(l_out.Bytes() + 4, l_nProducedOneShot, a_pData, a_nLength,
                           CNetworkLayerWindow::kCompressionLevel) != Z_OK) {
        return false;
    }
    l_nCapacity = l_nProducedOneShot;
    l_out.Bytes()[0] = static_cast<uint8_t>(a_nLength);
    l_out.Bytes()[1] = static_cast<uint8_t>(a_nLength >> 8);
    l_out.Bytes()[2] = static_cast<uint8_t>(a_nLength >> 16);
    l_out.Bytes()[3] = static_cast<uint8_t>(a_nLength >> 24);
    return SplitMessage(l_nTarget, l_out.Bytes(), static_cast<uint32_t>(4 + l_nCapacity), l_nFlags);
}

bool CNetworkLayerInternal::SplitMessage(int32_t a_nTarget, const uint8_t* a_pBytes, uint32_t a_nLength,
                                         uint32_t a_nFlags)
{
    const uint32_t l_nPiece = CNetworkLayerWindow::kPieceSize;
    const uint32_t l_nHeader = CNetworkLayerWindow::kHeaderSize;
    uint32_t l_nCount = a_nLength <= l_nPiece ? 1 : (a_nLength + l_nPiece - 1) / l_nPiece;
    if (l_nCount == 1) {
        return AppendRecord(a_nTarget, a_pBytes, a_nLength, a_nFlags);
    }
    if (l_nCount > CNetworkLayerWindow::kMaxMessagePieces) {
        return false;
    }
    const int l_nStream = (a_nFlags & kNetSendStream0) != 0 ? 0 : 1;
    uint32_t l_nFirst = 0;
    uint32_t l_nLast = 0;
    MatchRange(a_nTarget, l_nFirst, l_nLast);
    for (uint32_t i = l_nFirst; i <= l_nLast && l_nFirst <= m_nHighestWindow; ++i) {
        CNetworkLayerWindow& l_window = m_aWindows[i];
        if (!WindowMatches(l_window, a_nTarget)) {
            continue;
        }
        if (l_window.QueuedSendFrames() + l_nCount + 1 > CNetworkLayerWindow::kMaxQueuedFrames) {
            // Not every piece would find room: a message with pieces missing would be worse.
            l_window.m_bBroken = 1;
            ++m_nDropped;
            continue;
        }
        uint8_t* l_pBuffer = l_nStream == 1 ? l_window.m_aRecordBuffer1 : l_window.m_aRecordBuffer0;
        uint32_t& r_nFill = l_nStream == 1 ? l_window.m_nRecordFill1 : l_window.m_nRecordFill0;
        if (r_nFill > 0) {
            PlacePacketInSendQueues(l_window, l_nStream, l_pBuffer, r_nFill);
            r_nFill = 0;
        }
        l_window.m_nSendNowPending &= l_nStream == 1 ? ~2u : ~1u;
        RestartFlushTimer(l_window);
        for (uint32_t k = 0; k < l_nCount && l_window.IsOpen(); ++k) {
            uint32_t l_nOffset = k * l_nPiece;
            uint32_t l_nSize = k + 1 < l_nCount ? l_nPiece : a_nLength - l_nOffset;
            std::memset(m_aPieceBuffer, 0, l_nHeader);
            uint8_t l_nFlagByte = l_nStream == 1 ? CNetworkLayerWindow::kFlagStream1 : 0;
            if (k == 0) {
                l_nFlagByte |= CNetworkLayerWindow::kFlagFirstHeader;
                if ((a_nFlags & kNetSendCompressed) != 0) {
                    l_nFlagByte |= CNetworkLayerWindow::kFlagCompressed;
                }
                if ((a_nFlags & kNetSendRunningStream) != 0) {
                    l_nFlagByte |= CNetworkLayerWindow::kFlagRunningStream;
                }
                PathWriteBig16(m_aPieceBuffer + 8, l_nCount);
            }
            m_aPieceBuffer[7] = l_nFlagByte;
            std::memcpy(m_aPieceBuffer + l_nHeader, a_pBytes + l_nOffset, l_nSize);
            PlacePacketInSendQueues(l_window, l_nStream, m_aPieceBuffer, l_nSize + l_nHeader);
            std::memset(m_aPieceBuffer, 0, sizeof(m_aPieceBuffer));
        }
    }
    return true;
}

bool CNetworkLayerInternal::AppendRecord(int32_t a_nTarget, const uint8_t* a_pBytes, uint32_t a_nLength,
                                         uint32_t a_nFlags)
{
    const uint32_t l_nHeader = CNetworkLayerWindow::kHeaderSize;
    const int l_nStream = (a_nFlags & kNetSendStream0) != 0 ? 0 : 1;
    uint32_t l_nFirst = 0;
    uint32_t l_nLast = 0;
    MatchRange(a_nTarget, l_nFirst, l_nLast);
    for (uint32_t i = l_nFirst; i <= l_nLast && l_nFirst <= m_nHighestWindow; ++i) {
        CNetworkLayerWindow& l_window = m_aWindows[i];
        if (!WindowMatches(l_window, a_nTarget)) {
            continue;
        }
        uint8_t* l_pBuffer = l_nStream == 1 ? l_window.m_aRecordBuffer1 : l_window.m_aRecordBuffer0;
        uint32_t l_nFill = l_nStream == 1 ? l_window.m_nRecordFill1 : l_window.m_nRecordFill0;
        bool l_bFlushed = false;
        // Inside a send pass a "send now" record joins what waits and the buffer leaves once,
        // at the pass end.
        const bool l_bNow = (a_nFlags & kNetSendNow) != 0 && m_nSendPassDepth == 0;
        const uint32_t l_nStreamBit = l_nStream == 1 ? 2u : 1u;
        if (l_bNow && l_nFill > 0) {
            PlacePacketInSendQueues(l_window, l_nStream, l_pBuffer, l_nFill);
            l_nFill = 0;
            l_bFlushed = true;
        }
        if (a_nLength + l_nHeader + l_nFill > CNetworkLayerWindow::kFrameSize) {
            PlacePacketInSendQueues(l_window, l_nStream, l_pBuffer, l_nFill);
            l_nFill = 0;
            l_bFlushed = true;
        }
        uint8_t* l_pRecord = l_pBuffer + l_nFill;
        std::memset(l_pRecord, 0, l_nHeader);
        uint8_t l_nFlagByte = CNetworkLayerWindow::kFlagFirstHeader;
        if ((a_nFlags & kNetSendCompressed) != 0) {
            l_nFlagByte |= CNetworkLayerWindow::kFlagCompressed;
        }
        if ((a_nFlags & kNetSendRunningStream) != 0) {
            l_nFlagByte |= CNetworkLayerWindow::kFlagRunningStream;
        }
        if (l_nStream == 1) {
            l_nFlagByte |= CNetworkLayerWindow::kFlagStream1;
        }
        l_pRecord[7] = l_nFlagByte;
        PathWriteBig16(l_pRecord + 8, 1);
        PathWriteBig16(l_pRecord + 10, a_nLength);
        if (a_nLength > 0) {
            std::memcpy(l_pRecord + l_nHeader, a_pBytes, a_nLength);
        }
        l_nFill += l_nHeader + a_nLength;
        // The datagrams of a send pass leave together when it ends (and a peer in this process
        // reads none of them before), so inside a pass a buffer that reaches the fill mark goes
        // on taking records until one does not fit, and leaves at the pass end: the same records
        // at the same moment, in fewer and fuller frames.
        const bool l_bFilled = l_nFill >= kRecordFlushFill;
        if (l_bNow || (l_bFilled && m_nSendPassDepth == 0)) {
            PlacePacketInSendQueues(l_window, l_nStream, l_pBuffer, l_nFill);
            l_nFill = 0;
            l_window.m_nSendNowPending &= ~l_nStreamBit;
            RestartFlushTimer(l_window);
        } else {
            if ((a_nFlags & kNetSendNow) != 0 || l_bFilled) {
                l_window.m_nSendNowPending |= l_nStreamBit;
                m_bSendNowWaiting = true;
            }
            if (l_bFlushed) {
                RestartFlushTimer(l_window);
            }
        }
        (l_nStream == 1 ? l_window.m_nRecordFill1 : l_window.m_nRecordFill0) = l_nFill;
    }
    return true;
}

// ---- Receiving -------------------------------------------------------------------------------

bool CNetworkLayerInternal::IsFrame(const uint8_t* a_pBytes, uint32_t a_nLength) const
{
    if (a_nLength < CNetworkLayerWindow::kHeaderSize || a_nLength > CNetworkLayerWindow::kFrameSize ||
        a_pBytes[0] != 'M') {
        return false;
    }
    uint32_t l_nCheck = (uint32_t{a_pBytes[1]} << 8) | a_pBytes[2];
    return l_nCheck == NetworkFrameCheckValue(a_pBytes, a_nLength);
}

int CNetworkLayerInternal::ProcessReceivedPackets(bool a_bDeliver)
{
    if (!m_bInitialized) {
        return 0;
    }
    ++m_nReceivePasses;
    CTickHold l_tick(*this);
    const int l_nTaken = ReceiveAndDeliver(a_bDeliver);
    if (--m_nReceivePasses == 0) {
        m_pRetiredSocketLayer.reset();
    }
    return l_nTaken;
}

int CNetworkLayerInternal::ReceiveAndDeliver(bool a_bDeliver)
{
    const uint32_t l_nShutdowns = m_nShutdowns;
    const bool l_bNetworked = IsMultiplayer();
    m_pSocketLayer->PumpEvents();
    CNetworkSendBatch l_batch(m_pSocketLayer.get());

    int l_nTaken = 0;
    // A pass that read nothing and finds nothing waiting skips the walk and its lock.
    const bool l_bWalk = m_pSocketLayer->HasReceived();
    if (l_bWalk) {
        m_pSocketLayer->BeginReceived();
    }
    int32_t l_nSource = kNetAddressNone;
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    while (l_bWalk && m_pSocketLayer->PeekReceived(l_nSource, l_pBytes, l_nLength)) {
        ++l_nTaken;
        bool l_bFrame = IsFrame(l_pBytes, l_nLength);
        if (l_bNetworked) {
            CNetworkLayerWindow* l_pWindow = FindWindowByReceiveAddress(l_nSource);
            if (l_pWindow != nullptr && l_bFrame) {
                l_pWindow->ReceiveFrame(l_pBytes, l_nLength);
            } else {
                HandleConnectionless(l_nSource, l_pBytes, l_nLength);
            }
        } else if (l_bFrame) {
            // Only the hand-over carries the in-process peer's frames.
            if (l_nSource == kNetAddressInProcess && m_nInProcessWindow >= 0 &&
                m_aWindows[m_nInProcessWindow].IsOpen()) {
                m_aWindows[m_nInProcessWindow].ReceiveFrame(l_pBytes, l_nLength);
            } else {
                ++m_nDropped;
            }
        } else {
            HandleConnectionless(l_nSource, l_pBytes, l_nLength);
        }
        if (m_nShutdowns != l_nShutdowns) {
            return l_nTaken;
        }
        m_pSocketLayer->PopReceived();
    }
    if (l_bWalk) {
        m_pSocketLayer->EndReceived();
    }

    // The answers the application sends while its messages are delivered leave together, in
    // frames that also carry the acknowledgement.
    BeginSendPass();
    for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
        CNetworkLayerWindow& l_window = m_aWindows[i];
        if (!l_window.IsOpen()) {
            continue;
        }
        if (a_bDeliver && l_window.m_bDelivered) {
            while (m_nShutdowns == l_nShutdowns && l_window.DeliverMessage(1) != 0) {
            }
            while (m_nShutdowns == l_nShutdowns && l_window.DeliverMessage(0) != 0) {
            }
            if (m_nShutdowns != l_nShutdowns) {
                return l_nTaken;
            }
            l_window.m_bDelivered = 0;
        }
        if (m_nSendPassDepth == 1 && l_window.m_nSendNowPending != 0) {
            FlushSendNow(l_window);
        }
        if (l_window.IsOpen() && l_window.m_bAcknowledgeNow) {
            l_window.SendFrame(CNetworkLayerWindow::kTypeAck, 0, 0);
            l_window.m_bAcknowledgeNow = 0;
        }
        if (l_window.IsOpen() && l_window.m_bBroken) {
            EndBrokenWindow(l_window);
        }
    }
    // Answers to windows whose turn had passed.
    EndSendPass();
    return l_nTaken;
}

CNetworkLayerWindow* CNetworkLayerInternal::FindWindowByReceiveAddress(int32_t a_nAddressId)
{
    // A server hears from every connection in every pass: the window last found for an address
    // is tried first, and is taken only while it still has that address. The remembered windows
    // are forgotten whenever a window opens, so the answer stays the lowest open window with the
    // address, as a walk of the table would find.
    const bool l_bRemembered = a_nAddressId >= 0 && a_nAddressId < kRememberedAddresses;
    if (l_bRemembered && static_cast<size_t>(a_nAddressId) < m_windowByAddress.size()) {
        const int16_t l_nIndex = m_windowByAddress[static_cast<size_t>(a_nAddressId)];
        if (l_nIndex >= 0 && static_cast<uint32_t>(l_nIndex) <= m_nHighestWindow) {
            CNetworkLayerWindow& l_window = m_aWindows[l_nIndex];
            if (l_window.IsOpen() && l_window.m_nReceiveAddressId == a_nAddressId) {
                return &l_window;
            }
        }
    }
    for (uint32_t i = 0; i <= m_nHighestWindow; ++i) {
        if (m_aWindows[i].IsOpen() && m_aWindows[i].m_nReceiveAddressId == a_nAddressId) {
            if (l_bRemembered) {
                if (m_windowByAddress.size() <= static_cast<size_t>(a_nAddressId)) {
                    m_windowByAddress.resize(static_cast<size_t>(a_nAddressId) + 1, -1);
                }
                m_windowByAddress[static_cast<size_t>(a_nAddressId)] = static_cast<int16_t>(i);
            }
            return &m_aWindows[i];
        }
    }
    return nullptr;
}

int CNetworkLayerInternal::HandleRecord(int32_t a_nConnectionId, const uint8_t* a_pRecord, uint32_t a_nLength)
{
    const uint32_t l_nHeader = CNetworkLayerWindow::kHeaderSize;
    if (a_nLength < l_nHeader || m_pApp == nullptr) {
        ++m_nDropped;
        return 0;
    }
    // A server hands game messages on only from players it admitted: a peer whose window opened
    // with its connect request but whose validation (password, account) has not been accepted
    // speaks to nobody yet.
    if (m_bServerMode && a_nConnectionId >= 0 && a_nConnectionId < kNetMaxConnections) {
        const CNetworkPlayerInfo& l_player = m_aPlayers[a_nConnectionId];
        if (!l_player.m_bIsPlayer && !l_player.m_bIsAdministrator) {
            ++m_nDropped;
            return 0;
        }
    }
    if ((a_pRecord[7] & CNetworkLayerWindow::kFlagCompressed) == 0) {
        return m_pApp->HandleMessage(a_nConnectionId, a_pRecord + l_nHeader, a_nLength - l_nHeader, 0);
    }
    if (a_nLength < l_nHeader + 4) {
        ++m_nDropped;
        return 0;
    }
    const uint32_t l_nPlain = PathReadLittle32(a_pRecord + l_nHeader);
    if (l_nPlain > CNetworkLayerWindow::kMaxPlainLength) {
        ++m_nDropped;
        return 0;
    }
    const uint8_t* l_pData = a_pRecord + l_nHeader + 4;
    const uint32_t l_nDataLength = a_nLength - l_nHeader - 4;
    COutputSpace l_out(m_pDecompressBuffer.get(), kBufferSize - 1, l_nPlain);
    uint32_t l_nProduced = 0;

    if ((a_pRecord[7] & CNetworkLayerWindow::kFlagRunningStream) != 0) {
        CNetworkLayerWindow* l_pWindow = nullptr;
        for (uint32_t i = 0; i <= m_nHighestWindow && a_nConnectionId != kNetTargetNone; ++i) {
            if (m_aWindows[i].IsOpen() && m_aWindows[i].m_nConnectionId == a_nConnectionId) {
                l_pWindow = &m_aWindows[i];
                break;
            }
        }
        if (l_pWindow == nullptr || l_pWindow->m_pInflate == nullptr ||
            !InflateRecordOnRunningStream(l_pWindow->m_pInflate, l_pData, l_nDataLength, l_out, l_nProduced)) {
            // The record is dropped; the stream is as it was before it, so the records the peer
            // sends next still inflate, and the connection goes on.
            ++m_nDropped;
            return 0;
        }
    } else {
        unsigned long l_nSize = l_nPlain;
        int l_nResult = m_oneShot.Uncompress(l_out.Bytes(), l_nSize, l_pData, l_nDataLength);
        if (l_nResult == Z_BUF_ERROR) {
            // A one-shot stream can simply be tried again with more room.
            l_out.Grow(0, std::max<size_t>(size_t{l_nPlain} * 2, 1));
            l_nSize = static_cast<unsigned long>(l_out.Size());
            l_nResult = m_oneShot.Uncompress(l_out.Bytes(), l_nSize, l_pData, l_nDataLength);
        }
        if (l_nResult != Z_OK) {
            ++m_nDropped;
            return 0;
        }
        l_nProduced = static_cast<uint32_t>(l_nSize);
    }
    return m_pApp->HandleMessage(a_nConnectionId, l_out.Bytes(), l_nProduced, 0);
}

void CNetworkLayerInternal::HandleConnectionless(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (a_nLength < 2 || a_pBytes[0] != 'V' || a_pBytes[1] != 'N') {
        if (m_pApp != nullptr) {
            m_pApp->HandleMessage(a_nSource, a_pBytes, a_nLength, 1);
        }
        return;
    }
    if (a_nLength < 4) {
        ++m_nDropped;
        return;
    }
    const char l_c2 = static_cast<char>(a_pBytes[2]);
    const char l_c3 = static_cast<char>(a_pBytes[3]);
    if (m_bServerMode) {
        const bool l_bListingQuery = (l_c3 == 'S' && (l_c2 == 'E' || l_c2 == 'D')) || (l_c2 == 'X' && l_c3 == 'I') ||
                                     (l_c2 == 'L' && l_c3 == 'M');
        if (l_bListingQuery) {
            HandleListingQuery(a_nSource, a_pBytes, a_nLength);
        } else if (l_c2 == 'C' && l_c3 == 'S') {
            HandleConnectRequest(a_nSource, a_pBytes, a_nLength);
        } else if (l_c2 == 'V' && l_c3 == 'S') {
            HandleValidation(a_nSource, a_pBytes, a_nLength);
        } else if (l_c2 == 'D' && l_c3 == 'M') {
            HandleClientLeaves(a_nSource);
        }
        return;
    }
    if (l_c2 == 'E' && l_c3 == 'R') {
        HandleEnumerationAnswer(a_nSource, a_pBytes, a_nLength);
    } else if (l_c2 == 'X' && l_c3 == 'R') {
        HandleInfoAnswer(a_nSource, a_pBytes, a_nLength);
    } else if (l_c2 == 'L' && l_c3 == 'R') {
        HandlePingAnswer(a_nSource, a_pBytes, a_nLength);
    } else if (l_c2 == 'D' && l_c3 == 'R') {
        HandleDetailsAnswer(a_nSource, a_pBytes, a_nLength);
    } else if (l_c2 == 'C' && l_c3 == 'R' && m_bConnecting) {
        HandleConnectReply(a_nSource, a_pBytes, a_nLength);
    } else if (l_c2 == 'V' && l_c3 == 'R' && m_bConnecting) {
        HandleValidationReply(a_nSource, a_pBytes, a_nLength);
    } else if (l_c2 == 'D' && l_c3 == 'P') {
        HandleServerDisconnect(a_nSource, a_pBytes, a_nLength);
    }
}
