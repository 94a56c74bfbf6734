// CRes4PC: 16-bit texture (resource type 2059, "4pc") as the engine reads it. The data gets header
// room (6 bytes in front) for the engine interface's holder tag.
//
//   offset  0  width                 (32-bit, little-endian, as all fields)
//           4  height
//           8  third value   } handed to the engine unchanged
//          12  fourth value  }
//          16  image: width x height pixels of 2 bytes
//
// The parse step checks that the data holds the header and the width x height pixels.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_4PC = 2059;

class CRes4PC : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 16;

    CRes4PC();
    ~CRes4PC() override;

    int OnResourceRelease() override;
    int OnResourceParse() override;

    // The four header values; 0 (outputs untouched) when not parsed.
    int GetInfo(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nThird, uint32_t& r_nFourth) const;
    // The image data, 16 bytes into the data; null when not parsed.
    const uint8_t* GetImage() const { return m_pImage; }
    const uint8_t* GetHeader() const { return m_pHeader; }

private:
    int32_t m_bParsed;
    const uint8_t* m_pHeader;
    const uint8_t* m_pImage;
};
