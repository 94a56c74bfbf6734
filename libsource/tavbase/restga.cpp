// CResTGA: TGA images in place.
//
//   0        18            18+id          18+id+map                          end of data
//   [header][image id ....][colour map ..][pixels, or run-length packets ....]
//
// Run-length packet: one header byte h, n = (h & 0x7F) + 1 pixels.
//   h & 0x80 set:   one pixel value follows and stands for n pixels
//   h & 0x80 clear: n pixel values follow
// A value is one byte in colour-mapped images (type 9), three or four in true-colour ones
// (type 10 at 24 or 32 bits).
//
// Images come from hak packs and other people's modules, so every size the header gives is
// checked against the bytes that are there before a pixel is touched: the header, image id and
// colour map must fit, an uncompressed image must hold width x height pixels, and a run-length
// image may not claim more pixels than its packets could ever give.
#include "tavbase/restga.h"

#include <cstdlib>
#include <cstring>

#include "tavbase/tavreslog.h"

namespace {

enum : uint32_t {
    kTypeColorMapped = 1,
    kTypeTrueColor = 2,
    kTypeGrey = 3,
    kTypeColorMappedRle = 9,
    kTypeTrueColorRle = 10,
};

// One packet of two bytes (header and one-byte value) yields at most 128 pixels.
constexpr uint64_t kMaxPixelsPerPacketByte = 64;

uint16_t TgaU16(const uint8_t* a_pBytes) { return static_cast<uint16_t>(a_pBytes[0] | (a_pBytes[1] << 8)); }

}  // namespace

CResTGA::CResTGA()
    : m_bDecoded(0),
      m_bColorMapped(0),
      m_bRunLength(0),
      m_bParsed(0),
      m_nPixelDataSize(0),
      m_nCompressedSize(0),
      m_pImageData(nullptr),
      m_pPixels(nullptr),
      m_pHeader(nullptr)
{
    m_bAllocTailData = 1;
}

CResTGA::~CResTGA() { OnResourceRelease(); }

int CResTGA::OnResourceRelease()
{
    if (m_bDecoded) {
        std::free(m_pPixels);
    }
    m_bDecoded = 0;
    m_bColorMapped = 0;
    m_bRunLength = 0;
    m_bParsed = 0;
    m_nPixelDataSize = 0;
    m_nCompressedSize = 0;
    m_pImageData = nullptr;
    m_pPixels = nullptr;
    m_pHeader = nullptr;
    return 1;
}

int CResTGA::GetImageInfo(uint16_t& r_nWidth, uint16_t& r_nHeight, uint8_t& r_nBitsPerPixel) const
{
    if (m_pHeader == nullptr) {
        return 0;
    }
    r_nWidth = TgaU16(m_pHeader + 12);
    r_nHeight = TgaU16(m_pHeader + 14);
    r_nBitsPerPixel = m_pHeader[16];
    return 1;
}

