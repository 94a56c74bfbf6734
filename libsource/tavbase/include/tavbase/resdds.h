// CResDDS: compressed texture (resource type 2033, "dds") as the engine decodes it. The data gets
// header room (6 bytes in front) for the engine interface's holder tag.
//
//   offset  0  width                 (32-bit, little-endian, as all fields)
//           4  height
//           8  bytes per pixel: 3 (blocks of 8 bytes per 4x4 pixels) or 4 (blocks of 16 bytes)
//          12  fourth value  } handed to the engine unchanged
//          16  fifth value   }
//          20  compressed image data, the full-size image first
//
// The parse step checks that the data holds the header and, for 3 or 4 bytes per pixel, the
// blocks of the full-size image, so the engine never decodes past the data. Other depths are
// left for the engine to refuse.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_DDS = 2033;

class CResDDS : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 20;

    CResDDS();
    ~CResDDS() override;

    int OnResourceRelease() override;
    int OnResourceParse() override;

    // The five header values; 0 (outputs untouched) when not parsed.
    int GetInfo(uint32_t& r_nWidth, uint32_t& r_nHeight, uint8_t& r_nBytesPerPixel, uint32_t& r_nFourth,
                uint32_t& r_nFifth) const;
    // The image data, 20 bytes into the data; null when not parsed.
    const uint8_t* GetImage() const { return m_pImage; }
    const uint8_t* GetHeader() const { return m_pHeader; }

    // Bytes of the full-size image for a header's values; 0 for other depths than 3 and 4.
    static uint64_t FullImageSize(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nBytesPerPixel);

private:
    int32_t m_bParsed;
    const uint8_t* m_pHeader;
    const uint8_t* m_pImage;
};
