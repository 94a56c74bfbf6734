/*
 * Runs one connection's reliable, ordered transport over datagrams, using a sliding window in each
 * direction. Outgoing frames go through PlaceFrame either straight into a send slot or onto one of
 * two stream queues, and stay in their slot until an acknowledgement retires them. Incoming frames
 * wait in receive slots until the sequence is unbroken, then move to a per-stream list from which
 * DeliverMessage hands records to the owner. Frames live in the owner's shared pool and are held
 * by id and reference count, so an id moving between slot, queue and list carries its reference
 * along. Update drives what depends on time: resends, flushing, keepalive, timeout and window
 * resizing.
 */
#include "net/networklayerwindow.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The functions guarded by this macro carry their own target attribute, so the rest of the program
// can be built without these instruction sets. HasCarrylessMultiply decides at run time whether
// they may be called.
#define QDV_NET_CARRYLESS_CHECK 1
#endif

#include "net/networklayer.h"
#include "net/networkticks.h"

namespace {

uint32_t WindowReadBig16(const uint8_t* a_pBytes)
{
    return (uint32_t{a_pBytes[0]} << 8) | a_pBytes[1];
}

void WindowWriteBig16(uint8_t* a_pBytes, uint32_t a_nValue)
{
    a_pBytes[0] = static_cast<uint8_t>(a_nValue >> 8);
    a_pBytes[1] = static_cast<uint8_t>(a_nValue);
}

// A pooled frame's bytes and length (the next id in use is not wanted here).
bool WindowPoolBlock(CNetworkFramePool& a_pool, uint16_t a_nId, const uint8_t*& r_pBytes, uint32_t& r_nLength)
{
    // The block goes through a local because GetBlock hands out a writable pointer. The caller's
    // pointer stays untouched when the lookup fails.
    uint8_t* l_pBytes = nullptr;
    if (!a_pool.GetBlock(a_nId, l_pBytes, r_nLength)) {
        return false;
    }
    r_pBytes = l_pBytes;
    return true;
}

// Nulls the caller's pointer after freeing, so a second call does nothing and ResetCompression can
// tell from null that a new stream has to be made.
void EndDeflate(z_stream_s*& r_pStream)
{
    if (r_pStream != nullptr) {
        deflateEnd(r_pStream);
        delete r_pStream;
        r_pStream = nullptr;
    }
}

void EndInflate(z_stream_s*& r_pStream)
{
    if (r_pStream != nullptr) {
        inflateEnd(r_pStream);
        delete r_pStream;
        r_pStream = nullptr;
    }
}

#if defined(QDV_NET_CARRYLESS_CHECK)
// The check register over a_nLength bytes (at least 64, a multiple of 16), from a_nRegister, by
// carry-less multiplication: four 128-bit lanes fold 64 bytes per step, then fold into one lane,
// which is reduced to 32 bits (Barrett). The constants are the powers of x modulo the reflected
// polynomial 0xEDB88320 that these folds need (x^(4*128+32), x^(4*128-32), x^(128+32),
// x^(128-32), x^64 mod P, then P itself and floor(x^64 / P)), in the bit-reflected form.
// One lane folded 128 bits on, onto the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i CarrylessFold(__m128i a_lane, __m128i a_k, __m128i a_next)
{
    // Selector 0x00 multiplies the low halves of lane and constant, 0x11 the high halves. Each
    // half needs its own power of x because the two lie 64 bits apart in the message.
    __m128i l_low = _mm_clmulepi64_si128(a_lane, a_k, 0x00);
    __m128i l_high = _mm_clmulepi64_si128(a_lane, a_k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(l_high, a_next), l_low);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t CarrylessCheckRegister(const uint8_t* a_pBytes, size_t a_nLength,
                                                                          uint32_t a_nRegister)
{
    const __m128i l_k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i l_k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i l_k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i l_poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i l_low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i l_x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x00));
    __m128i l_x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x10));
    __m128i l_x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x20));
    __m128i l_x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x30));
    // The starting register is added to the first four message bytes, which has the same effect as
    // having processed earlier data that left that register behind.
    l_x1 = _mm_xor_si128(l_x1, _mm_cvtsi32_si128(static_cast<int>(a_nRegister)));
    a_pBytes += 64;
    a_nLength -= 64;
    while (a_nLength >= 64) {
        // The low products must be taken before the lanes are overwritten with their high products
        // below. Both are then combined with the 16 bytes that lie 64 bytes further on in the same
        // lane.
        __m128i l_a1 = _mm_clmulepi64_si128(l_x1, l_k1k2, 0x00);
        __m128i l_a2 = _mm_clmulepi64_si128(l_x2, l_k1k2, 0x00);
        __m128i l_a3 = _mm_clmulepi64_si128(l_x3, l_k1k2, 0x00);
        __m128i l_a4 = _mm_clmulepi64_si128(l_x4, l_k1k2, 0x00);
        l_x1 = _mm_clmulepi64_si128(l_x1, l_k1k2, 0x11);
        l_x2 = _mm_clmulepi64_si128(l_x2, l_k1k2, 0x11);
        l_x3 = _mm_clmulepi64_si128(l_x3, l_k1k2, 0x11);
        l_x4 = _mm_clmulepi64_si128(l_x4, l_k1k2, 0x11);
        l_x1 = _mm_xor_si128(_mm_xor_si128(l_x1, l_a1),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x00)));
        l_x2 = _mm_xor_si128(_mm_xor_si128(l_x2, l_a2),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x10)));
        l_x3 = _mm_xor_si128(_mm_xor_si128(l_x3, l_a3),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x20)));
        l_x4 = _mm_xor_si128(_mm_xor_si128(l_x4, l_a4),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes + 0x30)));
        a_pBytes += 64;
        a_nLength -= 64;
    }
    // Four lanes into one, then the remaining 16-byte blocks.
    l_x1 = CarrylessFold(l_x1, l_k3k4, l_x2);
    // Lanes are folded in message order, since each fold moves the accumulated value on by exactly
    // 16 bytes. For 96 bytes the 64-byte loop above does not run, this merges the first 64, and
    // the loop below takes two more blocks.
    l_x1 = CarrylessFold(l_x1, l_k3k4, l_x3);
    l_x1 = CarrylessFold(l_x1, l_k3k4, l_x4);
    while (a_nLength >= 16) {
        l_x1 = CarrylessFold(l_x1, l_k3k4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(a_pBytes)));
        a_pBytes += 16;
        a_nLength -= 16;
    }
    // 128 bits to 64, then Barrett reduction to 32.
    __m128i l_t = _mm_clmulepi64_si128(l_x1, l_k3k4, 0x10);
    l_x1 = _mm_xor_si128(_mm_srli_si128(l_x1, 8), l_t);
    l_t = _mm_srli_si128(l_x1, 4);
    l_x1 = _mm_clmulepi64_si128(_mm_and_si128(l_x1, l_low32), l_k5, 0x00);
    l_x1 = _mm_xor_si128(l_x1, l_t);
    // Barrett reduction: one multiplication estimates the quotient, the next multiplies that by
    // the polynomial, and the XOR leaves the remainder. The result ends up in the second 32-bit
    // word, which is why word 1 is extracted.
    l_t = _mm_clmulepi64_si128(_mm_and_si128(l_x1, l_low32), l_poly, 0x10);
    l_t = _mm_clmulepi64_si128(_mm_and_si128(l_t, l_low32), l_poly, 0x00);
    l_x1 = _mm_xor_si128(l_x1, l_t);
    return static_cast<uint32_t>(_mm_extract_epi32(l_x1, 1));
}

