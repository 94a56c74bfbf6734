/*
 * Builds two modal-style search boxes in code and hands the user's choices to the caller through
 * plain getters. Each constructor creates its controls, gives each of them an object name and a
 * Tag, and then has the captions replaced from a row table in which the Tag is the index. Typed
 * text leaves as bytes in the code page of the current toolset text language. The script box
 * closes straight from its buttons, while the conversation box puts its own handlers in between to
 * refuse empty text and to maintain a list of earlier searches.
 */
#include "qdtoolset/searchdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

using qdv::forms::LocalizeRow;
using qdv::forms::SetTag;

namespace searchdialogs_cpp {

// Caption rows of the conversation search box, by Tag.
// clang-format off
const LocalizeRow kConversationCaptions[] = {
    {0, -1, -1},      {7260, -1, -1},  {7833, -1, -1},  {10431, -1, -1}, {7349, -1, -1},  {7348, -1, -1},
    {150, -1, -1},    {156, -1, -1},   {157, -1, -1},   {6699, -1, -1},  {7836, -1, -1},  {7895, -1, -1},
    {5197, 7205, 7206}, {67, 7207, 7208}, {7834, -1, -1}, {7347, -1, -1}, {53063, -1, -1}, {53062, -1, -1},
    {53064, -1, -1},
};
// The script search box shares the texts of the conversation search box's find controls.
const LocalizeRow kScriptCaptions[] = {
    {0, -1, -1}, {7260, -1, -1}, {7833, -1, -1}, {6699, -1, -1}, {7836, -1, -1}, {7895, -1, -1},
    {5197, 7205, 7206}, {67, 7207, 7208},
};
// clang-format on

template <class T>
T* Named(T* a_pControl, const char* a_pName, int a_nTag)
{
    // The control comes back with its concrete type, so creating, naming and tagging fit in one
    // expression. Controls without a caption row, such as panels and combo boxes, are given the
    // Tag -1.
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    SetTag(a_pControl, a_nTag);
    return a_pControl;
}

// Makes an editable combo box whose list is changed by code alone. With NoInsert, pressing Enter
// in the field does not add the typed text to the list by itself, which leaves order and
// duplicates to bOKClick.
QComboBox* FindBox(QWidget* a_pParent, const char* a_pName)
{
    QComboBox* l_pBox = Named(new QComboBox(a_pParent), a_pName, -1);
    l_pBox->setEditable(true);
    l_pBox->setInsertPolicy(QComboBox::NoInsert);
    l_pBox->setMinimumWidth(260);
    return l_pBox;
}

// Creates both buttons, hands them back through the reference parameters and wires them to the
// dialog's accept and reject. The returned row has no owner yet, so the caller must add it to a
// layout.
QHBoxLayout* Buttons(QDialog* a_pDialog, QPushButton*& r_pOK, QPushButton*& r_pCancel, int a_nOKTag, int a_nCancelTag)
{
    r_pOK = Named(new QPushButton(QStringLiteral("OK"), a_pDialog), "bOK", a_nOKTag);
    // The default button is the one that Enter presses while the focus is in a text field.
    r_pOK->setDefault(true);
    r_pCancel = Named(new QPushButton(QStringLiteral("Cancel"), a_pDialog), "bCancel", a_nCancelTag);
    QObject::connect(r_pOK, &QPushButton::clicked, a_pDialog, &QDialog::accept);
    QObject::connect(r_pCancel, &QPushButton::clicked, a_pDialog, &QDialog::reject);
    QHBoxLayout* l_pRow = new QHBoxLayout;
    l_pRow->addStretch(1);
    l_pRow->addWidget(r_pOK);
    l_pRow->addWidget(r_pCancel);
    return l_pRow;
}

}  // namespace searchdialogs_cpp

using namespace searchdialogs_cpp;

