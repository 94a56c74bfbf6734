// The module selection screen's description of a module, read from the module's archive without
// loading the module: either a talk-table reference or one of the archive's localized texts.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

// The reference the screen shows when a module has no description of its own.
constexpr int32_t QD_MODULE_DESCRIPTION_NONE = 67741;

// a_sFileName: "MODULES:" and the module name; a name found only as an official module file is
// tried as "QDMFILES:" and the name. On return r_nStrRef is the archive's description reference,
// or -1 with r_sText holding the text chosen for a_nLanguage, or QD_MODULE_DESCRIPTION_NONE.
// Answers 1 when a description was found or the archive has none; 0 when no archive opened or its
// string table is broken (a zero-sized entry, a count or size the file cannot hold).
int GetModuleDescription(const CTavString& a_sFileName, int32_t a_nLanguage, int32_t& r_nStrRef,
                         CTavString& r_sText);
