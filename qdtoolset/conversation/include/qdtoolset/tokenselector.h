// TdlgTokenSelector: picks a text token to insert into a conversation line: a standard token of
// the 2DA "StringTokens" (the game replaces it when the line is shown), with example texts, or a
// highlight tag around a text (action, highlight, skill check).
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// One row of "StringTokens": the token name, its number (row + 1) and its example texts.
class TokenString {
public:
    int ExampleCount() const { return static_cast<int>(m_examples.size()); }
    // Empty outside the range.
    CTavString GetExample(int a_nIndex) const;
    void AddExample(const CTavString& a_sExample) { m_examples.push_back(a_sExample); }

    CTavString text;
    int32_t number = 0;

private:
    std::vector<CTavString> m_examples;
};

class TdlgTokenSelector : public QDialog {
public:
    explicit TdlgTokenSelector(QWidget* a_pOwner);
    ~TdlgTokenSelector() override;

    // The text to insert: "<token>" on the Standard page (empty with no token selected), else the
    // highlight tag of the checked kind around its text.
    CTavString GetTokenText() const;
    void actLoadTokensExecute();
    void actLoadExamplesExecute();
    void actRadioButtonPressExecute();

    const std::vector<std::unique_ptr<TokenString>>& Tokens() const { return m_tokens; }

    QTabWidget* pcMain = nullptr;
    QWidget* tsStandard = nullptr;
    QWidget* tsHighlight = nullptr;
    QListWidget* lbTokens = nullptr;
    QListWidget* lbExamples = nullptr;
    QLabel* lExamples = nullptr;
    QRadioButton* rbHighlightAction = nullptr;
    QRadioButton* rbHighlightSkillCheck = nullptr;
    QRadioButton* rbHighlight = nullptr;
    QLineEdit* eHighlightAction = nullptr;
    QLineEdit* eHighlight = nullptr;
    QComboBox* cbHighlightSkill = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void LoadExamplesFrom2DA(TokenString& r_token, const CTavString& a_s2DA, bool a_bLowerCase,
                             const CTavString& a_sColumn);

    std::vector<std::unique_ptr<TokenString>> m_tokens;
};
