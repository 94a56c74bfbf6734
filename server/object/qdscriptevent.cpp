/*
 * Holds the parameters of a script event in separate lists for integers, floats, strings and
 * objects, and copies, compares, saves and loads them. The typed setters and getters go through
 * the shared templates Store and Fetch, and an index counts within its own type: integer 0 and
 * string 0 are separate values. Setting grows a list up to kMaxParameters, and reading past its
 * end gives a default. Loading ends in the same setters, so the limit holds for files too.
 */
#include "serverobject/qdscriptevent.h"

#include <algorithm>

#include "gamerules/qdgameobject.h"
#include "tavbase/resgff.h"

namespace qdscriptevent_detail {

// Sets the value at a_nIndex, first padding the list with a_fill: storing at 3 in a list of one
// element adds fills at 1, 2 and 3, then overwrites the last. An index outside the limit is
// dropped without notice.
template <class T>
void Store(CTavArrayList<T>& r_list, int32_t a_nIndex, const T& a_value, const T& a_fill)
{
    if (a_nIndex < 0 || a_nIndex >= CQDScriptEvent::kMaxParameters) {
        return;
    }
    while (r_list.num <= a_nIndex) {
        r_list.Add(a_fill);
    }
    r_list[a_nIndex] = a_value;
}

template <class T>
T Fetch(const CTavArrayList<T>& a_list, int32_t a_nIndex, const T& a_default)
{
    return a_nIndex >= 0 && a_nIndex < a_list.num ? a_list[a_nIndex] : a_default;
}

constexpr const char* kParameter = "Parameter";

// Calls a_write (element struct, index) for each element of a new list.
template <class Write>
bool SaveList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t a_nCount, Write a_write)
{
    // An empty list is left out of the file and counts as success; LoadList takes the absent list
    // as nothing to do.
    if (a_nCount <= 0) {
        return true;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, a_pLabel)) {
        return false;
    }
    for (int32_t i = 0; i < a_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, CQDScriptEvent::kElementStructId) ||
            !a_write(&l_element, i)) {
            return false;
        }
    }
    return true;
}

// Calls a_read (element struct, index) for each element of the list, when it exists, going on at
// index a_nFirst; nothing is read beyond the cap.
template <class Read>
void LoadList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t a_nFirst, Read a_read)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, a_pLabel)) {
        return;
    }
    // The min keeps the difference from going negative, which as an unsigned count would be huge;
    // with a_nFirst at the limit the room is 0 and nothing is read.
    const uint32_t l_nRoom = static_cast<uint32_t>(CQDScriptEvent::kMaxParameters - std::min(a_nFirst, CQDScriptEvent::kMaxParameters));
    const uint32_t l_nCount = std::min(a_pGFF->GetListCount(&l_list), l_nRoom);
    int32_t l_nIndex = a_nFirst;
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
            // The index moves only for elements that were fetched, so an unreadable one leaves no
            // gap in the parameters.
            a_read(&l_element, l_nIndex++);
        }
    }
}

}  // namespace qdscriptevent_detail

void CQDScriptEvent::SetInteger(int32_t a_nIndex, int32_t a_nValue)
{
    qdscriptevent_detail::Store(m_lstIntegers, a_nIndex, a_nValue, 0);
}

void CQDScriptEvent::SetFloat(int32_t a_nIndex, float a_fValue)
{
    qdscriptevent_detail::Store(m_lstFloats, a_nIndex, a_fValue, 0.0f);
}

void CQDScriptEvent::SetString(int32_t a_nIndex, const CTavString& a_sValue)
{
    qdscriptevent_detail::Store(m_lstStrings, a_nIndex, a_sValue, CTavString());
}

void CQDScriptEvent::SetObject(int32_t a_nIndex, uint32_t a_oidValue)
{
    qdscriptevent_detail::Store(m_lstObjects, a_nIndex, a_oidValue, QD_OBJECT_INVALID);
}

int32_t CQDScriptEvent::GetInteger(int32_t a_nIndex) const
{
    return qdscriptevent_detail::Fetch(m_lstIntegers, a_nIndex, 0);
}

float CQDScriptEvent::GetFloat(int32_t a_nIndex) const
{
    return qdscriptevent_detail::Fetch(m_lstFloats, a_nIndex, 0.0f);
}

CTavString CQDScriptEvent::GetString(int32_t a_nIndex) const
{
    return qdscriptevent_detail::Fetch(m_lstStrings, a_nIndex, CTavString());
}

uint32_t CQDScriptEvent::GetObjectID(int32_t a_nIndex) const
{
    return qdscriptevent_detail::Fetch(m_lstObjects, a_nIndex, QD_OBJECT_INVALID);
}

