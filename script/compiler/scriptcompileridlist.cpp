#include <algorithm>
#include "scriptcompiler/scriptcompileridlist.h"

#include "scriptcompiler/scriptcompilererrors.h"

#include <new>
#include <utility>

CScriptCompilerIdListEntry::CScriptCompilerIdListEntry()
    : m_nIdentifierLength(0),
      m_nIdentifierHash(0),
      m_nIdentifierType(SCRIPT_IDENTIFIER_CONSTANT),
      m_nReturnType(0),
      m_bImplementationInPlace(0),
      m_nIntegerData(0),
      m_fFloatData(0.0f),
      m_fVectorData{0.0f, 0.0f, 0.0f},
      m_nIdIdentifier(-1),
      m_nParameters(0),
      m_nNonOptionalParameters(0),
      m_nParameterSpace(0),
      m_nBinaryStartLocation(-1),
      m_nBinaryEndLocation(-1),
      m_nBinaryDestinationStart(-1),
      m_nBinaryDestinationFinish(-1)
{
}

void CParameterBlock::Make(size_t a_nTexts, size_t a_nBytes)
{
    Release();
    m_pBytes = static_cast<unsigned char*>(::operator new(a_nTexts * sizeof(CTavString) + a_nBytes));
    m_nTexts = a_nTexts;
    CTavString* l_pTexts = Texts();
    for (size_t i = 0; i < a_nTexts; ++i) {
        new (l_pTexts + i) CTavString();
    }
}

void CParameterBlock::Release() noexcept
{
    if (m_pBytes == nullptr) {
        return;
    }
    CTavString* l_pTexts = Texts();
    for (size_t i = 0; i < m_nTexts; ++i) {
        l_pTexts[i].~CTavString();
    }
    ::operator delete(m_pBytes);
    m_pBytes = nullptr;
    m_nTexts = 0;
}

int32_t CScriptCompilerIdListEntry::ExpandParameterSpace()
{
    if (m_nParameterSpace >= kMaxParameters) {
        return SCRIPT_ERROR_TOO_MANY_PARAMETERS;
    }
    return ReserveParameterSpace(m_nParameterSpace + 1);
}

int32_t CScriptCompilerIdListEntry::ReserveParameterSpace(int32_t a_nCount)
{
    if (a_nCount <= m_nParameterSpace) {
        return 0;
    }
    if (a_nCount > kMaxParameters) {
        return SCRIPT_ERROR_TOO_MANY_PARAMETERS;
    }
    int32_t l_nSpace = m_nParameterSpace == 0 ? 4 : m_nParameterSpace * 2;
    while (l_nSpace < a_nCount) {
        l_nSpace *= 2;
    }
    const size_t n = static_cast<size_t>(l_nSpace);

    // Two text arrays, then the four-byte arrays (integers, floats, objects, three floats per
    // vector), then the two byte arrays: every array starts aligned for its type.
    CParameterBlock l_block;
    l_block.Make(2 * n, n * 4 * 6 + n * 2);
    CTavString* l_pStructNames = l_block.Texts();
    CTavString* l_pStrings = l_pStructNames + n;
    unsigned char* l_pBytes = l_block.Bytes();
    auto* l_pInts = reinterpret_cast<int32_t*>(l_pBytes);
    auto* l_pFloats = reinterpret_cast<float*>(l_pBytes + n * 4);
    auto* l_pObjects = reinterpret_cast<uint32_t*>(l_pBytes + n * 8);
    auto* l_pVectors = reinterpret_cast<float*>(l_pBytes + n * 12);
    uint8_t* l_pTypes = l_pBytes + n * 24;
    uint8_t* l_pOptional = l_pTypes + n;

    const int32_t l_nKept = m_nParameters < m_nParameterSpace ? m_nParameters : m_nParameterSpace;
    for (int32_t i = 0; i < l_nKept; ++i) {
        l_pTypes[i] = m_pchParameters[i];
        l_pStructNames[i] = std::move(m_psStructureParameterNames[i]);
        l_pOptional[i] = m_pbOptionalParameters[i];
        l_pInts[i] = m_pnOptionalParameterIntegerData[i];
        l_pFloats[i] = m_pfOptionalParameterFloatData[i];
        l_pStrings[i] = std::move(m_psOptionalParameterStringData[i]);
        l_pObjects[i] = m_poidOptionalParameterObjectData[i];
        for (int32_t k = 0; k < 3; ++k) {
            l_pVectors[i * 3 + k] = m_pfOptionalParameterVectorData[i * 3 + k];
        }
    }
    for (size_t i = static_cast<size_t>(l_nKept); i < n; ++i) {
        l_pTypes[i] = 0;
        l_pOptional[i] = 0;
        l_pInts[i] = 0;
        l_pFloats[i] = 0.0f;
        l_pObjects[i] = SCRIPT_OBJECT_INVALID;
        l_pVectors[i * 3] = l_pVectors[i * 3 + 1] = l_pVectors[i * 3 + 2] = 0.0f;
    }
    m_parameterBlock = std::move(l_block);
    m_pchParameters.Set(l_pTypes);
    m_psStructureParameterNames.Set(l_pStructNames);
    m_pbOptionalParameters.Set(l_pOptional);
    m_pnOptionalParameterIntegerData.Set(l_pInts);
    m_pfOptionalParameterFloatData.Set(l_pFloats);
    m_psOptionalParameterStringData.Set(l_pStrings);
    m_poidOptionalParameterObjectData.Set(l_pObjects);
    m_pfOptionalParameterVectorData.Set(l_pVectors);
    m_nParameterSpace = l_nSpace;
    return 0;
}

