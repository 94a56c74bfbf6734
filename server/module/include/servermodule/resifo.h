// CResIFO: the module info file (module.ifo) as a resource: a GFF whose file type is "IFO ".
#pragma once

#include <cstdint>

#include "tavbase/resgff.h"

constexpr uint16_t TAV_RESTYPE_IFO = 2014;

class CResIFO : public CResGFF {
public:
    CResIFO() { SetExpectedFileType("IFO "); }
    ~CResIFO() override = default;
};
