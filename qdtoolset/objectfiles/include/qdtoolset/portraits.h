// Portrait rows and image names, and the captions of the object resource types.
//
// The portraits table is the rule table "portraits"; a row's image is "po_" + its "BaseResRef",
// optionally followed by one size letter, all in lower case. Each function takes the table when
// the caller has it loaded; given null it loads one for the call.
#pragma once

#include <QString>

#include <cstdint>

#include "tavbase/tavstring.h"

class C2DA;
class CResRef;

// The row whose image name equals the resref ignoring case (the lowest such row); 0 when none
// matches or no table can be read.
uint16_t GetPortraitId(const QString& a_sResRef, C2DA* a_pPortraits = nullptr);
uint16_t GetPortraitId(const CTavString& a_sResRef, C2DA* a_pPortraits = nullptr);
uint16_t GetPortraitId(const CResRef& a_cResRef, C2DA* a_pPortraits = nullptr);
// The image name of the row, with the size letter appended when it is one of h, l, m, s or t;
// empty when the row has no base name or no table can be read.
CTavString GetPortraitBaseResRef(uint16_t a_nRow, char a_cSize, C2DA* a_pPortraits = nullptr);
// The talk-table caption of an object resource type (areas, conversations and the current
// blueprint types); empty for any other type.
CTavString GetResTypeCaption(int32_t a_nResType);
