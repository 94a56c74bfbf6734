/*
 * Checks a block-compressed texture held in memory and gives access to its header values without
 * copying the data. Parsing sets the header pointer, the image pointer and the parsed flag
 * together, only after the size check passes. Both pointers refer into the resource's own bytes,
 * so release clears all three and the next load is parsed afresh.
 */
#include "tavbase/resdds.h"

#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"

CResDDS::CResDDS() : m_bParsed(0), m_pHeader(nullptr), m_pImage(nullptr) { m_bAllocHeaderData = 1; }

CResDDS::~CResDDS() = default;

int CResDDS::OnResourceRelease()
{
    m_bParsed = 0;
    m_pHeader = nullptr;
    m_pImage = nullptr;
    return 1;
}

// Counts 4x4 blocks, rounding each side up: 5x5 pixels at depth 3 take 2 * 2 blocks of 8 bytes, 32
// in all.
uint64_t CResDDS::FullImageSize(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nBytesPerPixel)
{
    if ((a_nBytesPerPixel != 3 && a_nBytesPerPixel != 4) || a_nWidth == 0 || a_nHeight == 0) {
        return 0;
    }
    // Up to 2^60 blocks: saturate rather than wrap, the answer only has to exceed any resource.
    const uint64_t l_nBlocks = ((uint64_t{a_nWidth} + 3) / 4) * ((uint64_t{a_nHeight} + 3) / 4);
    const uint64_t l_nBlockSize = a_nBytesPerPixel == 3 ? 8 : 16;
    // At 16 bytes each, 2^60 blocks would need 2^64 bytes, which wraps to 0 and would pass the
    // caller's size check.
    return l_nBlocks > UINT64_MAX / l_nBlockSize ? UINT64_MAX : l_nBlocks * l_nBlockSize;
}

int CResDDS::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    if (m_pHeader != nullptr || m_pImage != nullptr) {
        return 0;
    }
    if (m_nSize < kHeaderSize) {
        TavResLog("Compressed texture of %u bytes is shorter than its header", m_nSize);
        return 0;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    CTavByteReader l_reader(l_pData, kHeaderSize);
    const uint32_t l_nWidth = l_reader.ReadU32();
    const uint32_t l_nHeight = l_reader.ReadU32();
    // The engine gets the depth as 8 bits, so that is what the image size follows.
    const uint64_t l_nImageSize = FullImageSize(l_nWidth, l_nHeight, static_cast<uint8_t>(l_reader.ReadU32()));
    // The subtraction cannot wrap, because shorter resources have already been turned away above.
    if (l_nImageSize > m_nSize - kHeaderSize) {
        TavResLog("Compressed texture of %u bytes: its image needs %llu", m_nSize,
                  static_cast<unsigned long long>(l_nImageSize));
        return 0;
    }
    m_pHeader = l_pData;
    m_pImage = l_pData + kHeaderSize;
    m_bParsed = 1;
    return 1;
}

int CResDDS::GetInfo(uint32_t& r_nWidth, uint32_t& r_nHeight, uint8_t& r_nBytesPerPixel, uint32_t& r_nFourth,
                     uint32_t& r_nFifth) const
{
    if (!m_bParsed) {
        return 0;
    }
    CTavByteReader l_reader(m_pHeader, kHeaderSize);
    r_nWidth = l_reader.ReadU32();
    r_nHeight = l_reader.ReadU32();
    // Narrowed as in the parse step, so the caller gets the same depth the size check used.
    r_nBytesPerPixel = static_cast<uint8_t>(l_reader.ReadU32());
    r_nFourth = l_reader.ReadU32();
    r_nFifth = l_reader.ReadU32();
    return 1;
}
