/*
 * Keeps one localized string in step with a line edit or memo and offers a modal dialog for its
 * other languages and genders. Typing runs through FieldChanged into the binder's string;
 * ShowString goes the other way with m_bUpdating raised, so its own write is not taken for an
 * edit. An event filter on the field turns focus changes and F7 into spell checks, whose text
 * colour shares the field's palette with the mark for text equal to its talk table entry. The
 * dialog edits a working copy and assigns it to the caller's string on OK.
 */
#include "qdtoolset/dlglocstring.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "platform/prompter.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/tlkstrings.h"

namespace {

// The options' colours are stored as 0x00BBGGRR.
QColor ColorFromOption(int32_t a_nColor)
{
    // The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is dropped.
    return QColor(a_nColor & 0xFF, (a_nColor >> 8) & 0xFF, (a_nColor >> 16) & 0xFF);
}

const TQDTOptions& Options()
{
    // Without global options the defaults stand in, so callers can read settings without a null
    // test. The reference leads to the live options, so a changed setting counts from the next
    // call on.
    static const TQDTOptions s_defaults;
    return g_pQDTOptions != nullptr ? *g_pQDTOptions : s_defaults;
}

// The id travels as combo item data beside the caption that nStrRef fetches, so the entries may be
// sorted freely.
struct LanguageName {
    int32_t nLanguage;
    int32_t nStrRef;
};
constexpr LanguageName kLanguages[] = {{0, 58268}, {1, 58269},   {2, 58270},  {3, 58346},  {4, 58347},
                                       {5, 3094},  {128, 58271}, {130, 3089}, {129, 3091}, {131, 3093}};

}  // namespace

TQDTLocEdit::TQDTLocEdit()
{
    Reset();
}

TQDTLocEdit::TQDTLocEdit(QLineEdit* a_pEdit) : TQDTLocEdit()
{
    AttachEdit(a_pEdit);
}

TQDTLocEdit::TQDTLocEdit(QPlainTextEdit* a_pMemo) : TQDTLocEdit()
{
    AttachMemo(a_pMemo);
}

// Both connections and the event filter are dropped here, before the members they use go away.
TQDTLocEdit::~TQDTLocEdit()
{
    Detach();
    if (m_clicked) {
        disconnect(m_clicked);
    }
}

// Detach has to run while the field pointers are still set, because it finds the filtered widget
// through them. A string reference of -1 stands for none, as UpdateStrRefMark tests it.
void TQDTLocEdit::Reset()
{
    Detach();
    if (m_clicked) {
        disconnect(m_clicked);
    }
    m_pButton = nullptr;
    m_onDialogConfirmed = nullptr;
    m_nLanguage = GetTextLanguage();
    m_bStrRefMark = m_bSpellingMark = m_bGrammarMark = m_bNoAutoCheck = m_bUpdating = false;
    m_sLocString.ClearLocStrings();
    m_sLocString.m_nStringRef = -1;
}

// The pointers are cleared last, since Field() needs them to name the widget that loses the
// filter. The button connection is left alone.
void TQDTLocEdit::Detach()
{
    if (m_changed) {
        disconnect(m_changed);
    }
    if (QWidget* l_pField = Field()) {
        l_pField->removeEventFilter(this);
    }
    m_pEdit = nullptr;
    m_pMemo = nullptr;
}

// At most one of the two pointers is set, because both attach methods detach first. The result is
// null when neither is.
QWidget* TQDTLocEdit::Field() const
{
    return m_pEdit != nullptr ? static_cast<QWidget*>(m_pEdit) : static_cast<QWidget*>(m_pMemo);
}

// A null edit just detaches the former field. Attaching does not display the string; ShowString
// does that.
void TQDTLocEdit::AttachEdit(QLineEdit* a_pEdit)
{
    Detach();
    m_pEdit = a_pEdit;
    if (m_pEdit != nullptr) {
        m_pEdit->installEventFilter(this);
        m_changed = connect(m_pEdit, &QLineEdit::textChanged, this, [this] { FieldChanged(); });
    }
}

