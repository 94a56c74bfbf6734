// CResPLT: layered palette texture (resource type 6, "plt"). The data gets tail room (10 bytes
// behind it) for the engine interface's holder tag.
//
//   offset  0  "PLT "
//           4  not read
//           8  a value returned with the size (32-bit, little-endian, as all fields)
//          12  coding: 0 plain pixels, anything else run-length coded
//          16  width
//          20  height
//          24  pixels: width x height entries of 2 bytes, or the coded stream
//
// Run-length coding: a control byte c; when its top bit is set the next byte stands for
// (c & 0x7F) + 1 copies of itself, otherwise the next (c & 0x7F) + 1 bytes are copied as they are.
//
// Plain pixels are used in place and must be all there. A coded stream is decoded into a buffer of
// its own of width x height x 2 bytes plus the 10 bytes of tail room; the stream must give exactly
// that many bytes: one that ends early, or that has bytes left over once the buffer is full, is
// refused. No write ever leaves the buffer and no read leaves the data.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_PLT = 6;

class CResPLT : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 24;
    static constexpr uint32_t kTailRoom = 10;

    CResPLT();
    ~CResPLT() override;

    // Frees a decoded buffer and forgets everything located.
    int OnResourceRelease() override;
    int OnResourceParse() override;

    // Width, height and the value at offset 8; 0 (outputs untouched) when not parsed.
    int GetInfo(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nValue) const;
    // width x height x 2 bytes, followed by at least 10 spare bytes; null when not parsed.
    uint8_t* GetPixels() const { return m_pPixels; }
    const uint8_t* GetHeader() const { return m_pHeader; }
    // Bytes of pixels at GetPixels(): the data after the header when plain, width x height x 2 when decoded.
    uint32_t GetPixelDataSize() const { return m_nPixelDataSize; }
    bool IsDecoded() const { return m_bDecoded != 0; }

private:
    int Decode(const uint8_t* a_pCoded, uint32_t a_nDecodedSize);

    int32_t m_bParsed;
    int32_t m_bDecoded;
    const uint8_t* m_pHeader;
    uint8_t* m_pPixels;
    uint32_t m_nPixelDataSize;
    uint32_t m_nCodedLength;
};
