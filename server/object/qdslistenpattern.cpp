/*
 * Compiles a small pattern language into a graph of nodes and matches whole texts against it by
 * backtracking. SetPattern parses literals, star wildcards, groups and alternatives into nodes
 * that m_lstNodes owns and raw pointers link, closed by a NODE_END. Match walks that graph from
 * m_pFirst with its own stack and keeps try counts and end offsets inside the nodes, so matches on
 * one object must not overlap. A successful match with capturing on fills m_lstCaptured, which
 * GetCapturedText reads afterwards.
 */
#include "serverobject/qdslistenpattern.h"

#include <string>

namespace qdslistenpattern {

// Changes only the bytes A to Z and keeps the length, so an offset in the result also holds in the
// source text; Match relies on this when it cuts captures.
std::string LowerAscii(const CTavString& a_sText, int32_t a_bKeepCase)
{
    std::string l_sText(a_sText.CStr() != nullptr ? a_sText.CStr() : "",
                        static_cast<size_t>(a_sText.GetLength() > 0 ? a_sText.GetLength() : 0));
    if (a_bKeepCase == 0) {
        for (char& r_c : l_sText) {
            if (r_c >= 'A' && r_c <= 'Z') {
                r_c = static_cast<char>(r_c - 'A' + 'a');
            }
        }
    }
    return l_sText;
}

// Leaves r_nType untouched for an unknown code, so the result must be tested before the type is
// used.
bool WildcardType(char a_cCode, CQDSListenPattern::NodeType& r_nType)
{
    switch (a_cCode) {
    case '*':
        r_nType = CQDSListenPattern::NODE_ANY;
        return true;
    case 'w':
        r_nType = CQDSListenPattern::NODE_SPACE;
        return true;
    case 'p':
        r_nType = CQDSListenPattern::NODE_PUNCTUATION;
        return true;
    case 'a':
        r_nType = CQDSListenPattern::NODE_LETTER;
        return true;
    case 'n':
        r_nType = CQDSListenPattern::NODE_DIGIT;
        return true;
    case 'A':
        r_nType = CQDSListenPattern::NODE_ALPHANUMERIC;
        return true;
    default:
        return false;
    }
}

bool InClass(CQDSListenPattern::NodeType a_nType, char a_c)
{
    const bool l_bLetter = a_c >= 'a' && a_c <= 'z';
    const bool l_bDigit = a_c >= '0' && a_c <= '9';
    switch (a_nType) {
    case CQDSListenPattern::NODE_SPACE:
        return a_c == ' ';
    case CQDSListenPattern::NODE_PUNCTUATION:
        return a_c == '.' || a_c == '?' || a_c == '!';
    case CQDSListenPattern::NODE_LETTER:
        return l_bLetter;
    case CQDSListenPattern::NODE_DIGIT:
        return l_bDigit;
    case CQDSListenPattern::NODE_ALPHANUMERIC:
        return l_bLetter || l_bDigit;
    default:
        return false;
    }
}

// A list of nodes under construction: its first node, the node new ones go behind, and the node
// where its chain continues into what follows it.
struct NodeList {
    // The three pointers borrow nodes from m_lstNodes and are null together while the list is
    // empty.
    CQDSListenPattern::Node* m_pFirst = nullptr;
    CQDSListenPattern::Node* m_pTail = nullptr;
    CQDSListenPattern::Node* m_pLast = nullptr;

    void Append(CQDSListenPattern::Node* a_pNode)
    {
        if (m_pFirst == nullptr) {
            m_pFirst = m_pTail = m_pLast = a_pNode;
            return;
        }
        // Taking over the tail's old successor keeps the way to the join inside an alternative:
        // appending b to X -> J gives X -> b -> J, and m_pLast stays on J.
        a_pNode->m_pNext = m_pTail->m_pNext;
        m_pTail->m_pNext = a_pNode;
        if (m_pTail == m_pLast) {
            m_pLast = a_pNode;
        }
        m_pTail = a_pNode;
    }
};

}  // namespace qdslistenpattern

