// CScriptSourceResourceLoader: script sources read through the program's resource manager, as
// script source resources (CResNSS, type 2009 "nss"). It is the compiler's loader whenever the
// program has a resource manager and the caller set no loader of its own, so scripts are found in
// the same search order as every other resource (archives, then the override and other folders,
// then the KEY/BIF set).
//
// Each demanded name keeps one holder attached until its release; the text is the resource's
// data, valid while it stays demanded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "scriptcompiler/scriptsourcefile.h"
#include "tavbase/res.h"
#include "tavbase/resnss.h"

constexpr uint16_t SCRIPT_RESTYPE_NSS = 2009;

using CResHelperNSS = CResHelper<CResNSS, SCRIPT_RESTYPE_NSS>;

class CScriptSourceResourceLoader : public CScriptSourceLoader {
public:
    CScriptSourceResourceLoader() = default;
    // Releases whatever is still demanded.
    ~CScriptSourceResourceLoader() override;

    // False without a resource manager, for a name no table holds, or when the data cannot be
    // read. A name may be demanded again while held; each demand needs its own release.
    bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) override;
    void ReleaseSource(const CTavString& a_sResName) override;

private:
    struct Held {
        CResHelperNSS m_cHolder;
        int32_t m_nDemands = 0;
    };
    std::map<std::string, std::unique_ptr<Held>> m_held;
};
