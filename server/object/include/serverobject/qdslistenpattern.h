// CQDSListenPattern: one of an object's expressions: a numbered wildcard pattern that spoken text
// is matched against, with the pieces of text the last successful match captured.
//
// Pattern language (letters are lower-cased first unless the case flag is set):
//   plain characters   exactly those characters
//   **                 any text, the shortest first
//   *w *p *a *n *A     one space; one of . ? !; one letter a-z; one digit; one letter or digit
//   a|b                either alternative, the one after '|' tried first
//   ( )                a group, which limits an alternation
// A pattern matches only the whole text. On success the captured pieces are the whole text as
// given, then for each matched part (literals, wildcards; alternations excluded) the text it
// consumed.
//
// Chat is hostile input: texts longer than kMaxTextLength never match, and a match that needs
// more than kMaxMatchWork units of work (node entries plus literal characters compared) gives up
// with no match, so any pattern against any line ends in bounded time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSListenPattern {
public:
    enum : int32_t {
        ERROR_UNOPENED_GROUP = -1000,
        ERROR_UNCLOSED_GROUP = -1001,
        ERROR_EMPTY_ALTERNATIVE = -1002,
        ERROR_TRAILING_STAR = -1003,
        ERROR_UNKNOWN_WILDCARD = -1004,
    };
    enum NodeType : int32_t {
        NODE_LITERAL = 0,
        NODE_ANY = 1,
        NODE_ALTERNATION = 2,
        NODE_JOIN = 3,
        NODE_SPACE = 4,
        NODE_PUNCTUATION = 5,
        NODE_LETTER = 6,
        NODE_DIGIT = 7,
        NODE_ALPHANUMERIC = 8,
        NODE_END = 9,
    };
    static constexpr int32_t kMaxTextLength = 1024;
    static constexpr int64_t kMaxMatchWork = 1000000;

    struct Node {
        int32_t m_nTries = 0;
        NodeType m_nType = NODE_LITERAL;
        int32_t m_nEnd = 0;
        Node* m_pNext = nullptr;
        CTavString m_sLiteral;
        Node* m_pAlternative = nullptr;
    };

    CQDSListenPattern() = default;
    CQDSListenPattern(const CQDSListenPattern&) = delete;
    CQDSListenPattern& operator=(const CQDSListenPattern&) = delete;

    // 1 when the (lower-cased) text equals the stored pattern, 0 when compiled, or an error code;
    // after an error nothing is compiled or stored.
    int32_t SetPattern(const CTavString& a_sPattern);
    // 1 when the whole text matches. With a_bCapture a match replaces the captured pieces; a
    // failed one leaves them.
    int32_t Match(const CTavString& a_sText, int a_bCapture);

    bool IsCompiled() const { return m_pFirst != nullptr; }
    // The i-th captured piece; empty when there is none.
    CTavString GetCapturedText(int32_t a_nIndex) const;

    int32_t m_nNumber = 0;
    CTavArrayList<CTavString> m_lstCaptured;
    int32_t m_bCaseSensitive = 0;
    CTavString m_sPattern;

private:
    Node* NewNode(NodeType a_nType);
    void Clear();

    // Every node of the compiled chain; the chain links point into it.
    std::vector<std::unique_ptr<Node>> m_lstNodes;
    Node* m_pFirst = nullptr;
};
