/*
 * Checks the spelling of texts against the dictionary for the current text language, either
 * silently or with a dialog for each unknown word. One checker is shared by the whole program:
 * SpellCheckInitialize opens it, and without it the checks return false and the counts 0.
 * SpellCheckText wraps SpellCheckString, which works on a UTF-8 copy and writes results back only
 * on success. The Ignore All and Change All choices are given to the shared checker, so they can
 * outlast a single text.
 */
#include "qdtoolset/spellcheck.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

#include <memory>

#include "platform/prompter.h"
#include "platform/spell.h"
#include "qdtoolset/qtext.h"

namespace {

// An empty m_pChecker means that spelling is off.
struct SpellState {
    std::unique_ptr<qdv::spell::Checker> m_pChecker;
    int32_t m_nMode = 0;
    bool m_bFlag = false;
    int32_t m_nSubLanguage = 0;
};

// Created on the first call; the functions below reach the state through here.
SpellState& Spell()
{
    static SpellState s_state;
    return s_state;
}

// The text around a word, for the dialog: the whole line it stands in.
QString LineAround(const std::string& a_sText, size_t a_nOffset, size_t a_nLength)
{
    // In "ab\ncd ef" the word "ef" starts at 6. The newline before it is at 2, so the line starts
    // at 3; none follows, so it ends at 8 and "cd ef" is shown.
    size_t l_nStart = a_sText.rfind('\n', a_nOffset);
    l_nStart = l_nStart == std::string::npos ? 0 : l_nStart + 1;
    size_t l_nEnd = a_sText.find('\n', a_nOffset + a_nLength);
    if (l_nEnd == std::string::npos) {
        l_nEnd = a_sText.size();
    }
    return QString::fromUtf8(a_sText.data() + l_nStart, static_cast<qsizetype>(l_nEnd - l_nStart)).trimmed();
}

// The interactive run over a UTF-8 text; false when cancelled.
bool CheckInteractively(QWidget* a_pOwner, qdv::spell::Checker& r_checker, std::string& r_sText, int32_t& r_nMisspelled)
{
    // Byte offset up to which the text is settled. It moves only when a word is replaced.
    size_t l_nFrom = 0;
    for (;;) {
        // The words are looked for again after each change, which moves what follows.
        const std::string_view l_sRest = std::string_view(r_sText).substr(l_nFrom);
        const std::vector<qdv::spell::WordSpan> l_words = qdv::spell::FindWords(l_sRest);
        bool l_bChanged = false;
        for (const qdv::spell::WordSpan& l_span : l_words) {
            // The spans count from the start of the remaining text, so l_nFrom is added to get a
            // position in r_sText.
            const size_t l_nOffset = l_nFrom + l_span.m_nOffset;
            const std::string l_sWord = r_sText.substr(l_nOffset, l_span.m_nLength);
            std::string l_sReplacement;
            // Asked before the dictionary, so a word with a Change All entry is replaced without a
            // dialog and is not added to r_nMisspelled.
            if (const std::string* l_pChangeAll = r_checker.FindChangeAll(l_sWord)) {
                l_sReplacement = *l_pChangeAll;
            } else if (r_checker.Check(l_sWord)) {
                continue;
            } else {
                // Counts the words the user is asked about, including those then ignored.
                ++r_nMisspelled;
                QStringList l_suggestions;
                for (const std::string& l_sSuggestion : r_checker.Suggest(l_sWord)) {
                    l_suggestions << QString::fromUtf8(l_sSuggestion.c_str());
                }
                TdlgSpellCheck l_dialog(a_pOwner, QString::fromUtf8(l_sWord.c_str()),
                                        LineAround(r_sText, l_nOffset, l_sWord.size()), l_suggestions);
                qdv::forms::RunModal(&l_dialog);
                const TdlgSpellCheck::Choice l_eChoice = l_dialog.GetChoice();
                // Earlier replacements stay in r_sText here, but that is the working copy of
                // SpellCheckString, which drops it on false. The caller's text is therefore
                // unchanged.
                if (l_eChoice == TdlgSpellCheck::kCancel) {
                    return false;
                }
                if (l_eChoice == TdlgSpellCheck::kIgnore) {
                    continue;
                }
                if (l_eChoice == TdlgSpellCheck::kIgnoreAll) {
                    r_checker.AddIgnoreAll(l_sWord);
                    continue;
                }
                l_sReplacement = l_dialog.GetReplacement().toUtf8().toStdString();
                if (l_eChoice == TdlgSpellCheck::kChangeAll) {
                    r_checker.AddChangeAll(l_sWord, l_sReplacement);
                }
            }
            // An empty replacement removes the word.
            r_sText.replace(l_nOffset, l_sWord.size(), l_sReplacement);
            // Continues behind the new text, so the replacement is not checked itself. Changing
            // "alot" at 0 to "a lot" moves the start to 5. Words ignored earlier in the pass lie
            // before this point and are not asked about again.
            l_nFrom = l_nOffset + l_sReplacement.size();
            l_bChanged = true;
            // The spans and the view were made from the text before the change and no longer fit
            // it, so the words must be found anew.
            break;
        }
        // A pass without a change has gone through the remaining words, so the run is finished.
        if (!l_bChanged) {
            return true;
        }
    }
}

}  // namespace