bool HasCarrylessMultiply()
{
    // The processor is asked once, on the first call; later calls read the stored answer.
    static const bool s_bHas = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return s_bHas;
}
#endif

}  // namespace

// Computes the 16-bit check stored in bytes 1 and 2 of a frame. Coverage starts at byte 3, so the
// check field does not affect its own value and a receiver can recompute it without blanking
// anything. A frame of three bytes or fewer has nothing to cover and gives 0.
uint16_t NetworkFrameCheckValue(const uint8_t* a_pFrame, uint32_t a_nLength)
{
    if (a_nLength <= 3) {
        return 0;
    }
    const uint8_t* l_pBytes = a_pFrame + 3;
    size_t l_nLeft = a_nLength - 3;
    uint32_t l_nRegister = 0;
#if defined(QDV_NET_CARRYLESS_CHECK)
    // Every frame is checked when it is sent and when it arrives, so the check is worked 64 bytes
    // at a time where the processor can; the tail goes the common way below.
    if (l_nLeft >= 64 && HasCarrylessMultiply()) {
        // Rounds down to whole 16-byte blocks. A frame of 103 bytes leaves 100 to check: 96 go
        // through the folding code and the last 4 through zlib, which carries on from the register
        // returned here.
        const size_t l_nBlocks = l_nLeft & ~size_t{15};
        l_nRegister = CarrylessCheckRegister(l_pBytes, l_nBlocks, 0);
        l_pBytes += l_nBlocks;
        l_nLeft -= l_nBlocks;
    }
#endif
    // zlib's CRC-32 is the same reflected polynomial, worked several bytes at a time; it starts
    // from the inverse of the value it is given and inverts its result, so giving it the inverted
    // register and inverting what it answers goes on with the register that starts at 0 and is
    // never inverted, as the table of the byte-wise definition does.
    if (l_nLeft > 0) {
        l_nRegister = ~static_cast<uint32_t>(crc32(~l_nRegister, l_pBytes, static_cast<uInt>(l_nLeft)));
    }
    // Only the low 16 bits of the 32-bit register fit the header field.
    return static_cast<uint16_t>(l_nRegister);
}

CNetworkLayerWindow::CNetworkLayerWindow() : m_pOwner(nullptr), m_pDeflate(nullptr), m_pInflate(nullptr), m_nEpoch(0)
{
    Reset(nullptr);
}

CNetworkLayerWindow::~CNetworkLayerWindow()
{
    Clear();
}

uint32_t CNetworkLayerWindow::Now() const
{
    return m_pOwner != nullptr ? m_pOwner->Now() : 0;
}

