#include "scriptcompiler/scriptparsetree.h"

CScriptParseTreeNode::CScriptParseTreeNode()
    : m_nKind(0),
      m_psStringData(nullptr),
      m_nIntegerData(0),
      m_nIntegerData2(0),
      m_nIntegerData3(0),
      m_nIntegerData4(0),
      m_fFloatData(0.0f),
      m_fVectorData{0.0f, 0.0f, 0.0f},
      m_nFileReference(-1),
      m_nLine(0),
      m_nChar(0),
      m_pLeft(nullptr),
      m_pRight(nullptr),
      m_nResultType(0),
      m_psResultTypeName(nullptr),
      m_nStackPointer(0)
{
}

CScriptParseTreeNode::~CScriptParseTreeNode()
{
    delete m_psStringData;
    delete m_psResultTypeName;
}

void CScriptParseTreeNode::Clear()
{
    delete m_psStringData;
    delete m_psResultTypeName;
    m_psStringData = nullptr;
    m_psResultTypeName = nullptr;
    m_nKind = 0;
    m_nIntegerData = 0;
    m_nIntegerData2 = 0;
    m_nIntegerData3 = 0;
    m_nIntegerData4 = 0;
    m_fFloatData = 0.0f;
    m_fVectorData[0] = m_fVectorData[1] = m_fVectorData[2] = 0.0f;
    m_nFileReference = -1;
    m_nLine = 0;
    m_nChar = 0;
    m_pLeft = nullptr;
    m_pRight = nullptr;
    m_nResultType = 0;
    m_nStackPointer = 0;
}

CScriptParseTreeNodeBlock::CScriptParseTreeNodeBlock() : m_pNextBlock(nullptr) {}

void CScriptParseTreeNodeBlock::ResetNodeBlock()
{
    for (CScriptParseTreeNode& l_node : m_pNodes) {
        l_node.Clear();
    }
}
