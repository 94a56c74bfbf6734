/*
 * Reads a 16-bit texture in place: a header that starts with four 32-bit values, the first two
 * being width and height, then two bytes per pixel. Parsing checks the sizes and keeps pointers
 * into the resource's data, which GetInfo decodes on each call. Those pointers hold only until the
 * release step clears them.
 */
#include "tavbase/res4pc.h"

#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"

CRes4PC::CRes4PC() : m_bParsed(0), m_pHeader(nullptr), m_pImage(nullptr) { m_bAllocHeaderData = 1; }

CRes4PC::~CRes4PC() = default;

int CRes4PC::OnResourceRelease()
{
    m_bParsed = 0;
    m_pHeader = nullptr;
    m_pImage = nullptr;
    return 1;
}

int CRes4PC::OnResourceParse()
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
        TavResLog("16-bit texture of %u bytes is shorter than its header", m_nSize);
        return 0;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    CTavByteReader l_reader(l_pData, kHeaderSize);
    const uint64_t l_nWidth = l_reader.ReadU32();
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the check
    // below.
    const uint64_t l_nPixels = l_nWidth * l_reader.ReadU32();
    // The size check above keeps the subtraction from wrapping.
    if (l_nPixels > (m_nSize - kHeaderSize) / 2) {
        TavResLog("16-bit texture of %u bytes: its %llu pixels do not fit", m_nSize,
                  static_cast<unsigned long long>(l_nPixels));
        return 0;
    }
    m_pHeader = l_pData;
    m_pImage = l_pData + kHeaderSize;
    m_bParsed = 1;
    return 1;
}

int CRes4PC::GetInfo(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nThird, uint32_t& r_nFourth) const
{
    // The four results stay untouched when nothing is parsed.
    if (!m_bParsed) {
        return 0;
    }
    CTavByteReader l_reader(m_pHeader, kHeaderSize);
    r_nWidth = l_reader.ReadU32();
    r_nHeight = l_reader.ReadU32();
    r_nThird = l_reader.ReadU32();
    r_nFourth = l_reader.ReadU32();
    return 1;
}
