// The text services of the client's internal object: the word filter over chat text, the removal
// of colour tokens, the check of a name's characters and the emote log line.
#include <cstring>
#include <string>

#include "clientapp/qdclientappinternal.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace client_textfilters {

// The strings a name falls back to when nothing of it is left.
constexpr uint32_t kEmptyNameStrRef = 40138;

// Letters and digits of the plain alphabet only: accented letters end a word.
bool IsWordCharacter(char a_cByte)
{
    const unsigned char l_c = static_cast<unsigned char>(a_cByte);
    return (l_c >= 'A' && l_c <= 'Z') || (l_c >= 'a' && l_c <= 'z') || (l_c >= '0' && l_c <= '9');
}

// The characters a name may hold (Windows-1252); the first 62, letters and digits, are the plain ones.
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.',"
                                   "\xDF\xE9\xC9\xE8\xC8\xC7\xE7\xF9\xD9\xF1\xD1\xE0\xC0\xC4\xE4\xDC\xFC\xD6\xF6"
                                   "_- ()#[]";
constexpr int kPlainNameCharacters = 62;

// -1 for a character outside the list, else its index in it.
int NameCharacterIndex(char a_cByte)
{
    if (a_cByte == '\0') {
        return -1;
    }
    const char* l_pFound = std::strchr(kNameCharacters, a_cByte);
    return l_pFound != nullptr ? static_cast<int>(l_pFound - kNameCharacters) : -1;
}

// Puts a_sReplacement in place of a_nCount bytes from a_nStart.
void ReplaceRange(CTavString& r_sText, int a_nStart, int a_nCount, const CTavString& a_sReplacement)
{
    r_sText = r_sText.Left(a_nStart) + a_sReplacement + r_sText.SubString(a_nStart + a_nCount);
}

struct EmoteText {
    int32_t m_nEmote;
    uint32_t m_nStrRef;
};

constexpr EmoteText kEmoteTexts[] = {
    {6, 110530},  {8, 110529},  {28, 66859}, {29, 66857}, {30, 66864}, {32, 110526}, {33, 110527},
    {34, 703},    {35, 699},    {39, 985},   {41, 66856}, {44, 1010},  {45, 1010},   {46, 1010},
    {47, 110528}, {48, 66860},  {55, 984},   {56, 66861}, {57, 66863}, {58, 4723},   {70, 110525},
    {71, 110524},
};
// Emote 29 has a text of its own for variant 34.
constexpr int32_t kEmoteWithVariant = 29;
constexpr int32_t kEmoteVariant = 34;
constexpr uint32_t kEmoteVariantStrRef = 1069;

}  // namespace client_textfilters

int CQDClientAppInternal::FilterWords(CTavString& r_sText) const
{
    using namespace client_textfilters;
    int l_bFound = 0;
    CTavString l_sLower = r_sText.LowerCase();
    for (const CQDWordFilterEntry& l_entry : m_aWordFilter) {
        const int l_nWordLength = l_entry.m_sWord.GetLength();
        if (l_nWordLength == 0) {
            continue;
        }
        int l_nFrom = 0;
        for (int p = l_sLower.Find(l_entry.m_sWord, l_nFrom); p >= 0; p = l_sLower.Find(l_entry.m_sWord, l_nFrom)) {
            l_bFound = 1;
            const int l_nMatchEnd = p + l_nWordLength;
            int l_nStart = p;
            int l_nEnd = l_nMatchEnd;
            if (l_entry.m_bWholeWords != 0) {
                if ((p > 0 && IsWordCharacter(l_sLower[p - 1])) || IsWordCharacter(l_sLower[l_nMatchEnd])) {
                    l_nFrom = l_nMatchEnd;
                    continue;
                }
            } else {
                while (l_nStart > 0 && IsWordCharacter(l_sLower[l_nStart - 1])) {
                    --l_nStart;
                }
                while (IsWordCharacter(l_sLower[l_nEnd])) {
                    ++l_nEnd;
                }
                const CTavString l_sContaining = l_sLower.SubString(l_nStart, l_nEnd - l_nStart);
                bool l_bAllowed = false;
                for (const CTavString& l_sException : l_entry.m_aExceptions) {
                    l_bAllowed = l_bAllowed || l_sException == l_sContaining;
                }
                if (l_bAllowed) {
                    // From the end of the allowed word: a match right after it is still filtered.
                    l_nFrom = l_nEnd;
                    continue;
                }
            }
            ReplaceRange(r_sText, l_nStart, l_nEnd - l_nStart, l_entry.m_sReplacement);
            ReplaceRange(l_sLower, l_nStart, l_nEnd - l_nStart, l_entry.m_sReplacement);
            // After the replacement: one that holds its own word must not be found again.
            l_nFrom = l_nStart + l_entry.m_sReplacement.GetLength();
        }
    }
    return l_bFound;
}

int CQDClientAppInternal::StripColorTokens(CTavString& r_sText)
{
    using namespace client_textfilters;
    int l_bStripped = 0;
    for (;;) {
        int l_nStart = r_sText.Find(CTavString("<c"));
        if (l_nStart < 0) {
            l_nStart = r_sText.Find(CTavString("</c"));
        }
        if (l_nStart < 0) {
            return l_bStripped;
        }
        l_bStripped = 1;
        const int l_nClose = r_sText.Find('>', l_nStart);
        const int l_nCount = l_nClose >= 0 ? l_nClose - l_nStart + 1 : 3;
        ReplaceRange(r_sText, l_nStart, l_nCount, CTavString());
    }
}

