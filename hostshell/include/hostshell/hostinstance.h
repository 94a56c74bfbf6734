// Instance numbering of the dedicated server: copies that share one installation take the lowest
// free slot of the instance file "qdvpid" (one "%d\n" line per slot: the process id of the copy
// holding it, 0 when free) and use per-instance folders named after their index.
//
// The file is read and rewritten whole under an exclusive lock, waited for at most a second. A
// slot is also claimed by a lock on its byte of the file for the copy's lifetime, so that two live
// copies never share an index even when the file lock was not had in time: a copy then takes the
// lowest slot whose claim it gets, or gives up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/instance.h"

class CHostInstance {
public:
    static constexpr int kLockWaitMs = 1000;
    // Slots beyond this are never taken: the index is a 16-bit number.
    static constexpr uint32_t kMaxSlots = 65536;

    // Whether the process of an id still holds its slot.
    using LivenessFunction = std::function<bool(int32_t)>;

    // a_sFile is the native path of the instance file. Without a liveness test, a slot is held by
    // a running process of this program's name.
    explicit CHostInstance(std::string a_sFile, LivenessFunction a_isLive = {});
    ~CHostInstance();
    CHostInstance(const CHostInstance&) = delete;
    CHostInstance& operator=(const CHostInstance&) = delete;

    // Takes a slot for the process id; false when no slot could be claimed (the copy must not
    // run). LockTimedOut then tells whether the file lock was had in time.
    bool Claim(int32_t a_nProcessId, int a_nWaitMs = kLockWaitMs);
    // Zeroes this copy's line (the first line holding its id) and gives up the claim.
    void Release(int a_nWaitMs = kLockWaitMs);

    uint16_t GetIndex() const { return m_nIndex; }
    bool LockTimedOut() const { return m_bLockTimedOut; }

    // The "%d" numbers at the start of the text, up to the first that does not read (at most
    // kMaxSlots of them).
    static std::vector<int32_t> ParseSlots(const std::string& a_sText);
    static std::string FormatSlots(const std::vector<int32_t>& a_slots);

private:
    std::string m_sFile;
    LivenessFunction m_isLive;
    qdv::instance::SlotClaim m_claim;
    int32_t m_nProcessId = 0;
    uint16_t m_nIndex = 0;
    bool m_bLockTimedOut = false;
};
