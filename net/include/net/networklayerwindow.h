// CNetworkLayerWindow: one connection of the network layer, a sliding window over datagrams that
// numbers frames, acknowledges them, resends lost ones, keeps the connection alive, notices a dead
// peer and keeps the connection's compression streams.
//
// Frame (one datagram, at most 960 bytes; header fields big-endian):
//
//   offset 0   1 byte   'M' (0x4D)
//   offset 1   2 bytes  check value: low 16 bits of a reflected CRC-32 (0xEDB88320, register
//                       starting at 0, no final inversion) over bytes 3 to the end
//   offset 3   2 bytes  sequence number (wraps from 65535 to 0)
//   offset 5   2 bytes  acknowledgement: the sender's next expected sequence number - 1
//   offset 7   1 byte   flags  bit 7  record length is 32-bit (high 16 bits in payload bytes 0-1)
//                              bit 6  the sender has more stream-1 frames queued
//                              bits 5-4  type: 0 data, 1 acknowledgement / keepalive,
//                                        2 resend request (3 is taken as 1)
//                              bit 3  stream 1 (clear: stream 0)
//                              bit 2  payload compressed
//                              bit 1  first header of a message
//                              bit 0  compressed with the connection's running stream
//   offset 8   2 bytes  frames that make up the message starting here (1: a frame of records)
//   offset 10  2 bytes  length of the first record's payload
//   offset 12  ...      payload
//
// A frame of records holds records back to back, each a 12-byte header of the same layout (bytes
// 0-6 zero except in the first) and its payload. A message longer than 948 bytes travels as
// pieces of 948 bytes, each behind its own 12-byte header; the first piece's header carries the
// message's flags and the piece count, the others only the stream bit. Acknowledgement and resend
// frames are the bare 12-byte header.
//
// Compressed payload: 4-byte little-endian plain length, then zlib data, either a complete stream
// of its own or (bit 0) the output of the connection's running deflate stream with a sync flush.
#pragma once

#include <cstdint>
#include <deque>

struct z_stream_s;
class CNetworkLayerInternal;

class CNetworkLayerWindow {
public:
    static constexpr uint32_t kFrameSize = 960;
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kPieceSize = kFrameSize - kHeaderSize;
    static constexpr uint32_t kMaxWindowSize = 16;
    static constexpr uint32_t kMinWindowSize = 4;
    static constexpr uint32_t kReceiveWindowSize = 16;
    static constexpr uint32_t kResendInterval = 3500;
    static constexpr uint32_t kKeepaliveInterval = 2000;
    static constexpr uint32_t kFlushInterval = 500;
    static constexpr uint32_t kMinConnectionTimeout = 60000;
    static constexpr uint32_t kGrowAfterAcknowledged = 100;
    static constexpr uint32_t kShrinkAfterResends = 2;
    static constexpr int kCompressionLevel = 7;
    static constexpr uint32_t kMaxPlainLength = 1048576;
    // A multi-frame message may have at most as many pieces as the largest message the layer
    // accepts (a compressed 1 MiB message with its length prefix and zlib's worst-case growth),
    // so a peer cannot make this side allocate more or hold more pool slots for one message.
    static constexpr uint32_t kMaxMessagePieces = (kMaxPlainLength + 4 + 1024 + kPieceSize - 1) / kPieceSize;
    // Frames one window may keep waiting, on the send side (both queues) and on the receive side
    // (held slots and both lists), so that one peer cannot fill the pool that all windows share.
    static constexpr uint32_t kMaxQueuedFrames = kMaxMessagePieces + 2 * kMaxWindowSize;

    // Frame types.
    static constexpr int kTypeData = 0;
    static constexpr int kTypeAck = 1;
    static constexpr int kTypeResendRequest = 2;

    // Flag bits of header byte 7.
    static constexpr uint8_t kFlagLong = 0x80;
    static constexpr uint8_t kFlagMoreWaiting = 0x40;
    static constexpr uint8_t kFlagTypeMask = 0x30;
    static constexpr uint8_t kFlagStream1 = 0x08;
    static constexpr uint8_t kFlagCompressed = 0x04;
    static constexpr uint8_t kFlagFirstHeader = 0x02;
    static constexpr uint8_t kFlagRunningStream = 0x01;

    struct SendSlot {
        uint16_t frameId;
        uint8_t state;  // 1 = in flight
        uint32_t resendDeadline;
    };
    struct ReceiveSlot {
        uint16_t frameId;
        uint8_t state;  // 1 = held, not yet passed on
    };

    CNetworkLayerWindow();
    // Clears the window: every pooled frame is released and both compression streams end.
    ~CNetworkLayerWindow();
    CNetworkLayerWindow(const CNetworkLayerWindow&) = delete;
    CNetworkLayerWindow& operator=(const CNetworkLayerWindow&) = delete;

