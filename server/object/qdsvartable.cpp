/*
 * Keeps a list of named, typed variables, in which name and type together form the key. The
 * getters search the list and fall back to a default, while the setters share one path that finds
 * or appends the entry. Integers have a second effect: when an owner creature is set, names
 * beginning with QD_JOURNAL also change that creature's journal. Loading goes through the same
 * setters, so the owner has to be set beforehand if stored quests are to reach the journal. Saving
 * writes the list in its order.
 */
#include "serverobject/qdsvartable.h"

#include "gamerules/qdgameobject.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsjournal.h"
#include "tavbase/resgff.h"

namespace qdsvartable {

constexpr int kJournalPrefixLength = 10;
// Tag positions follow from the names: "QD_JOURNAL_ENTRY" is 16 characters long, while
// "QD_JOURNAL_DATE" and "QD_JOURNAL_TIME" are 15.
constexpr int kEntryTagStart = 16;
constexpr int kDateTimeTagStart = 15;
constexpr uint32_t kLocationStructId = 1;

// Names longer than the prefix "QD_JOURNAL" belong to the journal.
bool IsJournalName(const CTavString& a_sName)
{
    return a_sName.GetLength() > kJournalPrefixLength && a_sName.Left(kJournalPrefixLength) == "QD_JOURNAL";
}

// The quest tag from a_nStart on, cut to the journal's limit; empty when the name is too short.
CTavString JournalTag(const CTavString& a_sName, int a_nStart)
{
    // "QD_JOURNAL_ENTRYq1" read from 16 gives "q1". The bare "QD_JOURNAL_ENTRY" has length 16 and
    // gives an empty tag, which callers take as no quest.
    if (a_sName.GetLength() <= a_nStart) {
        return CTavString();
    }
    return a_sName.SubString(a_nStart, CQDSJournal::kMaxTagLength);
}

}  // namespace qdsvartable

using namespace qdsvartable;

// Both type and name must match, so an integer and a string of the same name live side by side.
// The pointer leads into the list itself and shouldn't be kept once variables are added or
// destroyed.
const CQDSVarTable::Variable* CQDSVarTable::Find(const CTavString& a_sName, uint32_t a_nType) const
{
    for (int32_t i = 0; i < m_lstVars.num; ++i) {
        if (m_lstVars[i].m_nType == a_nType && m_lstVars[i].m_sName == a_sName) {
            return &m_lstVars[i];
        }
    }
    return nullptr;
}

CQDSVarTable::Variable& CQDSVarTable::FindOrAdd(const CTavString& a_sName, uint32_t a_nType)
{
    if (const Variable* l_pFound = Find(a_sName, a_nType)) {
        // Casting const away is allowed because this method isn't const and the entry belongs to
        // its own list.
        return const_cast<Variable&>(*l_pFound);
    }
    Variable l_variable;
    l_variable.m_sName = a_sName;
    l_variable.m_nType = a_nType;
    m_lstVars.Add(l_variable);
    // Returns the entry inside the list, not the local copy, so that the setters write to the
    // stored variable.
    return m_lstVars[m_lstVars.num - 1];
}

// A missing variable and one that holds 0 look alike to the caller; Find tells them apart.
int32_t CQDSVarTable::GetInt(const CTavString& a_sName) const
{
    const Variable* l_pVar = Find(a_sName, VAR_INTEGER);
    return l_pVar != nullptr ? l_pVar->m_nInteger : 0;
}

float CQDSVarTable::GetFloat(const CTavString& a_sName) const
{
    const Variable* l_pVar = Find(a_sName, VAR_FLOAT);
    return l_pVar != nullptr ? l_pVar->m_fFloat : 0.0f;
}

CTavString CQDSVarTable::GetString(const CTavString& a_sName) const
{
    const Variable* l_pVar = Find(a_sName, VAR_STRING);
    return l_pVar != nullptr ? l_pVar->m_sString : CTavString();
}

uint32_t CQDSVarTable::GetObject(const CTavString& a_sName) const
{
    const Variable* l_pVar = Find(a_sName, VAR_OBJECT);
    return l_pVar != nullptr ? l_pVar->m_oidObject : QD_OBJECT_INVALID;
}

CQDSLocation CQDSVarTable::GetLocation(const CTavString& a_sName) const
{
    const Variable* l_pVar = Find(a_sName, VAR_LOCATION);
    return l_pVar != nullptr ? l_pVar->m_location : CQDSLocation();
}

