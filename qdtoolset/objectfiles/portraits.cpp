/*
 * Links portrait names to the rows of the "portraits" table, in both directions, and gives
 * resource types their captions. Both portrait lookups get their table from PortraitTable and
 * build a name as "po_" plus the row's BaseResRef, compared or returned in lower case. A caller
 * with many lookups should pass its own table, since without one the table is loaded again on each
 * call.
 */
#include "qdtoolset/portraits.h"

#include <memory>

#include "qdtoolset/tlkstrings.h"
#include "tavbase/resref.h"
#include "tavbase/twoda.h"

namespace portraits_cpp {

// The table given, or one loaded for the call (held by r_pOwned); null when none can be read.
C2DA* PortraitTable(C2DA* a_pGiven, std::unique_ptr<C2DA>& r_pOwned)
{
    // r_pOwned stays empty for a given table, so the caller's table is never deleted here. A
    // loaded one lives until the caller's l_pOwned goes out of scope.
    if (a_pGiven != nullptr) {
        return a_pGiven;
    }
    r_pOwned = std::make_unique<C2DA>(CResRef("portraits"));
    if (r_pOwned->Load2DArray() == 0) {
        r_pOwned.reset();
    }
    return r_pOwned.get();
}

struct TCaption {
    int32_t m_nResType;
    int32_t m_nStrRef;
};

// Pairs of a resource type and the talk-table reference of its caption.
constexpr TCaption kCaptions[] = {
    {2012, 7373}, {2025, 6586},  {2027, 7241},  {2029, 7382}, {2032, 7167}, {2035, 62018},
    {2040, 6587}, {2042, 62019}, {2044, 6591}, {2051, 62020}, {2058, 6588},
};

}  // namespace portraits_cpp

uint16_t GetPortraitId(const CTavString& a_sResRef, C2DA* a_pPortraits)
{
    std::unique_ptr<C2DA> l_pOwned;
    const C2DA* l_pTable = portraits_cpp::PortraitTable(a_pPortraits, l_pOwned);
    if (l_pTable == nullptr) {
        return 0;
    }
    const CTavString l_sKey = a_sResRef.LowerCase();
    const CTavString l_sColumn("BaseResRef");
    // The row bound keeps the result inside uint16_t. The first matching row wins, and 0 is
    // returned both for row 0 and for no match.
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows && l_nRow <= 0xFFFF; ++l_nRow) {
        CTavString l_sBase;
        if (l_pTable->GetCTavStringEntry(l_nRow, l_sColumn, l_sBase) != 0 &&
            (CTavString("po_") + l_sBase).LowerCase() == l_sKey) {
            return static_cast<uint16_t>(l_nRow);
        }
    }
    return 0;
}

uint16_t GetPortraitId(const QString& a_sResRef, C2DA* a_pPortraits)
{
    return GetPortraitId(CTavString(a_sResRef.toLatin1().constData()), a_pPortraits);
}

uint16_t GetPortraitId(const CResRef& a_cResRef, C2DA* a_pPortraits)
{
    return GetPortraitId(a_cResRef.GetResRefStr(), a_pPortraits);
}

CTavString GetPortraitBaseResRef(uint16_t a_nRow, char a_cSize, C2DA* a_pPortraits)
{
    std::unique_ptr<C2DA> l_pOwned;
    const C2DA* l_pTable = portraits_cpp::PortraitTable(a_pPortraits, l_pOwned);
    if (l_pTable == nullptr) {
        return CTavString();
    }
    CTavString l_sBase;
    if (l_pTable->GetCTavStringEntry(a_nRow, CTavString("BaseResRef"), l_sBase) == 0) {
        return CTavString();
    }
    CTavString l_sName = CTavString("po_") + l_sBase;
    // The size letter goes at the end: base "elf_" with 'm' gives "po_elf_m". Another character,
    // capitals included, adds nothing.
    switch (a_cSize) {
    case 'h':
    case 'l':
    case 'm':
    case 's':
    case 't': {
        const char l_aSize[2] = {a_cSize, '\0'};
        l_sName = l_sName + CTavString(l_aSize);
        break;
    }
    default:
        break;
    }
    return l_sName.LowerCase();
}

CTavString GetResTypeCaption(int32_t a_nResType)
{
    for (const portraits_cpp::TCaption& r_caption : portraits_cpp::kCaptions) {
        if (r_caption.m_nResType == a_nResType) {
            return GetTlkString(r_caption.m_nStrRef);
        }
    }
    return CTavString();
}
