// Helpers the editor's dialogs, wizards, script editor and palettes share to keep resource names
// valid while the user types.
//
// A resource name has at most 16 characters of A-Z, a-z, 0-9 and '_'; it is held lower-cased.
#pragma once

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

// The resource name made of the text's valid characters. With a_cReplacement 0 invalid characters
// are dropped and the walk stops after the 16th copied character; otherwise the first 16
// characters are kept in place with each invalid one replaced. Any invalid character other than a
// space marks the text bad. The default name stands in for an empty result, and for a bad text when
// the default is not empty.
CResRef MakeValidResRef(const CTavString& a_sText, char a_cReplacement, const CTavString& a_sDefault);
// Whether the text already is a valid resource name (case ignored).
bool IsValidResRef(const CTavString& a_sText);