int CResTGA::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    if (m_pHeader != nullptr || m_pPixels != nullptr || m_pImageData != nullptr) {
        return 0;
    }
    uint8_t* l_pData = static_cast<uint8_t*>(m_pResource);
    if (m_nSize < kHeaderSize) {
        TavResLog("TGA image of %u bytes is shorter than its header", m_nSize);
        return 0;
    }
    const uint32_t l_nIdLength = l_pData[0];
    const uint32_t l_nImageType = l_pData[2];
    const uint32_t l_nMapBytes = TgaU16(l_pData + 5) * (l_pData[7] / 8u);
    const uint64_t l_nPixelCount = uint64_t{TgaU16(l_pData + 12)} * TgaU16(l_pData + 14);
    const uint32_t l_nBitsPerPixel = l_pData[16];
    const uint64_t l_nPixelBytes = l_nPixelCount * (l_nBitsPerPixel / 8u);
    const uint64_t l_nHeadBytes = uint64_t{kHeaderSize} + l_nIdLength + l_nMapBytes;
    if (l_nHeadBytes > m_nSize) {
        TavResLog("TGA image of %u bytes: its image id and colour map need %llu", m_nSize,
                  static_cast<unsigned long long>(l_nHeadBytes));
        return 0;
    }
    const uint32_t l_nAfterHead = m_nSize - static_cast<uint32_t>(l_nHeadBytes);

    m_pHeader = l_pData;
    m_pImageData = l_pData + kHeaderSize + l_nIdLength;
    uint8_t* l_pAfterMap = m_pImageData + l_nMapBytes;
    switch (l_nImageType) {
    case kTypeColorMapped:
    case kTypeTrueColor:
    case kTypeGrey:
        if (l_nPixelBytes > l_nAfterHead) {
            TavResLog("TGA image of %u bytes: its %llu pixels do not fit", m_nSize,
                      static_cast<unsigned long long>(l_nPixelCount));
            OnResourceRelease();
            return 0;
        }
        m_nPixelDataSize = l_nAfterHead;
        m_pPixels = l_pAfterMap;
        m_bColorMapped = l_nImageType == kTypeColorMapped;
        break;
    case kTypeColorMappedRle:
    case kTypeTrueColorRle:
        m_nCompressedSize = l_nAfterHead;
        m_bRunLength = 1;
        m_bColorMapped = l_nImageType == kTypeColorMappedRle;
        if (l_nPixelBytes > 0xFFFFFFFFull - kTailRoom ||
            l_nPixelCount > uint64_t{m_nCompressedSize} * kMaxPixelsPerPacketByte) {
            TavResLog("TGA image of %u bytes: %llu pixels cannot come from %u bytes of packets", m_nSize,
                      static_cast<unsigned long long>(l_nPixelCount), m_nCompressedSize);
            OnResourceRelease();
            return 0;
        }
        m_nPixelDataSize = static_cast<uint32_t>(l_nPixelBytes);
        if (!DecodeRunLength(l_pAfterMap, l_nImageType, l_nBitsPerPixel)) {
            OnResourceRelease();
            return 0;
        }
        break;
    default:
        OnResourceRelease();
        return 0;
    }

    // Only whole true-colour pixels of three or four bytes have a blue and a red byte to exchange;
    // indices and 16-bit pixels keep their bytes.
    if (l_nImageType != kTypeGrey && (l_nBitsPerPixel == 24 || l_nBitsPerPixel == 32) && !m_bColorMapped) {
        const uint32_t l_nStep = l_nBitsPerPixel / 8;
        uint8_t* l_pPixel = m_pPixels;
        for (uint64_t i = 0; i < l_nPixelCount; ++i, l_pPixel += l_nStep) {
            const uint8_t l_nBlue = l_pPixel[0];
            l_pPixel[0] = l_pPixel[2];
            l_pPixel[2] = l_nBlue;
        }
    }
    m_bParsed = 1;
    return 1;
}

int CResTGA::DecodeRunLength(const uint8_t* a_pCompressed, uint32_t a_nImageType, uint32_t a_nBitsPerPixel)
{
    uint32_t l_nValueSize = 1;
    if (a_nImageType == kTypeTrueColorRle) {
        if (a_nBitsPerPixel != 24 && a_nBitsPerPixel != 32) {
            TavResLog("TGA run-length image of %u bits per pixel is not supported", a_nBitsPerPixel);
            return 0;
        }
        l_nValueSize = a_nBitsPerPixel / 8;
    }
    uint8_t* l_pOut = static_cast<uint8_t*>(std::malloc(size_t{m_nPixelDataSize} + kTailRoom));
    if (l_pOut == nullptr) {
        return 0;
    }
    // Pixels that the packets leave out stay black instead of holding whatever memory held.
    std::memset(l_pOut, 0, size_t{m_nPixelDataSize} + kTailRoom);
    m_pPixels = l_pOut;
    m_bDecoded = 1;

    const uint8_t* l_pIn = a_pCompressed;
    const uint8_t* const l_pInEnd = a_pCompressed + m_nCompressedSize;
    uint8_t* const l_pOutEnd = l_pOut + m_nPixelDataSize;
    while (l_pOut < l_pOutEnd && l_pIn < l_pInEnd) {
        const uint8_t l_nHeader = *l_pIn++;
        const uint32_t l_nCount = (l_nHeader & 0x7Fu) + 1;
        if (l_nHeader & 0x80) {
            if (static_cast<size_t>(l_pInEnd - l_pIn) < l_nValueSize) {
                break;
            }
            for (uint32_t i = 0; i < l_nCount && static_cast<size_t>(l_pOutEnd - l_pOut) >= l_nValueSize; ++i) {
                std::memcpy(l_pOut, l_pIn, l_nValueSize);
                l_pOut += l_nValueSize;
            }
            l_pIn += l_nValueSize;
        } else {
            for (uint32_t i = 0; i < l_nCount; ++i) {
                if (static_cast<size_t>(l_pInEnd - l_pIn) < l_nValueSize ||
                    static_cast<size_t>(l_pOutEnd - l_pOut) < l_nValueSize) {
                    break;
                }
                std::memcpy(l_pOut, l_pIn, l_nValueSize);
                l_pOut += l_nValueSize;
                l_pIn += l_nValueSize;
            }
        }
    }
    return 1;
}
