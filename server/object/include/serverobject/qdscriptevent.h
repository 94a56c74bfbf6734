// CQDScriptEvent: a script event on its way to an object's event script (a player entered, a store
// opened, a summoned creature arrives...): a type and four growable lists of parameters. Queued AI
// events of kinds 10 and 24 carry one and keep it in their saved form. The script command library
// fills the types in.
//
// GFF form, written into the struct the caller gives:
//   "EventType" WORD
//   "IntList"    List of 105 { "Parameter" INT }
//   "FloatList"  List of 105 { "Parameter" FLOAT }
//   "StringList" List of 105 { "Parameter" CTavString }
//   "ObjectList" List of 105 { "Parameter" DWORD }
// An empty list is not written. Loading appends to the lists the record already holds, each up to
// kMaxParameters entries: scripts and saved games choose indices and counts, so neither may make a
// list grow without bound.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CQDScriptEvent {
public:
    static constexpr uint32_t kElementStructId = 105;
    // No event type uses more parameters of one kind; a saved list beyond it is cut.
    static constexpr int32_t kMaxParameters = 64;

    CQDScriptEvent() = default;
    CQDScriptEvent(const CQDScriptEvent&) = delete;
    CQDScriptEvent& operator=(const CQDScriptEvent&) = delete;

    // Store the value at the index; a shorter list first grows to index + 1 (new elements 0, empty
    // or the invalid object). An index outside 0 .. kMaxParameters - 1 stores nothing.
    void SetInteger(int32_t a_nIndex, int32_t a_nValue);
    void SetFloat(int32_t a_nIndex, float a_fValue);
    void SetString(int32_t a_nIndex, const CTavString& a_sValue);
    void SetObject(int32_t a_nIndex, uint32_t a_oidValue);
    // Outside the list (a negative index too): 0, 0.0, empty, the invalid object.
    int32_t GetInteger(int32_t a_nIndex) const;
    float GetFloat(int32_t a_nIndex) const;
    CTavString GetString(int32_t a_nIndex) const;
    uint32_t GetObjectID(int32_t a_nIndex) const;

    // 1 (0 without a GFF or struct, or when a write fails).
    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    // Appends the elements of each list present. 1 (0 without a GFF or struct).
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // Takes the type and copies of the four lists of the other record; null changes nothing.
    void CopyFrom(const CQDScriptEvent* a_pOther);
    // Equal when the four lists hold the same entries in the same places; the type is not compared.
    bool IsEqual(const CQDScriptEvent& a_other) const;

    uint32_t m_nType = 0;
    CTavArrayList<int32_t> m_lstIntegers;
    CTavArrayList<float> m_lstFloats;
    CTavArrayList<CTavString> m_lstStrings;
    CTavArrayList<uint32_t> m_lstObjects;
};
