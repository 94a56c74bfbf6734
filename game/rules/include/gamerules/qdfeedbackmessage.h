// CQDFeedbackMessage: the parameters of one feedback line to a player (combat, effects, skills):
// a type and four growable lists of integers, floats, object ids and texts. The server fills and
// sends it, the client formats it, and delayed events keep it in their saved GFF form.
//
// GFF form, written into the struct the caller gives:
//   "Type" BYTE
//   "IntList"      List of 0xBAAD { "IntegerValue" INT }
//   "FloatList"    List of 0xBAAD { "FloatValue" FLOAT }
//   "ObjectIDList" List of 0xBAAD { "ObjectValue" DWORD }
//   "StringList"   List of 0xBAAD { "StringValue" CTavString }
// Every list is written, empty ones too.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CQDFeedbackMessage {
public:
    static constexpr uint32_t kElementStructId = 0xBAAD;

    CQDFeedbackMessage();
    ~CQDFeedbackMessage();
    CQDFeedbackMessage(const CQDFeedbackMessage&) = delete;
    CQDFeedbackMessage& operator=(const CQDFeedbackMessage&) = delete;

    // Store the value at the index; a list shorter than index + 1 first grows to exactly that
    // length, new elements 0 or empty. A negative index stores nothing.
    void SetInteger(int32_t a_nIndex, int32_t a_nValue);
    void SetObjectID(int32_t a_nIndex, uint32_t a_oidValue);
    void SetString(int32_t a_nIndex, const CTavString& a_sValue);

    // Writes the form above into the struct; 1 (0 without a GFF).
    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    // Reads it: element i of each list present goes to index i, so a filled record keeps what lies
    // beyond the loaded elements; a missing list leaves its list as it was. 1 (0 without a GFF).
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Makes the other record a copy of this one (reusing its storage); the other record, or null.
    CQDFeedbackMessage* CopyTo(CQDFeedbackMessage* a_pOther) const;

    uint8_t m_nType;
    CTavArrayList<int32_t> m_lstIntegers;
    CTavArrayList<float> m_lstFloats;
    CTavArrayList<CTavString> m_lstStrings;
    CTavArrayList<uint32_t> m_lstObjects;
};