void TQDTLocEdit::AttachMemo(QPlainTextEdit* a_pMemo)
{
    Detach();
    m_pMemo = a_pMemo;
    if (m_pMemo != nullptr) {
        m_pMemo->installEventFilter(this);
        m_changed = connect(m_pMemo, &QPlainTextEdit::textChanged, this, [this] { FieldChanged(); });
    }
}

// The former button is disconnected first, or it would go on opening the dialog.
void TQDTLocEdit::AttachButton(QPushButton* a_pButton)
{
    if (m_clicked) {
        disconnect(m_clicked);
    }
    m_pButton = a_pButton;
    if (m_pButton != nullptr) {
        m_clicked = connect(m_pButton, &QPushButton::clicked, this, [this] { ButtonClick(); });
    }
}

// Attach the field beforehand: without one SetText does nothing, and the string stays undisplayed
// until the next ShowString.
void TQDTLocEdit::SetLocString(const CTavLocString& a_sString)
{
    m_sLocString = a_sString;
    ShowString();
}

void TQDTLocEdit::ShowString()
{
    CTavString l_sText;
    m_sLocString.GetString(m_nLanguage, l_sText, 0, 1);
    // Unguarded, the write would reach StoreText through textChanged, which drops the gender 1
    // entry and stores the displayed text under gender 0.
    m_bUpdating = true;
    SetText(l_sText);
    m_bUpdating = false;
    UpdateStrRefMark();
}

CTavString TQDTLocEdit::GetText() const
{
    CTavString l_sText;
    if (m_pEdit != nullptr) {
        l_sText = QStringToTav(m_pEdit->text());
    } else if (m_pMemo != nullptr) {
        l_sText = QStringToTav(m_pMemo->toPlainText());
    }
    // The filter works on the text as read, so the result can differ from what the field displays.
    // With no field attached an empty string goes through it.
    return Options().CheckBadCharsLoc != 0 ? ToPlainText(l_sText) : StripCarriageReturns(l_sText);
}

// Changing the text emits textChanged and so runs FieldChanged; a caller that does not mean an
// edit raises m_bUpdating around this call.
void TQDTLocEdit::SetText(const CTavString& a_sText)
{
    if (m_pEdit != nullptr) {
        m_pEdit->setText(TavToQString(a_sText));
    } else if (m_pMemo != nullptr) {
        m_pMemo->setPlainText(TavToQString(a_sText));
    }
}

// The field holds one text for both genders, so both entries give way to a single one under gender
// 0. Separate wording for gender 1 survives only until this runs.
void TQDTLocEdit::StoreText()
{
    m_sLocString.RemoveString(m_nLanguage, 0);
    m_sLocString.RemoveString(m_nLanguage, 1);
    m_sLocString.AddString(m_nLanguage, GetText(), 0);
}

void TQDTLocEdit::FieldChanged()
{
    if (m_bUpdating) {
        return;
    }
    // An edit drops the mark without a look at the talk table; FieldExit compares again once the
    // text is final.
    m_bStrRefMark = false;
    StoreText();
    // The mark's colours leave with the mark as soon as the text differs.
    if (QWidget* l_pField = Field()) {
        QPalette l_palette = l_pField->palette();
        l_palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        l_pField->setPalette(l_palette);
        // While a spelling mark stands, its text colour stays during typing until the next check
        // decides anew.
        if (m_bNoAutoCheck || (!m_bSpellingMark && !m_bGrammarMark)) {
            SetFontColor(QApplication::palette().color(QPalette::Text));
        }
    }
}

// Covers the automatic checks alone: F7 calls SpellCheck directly and works with AutoSpellCheckLoc
// off or m_bNoAutoCheck set.
void TQDTLocEdit::AutoCheck(bool a_bInteractive, bool a_bRefocus)
{
    const TQDTOptions& l_options = Options();
    if (!m_bNoAutoCheck && l_options.EnableSpellCheck != 0 && l_options.AutoSpellCheckLoc != 0) {
        SpellCheck(a_bInteractive);
        if (a_bRefocus && Field() != nullptr) {
            Field()->setFocus();
        }
    }
}