// Numbers outside 1 to 5 fall back to US English.
std::string SpellDictionaryName(int32_t a_nLanguage)
{
    switch (a_nLanguage) {
    case 1:
        return "fr_FR";
    case 2:
        return "de_DE";
    case 3:
        return "it_IT";
    case 4:
        return "es_ES";
    case 5:
        return "pl_PL";
    default:
        return "en_US";
    }
}

bool SpellCheckInitialize(const CTavString& a_sFolder, int32_t a_nMode, bool a_bFlag, int32_t a_nSubLanguage)
{
    SpellState& r_state = Spell();
    // Dropped before the new dictionary is looked for, so a failed start leaves spelling off
    // instead of running on with the previous language.
    r_state.m_pChecker.reset();
    r_state.m_nMode = a_nMode;
    r_state.m_bFlag = a_bFlag;
    r_state.m_nSubLanguage = a_nSubLanguage;
    const std::string l_sFolder =
        a_sFolder.IsEmpty() ? std::string(qdv::spell::kInstalledDictionaryFolder) : std::string(a_sFolder.CStr());
    const std::string l_sName = SpellDictionaryName(GetTextLanguage());
    std::string l_sAff;
    std::string l_sDic;
    if (!qdv::spell::FindDictionary(l_sFolder, l_sName, l_sAff, l_sDic)) {
        qWarning("Spelling check off: no dictionary %s in %s", l_sName.c_str(), l_sFolder.c_str());
        return false;
    }
    std::string l_sError;
    r_state.m_pChecker = qdv::spell::Checker::Open(l_sAff, l_sDic, &l_sError);
    if (r_state.m_pChecker == nullptr) {
        qWarning("Spelling check off: %s", l_sError.c_str());
        return false;
    }
    return true;
}

void SpellCheckShutdown()
{
    Spell().m_pChecker.reset();
}

bool IsSpellCheckReady()
{
    return Spell().m_pChecker != nullptr;
}

// Returns false if spelling is off or the user cancels, and then leaves the three output arguments
// as they were.
bool SpellCheckString(QWidget* a_pOwner, const CTavString& a_sText, bool a_bInteractive, int32_t& r_nSpellingErrors,
                      int32_t& r_nGrammarErrors, CTavString& r_sCorrected)
{
    qdv::spell::Checker* l_pChecker = Spell().m_pChecker.get();
    if (l_pChecker == nullptr) {
        return false;
    }
    std::string l_sText = TavToQString(a_sText).toUtf8().toStdString();
    int32_t l_nMisspelled = 0;
    if (a_bInteractive) {
        if (!CheckInteractively(a_pOwner, *l_pChecker, l_sText, l_nMisspelled)) {
            return false;
        }
    } else {
        std::string l_sCorrected;
        // The silent run gets the corrected text from the checker in a separate string, which then
        // takes the place of the input.
        l_nMisspelled = l_pChecker->CountMisspelled(l_sText, l_sCorrected);
        l_sText = std::move(l_sCorrected);
    }
    r_nSpellingErrors = l_nMisspelled;
    // Grammar is not examined, so its count is 0.
    r_nGrammarErrors = 0;
    r_sCorrected = QStringToTav(QString::fromUtf8(l_sText.c_str()));
    return true;
}

