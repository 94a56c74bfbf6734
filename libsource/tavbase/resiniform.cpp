/*
 * Splits INI text into an array of sections, each with an array of key and value entries, and
 * looks values up by linear search. OnResourceParse hands the resource bytes to ParseText, which
 * runs an IniLineReader over them twice, once to count sections and once to fill them, and then
 * lets AcceptParsedText refuse the result. Pointers returned by the lookups point into
 * m_pSections, so OnResourceRelease or another ParseText ends their life.
 */
#include "tavbase/resiniform.h"

#include <new>

namespace ini_form {

struct IniLine {
    const char* m_pText = nullptr;
    int m_nLength = 0;
};

// Walks the lines of a text: runs of CR and LF separate lines, so no line is empty. A zero byte
// ends the text, as it would for the C string functions the files were written for.
class IniLineReader {
public:
    IniLineReader(const char* a_pText, uint32_t a_nSize) : m_pAt(a_pText), m_pEnd(a_pText + a_nSize)
    {
        for (const char* l_p = a_pText; l_p < m_pEnd; ++l_p) {
            if (*l_p == 0) {
                m_pEnd = l_p;
                break;
            }
        }
    }

    bool Next(IniLine& r_line)
    {
        while (m_pAt < m_pEnd && (*m_pAt == '\r' || *m_pAt == '\n')) {
            ++m_pAt;
        }
        if (m_pAt >= m_pEnd) {
            return false;
        }
        const char* l_pStart = m_pAt;
        while (m_pAt < m_pEnd && *m_pAt != '\r' && *m_pAt != '\n') {
            ++m_pAt;
        }
        const int l_nLength = static_cast<int>(m_pAt - l_pStart);
        r_line.m_pText = l_pStart;
        // An overlong line is cut to kMaxLineLength, but m_pAt already stands behind the whole
        // line, so the tail is dropped and does not come back as a line of its own.
        r_line.m_nLength = l_nLength < CResIniForm::kMaxLineLength ? l_nLength : CResIniForm::kMaxLineLength;
        return true;
    }

private:
    const char* m_pAt;
    const char* m_pEnd;
};

bool IsBlank(char a_c)
{
    return a_c == ' ' || a_c == '\t';
}

int SkipBlanks(const IniLine& a_line)
{
    int i = 0;
    while (i < a_line.m_nLength && IsBlank(a_line.m_pText[i])) {
        ++i;
    }
    return i;
}

// Looser than IsSectionLine: a "[" without a "]" still ends the section before it but opens none,
// so the lines after it are skipped until the next real section line.
bool StartsWithBracket(const IniLine& a_line)
{
    const int i = SkipBlanks(a_line);
    return i < a_line.m_nLength && a_line.m_pText[i] == '[';
}

// A section line and its name: "[" after blanks, then everything up to the first "]".
bool IsSectionLine(const IniLine& a_line, CTavString* r_pName)
{
    // For "  [A]x" l_nOpen is 2 and the "]" is at 4, so the name has 4 - 2 - 1 = 1 character.
    // Blanks inside the brackets stay part of the name.
    const int l_nOpen = SkipBlanks(a_line);
    if (l_nOpen >= a_line.m_nLength || a_line.m_pText[l_nOpen] != '[') {
        return false;
    }
    for (int i = l_nOpen + 1; i < a_line.m_nLength; ++i) {
        if (a_line.m_pText[i] == ']') {
            if (r_pName != nullptr) {
                *r_pName = CTavString(a_line.m_pText + l_nOpen + 1, i - l_nOpen - 1);
            }
            return true;
        }
    }
    return false;
}

CTavString Trimmed(const char* a_pText, int a_nLength)
{
    int l_nStart = 0;
    while (l_nStart < a_nLength && IsBlank(a_pText[l_nStart])) {
        ++l_nStart;
    }
    int l_nEnd = a_nLength;
    // Stopping at l_nStart makes text of nothing but blanks give an empty string rather than a
    // negative length.
    while (l_nEnd > l_nStart && IsBlank(a_pText[l_nEnd - 1])) {
        --l_nEnd;
    }
    return CTavString(a_pText + l_nStart, l_nEnd - l_nStart);
}

}  // namespace ini_form

CResIniForm::CResIniForm() : m_bParsed(0), m_nTextSize(0), m_nSections(0) {}

CResIniForm::~CResIniForm() = default;