using namespace qdslistenpattern;

// The returned pointer stays valid while m_lstNodes grows, because only the unique_ptr moves;
// Clear ends the node's life.
CQDSListenPattern::Node* CQDSListenPattern::NewNode(NodeType a_nType)
{
    m_lstNodes.push_back(std::make_unique<Node>());
    m_lstNodes.back()->m_nType = a_nType;
    return m_lstNodes.back().get();
}

void CQDSListenPattern::Clear()
{
    m_lstNodes.clear();
    m_pFirst = nullptr;
    m_sPattern = CTavString();
}

// Returns 0 after compiling, 1 if the same pattern is already compiled, or an error code, after
// which no pattern is compiled. Brackets, star and bar have no escape and so cannot be literal
// text.
int32_t CQDSListenPattern::SetPattern(const CTavString& a_sPattern)
{
    const std::string l_sPattern = LowerAscii(a_sPattern, m_bCaseSensitive);
    const CTavString l_sStored(l_sPattern.c_str());
    if (IsCompiled() && l_sStored == m_sPattern) {
        return 1;
    }
    Clear();
    // One list per open group above the top-level list, so a size of 1 means that no group is
    // open.
    std::vector<NodeList> l_stack(1);
    std::string l_sLiteral;
    int32_t l_nResult = 0;
    // Must run before an operator is handled, or the pending literal would land behind it in the
    // chain.
    auto l_flushLiteral = [&]() {
        if (!l_sLiteral.empty()) {
            Node* l_pNode = NewNode(NODE_LITERAL);
            l_pNode->m_sLiteral = CTavString(l_sLiteral.c_str());
            l_stack.back().Append(l_pNode);
            l_sLiteral.clear();
        }
    };
    for (size_t i = 0; i < l_sPattern.size() && l_nResult == 0; ++i) {
        const char l_c = l_sPattern[i];
        if (l_c != '(' && l_c != ')' && l_c != '*' && l_c != '|') {
            l_sLiteral += l_c;
            continue;
        }
        l_flushLiteral();
        if (l_c == '(') {
            l_stack.emplace_back();
        } else if (l_c == ')') {
            if (l_stack.size() == 1) {
                l_nResult = ERROR_UNOPENED_GROUP;
                break;
            }
            const NodeList l_group = l_stack.back();
            l_stack.pop_back();
            NodeList& r_outer = l_stack.back();
            // An empty group adds no node, so a list holding nothing else still counts as empty.
            if (l_group.m_pFirst == nullptr) {
                continue;
            }
            if (r_outer.m_pFirst == nullptr) {
                r_outer.m_pFirst = l_group.m_pFirst;
                r_outer.m_pTail = r_outer.m_pLast = l_group.m_pLast;
                continue;
            }
            // The outer tail may lead to a join. The group's end has to take over that link before
            // the next line overwrites it.
            l_group.m_pLast->m_pNext = r_outer.m_pTail->m_pNext;
            r_outer.m_pTail->m_pNext = l_group.m_pFirst;
            if (r_outer.m_pTail == r_outer.m_pLast) {
                r_outer.m_pLast = l_group.m_pLast;
            }
            r_outer.m_pTail = l_group.m_pLast;
        } else if (l_c == '*') {
            NodeType l_nType = NODE_ANY;
            if (i + 1 >= l_sPattern.size()) {
                l_nResult = ERROR_TRAILING_STAR;
            } else if (!WildcardType(l_sPattern[++i], l_nType)) {
                l_nResult = ERROR_UNKNOWN_WILDCARD;
            } else {
                l_stack.back().Append(NewNode(l_nType));
            }
        } else {
            NodeList& r_list = l_stack.back();
            // Only the left side must be non-empty. In a| the alternation leads straight to its
            // join, so that branch matches no characters.
            if (r_list.m_pFirst == nullptr) {
                l_nResult = ERROR_EMPTY_ALTERNATIVE;
                break;
            }
            // All that this list holds so far becomes the left branch. For a|b the alternation
            // gets b as m_pNext and a as m_pAlternative, both leading to the join. A further bar
            // makes the old alternation the left branch of a new one, so Match tries a|b|c in the
            // order c, b, a.
            Node* l_pJoin = NewNode(NODE_JOIN);
            r_list.Append(l_pJoin);
            Node* l_pAlternation = NewNode(NODE_ALTERNATION);
            l_pAlternation->m_pAlternative = r_list.m_pFirst;
            l_pAlternation->m_pNext = l_pJoin;
            // m_pLast stays on the final join while m_pTail moves back to the alternation, so the
            // right branch is inserted between the two.
            r_list.m_pFirst = r_list.m_pTail = l_pAlternation;
        }
    }
    if (l_nResult == 0) {
        l_flushLiteral();
        if (l_stack.size() != 1) {
            l_nResult = ERROR_UNCLOSED_GROUP;
        }
    }
    if (l_nResult != 0) {
        Clear();
        return l_nResult;
    }
    Node* l_pEnd = NewNode(NODE_END);
    // An empty pattern consists of the end node alone and matches only an empty text.
    if (l_stack[0].m_pFirst == nullptr) {
        m_pFirst = l_pEnd;
    } else {
        l_stack[0].m_pLast->m_pNext = l_pEnd;
        m_pFirst = l_stack[0].m_pFirst;
    }
    m_sPattern = l_sStored;
    return 0;
}

