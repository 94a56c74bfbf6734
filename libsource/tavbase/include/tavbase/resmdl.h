// CResMDL: the bytes of a compiled model (resource type 2002, "mdl"), handed to the model code as
// they are. The manager reserves 6 bytes in front of the data for the model loader's use.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_MDL = 2002;

class CResMDL : public CRes {
public:
    CResMDL();
    ~CResMDL() override;

    int OnResourceRelease() override;
    // Takes the arrived data (once); 0 without data.
    int OnResourceParse() override;

    // The model bytes and their number; null and 0 until the data has arrived and after release.
    void* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_nDataSize; }

    int32_t m_bParsed;
    uint32_t m_nDataSize;
    void* m_pData;
};
