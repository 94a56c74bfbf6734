// CQDSActionNode: one action in a server object's queue: the action id that the runner dispatches
// on, the group that the request shares with its other nodes, up to 12 typed parameters and the
// flag that lets a clearing request remove it.
//
// Parameter types and what a slot holds:
//   1 integer (signed 32) | 2 float | 3 object id | 4 text: a CTavString owned by the node |
//   5 stored script: a CScriptSituation owned by the node | any other type: the value stays 0
//
// GFF form (one element of the object's "ActionList", struct id 0):
//   "ActionId" DWORD, "GroupActionId" WORD, "NumParams" WORD,
//   "Paramaters" List (only when NumParams is not 0; the label is spelled so) of struct id 1:
//     "Type" DWORD, then by type "Value": INT | FLOAT | DWORD | CTavString | Struct id 2 holding
//     the stored script; an unknown type writes "Type" alone.
#pragma once

#include <cstdint>

class CTavString;
class CScriptSituation;

// A parameter as the adders take it: its type and a pointer to its value (for type 5 the stored
// script itself, which the node takes over).
struct CQDSActionParam {
    int32_t m_nType;
    void* m_pValue;
};

class CQDSActionNode {
public:
    static constexpr int kMaxParams = 12;
    enum : int32_t {
        PARAM_NONE = 0,
        PARAM_INTEGER = 1,
        PARAM_FLOAT = 2,
        PARAM_OBJECT = 3,
        PARAM_STRING = 4,
        PARAM_SCRIPT = 5,
    };

    explicit CQDSActionNode(uint32_t a_nActionId);
    // Frees the texts and stored scripts of the parameters that are set.
    ~CQDSActionNode();
    CQDSActionNode(const CQDSActionNode&) = delete;
    CQDSActionNode& operator=(const CQDSActionNode&) = delete;

    // Sets parameter i (0 to 11) and makes the count i + 1. Types 1-3 copy the 32 bits the pointer
    // names, type 4 copies the text, type 5 takes the stored script over. Other indexes are
    // ignored.
    void SetParameter(int a_nIndex, int32_t a_nType, void* a_pValue);

    // Readers by type; a slot of another type (or out of range) answers 0, 0.0 or null.
    int32_t GetInteger(int a_nIndex) const;
    float GetFloat(int a_nIndex) const;
    uint32_t GetObjectId(int a_nIndex) const;
    const CTavString* GetString(int a_nIndex) const;
    CScriptSituation* GetScript(int a_nIndex) const;
    // Hands the stored script of a type 5 slot to the caller and leaves the slot empty, so that
    // the node never frees it; null for another type.
    CScriptSituation* TakeScript(int a_nIndex);

    uint32_t m_nActionId;
    int32_t m_lstParamTypes[kMaxParams];
    // Types 1-3 keep their 32 bits in m_nBits; types 4 and 5 keep an owned pointer.
    union ParamValue {
        uint32_t m_nBits;
        CTavString* m_pString;
        CScriptSituation* m_pScript;
    };
    ParamValue m_lstParamValues[kMaxParams];
    int16_t m_nGroupId;
    uint16_t m_nParamCount;
    int32_t m_bClearable;

private:
    void ReleaseParameter(int a_nIndex);
};