    // Every field to its start value; the clocks restart from the owner's now.
    void Reset(CNetworkLayerInternal* a_pOwner);
    // Releases every frame this window holds, ends both compression streams, then Reset.
    void Clear();
    // Resets (or creates) the deflate stream at level 7 and the inflate stream; a stream that
    // cannot be made stays absent and the connection then compresses each message on its own.
    void ResetCompression();

    // Sends one frame: type 0 the pooled frame a_nFrameId under sequence a_nSequence; types 1 and
    // 2 a bare header.
    void SendFrame(int a_nType, uint32_t a_nSequence, uint16_t a_nFrameId);
    // Moves queued frames into the send window while there is room.
    void PumpSendQueues();
    // Takes a pooled frame (one reference, owned by the window from now on) onto a stream: it goes
    // out at once when the window has room and nothing waits before it, else it is queued. False
    // when the window's queues are full; the reference is then left to the caller.
    bool PlaceFrame(int a_nStream, uint16_t a_nFrameId);
    // A datagram that starts with 'M', is at least 12 bytes and has a right check value. 1, or 0
    // when the frame could not be kept (pool full or this window's receive side full).
    int ReceiveFrame(const uint8_t* a_pFrame, uint32_t a_nLength);
    // Passes the next complete message (or frame of records) of a stream to the owner's record
    // handler. 1 when something was taken from the stream, 0 when nothing complete waits.
    int DeliverMessage(int a_nStream);
    // The timer tick: resends, record-buffer flushes, keepalives, time-out, shrink and growth.
    void Update(uint32_t a_nSide);
    // The keepalive alone: an empty acknowledgement once nothing was sent for the interval.
    void SendKeepaliveIfDue();
    void ShrinkWindow();

    bool IsOpen() const { return m_bOpen != 0; }
    bool HasQueuedSendFrames() const { return !m_sendQueue1.empty() || !m_sendQueue0.empty(); }
    uint32_t QueuedSendFrames() const;
    uint32_t HeldReceiveFrames() const;

    // Re-files the frames in flight so that each sits in slot (sequence mod window size).
    void RefileSendSlots(uint32_t a_nNewSize);
    uint32_t Now() const;
    uint32_t DeadlineFrom(uint32_t a_nNow, uint32_t a_nInterval) const { return a_nNow + a_nInterval; }
    void SendOnePending(std::deque<uint16_t>& r_queue);

    int32_t m_bOpen;
    CNetworkLayerInternal* m_pOwner;
    int32_t m_nConnectionId;
    int32_t m_nReceiveAddressId;
    int32_t m_nSendAddressId;

    uint32_t m_nOldestUnacknowledged;
    uint32_t m_nNextToSend;
    uint32_t m_nInFlight;
    uint32_t m_nWindowSize;

    uint32_t m_nNextExpected;
    uint32_t m_nReceiveEnd;
    uint32_t m_nReceiveWindowSize;

    int32_t m_bResendRequestAllowed;

    uint32_t m_nResendInterval;
    uint32_t m_nKeepaliveInterval;
    uint32_t m_nFlushInterval;
    uint32_t m_nTimeout;

    uint32_t m_nKeepaliveDeadline;
    int32_t m_bKeepaliveArmed;
    uint32_t m_nFlushDeadline;
    int32_t m_bFlushArmed;
    uint32_t m_nFlushCount;
    uint32_t m_nLastReceived;
    uint32_t m_nTimeoutDeadline;
    int32_t m_bTimeoutArmed;

    SendSlot m_aSendSlots[kMaxWindowSize];
    ReceiveSlot m_aReceiveSlots[kReceiveWindowSize];

    std::deque<uint16_t> m_sendQueue1;
    std::deque<uint16_t> m_sendQueue0;
    std::deque<uint16_t> m_receiveList1;
    std::deque<uint16_t> m_receiveList0;

    uint8_t m_aRecordBuffer0[kFrameSize];
    uint32_t m_nRecordFill0;
    uint8_t m_aRecordBuffer1[kFrameSize];
    uint32_t m_nRecordFill1;

    uint32_t m_nAcknowledgedSinceResend;
    uint32_t m_nResendsInARow;
    int32_t m_bShrinkPending;
    int32_t m_bDelivered;
    int32_t m_bAcknowledgeNow;
    // Streams (bit 0 stream 0, bit 1 stream 1) whose record buffer holds a "send now" record
    // that waits for the end of the owner's send pass.
    uint32_t m_nSendNowPending;

    z_stream_s* m_pDeflate;
    z_stream_s* m_pInflate;

    // Counts every Reset, so that code that calls out of the window (to the record handler and
    // from there into the application) can tell that the window was cleared meanwhile.
    uint32_t m_nEpoch;
    // Set when the connection cannot go on (its running inflate stream failed, or its queues
    // overflowed); the owner ends the connection at its next pass.
    int32_t m_bBroken;
};

// The frame check value over bytes 3 to the end of a frame (at least 3 bytes long): the low 16 bits
// of the reflected CRC-32 register (polynomial 0xEDB88320) started at 0 and never inverted.
uint16_t NetworkFrameCheckValue(const uint8_t* a_pFrame, uint32_t a_nLength);
