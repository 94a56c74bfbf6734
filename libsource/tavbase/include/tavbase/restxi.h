// CResTXI: texture information text (resource type 2022, "txi"), handed to the engine as it is.
// The data gets header room (6 bytes in front) for the engine interface's holder tag.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_TXI = 2022;

class CResTXI : public CRes {
public:
    CResTXI();
    ~CResTXI() override;

    int OnResourceRelease() override;
    // Takes the arrived data as the text; 0 without data.
    int OnResourceParse() override;

    // The whole resource, not terminated; null before the data arrived.
    const char* GetData() const { return m_pTXIData; }
    uint32_t GetSize() const { return m_nTXISize; }

private:
    int32_t m_bParsed;
    const char* m_pTXIData;
    uint32_t m_nTXISize;
};
