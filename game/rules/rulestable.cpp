/*
 * Loads rules tables and reads single cells through the C2DA getters. Load returns an owned table
 * even when loading failed, so callers need no null test. Int, Float and Text ignore the getter's
 * result and return what their local then holds, while the IfPresent forms pass success or failure
 * on.
 */
#include "rulestable.h"

#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace RulesTable {

std::unique_ptr<C2DA> Load(const CTavString& a_sName)
{
    auto l_pTable = std::make_unique<C2DA>(CResRef(a_sName));
    if (!l_pTable->Load2DArray()) {
        // Every loader goes on with the empty table, so this line is all that tells of the loss.
        const CTavString l_sName = l_pTable->m_cResRef.GetResRefStr();
        // Tells a table that exists but does not load from one that is not there; without a
        // resource manager it counts as missing.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_pTable->m_cResRef, TAV_RESTYPE_2DA, nullptr)) {
            TavResLog("Rules table %s cannot be read", l_sName.CStr());
        } else {
            TavResLog("Rules table %s is missing", l_sName.CStr());
        }
    }
    return l_pTable;
}

int32_t Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = 0;
    a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue);
    return l_nValue;
}

float Float(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    float l_fValue = 0.0f;
    a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue);
    return l_fValue;
}

CTavString Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    return l_sValue;
}

bool IntIfPresent(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    // Read into a local first, so r_nValue stays untouched on failure whatever the getter writes.
    int32_t l_nValue = 0;
    if (!a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue)) {
        return false;
    }
    r_nValue = l_nValue;
    return true;
}

bool TextIfPresent(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    CTavString l_sValue;
    if (!a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue)) {
        return false;
    }
    r_sValue = l_sValue;
    return true;
}

}  // namespace RulesTable
