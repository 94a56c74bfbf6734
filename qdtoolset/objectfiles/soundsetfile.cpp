/*
 * Turns a block of bytes into sound entries: a 16-byte header gives a count and the place of an
 * offset table, and the offsets lead to 20-byte entries. Load resets the object before it checks
 * anything, so a refused block leaves it empty rather than with its earlier contents.
 * GetSoundResRef answers by table position, which works because unusable slots stay in the list as
 * null.
 */
#include "qdtoolset/soundsetfile.h"

#include <cstring>

namespace soundsetfile_cpp {

constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 20;

// Builds the value from the lowest byte up, so neither host byte order nor alignment matters: 10
// 00 00 00 in hex gives 16. The caller must make sure four bytes are there.
uint32_t ReadU32(const uint8_t* a_p)
{
    return static_cast<uint32_t>(a_p[0]) | (static_cast<uint32_t>(a_p[1]) << 8) |
           (static_cast<uint32_t>(a_p[2]) << 16) | (static_cast<uint32_t>(a_p[3]) << 24);
}

}  // namespace soundsetfile_cpp

using namespace soundsetfile_cpp;

void TSoundSetFile::Clear()
{
    std::memcpy(FileType, "SSF ", 4);
    std::memcpy(Version, "V1.0", 4);
    EntryCount = 0;
    TableOffset = 0xFFFFFFFFu;
    Entries.clear();
}

bool TSoundSetFile::Load(const uint8_t* a_pData, size_t a_nSize)
{
    Clear();
    if (a_pData == nullptr || a_nSize < kHeaderSize) {
        return false;
    }
    const uint32_t l_nCount = ReadU32(a_pData + 8);
    const uint32_t l_nTable = ReadU32(a_pData + 12);
    // The table must lie wholly inside the data; counted in 64 bits so that no product wraps.
    if (static_cast<uint64_t>(l_nTable) + static_cast<uint64_t>(l_nCount) * 4u > a_nSize) {
        return false;
    }
    std::memcpy(FileType, a_pData, 4);
    std::memcpy(Version, a_pData + 4, 4);
    EntryCount = l_nCount;
    TableOffset = l_nTable;
    Entries.reserve(l_nCount);
    for (uint32_t l_n = 0; l_n < l_nCount; ++l_n) {
        const uint32_t l_nOffset = ReadU32(a_pData + l_nTable + 4u * static_cast<size_t>(l_n));
        // An offset into the header (0 in an unused slot) names no entry.
        if (l_nOffset < kHeaderSize || static_cast<uint64_t>(l_nOffset) + kEntrySize > a_nSize) {
            Entries.push_back(nullptr);
            continue;
        }
        auto l_pEntry = std::make_unique<Entry>();
        std::memcpy(l_pEntry->ResRef, a_pData + l_nOffset, 16);
        l_pEntry->StrRef = ReadU32(a_pData + l_nOffset + 16);
        Entries.push_back(std::move(l_pEntry));
    }
    return true;
}

bool TSoundSetFile::GetSoundResRef(int32_t a_nIndex, uint8_t (&r_resRef)[16]) const
{
    if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= Entries.size() || Entries[a_nIndex] == nullptr) {
        return false;
    }
    // Zeroed first so that a short name is padded to 16 bytes; a name of full length has no
    // terminator.
    std::memset(r_resRef, 0, sizeof(r_resRef));
    const Entry& l_entry = *Entries[a_nIndex];
    for (size_t l_n = 0; l_n < 16 && l_entry.ResRef[l_n] != 0; ++l_n) {
        r_resRef[l_n] = l_entry.ResRef[l_n];
    }
    return true;
}