// The variable is stored first and in every case. The journal follows only with an owner and a
// journal name, and a_bQuiet is passed on to it.
void CQDSVarTable::SetInt(const CTavString& a_sName, int32_t a_nValue, int a_bQuiet)
{
    FindOrAdd(a_sName, VAR_INTEGER).m_nInteger = a_nValue;
    if (m_pOwnerCreature == nullptr || !IsJournalName(a_sName)) {
        return;
    }
    // The letter after "QD_JOURNAL_" picks the quest's state, date or time. "QD_JOURNAL_DATEq1"
    // has D at index 11, so the value becomes the date of quest "q1".
    const char l_cKind = a_sName[11];
    if (l_cKind != 'E' && l_cKind != 'D' && l_cKind != 'T') {
        return;
    }
    const CTavString l_sTag = JournalTag(a_sName, l_cKind == 'E' ? kEntryTagStart : kDateTimeTagStart);
    if (l_sTag.IsEmpty()) {
        return;
    }
    CQDSJournal* l_pJournal = m_pOwnerCreature->GetJournal();
    if (l_cKind == 'E') {
        l_pJournal->SetQuestState(l_sTag, a_nValue, a_bQuiet);
    } else if (l_cKind == 'D') {
        l_pJournal->SetQuestDate(l_sTag, a_nValue, a_bQuiet);
    } else {
        l_pJournal->SetQuestTime(l_sTag, a_nValue, a_bQuiet);
    }
}

void CQDSVarTable::SetFloat(const CTavString& a_sName, float a_fValue)
{
    FindOrAdd(a_sName, VAR_FLOAT).m_fFloat = a_fValue;
}

void CQDSVarTable::SetString(const CTavString& a_sName, const CTavString& a_sValue)
{
    FindOrAdd(a_sName, VAR_STRING).m_sString = a_sValue;
}

void CQDSVarTable::SetObject(const CTavString& a_sName, uint32_t a_oidValue)
{
    FindOrAdd(a_sName, VAR_OBJECT).m_oidObject = a_oidValue;
}

void CQDSVarTable::SetLocation(const CTavString& a_sName, const CQDSLocation& a_location)
{
    FindOrAdd(a_sName, VAR_LOCATION).m_location = a_location;
}

// Gives callers direct access to an entry. A value written through the pointer bypasses SetInt and
// so doesn't reach the journal. Null comes back only when the variable is absent and a_bCreate is
// 0.
CQDSVarTable::Variable* CQDSVarTable::MatchIndex(const CTavString& a_sName, uint32_t a_nType, int a_bCreate)
{
    if (const Variable* l_pFound = Find(a_sName, a_nType)) {
        return const_cast<Variable*>(l_pFound);
    }
    return a_bCreate != 0 ? &FindOrAdd(a_sName, a_nType) : nullptr;
}

void CQDSVarTable::Destroy(const CTavString& a_sName, uint32_t a_nType)
{
    for (int32_t i = 0; i < m_lstVars.num; ++i) {
        if (m_lstVars[i].m_nType != a_nType || m_lstVars[i].m_sName != a_sName) {
            continue;
        }
        // Later entries move down one place, which keeps their order. With four variables and i =
        // 1, entry 2 goes to 1 and 3 to 2, then the list shrinks to three.
        for (int32_t k = i; k + 1 < m_lstVars.num; ++k) {
            m_lstVars[k] = m_lstVars[k + 1];
        }
        m_lstVars.SetSize(m_lstVars.num - 1);
        // One removal is enough, since FindOrAdd never adds a second entry with the same name and
        // type.
        return;
    }
}

void CQDSVarTable::DestroyInt(const CTavString& a_sName)
{
    Destroy(a_sName, VAR_INTEGER);
    // Only the entry variable stands for the quest itself: deleting a date or time leaves it.
    if (m_pOwnerCreature == nullptr || !IsJournalName(a_sName) || a_sName.Left(kEntryTagStart) != "QD_JOURNAL_ENTRY") {
        return;
    }
    // Cut in the same way as in SetInt, so that a long name leads to the same quest it was stored
    // under.
    const CTavString l_sTag = JournalTag(a_sName, kEntryTagStart);
    if (!l_sTag.IsEmpty()) {
        m_pOwnerCreature->GetJournal()->RemoveQuest(l_sTag);
    }
}

