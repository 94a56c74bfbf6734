// CVirtualMachineStack: the value stack of the script virtual machine, and the unit that a saved
// script situation copies and stores.
//
// A cell is one type byte and one value:
//   3  int      signed 32-bit          5  string   a CScriptText held by the cell (null = empty)
//   4  float    IEEE single            6  object   32-bit object id (0x7f000000 invalid)
//   16 + n      engine structure of kind n (0..9), an object of the command implementer owned by
//               the cell (null allowed); created, copied and deleted only through the implementer
// The stack pointer counts the cells in use (the top is index SP - 1); the base pointer is the cell
// index that SAVEBP set. Destroying a cell deletes what it owns; copying a cell copies deeply, except
// that texts are immutable once shared: copies share one text and count its holders, so a copy costs
// no allocation and a text is freed with its last holder.
//
// Bytecode and saved games are untrusted: every index is checked against [0, SP), and the stack
// refuses to grow beyond kMaxCells cells or beyond kMaxStringBytes bytes of text, so a hostile
// script fails with an error instead of exhausting memory.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "tavbase/tavstring.h"

class CVirtualMachine;
class CResGFF;
struct CResGFFStructRef;

// The text of a string cell: its length stored, zero-terminated, shared by every cell that holds it
// (m_nHolders counts them). Only a text with one holder may change, which is how concatenation
// appends in place.
struct CScriptText {
    uint32_t m_nHolders;
    int32_t m_nLength;
    int32_t m_nCapacity;  // bytes of text room, the terminator not counted

    char* Text() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }

    // A new text with one holder and room for at least a_nCapacity bytes; null when out of memory.
    static CScriptText* New(const char* a_pText, int32_t a_nLength, int32_t a_nCapacity);
    static void Hold(CScriptText* a_pText)
    {
        if (a_pText != nullptr) {
            ++a_pText->m_nHolders;
        }
    }
    static void Drop(CScriptText* a_pText)
    {
        if (a_pText != nullptr && --a_pText->m_nHolders == 0) {
            std::free(a_pText);
        }
    }
    static int32_t LengthOf(const CScriptText* a_pText) { return a_pText != nullptr ? a_pText->m_nLength : 0; }
};

// The value of a cell; which member is live follows the cell's type byte.
union CVirtualMachineValue {
    uint32_t m_nWord;            // int, float bits, object id
    CScriptText* m_pText;        // string
    void* m_pEngineStructure;    // engine structure
};

class CVirtualMachineStack {
public:
    static constexpr uint8_t kTypeInt = 3;
    static constexpr uint8_t kTypeFloat = 4;
    static constexpr uint8_t kTypeString = 5;
    static constexpr uint8_t kTypeObject = 6;
    static constexpr uint8_t kTypeEngineStructure = 16;  // + kind
    static constexpr int32_t kEngineStructureKinds = 10;
    static constexpr uint32_t kInvalidObject = 0x7f000000;

    static constexpr int32_t kGrowth = 256;
    static constexpr int32_t kMaxCells = 1 << 16;
    static constexpr int64_t kMaxStringBytes = int64_t{16} << 20;

    CVirtualMachineStack();
    ~CVirtualMachineStack();
    CVirtualMachineStack(const CVirtualMachineStack&) = delete;
    CVirtualMachineStack& operator=(const CVirtualMachineStack&) = delete;

    static bool IsValidType(uint8_t a_nType);
    static bool IsEngineStructureType(uint8_t a_nType)
    {
        return a_nType >= kTypeEngineStructure && a_nType < kTypeEngineStructure + kEngineStructureKinds;
    }
    // Strings and engine structures own something that a destroyed or copied cell must handle.
    static bool IsOwningType(uint8_t a_nType) { return a_nType == kTypeString || a_nType >= kTypeEngineStructure; }

    // Appends a cell of the type with its default value (0, 0.0, null string, invalid object, null
    // engine structure); 1 on success. Refused (0, stack unchanged): an unknown type, an engine
    // structure on a stack without owner, or a full stack.
    int Push(uint8_t a_nType);
    // Pushes with a value; 0 when refused as Push, or when the text would exceed the byte budget.
    int PushInteger(int32_t a_nValue) { return PushWord(kTypeInt, static_cast<uint32_t>(a_nValue)); }
    int PushFloat(float a_fValue);
    int PushObject(uint32_t a_oidValue) { return PushWord(kTypeObject, a_oidValue); }
    int PushString(const CTavString& a_sValue);
    // The same for the first a_nLength bytes of a text, up to a zero byte within them.
    int PushBytes(const char* a_pText, int32_t a_nLength);
    // Pushes a cell that holds the text too (null: the empty string); 0 when refused.
    int PushText(CScriptText* a_pText);
    // A plain-word cell of type int, float or object.
    int PushWord(uint8_t a_nType, uint32_t a_nWord)
    {
        if (m_nStackPointer >= m_nTotalSize && !Grow()) {
            return 0;
        }
        m_pTypes[m_nStackPointer] = a_nType;
        m_pValues[m_nStackPointer].m_nWord = a_nWord;
        ++m_nStackPointer;
        return 1;
    }
    // Room for a_nCells cells in all without growing again (within kMaxCells); 0 when refused.
    int Reserve(int32_t a_nCells);
    // Takes ownership of the object on success; on failure the caller still owns it.
    int PushEngineStructure(int32_t a_nKind, void* a_pObject);