int CQDClientAppInternal::FilterNameCharacters(CTavString& r_sText)
{
    using namespace client_textfilters;
    int l_bRemoved = 0;
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    bool l_bPlainSeen = false;
    int l_nRun = 0;
    // The last counted character; -1 while there is none or a double-byte character came last.
    int l_nLast = -1;
    std::string l_sKept;
    const int l_nLength = r_sText.GetLength();
    for (int i = 0; i < l_nLength; ++i) {
        const char l_c = r_sText[i];
        if (l_bDoubleByte && IsDoubleByteLeadByte(static_cast<unsigned char>(l_c)) && i + 1 < l_nLength) {
            l_sKept += l_c;
            l_sKept += r_sText[i + 1];
            ++i;
            l_nLast = -1;
            l_nRun = 0;
            continue;
        }
        const int l_nIndex = NameCharacterIndex(l_c);
        if (l_nIndex < 0) {
            l_bRemoved = 1;
            continue;
        }
        if (l_nIndex < kPlainNameCharacters) {
            l_bPlainSeen = true;
        } else if (!l_bPlainSeen) {
            l_bRemoved = 1;
            continue;
        }
        const int l_nByte = static_cast<unsigned char>(l_c);
        if (l_nByte != l_nLast) {
            l_nLast = l_nByte;
            l_nRun = 1;
        } else {
            ++l_nRun;
        }
        if (l_nRun == 3) {
            // The run of three keeps one: the second goes with this one.
            l_sKept.pop_back();
            continue;
        }
        if (l_nRun > 3) {
            continue;
        }
        l_sKept += l_c;
    }
    r_sText = CTavString(l_sKept.c_str());
    if (r_sText.IsEmpty()) {
        r_sText = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kEmptyNameStrRef) : CTavString();
        return 0;
    }
    return l_bRemoved;
}

CTavString CQDClientAppInternal::EmoteChatText(int32_t a_nEmote, int32_t a_nVariant)
{
    using namespace client_textfilters;
    for (const EmoteText& l_text : kEmoteTexts) {
        if (l_text.m_nEmote != a_nEmote) {
            continue;
        }
        const uint32_t l_nStrRef =
            a_nEmote == kEmoteWithVariant && a_nVariant == kEmoteVariant ? kEmoteVariantStrRef : l_text.m_nStrRef;
        return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(l_nStrRef) : CTavString();
    }
    return CTavString("Unknown");
}

void CQDClientAppInternal::LogEmote(int32_t a_nEmote, int32_t a_nVariant)
{
    const CTavString l_sEmote = EmoteChatText(a_nEmote, a_nVariant);
    CTavString l_sStamp;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->GetTimeStamp(l_sStamp);
    }
    CTavString l_sLine;
    l_sLine.Format("[EMOTE] [%s] ** %s **", l_sStamp.CStr(), l_sEmote.CStr());
    // A talk-table text may hold line breaks; the log keeps one line per emote.
    std::string l_sOneLine(l_sLine.CStr());
    for (char& r_c : l_sOneLine) {
        if (r_c == '\n' || r_c == '\r') {
            r_c = ' ';
        }
    }
    l_sOneLine += '\n';
    m_clientLog.WriteLine(CTavString(l_sOneLine.c_str()));
}

void CQDClientAppInternal::BuildWordFilter()
{
    if (!m_aWordFilter.empty() || g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return;
    }
    const C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pSwearFilter.get();
    if (l_pTable != nullptr) {
        BuildWordFilterFromTable(*l_pTable);
    }
}

void CQDClientAppInternal::BuildWordFilterFromTable(const C2DA& a_table)
{
    if (!m_aWordFilter.empty()) {
        return;
    }
    const C2DA* l_pTable = &a_table;
    // Every row's allowed longer words; each word takes those that contain it, whatever their row.
    std::vector<CTavString> l_aExceptions;
    CTavString l_sCell;
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        if (l_pTable->GetCTavStringEntry(l_nRow, 3, l_sCell) != 0) {
            l_aExceptions.push_back(l_sCell.LowerCase());
        }
    }
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        if (l_pTable->GetCTavStringEntry(l_nRow, 0, l_sCell) == 0) {
            continue;
        }
        CQDWordFilterEntry l_entry;
        l_entry.m_sWord = l_sCell.LowerCase();
        l_pTable->GetCTavStringEntry(l_nRow, 1, l_entry.m_sReplacement);
        int32_t l_nWhole = 0;
        l_pTable->GetINTEntry(l_nRow, 2, l_nWhole);
        l_entry.m_bWholeWords = l_nWhole > 0 ? 1 : 0;
        for (const CTavString& l_sException : l_aExceptions) {
            if (l_sException.Find(l_entry.m_sWord) >= 0) {
                l_entry.m_aExceptions.push_back(l_sException);
            }
        }
        m_aWordFilter.push_back(l_entry);
    }
}
