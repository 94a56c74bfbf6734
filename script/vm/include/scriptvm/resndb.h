// CResNDB: the debug information of a compiled script (resource type 2064, "ndb"), text held in
// place while a holder keeps the resource demanded.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

class CResNDB : public CRes {
public:
    static constexpr uint16_t kResType = 2064;

    CResNDB();
    ~CResNDB() override;

    // Null before the data arrived.
    const char* GetNDBDataPtr() const { return m_pNDB; }
    uint32_t GetNDBSize() const { return m_nNDBSize; }

    int OnResourceRelease() override;
    int OnResourceParse() override;

private:
    int32_t m_bLoaded;
    uint32_t m_nNDBSize;
    const char* m_pNDB;
};
