// CResNCS: a compiled script (resource type 2010, "ncs"), held in place like a script source: the
// content is the resource's data itself, valid while a holder keeps the resource demanded.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

class CResNCS : public CRes {
public:
    static constexpr uint16_t kResType = 2010;

    CResNCS();
    ~CResNCS() override;

    // Null before the data arrived.
    const uint8_t* GetNCSDataPtr() const { return m_pNCS; }
    uint32_t GetNCSSize() const { return m_nNCSSize; }

    int OnResourceRelease() override;
    int OnResourceParse() override;

private:
    int32_t m_bLoaded;
    uint32_t m_nNCSSize;
    const uint8_t* m_pNCS;
};
