// CQDSListenPattern: one of an object's expressions: a numbered pattern that spoken text is
// matched against, with the texts the last match captured. The object owns its records; the
// pattern language fills in how a pattern is compiled and matched.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSListenPattern {
public:
    int32_t m_nNumber = 0;
    CTavString m_sPattern;
    int32_t m_bCaseSensitive = 0;
    CTavArrayList<CTavString> m_lstCaptured;
};
