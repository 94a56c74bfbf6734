// CResTGA: Truevision TGA images (resource type 3, "tga") parsed in place, with run-length images
// decoded into a buffer of their own.
//
// Header (18 bytes, little-endian), then the image id, the colour map and the pixels:
//   0  image id length (1)        7  colour map entry size in bits (1)
//   1  colour map type (1)        8  x and y origin (2 + 2)
//   2  image type (1)            12  width (2)
//   3  first colour map entry (2) 14  height (2)
//   5  colour map length (2)     16  bits per pixel (1)      17  descriptor (1)
//
// Image types: 1 colour-mapped, 2 true-colour, 3 grey, 9 and 10 the run-length forms of 1 and 2.
// After parsing, 24- and 32-bit true-colour pixels are in red-green-blue order.
//
// Ownership: the data block belongs to the resource manager; the decoded pixel buffer of a
// run-length image belongs to this object and is freed by the release step.
#pragma once

#include <cstdint>

#include "tavbase/res.h"
#include "tavbase/tavstring.h"

constexpr uint16_t TAV_RESTYPE_TGA = 3;

class CResTGA : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 18;
    // Bytes a decoded buffer holds past its pixels, like the tail room of the data block.
    static constexpr uint32_t kTailRoom = 10;

    CResTGA();
    ~CResTGA() override;

    // Frees a decoded pixel buffer and clears every parsed field; 1.
    int OnResourceRelease() override;
    // Checks the header against the data, decodes run-length images and puts true-colour pixels in
    // red-green-blue order; 0 for a missing, short, lying or unsupported image.
    int OnResourceParse() override;

    // Width, height and bits per pixel from the header; 0 when there is no header.
    int GetImageInfo(uint16_t& r_nWidth, uint16_t& r_nHeight, uint8_t& r_nBitsPerPixel) const;
    const uint8_t* GetPixels() const { return m_pPixels; }
    // Writes the parsed image to the aliased name with the "tga" extension, uncompressed, without
    // its image id: an 18-byte header, the colour map of a colour-mapped image, then the pixels
    // with red and blue back in file order. 1, or 0 when the image has no data, its pixels fall
    // short of its size or the file cannot be written (an old file then stays as it was).
    int WriteToFile(const CTavString& a_sName) const;
    const uint8_t* GetHeader() const { return m_pHeader; }
    uint32_t GetPixelDataSize() const { return m_nPixelDataSize; }

    int32_t m_bDecoded;
    int32_t m_bColorMapped;
    int32_t m_bRunLength;
    int32_t m_bParsed;
    uint32_t m_nPixelDataSize;
    uint32_t m_nCompressedSize;
    uint8_t* m_pImageData;
    uint8_t* m_pPixels;
    uint8_t* m_pHeader;

private:
    int DecodeRunLength(const uint8_t* a_pCompressed, uint32_t a_nImageType, uint32_t a_nBitsPerPixel);
};
