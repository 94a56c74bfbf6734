// CResBmp: Windows bitmaps in place (layout in resbmp.h).
//
// The pixel offset, the palette and the rows all come from the file, so each is checked against
// the data before a pointer is handed out: a bitmap whose rows would run past its end is refused
// rather than read past.
#include "tavbase/resbmp.h"

#include "tavbase/tavreslog.h"

namespace {

// Built byte by byte, so the fields may lie at unaligned offsets and the host's byte order does
// not matter.
uint32_t BmpU32(const uint8_t* a_pBytes)
{
    return uint32_t{a_pBytes[0]} | (uint32_t{a_pBytes[1]} << 8) | (uint32_t{a_pBytes[2]} << 16) |
           (uint32_t{a_pBytes[3]} << 24);
}

uint16_t BmpU16(const uint8_t* a_pBytes) { return static_cast<uint16_t>(a_pBytes[0] | (a_pBytes[1] << 8)); }

}  // namespace

CResBmp::CResBmp()
    : m_nColorsUsed(0),
      m_nStride(0),
      m_pPixels(nullptr),
      m_pFileHeader(nullptr),
      m_pInfoHeader(nullptr),
      m_pPalette(nullptr),
      m_bParsed(0)
{
}

CResBmp::~CResBmp() { OnResourceRelease(); }

// Drops only the pointers into the resource's data; the data itself is not freed here. Every
// refusal in OnResourceParse after the null check ends with this call.
void CResBmp::ClearPointers()
{
    m_pPixels = nullptr;
    m_pFileHeader = nullptr;
    m_pInfoHeader = nullptr;
    m_pPalette = nullptr;
}

int CResBmp::OnResourceRelease()
{
    ClearPointers();
    m_nColorsUsed = 0;
    m_nStride = 0;
    m_bParsed = 0;
    return 1;
}

int32_t CResBmp::GetWidth() const
{
    return m_pInfoHeader != nullptr ? static_cast<int32_t>(BmpU32(m_pInfoHeader + 4)) : 0;
}

// The sign is kept as stored, so a caller that needs a row count must take the absolute value, as
// OnResourceParse does.
int32_t CResBmp::GetHeight() const
{
    return m_pInfoHeader != nullptr ? static_cast<int32_t>(BmpU32(m_pInfoHeader + 8)) : 0;
}

int32_t CResBmp::GetBitsPerPixel() const { return m_pInfoHeader != nullptr ? BmpU16(m_pInfoHeader + 14) : 0; }

int CResBmp::OnResourceParse()
{
    if (m_bParsed) {
        return 1;
    }
    if (m_pResource == nullptr) {
        return 0;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    // The bytes 0x42 0x4D are "BM", the mark of a Windows bitmap. Data without it is refused with
    // no log line.
    if (m_nSize < 2 || l_pData[0] != 0x42 || l_pData[1] != 0x4D) {
        ClearPointers();
        return 0;
    }
    // Both headers up to the colours-used field; the palette is read at 54 in any case.
    if (m_nSize < kPaletteOffset) {
        TavResLog("Bitmap of %u bytes is shorter than its headers", m_nSize);
        ClearPointers();
        return 0;
    }
    const uint8_t* l_pInfo = l_pData + kFileHeaderSize;
    // This is the compression field; only 0, plain uncompressed rows, is accepted.
    if (BmpU32(l_pInfo + 16) != 0) {
        ClearPointers();
        return 0;
    }
    const int64_t l_nWidth = static_cast<int32_t>(BmpU32(l_pInfo + 4));
    const int64_t l_nHeight = static_cast<int32_t>(BmpU32(l_pInfo + 8));
    const uint32_t l_nBits = BmpU16(l_pInfo + 14);
    const uint32_t l_nPixelOffset = BmpU32(l_pData + 10);
    // The stride counts 32-bit words, not bytes, because bitmap rows are padded to four bytes. An
    // 8-bit row of 5 pixels gives (5 + 3) / 4 = 2 words, or 8 bytes; a 24-bit row of 5 gives (15 +
    // 3) / 4 = 4 words, or 16 bytes.
    int64_t l_nStride = 0;
    int32_t l_nColorsUsed = -1;
    uint32_t l_nPaletteEntries = 0;
    switch (l_nBits) {
    case 4:
        l_nStride = (l_nWidth + 7) / 8;
        break;
    case 8:
        l_nStride = (l_nWidth + 3) / 4;
        break;
    case 24:
        l_nStride = (3 * l_nWidth + 3) / 4;
        break;
    default:
        ClearPointers();
        return 0;
    }
    if (l_nBits != 24) {
        const uint32_t l_nField = BmpU32(l_pInfo + 32);
        if (l_nField > (1u << l_nBits)) {
            TavResLog("Bitmap of %u bits says it uses %u colours", l_nBits, l_nField);
            ClearPointers();
            return 0;
        }
        // A field of 0 means the full palette, 16 or 256 entries. The 0 itself is kept in
        // m_nColorsUsed, while the size check uses the full count; 24-bit images keep -1.
        l_nColorsUsed = static_cast<int32_t>(l_nField);
        l_nPaletteEntries = l_nField != 0 ? l_nField : (1u << l_nBits);
    }
    // A negative height marks rows stored top to bottom. Negating in 64 bits also works for the
    // lowest 32-bit value.
    const uint64_t l_nRows = static_cast<uint64_t>(l_nHeight < 0 ? -l_nHeight : l_nHeight);
    const uint64_t l_nPixelBytes = static_cast<uint64_t>(l_nStride) * 4 * l_nRows;
    // The offset is compared with the size before it is subtracted, so the last test cannot wrap.
    // An 8-bit bitmap with a full palette needs at least 54 + 256 * 4 = 1078 bytes. A negative
    // width makes the byte count meaningless, but the first test already refuses it.
    if (l_nWidth <= 0 || l_nRows == 0 || uint64_t{kPaletteOffset} + uint64_t{l_nPaletteEntries} * 4 > m_nSize ||
        l_nPixelOffset > m_nSize || l_nPixelBytes > m_nSize - l_nPixelOffset) {
        TavResLog("Bitmap of %u bytes: %lld x %lld pixels at offset %u with %u palette entries do not fit", m_nSize,
                  static_cast<long long>(l_nWidth), static_cast<long long>(l_nHeight), l_nPixelOffset,
                  l_nPaletteEntries);
        ClearPointers();
        return 0;
    }
    // The members are set only once every check has passed, so a refused bitmap never exposes a
    // pointer.
    m_pFileHeader = l_pData;
    m_pInfoHeader = l_pInfo;
    m_pPalette = l_nBits != 24 ? l_pData + kPaletteOffset : nullptr;
    m_pPixels = l_pData + l_nPixelOffset;
    m_nStride = static_cast<int32_t>(l_nStride);
    m_nColorsUsed = l_nColorsUsed;
    m_bParsed = 1;
    return 1;
}