// Puts every field back to its starting state without giving back frame references or ending the
// zlib streams, so a window that holds any must go through Clear instead. The owner is set first
// because Now() reads the clock through it, and all deadlines below are based on that time.
void CNetworkLayerWindow::Reset(CNetworkLayerInternal* a_pOwner)
{
    m_pOwner = a_pOwner;
    uint32_t l_nNow = Now();
    m_bOpen = 0;
    m_nConnectionId = kNetTargetNone;
    m_nReceiveAddressId = -3;
    m_nSendAddressId = -3;
    m_nOldestUnacknowledged = 0;
    m_nNextToSend = 0;
    m_nInFlight = 0;
    m_nWindowSize = kMaxWindowSize;
    m_nNextExpected = 0;
    m_nReceiveEnd = kReceiveWindowSize;
    m_nReceiveWindowSize = kReceiveWindowSize;
    m_bResendRequestAllowed = 1;
    m_nResendInterval = kResendInterval;
    m_nKeepaliveInterval = kKeepaliveInterval;
    m_nFlushInterval = kFlushInterval;
    uint32_t l_nTimeout = kMinConnectionTimeout;
    if (m_pOwner != nullptr && m_pOwner->m_pApp != nullptr) {
        // The application's timeout is forced into the permitted range. Without an owner or
        // application the minimum applies.
        l_nTimeout = std::clamp(m_pOwner->m_pApp->GetConnectionTimeout(), kMinConnectionTimeout, kNetMaxInterval);
    }
    m_nTimeout = l_nTimeout;
    m_nKeepaliveDeadline = l_nNow + m_nKeepaliveInterval;
    m_bKeepaliveArmed = 1;
    m_nFlushDeadline = l_nNow + m_nFlushInterval;
    m_bFlushArmed = 1;
    m_nFlushCount = 0;
    m_nLastReceived = l_nNow;
    m_nTimeoutDeadline = l_nNow + m_nTimeout;
    m_bTimeoutArmed = 1;
    for (SendSlot& l_slot : m_aSendSlots) {
        l_slot = SendSlot{CNetworkFramePool::kNoId, 0, 0};
    }
    for (ReceiveSlot& l_slot : m_aReceiveSlots) {
        l_slot = ReceiveSlot{CNetworkFramePool::kNoId, 0};
    }
    m_sendQueue1.clear();
    m_sendQueue0.clear();
    m_receiveList1.clear();
    m_receiveList0.clear();
    std::memset(m_aRecordBuffer0, 0, sizeof(m_aRecordBuffer0));
    std::memset(m_aRecordBuffer1, 0, sizeof(m_aRecordBuffer1));
    m_nRecordFill0 = 0;
    m_nRecordFill1 = 0;
    m_nAcknowledgedSinceResend = 0;
    m_nResendsInARow = 0;
    m_bShrinkPending = 0;
    m_bDelivered = 0;
    m_bAcknowledgeNow = 0;
    m_nSendNowPending = 0;
    m_bBroken = 0;
    // Marks the window as a different connection from here on. DeliverMessage compares this count
    // around its calls into the owner to notice that the connection ended underneath it.
    ++m_nEpoch;
}

// Releases everything the window holds and then resets it. The order matters: references are
// returned while the lists and slots still name the frames, and the open state and address ids are
// copied out before Reset wipes them.
void CNetworkLayerWindow::Clear()
{
    CNetworkFramePool* l_pPool = m_pOwner != nullptr ? m_pOwner->m_pFramePool.get() : nullptr;
    if (l_pPool != nullptr) {
        for (std::deque<uint16_t>* l_pList : {&m_sendQueue1, &m_sendQueue0, &m_receiveList1, &m_receiveList0}) {
            for (uint16_t l_nId : *l_pList) {
                l_pPool->AddReference(l_nId, -1);
            }
        }
        for (ReceiveSlot& l_slot : m_aReceiveSlots) {
            if (l_slot.state == 1) {
                l_pPool->AddReference(l_slot.frameId, -1);
            }
        }
        for (SendSlot& l_slot : m_aSendSlots) {
            if (l_slot.state == 1) {
                l_pPool->AddReference(l_slot.frameId, -1);
            }
        }
    }
    EndDeflate(m_pDeflate);
    EndInflate(m_pInflate);
    const bool l_bWasOpen = IsOpen();
    const int32_t l_nSendAddressId = m_nSendAddressId;
    const int32_t l_nReceiveAddressId = m_nReceiveAddressId;
    Reset(m_pOwner);
    // The address book may free the connection's addresses once nothing else holds them.
    if (l_bWasOpen && m_pOwner != nullptr) {
        m_pOwner->ReleaseAddress(l_nSendAddressId);
        m_pOwner->ReleaseAddress(l_nReceiveAddressId);
    }
}

