/*
 * Lets the user pick a text token and hands it back as tagged text. The constructor builds and
 * localizes the widgets, then fills m_tokens from the stringtokens table and the skill box from
 * the skills table. A click on a token lists its examples; those for race and class tokens come
 * from a second table, read on demand and then kept in the token. GetTokenText works out the
 * result from the current tab and the state of the widgets, so it has to be called while the
 * dialog object still exists.
 */
#include "qdtoolset/tokenselector.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace tokenselector_cpp {

// Tags: 2 the dialog, 7 Examples, 8 OK, 9 Cancel, 10 Standard, 11 Highlight, 12 Action, 13 Skill Check.
const qdv::forms::LocalizeRow kTokenLocalizeTable[] = {
    {-1, -1, -1},   {-1, -1, -1},    {7977, -1, -1},    {-1, -1, -1},   {-1, -1, -1},
    {-1, -1, -1},   {-1, -1, -1},    {7983, -1, -1},    {66, 7205, 7206}, {67, 7207, 7208},
    {5835, -1, -1}, {68795, -1, -1}, {68796, -1, -1},   {6598, -1, -1},
};

}  // namespace tokenselector_cpp

using namespace tokenselector_cpp;

// An index outside 0 to ExampleCount() - 1 gives an empty string instead of reading past
// m_examples.
CTavString TokenString::GetExample(int a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < ExampleCount() ? m_examples[static_cast<size_t>(a_nIndex)] : CTavString();
}

