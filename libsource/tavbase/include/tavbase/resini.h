// CResINI: an ini file read as a resource (type 7, "ini"), parsed into sections and key/value
// pairs by the rules of CResIniForm, and CResHelperINI, the holder through which such texts are
// read: it reads the file afresh when nobody else holds it demanded, and keeps it demanded while
// the holder lives.
#pragma once

#include <cstdint>

#include "tavbase/res.h"
#include "tavbase/resiniform.h"

constexpr uint16_t TAV_RESTYPE_INI = 7;

class CResINI : public CResIniForm {
public:
    CResINI();
    ~CResINI() override;

    // The value of the key in the section, or the default when either is missing.
    CTavString GetStringValue(const CTavString& a_sSection, const CTavString& a_sKey,
                              const CTavString& a_sDefault) const;
    // The value read as a decimal integer; the default when it is missing or empty.
    int32_t GetIntValue(const CTavString& a_sSection, const CTavString& a_sKey, int32_t a_nDefault) const;
};

class CResHelperINI : public CResHelper<CResINI, TAV_RESTYPE_INI> {
public:
    // Points the holder at the name and demands the text; data that the manager kept from an
    // earlier read is dropped first when nobody demands it, so the file is read as it is now.
    explicit CResHelperINI(const CResRef& a_cResRef);
    // Gives the demand back and drops the data when nobody else demands it.
    ~CResHelperINI() override;

    // Lookups in the held text; the defaults when it could not be demanded.
    CTavString GetStringValue(const CTavString& a_sSection, const CTavString& a_sKey,
                              const CTavString& a_sDefault) const;
    int32_t GetIntValue(const CTavString& a_sSection, const CTavString& a_sKey, int32_t a_nDefault) const;

    // 1 while the holder keeps its text demanded.
    int32_t m_bDemanded;
};