// Gives the connection fresh compression state, reusing existing zlib streams where possible.
// Compressed data refers back to earlier data, so both ends have to restart at the same point in
// the stream. After a failure the pointer is null, meaning that no stream is available.
void CNetworkLayerWindow::ResetCompression()
{
    if (m_pDeflate != nullptr) {
        if (deflateReset(m_pDeflate) != Z_OK) {
            EndDeflate(m_pDeflate);
        }
    } else {
        m_pDeflate = new z_stream_s();
        if (deflateInit(m_pDeflate, kCompressionLevel) != Z_OK) {
            // A failed init leaves no zlib state behind, so the structure is simply deleted
            // without deflateEnd.
            delete m_pDeflate;
            m_pDeflate = nullptr;
        }
    }
    if (m_pInflate != nullptr) {
        if (inflateReset(m_pInflate) != Z_OK) {
            EndInflate(m_pInflate);
        }
    } else {
        m_pInflate = new z_stream_s();
        if (inflateInit(m_pInflate) != Z_OK) {
            delete m_pInflate;
            m_pInflate = nullptr;
        }
    }
}

uint32_t CNetworkLayerWindow::QueuedSendFrames() const
{
    return static_cast<uint32_t>(m_sendQueue1.size() + m_sendQueue0.size());
}

// Counts frames waiting for the application as well as those parked behind a gap. ReceiveFrame
// uses the total as a limit, so an application that reads slowly makes the window refuse frames
// instead of draining the shared pool.
uint32_t CNetworkLayerWindow::HeldReceiveFrames() const
{
    uint32_t l_nHeld = static_cast<uint32_t>(m_receiveList1.size() + m_receiveList0.size());
    for (const ReceiveSlot& l_slot : m_aReceiveSlots) {
        l_nHeld += l_slot.state == 1 ? 1 : 0;
    }
    return l_nHeld;
}

// Completes the header and sends the frame. A data frame is edited in place in its pool block, so
// the sequence number written here stays readable there; resending and RefileSendSlots rely on
// that. Other types send a bare header built on the stack, and the frame id is ignored.
void CNetworkLayerWindow::SendFrame(int a_nType, uint32_t a_nSequence, uint16_t a_nFrameId)
{
    if (m_pOwner == nullptr) {
        return;
    }
    uint8_t l_aBare[kHeaderSize] = {};
    uint8_t* l_pFrame = l_aBare;
    uint32_t l_nLength = kHeaderSize;
    if (a_nType == kTypeData) {
        if (!m_pOwner->m_pFramePool->GetBlock(a_nFrameId, l_pFrame, l_nLength) || l_nLength < kHeaderSize) {
            return;
        }
    }
    // A resent frame still has the flags of its last sending, so the type and more-waiting bits
    // are cleared before being set anew. The remaining bits, such as the stream flag, are kept.
    uint8_t l_nFlags = static_cast<uint8_t>(l_pFrame[7] & ~(kFlagMoreWaiting | kFlagTypeMask));
    if (!m_sendQueue1.empty()) {
        l_nFlags |= kFlagMoreWaiting;
    }
    l_nFlags |= static_cast<uint8_t>((a_nType & 3) << 4);
    l_pFrame[7] = l_nFlags;
    WindowWriteBig16(l_pFrame + 3, a_nSequence & 0xFFFF);
    // Names the last frame received in order, one before the next expected. Before anything has
    // arrived the next expected is 0, so this field holds 65535.
    WindowWriteBig16(l_pFrame + 5, (m_nNextExpected - 1) & 0xFFFF);
    // Must follow the writes to bytes 3 to 7, which the check covers. The marker in byte 0 lies
    // outside it and can be set afterwards.
    WindowWriteBig16(l_pFrame + 1, NetworkFrameCheckValue(l_pFrame, l_nLength));
    l_pFrame[0] = 'M';
    if (a_nType == kTypeResendRequest) {
        // One request per gap: this stays off until ReceiveFrame moves a frame in order again, so
        // a burst of later frames does not trigger a request each.
        m_bResendRequestAllowed = 0;
    }
    // Every frame carries the acknowledgement, so a separate one is no longer due.
    m_bAcknowledgeNow = 0;
    m_pOwner->SendDatagramTo(m_nSendAddressId, l_pFrame, l_nLength);
    uint32_t l_nNow = Now();
    m_nKeepaliveDeadline = l_nNow + m_nKeepaliveInterval;
    m_bKeepaliveArmed = 1;
    if (a_nType == kTypeData) {
        SendSlot& l_slot = m_aSendSlots[a_nSequence % m_nWindowSize];
        l_slot.state = 1;
        l_slot.resendDeadline = l_nNow + m_nResendInterval;
    }
}

// Moves the front frame of a queue into flight. The queue must not be empty and the window must
// have room, or a slot still in use would be overwritten. The frame id goes into the slot here,
// because SendFrame fills in just the state and the resend deadline.
void CNetworkLayerWindow::SendOnePending(std::deque<uint16_t>& r_queue)
{
    uint16_t l_nId = r_queue.front();
    r_queue.pop_front();
    ++m_nInFlight;
    m_aSendSlots[m_nNextToSend % m_nWindowSize].frameId = l_nId;
    uint32_t l_nSequence = m_nNextToSend;
    m_nNextToSend = NetSeqNext(m_nNextToSend);
    SendFrame(kTypeData, l_nSequence, l_nId);
}

