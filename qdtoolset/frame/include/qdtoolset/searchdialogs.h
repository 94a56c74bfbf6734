// The find boxes of the script editor and the conversation editor: one instance of each for the
// whole program, made with the editor's other application-lifetime windows, so that the options
// chosen last are offered again. They only collect the options; the editors do the searching.
//
// So far each holds its controls and the accessors the editors read.
#pragma once

#include <QDialog>

#include <QStringList>

#include <cstdint>

#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TdlgScriptSearch : public QDialog {
public:
    explicit TdlgScriptSearch(QWidget* a_pOwner);

    CTavString GetFindText() const;
    bool IsCaseSensitive() const;
    bool IsWholeWord() const;

    QLabel* lSearch = nullptr;
    QComboBox* cbSearch = nullptr;
    QCheckBox* xbCaseSensitive = nullptr;
    QCheckBox* xbWholeWord = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
};

class TdlgConversationSearch : public QDialog {
public:
    explicit TdlgConversationSearch(QWidget* a_pOwner);

    CTavString GetFindText() const;
    CTavString GetReplaceText() const;
    bool IsCaseSensitive() const;
    bool IsWholeWord() const;
    // 0 the current conversation, 1 the open ones, 2 every conversation file; 0 when none is chosen.
    uint8_t GetScope() const;
    // Checks the scope's button; other values change nothing.
    void SetScope(uint8_t a_nScope);
    // Replacing shows the replace text and fixes the scope.
    void SetReplaceMode(bool a_bOn);
    // OK: an empty find text is refused with a message and the dialog stays; otherwise the text
    // moves to the top of the history (once) and the dialog closes with OK.
    void bOKClick();
    // Cancel: the newest history entry comes back into the find box.
    void bCancelClick();
    // One gender at least stays checked: unchecking the last one is refused with a message.
    void xbGenderClick(QCheckBox* a_pBox);
    // The find texts of earlier searches, newest first.
    QStringList History() const;

    QLabel* lSearch = nullptr;
    QComboBox* cbSearch = nullptr;
    QLabel* lReplace = nullptr;
    QComboBox* cbReplace = nullptr;
    QRadioButton* rbCurrentLanguage = nullptr;
    QRadioButton* rbAllLanguages = nullptr;
    QCheckBox* xbMale = nullptr;
    QCheckBox* xbFemale = nullptr;
    QCheckBox* xbCaseSensitive = nullptr;
    QCheckBox* xbWholeWord = nullptr;
    QRadioButton* rbCurrentFile = nullptr;
    QRadioButton* rbCurrentlyOpen = nullptr;
    QRadioButton* rbAllFiles = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
};