// Like the three below, this removes the entry of its own type only; variables of the same name
// but another type remain.
void CQDSVarTable::DestroyFloat(const CTavString& a_sName) { Destroy(a_sName, VAR_FLOAT); }

void CQDSVarTable::DestroyString(const CTavString& a_sName) { Destroy(a_sName, VAR_STRING); }

void CQDSVarTable::DestroyObject(const CTavString& a_sName) { Destroy(a_sName, VAR_OBJECT); }

void CQDSVarTable::DestroyLocation(const CTavString& a_sName) { Destroy(a_sName, VAR_LOCATION); }

int CQDSVarTable::LoadVarTable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr) {
        return 0;
    }
    CResGFFListRef l_list;
    // A missing list counts as an empty table and so as success; only a null file gives 0.
    // Variables already present aren't cleared, and a loaded one replaces its namesake of the same
    // type.
    if (!a_pGFF->GetList(&l_list, a_pStruct, "VarTable")) {
        return 1;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        int32_t l_bFound = 0;
        const CTavString l_sName = a_pGFF->ReadFieldCTavString(&l_element, "Name", &l_bFound);
        const uint32_t l_nType = a_pGFF->ReadFieldDWORD(&l_element, "Type", &l_bFound);
        switch (l_nType) {
        case VAR_INTEGER:
            // Quiet is 1 here, as the journal is being restored and not advanced by play.
            SetInt(l_sName, a_pGFF->ReadFieldINT(&l_element, "Value", &l_bFound), 1);
            break;
        case VAR_FLOAT:
            SetFloat(l_sName, a_pGFF->ReadFieldFLOAT(&l_element, "Value", &l_bFound));
            break;
        case VAR_STRING:
            SetString(l_sName, a_pGFF->ReadFieldCTavString(&l_element, "Value", &l_bFound));
            break;
        case VAR_OBJECT:
            SetObject(l_sName, a_pGFF->ReadFieldDWORD(&l_element, "Value", &l_bFound));
            break;
        case VAR_LOCATION: {
            // A missing struct reads as every field missing: zeroes and area 0.
            CQDSLocation l_location;
            l_location.m_oidArea = 0;
            CResGFFStructRef l_value;
            if (a_pGFF->GetStructFromStruct(&l_value, &l_element, "Value")) {
                l_location.LoadFromGFF(a_pGFF, &l_value);
            }
            SetLocation(l_sName, l_location);
            break;
        }
        // An entry of an unknown type is dropped, and the rest of the list still loads.
        default:
            break;
        }
    }
    return 1;
}

int CQDSVarTable::SaveVarTable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr) {
        return 0;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, "VarTable")) {
        return 0;
    }
    // Starts at 1 and can only fall to 0. A failed field write doesn't stop the loop, but the
    // result stays 0. Because &= works on bits, a write must report success with the lowest bit
    // set.
    int l_bOk = 1;
    for (int32_t i = 0; i < m_lstVars.num; ++i) {
        const Variable& l_var = m_lstVars[i];
        CResGFFStructRef l_element;
        // Without the element there is nowhere to write, so saving ends here and the entries
        // already written stay in the list.
        if (!a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            return 0;
        }
        l_bOk &= a_pGFF->WriteFieldCTavString(&l_element, l_var.m_sName, "Name");
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_var.m_nType, "Type");
        switch (l_var.m_nType) {
        case VAR_INTEGER:
            l_bOk &= a_pGFF->WriteFieldINT(&l_element, l_var.m_nInteger, "Value");
            break;
        case VAR_FLOAT:
            l_bOk &= a_pGFF->WriteFieldFLOAT(&l_element, l_var.m_fFloat, "Value");
            break;
        case VAR_STRING:
            l_bOk &= a_pGFF->WriteFieldCTavString(&l_element, l_var.m_sString, "Value");
            break;
        case VAR_OBJECT:
            l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_var.m_oidObject, "Value");
            break;
        case VAR_LOCATION: {
            CResGFFStructRef l_value;
            if (!a_pGFF->AddStruct(&l_value, &l_element, "Value", kLocationStructId)) {
                return 0;
            }
            l_bOk &= l_var.m_location.SaveToGFF(a_pGFF, &l_value);
            break;
        }
        default:
            break;
        }
    }
    return l_bOk;
}
