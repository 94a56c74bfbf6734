#include "scriptcompiler/scriptcompileridlist.h"

#include "scriptcompiler/scriptcompilererrors.h"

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

int32_t CScriptCompilerIdListEntry::ExpandParameterSpace()
{
    if (m_nParameterSpace >= kMaxParameters) {
        return SCRIPT_ERROR_TOO_MANY_PARAMETERS;
    }
    const int32_t l_nSpace = m_nParameterSpace == 0 ? 4 : m_nParameterSpace * 2;

    auto l_pTypes = std::make_unique<uint8_t[]>(l_nSpace);
    auto l_pStructNames = std::make_unique<CTavString[]>(l_nSpace);
    auto l_pOptional = std::make_unique<uint8_t[]>(l_nSpace);
    auto l_pInts = std::make_unique<int32_t[]>(l_nSpace);
    auto l_pFloats = std::make_unique<float[]>(l_nSpace);
    auto l_pStrings = std::make_unique<CTavString[]>(l_nSpace);
    auto l_pObjects = std::make_unique<uint32_t[]>(l_nSpace);
    auto l_pVectors = std::make_unique<float[]>(static_cast<size_t>(l_nSpace) * 3);
    for (int32_t i = 0; i < l_nSpace; ++i) {
        l_pObjects[i] = SCRIPT_OBJECT_INVALID;
    }
    for (int32_t i = 0; i < m_nParameters && i < m_nParameterSpace; ++i) {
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
    m_pchParameters = std::move(l_pTypes);
    m_psStructureParameterNames = std::move(l_pStructNames);
    m_pbOptionalParameters = std::move(l_pOptional);
    m_pnOptionalParameterIntegerData = std::move(l_pInts);
    m_pfOptionalParameterFloatData = std::move(l_pFloats);
    m_psOptionalParameterStringData = std::move(l_pStrings);
    m_poidOptionalParameterObjectData = std::move(l_pObjects);
    m_pfOptionalParameterVectorData = std::move(l_pVectors);
    m_nParameterSpace = l_nSpace;
    return 0;
}

void CScriptCompilerIdListEntry::Clear()
{
    *this = CScriptCompilerIdListEntry();
}

CScriptCompilerIdListEntry* CScriptCompilerIdList::MakeBlock(size_t a_nBlock)
{
    m_blocks[a_nBlock] = std::make_unique<CScriptCompilerIdListEntry[]>(kBlockEntries);
    return m_blocks[a_nBlock].get();
}

const CScriptCompilerIdListEntry& CScriptCompilerIdList::UnusedEntry()
{
    static const CScriptCompilerIdListEntry s_unused;
    return s_unused;
}