int CResIniForm::OnResourceRelease()
{
    m_bParsed = 0;
    m_nTextSize = 0;
    m_pSections.reset();
    m_nSections = 0;
    return 1;
}

int CResIniForm::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    m_nTextSize = m_nSize;
    if (!ParseText(static_cast<const char*>(m_pResource), m_nTextSize) || !AcceptParsedText()) {
        m_nTextSize = 0;
        return 0;
    }
    m_bParsed = 1;
    return 1;
}

bool CResIniForm::ParseText(const char* a_pText, uint32_t a_nSize)
{
    m_pSections.reset();
    m_nSections = 0;

    uint32_t l_nCounted = 0;
    ini_form::IniLineReader l_counter(a_pText, a_nSize);
    ini_form::IniLine l_line;
    while (l_counter.Next(l_line)) {
        if (ini_form::IsSectionLine(l_line, nullptr)) {
            ++l_nCounted;
        }
    }
    if (l_nCounted > 0) {
        m_pSections.reset(new (std::nothrow) CResIniSection[l_nCounted]);
        if (!m_pSections) {
            return false;
        }
    }

    uint32_t l_nStored = 0;
    ini_form::IniLineReader l_reader(a_pText, a_nSize);
    bool l_bHave = l_reader.Next(l_line);
    while (l_bHave) {
        CTavString l_sName;
        if (!ini_form::IsSectionLine(l_line, &l_sName)) {
            l_bHave = l_reader.Next(l_line);
            continue;
        }
        // The section's lines run up to the next line that starts with "[", or the end.
        int32_t l_nLines = 0;
        // Copying the reader copies its two pointers, so counting ahead leaves l_reader at the
        // section's first line for the fill loop below.
        ini_form::IniLineReader l_ahead = l_reader;
        ini_form::IniLine l_next;
        while (l_ahead.Next(l_next) && !ini_form::StartsWithBracket(l_next)) {
            ++l_nLines;
        }
        // Every section line also starts with a bracket, so the look-ahead cannot swallow one and
        // l_nStored stays within the counted array.
        CResIniSection& l_section = m_pSections[l_nStored++];
        l_section.m_sName = l_sName;
        if (l_nLines > 0) {
            l_section.m_pEntries.reset(new (std::nothrow) CResIniEntry[l_nLines]);
            if (!l_section.m_pEntries) {
                return false;
            }
        }
        for (int32_t i = 0; i < l_nLines; ++i) {
            l_reader.Next(l_line);
            // The first "=" splits the line: "a = b=c" has it at index 2, giving key "a" and the 4
            // characters " b=c", trimmed to "b=c".
            for (int l_nEquals = 0; l_nEquals < l_line.m_nLength; ++l_nEquals) {
                if (l_line.m_pText[l_nEquals] == '=') {
                    CResIniEntry& l_entry = l_section.m_pEntries[l_section.m_nEntries++];
                    l_entry.m_sKey = ini_form::Trimmed(l_line.m_pText, l_nEquals);
                    l_entry.m_sValue =
                        ini_form::Trimmed(l_line.m_pText + l_nEquals + 1, l_line.m_nLength - l_nEquals - 1);
                    break;
                }
            }
        }
        m_nSections = l_nStored;
        // An entry is stored only for a line with "=", so a single line without one, even a
        // comment or a line of blanks, fails the whole parse.
        if (l_section.m_nEntries < l_nLines) {
            return false;
        }
        l_bHave = l_reader.Next(l_line);
    }
    m_nSections = l_nStored;
    return l_nStored == l_nCounted;
}

const CResIniSection* CResIniForm::FindSection(const CTavString& a_sSection) const
{
    // With duplicate names the first section in the text wins, and FindValue likewise takes the
    // first matching key.
    for (uint32_t i = 0; i < m_nSections; ++i) {
        if (m_pSections[i].m_sName == a_sSection) {
            return &m_pSections[i];
        }
    }
    return nullptr;
}

const CTavString* CResIniForm::FindValue(const CTavString& a_sSection, const CTavString& a_sKey) const
{
    const CResIniSection* l_pSection = FindSection(a_sSection);
    if (l_pSection == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < l_pSection->m_nEntries; ++i) {
        if (l_pSection->m_pEntries[i].m_sKey == a_sKey) {
            return &l_pSection->m_pEntries[i].m_sValue;
        }
    }
    return nullptr;
}
