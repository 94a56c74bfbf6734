// CResBmp: uncompressed Windows bitmaps of 4, 8 or 24 bits (resource type 1, "bmp"), parsed in
// place.
//
//   0   file header (14 bytes): "BM", file size (4), reserved (4), pixel offset (4)
//   14  info header: size (4), width (4), height (4), planes (2), bits per pixel (2),
//       compression (4), image size (4), x and y resolution (4 + 4), colours used (4), ...
//   54  palette of 4-byte entries (4- and 8-bit images), read at 54 whatever the info header's size
//   pixel offset: rows of stride 32-bit words, bottom row first (top first for a negative height)
//
// Ownership: every pointer points into the data block, which belongs to the resource manager.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_BMP = 1;

class CResBmp : public CRes {
public:
    static constexpr uint32_t kFileHeaderSize = 14;
    static constexpr uint32_t kPaletteOffset = 54;

    CResBmp();
    ~CResBmp() override;

    // Clears the parsed fields; 1.
    int OnResourceRelease() override;
    // Checks signature, compression, depth and that the palette and every row lie inside the data;
    // 0 otherwise.
    int OnResourceParse() override;

    int32_t GetWidth() const;
    // As the info header says: negative for an image stored top row first.
    int32_t GetHeight() const;
    int32_t GetBitsPerPixel() const;

    // Colours of the palette (the info header's field; 0 means all 2^bits); -1 for 24-bit images.
    int32_t m_nColorsUsed;
    // Bytes of one pixel row divided by 4.
    int32_t m_nStride;
    const uint8_t* m_pPixels;
    const uint8_t* m_pFileHeader;
    const uint8_t* m_pInfoHeader;
    const uint8_t* m_pPalette;
    int32_t m_bParsed;

private:
    void ClearPointers();
};
