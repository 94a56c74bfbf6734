/*
 * Implements named script variables that hold an integer, a float or a text, and the table that
 * owns them and stores them in a GFF structure. In a variable, Type tells which storage counts:
 * numbers share one 32-bit field, while a text lives in a heap string the variable owns. The
 * setters, the copy and the destructor all release that string through FreeString. The table keeps
 * its variables by unique_ptr and reads or writes them as the list "VarTable", one element with
 * name, type and value for each variable.
 */
#include "qdtoolset/qdtftvar.h"

#include <algorithm>
#include <cstring>

#include "tavbase/resgff.h"

namespace qdtftvar_cpp {

// Gives the raw bit pattern, not a numeric conversion: 1.0f becomes 0x3F800000. memcpy is used
// because reading a float through an integer pointer would be undefined.
uint32_t FloatBits(float a_fValue)
{
    uint32_t l_nBits = 0;
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    return l_nBits;
}

float BitsFloat(uint32_t a_nBits)
{
    float l_fValue = 0.0f;
    std::memcpy(&l_fValue, &a_nBits, sizeof(l_fValue));
    return l_fValue;
}

// Field labels used by both ReadGFF and WriteGFF. Changing one makes data stored under the old
// label unreadable.
constexpr const char* kVarTable = "VarTable";
constexpr const char* kName = "Name";
constexpr const char* kType = "Type";
constexpr const char* kValue = "Value";

}  // namespace qdtftvar_cpp

TQDScriptVariable::TQDScriptVariable() = default;

TQDScriptVariable::TQDScriptVariable(const TQDScriptVariable& a_other)
{
    CopyFrom(a_other);
}

TQDScriptVariable::TQDScriptVariable(const CTavString& a_sName, int32_t a_nValue) : Name(a_sName)
{
    SetInt(a_nValue);
}

TQDScriptVariable::TQDScriptVariable(const CTavString& a_sName, float a_fValue) : Name(a_sName)
{
    SetFloat(a_fValue);
}

TQDScriptVariable::TQDScriptVariable(const CTavString& a_sName, const CTavString& a_sValue) : Name(a_sName)
{
    SetString(a_sValue);
}

TQDScriptVariable& TQDScriptVariable::operator=(const TQDScriptVariable& a_other)
{
    if (this != &a_other) {
        CopyFrom(a_other);
    }
    return *this;
}

TQDScriptVariable::~TQDScriptVariable()
{
    FreeString();
}

// m_pString has to be null or owned at every call. Resetting it to null makes a second call
// harmless and lets CopyFrom leave it alone when the source has no text.
void TQDScriptVariable::FreeString()
{
    delete m_pString;
    m_pString = nullptr;
}

void TQDScriptVariable::CopyFrom(const TQDScriptVariable& a_other)
{
    // On a self-copy, FreeString would delete the very text that is to be copied.
    if (this == &a_other) {
        return;
    }
    FreeString();
    Name = a_other.Name;
    Type = a_other.Type;
    m_nBits = a_other.m_nBits;
    if (a_other.m_pString != nullptr) {
        // A copy of its own, since both variables will delete their string.
        m_pString = new CTavString(*a_other.m_pString);
    }
}

// Type, name and value all have to match, so an integer 1 and a float 1.0 differ.
bool TQDScriptVariable::IsEqual(const TQDScriptVariable& a_other) const
{
    if (Type != a_other.Type || !(Name == a_other.Name)) {
        return false;
    }
    if (Type == kTypeString) {
        // A missing string counts as an empty one.
        const CTavString l_sEmpty;
        const CTavString& l_sMine = m_pString != nullptr ? *m_pString : l_sEmpty;
        const CTavString& l_sTheirs = a_other.m_pString != nullptr ? *a_other.m_pString : l_sEmpty;
        return l_sMine == l_sTheirs;
    }
    // Floats are compared by bit pattern: 0.0f and -0.0f differ, while two NaNs with the same bits
    // are equal.
    return m_nBits == a_other.m_nBits;
}

