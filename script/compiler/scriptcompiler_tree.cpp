// Pooled parse-tree nodes, the compile's file-name table and the parse stack.
#include <unordered_set>
#include <utility>
#include <vector>

#include "scriptcompiler/scriptcompiler.h"

CScriptParseTreeNode* CScriptCompiler::AllocateNodeInNextBlock()
{
    if (m_pCurrentParseTreeNodeBlock == nullptr) {
        m_pParseTreeNodeBlockHead = new CScriptParseTreeNodeBlock();
        m_pCurrentParseTreeNodeBlock = m_pParseTreeNodeBlockHead;
        m_nParseTreeNodeBlockEmptyNodes = CScriptParseTreeNodeBlock::kNodes;
    }
    if (m_nParseTreeNodeBlockEmptyNodes == 0) {
        CScriptParseTreeNodeBlock* l_pNext = m_pCurrentParseTreeNodeBlock->m_pNextBlock;
        if (l_pNext == nullptr) {
            l_pNext = new CScriptParseTreeNodeBlock();
            m_pCurrentParseTreeNodeBlock->m_pNextBlock = l_pNext;
        }
        m_pCurrentParseTreeNodeBlock = l_pNext;
        m_nParseTreeNodeBlockEmptyNodes = CScriptParseTreeNodeBlock::kNodes;
    }
    --m_nParseTreeNodeBlockEmptyNodes;
    // In address order: the nodes made one after the other are read one after the other too.
    return m_pCurrentParseTreeNodeBlock->NewNode(CScriptParseTreeNodeBlock::kNodes - 1 - m_nParseTreeNodeBlockEmptyNodes);
}

int32_t CScriptCompiler::LookUpFileNameIndex()
{
    if (m_nCompileFileLevel <= 0 || m_psCompileFileNames == nullptr) {
        return -1;
    }
    const CTavString& l_sName = m_aIncludeSlots[m_nCompileFileLevel - 1].m_sFileName;
    // Every node of a file asks; the name of a slot that matched before still matches.
    if (m_pFileNameIndexSlot == &l_sName && m_nLastCompileFileName >= 0) {
        m_nNodeFileReference = m_nLastCompileFileName;
        return m_nLastCompileFileName;
    }
    if (m_nLastCompileFileName >= 0 && m_nLastCompileFileName < m_nNumCompileFileNames &&
        m_psCompileFileNames[m_nLastCompileFileName] == l_sName) {
        m_pFileNameIndexSlot = &l_sName;
        m_nNodeFileReference = m_nLastCompileFileName;
        return m_nLastCompileFileName;
    }
    for (int32_t i = 0; i < m_nNumCompileFileNames; ++i) {
        if (m_psCompileFileNames[i].CompareNoCase(l_sName)) {
            m_nLastCompileFileName = i;
            m_pFileNameIndexSlot = &l_sName;
            m_nNodeFileReference = i;
            return i;
        }
    }
    if (m_nNumCompileFileNames >= kMaxCompileFileNames) {
        // The table is full: the node stays without a file and the compile fails at this token.
        m_bCompileFileNamesFull = 1;
        return -1;
    }
    m_psCompileFileNames[m_nNumCompileFileNames] = l_sName;
    m_nLastCompileFileName = m_nNumCompileFileNames;
    m_pFileNameIndexSlot = &l_sName;
    m_nNodeFileReference = m_nNumCompileFileNames;
    return m_nNumCompileFileNames++;
}

void CScriptCompiler::ClearNode(CScriptParseTreeNode* a_pNode)
{
    if (a_pNode != nullptr) {
        a_pNode->Clear();
    }
}

// Iterative, so that a long chain (a.b.c... as an assignment target) cannot exhaust the stack.
CScriptParseTreeNode* CScriptCompiler::DuplicateTree(const CScriptParseTreeNode* a_pTree)
{
    CScriptParseTreeNode* l_pRoot = nullptr;
    std::vector<std::pair<const CScriptParseTreeNode*, CScriptParseTreeNode**>>& l_work = m_aDuplicateWork;
    l_work.clear();
    if (a_pTree != nullptr) {
        l_work.emplace_back(a_pTree, &l_pRoot);
    }
    while (!l_work.empty()) {
        auto [l_pSource, l_ppTarget] = l_work.back();
        l_work.pop_back();
        CScriptParseTreeNode* l_pCopy = AllocateNode();
        l_pCopy->Clear();
        l_pCopy->m_nKind = l_pSource->m_nKind;
        l_pCopy->m_nIntegerData = l_pSource->m_nIntegerData;
        // A constant's value shares its words with the code generator's, of which only the
        // first is copied.
        if (l_pSource->m_nKind == NODE_CONSTANT_VECTOR) {
            for (int k = 0; k < 3; ++k) {
                l_pCopy->m_fVectorData[k] = l_pSource->m_fVectorData[k];
            }
        } else if (l_pSource->m_nKind == NODE_CONSTANT_FLOAT) {
            l_pCopy->m_fFloatData = l_pSource->m_fFloatData;
        } else {
            l_pCopy->m_nIntegerData2 = l_pSource->m_nIntegerData2;
        }
        l_pCopy->m_nFileReference = l_pSource->m_nFileReference;
        l_pCopy->m_nLine = l_pSource->m_nLine;
        l_pCopy->m_nChar = l_pSource->m_nChar;
        l_pCopy->m_nResultType = l_pSource->m_nResultType;
        l_pCopy->m_nStackPointer = l_pSource->m_nStackPointer;
        if (l_pSource->m_psStringData != nullptr) {
            l_pCopy->m_psStringData = m_cNodeTexts.Copy(*l_pSource->m_psStringData);
        }
        if (l_pSource->m_psResultTypeName != nullptr) {
            l_pCopy->m_psResultTypeName = m_cNodeTexts.Copy(*l_pSource->m_psResultTypeName);
        }
        *l_ppTarget = l_pCopy;
        if (l_pSource->m_pLeft != nullptr) {
            l_work.emplace_back(l_pSource->m_pLeft, &l_pCopy->m_pLeft);
        }
        if (l_pSource->m_pRight != nullptr) {
            l_work.emplace_back(l_pSource->m_pRight, &l_pCopy->m_pRight);
        }
    }
    return l_pRoot;
}

