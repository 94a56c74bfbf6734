// Records of the compiler's symbol tables: the identifier list (engine commands and named
// constants of the identifier specification, then the script's own functions and constants), the
// keyword table, the structure tables and the variable stack of the code generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

// Kinds of an identifier-list entry.
constexpr int32_t SCRIPT_IDENTIFIER_CONSTANT = 0;
constexpr int32_t SCRIPT_IDENTIFIER_FUNCTION = 1;

// The object id that stands for "no object"; parameter defaults start with it.
constexpr uint32_t SCRIPT_OBJECT_INVALID = 0x7f000000;

// One of an identifier's per-parameter arrays: a view into the entry's parameter block that
// forgets the block when the entry is moved away.
template <typename T>
class CParameterArray {
public:
    CParameterArray() = default;
    CParameterArray(CParameterArray&& a_other) noexcept : m_pData(a_other.m_pData) { a_other.m_pData = nullptr; }
    CParameterArray& operator=(CParameterArray&& a_other) noexcept
    {
        m_pData = a_other.m_pData;
        a_other.m_pData = nullptr;
        return *this;
    }
    CParameterArray(const CParameterArray&) = delete;
    CParameterArray& operator=(const CParameterArray&) = delete;

    T& operator[](size_t a_nIndex) const { return m_pData[a_nIndex]; }
    T* Get() const { return m_pData; }
    void Set(T* a_pData) { m_pData = a_pData; }

private:
    T* m_pData = nullptr;
};

// The storage of an identifier's per-parameter arrays: one allocation for all eight. The texts
// in it are built when it is made and destroyed with it.
class CParameterBlock {
public:
    CParameterBlock() = default;
    CParameterBlock(CParameterBlock&& a_other) noexcept : m_pBytes(a_other.m_pBytes), m_nTexts(a_other.m_nTexts)
    {
        a_other.m_pBytes = nullptr;
        a_other.m_nTexts = 0;
    }
    CParameterBlock& operator=(CParameterBlock&& a_other) noexcept
    {
        if (this != &a_other) {
            Release();
            m_pBytes = a_other.m_pBytes;
            m_nTexts = a_other.m_nTexts;
            a_other.m_pBytes = nullptr;
            a_other.m_nTexts = 0;
        }
        return *this;
    }
    CParameterBlock(const CParameterBlock&) = delete;
    CParameterBlock& operator=(const CParameterBlock&) = delete;
    ~CParameterBlock() { Release(); }

    // Room for a_nTexts texts (made empty) followed by a_nBytes bytes (left unset).
    void Make(size_t a_nTexts, size_t a_nBytes);
    CTavString* Texts() const { return reinterpret_cast<CTavString*>(m_pBytes); }
    unsigned char* Bytes() const { return m_pBytes + m_nTexts * sizeof(CTavString); }

private:
    void Release() noexcept;

    unsigned char* m_pBytes = nullptr;
    size_t m_nTexts = 0;
};

class CScriptCompilerIdListEntry {
public:
    // A function takes at most this many parameters.
    static constexpr int32_t kMaxParameters = 32;

    CScriptCompilerIdListEntry();
    CScriptCompilerIdListEntry(CScriptCompilerIdListEntry&&) noexcept = default;
    CScriptCompilerIdListEntry& operator=(CScriptCompilerIdListEntry&&) noexcept = default;
    CScriptCompilerIdListEntry(const CScriptCompilerIdListEntry&) = delete;
    CScriptCompilerIdListEntry& operator=(const CScriptCompilerIdListEntry&) = delete;

    // Grows the per-parameter arrays from capacity c to 2c (4 when c is 0), keeping the used
    // entries and initialising the new ones. At capacity 32 it fails with -4835 and changes nothing.
    int32_t ExpandParameterSpace();
    // Grows the capacity as often as ExpandParameterSpace would to hold a_nCount parameters, but
    // in one step; -4835 (and no change) when a_nCount is over 32.
    int32_t ReserveParameterSpace(int32_t a_nCount);
    // Back to an unused entry: texts empty, values 0, command number and code addresses -1,
    // parameter arrays freed.
    void Clear();

    CTavString m_sIdentifier;
    int32_t m_nIdentifierLength;
    uint32_t m_nIdentifierHash;
    int32_t m_nIdentifierType;          // SCRIPT_IDENTIFIER_FUNCTION or SCRIPT_IDENTIFIER_CONSTANT
    int32_t m_nReturnType;              // declared type code: 34-38, 56, 73-82
    int32_t m_bImplementationInPlace;   // defined: a script function's body or a command's full declaration
    CTavString m_sStructureReturnName;  // "vector" or the structure's name when the type is 56
    CTavString m_sStringData;           // a constant's value text as it is substituted into the source
    int32_t m_nIntegerData;
    float m_fFloatData;
    float m_fVectorData[3];
    int32_t m_nIdIdentifier;            // engine command number, -1 for script functions