// r_pOut has to point to an int32_t, a float or a CTavString according to a_nType; the compiler
// cannot check this through the void pointer. Nothing is converted: asking an integer variable for
// a float returns false and leaves the output untouched.
bool TQDScriptVariable::GetValue(int32_t a_nType, void* r_pOut) const
{
    if (r_pOut == nullptr || a_nType != Type) {
        return false;
    }
    switch (Type) {
        case kTypeInt:
            *static_cast<int32_t*>(r_pOut) = static_cast<int32_t>(m_nBits);
            return true;
        case kTypeFloat:
            *static_cast<float*>(r_pOut) = qdtftvar_cpp::BitsFloat(m_nBits);
            return true;
        case kTypeString:
            *static_cast<CTavString*>(r_pOut) = m_pString != nullptr ? *m_pString : CTavString();
            return true;
        default:
            return false;
    }
}

void TQDScriptVariable::SetInt(int32_t a_nValue)
{
    FreeString();
    Type = kTypeInt;
    m_nBits = static_cast<uint32_t>(a_nValue);
}

void TQDScriptVariable::SetFloat(float a_fValue)
{
    FreeString();
    Type = kTypeFloat;
    m_nBits = qdtftvar_cpp::FloatBits(a_fValue);
}

void TQDScriptVariable::SetString(const CTavString& a_sValue)
{
    // The new copy first: the text may be this variable's own.
    CTavString* l_pCopy = new CTavString(a_sValue);
    FreeString();
    Type = kTypeString;
    // Clears any number left from an earlier type. IsEqual does not look at these bits for texts.
    m_nBits = 0;
    m_pString = l_pCopy;
}

void TQDScriptVariableTable::Clear()
{
    m_variables.clear();
}

// Makes a deep copy: each variable is duplicated, so later changes in one table do not show in the
// other. The test for the same table is needed because Clear would empty the source first.
void TQDScriptVariableTable::CopyFrom(const TQDScriptVariableTable& a_other)
{
    if (this == &a_other) {
        return;
    }
    Clear();
    m_variables.reserve(a_other.m_variables.size());
    for (const auto& l_pVariable : a_other.m_variables) {
        m_variables.push_back(std::make_unique<TQDScriptVariable>(*l_pVariable));
    }
}

void TQDScriptVariableTable::Add(std::unique_ptr<TQDScriptVariable> a_pVariable)
{
    // Nulls are refused, which is why the loops over the table can dereference each entry
    // untested.
    if (a_pVariable != nullptr) {
        m_variables.push_back(std::move(a_pVariable));
    }
}

// Matches by address, not by content, so an equal variable held elsewhere is not found. On success
// the variable is destroyed and the caller's pointer dangles.
bool TQDScriptVariableTable::Delete(const TQDScriptVariable* a_pVariable)
{
    auto l_it = std::find_if(m_variables.begin(), m_variables.end(),
                             [a_pVariable](const auto& l_pVariable) { return l_pVariable.get() == a_pVariable; });
    if (a_pVariable == nullptr || l_it == m_variables.end()) {
        return false;
    }
    m_variables.erase(l_it);
    return true;
}