void CNetworkLayerWindow::PumpSendQueues()
{
    // While a shrink is pending no new frame starts, so the number in flight can fall far enough
    // for ShrinkWindow to halve the window.
    if (m_nInFlight >= m_nWindowSize || m_bShrinkPending) {
        return;
    }
    // Stream 0 gets one turn in every window-size run of sequence numbers, so it cannot starve.
    if (m_nNextToSend % m_nWindowSize == 0 && !m_sendQueue0.empty()) {
        SendOnePending(m_sendQueue0);
    }
    while (m_nInFlight < m_nWindowSize && !m_bShrinkPending && !m_sendQueue1.empty()) {
        SendOnePending(m_sendQueue1);
    }
    while (m_nInFlight < m_nWindowSize && !m_bShrinkPending && !m_sendQueue0.empty()) {
        SendOnePending(m_sendQueue0);
    }
}

// Accepts a frame for sending, at once or queued. No reference is added, yet one is given back on
// acknowledgement or in Clear, so the caller's reference passes to the window when this returns
// true. On false the queues are full and the window has kept nothing.
bool CNetworkLayerWindow::PlaceFrame(int a_nStream, uint16_t a_nFrameId)
{
    std::deque<uint16_t>& l_queue = a_nStream == 1 ? m_sendQueue1 : m_sendQueue0;
    // Sending directly must not overtake frames already waiting: stream 1 needs its own queue
    // empty, while stream 0 yields to both.
    if (l_queue.empty() && (a_nStream == 1 || m_sendQueue1.empty()) && m_nInFlight < m_nWindowSize &&
        !m_bShrinkPending) {
        ++m_nInFlight;
        m_aSendSlots[m_nNextToSend % m_nWindowSize].frameId = a_nFrameId;
        uint32_t l_nSequence = m_nNextToSend;
        m_nNextToSend = NetSeqNext(m_nNextToSend);
        SendFrame(kTypeData, l_nSequence, a_nFrameId);
        return true;
    }
    if (QueuedSendFrames() >= kMaxQueuedFrames) {
        return false;
    }
    l_queue.push_back(a_nFrameId);
    PumpSendQueues();
    return true;
}

int CNetworkLayerWindow::ReceiveFrame(const uint8_t* a_pFrame, uint32_t a_nLength)
{
    if (m_pOwner == nullptr || a_nLength < kHeaderSize || a_nLength > kFrameSize) {
        return 0;
    }
    uint32_t l_nNow = Now();
    // Any frame of acceptable length counts as a sign of life, even a duplicate or one outside the
    // window.
    m_nLastReceived = l_nNow;
    m_nTimeoutDeadline = l_nNow + m_nTimeout;
    m_bTimeoutArmed = 1;

    uint32_t l_nSequence = WindowReadBig16(a_pFrame + 3);
    uint32_t l_nAck = WindowReadBig16(a_pFrame + 5);
    int l_nType = (a_pFrame[7] & kFlagTypeMask) >> 4;
    if (l_nType == 3) {
        l_nType = kTypeAck;
    }
    bool l_bMoreWaiting = (a_pFrame[7] & kFlagMoreWaiting) != 0;
    int l_nResult = 1;

    if (l_nType == kTypeResendRequest) {
        // The requester's acknowledgement names its last frame in order, so the missing one comes
        // next: a field of 6 asks for 7. Requests for frames already retired or not yet sent are
        // ignored.
        uint32_t l_nWanted = NetSeqNext(l_nAck);
        const SendSlot& l_slot = m_aSendSlots[l_nWanted % m_nWindowSize];
        if (NetSeqInRange(l_nWanted, m_nOldestUnacknowledged, m_nNextToSend) && l_slot.state == 1) {
            SendFrame(kTypeData, l_nWanted, l_slot.frameId);
        }
    } else if (l_nType == kTypeData) {
        bool l_bInWindow = NetSeqInRange(l_nSequence, m_nNextExpected, m_nReceiveEnd);
        if (l_bInWindow && l_nSequence != m_nNextExpected && m_bResendRequestAllowed) {
            SendFrame(kTypeResendRequest, 0, 0);
        }
        ReceiveSlot& l_slot = m_aReceiveSlots[l_nSequence % kReceiveWindowSize];
        // An occupied slot means a duplicate, which is not stored again. Its acknowledgement field
        // is still processed below.
        if (l_bInWindow && l_slot.state == 0) {
            CNetworkFramePool& l_pool = *m_pOwner->m_pFramePool;
            uint16_t l_nId = HeldReceiveFrames() < kMaxQueuedFrames ? l_pool.Allocate() : CNetworkFramePool::kNoId;
            if (l_nId != CNetworkFramePool::kNoId && l_pool.Store(l_nId, a_pFrame, a_nLength, m_nConnectionId)) {
                l_pool.AddReference(l_nId, 1);
                l_slot.state = 1;
                l_slot.frameId = l_nId;
                // An acknowledgement becomes due when the peer has nothing more waiting or when
                // the next expected frame is present, which includes this frame arriving in order.
                if (!l_bMoreWaiting || m_aReceiveSlots[m_nNextExpected % kReceiveWindowSize].state == 1) {
                    m_bAcknowledgeNow = 1;
                }
            } else {
                // Not kept and so not acknowledged: the peer sends it again later.
                l_nResult = 0;
            }
        }
        // Releases the unbroken run now available. If 5 is expected while 6 and 7 are parked, the
        // arrival of 5 moves all three to the lists and 8 is expected next. The reference moves
        // with the id, and both window ends advance together so the width stays constant.
        while (m_aReceiveSlots[m_nNextExpected % kReceiveWindowSize].state == 1) {
            ReceiveSlot& l_next = m_aReceiveSlots[m_nNextExpected % kReceiveWindowSize];
            const uint8_t* l_pStored = m_pOwner->m_pFramePool->GetBytes(l_next.frameId);
            bool l_bStream1 = l_pStored != nullptr && (l_pStored[7] & kFlagStream1) != 0;
            (l_bStream1 ? m_receiveList1 : m_receiveList0).push_back(l_next.frameId);
            m_bDelivered = 1;
            m_bResendRequestAllowed = 1;
            l_next = ReceiveSlot{CNetworkFramePool::kNoId, 0};
            m_nNextExpected = NetSeqNext(m_nNextExpected);
            m_nReceiveEnd = NetSeqNext(m_nReceiveEnd);
        }
    }

    // The acknowledgement is cumulative: everything up to and including it is done.
    while (NetSeqInRange(l_nAck, m_nOldestUnacknowledged, m_nNextToSend)) {
        // With 3 to 7 in flight, an acknowledgement of 5 passes here for 3, 4 and 5; the oldest is
        // then 6 and the loop ends. An old acknowledgement lies outside the range and retires
        // nothing.
        ++m_nAcknowledgedSinceResend;
        --m_nInFlight;
        m_nResendsInARow = 0;
        SendSlot& l_slot = m_aSendSlots[m_nOldestUnacknowledged % m_nWindowSize];
        if (l_slot.state == 1) {
            m_pOwner->m_pFramePool->AddReference(l_slot.frameId, -1);
        }
        l_slot = SendSlot{CNetworkFramePool::kNoId, 0, 0};
        m_nOldestUnacknowledged = NetSeqNext(m_nOldestUnacknowledged);
    }
    if (m_nInFlight < m_nWindowSize && !m_bShrinkPending) {
        PumpSendQueues();
    }
    return l_nResult;
}