TdlgTokenSelector::TdlgTokenSelector(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgTokenSelector");
    setWindowTitle("Select Token");
    // The Tag is the row of kTokenLocalizeTable that belongs to the control, so a changed tag or a
    // row inserted in the table moves the texts to other controls.
    setProperty("Tag", 2);
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName("pcMain");
    l_pLayout->addWidget(pcMain, 1);

    // Made without a parent, since addTab below hands the page to the tab widget, which then owns
    // it.
    tsStandard = new QWidget();
    tsStandard->setObjectName("tsStandard");
    tsStandard->setProperty("Tag", 10);
    auto* l_pStandard = new QHBoxLayout(tsStandard);
    lbTokens = new QListWidget(tsStandard);
    lbTokens->setObjectName("lbTokens");
    l_pStandard->addWidget(lbTokens, 1);
    auto* l_pExamples = new QVBoxLayout();
    lExamples = new QLabel("Examples", tsStandard);
    lExamples->setObjectName("lExamples");
    lExamples->setProperty("Tag", 7);
    lbExamples = new QListWidget(tsStandard);
    lbExamples->setObjectName("lbExamples");
    // Sorted by text, so a row in this list is not the index of the example in the TokenString.
    lbExamples->setSortingEnabled(true);
    l_pExamples->addWidget(lExamples);
    l_pExamples->addWidget(lbExamples, 1);
    l_pStandard->addLayout(l_pExamples, 1);
    pcMain->addTab(tsStandard, "Standard");

    tsHighlight = new QWidget();
    tsHighlight->setObjectName("tsHighlight");
    tsHighlight->setProperty("Tag", 11);
    auto* l_pHighlight = new QGridLayout(tsHighlight);
    rbHighlightAction = new QRadioButton("Action", tsHighlight);
    rbHighlightAction->setObjectName("rbHighlightAction");
    rbHighlightAction->setProperty("Tag", 12);
    // Set before the toggled signals are connected, so the handler does not run here. The skill
    // box is therefore disabled by hand below to match this starting choice.
    rbHighlightAction->setChecked(true);
    rbHighlightSkillCheck = new QRadioButton("Skill Check", tsHighlight);
    rbHighlightSkillCheck->setObjectName("rbHighlightSkillCheck");
    rbHighlightSkillCheck->setProperty("Tag", 13);
    rbHighlight = new QRadioButton("Highlight", tsHighlight);
    rbHighlight->setObjectName("rbHighlight");
    // Shares tag 11 with the tab page, so the button and the page use the same string, 68795.
    rbHighlight->setProperty("Tag", 11);
    eHighlightAction = new QLineEdit(tsHighlight);
    eHighlightAction->setObjectName("eHighlightAction");
    eHighlight = new QLineEdit(tsHighlight);
    eHighlight->setObjectName("eHighlight");
    cbHighlightSkill = new QComboBox(tsHighlight);
    cbHighlightSkill->setObjectName("cbHighlightSkill");
    cbHighlightSkill->setEnabled(false);
    l_pHighlight->addWidget(rbHighlightAction, 0, 0);
    l_pHighlight->addWidget(eHighlightAction, 0, 1);
    l_pHighlight->addWidget(rbHighlightSkillCheck, 1, 0);
    l_pHighlight->addWidget(cbHighlightSkill, 1, 1);
    l_pHighlight->addWidget(rbHighlight, 2, 0);
    l_pHighlight->addWidget(eHighlight, 2, 1);
    l_pHighlight->setRowStretch(3, 1);
    pcMain->addTab(tsHighlight, "Highlight");
    // One change of choice emits toggled twice, from the button going off and the one going on.
    // The handler only reads the final state, so the repeat changes nothing.
    for (QRadioButton* l_pButton : {rbHighlightAction, rbHighlightSkillCheck, rbHighlight}) {
        connect(l_pButton, &QRadioButton::toggled, this, [this] { actRadioButtonPressExecute(); });
    }

    auto* l_pButtons = new QHBoxLayout();
    bOK = new QPushButton("OK", this);
    bOK->setObjectName("bOK");
    bOK->setProperty("Tag", 8);
    bOK->setDefault(true);
    bCancel = new QPushButton("Cancel", this);
    bCancel->setObjectName("bCancel");
    bCancel->setProperty("Tag", 9);
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbTokens, &QListWidget::itemClicked, this, [this] { actLoadExamplesExecute(); });

    // Runs once the tagged controls exist. Tab titles belong to the tab widget and not to the
    // pages, so they are set separately below, by position in the order of the addTab calls.
    LocalizeControls(this, kTokenLocalizeTable, static_cast<int>(std::size(kTokenLocalizeTable)));
    pcMain->setTabText(0, TavToQString(GetTlkString(5835)));
    pcMain->setTabText(1, TavToQString(GetTlkString(68795)));

    std::unique_ptr<C2DA> l_pTokens = LoadToolset2DA("stringtokens");
    const char* const l_strRefColumns[] = {"StrRef1", "StrRef2", "StrRef3", "StrRef4"};
    for (int32_t l_nRow = 0; l_nRow < l_pTokens->m_nNumRows; ++l_nRow) {
        auto l_pToken = std::make_unique<TokenString>();
        // Numbers count from 1, so row 6 becomes token 7 and row 47 becomes token 48.
        // actLoadExamplesExecute picks its special cases by these numbers, which ties it to the
        // row order of the table.
        l_pToken->number = l_nRow + 1;
        l_pTokens->GetCTavStringEntry(l_nRow, CTavString("Token"), l_pToken->text);
        for (const char* l_pColumn : l_strRefColumns) {
            int32_t l_nStrRef = 0;
            l_pTokens->GetINTEntry(l_nRow, CTavString(l_pColumn), l_nStrRef);
            if (l_nStrRef >= 0) {
                l_pToken->AddExample(GetTlkString(l_nStrRef));
            }
        }
        m_tokens.push_back(std::move(l_pToken));
    }
    // Has to follow the loop, because the list is filled from m_tokens.
    actLoadTokensExecute();

    std::unique_ptr<C2DA> l_pSkills = LoadToolset2DA("skills");
    for (int32_t l_nRow = 0; l_nRow < l_pSkills->m_nNumRows; ++l_nRow) {
        int32_t l_nStrRef = 0;
        // Rows without a Name are left out, so a position in the box may differ from the skill's
        // row. GetTokenText uses the text of the entry and not its position.
        if (l_pSkills->GetINTEntry(l_nRow, CTavString("Name"), l_nStrRef) != 0) {
            cbHighlightSkill->addItem(TavToQString(GetTlkString(l_nStrRef)));
        }
    }
    cbHighlightSkill->setCurrentIndex(cbHighlightSkill->count() > 0 ? 0 : -1);
    pcMain->setCurrentWidget(tsStandard);
}