int32_t CScriptCompiler::IsInvalidAssignmentTarget(const CScriptParseTreeNode* a_pTree) const
{
    if (a_pTree == nullptr) {
        return 1;
    }
    if (a_pTree->m_nKind == NODE_VARIABLE) {
        return 0;
    }
    if (a_pTree->m_nKind != NODE_STRUCTURE_PART) {
        return 1;
    }
    for (const CScriptParseTreeNode* l_pNode = a_pTree->m_pLeft; l_pNode != nullptr; l_pNode = l_pNode->m_pLeft) {
        if (l_pNode->m_nKind == NODE_VARIABLE) {
            return 0;
        }
    }
    return 1;
}

void CScriptCompiler::AddToGlobalVariableList(CScriptParseTreeNode* a_pDeclaration)
{
    if (m_pGlobalVariableParseTree == nullptr) {
        m_pGlobalVariableParseTree = CreateNode(NODE_GLOBAL_VARIABLES);
        m_pGlobalVariableTail = m_pGlobalVariableParseTree;
    }
    CScriptParseTreeNode* l_pItem = CreateNode(NODE_STATEMENT_ITEM, a_pDeclaration, nullptr);
    if (a_pDeclaration != nullptr) {
        l_pItem->m_nLine = a_pDeclaration->m_nLine;
    }
    // The tail is remembered so that a script with many globals is not quadratic to parse.
    m_pGlobalVariableTail->m_pRight = l_pItem;
    m_pGlobalVariableTail = l_pItem;
}

void CScriptCompiler::DeleteParseTree(int32_t a_nMode, CScriptParseTreeNode* a_pTree)
{
    if (a_pTree == nullptr) {
        return;
    }
    std::unordered_set<const CScriptParseTreeNode*> l_cleared;
    std::vector<CScriptParseTreeNode*> l_work{a_pTree};
    while (!l_work.empty()) {
        CScriptParseTreeNode* l_pNode = l_work.back();
        l_work.pop_back();
        if (l_pNode->m_pLeft != nullptr) {
            l_work.push_back(l_pNode->m_pLeft);
        }
        if (l_pNode->m_pRight != nullptr) {
            l_work.push_back(l_pNode->m_pRight);
        }
        l_pNode->Clear();
        if (a_nMode == 1) {
            l_cleared.insert(l_pNode);
        }
    }
    if (a_nMode == 1) {
        for (int32_t i = 0; i <= m_nSRStackTop; ++i) {
            if (l_cleared.count(m_pSRStack[i].m_pNode) != 0) {
                m_pSRStack[i].m_pNode = nullptr;
            }
            if (l_cleared.count(m_pSRStack[i].m_pReturnTree) != 0) {
                m_pSRStack[i].m_pReturnTree = nullptr;
            }
        }
    }
}

void CScriptCompiler::DeleteStackTrees()
{
    // Every tree is cleared once (a cleared node has no children left to follow), then no entry
    // refers to a tree any more.
    for (int32_t i = 0; i <= m_nSRStackTop; ++i) {
        DeleteParseTree(0, m_pSRStack[i].m_pNode);
        DeleteParseTree(0, m_pSRStack[i].m_pReturnTree);
    }
    for (int32_t i = 0; i <= m_nSRStackTop; ++i) {
        m_pSRStack[i].m_pNode = nullptr;
        m_pSRStack[i].m_pReturnTree = nullptr;
    }
}

void CScriptCompiler::GrowParseStack()
{
    if (m_pSRStack == nullptr) {
        m_pSRStack = std::make_unique<CScriptParseStackEntry[]>(kInitialParseStackSize);
        m_nSRStackEntries = kInitialParseStackSize;
        m_nSRStackTop = -1;
    }
    if (m_nSRStackTop + 2 >= m_nSRStackEntries) {
        const int32_t l_nEntries = m_nSRStackEntries * 2;
        auto l_pStack = std::make_unique<CScriptParseStackEntry[]>(l_nEntries);
        for (int32_t i = 0; i <= m_nSRStackTop; ++i) {
            l_pStack[i] = m_pSRStack[i];
        }
        m_pSRStack = std::move(l_pStack);
        m_nSRStackEntries = l_nEntries;
    }
}

// Clearing the nodes one by one would only touch memory that the next compile builds afresh
// anyway; no entry of the stack and no list keeps pointing into the pool.
void CScriptCompiler::DropCompileTrees()
{
    for (int32_t i = 0; i <= m_nSRStackTop; ++i) {
        m_pSRStack[i].m_pNode = nullptr;
        m_pSRStack[i].m_pReturnTree = nullptr;
    }
    m_pGlobalVariableParseTree = nullptr;
    m_pGlobalVariableTail = nullptr;
    if (m_pParseTreeNodeBlockHead != nullptr) {
        m_pCurrentParseTreeNodeBlock = m_pParseTreeNodeBlockHead;
        m_nParseTreeNodeBlockEmptyNodes = CScriptParseTreeNodeBlock::kNodes;
    }
}
