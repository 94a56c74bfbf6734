// CTlkTable: the process-wide talk table and the double-byte flag it owns. No file is open yet, so
// every fetch of a real reference fails; the no-string reference and an out-of-range gender still
// answer with an empty text, as callers expect of them.
#include "tavbase/tlktable.h"

#include <cstring>

CTlkTable* g_pTlkTable = nullptr;

namespace {
// Set after loading a talk table of a double-byte language; only counts while a table exists.
bool s_bDoubleByte = false;
}  // namespace

void TavSetDoubleByteMode(bool a_bOn) { s_bDoubleByte = a_bOn; }

bool TavIsDoubleByteMode() { return s_bDoubleByte && g_pTlkTable != nullptr; }

CTlkTable::CTlkTable() : m_nGender(0)
{
    s_bDoubleByte = false;
    g_pTlkTable = this;
}

CTlkTable::~CTlkTable()
{
    if (g_pTlkTable == this) {
        g_pTlkTable = nullptr;
    }
}

int CTlkTable::Fetch(uint32_t a_nStrRef, CTlkFetchResult& r_result, int a_bParseTokens)
{
    (void)a_bParseTokens;
    r_result.m_sText = CTavString();
    memset(r_result.m_sSound, 0, sizeof(r_result.m_sSound));
    // The sound length is left as it was on every path.
    return (a_nStrRef == TLK_STRREF_NONE || m_nGender > 1) ? 1 : 0;
}
