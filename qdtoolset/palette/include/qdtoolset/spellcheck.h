// The editor's spelling check over the spell layer (platform/spell.h): one checker for the whole
// program, started by the main window and by the options dialog, with the session's Ignore All and
// Change All lists. A check runs silently (counts only) or interactively: each misspelled word
// shows TdlgSpellCheck, where the user ignores it, changes it or cancels the check.
//
// The dictionary is the installed one of the editor's text language (en_US, fr_FR, de_DE, it_IT,
// es_ES, pl_PL); a missing one switches the check off with a log line, and every check then
// answers that it did not run.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "tavbase/tavstring.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Starts the checker. a_sFolder names the folder of the dictionary files; empty: the installed
// dictionaries. The mode, flag and sub-language are the callers' lexicon choices, kept as given
// (the dictionary itself follows the text language). False, with the check off, when the
// dictionary is missing or refused.
bool SpellCheckInitialize(const CTavString& a_sFolder, int32_t a_nMode, bool a_bFlag, int32_t a_nSubLanguage);
// Lets go of the checker (at shutdown).
void SpellCheckShutdown();
bool IsSpellCheckReady();
// The dictionary a text language uses.
std::string SpellDictionaryName(int32_t a_nLanguage);

// Checks the text; interactively with the check dialog owned by a_pOwner, else silently. True
// when the check ran to its end (false when the checker is off or the user cancelled); then the
// counts are set (grammar errors are never found) and r_sCorrected holds the text with the
// changes made.
bool SpellCheckString(QWidget* a_pOwner, const CTavString& a_sText, bool a_bInteractive, int32_t& r_nSpellingErrors,
                      int32_t& r_nGrammarErrors, CTavString& r_sCorrected);
// The same with the text in and out; r_nMisspelled gets the number of misspelled words. The text
// is changed only when the check ran.
bool SpellCheckText(QWidget* a_pOwner, CTavString& r_sText, bool a_bInteractive, int32_t& r_nMisspelled);
// Empties the Ignore All and Change All lists; false while the checker is off.
bool ClearTemporaryWordLists();
// The lists' sizes, for the options dialog and tests; 0 while the checker is off.
int32_t GetIgnoreAllWordCount();
int32_t GetChangeAllWordCount();

// The dialog of one misspelled word: the word in its line, the suggestions, the replacement.
class TdlgSpellCheck : public QDialog {
public:
    enum Choice { kCancel, kIgnore, kIgnoreAll, kChange, kChangeAll };

    TdlgSpellCheck(QWidget* a_pOwner, const QString& a_sWord, const QString& a_sContext,
                   const QStringList& a_suggestions);
    Choice GetChoice() const { return m_eChoice; }
    QString GetReplacement() const;

    QLabel* lWord = nullptr;
    QLabel* lContext = nullptr;
    QLineEdit* eChangeTo = nullptr;
    QListWidget* lbSuggestions = nullptr;
    QPushButton* bIgnore = nullptr;
    QPushButton* bIgnoreAll = nullptr;
    QPushButton* bChange = nullptr;
    QPushButton* bChangeAll = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void Choose(Choice a_eChoice);

    Choice m_eChoice = kCancel;
};