// Name and type both have to match, so an integer and a text of the same name are separate
// entries. Returns the index of the first match, or -1.
int32_t TQDScriptVariableTable::Find(const CTavString& a_sName, int32_t a_nType) const
{
    for (size_t i = 0; i < m_variables.size(); ++i) {
        if (m_variables[i]->GetType() == a_nType && m_variables[i]->GetName() == a_sName) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The table keeps ownership. The pointer stays valid when others are added, but not after its
// variable is deleted or the table is cleared, copied into or read anew.
TQDScriptVariable* TQDScriptVariableTable::GetVariable(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetCount()) {
        return nullptr;
    }
    return m_variables[static_cast<size_t>(a_nIndex)].get();
}

bool TQDScriptVariableTable::IsEqual(const TQDScriptVariableTable& a_other) const
{
    // With equal counts, finding a partner for each of this table's variables is enough; no second
    // pass in the other direction is needed.
    if (m_variables.size() != a_other.m_variables.size()) {
        return false;
    }
    // Each of the other's variables is matched once: a variable held twice needs two equal
    // partners, not the first one twice.
    std::vector<bool> l_matched(a_other.m_variables.size(), false);
    // Order does not matter. For a, a, b against a, b, b the second a finds its only partner
    // already taken, and the result is false.
    for (const auto& l_pMine : m_variables) {
        bool l_bFound = false;
        for (size_t j = 0; j < a_other.m_variables.size(); ++j) {
            if (!l_matched[j] && l_pMine->IsEqual(*a_other.m_variables[j])) {
                l_matched[j] = true;
                l_bFound = true;
                break;
            }
        }
        if (!l_bFound) {
            return false;
        }
    }
    return true;
}

void TQDScriptVariableTable::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    using namespace qdtftvar_cpp;
    // Clearing comes before any check, so a null argument or an absent list leaves the table empty
    // and not with its old content.
    Clear();
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || a_pStruct == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, kVarTable)) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            // Ends the reading but keeps the variables added so far.
            break;
        }
        int32_t l_bFound = 0;
        const CTavString l_sName = a_pGFF->ReadFieldCTavString(&l_element, kName, &l_bFound, CTavString());
        const uint32_t l_nType = a_pGFF->ReadFieldDWORD(&l_element, kType, &l_bFound, 0);
        switch (l_nType) {
            case TQDScriptVariable::kTypeInt:
                Add(std::make_unique<TQDScriptVariable>(l_sName, a_pGFF->ReadFieldINT(&l_element, kValue, &l_bFound, 0)));
                break;
            case TQDScriptVariable::kTypeFloat:
                Add(std::make_unique<TQDScriptVariable>(l_sName,
                                                        a_pGFF->ReadFieldFLOAT(&l_element, kValue, &l_bFound, 0.0f)));
                break;
            case TQDScriptVariable::kTypeString:
                Add(std::make_unique<TQDScriptVariable>(
                    l_sName, a_pGFF->ReadFieldCTavString(&l_element, kValue, &l_bFound, CTavString())));
                break;
            default:
                // An element of another type is skipped, and reading goes on with the next one.
                break;
        }
    }
}

void TQDScriptVariableTable::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    using namespace qdtftvar_cpp;
    // An empty table adds no list at all; ReadGFF turns an absent list back into an empty table.
    if (m_variables.empty() || a_pGFF == nullptr || a_pStruct == nullptr) {
        return;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, kVarTable)) {
        return;
    }
    for (const auto& l_pVariable : m_variables) {
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            // Elements written before the failure stay in the list, and the caller gets no sign of
            // it.
            return;
        }
        a_pGFF->WriteFieldCTavString(&l_element, l_pVariable->GetName(), kName);
        a_pGFF->WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_pVariable->GetType()), kType);
        switch (l_pVariable->GetType()) {
            case TQDScriptVariable::kTypeInt: {
                int32_t l_nValue = 0;
                l_pVariable->GetValue(TQDScriptVariable::kTypeInt, &l_nValue);
                a_pGFF->WriteFieldINT(&l_element, l_nValue, kValue);
                break;
            }
            case TQDScriptVariable::kTypeFloat: {
                float l_fValue = 0.0f;
                l_pVariable->GetValue(TQDScriptVariable::kTypeFloat, &l_fValue);
                a_pGFF->WriteFieldFLOAT(&l_element, l_fValue, kValue);
                break;
            }
            // Takes everything that is neither integer nor float. GetValue fills the text only for
            // kTypeString; otherwise l_sValue stays empty and is written like that.
            default: {
                CTavString l_sValue;
                l_pVariable->GetValue(TQDScriptVariable::kTypeString, &l_sValue);
                a_pGFF->WriteFieldCTavString(&l_element, l_sValue, kValue);
                break;
            }
        }
    }
}