// Corrects a text in place. The result goes through a local string, so r_sText changes only if the
// check succeeds.
bool SpellCheckText(QWidget* a_pOwner, CTavString& r_sText, bool a_bInteractive, int32_t& r_nMisspelled)
{
    int32_t l_nGrammar = 0;
    CTavString l_sCorrected;
    if (!SpellCheckString(a_pOwner, r_sText, a_bInteractive, r_nMisspelled, l_nGrammar, l_sCorrected)) {
        return false;
    }
    r_sText = l_sCorrected;
    return true;
}

bool ClearTemporaryWordLists()
{
    if (Spell().m_pChecker == nullptr) {
        return false;
    }
    Spell().m_pChecker->ClearTemporaryLists();
    return true;
}

// A result of 0 can mean an empty list or no checker; IsSpellCheckReady tells them apart.
int32_t GetIgnoreAllWordCount()
{
    return Spell().m_pChecker == nullptr ? 0 : static_cast<int32_t>(Spell().m_pChecker->GetIgnoreAllCount());
}

int32_t GetChangeAllWordCount()
{
    return Spell().m_pChecker == nullptr ? 0 : static_cast<int32_t>(Spell().m_pChecker->GetChangeAllCount());
}

TdlgSpellCheck::TdlgSpellCheck(QWidget* a_pOwner, const QString& a_sWord, const QString& a_sContext,
                               const QStringList& a_suggestions)
    : QDialog(a_pOwner)
{
    setObjectName("dlgSpellCheck");
    setWindowTitle("Spelling");
    auto* l_pGrid = new QGridLayout(this);
    l_pGrid->addWidget(new QLabel("Not in dictionary:", this), 0, 0);
    lWord = new QLabel(a_sWord, this);
    l_pGrid->addWidget(lWord, 0, 1);
    lContext = new QLabel(a_sContext, this);
    lContext->setWordWrap(true);
    l_pGrid->addWidget(lContext, 1, 0, 1, 2);
    l_pGrid->addWidget(new QLabel("Change to:", this), 2, 0);
    // Starts with the first suggestion, or with the word itself so that it can be edited by hand.
    eChangeTo = new QLineEdit(a_suggestions.isEmpty() ? a_sWord : a_suggestions.front(), this);
    l_pGrid->addWidget(eChangeTo, 2, 1);
    lbSuggestions = new QListWidget(this);
    lbSuggestions->addItems(a_suggestions);
    if (!a_suggestions.isEmpty()) {
        lbSuggestions->setCurrentRow(0);
    }
    l_pGrid->addWidget(lbSuggestions, 3, 0, 1, 2);
    // Picking a suggestion copies it to the edit field. The first row is selected before this
    // connection, which is fine because the field already holds that text.
    QObject::connect(lbSuggestions, &QListWidget::currentTextChanged, eChangeTo, &QLineEdit::setText);

    auto* l_pButtons = new QVBoxLayout();
    auto l_add = [this, l_pButtons](const char* a_pText, Choice a_eChoice) {
        auto* l_pButton = new QPushButton(a_pText, this);
        // In a dialog, push buttons are auto-default, so Enter in the edit field would otherwise
        // press one of them.
        l_pButton->setAutoDefault(false);
        QObject::connect(l_pButton, &QPushButton::clicked, this, [this, a_eChoice] { Choose(a_eChoice); });
        l_pButtons->addWidget(l_pButton);
        return l_pButton;
    };
    bIgnore = l_add("&Ignore", kIgnore);
    bIgnoreAll = l_add("I&gnore All", kIgnoreAll);
    bChange = l_add("&Change", kChange);
    bChangeAll = l_add("Change A&ll", kChangeAll);
    bCancel = l_add("Cancel", kCancel);
    l_pButtons->addStretch();
    l_pGrid->addLayout(l_pButtons, 0, 2, 4, 1);
}

// Reads the edit field and not the list, so text typed by the user counts.
QString TdlgSpellCheck::GetReplacement() const
{
    return eChangeTo->text();
}

void TdlgSpellCheck::Choose(Choice a_eChoice)
{
    // Stored before the dialog closes, because the caller reads the choice as soon as the modal
    // run returns.
    m_eChoice = a_eChoice;
    if (a_eChoice == kCancel) {
        reject();
    } else {
        accept();
    }
}