// The Tags 1 to 7 used here must match the row order of kScriptCaptions: Tag 6, for example, is
// the OK button and picks the row that starts with 5197. Row 0 belongs to no control.
TdlgScriptSearch::TdlgScriptSearch(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgScriptSearch"));
    SetTag(this, 1);
    setWindowTitle(QStringLiteral("Search"));
    QVBoxLayout* l_pLayout = new QVBoxLayout(this);
    QHBoxLayout* l_pFind = new QHBoxLayout;
    lSearch = Named(new QLabel(QStringLiteral("Find What"), this), "lSearch", 2);
    cbSearch = FindBox(this, "cbSearch");
    l_pFind->addWidget(lSearch);
    // The stretch factor of 1 gives all extra width to the field, so the label keeps its size when
    // the box is widened.
    l_pFind->addWidget(cbSearch, 1);
    l_pLayout->addLayout(l_pFind);
    QGroupBox* l_pOther = Named(new QGroupBox(QStringLiteral("Options"), this), "gbOther", 3);
    QVBoxLayout* l_pOtherLayout = new QVBoxLayout(l_pOther);
    xbCaseSensitive = Named(new QCheckBox(QStringLiteral("Case Sensitive"), l_pOther), "xbCaseSensitive", 4);
    xbWholeWord = Named(new QCheckBox(QStringLiteral("Whole Word"), l_pOther), "xbWholeWord", 5);
    l_pOtherLayout->addWidget(xbCaseSensitive);
    l_pOtherLayout->addWidget(xbWholeWord);
    l_pLayout->addWidget(l_pOther);
    l_pLayout->addLayout(Buttons(this, bOK, bCancel, 6, 7));
    // Comes last, when every tagged control exists; the English literals above are the texts
    // present until then.
    LocalizeControls(this, kScriptCaptions, static_cast<int>(std::size(kScriptCaptions)));
}

// Takes what stands in the edit field, whether or not it is in the list. The same text can yield
// different bytes after SetTextLanguage, because the conversion uses the language set at the time
// of the call.
CTavString TdlgScriptSearch::GetFindText() const
{
    return QStringToTav(cbSearch->currentText());
}

bool TdlgScriptSearch::IsCaseSensitive() const
{
    return xbCaseSensitive->isChecked();
}

bool TdlgScriptSearch::IsWholeWord() const
{
    return xbWholeWord->isChecked();
}