TdlgTokenSelector::~TdlgTokenSelector() = default;

void TdlgTokenSelector::actLoadTokensExecute()
{
    lbTokens->clear();
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        auto* l_pItem = new QListWidgetItem(TavToQString(m_tokens[i]->text), lbTokens);
        // Stores the index into m_tokens with the item, so a click finds its token without
        // comparing texts.
        l_pItem->setData(Qt::UserRole, static_cast<int>(i));
    }
}

// Rebuilds the example list for the current token. With no current item, or an index outside
// m_tokens, the list just stays empty.
void TdlgTokenSelector::actLoadExamplesExecute()
{
    lbExamples->clear();
    QListWidgetItem* l_pItem = lbTokens->currentItem();
    if (l_pItem == nullptr) {
        return;
    }
    const int l_nIndex = l_pItem->data(Qt::UserRole).toInt();
    if (l_nIndex < 0 || static_cast<size_t>(l_nIndex) >= m_tokens.size()) {
        return;
    }
    TokenString& r_token = *m_tokens[static_cast<size_t>(l_nIndex)];
    // These four tokens take their examples from a whole table: 48 and 49 from racialtypes, 7 and
    // 8 from classes, with 49 and 8 in lower case. Once loaded, ExampleCount() is no longer 0, so
    // later clicks reuse the strings.
    if ((r_token.number == 48 || r_token.number == 49) && r_token.ExampleCount() == 0) {
        LoadExamplesFrom2DA(r_token, "racialtypes", r_token.number == 49, "Name");
    } else if ((r_token.number == 7 || r_token.number == 8) && r_token.ExampleCount() == 0) {
        LoadExamplesFrom2DA(r_token, "classes", r_token.number == 8, "Name");
    }
    for (int i = 0; i < r_token.ExampleCount(); ++i) {
        lbExamples->addItem(TavToQString(r_token.GetExample(i)));
    }
}

// Appends one example to r_token for each row whose a_sColumn holds a string reference. It does
// not clear earlier examples, so the caller checks for an empty token first.
void TdlgTokenSelector::LoadExamplesFrom2DA(TokenString& r_token, const CTavString& a_s2DA, bool a_bLowerCase,
                                            const CTavString& a_sColumn)
{
    if (a_s2DA.IsEmpty() || a_sColumn.IsEmpty()) {
        return;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(a_s2DA);
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        int32_t l_nStrRef = 0;
        if (l_pTable->GetINTEntry(l_nRow, a_sColumn, l_nStrRef) != 0) {
            const CTavString l_sName = GetTlkString(l_nStrRef);
            // The detour through QString gives Qt's lower-casing, which also handles letters
            // beyond ASCII.
            r_token.AddExample(a_bLowerCase ? QStringToTav(TavToQString(l_sName).toLower()) : l_sName);
        }
    }
}

void TdlgTokenSelector::actRadioButtonPressExecute()
{
    cbHighlightSkill->setEnabled(rbHighlightSkillCheck->isChecked());
}

// On the Standard tab a selected token "Race" gives "<Race>", and no selection gives an empty
// string. On the other tab the radio buttons choose the form, so "Nods" as an action gives
// "<StartAction>[Nods]</Start>"; an empty edit box still gives the tags around "[]".
CTavString TdlgTokenSelector::GetTokenText() const
{
    CTavString l_sText;
    if (pcMain->currentWidget() == tsStandard) {
        QListWidgetItem* l_pItem = lbTokens->currentItem();
        // An item can be current without being selected, so both are tested.
        if (l_pItem != nullptr && l_pItem->isSelected()) {
            l_sText.Format("<%s>", QStringToTav(l_pItem->text()).CStr());
        }
    } else if (rbHighlightAction->isChecked()) {
        l_sText.Format("<StartAction>[%s]</Start>", QStringToTav(eHighlightAction->text()).CStr());
    } else if (rbHighlight->isChecked()) {
        l_sText.Format("<StartHighlight>[%s]</Start>", QStringToTav(eHighlight->text()).CStr());
    } else {
        l_sText.Format("<StartCheck>[%s]</Start>", QStringToTav(cbHighlightSkill->currentText()).CStr());
    }
    return l_sText;
}
