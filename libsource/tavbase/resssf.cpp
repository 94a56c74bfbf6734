// CResSSF: sound sets in place (layout in resssf.h).
#include "tavbase/resssf.h"

#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"

namespace {

// Assembles the number from single bytes, lowest first, so alignment and the machine's byte order
// do not matter: 01 02 00 00 gives 1 + 512 = 513.
uint32_t SsfU32(const uint8_t* a_pBytes)
{
    return uint32_t{a_pBytes[0]} | (uint32_t{a_pBytes[1]} << 8) | (uint32_t{a_pBytes[2]} << 16) |
           (uint32_t{a_pBytes[3]} << 24);
}

}  // namespace

CResSSF::CResSSF() : m_bParsed(0) {}

CResSSF::~CResSSF() { OnResourceRelease(); }

int CResSSF::OnResourceRelease()
{
    m_bParsed = 0;
    return 1;
}

int CResSSF::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    if (m_nSize < kHeaderSize) {
        TavResLog("Sound set of %u bytes is shorter than its header", m_nSize);
        return 0;
    }
    const uint32_t l_nCount = SsfU32(l_pData + 8);
    const uint32_t l_nTable = SsfU32(l_pData + 12);
    // Covers only the table of offsets; GetEntry checks each entry's own position when it is asked
    // for.
    if (!TavRegionFits(m_nSize, l_nTable, l_nCount, 4)) {
        TavResLog("Sound set of %u bytes: its table of %u entries at %u runs past the end", m_nSize, l_nCount,
                  l_nTable);
        return 0;
    }
    m_bParsed = 1;
    return 1;
}

// Gives 0 until a parse succeeds, which makes GetEntry refuse every index.
uint32_t CResSSF::GetEntryCount() const
{
    return m_bParsed && m_pResource != nullptr ? SsfU32(static_cast<const uint8_t*>(m_pResource) + 8) : 0;
}

int CResSSF::GetEntry(uint32_t a_nIndex, CResRef& r_cSound, uint32_t& r_nStrRef) const
{
    if (a_nIndex >= GetEntryCount()) {
        return 0;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    // With the table at 40, index 3 reads its offset at 40 + 12 = 52.
    const uint32_t l_nOffset = SsfU32(l_pData + SsfU32(l_pData + 12) + 4 * uint64_t{a_nIndex});
    // An offset of 0 marks an absent entry, and the output arguments then stay untouched.
    if (l_nOffset == 0 || !TavRegionFits(m_nSize, l_nOffset, 1, kEntrySize)) {
        return 0;
    }
    r_cSound = CResRef(reinterpret_cast<const char*>(l_pData + l_nOffset), CResRef::kLength);
    r_nStrRef = SsfU32(l_pData + l_nOffset + CResRef::kLength);
    return 1;
}

int CResSSF::ReadEntry(uint32_t a_nIndex, CTlkTable* a_pTalkTable, CTlkFetchResult& r_result) const
{
    CResRef l_cSound;
    uint32_t l_nStrRef = TLK_STRREF_NONE;
    if (!GetEntry(a_nIndex, l_cSound, l_nStrRef)) {
        return 0;
    }
    // Without a text number or a table the other fields of r_result keep what the caller left
    // there.
    if (l_nStrRef != TLK_STRREF_NONE && a_pTalkTable != nullptr) {
        a_pTalkTable->m_nGender = 0;
        a_pTalkTable->Fetch(l_nStrRef, r_result, 0);
    }
    // Stored after Fetch so that the sound of this set is what remains in r_result, whatever Fetch
    // wrote.
    r_result.m_cSound = l_cSound;
    return 1;
}
