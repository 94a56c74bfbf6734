// Fuzz target for the spelling checker: the texts a module maker types into a field, and the
// dictionary files it opens.
//
// The first byte chooses: even, the rest is a text checked against a small dictionary of our own
// (written once at the start), with the Change All list built from the text's own word pairs;
// odd, the rest is cut at its first zero byte into an .aff and a .dic file, which the checker opens
// and asks about a few words.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the words found lie inside the text, in order, without overlap, each beginning and ending
//      with a letter (an ASCII letter, a digit or a byte of a multi-byte sequence), never with an
//      apostrophe;
//   2. with no Change All entry the silent check hands the text back unchanged, and it never counts
//      more misspelled words than the text has words;
//   3. a word put on the Ignore All list is spelled right afterwards; clearing the lists empties
//      both;
//   4. a dictionary that opens answers Check and Suggest for any word without failing.
//
// Seeds: fuzz/corpus/spelldictionary.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

struct Dictionary {
    qdv::fuzz::KeptInstall install;
    std::unique_ptr<qdv::spell::Checker> checker;
    Dictionary()
    {
        Check(install.WriteFile("en_QD.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n"
                                             "SFX S Y 1\nSFX S 0 s .\n"));
        Check(install.WriteFile("en_QD.dic", "8\nkeep/S\ncellar/S\ngoblin/S\nelder/S\ntorch/S\nyard/S\n"
                                             "the\nsword/S\n"));
        checker = qdv::spell::Checker::Open(install.Path("en_QD.aff"), install.Path("en_QD.dic"));
        Check(checker != nullptr);
    }
};

void CheckText(const std::string& a_sText)
{
    qdv::spell::Checker& l_checker = *qdv::fuzz::Kept<Dictionary>().checker;
    const std::vector<qdv::spell::WordSpan> l_words = qdv::spell::FindWords(a_sText);
    size_t l_nEnd = 0;
    for (const qdv::spell::WordSpan& l_word : l_words) {
        Check(l_word.m_nLength > 0 && l_word.m_nOffset >= l_nEnd && l_word.m_nOffset + l_word.m_nLength <= a_sText.size());
        Check(IsLetter(static_cast<unsigned char>(a_sText[l_word.m_nOffset])));
        Check(IsLetter(static_cast<unsigned char>(a_sText[l_word.m_nOffset + l_word.m_nLength - 1])));
        l_nEnd = l_word.m_nOffset + l_word.m_nLength;
    }

    l_checker.ClearTemporaryLists();
    std::string l_sCorrected;
    const int l_nMisspelled = l_checker.CountMisspelled(a_sText, l_sCorrected);
    Check(l_sCorrected == a_sText);
    Check(l_nMisspelled >= 0 && static_cast<size_t>(l_nMisspelled) <= l_words.size());

    // The text's words in pairs: the first of each pair is changed into the second, every third
    // word is ignored; suggestions only for short words, as the dialog asks for one word at a time.
    for (size_t i = 0; i < l_words.size() && i < 16; ++i) {
        const std::string l_sWord = a_sText.substr(l_words[i].m_nOffset, l_words[i].m_nLength);
        if (i % 3 == 2) {
            l_checker.AddIgnoreAll(l_sWord);
            Check(l_checker.Check(l_sWord));
        } else if (i % 2 == 0 && i + 1 < l_words.size()) {
            l_checker.AddChangeAll(l_sWord, a_sText.substr(l_words[i + 1].m_nOffset, l_words[i + 1].m_nLength));
            Check(l_checker.FindChangeAll(l_sWord) != nullptr);
        }
        if (i < 2 && l_sWord.size() <= 24) {
            (void)l_checker.Suggest(l_sWord);
        }
    }
    const int l_nAfter = l_checker.CountMisspelled(a_sText, l_sCorrected);
    Check(l_nAfter >= 0);
    l_checker.ClearTemporaryLists();
    Check(l_checker.GetIgnoreAllCount() == 0 && l_checker.GetChangeAllCount() == 0);
}

void OpenDictionary(const std::string& a_sFiles)
{
    qdv::fuzz::KeptInstall& l_install = qdv::fuzz::Kept<qdv::fuzz::KeptInstall>();
    const size_t l_nCut = std::min(a_sFiles.find('\0'), a_sFiles.size());
    Check(l_install.WriteFile("fuzzed.aff", a_sFiles.substr(0, l_nCut)));
    Check(l_install.WriteFile("fuzzed.dic", l_nCut < a_sFiles.size() ? a_sFiles.substr(l_nCut + 1) : std::string()));
    std::string l_sError;
    const std::unique_ptr<qdv::spell::Checker> l_pChecker =
        qdv::spell::Checker::Open(l_install.Path("fuzzed.aff"), l_install.Path("fuzzed.dic"), &l_sError);
    if (l_pChecker == nullptr) {
        return;
    }
    for (const char* l_pWord : {"keep", "cellars", "goblin's", "Torch", "x"}) {
        (void)l_pChecker->Check(l_pWord);
    }
    (void)l_pChecker->Suggest("celar");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // Longer inputs only make the dictionary library's suggestion search slow, never reach more.
    if (a_nSize == 0 || a_nSize > 2048) {
        return 0;
    }
    const std::string l_sRest(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    if ((a_pData[0] & 1) == 0) {
        CheckText(l_sRest);
    } else {
        OpenDictionary(l_sRest);
    }
    return 0;
}
