// CResNSS: script source text (resource type 2009, "nss"). The source is the resource's data itself,
// neither copied nor terminated: it lives exactly as long as a holder keeps the resource demanded.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

class CResNSS : public CRes {
public:
    CResNSS();
    ~CResNSS() override;

    // Null before the data arrived.
    const char* GetNSSDataPtr() const { return m_pNSS; }
    uint32_t GetNSSSize() const { return m_nNSSSize; }

    // Forgets the source when the data goes away.
    int OnResourceRelease() override;
    // Takes the arrived data as the source (once); 0 without data.
    int OnResourceParse() override;

private:
    int32_t m_bLoaded;
    uint32_t m_nNSSSize;
    const char* m_pNSS;
};
