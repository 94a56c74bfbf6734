#include "scriptcompiler/scriptparsetree.h"

#include <type_traits>

// Blocks are dropped without visiting their nodes.
static_assert(std::is_trivially_destructible_v<CScriptParseTreeNode>);

const CTavString* CScriptNodeTextPool::Intern(const char* a_pText, int32_t a_nLength)
{
    const std::string_view l_key(a_pText, a_nLength > 0 ? static_cast<size_t>(a_nLength) : 0);
    const auto l_it = m_texts.find(l_key);
    if (l_it != m_texts.end()) {
        return l_it->second.get();
    }
    auto l_pText = std::make_unique<CTavString>(a_pText, static_cast<int>(l_key.size()));
    const CTavString* l_pResult = l_pText.get();
    m_texts.emplace(std::string(l_key), std::move(l_pText));
    return l_pResult;
}

const CTavString* CScriptNodeTextPool::Copy(const CTavString& a_sText)
{
    m_copies.push_back(std::make_unique<CTavString>(a_sText));
    return m_copies.back().get();
}

void CScriptNodeTextPool::Clear()
{
    m_texts.clear();
    m_copies.clear();
}