// The Tags run from 1 to 18 and index kConversationCaptions. They don't follow the layout: the
// replace label has 14 and the scope group starts at 15, after the buttons with 12 and 13.
TdlgConversationSearch::TdlgConversationSearch(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgConversationSearch"));
    SetTag(this, 1);
    setWindowTitle(QStringLiteral("Search"));
    QVBoxLayout* l_pLayout = new QVBoxLayout(this);
    QWidget* l_pTextPanel = Named(new QWidget(this), "pTextPanel", -1);
    QGridLayout* l_pText = new QGridLayout(l_pTextPanel);
    lSearch = Named(new QLabel(QStringLiteral("Find What"), l_pTextPanel), "lSearch", 2);
    cbSearch = FindBox(l_pTextPanel, "cbSearch");
    lReplace = Named(new QLabel(QStringLiteral("Replace With"), l_pTextPanel), "lReplace", 14);
    cbReplace = FindBox(l_pTextPanel, "cbReplace");
    l_pText->addWidget(lSearch, 0, 0);
    l_pText->addWidget(cbSearch, 0, 1);
    l_pText->addWidget(lReplace, 1, 0);
    l_pText->addWidget(cbReplace, 1, 1);
    l_pLayout->addWidget(l_pTextPanel);

    QWidget* l_pOptions = Named(new QWidget(this), "pOptions", -1);
    QGridLayout* l_pGrid = new QGridLayout(l_pOptions);
    QGroupBox* l_pLanguage = Named(new QGroupBox(QStringLiteral("Language"), l_pOptions), "gbLanguage", 3);
    QVBoxLayout* l_pLanguageLayout = new QVBoxLayout(l_pLanguage);
    // Radio buttons exclude each other among siblings of one parent. Parenting these to their own
    // group box keeps the language choice independent of the scope choice further down.
    rbCurrentLanguage =
        Named(new QRadioButton(QStringLiteral("Current Language"), l_pLanguage), "rbCurrentLanguage", 4);
    rbAllLanguages = Named(new QRadioButton(QStringLiteral("All Languages"), l_pLanguage), "rbAllLanguages", 5);
    rbCurrentLanguage->setChecked(true);
    l_pLanguageLayout->addWidget(rbCurrentLanguage);
    l_pLanguageLayout->addWidget(rbAllLanguages);
    QGroupBox* l_pGender = Named(new QGroupBox(QStringLiteral("Gender"), l_pOptions), "gbGender", 6);
    QVBoxLayout* l_pGenderLayout = new QVBoxLayout(l_pGender);
    xbMale = Named(new QCheckBox(QStringLiteral("Male"), l_pGender), "xbMale", 7);
    xbFemale = Named(new QCheckBox(QStringLiteral("Female"), l_pGender), "xbFemale", 8);
    // Both start checked, which meets the rule that xbGenderClick upholds: at least one gender
    // stays selected.
    xbMale->setChecked(true);
    xbFemale->setChecked(true);
    l_pGenderLayout->addWidget(xbMale);
    l_pGenderLayout->addWidget(xbFemale);
    QGroupBox* l_pOther = Named(new QGroupBox(QStringLiteral("Other"), l_pOptions), "gbOther", 9);
    QVBoxLayout* l_pOtherLayout = new QVBoxLayout(l_pOther);
    xbCaseSensitive = Named(new QCheckBox(QStringLiteral("Case Sensitive"), l_pOther), "xbCaseSensitive", 10);
    xbWholeWord = Named(new QCheckBox(QStringLiteral("Whole Word"), l_pOther), "xbWholeWord", 11);
    l_pOtherLayout->addWidget(xbCaseSensitive);
    l_pOtherLayout->addWidget(xbWholeWord);
    QGroupBox* l_pScope = Named(new QGroupBox(QStringLiteral("Scope"), l_pOptions), "gbScope", 15);
    QVBoxLayout* l_pScopeLayout = new QVBoxLayout(l_pScope);
    rbCurrentFile = Named(new QRadioButton(QStringLiteral("rbCurrentFile"), l_pScope), "rbCurrentFile", 16);
    rbCurrentlyOpen = Named(new QRadioButton(QStringLiteral("rbCurrentlyOpen"), l_pScope), "rbCurrentlyOpen", 17);
    rbAllFiles = Named(new QRadioButton(QStringLiteral("rbAllFiles"), l_pScope), "rbAllFiles", 18);
    rbCurrentFile->setChecked(true);
    l_pScopeLayout->addWidget(rbCurrentFile);
    l_pScopeLayout->addWidget(rbCurrentlyOpen);
    l_pScopeLayout->addWidget(rbAllFiles);
    l_pGrid->addWidget(l_pLanguage, 0, 0);
    l_pGrid->addWidget(l_pGender, 0, 1);
    l_pGrid->addWidget(l_pOther, 1, 0);
    l_pGrid->addWidget(l_pScope, 1, 1);
    l_pLayout->addWidget(l_pOptions);
    l_pLayout->addLayout(Buttons(this, bOK, bCancel, 12, 13));
    // Buttons has already wired both buttons to accept and reject. Without this cut, a click on OK
    // would close the box even with empty text. It has to happen before the new connections, since
    // it removes every link from clicked to this dialog.
    QObject::disconnect(bOK, &QPushButton::clicked, this, nullptr);
    QObject::disconnect(bCancel, &QPushButton::clicked, this, nullptr);
    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    for (QCheckBox* l_pBox : {xbMale, xbFemale}) {
        // The clicked signal comes from the user's action and not from setChecked, so the handler
        // can check a box again without calling itself.
        QObject::connect(l_pBox, &QCheckBox::clicked, this, [this, l_pBox] { xbGenderClick(l_pBox); });
    }
    // The box starts as a plain search, with the replace row hidden and the scope open to choice.
    SetReplaceMode(false);
    LocalizeControls(this, kConversationCaptions, static_cast<int>(std::size(kConversationCaptions)));
}