// Stops at the first write that fails, since each step needs l_bOk from the one before, and
// returns 0; what was written until then is not taken back here.
int CQDScriptEvent::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    using qdscriptevent_detail::kParameter;
    using qdscriptevent_detail::SaveList;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    bool l_bOk = a_pGFF->WriteFieldWORD(a_pStruct, static_cast<uint16_t>(m_nType), "EventType") != 0;
    l_bOk = l_bOk && SaveList(a_pGFF, a_pStruct, "IntList", m_lstIntegers.num, [&](CResGFFStructRef* e, int32_t i) {
                return a_pGFF->WriteFieldINT(e, m_lstIntegers[i], kParameter) != 0;
            });
    l_bOk = l_bOk && SaveList(a_pGFF, a_pStruct, "FloatList", m_lstFloats.num, [&](CResGFFStructRef* e, int32_t i) {
                return a_pGFF->WriteFieldFLOAT(e, m_lstFloats[i], kParameter) != 0;
            });
    l_bOk = l_bOk && SaveList(a_pGFF, a_pStruct, "StringList", m_lstStrings.num, [&](CResGFFStructRef* e, int32_t i) {
                return a_pGFF->WriteFieldCTavString(e, m_lstStrings[i], kParameter) != 0;
            });
    l_bOk = l_bOk && SaveList(a_pGFF, a_pStruct, "ObjectList", m_lstObjects.num, [&](CResGFFStructRef* e, int32_t i) {
                return a_pGFF->WriteFieldDWORD(e, m_lstObjects[i], kParameter) != 0;
            });
    return l_bOk ? 1 : 0;
}

// Adds to the lists instead of replacing them: with two integers already set, the first one in the
// file becomes integer 2. The type is overwritten. Missing lists are no failure; 0 comes back only
// for a null argument.
int CQDScriptEvent::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    using qdscriptevent_detail::kParameter;
    using qdscriptevent_detail::LoadList;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bFound = 0;
    m_nType = a_pGFF->ReadFieldWORD(a_pStruct, "EventType", &l_bFound, 0);
    LoadList(a_pGFF, a_pStruct, "IntList", m_lstIntegers.num, [&](CResGFFStructRef* e, int32_t i) {
        SetInteger(i, a_pGFF->ReadFieldINT(e, kParameter, &l_bFound, 0));
    });
    LoadList(a_pGFF, a_pStruct, "FloatList", m_lstFloats.num, [&](CResGFFStructRef* e, int32_t i) {
        SetFloat(i, a_pGFF->ReadFieldFLOAT(e, kParameter, &l_bFound, 0.0f));
    });
    LoadList(a_pGFF, a_pStruct, "StringList", m_lstStrings.num, [&](CResGFFStructRef* e, int32_t i) {
        SetString(i, a_pGFF->ReadFieldCTavString(e, kParameter, &l_bFound, CTavString()));
    });
    LoadList(a_pGFF, a_pStruct, "ObjectList", m_lstObjects.num, [&](CResGFFStructRef* e, int32_t i) {
        SetObject(i, a_pGFF->ReadFieldDWORD(e, kParameter, &l_bFound, 0));
    });
    return 1;
}

// A null source, or the event itself, leaves everything as it was.
void CQDScriptEvent::CopyFrom(const CQDScriptEvent* a_pOther)
{
    if (a_pOther == nullptr || a_pOther == this) {
        return;
    }
    m_nType = a_pOther->m_nType;
    m_lstIntegers = a_pOther->m_lstIntegers;
    m_lstFloats = a_pOther->m_lstFloats;
    m_lstStrings = a_pOther->m_lstStrings;
    m_lstObjects = a_pOther->m_lstObjects;
}

namespace qdscriptevent_detail {

template <class T>
bool SameList(const CTavArrayList<T>& a_left, const CTavArrayList<T>& a_right)
{
    // Lengths count too, so {5} and {5, 0} differ although GetInteger(1) gives 0 for both.
    if (a_left.num != a_right.num) {
        return false;
    }
    for (int32_t i = 0; i < a_left.num; ++i) {
        if (!(a_left[i] == a_right[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace qdscriptevent_detail

bool CQDScriptEvent::IsEqual(const CQDScriptEvent& a_other) const
{
    using qdscriptevent_detail::SameList;
    return SameList(m_lstIntegers, a_other.m_lstIntegers) && SameList(m_lstFloats, a_other.m_lstFloats) &&
           SameList(m_lstObjects, a_other.m_lstObjects) && SameList(m_lstStrings, a_other.m_lstStrings);
}