void TQDTLocEdit::FieldEnter()
{
    // The field being entered keeps the focus whatever the check did meanwhile.
    AutoCheck(Options().InteractiveCheckOnEnterLoc != 0, true);
}

void TQDTLocEdit::FieldExit()
{
    // A field being left takes the focus back only from the check's own dialog: after a silent
    // check the focus goes where the user sent it.
    const bool l_bInteractive = Options().InteractiveCheckOnExitLoc != 0;
    AutoCheck(l_bInteractive, l_bInteractive);
    // Stored after the check, so that corrections made there are kept, and before the mark is
    // worked out from the final text.
    StoreText();
    UpdateStrRefMark();
}

// The filter sees events before the field does and passes them on through the base class, so the
// field still handles its own focus and key events.
bool TQDTLocEdit::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == Field()) {
        switch (a_pEvent->type()) {
        case QEvent::FocusIn:
            FieldEnter();
            break;
        case QEvent::FocusOut:
            FieldExit();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_F7) {
                SpellCheck(true);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(a_pWatched, a_pEvent);
}

// The dialog edits m_sLocString in place. The callback runs after OK, before ShowString, so at
// that moment the field still displays the former text.
void TQDTLocEdit::ButtonClick()
{
    if (EditLocStringModal(&m_sLocString, m_nLanguage, m_pButton) == QDialog::Accepted && m_onDialogConfirmed) {
        m_onDialogConfirmed();
    }
    ShowString();
}

void TQDTLocEdit::SetFontColor(const QColor& a_color)
{
    if (QWidget* l_pField = Field()) {
        QPalette l_palette = l_pField->palette();
        l_palette.setColor(QPalette::Text, a_color);
        l_pField->setPalette(l_palette);
    }
}

// Without a reference the talk table is not asked. The mark owns the background, but yields the
// text colour to a standing spelling mark, so both can be visible together.
void TQDTLocEdit::UpdateStrRefMark()
{
    m_bStrRefMark = m_sLocString.m_nStringRef != -1 && GetText() == GetTlkString(m_sLocString.m_nStringRef);
    QWidget* l_pField = Field();
    if (l_pField == nullptr) {
        return;
    }
    const QPalette l_standard = QApplication::palette();
    QPalette l_palette = l_pField->palette();
    l_palette.setColor(QPalette::Base, l_standard.color(m_bStrRefMark ? QPalette::ToolTipBase : QPalette::Base));
    l_pField->setPalette(l_palette);
    if (m_bNoAutoCheck || (!m_bSpellingMark && !m_bGrammarMark)) {
        SetFontColor(l_standard.color(m_bStrRefMark ? QPalette::ToolTipText : QPalette::Text));
    }
}

// Returns true when no misspelled word was counted, which includes a check that is switched off;
// in that case marks and colours stay as they were.
bool TQDTLocEdit::SpellCheck(bool a_bInteractive)
{
    const TQDTOptions& l_options = Options();
    if (l_options.EnableSpellCheck == 0 || (l_options.CheckSpellingLoc == 0 && l_options.CheckGrammarLoc == 0)) {
        return true;
    }
    CTavString l_sText = GetText();
    int32_t l_nMisspelled = 0;
    bool l_bRan = true;
    if (l_options.CheckSpellingLoc != 0) {
        l_bRan = SpellCheckText(Field(), l_sText, a_bInteractive, l_nMisspelled);
    }
    if (!l_bRan || (!a_bInteractive && l_nMisspelled == 0)) {
        m_bSpellingMark = m_bGrammarMark = false;
    } else {
        // m_bUpdating is left down on purpose of this path: the corrected text must travel through
        // FieldChanged into the string.
        if (a_bInteractive && l_sText != GetText()) {
            SetText(l_sText);
        }
        m_bSpellingMark = l_nMisspelled > 0;
        m_bGrammarMark = false;
    }
    QColor l_color = QApplication::palette().color(QPalette::Text);
    if (m_bSpellingMark && m_bGrammarMark) {
        l_color = ColorFromOption(l_options.TextColorSpellingAndGrammaticalError);
    } else if (m_bSpellingMark) {
        l_color = ColorFromOption(l_options.TextColorSpellingError);
    } else if (m_bGrammarMark) {
        l_color = ColorFromOption(l_options.TextColorGrammaticalError);
    }
    SetFontColor(l_color);
    if (a_bInteractive && l_options.ClearIgnoreChangeAllLists != 0) {
        ClearTemporaryWordLists();
    }
    return l_nMisspelled == 0;
}

TdlgNewEditStringExternal::TdlgNewEditStringExternal(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgNewEditStringExternal");
    setWindowTitle("Edit Localized String");
    OKButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    rbMale = new QRadioButton("Male", this);
    rbFemale = new QRadioButton("Female", this);
    rbMale->setChecked(true);
    gbLanguage = new QGroupBox("Language", this);
    cbLanguage = new QComboBox(gbLanguage);
    gbStringRef = new QGroupBox("String Ref", this);
    eStrRef = new QLineEdit(gbStringRef);
    StringMemo = new QPlainTextEdit(this);
    StringMemo->setObjectName("StringMemo");
    for (const LanguageName& l_language : kLanguages) {
        cbLanguage->addItem(TavToQString(GetTlkString(l_language.nStrRef)), l_language.nLanguage);
    }
    // Sorting moves the language ids along with their captions, so a row number says nothing about
    // the language; Prepare looks the row up with findData.
    cbLanguage->model()->sort(0);
    gbStringRef->hide();

    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pTop = new QHBoxLayout;
    auto* l_pLanguageLayout = new QHBoxLayout(gbLanguage);
    l_pLanguageLayout->addWidget(cbLanguage);
    auto* l_pRefLayout = new QHBoxLayout(gbStringRef);
    l_pRefLayout->addWidget(eStrRef);
    l_pTop->addWidget(gbLanguage, 1);
    l_pTop->addWidget(rbMale);
    l_pTop->addWidget(rbFemale);
    l_pTop->addWidget(gbStringRef);
    l_pLayout->addLayout(l_pTop);
    l_pLayout->addWidget(StringMemo, 1);
    auto* l_pButtons = new QHBoxLayout;
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(OKButton);
    l_pButtons->addWidget(CancelButton);
    l_pLayout->addLayout(l_pButtons);
    setSizeGripEnabled(true);
    resize(420, 260);

    // When clicked arrives the radio button has already switched, while m_nGender still names the
    // gender whose text is in the memo. That old value is what StoreMemo needs.
    connect(rbMale, &QRadioButton::clicked, this, [this] { GenderClicked(m_nGender); });
    connect(rbFemale, &QRadioButton::clicked, this, [this] { GenderClicked(m_nGender); });
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, [this] { LanguageChanged(); });
    // textEdited reports user input but not setText, so StrRefChanged can rewrite the edit without
    // calling itself.
    connect(eStrRef, &QLineEdit::textEdited, this, [this] { StrRefChanged(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Language 0 has one entry for both genders, so it yields 0 whatever button is checked.
uint8_t TdlgNewEditStringExternal::Gender() const
{
    return m_nLanguage == 0 || !rbFemale->isChecked() ? 0 : 1;
}

bool TdlgNewEditStringExternal::Prepare(CTavLocString* a_pString, QWidget* a_pControl, bool a_bFeminine,
                                        int32_t a_nLanguage)
{
    if (a_pString == nullptr) {
        return false;
    }
    m_pString = a_pString;
    m_working = *a_pString;
    m_pControl = a_pControl;
    m_nLanguage = a_nLanguage;
    (a_bFeminine ? rbFemale : rbMale)->setChecked(true);
    rbMale->setEnabled(a_nLanguage != 0);
    rbFemale->setEnabled(a_nLanguage != 0);
    // Gender() reads m_nLanguage and the buttons, so both are set before this.
    m_nGender = Gender();
    // Selecting the row would otherwise run LanguageChanged, which stores the memo's former text
    // into the fresh working copy.
    m_bLoading = true;
    const int l_nIndex = cbLanguage->findData(a_nLanguage);
    if (l_nIndex >= 0) {
        cbLanguage->setCurrentIndex(l_nIndex);
    }
    m_bLoading = false;
    CTavString l_sText;
    m_working.GetString(m_nLanguage, l_sText, m_nGender, 0);
    StringMemo->setPlainText(TavToQString(l_sText));
    eStrRef->setText(QString::number(m_working.m_nStringRef));
    return true;
}

int TdlgNewEditStringExternal::Execute(CTavLocString* a_pString, QWidget* a_pControl, bool a_bFeminine,
                                       int32_t a_nLanguage)
{
    if (!Prepare(a_pString, a_pControl, a_bFeminine, a_nLanguage)) {
        return QDialog::Rejected;
    }
    return qdv::forms::RunModal(this);
}

// An empty memo removes the entry instead of storing an empty one.
void TdlgNewEditStringExternal::StoreMemo(uint8_t a_nGender)
{
    const CTavString l_sText = StripCarriageReturns(QStringToTav(StringMemo->toPlainText()));
    const uint8_t l_nGender = m_nLanguage == 0 ? 0 : a_nGender;
    m_working.RemoveString(m_nLanguage, l_nGender);
    if (!l_sText.IsEmpty()) {
        m_working.AddString(m_nLanguage, l_sText, l_nGender);
    }
}

// m_nGender follows the buttons here, so the next StoreMemo hits the entry now being displayed.
void TdlgNewEditStringExternal::Load()
{
    m_nGender = Gender();
    CTavString l_sText;
    if (m_working.GetString(m_nLanguage, l_sText, m_nGender, 0) == 0) {
        l_sText = CTavString();
    }
    StringMemo->setPlainText(TavToQString(l_sText));
}

void TdlgNewEditStringExternal::GenderClicked(uint8_t a_nBefore)
{
    StoreMemo(a_nBefore);
    Load();
}

void TdlgNewEditStringExternal::LanguageChanged()
{
    if (m_bLoading) {
        return;
    }
    // The memo still belongs to the old language, so it is stored before m_nLanguage changes.
    StoreMemo(m_nGender);
    m_nLanguage = cbLanguage->currentData().toInt();
    rbMale->setEnabled(m_nLanguage != 0);
    rbFemale->setEnabled(m_nLanguage != 0);
    Load();
}

// Clearing the edit sets -1. Text that is no number keeps the former reference: after 12, typing
// "12x" puts 12 back.
void TdlgNewEditStringExternal::StrRefChanged()
{
    StoreMemo(m_nGender);
    const QString l_sText = eStrRef->text().trimmed();
    if (l_sText.isEmpty()) {
        m_working.m_nStringRef = -1;
    } else {
        bool l_bNumber = false;
        const int l_nValue = l_sText.toInt(&l_bNumber);
        if (l_bNumber) {
            m_working.m_nStringRef = l_nValue;
        }
    }
    eStrRef->setText(QString::number(m_working.m_nStringRef));
    Load();
}

// Needs a successful Prepare, since m_pString is written through. The control receives the gender
// 0 text even if gender 1 was being edited.
void TdlgNewEditStringExternal::OkClicked()
{
    StoreMemo(m_nGender);
    CTavString l_sText;
    if (m_pControl != nullptr && m_working.GetString(m_nLanguage, l_sText, 0, 1) != 0) {
        if (auto* l_pEdit = qobject_cast<QLineEdit*>(m_pControl)) {
            l_pEdit->setText(TavToQString(l_sText));
        } else if (auto* l_pMemo = qobject_cast<QPlainTextEdit*>(m_pControl)) {
            l_pMemo->setPlainText(TavToQString(l_sText));
        }
    }
    *m_pString = m_working;
    accept();
}

// No control is passed on, so the caller has to display the changed string itself, as ButtonClick
// does.
int EditLocStringModal(CTavLocString* a_pString, int32_t a_nLanguage, QWidget* a_pOwner)
{
    if (a_pString == nullptr) {
        return QDialog::Rejected;
    }
    TdlgNewEditStringExternal l_dialog(a_pOwner);
    return l_dialog.Execute(a_pString, nullptr, false, a_nLanguage);
}