void CScriptCompilerIdListEntry::Clear()
{
    // Field by field: every new entry is cleared first, and most were never used.
    auto l_clearText = [](CTavString& r_sText) {
        if (!r_sText.IsNull()) {
            r_sText = CTavString();
        }
    };
    l_clearText(m_sIdentifier);
    l_clearText(m_sStructureReturnName);
    l_clearText(m_sStringData);
    m_nIdentifierLength = 0;
    m_nIdentifierHash = 0;
    m_nIdentifierType = SCRIPT_IDENTIFIER_CONSTANT;
    m_nReturnType = 0;
    m_bImplementationInPlace = 0;
    m_nIntegerData = 0;
    m_fFloatData = 0.0f;
    m_fVectorData[0] = m_fVectorData[1] = m_fVectorData[2] = 0.0f;
    m_nIdIdentifier = -1;
    m_nParameters = 0;
    m_nNonOptionalParameters = 0;
    if (m_nParameterSpace != 0) {
        m_parameterBlock = CParameterBlock();
        m_pchParameters.Set(nullptr);
        m_psStructureParameterNames.Set(nullptr);
        m_pbOptionalParameters.Set(nullptr);
        m_pnOptionalParameterIntegerData.Set(nullptr);
        m_pfOptionalParameterFloatData.Set(nullptr);
        m_psOptionalParameterStringData.Set(nullptr);
        m_poidOptionalParameterObjectData.Set(nullptr);
        m_pfOptionalParameterVectorData.Set(nullptr);
        m_nParameterSpace = 0;
    }
    m_nBinaryStartLocation = -1;
    m_nBinaryEndLocation = -1;
    m_nBinaryDestinationStart = -1;
    m_nBinaryDestinationFinish = -1;
}

CScriptCompilerIdListEntry* CScriptCompilerIdList::MakeBlock(size_t a_nBlock)
{
    if (a_nBlock >= m_blocks.size()) {
        // Doubling keeps the growth of a long list cheap; the blocks themselves never move.
        m_blocks.resize(std::max(a_nBlock + 1, m_blocks.size() * 2));
    }
    m_blocks[a_nBlock] = std::make_unique<CScriptCompilerIdListEntry[]>(kBlockEntries);
    return m_blocks[a_nBlock].get();
}

const CScriptCompilerIdListEntry& CScriptCompilerIdList::UnusedEntry()
{
    static const CScriptCompilerIdListEntry s_unused;
    return s_unused;
}
