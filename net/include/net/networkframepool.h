// CNetworkFramePool: datagram-sized blocks under 16-bit ids with reference counts, so that a frame
// can wait in several queues and slots without being copied.
//
//   id = page * 256 + slot     page 0..255, slot 0..63; 0xFFFF = no slot
//   slot: 960 bytes, the length stored, a 32-bit tag (the sender's address id for received
//         datagrams, -3 when never set) and a reference count 0..1024; in use while above 0
//   page: 64 slots sharing one 61,440-byte buffer; page 0 lives as long as the pool, later pages
//         are made when every page is full and freed when their last slot leaves use
//
// Every operation takes the pool's lock unless its caller says that it holds it already. A pool
// that only its owner's thread ever touches (the network layer's own) is made without a lock.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavcriticalsection.h"

class CNetworkFramePool {
public:
    static constexpr uint16_t kNoId = 0xFFFF;
    static constexpr uint32_t kBlockSize = 960;
    static constexpr int kSlotsPerPage = 64;
    static constexpr int kMaxPages = 256;
    static constexpr int kMaxReferences = 1024;
    static constexpr int32_t kNoTag = -3;

    // a_bShared: other threads may reach the pool, so its operations lock it.
    explicit CNetworkFramePool(bool a_bShared = true);
    ~CNetworkFramePool();
    CNetworkFramePool(const CNetworkFramePool&) = delete;
    CNetworkFramePool& operator=(const CNetworkFramePool&) = delete;

    void Lock();
    void Unlock();

    // A free slot, or kNoId when 256 full pages exist. The slot is not in use until AddReference
    // raises its count, so two calls without a reference in between answer the same id.
    uint16_t Allocate(bool a_bLocked = false);
    // Copies the bytes into the slot; false for a missing page, a slot above 63 or more than 960
    // bytes. The bytes may be the slot's own (a datagram read straight into it).
    bool Store(uint16_t a_nId, const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nTag, bool a_bLocked = false);
    // Adds +1 or -1 to the count, kept within 0..1024; answers the new count (0 for a bad id).
    int AddReference(uint16_t a_nId, int a_nDelta, bool a_bLocked = false);
    // The lowest id in use, or kNoId.
    uint16_t First(bool a_bLocked = false);
    // The slot's bytes, length and tag, and the next id in use after it (kNoId when none). False
    // for a missing page or a slot above 63; the next id is still searched from the next page.
    bool Get(uint16_t a_nId, const uint8_t*& r_pBytes, uint32_t& r_nLength, int32_t& r_nTag, uint16_t& r_nNext,
             bool a_bLocked = false);
    // The slot's writable bytes and stored length, without looking for the next id in use. False
    // for a missing page or a slot above 63.
    bool GetBlock(uint16_t a_nId, uint8_t*& r_pBytes, uint32_t& r_nLength, bool a_bLocked = false);
    // The slot's bytes (writable, 960 of them), or null for a missing page or a slot above 63.
    uint8_t* GetBytes(uint16_t a_nId, bool a_bLocked = false);

    int GetReferenceCount(uint16_t a_nId, bool a_bLocked = false);
    int GetUsedCount() const { return m_nUsed; }
    int GetUsedPeak() const { return m_nUsedPeak; }
    int GetPageCount() const { return m_nPages; }
    int GetPagePeak() const { return m_nPagePeak; }
    bool HasPage(int a_nPage) const
    {
        return a_nPage >= 0 && a_nPage < kMaxPages && m_apPages[a_nPage] != nullptr;
    }

private:
    struct Slot {
        uint32_t length = 0;
        int32_t tag = kNoTag;
        int32_t references = 0;
    };
    struct Page {
        Page();
        std::unique_ptr<uint8_t[]> bytes;
        Slot slots[kSlotsPerPage];
        // Bit i set while slot i is in use.
        uint64_t usedMask = 0;
        int firstFree = 0;
        int used = 0;
    };

    class CAutoLock;

    Slot* FindSlot(uint16_t a_nId)
    {
        const int l_nPage = a_nId >> 8;
        const int l_nSlot = a_nId & 0xFF;
        if (!HasPage(l_nPage) || l_nSlot >= kSlotsPerPage) {
            return nullptr;
        }
        return &m_apPages[l_nPage]->slots[l_nSlot];
    }
    // The first existing page with a free slot, or -1.
    int FindPageWithFreeSlot() const;
    // A new page at the first empty entry; its index, or -1 when all 256 exist.
    int CreatePage();
    uint16_t FindFirstUsed(int a_nFromPage, int a_nFromSlot) const;

    std::unique_ptr<Page> m_apPages[kMaxPages];
    // One above the highest page index ever made: no page exists at or beyond it.
    int m_nPageLimit = 1;
    int m_nHint;
    uint16_t m_nLowest;
    int m_nUsed;
    int m_nUsedPeak;
    int m_nPages;
    int m_nPagePeak;
    bool m_bShared;
    CTavCriticalSection m_lock;
};