// Wildcards take as little as they can and grow by one character on each retry. With *n on 42, the
// node takes 4, the end node finds text left over, and the re-entered node takes 2 as well and
// succeeds. A class wildcard thus needs at least one character, while ** may take none.
int32_t CQDSListenPattern::Match(const CTavString& a_sText, int a_bCapture)
{
    if (!IsCompiled() || a_sText.GetLength() > kMaxTextLength) {
        return 0;
    }
    const std::string l_sText = LowerAscii(a_sText, m_bCaseSensitive);
    const int32_t l_nLength = static_cast<int32_t>(l_sText.size());
    // nullptr is the sentinel at the bottom.
    std::vector<Node*> l_stack{nullptr};
    int32_t i = 0;
    int64_t l_nWork = 0;
    bool l_bMatched = false;
    Node* l_pNode = m_pFirst;
    l_pNode->m_nTries = 0;

    enum class Step { Enter, Next, Alternative, Backtrack, Fail, Success };
    Step l_step = Step::Enter;
    while (true) {
        // Bounds the cost of backtracking; running out of budget counts as no match. Literals add
        // their length to the work as well.
        if (++l_nWork > kMaxMatchWork) {
            l_step = Step::Fail;
        }
        if (l_step == Step::Next || l_step == Step::Alternative) {
            Node* l_pFollow = l_step == Step::Next ? l_pNode->m_pNext : l_pNode->m_pAlternative;
            if (l_pFollow == nullptr) {
                l_step = Step::Backtrack;
            } else {
                l_pNode = l_pFollow;
                // Arriving from a predecessor starts the node afresh. Backtracking enters without
                // this reset, so m_nTries tells a first visit from a retry.
                l_pNode->m_nTries = 0;
                l_step = Step::Enter;
            }
        }
        if (l_step == Step::Backtrack) {
            l_step = Step::Fail;
            while (l_stack.back() != nullptr) {
                Node* l_pTop = l_stack.back();
                l_stack.pop_back();
                // Resumes where the popped node stopped. A literal can match in one way only, so
                // it is passed over in favour of an older node.
                i = l_pTop->m_nEnd;
                if (l_pTop->m_nType != NODE_LITERAL) {
                    l_pNode = l_pTop;
                    l_step = Step::Enter;
                    break;
                }
            }
        }
        if (l_step == Step::Fail || l_step == Step::Success) {
            l_bMatched = l_step == Step::Success;
            break;
        }
        // Enter the node.
        ++l_pNode->m_nTries;
        switch (l_pNode->m_nType) {
        case NODE_LITERAL: {
            l_stack.push_back(l_pNode);
            const int32_t l_nLiteral = l_pNode->m_sLiteral.GetLength();
            l_nWork += l_nLiteral;
            if (l_nLiteral <= l_nLength - i && l_sText.compare(static_cast<size_t>(i), static_cast<size_t>(l_nLiteral),
                                                                l_pNode->m_sLiteral.CStr()) == 0) {
                i += l_nLiteral;
                l_pNode->m_nEnd = i;
                l_step = Step::Next;
            } else {
                l_step = Step::Backtrack;
            }
            break;
        }
        case NODE_ANY:
            l_stack.push_back(l_pNode);
            if (l_pNode->m_nTries > 1) {
                if (i >= l_nLength) {
                    l_step = Step::Fail;
                    break;
                }
                ++i;
            }
            l_pNode->m_nEnd = i;
            l_step = Step::Next;
            break;
        case NODE_ALTERNATION:
            // Saves the branching position, so the left branch starts where the right one did. A
            // third visit does not push the node again, and the search moves on to an older one.
            l_pNode->m_nEnd = i;
            if (l_pNode->m_nTries == 1) {
                l_stack.push_back(l_pNode);
                l_step = Step::Next;
            } else if (l_pNode->m_nTries == 2) {
                l_stack.push_back(l_pNode);
                l_step = Step::Alternative;
            } else {
                l_step = Step::Backtrack;
            }
            break;
        case NODE_JOIN:
            l_step = Step::Next;
            break;
        case NODE_END:
            l_step = i == l_nLength ? Step::Success : Step::Backtrack;
            break;
        default:
            if (i >= l_nLength) {
                l_step = Step::Fail;
            } else if (InClass(l_pNode->m_nType, l_sText[static_cast<size_t>(i)])) {
                l_stack.push_back(l_pNode);
                ++i;
                l_pNode->m_nEnd = i;
                l_step = Step::Next;
            } else {
                l_step = Step::Backtrack;
            }
            break;
        }
    }

    // A failed match, or one without a_bCapture, leaves earlier captures as they were.
    if (l_bMatched && a_bCapture != 0) {
        const std::string l_sOriginal(a_sText.CStr() != nullptr ? a_sText.CStr() : "",
                                      static_cast<size_t>(l_nLength));
        m_lstCaptured.SetSize(0);
        m_lstCaptured.Add(a_sText);
        int32_t l_nFrom = 0;
        // Each node on the stack covers the text from the previous end to its own m_nEnd, and
        // literals are captured too. Without case sensitivity, hi *n on Hi 42 stores the whole
        // text, then Hi with its blank, then 42.
        for (size_t k = 1; k < l_stack.size(); ++k) {
            if (l_stack[k]->m_nType == NODE_ALTERNATION) {
                continue;
            }
            const int32_t l_nTo = l_stack[k]->m_nEnd > l_nFrom ? l_stack[k]->m_nEnd : l_nFrom;
            m_lstCaptured.Add(CTavString(
                l_sOriginal.substr(static_cast<size_t>(l_nFrom), static_cast<size_t>(l_nTo - l_nFrom)).c_str()));
            l_nFrom = l_nTo;
        }
    }
    for (const std::unique_ptr<Node>& r_pNode : m_lstNodes) {
        r_pNode->m_nTries = 0;
    }
    return l_bMatched ? 1 : 0;
}

CTavString CQDSListenPattern::GetCapturedText(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_lstCaptured.num) {
        return CTavString();
    }
    return m_lstCaptured[a_nIndex];
}