CTavString TdlgConversationSearch::GetFindText() const
{
    return QStringToTav(cbSearch->currentText());
}

// Reads the field even while SetReplaceMode has hidden it, so the result means something only in
// replace mode.
CTavString TdlgConversationSearch::GetReplaceText() const
{
    return QStringToTav(cbReplace->currentText());
}

bool TdlgConversationSearch::IsCaseSensitive() const
{
    return xbCaseSensitive->isChecked();
}

bool TdlgConversationSearch::IsWholeWord() const
{
    return xbWholeWord->isChecked();
}

// Gives 0 for the current file, 1 for the open files and 2 for all files. These numbers are the
// array positions in SetScope, so both must change together.
uint8_t TdlgConversationSearch::GetScope() const
{
    return rbCurrentlyOpen->isChecked() ? 1 : rbAllFiles->isChecked() ? 2 : 0;
}

// Checking one button unchecks its siblings. A value of 3 or more leaves the present choice as it
// is.
void TdlgConversationSearch::SetScope(uint8_t a_nScope)
{
    QRadioButton* const l_aButtons[] = {rbCurrentFile, rbCurrentlyOpen, rbAllFiles};
    if (a_nScope < 3) {
        l_aButtons[a_nScope]->setChecked(true);
    }
}

// Disabling the scope buttons does not change which one is checked, so GetScope still reports the
// earlier choice in replace mode.
void TdlgConversationSearch::SetReplaceMode(bool a_bOn)
{
    lReplace->setVisible(a_bOn);
    cbReplace->setVisible(a_bOn);
    for (QRadioButton* l_pButton : {rbCurrentFile, rbCurrentlyOpen, rbAllFiles}) {
        l_pButton->setEnabled(!a_bOn);
    }
}

// Accepts the box only with some text to find and moves that text to the top of the list. With the
// entries a, b, c and the text b, the list becomes b, a, c.
void TdlgConversationSearch::bOKClick()
{
    // Copied before the list is touched, because removing the current entry can change the text in
    // the edit field.
    const QString l_sText = cbSearch->currentText();
    if (l_sText.isEmpty()) {
        qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(10428)),
                                              TavToQString(GetTlkString(63838)), qdv::forms::Icon::kError,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return;
    }
    // The match is case-sensitive, so Door and door stay separate entries, while an exact repeat
    // is moved instead of doubled.
    const int l_nOld = cbSearch->findText(l_sText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (l_nOld >= 0) {
        cbSearch->removeItem(l_nOld);
    }
    cbSearch->insertItem(0, l_sText);
    cbSearch->setCurrentIndex(0);
    accept();
}

// Drops text typed since the last accepted search by going back to the top entry, which bOKClick
// keeps as the newest one. With no history the field is emptied.
void TdlgConversationSearch::bCancelClick()
{
    cbSearch->setEditText(cbSearch->count() > 0 ? cbSearch->itemText(0) : QString());
    reject();
}

// The clicked box has already changed state when this runs. If Male is off and the user clears
// Female, both are off, so the message appears and Female is checked again.
void TdlgConversationSearch::xbGenderClick(QCheckBox* a_pBox)
{
    if (!xbMale->isChecked() && !xbFemale->isChecked()) {
        qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(66253)),
                                              TavToQString(GetTlkString(63838)), qdv::forms::Icon::kError,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        a_pBox->setChecked(true);
    }
}

// Lists the accepted searches, newest first; text that is only typed is not among them.
QStringList TdlgConversationSearch::History() const
{
    QStringList l_items;
    for (int i = 0; i < cbSearch->count(); ++i) {
        l_items << cbSearch->itemText(i);
    }
    return l_items;
}