    int32_t m_nParameters;
    int32_t m_nNonOptionalParameters;   // the parameters before the first one with a default
    int32_t m_nParameterSpace;          // capacity of the arrays below: 0, 4, 8, 16, 32
    // The per-parameter arrays, all in one block of m_parameterBlock (none while the capacity is 0).
    CParameterArray<uint8_t> m_pchParameters;  // type codes: 29-32, 47, 53, 54, 63-72
    CParameterArray<CTavString> m_psStructureParameterNames;
    CParameterArray<uint8_t> m_pbOptionalParameters;
    CParameterArray<int32_t> m_pnOptionalParameterIntegerData;
    CParameterArray<float> m_pfOptionalParameterFloatData;
    CParameterArray<CTavString> m_psOptionalParameterStringData;
    CParameterArray<uint32_t> m_poidOptionalParameterObjectData;
    CParameterArray<float> m_pfOptionalParameterVectorData;  // three floats per parameter

    // Code addresses for the code generation and the linker, -1 while unknown.
    int32_t m_nBinaryStartLocation;
    int32_t m_nBinaryEndLocation;
    int32_t m_nBinaryDestinationStart;
    int32_t m_nBinaryDestinationFinish;

private:
    CParameterBlock m_parameterBlock;
};

// The identifier list's storage: entries in blocks of 256, each block made when an index in it is
// first reached for writing, so a compile pays only for the entries it fills and an entry never
// moves; the list of blocks grows as far as the indices written. Reading an index whose block was
// never made gives an unused entry.
class CScriptCompilerIdList {
public:
    static constexpr int32_t kBlockEntries = 256;

    // Makes the list usable, with room for the blocks of a_nCapacity entries; no entry is made yet.
    void Open(int32_t a_nCapacity)
    {
        m_blocks.resize(static_cast<size_t>(a_nCapacity > kBlockEntries ? a_nCapacity / kBlockEntries : 1));
    }
    // Frees every entry; the list is unusable until the next Open.
    void Close() { m_blocks.clear(); }
    bool IsOpen() const { return !m_blocks.empty(); }
    // True when the index lies in a block the list has room for (written or not).
    bool Holds(int32_t a_nIndex) const { return a_nIndex >= 0 && BlockOf(a_nIndex) < m_blocks.size(); }

    // a_nIndex must not be negative; the list grows to reach it.
    CScriptCompilerIdListEntry& operator[](int32_t a_nIndex)
    {
        const size_t l_nBlock = BlockOf(a_nIndex);
        CScriptCompilerIdListEntry* l_pBlock = l_nBlock < m_blocks.size() ? m_blocks[l_nBlock].get() : nullptr;
        if (l_pBlock == nullptr) {
            l_pBlock = MakeBlock(l_nBlock);  // once per block: out of the way of every lookup
        }
        return l_pBlock[a_nIndex % kBlockEntries];
    }
    const CScriptCompilerIdListEntry& operator[](int32_t a_nIndex) const
    {
        const size_t l_nBlock = BlockOf(a_nIndex);
        if (a_nIndex < 0 || l_nBlock >= m_blocks.size() || m_blocks[l_nBlock] == nullptr) {
            return UnusedEntry();
        }
        return m_blocks[l_nBlock][a_nIndex % kBlockEntries];
    }

private:
    static size_t BlockOf(int32_t a_nIndex) { return static_cast<size_t>(a_nIndex / kBlockEntries); }
    static const CScriptCompilerIdListEntry& UnusedEntry();
    CScriptCompilerIdListEntry* MakeBlock(size_t a_nBlock);

    std::vector<std::unique_ptr<CScriptCompilerIdListEntry[]>> m_blocks;
};

class CScriptCompilerKeyWordEntry {
public:
    CTavString m_sAlphanumericName;
    uint32_t m_nHashValue = 0;
    int32_t m_nNameLength = 0;
    int32_t m_nTokenToTranslate = 0;
};

class CScriptCompilerStructureEntry {
public:
    CTavString m_sName;
    int32_t m_nFieldStart = 0;
    int32_t m_nFieldEnd = 0;
    int32_t m_nByteSize = 0;
};

class CScriptCompilerStructureFieldEntry {
public:
    int32_t m_pchType = 0;
    CTavString m_sStructureName;
    CTavString m_sVarName;
    int32_t m_nLocation = 0;
};

class CScriptCompilerVarStackEntry {
public:
    CTavString m_sVarName;
    int32_t m_nVarType = 0;
    int32_t m_nVarLevel = 0;
    int32_t m_nVarRunTimeLocation = 0;
    CTavString m_sVarStructureName;
};
