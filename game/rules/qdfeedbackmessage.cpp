/*
 * Carries a typed message whose arguments sit in four separate lists of integers, floats, object
 * ids and strings, each addressed by index. The setters and LoadData go through one helper that
 * grows a list on demand, so arguments may arrive in any order. SaveData writes each list to a GFF
 * struct in index order, and LoadData puts every value back at its element's position, which keeps
 * the indexes stable.
 */
#include "gamerules/qdfeedbackmessage.h"

#include <cstdint>

#include "tavbase/resgff.h"

namespace feedback_message {

// Stores a value at an index, growing the list to exactly index + 1 elements when it is shorter.
template <class T>
void SetAt(CTavArrayList<T>& r_list, int32_t a_nIndex, const T& a_value)
{
    // A negative index is ignored without any report to the caller.
    if (a_nIndex < 0) {
        return;
    }
    // With 2 elements and index 5 the list is resized to 6, and only element 5 is assigned here,
    // not elements 2 to 4.
    if (a_nIndex >= r_list.num) {
        r_list.SetSize(a_nIndex + 1);
        if (a_nIndex >= r_list.num) {
            return;  // the block could not grow
        }
    }
    r_list.element[a_nIndex] = a_value;
}

// Each element of a list of the struct, when the list is there.
template <class F>
void ForEachElement(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, F a_visit)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, a_pLabel)) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // The bound on INT32_MAX keeps the cast below from turning a huge index negative.
    for (uint32_t i = 0; i < l_nCount && i <= INT32_MAX; ++i) {
        CResGFFStructRef l_element;
        // The visitor gets the element's position in the resource, not a running count. If element
        // 1 of 3 cannot be read, elements 0 and 2 are still stored at indexes 0 and 2.
        if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
            a_visit(static_cast<int32_t>(i), &l_element);
        }
    }
}

}  // namespace feedback_message

CQDFeedbackMessage::CQDFeedbackMessage() : m_nType(0) {}

CQDFeedbackMessage::~CQDFeedbackMessage() = default;

void CQDFeedbackMessage::SetInteger(int32_t a_nIndex, int32_t a_nValue)
{
    feedback_message::SetAt(m_lstIntegers, a_nIndex, a_nValue);
}

void CQDFeedbackMessage::SetObjectID(int32_t a_nIndex, uint32_t a_oidValue)
{
    feedback_message::SetAt(m_lstObjects, a_nIndex, a_oidValue);
}

void CQDFeedbackMessage::SetString(int32_t a_nIndex, const CTavString& a_sValue)
{
    feedback_message::SetAt(m_lstStrings, a_nIndex, a_sValue);
}

int CQDFeedbackMessage::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nType, "Type");
    // Both references are reused for all four lists; each AddList call points l_list at the new
    // list before elements are added to it.
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    a_pGFF->AddList(&l_list, a_pStruct, "IntList");
    for (int32_t i = 0; i < m_lstIntegers.num; ++i) {
        a_pGFF->AddListElement(&l_element, &l_list, kElementStructId);
        a_pGFF->WriteFieldINT(&l_element, m_lstIntegers.element[i], "IntegerValue");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "FloatList");
    for (int32_t i = 0; i < m_lstFloats.num; ++i) {
        a_pGFF->AddListElement(&l_element, &l_list, kElementStructId);
        a_pGFF->WriteFieldFLOAT(&l_element, m_lstFloats.element[i], "FloatValue");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "ObjectIDList");
    for (int32_t i = 0; i < m_lstObjects.num; ++i) {
        a_pGFF->AddListElement(&l_element, &l_list, kElementStructId);
        a_pGFF->WriteFieldDWORD(&l_element, m_lstObjects.element[i], "ObjectValue");
    }
    a_pGFF->AddList(&l_list, a_pStruct, "StringList");
    for (int32_t i = 0; i < m_lstStrings.num; ++i) {
        a_pGFF->AddListElement(&l_element, &l_list, kElementStructId);
        a_pGFF->WriteFieldCTavString(&l_element, m_lstStrings.element[i], "StringValue");
    }
    return 1;
}

int CQDFeedbackMessage::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr) {
        return 0;
    }
    // Shared by the read calls and captured by reference in the lambdas below. That is valid
    // because ForEachElement runs its visitor before returning.
    int32_t l_bFound = 0;
    m_nType = a_pGFF->ReadFieldBYTE(a_pStruct, "Type", &l_bFound, 0);
    feedback_message::ForEachElement(a_pGFF, a_pStruct, "IntList", [&](int32_t i, CResGFFStructRef* a_pElement) {
        SetInteger(i, a_pGFF->ReadFieldINT(a_pElement, "IntegerValue", &l_bFound, 0));
    });
    feedback_message::ForEachElement(a_pGFF, a_pStruct, "FloatList", [&](int32_t i, CResGFFStructRef* a_pElement) {
        feedback_message::SetAt(m_lstFloats, i, a_pGFF->ReadFieldFLOAT(a_pElement, "FloatValue", &l_bFound, 0.0f));
    });
    feedback_message::ForEachElement(a_pGFF, a_pStruct, "ObjectIDList",
                                     [&](int32_t i, CResGFFStructRef* a_pElement) {
                                         SetObjectID(i, a_pGFF->ReadFieldDWORD(a_pElement, "ObjectValue", &l_bFound, 0));
                                     });
    feedback_message::ForEachElement(a_pGFF, a_pStruct, "StringList", [&](int32_t i, CResGFFStructRef* a_pElement) {
        SetString(i, a_pGFF->ReadFieldCTavString(a_pElement, "StringValue", &l_bFound, CTavString()));
    });
    return 1;
}

// Overwrites a_pOther with this message's type and arguments and returns the same pointer, or null
// when given null.
CQDFeedbackMessage* CQDFeedbackMessage::CopyTo(CQDFeedbackMessage* a_pOther) const
{
    if (a_pOther == nullptr) {
        return nullptr;
    }
    // Without this check, copying a message onto itself would empty its lists before they are
    // read.
    if (a_pOther == this) {
        return a_pOther;
    }
    // The counts are reset so that the Add calls below fill from index 0.
    a_pOther->m_lstIntegers.num = 0;
    a_pOther->m_lstFloats.num = 0;
    a_pOther->m_lstObjects.num = 0;
    a_pOther->m_lstStrings.num = 0;
    a_pOther->m_nType = 0;
    for (int32_t i = 0; i < m_lstIntegers.num; ++i) {
        a_pOther->m_lstIntegers.Add(m_lstIntegers.element[i]);
    }
    for (int32_t i = 0; i < m_lstFloats.num; ++i) {
        a_pOther->m_lstFloats.Add(m_lstFloats.element[i]);
    }
    for (int32_t i = 0; i < m_lstObjects.num; ++i) {
        a_pOther->m_lstObjects.Add(m_lstObjects.element[i]);
    }
    for (int32_t i = 0; i < m_lstStrings.num; ++i) {
        // Index i equals the target's current count, so SetAt grows the list by one and then
        // assigns the string into the new element.
        a_pOther->SetString(i, m_lstStrings.element[i]);
    }
    a_pOther->m_nType = m_nType;
    return a_pOther;
}
