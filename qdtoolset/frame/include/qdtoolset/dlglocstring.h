// Localized strings in property dialogs: TQDTLocEdit binds one CTavLocString to a one-line or
// multi-line field (and an optional "..." button) and shows it in the editing language, marked
// while it shows the talk table's own text; TdlgNewEditStringExternal edits the text of any
// language and gender, and EditLocStringModal opens it.
#pragma once

#include <QDialog>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

#include "tavbase/tavlocstring.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TQDTLocEdit : public QObject {
public:
    TQDTLocEdit();
    explicit TQDTLocEdit(QLineEdit* a_pEdit);
    explicit TQDTLocEdit(QPlainTextEdit* a_pMemo);
    ~TQDTLocEdit() override;

    void Reset();
    void AttachEdit(QLineEdit* a_pEdit);
    void AttachMemo(QPlainTextEdit* a_pMemo);
    void AttachButton(QPushButton* a_pButton);
    // Takes a copy and shows its text in the binder's language.
    void SetLocString(const CTavLocString& a_sString);
    const CTavLocString& LocString() const { return m_sLocString; }
    // The field's text, cleaned as the options ask ("CheckBadCharsLoc").
    CTavString GetText() const;
    void SetText(const CTavString& a_sText);
    void UpdateStrRefMark();
    // True when no errors were found.
    bool SpellCheck(bool a_bInteractive);

    int32_t m_nLanguage = 0;
    bool m_bStrRefMark = false;
    bool m_bSpellingMark = false;
    bool m_bGrammarMark = false;
    bool m_bNoAutoCheck = false;
    bool m_bUpdating = false;
    // Called after the dialog of the button was confirmed.
    std::function<void()> m_onDialogConfirmed;

protected:
    // Enter, exit and F7 are handled before the field's own handlers see the event.
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void Detach();
    void ShowString();
    void StoreText();
    void FieldChanged();
    void FieldEnter();
    void FieldExit();
    void ButtonClick();
    // The automatic check; a_bRefocus gives the field the focus again after it.
    void AutoCheck(bool a_bInteractive, bool a_bRefocus);
    QWidget* Field() const;
    void SetFontColor(const QColor& a_color);

    CTavLocString m_sLocString;
    QLineEdit* m_pEdit = nullptr;
    QPlainTextEdit* m_pMemo = nullptr;
    QPushButton* m_pButton = nullptr;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_clicked;
};

class TdlgNewEditStringExternal : public QDialog {
public:
    explicit TdlgNewEditStringExternal(QWidget* a_pOwner);
    // The modal result; Cancel at once without a string. a_pControl, when given, receives the
    // masculine text of the current language on OK.
    int Execute(CTavLocString* a_pString, QWidget* a_pControl, bool a_bFeminine, int32_t a_nLanguage);
    // Execute without the modal loop, for a caller that shows the dialog itself.
    bool Prepare(CTavLocString* a_pString, QWidget* a_pControl, bool a_bFeminine, int32_t a_nLanguage);
    const CTavLocString& WorkingCopy() const { return m_working; }

    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QRadioButton* rbMale = nullptr;
    QRadioButton* rbFemale = nullptr;
    QGroupBox* gbLanguage = nullptr;
    QComboBox* cbLanguage = nullptr;
    QGroupBox* gbStringRef = nullptr;
    QLineEdit* eStrRef = nullptr;
    QPlainTextEdit* StringMemo = nullptr;

private:
    uint8_t Gender() const;
    void StoreMemo(uint8_t a_nGender);
    void Load();
    void GenderClicked(uint8_t a_nBefore);
    void LanguageChanged();
    void StrRefChanged();
    void OkClicked();

    CTavLocString* m_pString = nullptr;
    CTavLocString m_working;
    QWidget* m_pControl = nullptr;
    int32_t m_nLanguage = 0;
    uint8_t m_nGender = 0;
    bool m_bLoading = false;
};

// The dialog over the string; Cancel without showing anything when there is none.
int EditLocStringModal(CTavLocString* a_pString, int32_t a_nLanguage, QWidget* a_pOwner);