// Handles the frame or message at the head of one stream's list. A result of 1 means progress was
// made and the caller may call again; 0 means there is nothing complete to deliver, or the
// connection is broken or ended during the handler.
int CNetworkLayerWindow::DeliverMessage(int a_nStream)
{
    if (m_pOwner == nullptr || m_bBroken) {
        return 0;
    }
    std::deque<uint16_t>& l_list = a_nStream == 1 ? m_receiveList1 : m_receiveList0;
    if (l_list.empty()) {
        return 0;
    }
    CNetworkFramePool& l_pool = *m_pOwner->m_pFramePool;
    uint16_t l_nFirst = l_list.front();
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    auto l_dropFirst = [&]() {
        l_list.pop_front();
        l_pool.AddReference(l_nFirst, -1);
    };
    if (!WindowPoolBlock(l_pool, l_nFirst, l_pBytes, l_nLength) || l_nLength < kHeaderSize) {
        l_dropFirst();
        return 1;
    }
    const uint32_t l_nCount = WindowReadBig16(l_pBytes + 8);
    const uint32_t l_nEpoch = m_nEpoch;

    // A count of 1 marks a frame holding one or more whole records back to back. Larger counts
    // mark the first piece of a message spread over that many frames.
    if (l_nCount == 1) {
        // The application may end this connection from inside the record handler, which returns
        // the frame to the pool: the walk holds a reference of its own, so the records are read
        // where they arrived and the slot stays theirs until the walk ends.
        l_pool.AddReference(l_nFirst, 1);
        const uint32_t l_nShutdowns = m_pOwner->m_nShutdowns;
        uint32_t l_nPos = 0;
        while (l_nLength - l_nPos >= kHeaderSize) {
            const uint8_t* l_pRecord = l_pBytes + l_nPos;
            uint64_t l_nPayload = WindowReadBig16(l_pRecord + 10);
            if ((l_pRecord[7] & kFlagLong) != 0) {
                if (l_nLength - l_nPos < kHeaderSize + 2) {
                    break;
                }
                l_nPayload |= uint64_t{WindowReadBig16(l_pRecord + 12)} << 16;
            }
            // The sum is kept in 64 bits because a long payload may use all 32 bits. Low and high
            // parts of 0x0010 and 0x0001 give 0x10010, or 65552 bytes, which the next test
            // compares with what is left of the frame.
            uint64_t l_nRecordLength = kHeaderSize + l_nPayload;
            if (l_nRecordLength > l_nLength - l_nPos) {
                ++m_pOwner->m_nDropped;
                break;
            }
            m_pOwner->HandleRecord(m_nConnectionId, l_pRecord, static_cast<uint32_t>(l_nRecordLength));
            if (m_nEpoch != l_nEpoch) {
                // A layer shut down meanwhile has taken its pool with it.
                if (m_pOwner != nullptr && m_pOwner->m_nShutdowns == l_nShutdowns) {
                    l_pool.AddReference(l_nFirst, -1);
                }
                return 0;
            }
            l_nPos += static_cast<uint32_t>(l_nRecordLength);
        }
        l_pool.AddReference(l_nFirst, -1);
        // The handler can run code that consumes this list, so the frame is dropped only if it is
        // still at the front.
        if (!l_list.empty() && l_list.front() == l_nFirst) {
            l_dropFirst();
        }
        return 1;
    }

    // A count of 0 at the head is a piece without its beginning. Dropping one frame per call finds
    // the next start: for counts 3, 0, 1 the first call drops the 3, the second the 0, and the
    // third delivers the last frame.
    if (l_nCount == 0 || l_nCount > kMaxMessagePieces) {
        ++m_pOwner->m_nDropped;
        l_dropFirst();
        return 1;
    }
    // Some pieces have yet to arrive; nothing is consumed, so a later call starts again from the
    // same head.
    if (l_list.size() < l_nCount) {
        return 0;
    }
    // The pieces after the first carry no count of their own; a frame that starts another
    // message where a piece should be means the first header lied about its count.
    uint64_t l_nTotal = l_nLength;
    for (uint32_t k = 1; k < l_nCount; ++k) {
        const uint8_t* l_pPiece = nullptr;
        uint32_t l_nPieceLength = 0;
        if (!WindowPoolBlock(l_pool, l_list[k], l_pPiece, l_nPieceLength) || l_nPieceLength < kHeaderSize ||
            WindowReadBig16(l_pPiece + 8) != 0) {
            ++m_pOwner->m_nDropped;
            l_dropFirst();
            return 1;
        }
        l_nTotal += l_nPieceLength - kHeaderSize;
    }
    // The pieces are joined in the owner's buffer for it, which stays allocated between messages;
    // a message too large for it, or one delivered while the handler of another still reads it,
    // gets a block of its own.
    std::vector<uint8_t> l_own;
    std::vector<uint8_t>& l_message = !m_pOwner->m_bReassemblyInUse && l_nTotal <= CNetworkLayerInternal::kBufferSize
                                          ? m_pOwner->m_reassembly
                                          : l_own;
    l_message.resize(static_cast<size_t>(l_nTotal));
    size_t l_nFill = 0;
    for (uint32_t k = 0; k < l_nCount; ++k) {
        uint16_t l_nId = l_list.front();
        const uint8_t* l_pPiece = nullptr;
        uint32_t l_nPieceLength = 0;
        WindowPoolBlock(l_pool, l_nId, l_pPiece, l_nPieceLength);
        // The first piece keeps its header, which becomes the header of the joined record; the
        // others contribute just their payload.
        uint32_t l_nSkip = k == 0 ? 0 : kHeaderSize;
        std::memcpy(l_message.data() + l_nFill, l_pPiece + l_nSkip, l_nPieceLength - l_nSkip);
        l_nFill += l_nPieceLength - l_nSkip;
        l_list.pop_front();
        l_pool.AddReference(l_nId, -1);
    }
    const bool l_bShared = &l_message == &m_pOwner->m_reassembly;
    m_pOwner->m_bReassemblyInUse = m_pOwner->m_bReassemblyInUse || l_bShared;
    // The handler can reset this window, so the owner is remembered in a local. The frames were
    // released while copying, and the joined bytes do not depend on them.
    CNetworkLayerInternal* l_pOwner = m_pOwner;
    l_pOwner->HandleRecord(m_nConnectionId, l_message.data(), static_cast<uint32_t>(l_message.size()));
    if (l_bShared) {
        l_pOwner->m_bReassemblyInUse = false;
    }
    return m_nEpoch == l_nEpoch ? 1 : 0;
}

