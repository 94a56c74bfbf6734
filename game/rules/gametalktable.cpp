/*
 * Fetches texts through one shared table pointer, which starts null; each fetch leaves the table's
 * m_nGender at 0.
 */
#include "gamerules/gametalktable.h"

CTlkTable* GameTalkTable = nullptr;

CTavString GameTalkTableText(int32_t a_nStrRef)
{
    if (GameTalkTable == nullptr) {
        return CTavString();
    }
    GameTalkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    // A negative reference wraps: -1 is fetched as 0xffffffff.
    GameTalkTable->Fetch(static_cast<uint32_t>(a_nStrRef), l_result);
    return l_result.m_sText;
}
