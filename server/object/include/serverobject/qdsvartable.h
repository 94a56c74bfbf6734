// CQDSVarTable: the local variables of a server object, an area or the module: named integer,
// float, string, object and location values, in the order they were first set. A name holds one
// value of each type; names compare byte for byte.
//
// GFF form: a list "VarTable" of struct id 0 per variable { "Name" CTavString, "Type" DWORD,
// "Value" INT | FLOAT | CTavString | DWORD | Struct (id 1, the location's fields) }; an empty
// table writes an empty list. Elements of an unknown type are dropped on reading.
//
// A creature's table drives its journal: setting an integer "QD_JOURNAL_ENTRY<tag>",
// "QD_JOURNAL_DATE<tag>" or "QD_JOURNAL_TIME<tag>" passes the value on to the creature's
// CQDSJournal (quietly when loading or copying), and deleting "QD_JOURNAL_ENTRY<tag>" removes the
// quest. Tags are cut to CQDSJournal's limit; an empty tag goes nowhere.
#pragma once

#include <cstdint>

#include "serverobject/qdslocation.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class CQDSCreature;

class CQDSVarTable {
public:
    enum : uint32_t {
        VAR_INTEGER = 1,
        VAR_FLOAT = 2,
        VAR_STRING = 3,
        VAR_OBJECT = 4,
        VAR_LOCATION = 5,
    };

    struct Variable {
        CTavString m_sName;
        uint32_t m_nType = 0;
        int32_t m_nInteger = 0;
        float m_fFloat = 0.0f;
        CTavString m_sString;
        uint32_t m_oidObject = 0;
        CQDSLocation m_location;
    };

    // Each getter answers 0, 0.0, empty, the invalid object or a default location when the name
    // holds no value of that type.
    int32_t GetInt(const CTavString& a_sName) const;
    float GetFloat(const CTavString& a_sName) const;
    CTavString GetString(const CTavString& a_sName) const;
    uint32_t GetObject(const CTavString& a_sName) const;
    CQDSLocation GetLocation(const CTavString& a_sName) const;
    // a_bQuiet: 1 when the value comes from loading or copying another object's variables.
    void SetInt(const CTavString& a_sName, int32_t a_nValue, int a_bQuiet = 0);
    void SetFloat(const CTavString& a_sName, float a_fValue);
    void SetString(const CTavString& a_sName, const CTavString& a_sValue);
    void SetObject(const CTavString& a_sName, uint32_t a_oidValue);
    void SetLocation(const CTavString& a_sName, const CQDSLocation& a_location);
    // Each removes the variable of that name and type; the later ones move up a place.
    void DestroyInt(const CTavString& a_sName);
    void DestroyFloat(const CTavString& a_sName);
    void DestroyString(const CTavString& a_sName);
    void DestroyObject(const CTavString& a_sName);
    void DestroyLocation(const CTavString& a_sName);
    // The variable of that name and type; with a_bCreate a missing one is appended with the
    // missing value of its type, else null.
    Variable* MatchIndex(const CTavString& a_sName, uint32_t a_nType, int a_bCreate);

    // Adds the variables of the list (replacing values of the same name and type); 1, or 0
    // without a GFF.
    int LoadVarTable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveVarTable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;

    int32_t Count() const { return m_lstVars.num; }
    const Variable& At(int32_t a_nIndex) const { return m_lstVars[a_nIndex]; }

    // Set only in a creature's table: the creature whose journal the journal variables reach.
    CQDSCreature* m_pOwnerCreature = nullptr;

private:
    const Variable* Find(const CTavString& a_sName, uint32_t a_nType) const;
    Variable& FindOrAdd(const CTavString& a_sName, uint32_t a_nType);
    void Destroy(const CTavString& a_sName, uint32_t a_nType);

    CTavArrayList<Variable> m_lstVars;
};