// Slots are indexed by sequence number modulo the window size, so a new size means moving every
// frame in flight. The number is read back from the frame's header. The frames in flight must fit
// the new size, or two would land in the same slot.
void CNetworkLayerWindow::RefileSendSlots(uint32_t a_nNewSize)
{
    SendSlot l_aOld[kMaxWindowSize];
    std::copy(std::begin(m_aSendSlots), std::end(m_aSendSlots), l_aOld);
    for (SendSlot& l_slot : m_aSendSlots) {
        l_slot = SendSlot{CNetworkFramePool::kNoId, 0, 0};
    }
    m_nWindowSize = a_nNewSize;
    for (const SendSlot& l_slot : l_aOld) {
        if (l_slot.state != 1) {
            continue;
        }
        const uint8_t* l_pBytes = m_pOwner->m_pFramePool->GetBytes(l_slot.frameId);
        uint32_t l_nSequence = l_pBytes != nullptr ? WindowReadBig16(l_pBytes + 3) : 0;
        m_aSendSlots[l_nSequence % a_nNewSize] = l_slot;
    }
}

void CNetworkLayerWindow::ShrinkWindow()
{
    if (m_nWindowSize <= kMinWindowSize) {
        m_bShrinkPending = 0;
        return;
    }
    // Waits until the remaining frames fit in half the slots. Going from 16 to 8 with 20 to 25 in
    // flight, they land in slots 4, 5, 6, 7, 0 and 1 without a clash.
    if (m_nInFlight > m_nWindowSize / 2) {
        return;
    }
    RefileSendSlots(m_nWindowSize / 2);
    m_bShrinkPending = 0;
}

