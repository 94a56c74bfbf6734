// Fuzz target for the spelling checker: the texts a module maker types into a field, and the
// dictionary files it opens.
//
// The first byte chooses the dictionary: one small dictionary of our own in each of four
// encodings (UTF-8, ISO8859-1, ISO8859-15, KOI8-R; written once at the start), so that typed text
// also passes the conversion into and out of a dictionary's own encoding. The rest is a text
// checked against it, with the Change All list built from the text's own word pairs. The
// dictionaries themselves are installed system files, not outside input: they are ours here.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the words found lie inside the text, in order, without overlap, each beginning and ending
//      with a letter (an ASCII letter, a digit or a byte of a multi-byte sequence), never with an
//      apostrophe;
//   2. with no Change All entry the silent check hands the text back unchanged, and it never counts
//      more misspelled words than the text has words;
//   3. a word put on the Ignore All list is spelled right afterwards; clearing the lists empties
//      both.
//
// Seeds: fuzz/corpus/spelldictionary.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/spell.h"

using qdv::fuzz::Check;

namespace {

bool IsLetter(unsigned char a_c)
{
    return (a_c >= 'a' && a_c <= 'z') || (a_c >= 'A' && a_c <= 'Z') || (a_c >= '0' && a_c <= '9') || a_c >= 0x80;
}

constexpr const char* kEncodings[] = {"UTF-8", "ISO8859-1", "ISO8859-15", "KOI8-R"};

struct Dictionaries {
    qdv::fuzz::KeptInstall install;
    std::unique_ptr<qdv::spell::Checker> checkers[4];
    Dictionaries()
    {
        for (int i = 0; i < 4; ++i) {
            const std::string l_sName = "qd" + std::to_string(i);
            Check(install.WriteFile(l_sName + ".aff", std::string("SET ") + kEncodings[i] +
                                                          "\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n"
                                                          "SFX S Y 1\nSFX S 0 s .\n"));
            Check(install.WriteFile(l_sName + ".dic", "8\nkeep/S\ncellar/S\ngoblin/S\nelder/S\ntorch/S\nyard/S\n"
                                                      "the\nsword/S\n"));
            checkers[i] = qdv::spell::Checker::Open(install.Path(l_sName + ".aff"), install.Path(l_sName + ".dic"));
            Check(checkers[i] != nullptr);
        }
    }
};

void CheckText(qdv::spell::Checker& r_checker, const std::string& a_sText)
{
    const std::vector<qdv::spell::WordSpan> l_words = qdv::spell::FindWords(a_sText);
    size_t l_nEnd = 0;
    for (const qdv::spell::WordSpan& l_word : l_words) {
        Check(l_word.m_nLength > 0 && l_word.m_nOffset >= l_nEnd && l_word.m_nOffset + l_word.m_nLength <= a_sText.size());
        Check(IsLetter(static_cast<unsigned char>(a_sText[l_word.m_nOffset])));
        Check(IsLetter(static_cast<unsigned char>(a_sText[l_word.m_nOffset + l_word.m_nLength - 1])));
        l_nEnd = l_word.m_nOffset + l_word.m_nLength;
    }

    r_checker.ClearTemporaryLists();
    std::string l_sCorrected;
    const int l_nMisspelled = r_checker.CountMisspelled(a_sText, l_sCorrected);
    Check(l_sCorrected == a_sText);
    Check(l_nMisspelled >= 0 && static_cast<size_t>(l_nMisspelled) <= l_words.size());

    // The text's words in pairs: the first of each pair is changed into the second, every third
    // word is ignored; suggestions only for short words, as the dialog asks for one word at a time.
    for (size_t i = 0; i < l_words.size() && i < 16; ++i) {
        const std::string l_sWord = a_sText.substr(l_words[i].m_nOffset, l_words[i].m_nLength);
        if (i % 3 == 2) {
            r_checker.AddIgnoreAll(l_sWord);
            Check(r_checker.Check(l_sWord));
        } else if (i % 2 == 0 && i + 1 < l_words.size()) {
            r_checker.AddChangeAll(l_sWord, a_sText.substr(l_words[i + 1].m_nOffset, l_words[i + 1].m_nLength));
            Check(r_checker.FindChangeAll(l_sWord) != nullptr);
        }
        if (i < 2 && l_sWord.size() <= 24) {
            (void)r_checker.Suggest(l_sWord);
        }
    }
    const int l_nAfter = r_checker.CountMisspelled(a_sText, l_sCorrected);
    Check(l_nAfter >= 0);
    r_checker.ClearTemporaryLists();
    Check(r_checker.GetIgnoreAllCount() == 0 && r_checker.GetChangeAllCount() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // Longer inputs only make the dictionary library's suggestion search slow, never reach more.
    if (a_nSize == 0 || a_nSize > 2048) {
        return 0;
    }
    const std::string l_sRest(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    CheckText(*qdv::fuzz::Kept<Dictionaries>().checkers[a_pData[0] & 3], l_sRest);
    return 0;
}
