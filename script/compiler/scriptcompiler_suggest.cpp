// The name a script most likely meant when it uses one the compiler does not know: the declared
// name with the fewest edits (a letter added, dropped, changed, or two neighbours swapped; a
// difference of case costs nothing), when that is few enough to be a slip and not another name.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "scriptcompiler/scriptcompiler.h"

namespace scriptcompiler_suggest {

// A longer name tolerates more slips; three edits turn most short names into unrelated ones.
int32_t AllowedEdits(int32_t a_nLength)
{
    return std::min(3, a_nLength / 3);
}

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Edits from a to b (optimal string alignment), or a_nLimit + 1 once it is sure to exceed the limit.
int32_t Edits(const char* a, int32_t a_nA, const char* b, int32_t a_nB, int32_t a_nLimit)
{
    if (std::abs(a_nA - a_nB) > a_nLimit) {
        return a_nLimit + 1;
    }
    const size_t l_nWidth = static_cast<size_t>(a_nB) + 1;
    std::vector<int32_t> l_rows(3 * l_nWidth);
    int32_t* l_pTwoBack = l_rows.data();
    int32_t* l_pBack = l_pTwoBack + l_nWidth;
    int32_t* l_pRow = l_pBack + l_nWidth;
    for (int32_t j = 0; j <= a_nB; ++j) {
        l_pBack[j] = j;
    }
    for (int32_t i = 1; i <= a_nA; ++i) {
        l_pRow[0] = i;
        int32_t l_nRowBest = i;
        for (int32_t j = 1; j <= a_nB; ++j) {
            const int32_t l_nChange = SameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
            int32_t l_nCost = std::min({l_pBack[j] + 1, l_pRow[j - 1] + 1, l_pBack[j - 1] + l_nChange});
            if (i > 1 && j > 1 && SameLetter(a[i - 1], b[j - 2]) && SameLetter(a[i - 2], b[j - 1])) {
                l_nCost = std::min(l_nCost, l_pTwoBack[j - 2] + 1);
            }
            l_pRow[j] = l_nCost;
            l_nRowBest = std::min(l_nRowBest, l_nCost);
        }
        if (l_nRowBest > a_nLimit) {
            return a_nLimit + 1;
        }
        std::swap(l_pTwoBack, l_pBack);
        std::swap(l_pBack, l_pRow);
    }
    return std::min(l_pBack[a_nB], a_nLimit + 1);
}

}  // namespace scriptcompiler_suggest

CTavString CScriptCompiler::SuggestName(const CTavString& a_sName, bool a_bCalled) const
{
    namespace suggest = scriptcompiler_suggest;
    const char* l_pName = a_sName.CStr();
    const int32_t l_nLength = a_sName.GetLength();
    const CTavString* l_psBest = nullptr;
    int32_t l_nBest = suggest::AllowedEdits(l_nLength) + 1;
    // Only a better candidate replaces the one found: ties go to the first looked at.
    auto l_consider = [&](const CTavString& a_sCandidate) {
        if (a_sCandidate.IsEmpty() || a_sCandidate == a_sName) {
            return;
        }
        // A name that differs only in case is the best there is, at any length.
        const int32_t l_nLimit = std::max(l_nBest - 1, 0);
        const int32_t l_nEdits =
            suggest::Edits(l_pName, l_nLength, a_sCandidate.CStr(), a_sCandidate.GetLength(), l_nLimit);
        if (l_nEdits <= l_nLimit && (l_psBest == nullptr || l_nEdits < l_nBest)) {
            l_psBest = &a_sCandidate;
            l_nBest = l_nEdits;
        }
    };
    if (!a_bCalled && m_pcVarStackList != nullptr) {
        // The innermost variables first: they are the likelier meaning.
        for (int32_t i = m_nOccupiedVariables; i >= 0; --i) {
            l_consider(m_pcVarStackList[i].m_sVarName);
        }
    }
    if (m_pcIdentifierList.IsOpen()) {
        const int32_t l_nKind = a_bCalled ? SCRIPT_IDENTIFIER_FUNCTION : SCRIPT_IDENTIFIER_CONSTANT;
        for (int32_t i = 0; i < m_nOccupiedIdentifiers; ++i) {
            if (m_pcIdentifierList[i].m_nIdentifierType == l_nKind) {
                l_consider(m_pcIdentifierList[i].m_sIdentifier);
            }
        }
    }
    CTavString l_sSuggestion;
    if (l_psBest != nullptr) {
        l_sSuggestion.Format("; did you mean \"%s\"?", l_psBest->CStr());
    }
    return l_sSuggestion;
}
