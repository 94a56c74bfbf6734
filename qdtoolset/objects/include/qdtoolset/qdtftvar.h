// The named variables that the designer presets on an object (every blueprint and instance, an
// area's instance file, the module information) and that scripts find on it when the game starts.
//
// GFF form, inside the struct of the object that owns the table (a table without variables
// writes no list at all):
//
//   "VarTable"  List, one element per variable in table order, struct id 0
//     "Name"    CTavString
//     "Type"    DWORD: 1 integer, 2 float, 3 string
//     "Value"   INT, FLOAT or CTavString by the type
//
// An element of any other type is dropped on reading.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class TQDScriptVariable {
public:
    static constexpr int32_t kTypeInt = 1;
    static constexpr int32_t kTypeFloat = 2;
    static constexpr int32_t kTypeString = 3;

    // An integer 0 without a name.
    TQDScriptVariable();
    TQDScriptVariable(const TQDScriptVariable& a_other);
    TQDScriptVariable(const CTavString& a_sName, int32_t a_nValue);
    TQDScriptVariable(const CTavString& a_sName, float a_fValue);
    TQDScriptVariable(const CTavString& a_sName, const CTavString& a_sValue);
    TQDScriptVariable& operator=(const TQDScriptVariable& a_other);
    ~TQDScriptVariable();

    // Takes the other's name, type and value; a string value becomes an own copy, never shared.
    void CopyFrom(const TQDScriptVariable& a_other);
    // Same type, same name and same value (texts by CTavString equality; integers and floats bit
    // for bit).
    bool IsEqual(const TQDScriptVariable& a_other) const;

    CTavString GetName() const { return Name; }
    int32_t GetType() const { return Type; }
    // The value into r_pOut (an int32_t, a float or a CTavString by the type); false when r_pOut is
    // null or the type is not the variable's.
    bool GetValue(int32_t a_nType, void* r_pOut) const;
    void SetName(const CTavString& a_sName) { Name = a_sName; }
    void SetInt(int32_t a_nValue);
    void SetFloat(float a_fValue);
    void SetString(const CTavString& a_sValue);

private:
    void FreeString();

    CTavString Name;
    int32_t Type = kTypeInt;
    // The int32 or the float's bits (types 1 and 2); the owned text while the type is 3.
    uint32_t m_nBits = 0;
    CTavString* m_pString = nullptr;
};

class TQDScriptVariableTable {
public:
    using TVariableList = std::vector<std::unique_ptr<TQDScriptVariable>>;

    TQDScriptVariableTable() = default;
    TQDScriptVariableTable(const TQDScriptVariableTable&) = delete;
    TQDScriptVariableTable& operator=(const TQDScriptVariableTable&) = delete;

    void Clear();
    // Clear, then a copy of each of the other table's variables, in order.
    void CopyFrom(const TQDScriptVariableTable& a_other);
    // Appends an owned variable (two of one name and type are allowed).
    void Add(std::unique_ptr<TQDScriptVariable> a_pVariable);
    // Removes and deletes that very variable; false, and nothing deleted, when it is not here.
    bool Delete(const TQDScriptVariable* a_pVariable);
    // The index of the first variable of that name (case matters) and type; -1 when none.
    int32_t Find(const CTavString& a_sName, int32_t a_nType) const;
    // Null outside 0 .. count - 1.
    TQDScriptVariable* GetVariable(int32_t a_nIndex) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_variables.size()); }
    const TVariableList& GetList() const { return m_variables; }
    TVariableList& GetList() { return m_variables; }
    // The same variables, in any order: each variable of this table is matched to an equal
    // variable of the other that no earlier one was matched to, so two tables that each hold one
    // variable twice are equal.
    bool IsEqual(const TQDScriptVariableTable& a_other) const;

    // Replaces the table by the struct's "VarTable" (empty without one).
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    // Adds "VarTable" to the struct, nothing for an empty table.
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

private:
    TVariableList m_variables;
};

// A module global variable; the module information reads and writes the list of them. The kind
// chooses the value field and is the struct id of the variable's element.
class TGlobalVar {
public:
    static constexpr int32_t kKindInt = 2;
    static constexpr int32_t kKindText = 3;
    static constexpr int32_t kKindDword = 4;
    static constexpr int32_t kKindFloat = 5;

    // "GVar_Name".
    CTavString m_sName;
    int32_t m_nInt = 0;
    float m_fFloat = 0.0f;
    uint32_t m_nDword = 0;
    CTavString m_sText;
    int32_t m_nKind = kKindInt;
};
