// CTavByteReader: reads little-endian fields from a block of bytes that came from outside (a file,
// an archive). It holds a position and an end and checks every read against what is left. A read
// past the end sets a sticky failure flag and yields zeros; callers check HasFailed() once after a
// group of reads instead of after each field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CTavFile;

class CTavByteReader {
public:
    CTavByteReader(const uint8_t* a_pData, size_t a_nSize);
    explicit CTavByteReader(const std::vector<uint8_t>& a_bytes);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    // Copies n bytes; on failure the output is zero-filled.
    bool ReadBytes(void* r_pOut, size_t a_nCount);
    // Points at the next n bytes and moves past them; null (and failed) when fewer are left.
    const uint8_t* Take(size_t a_nCount);
    // Moves to an absolute position; a position past the end fails.
    bool Seek(size_t a_nPosition);
    bool Skip(size_t a_nCount);

    size_t GetPosition() const { return m_nPosition; }
    size_t GetSize() const { return m_nSize; }
    size_t GetRemaining() const { return m_nSize - m_nPosition; }
    bool HasFailed() const { return m_bFailed; }

private:
    bool Need(size_t a_nCount);

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPosition;
    bool m_bFailed;
};

// Whether [a_nOffset, a_nOffset + a_nCount * a_nRecordSize) lies inside a file of a_nFileSize
// bytes, computed without overflow.
bool TavRegionFits(uint64_t a_nFileSize, uint64_t a_nOffset, uint64_t a_nCount, uint64_t a_nRecordSize);

// Reads a_nLength bytes at a_nOffset of an open file into r_bytes. Checks the region against the
// file size before anything is allocated, and checks that every byte arrived; false otherwise.
bool TavReadFileRegion(CTavFile& a_file, uint64_t a_nFileSize, uint64_t a_nOffset, uint64_t a_nLength,
                       std::vector<uint8_t>& r_bytes);

// Reads exactly a_nLength bytes from the file's current position into the buffer, in pieces small
// enough for the file layer's int counts; the number of bytes that arrived.
uint64_t TavReadFully(CTavFile& a_file, void* r_pBuffer, uint64_t a_nLength);
