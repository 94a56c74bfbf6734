// CQDCSelectionSet: the creatures the player has selected together, kept by the client module in
// eleven numbered groups of object ids, one of which is current.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CQDCSelectionSet {
public:
    static constexpr int32_t kGroupCount = 11;

    // Empties every group and leaves none current.
    void Reset()
    {
        for (std::vector<uint32_t>& r_group : m_aGroups) {
            r_group.clear();
        }
        m_nCurrent = -1;
    }
    // The index of the current group, -1 for none.
    int32_t GetCurrentGroup() const { return m_nCurrent; }

    // Groups 0 to 10, each in selection order without duplicates.
    std::array<std::vector<uint32_t>, kGroupCount> m_aGroups;
    int32_t m_nCurrent = -1;
};
