/*
 * Splits UTF-8 text into words and checks them against a Hunspell dictionary, with session lists
 * of words to ignore or replace. FindDictionary locates the two dictionary files and Checker::Open
 * loads them into an Impl, noting which encoding the dictionary uses. Words pass through
 * ToDictionary before they reach Hunspell, and suggestions come back through FromDictionary, so
 * callers deal in UTF-8 alone. CountMisspelled ties it together: it walks the spans from
 * FindWords, tries the change-all list first and falls back to Check.
 */
#include "platform/spell.h"

#include <hunspell/hunspell.hxx>
#include <iconv.h>

#include <filesystem>
#include <fstream>

namespace qdv::spell {
namespace spell_detail {

// Counting every byte from 0x80 up as part of a word keeps multi-byte UTF-8 letters whole without
// decoding them. Non-ASCII punctuation therefore also joins the word it touches.
bool IsWordByte(unsigned char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') || (a_c >= 'a' && a_c <= 'z') || (a_c >= '0' && a_c <= '9') || a_c >= 0x80;
}

bool IsDigit(unsigned char a_c)
{
    return a_c >= '0' && a_c <= '9';
}

// Errors land in l_error instead of being thrown, so a missing path or an unreachable folder
// simply gives false. Opening the file as well catches one that exists but may not be read.
bool IsReadableFile(const std::string& a_sPath)
{
    std::error_code l_error;
    if (!std::filesystem::is_regular_file(a_sPath, l_error)) {
        return false;
    }
    std::ifstream l_file(a_sPath, std::ios::binary);
    return l_file.good();
}

// Converts between encodings with iconv; an unconvertible text comes back empty, which no
// dictionary knows, so the word simply counts as misspelled.
std::string Convert(const std::string& a_sFrom, const std::string& a_sTo, std::string_view a_sText)
{
    // iconv_open takes the target encoding first, the reverse of this function's parameter order.
    iconv_t l_cd = iconv_open(a_sTo.c_str(), a_sFrom.c_str());
    if (l_cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string l_sIn(a_sText);
    // Four output bytes for each input byte leave room for growth: "caf\xe9" in Latin-1 is 4
    // bytes, gets a buffer of 20 and fills 5 of them as UTF-8.
    std::string l_sOut(l_sIn.size() * 4 + 4, '\0');
    char* l_pIn = l_sIn.data();
    size_t l_nInLeft = l_sIn.size();
    char* l_pOut = l_sOut.data();
    size_t l_nOutLeft = l_sOut.size();
    const size_t l_nResult = iconv(l_cd, &l_pIn, &l_nInLeft, &l_pOut, &l_nOutLeft);
    // Closed before the result is looked at, so the descriptor is released on the failure path
    // too.
    iconv_close(l_cd);
    if (l_nResult == static_cast<size_t>(-1)) {
        return {};
    }
    // iconv has lowered l_nOutLeft to the unused space, so this trims the padding and leaves just
    // the converted bytes.
    l_sOut.resize(l_sOut.size() - l_nOutLeft);
    return l_sOut;
}

}  // namespace spell_detail

const char* const kInstalledDictionaryFolder = "/usr/share/hunspell";

// Returns byte offsets and lengths into a_sText, in text order and without overlap;
// CountMisspelled relies on that order to copy the gaps between words.
std::vector<WordSpan> FindWords(std::string_view a_sText)
{
    std::vector<WordSpan> l_words;
    size_t l_nPos = 0;
    const size_t l_nSize = a_sText.size();
    while (l_nPos < l_nSize) {
        if (!spell_detail::IsWordByte(static_cast<unsigned char>(a_sText[l_nPos]))) {
            ++l_nPos;
            continue;
        }
        const size_t l_nStart = l_nPos;
        while (l_nPos < l_nSize) {
            const auto l_c = static_cast<unsigned char>(a_sText[l_nPos]);
            if (spell_detail::IsWordByte(l_c)) {
                // An apostrophe stays in the word only with a word byte right after it. "don't
                // 'quoted'" gives {0, 5} and {7, 6}: the quote at 6 cannot start a word and the
                // one at 13 has nothing behind it.
                ++l_nPos;
            } else if (l_c == '\'' && l_nPos + 1 < l_nSize &&
                       spell_detail::IsWordByte(static_cast<unsigned char>(a_sText[l_nPos + 1]))) {
                ++l_nPos;
            } else {
                break;
            }
        }
        l_words.push_back({l_nStart, l_nPos - l_nStart});
    }
    return l_words;
}

// Both files must be readable for success; otherwise the two output paths keep whatever the caller
// had in them. An empty name is refused, since it would look for files called just ".aff" and
// ".dic".
bool FindDictionary(const std::string& a_sFolder, const std::string& a_sName, std::string& r_sAffPath,
                    std::string& r_sDicPath)
{
    const std::filesystem::path l_folder(a_sFolder);
    const std::string l_sAff = (l_folder / (a_sName + ".aff")).string();
    const std::string l_sDic = (l_folder / (a_sName + ".dic")).string();
    if (a_sName.empty() || !spell_detail::IsReadableFile(l_sAff) || !spell_detail::IsReadableFile(l_sDic)) {
        return false;
    }
    r_sAffPath = l_sAff;
    r_sDicPath = l_sDic;
    return true;
}

// The encoding fields are filled in by Open after construction, because the encoding is known only
// once Hunspell has loaded the files.
struct Checker::Impl {
    Impl(const std::string& a_sAff, const std::string& a_sDic) : m_hunspell(a_sAff.c_str(), a_sDic.c_str()) {}
    Hunspell m_hunspell;
    std::string m_sEncoding;
    bool m_bUtf8 = true;
};

Checker::Checker(std::unique_ptr<Impl> a_pImpl) : m_pImpl(std::move(a_pImpl)) {}

// Defaulted here, where Impl is a complete type, because destroying the unique_ptr to it needs the
// full definition.
Checker::~Checker() = default;

std::unique_ptr<Checker> Checker::Open(const std::string& a_sAffPath, const std::string& a_sDicPath,
                                       std::string* r_pError)
{
    // Hunspell's constructor has no way to report a failure, so both files are tested first. The
    // .aff path comes first and is the one named when both are missing.
    for (const std::string* l_pPath : {&a_sAffPath, &a_sDicPath}) {
        if (!spell_detail::IsReadableFile(*l_pPath)) {
            if (r_pError != nullptr) {
                *r_pError = "no dictionary file " + *l_pPath;
            }
            return nullptr;
        }
    }
    auto l_pImpl = std::make_unique<Impl>(a_sAffPath, a_sDicPath);
    l_pImpl->m_sEncoding = l_pImpl->m_hunspell.get_dict_encoding();
    // A dictionary that names no encoding is treated as UTF-8 and its words skip iconv.
    l_pImpl->m_bUtf8 = l_pImpl->m_sEncoding.empty() || l_pImpl->m_sEncoding == "UTF-8" ||
                       l_pImpl->m_sEncoding == "utf-8" || l_pImpl->m_sEncoding == "UTF8";
    return std::unique_ptr<Checker>(new Checker(std::move(l_pImpl)));
}

std::string Checker::ToDictionary(std::string_view a_sUtf8) const
{
    if (m_pImpl->m_bUtf8) {
        return std::string(a_sUtf8);
    }
    return spell_detail::Convert("UTF-8", m_pImpl->m_sEncoding, a_sUtf8);
}

std::string Checker::FromDictionary(const std::string& a_sText) const
{
    if (m_pImpl->m_bUtf8) {
        return a_sText;
    }
    return spell_detail::Convert(m_pImpl->m_sEncoding, "UTF-8", a_sText);
}

// Words on the ignore list and words with a digit anywhere, such as "x2", pass before Hunspell is
// asked.
bool Checker::Check(std::string_view a_sWord) const
{
    if (a_sWord.empty() || m_ignoreAll.count(a_sWord) != 0) {
        return true;
    }
    for (char l_c : a_sWord) {
        if (spell_detail::IsDigit(static_cast<unsigned char>(l_c))) {
            return true;
        }
    }
    const std::string l_sWord = ToDictionary(a_sWord);
    return !l_sWord.empty() && m_pImpl->m_hunspell.spell(l_sWord);
}

// Keeps Hunspell's order and leaves out suggestions that cannot be expressed in UTF-8. The ignore
// and change lists play no part here.
std::vector<std::string> Checker::Suggest(std::string_view a_sWord) const
{
    std::vector<std::string> l_suggestions;
    const std::string l_sWord = ToDictionary(a_sWord);
    if (l_sWord.empty()) {
        return l_suggestions;
    }
    for (const std::string& l_sSuggestion : m_pImpl->m_hunspell.suggest(l_sWord)) {
        std::string l_sUtf8 = FromDictionary(l_sSuggestion);
        if (!l_sUtf8.empty()) {
            l_suggestions.push_back(std::move(l_sUtf8));
        }
    }
    return l_suggestions;
}

void Checker::AddIgnoreAll(std::string_view a_sWord)
{
    m_ignoreAll.emplace(a_sWord);
}

void Checker::AddChangeAll(std::string_view a_sWord, std::string_view a_sReplacement)
{
    // Adding the same word again replaces its earlier replacement.
    m_changeAll.insert_or_assign(std::string(a_sWord), std::string(a_sReplacement));
}

// The pointer refers to the string inside the list, so it must not be kept across AddChangeAll or
// ClearTemporaryLists.
const std::string* Checker::FindChangeAll(std::string_view a_sWord) const
{
    const auto l_it = m_changeAll.find(a_sWord);
    return l_it == m_changeAll.end() ? nullptr : &l_it->second;
}

void Checker::ClearTemporaryLists()
{
    m_ignoreAll.clear();
    m_changeAll.clear();
}

// Words on the change-all list are replaced without being counted, and the replacement itself is
// not checked. Other words are copied as they stand, whether misspelled or not.
int Checker::CountMisspelled(std::string_view a_sText, std::string& r_sCorrected) const
{
    int l_nMisspelled = 0;
    std::string l_sOut;
    size_t l_nCopied = 0;
    for (const WordSpan& l_span : FindWords(a_sText)) {
        // Copies the blanks and punctuation between the previous word and this one, so everything
        // outside the replaced words is kept byte for byte.
        l_sOut.append(a_sText.substr(l_nCopied, l_span.m_nOffset - l_nCopied));
        const std::string_view l_sWord = a_sText.substr(l_span.m_nOffset, l_span.m_nLength);
        if (const std::string* l_pReplacement = FindChangeAll(l_sWord)) {
            l_sOut.append(*l_pReplacement);
        } else {
            if (!Check(l_sWord)) {
                ++l_nMisspelled;
            }
            l_sOut.append(l_sWord);
        }
        l_nCopied = l_span.m_nOffset + l_span.m_nLength;
    }
    l_sOut.append(a_sText.substr(l_nCopied));
    // Assigned only at the end, so a_sText may be a view of r_sCorrected itself.
    r_sCorrected = std::move(l_sOut);
    return l_nMisspelled;
}

}  // namespace qdv::spell
