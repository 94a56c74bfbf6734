/*
 * Gives access to two-byte pixels that are either stored plainly or run-length coded.
 * OnResourceParse checks header and sizes, then points m_pPixels into the resource or has Decode
 * build a separate buffer. m_bDecoded records which of the two happened and so who frees the
 * pixels. Failures after m_pHeader is set go through OnResourceRelease, which returns the object
 * to its empty state.
 */
#include "tavbase/resplt.h"

#include <cstdlib>
#include <cstring>

#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"

namespace {

// A control byte and one value byte give at most 128 bytes.
constexpr uint64_t kMaxPltBytesPerCodedByte = 64;

}  // namespace

CResPLT::CResPLT()
    : m_bParsed(0), m_bDecoded(0), m_pHeader(nullptr), m_pPixels(nullptr), m_nPixelDataSize(0), m_nCodedLength(0)
{
    m_bAllocTailData = 1;
}

CResPLT::~CResPLT() { OnResourceRelease(); }

int CResPLT::OnResourceRelease()
{
    // Plain pixels lie inside the resource buffer, so only a buffer that Decode allocated may be
    // freed here.
    if (m_bDecoded) {
        std::free(m_pPixels);
    }
    m_bParsed = 0;
    m_bDecoded = 0;
    m_pHeader = nullptr;
    m_pPixels = nullptr;
    m_nPixelDataSize = 0;
    m_nCodedLength = 0;
    return 1;
}

int CResPLT::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    // Parsing over leftover pointers could lose a decoded buffer, so the object must be released
    // first.
    if (m_pHeader != nullptr || m_pPixels != nullptr) {
        return 0;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    if (m_nSize < kHeaderSize || std::memcmp(l_pData, "PLT ", 4) != 0) {
        TavResLog("Palette texture of %u bytes has no PLT header", m_nSize);
        return 0;
    }
    CTavByteReader l_reader(l_pData + 12, 12);
    const uint32_t l_nCoding = l_reader.ReadU32();
    const uint64_t l_nWidth = l_reader.ReadU32();
    // Both factors are 32 bits wide, so the 64-bit product cannot wrap. Width must be read before
    // height because the reader advances.
    const uint64_t l_nPixels = l_nWidth * l_reader.ReadU32();
    // No resource or decoded buffer can be 4 GiB; refusing those sizes first keeps the
    // arithmetic below in range.
    if (l_nPixels > (0xFFFFFFFFull - kTailRoom) / 2) {
        TavResLog("Palette texture of %u bytes claims %llu pixels", m_nSize, static_cast<unsigned long long>(l_nPixels));
        return 0;
    }
    const uint64_t l_nPixelBytes = l_nPixels * 2;
    const uint32_t l_nAfterHeader = m_nSize - kHeaderSize;
    m_pHeader = l_pData;
    if (l_nCoding == 0) {
        // The engine reads width x height x 2 bytes here and the holder tags the bytes behind them.
        if (l_nPixelBytes > l_nAfterHeader) {
            TavResLog("Palette texture of %u bytes: %llu bytes of pixels do not fit", m_nSize,
                      static_cast<unsigned long long>(l_nPixelBytes));
            OnResourceRelease();
            return 0;
        }
        m_pPixels = const_cast<uint8_t*>(l_pData + kHeaderSize);
        // This counts all bytes behind the header, which may be more than width x height x 2; the
        // decoded branch stores exactly the pixel bytes.
        m_nPixelDataSize = l_nAfterHeader;
    } else {
        m_nCodedLength = l_nAfterHeader;
        // Refuses an impossible size before Decode allocates it: 10 coded bytes can give at most
        // 640.
        if (l_nPixelBytes > uint64_t{m_nCodedLength} * kMaxPltBytesPerCodedByte) {
            TavResLog("Palette texture of %u bytes: %llu bytes of pixels cannot come from its coded stream", m_nSize,
                      static_cast<unsigned long long>(l_nPixelBytes));
            OnResourceRelease();
            return 0;
        }
        if (!Decode(l_pData + kHeaderSize, static_cast<uint32_t>(l_nPixelBytes))) {
            TavResLog("Palette texture of %u bytes: its coded stream does not give %llu bytes of pixels", m_nSize,
                      static_cast<unsigned long long>(l_nPixelBytes));
            OnResourceRelease();
            return 0;
        }
    }
    m_bParsed = 1;
    return 1;
}

int CResPLT::Decode(const uint8_t* a_pCoded, uint32_t a_nDecodedSize)
{
    uint8_t* l_pBuffer = static_cast<uint8_t*>(std::calloc(size_t{a_nDecodedSize} + kTailRoom, 1));
    if (l_pBuffer == nullptr) {
        return 0;
    }
    // These are set before the stream is read so that OnResourceRelease frees the buffer when
    // decoding fails.
    m_pPixels = l_pBuffer;
    m_bDecoded = 1;
    m_nPixelDataSize = a_nDecodedSize;

    const uint8_t* l_pIn = a_pCoded;
    const uint8_t* const l_pInEnd = a_pCoded + m_nCodedLength;
    uint8_t* l_pOut = l_pBuffer;
    uint8_t* const l_pOutEnd = l_pBuffer + a_nDecodedSize;
    while (l_pIn < l_pInEnd) {
        const uint8_t l_nControl = *l_pIn++;
        // Control 0x83 gives a count of 4 and repeats the one byte after it four times; 0x02 gives
        // 3 and copies the next three bytes.
        const size_t l_nCount = (l_nControl & 0x7Fu) + 1;
        const size_t l_nInput = (l_nControl & 0x80) ? 1 : l_nCount;
        if (static_cast<size_t>(l_pInEnd - l_pIn) < l_nInput || static_cast<size_t>(l_pOutEnd - l_pOut) < l_nCount) {
            return 0;  // the stream breaks off inside a run, or runs past the pixels
        }
        if (l_nControl & 0x80) {
            std::memset(l_pOut, *l_pIn, l_nCount);
        } else {
            std::memcpy(l_pOut, l_pIn, l_nCount);
        }
        l_pIn += l_nInput;
        l_pOut += l_nCount;
    }
    // A stream that ends early is refused too, as the pixels must be filled exactly.
    return l_pOut == l_pOutEnd ? 1 : 0;
}

int CResPLT::GetInfo(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nValue) const
{
    if (!m_bParsed) {
        return 0;
    }
    CTavByteReader l_reader(m_pHeader + 8, 16);
    r_nValue = l_reader.ReadU32();
    l_reader.Skip(4);
    r_nWidth = l_reader.ReadU32();
    r_nHeight = l_reader.ReadU32();
    return 1;
}
