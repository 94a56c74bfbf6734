// The display modes that the video options offer: the primary display's modes of at least 800x600
// at an acceptable refresh rate, as texts beside the display's own mode numbers.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

// Appends one text ("1024x768", or "1024x768 75hz" with a known rate) and one mode number for each
// acceptable mode, in the display's order, duplicates kept; answers how many it appended. With
// bitsPerPixel 0 modes of 16 bits or more pass, otherwise only modes of exactly that depth.
int ListDisplayModes(CTavArrayList<CTavString>& r_texts, CTavArrayList<int32_t>& r_modeNumbers,
                     uint8_t a_nBitsPerPixel);
