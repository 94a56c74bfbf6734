#include "tavbase/tavbytereader.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "tavbase/tavfile.h"

CTavByteReader::CTavByteReader(const uint8_t* a_pData, size_t a_nSize)
    : m_pData(a_pData), m_nSize(a_pData != nullptr ? a_nSize : 0), m_nPosition(0), m_bFailed(false)
{
}

CTavByteReader::CTavByteReader(const std::vector<uint8_t>& a_bytes)
    : CTavByteReader(a_bytes.data(), a_bytes.size())
{
}

bool CTavByteReader::Need(size_t a_nCount)
{
    if (m_bFailed || a_nCount > m_nSize - m_nPosition) {
        m_bFailed = true;
        return false;
    }
    return true;
}

uint8_t CTavByteReader::ReadU8()
{
    if (!Need(1)) {
        return 0;
    }
    return m_pData[m_nPosition++];
}

uint16_t CTavByteReader::ReadU16()
{
    if (!Need(2)) {
        return 0;
    }
    const uint8_t* l_p = m_pData + m_nPosition;
    m_nPosition += 2;
    return static_cast<uint16_t>(l_p[0] | (l_p[1] << 8));
}

uint32_t CTavByteReader::ReadU32()
{
    if (!Need(4)) {
        return 0;
    }
    const uint8_t* l_p = m_pData + m_nPosition;
    m_nPosition += 4;
    return static_cast<uint32_t>(l_p[0]) | (static_cast<uint32_t>(l_p[1]) << 8) |
           (static_cast<uint32_t>(l_p[2]) << 16) | (static_cast<uint32_t>(l_p[3]) << 24);
}

bool CTavByteReader::ReadBytes(void* r_pOut, size_t a_nCount)
{
    if (!Need(a_nCount)) {
        if (a_nCount > 0) {
            std::memset(r_pOut, 0, a_nCount);
        }
        return false;
    }
    if (a_nCount > 0) {
        std::memcpy(r_pOut, m_pData + m_nPosition, a_nCount);
    }
    m_nPosition += a_nCount;
    return true;
}

const uint8_t* CTavByteReader::Take(size_t a_nCount)
{
    if (!Need(a_nCount)) {
        return nullptr;
    }
    const uint8_t* l_p = m_pData + m_nPosition;
    m_nPosition += a_nCount;
    return l_p;
}

bool CTavByteReader::Seek(size_t a_nPosition)
{
    if (m_bFailed || a_nPosition > m_nSize) {
        m_bFailed = true;
        return false;
    }
    m_nPosition = a_nPosition;
    return true;
}

bool CTavByteReader::Skip(size_t a_nCount)
{
    if (!Need(a_nCount)) {
        return false;
    }
    m_nPosition += a_nCount;
    return true;
}

bool TavRegionFits(uint64_t a_nFileSize, uint64_t a_nOffset, uint64_t a_nCount, uint64_t a_nRecordSize)
{
    if (a_nOffset > a_nFileSize) {
        return false;
    }
    if (a_nRecordSize != 0 && a_nCount > (a_nFileSize - a_nOffset) / a_nRecordSize) {
        return false;
    }
    return true;
}

uint64_t TavReadFully(CTavFile& a_file, void* r_pBuffer, uint64_t a_nLength)
{
    // The file layer counts in int; read in pieces well below its limit.
    constexpr uint64_t kPiece = 1u << 30;
    uint8_t* l_pOut = static_cast<uint8_t*>(r_pBuffer);
    uint64_t l_nDone = 0;
    while (l_nDone < a_nLength) {
        const uint64_t l_nWant = (a_nLength - l_nDone) < kPiece ? (a_nLength - l_nDone) : kPiece;
        const int l_nGot = a_file.Read(l_pOut + l_nDone, 1, static_cast<int>(l_nWant));
        if (l_nGot <= 0) {
            break;
        }
        l_nDone += static_cast<uint64_t>(l_nGot);
        if (static_cast<uint64_t>(l_nGot) < l_nWant) {
            break;
        }
    }
    return l_nDone;
}

bool TavReadFileRegion(CTavFile& a_file, uint64_t a_nFileSize, uint64_t a_nOffset, uint64_t a_nLength,
                       std::vector<uint8_t>& r_bytes)
{
    r_bytes.clear();
    if (!TavRegionFits(a_nFileSize, a_nOffset, a_nLength, 1)) {
        return false;
    }
    if (a_nOffset > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
        !a_file.Seek(static_cast<long>(a_nOffset), SEEK_SET)) {
        return false;
    }
    r_bytes.resize(static_cast<size_t>(a_nLength));
    if (TavReadFully(a_file, r_bytes.data(), a_nLength) != a_nLength) {
        r_bytes.clear();
        return false;
    }
    return true;
}