void CNetworkLayerWindow::SendKeepaliveIfDue()
{
    // SendFrame moves this deadline on for any frame type, so a connection that is sending
    // regularly does not produce keepalives.
    if (m_pOwner != nullptr && m_bOpen && m_bKeepaliveArmed && NetTickPassed(Now(), m_nKeepaliveDeadline)) {
        SendFrame(kTypeAck, 0, 0);
    }
}

void CNetworkLayerWindow::Update(uint32_t /*a_nSide*/)
{
    if (m_pOwner == nullptr || !m_bOpen) {
        return;
    }
    uint32_t l_nNow = Now();

    // 1. The overdue frame in flight with the earliest deadline goes again.
    int l_nBest = -1;
    for (uint32_t i = 0; i < kMaxWindowSize && m_nInFlight > 0; ++i) {
        const SendSlot& l_slot = m_aSendSlots[i];
        if (l_slot.state == 1 && NetTickPassed(l_nNow, l_slot.resendDeadline) &&
            (l_nBest < 0 || NetTickDiff(l_slot.resendDeadline, m_aSendSlots[l_nBest].resendDeadline) < 0)) {
            l_nBest = static_cast<int>(i);
        }
    }
    // At most one frame is resent per call, and SendFrame gives it a new deadline, so other
    // overdue frames get their turn in later calls. The streak counter is cleared by any
    // acknowledged frame; a long enough streak asks for a smaller window.
    if (l_nBest >= 0) {
        ++m_nResendsInARow;
        m_nAcknowledgedSinceResend = 0;
        if (m_nResendsInARow > kShrinkAfterResends && m_nWindowSize > 1) {
            m_bShrinkPending = 1;
        }
        const uint8_t* l_pBytes = m_pOwner->m_pFramePool->GetBytes(m_aSendSlots[l_nBest].frameId);
        if (l_pBytes != nullptr) {
            SendFrame(kTypeData, WindowReadBig16(l_pBytes + 3), m_aSendSlots[l_nBest].frameId);
        }
    }

    // 2. Record buffers leave at once while the window has room, else by their deadline, which a
    //    fuller stream-1 buffer brings forward.
    bool l_bFlush = m_sendQueue1.empty() && m_nInFlight < m_nWindowSize && !m_bShrinkPending;
    if (!l_bFlush && m_bFlushArmed) {
        uint32_t l_nDeadline = m_nFlushDeadline;
        // The reductions add up. With an interval of 100 ticks, more than 150 bytes brings the
        // deadline 50 ticks forward, and more than 300 brings it 75 forward.
        if (m_nRecordFill1 > 150) {
            l_nDeadline -= m_nFlushInterval / 2;
        }
        if (m_nRecordFill1 > 300) {
            l_nDeadline -= m_nFlushInterval / 4;
        }
        l_bFlush = NetTickReached(l_nNow, l_nDeadline);
    }
    if (l_bFlush) {
        if (m_nRecordFill1 > 0) {
            m_pOwner->PlacePacketInSendQueues(*this, 1, m_aRecordBuffer1, m_nRecordFill1);
            m_nRecordFill1 = 0;
        }
        // Stream 0 leaves on every eighth flush, starting with the first after a reset, so its
        // small records gather for longer than those of stream 1.
        if (m_nFlushCount % 8 == 0 && m_nRecordFill0 > 0) {
            m_pOwner->PlacePacketInSendQueues(*this, 0, m_aRecordBuffer0, m_nRecordFill0);
            m_nRecordFill0 = 0;
        }
        ++m_nFlushCount;
        m_nFlushDeadline = l_nNow + m_nFlushInterval;
        m_bFlushArmed = 1;
    }

    // 3. An idle connection still tells the peer it is alive.
    SendKeepaliveIfDue();

    // 4. A silent peer is dead.
    if (m_bTimeoutArmed && NetTickReached(l_nNow, m_nTimeoutDeadline) && m_pOwner->IsMultiplayer()) {
        m_pOwner->EndBrokenWindow(*this);
        // The owner may already have cleared this window, in which case it is no longer open and
        // must not be cleared again. Either way the steps below belong to a connection that is
        // gone.
        if (m_bOpen) {
            Clear();
        }
        return;
    }

    // 5. and 6. Shrink after resends, grow after a clean run.
    if (m_bShrinkPending) {
        ShrinkWindow();
    }
    if (m_nAcknowledgedSinceResend >= kGrowAfterAcknowledged && m_nWindowSize < kMaxWindowSize) {
        // Doubling cannot cause a clash, since frames that had different slots before still differ
        // under twice the size. The count restarts so that each further doubling needs a clean run
        // of its own.
        RefileSendSlots(m_nWindowSize * 2);
        m_nAcknowledgedSinceResend = 0;
    }
}
