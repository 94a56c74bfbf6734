// CResSET: a text in ini form (resource type 2013, "set") that declares itself a tileset
// description of version "V1.0": its [GENERAL] section must hold Type=SET and Version=V1.0,
// exactly so. Tileset descriptions and the module editor's area defaults are read this way; what
// their sections mean belongs to their readers.
#pragma once

#include <cstdint>

#include "tavbase/resiniform.h"

constexpr uint16_t TAV_RESTYPE_SET = 2013;

class CResSET : public CResIniForm {
public:
    // The buffer GetValue fills holds this many bytes, terminator included.
    static constexpr int kValueBufferSize = 256;

    CResSET();
    ~CResSET() override;

    // Copies the value of the key in the section into the caller's buffer of kValueBufferSize
    // bytes; the empty text when the section or the key is missing.
    void GetValue(const CTavString& a_sSection, const CTavString& a_sKey, char* r_pBuffer) const;

protected:
    bool AcceptParsedText() const override;
};
