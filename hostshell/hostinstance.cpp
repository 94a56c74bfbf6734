#include "hostshell/hostinstance.h"

#include <cstdlib>
#include <utility>

namespace host_instance {

// The longest file FormatSlots writes: kMaxSlots lines of "-2147483648\n". Nothing past it can be
// parsed, so a file grown beyond it is not read into memory.
constexpr size_t kMaxFileBytes = static_cast<size_t>(CHostInstance::kMaxSlots) * 12;

}  // namespace host_instance

CHostInstance::CHostInstance(std::string a_sFile, LivenessFunction a_isLive)
    : m_sFile(std::move(a_sFile)), m_isLive(std::move(a_isLive))
{
    if (!m_isLive) {
        const std::string l_sName = qdv::instance::OwnProgramName();
        m_isLive = [l_sName](int32_t a_nProcessId) { return qdv::instance::IsProcessRunning(a_nProcessId, l_sName); };
    }
}

CHostInstance::~CHostInstance() = default;

std::vector<int32_t> CHostInstance::ParseSlots(const std::string& a_sText)
{
    std::vector<int32_t> l_slots;
    const char* l_p = a_sText.c_str();
    while (l_slots.size() < kMaxSlots) {
        char* l_pEnd = nullptr;
        const long l_nValue = std::strtol(l_p, &l_pEnd, 10);
        if (l_pEnd == l_p || l_nValue < INT32_MIN || l_nValue > INT32_MAX) {
            break;
        }
        l_slots.push_back(static_cast<int32_t>(l_nValue));
        l_p = l_pEnd;
    }
    return l_slots;
}

std::string CHostInstance::FormatSlots(const std::vector<int32_t>& a_slots)
{
    std::string l_sText;
    for (int32_t l_nSlot : a_slots) {
        l_sText += std::to_string(l_nSlot);
        l_sText += '\n';
    }
    return l_sText;
}

bool CHostInstance::Claim(int32_t a_nProcessId, int a_nWaitMs)
{
    m_nProcessId = a_nProcessId;
    m_bLockTimedOut = false;
    qdv::instance::FileLock l_lock;
    std::vector<int32_t> l_slots;
    if (l_lock.Open(m_sFile, a_nWaitMs)) {
        m_bLockTimedOut = !l_lock.IsLocked();
        std::string l_sText;
        if (l_lock.ReadAll(l_sText, host_instance::kMaxFileBytes)) {
            l_slots = ParseSlots(l_sText);
        }
    }
    // The lowest slot that is free (or held by a copy that is gone) and whose claim is had.
    uint32_t l_nIndex = 0;
    for (;; ++l_nIndex) {
        if (l_nIndex >= kMaxSlots) {
            return false;
        }
        if (l_nIndex < l_slots.size() && l_slots[l_nIndex] != 0) {
            if (m_isLive(l_slots[l_nIndex])) {
                continue;
            }
            l_slots[l_nIndex] = 0;
        }
        if (m_claim.TryClaim(m_sFile, l_nIndex)) {
            break;
        }
        // The file cannot be opened at all: the copy counts as the first one.
        if (!l_lock.IsOpen()) {
            break;
        }
    }
    if (l_nIndex >= l_slots.size()) {
        l_slots.resize(l_nIndex + 1, 0);
    }
    l_slots[l_nIndex] = a_nProcessId;
    m_nIndex = static_cast<uint16_t>(l_nIndex);
    // A file that cannot be written leaves the index as it is.
    l_lock.WriteAll(FormatSlots(l_slots));
    return true;
}

void CHostInstance::Release(int a_nWaitMs)
{
    qdv::instance::FileLock l_lock;
    if (l_lock.Open(m_sFile, a_nWaitMs)) {
        std::string l_sText;
        if (l_lock.ReadAll(l_sText, host_instance::kMaxFileBytes)) {
            std::vector<int32_t> l_slots = ParseSlots(l_sText);
            for (int32_t& r_nSlot : l_slots) {
                if (r_nSlot == m_nProcessId) {
                    r_nSlot = 0;
                    l_lock.WriteAll(FormatSlots(l_slots));
                    break;
                }
            }
        }
    }
    m_claim.Release();
}
