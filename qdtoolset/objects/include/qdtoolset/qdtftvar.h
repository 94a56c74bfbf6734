// Script variables of the editor's objects and of the module info: the table of named variables a
// designer presets ("VarTable" in GFF files) and the module's global variable record.
//
//   "VarTable" list, one element per variable (struct id 0):
//     Name  CTavString   the variable's name
//     Type  DWORD        1 integer, 2 float, 3 string
//     Value INT | FLOAT | CTavString, by Type
// A table without variables writes no "VarTable" at all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class TQDScriptVariable {
public:
    TQDScriptVariable() = default;
    TQDScriptVariable(const CTavString& a_sName, int32_t a_nValue) : Name(a_sName), Type(1), IntValue(a_nValue) {}
    TQDScriptVariable(const CTavString& a_sName, float a_fValue) : Name(a_sName), Type(2), FloatValue(a_fValue) {}
    TQDScriptVariable(const CTavString& a_sName, const CTavString& a_sValue)
        : Name(a_sName), Type(3), StringValue(a_sValue)
    {
    }

    CTavString Name;
    int32_t Type = 1;
    int32_t IntValue = 0;
    float FloatValue = 0.0f;
    CTavString StringValue;
};

class TQDScriptVariableTable {
public:
    void Clear() { m_variables.clear(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_variables.size()); }
    TQDScriptVariable* GetVariable(int32_t a_nIndex) const;
    void Add(std::unique_ptr<TQDScriptVariable> a_pVariable) { m_variables.push_back(std::move(a_pVariable)); }
    // Replaces the table with the "VarTable" list of the struct; elements of another type are
    // dropped.
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    // Adds "VarTable" to the struct unless the table is empty.
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

private:
    std::vector<std::unique_ptr<TQDScriptVariable>> m_variables;
};

// A global variable of the module info; Kind is the struct id of its element in "Mod_GVar_List":
// 2 integer, 3 text, 4 32-bit value, 5 float.
class TGlobalVar {
public:
    CTavString Name;
    int32_t IntValue = 0;
    float FloatValue = 0.0f;
    uint32_t DwordValue = 0;
    CTavString StringValue;
    int32_t Kind = 0;
};
