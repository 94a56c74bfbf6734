// CResIFO: the module info file (module.ifo) as a resource: a GFF whose file type is "IFO ".
#pragma once

#include <cstdint>

#include "tavbase/resgff.h"

constexpr uint16_t TAV_RESTYPE_IFO = 2014;

class CResIFO : public CResGFF {
public:
    CResIFO() = default;
    ~CResIFO() override = default;

    // Accepts the data only when it is a GFF of file type "IFO ".
    int OnResourceParse() override;
};