    // Destroys the cells from the top down to a_nIndex (inclusive); an index that does not lower
    // the stack pointer changes nothing, a negative one is refused. 1 when the index was accepted.
    int SetStackPointer(int32_t a_nIndex)
    {
        if (a_nIndex < 0) {
            return 0;
        }
        while (m_nStackPointer > a_nIndex) {
            --m_nStackPointer;
            if (IsOwningType(m_pTypes[m_nStackPointer])) {
                DestroyOwned(m_nStackPointer);
            }
            // A destroyed cell keeps nothing that could be mistaken for a live value.
            m_pTypes[m_nStackPointer] = 0;
            m_pValues[m_nStackPointer].m_pText = nullptr;
        }
        return 1;
    }
    // Makes the target a deep copy of the source; a target equal to the stack pointer pushes a new
    // cell first. 0, with nothing changed, when the source is not in [0, SP), the target not in
    // [0, SP], there is no owner, or the copy cannot be made (budget, missing implementer).
    int AssignCell(int32_t a_nSource, int32_t a_nTarget);
    // Destroys every cell, frees the arrays and zeroes the pointers; the owner stays.
    void Clear();
    // Destroys every cell and zeroes the pointers, keeping the arrays for the next run.
    void Empty();
    // Rebuilds this stack as a deep copy of part of another: a_nGlobalsBytes / 4 cells from just below
    // the source's base pointer, then a_nLocalsBytes / 4 cells from just below its stack pointer;
    // 0 and 0 copy the whole stack. Counts are clipped to the cells that exist. 1 on success; 0 when
    // a cell could not be copied (the stack is then empty).
    int CopyFrom(const CVirtualMachineStack& a_source, int32_t a_nLocalsBytes, int32_t a_nGlobalsBytes);

    // The GFF form: "BasePointer", "StackPointer", "TotalSize" and a "Stack" list of one element per
    // cell ("Type" CHAR, "Value" by type; engine structures through the implementer).
    int SaveToGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Reads that form into this (empty) stack. 0, with the stack left empty, when the stored pointers
    // are out of range or a cell has an unknown type or cannot be read.
    int LoadFromGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // Cell access for the machine. Callers check the index against [0, SP) first.
    uint8_t GetType(int32_t a_nIndex) const { return m_pTypes[a_nIndex]; }
    int32_t GetInteger(int32_t a_nIndex) const { return static_cast<int32_t>(m_pValues[a_nIndex].m_nWord); }
    float GetFloat(int32_t a_nIndex) const;
    uint32_t GetWord(int32_t a_nIndex) const { return m_pValues[a_nIndex].m_nWord; }
    // The text of a string cell (empty for a null string).
    CTavString GetString(int32_t a_nIndex) const;
    CScriptText* GetText(int32_t a_nIndex) const { return m_pValues[a_nIndex].m_pText; }
    void* GetEngineStructure(int32_t a_nIndex) const { return m_pValues[a_nIndex].m_pEngineStructure; }
    void SetInteger(int32_t a_nIndex, int32_t a_nValue) { m_pValues[a_nIndex].m_nWord = static_cast<uint32_t>(a_nValue); }

    // Bytes of text that the string cells hold, against kMaxStringBytes. Every holder of a shared
    // text counts its length, as if each held its own copy.
    int64_t GetStringBytes() const { return m_nStringBytes; }
    // Counts a_nBytes more (or fewer) text bytes held; false, with nothing counted, when that would
    // exceed the budget.
    bool CountText(int64_t a_nBytes)
    {
        if (a_nBytes > 0 && m_nStringBytes + a_nBytes > kMaxStringBytes) {
            return false;
        }
        m_nStringBytes += a_nBytes;
        return true;
    }

    int32_t m_nStackPointer;
    int32_t m_nBasePointer;
    int32_t m_nTotalSize;
    uint8_t* m_pTypes;
    CVirtualMachineValue* m_pValues;
    // The machine whose command implementer handles the engine structures; set by the creator.
    CVirtualMachine* m_pVMachine;

    // Room for one more cell; 0 when the stack is full.
    int Grow();
    // Releases what a string or engine-structure cell owns.
    void DestroyOwned(int32_t a_nIndex);

private:
    // A deep copy of a value of the type into a cell of this stack's arrays (whose old contents are
    // already destroyed); 0 when it cannot be made, leaving a default value of the type.
    int CopyValueInto(int32_t a_nTarget, uint8_t a_nType, const CVirtualMachineValue& a_value);
    // A new text for a cell, counted against the budget; null (and *r_bOk false) when over budget
    // or out of memory. The empty text is null with *r_bOk true.
    CScriptText* NewText(const CTavString& a_sText, bool& r_bOk);
    // The same for a_nLength bytes that hold no zero byte.
    CScriptText* NewText(const char* a_pText, int32_t a_nLength, bool& r_bOk);
    // Pushes a new text of a_nLength bytes that hold no zero byte.
    int PushNewText(const char* a_pText, int32_t a_nLength);

    int64_t m_nStringBytes;
};
