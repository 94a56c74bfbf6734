// The spelling checker: one hunspell dictionary (an .aff and a .dic file) plus the two word lists
// a check session builds up, "Ignore All" and "Change All". Texts are UTF-8 throughout; the layer
// converts to the dictionary's own encoding when that is not UTF-8.
//
// Dictionaries are looked for in a folder given by the caller, or among the installed ones
// (/usr/share/hunspell); nothing is loaded from the program's folder. Words are runs of letters,
// digits and inner apostrophes; a run that holds a digit is never checked.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::spell {

// Where the installed dictionaries live.
extern const char* const kInstalledDictionaryFolder;

// One word of a text: byte offset and byte length into the UTF-8 text.
struct WordSpan {
    size_t m_nOffset = 0;
    size_t m_nLength = 0;
    bool operator==(const WordSpan&) const = default;
};

// The words of a text in order. Letters are ASCII letters and every byte of a multi-byte UTF-8
// sequence; an apostrophe belongs to a word only between two letters.
std::vector<WordSpan> FindWords(std::string_view a_sText);

// The .aff and .dic paths of the dictionary a_sName ("en_US") in the folder; false when either
// file is missing.
bool FindDictionary(const std::string& a_sFolder, const std::string& a_sName, std::string& r_sAffPath,
                    std::string& r_sDicPath);

class Checker {
public:
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Opens the dictionary; null with r_pError (optional) saying why when a file is missing or
    // hunspell refuses it.
    static std::unique_ptr<Checker> Open(const std::string& a_sAffPath, const std::string& a_sDicPath,
                                         std::string* r_pError = nullptr);

    // Whether the word is spelled right: known to the dictionary or in the Ignore All list.
    bool Check(std::string_view a_sWord) const;
    // The dictionary's suggestions for a misspelled word, best first.
    std::vector<std::string> Suggest(std::string_view a_sWord) const;

    void AddIgnoreAll(std::string_view a_sWord);
    void AddChangeAll(std::string_view a_sWord, std::string_view a_sReplacement);
    // The Change All replacement of a word; null when there is none.
    const std::string* FindChangeAll(std::string_view a_sWord) const;
    // Empties both lists.
    void ClearTemporaryLists();
    size_t GetIgnoreAllCount() const { return m_ignoreAll.size(); }
    size_t GetChangeAllCount() const { return m_changeAll.size(); }

    // The silent check of a text: applies the Change All list, then counts the words that are
    // still misspelled. r_sCorrected gets the text after the replacements.
    int CountMisspelled(std::string_view a_sText, std::string& r_sCorrected) const;

private:
    struct Impl;
    explicit Checker(std::unique_ptr<Impl> a_pImpl);

    std::string ToDictionary(std::string_view a_sUtf8) const;
    std::string FromDictionary(const std::string& a_sText) const;

    std::unique_ptr<Impl> m_pImpl;
    std::set<std::string, std::less<>> m_ignoreAll;
    std::map<std::string, std::string, std::less<>> m_changeAll;
};

}  // namespace qdv::spell
