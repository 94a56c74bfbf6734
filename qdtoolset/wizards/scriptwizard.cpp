/*
 * Runs a step-by-step dialog that turns the user's choices into a script source, writes it to the
 * open module's work folder and compiles it. RunScriptWizard opens the dialog; the constructor
 * builds every page up front, while the lists get their entries later, during navigation. NextStep
 * and PrevStep walk one of two page chains, for conditions or for actions, and stop at the pages
 * ticked on the options page. The widgets hold the choices until Finish, when the Collect methods
 * copy them into a plain structure and the scriptwizard builders turn that into the text in
 * FScript.
 */
#include "qdtoolset/scriptwizard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>

#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "scriptcompiler/scriptcompiler.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace scriptwizard_cpp {

// Resource type that actFinishExecute looks up to learn whether a source with the chosen name
// already exists.
constexpr uint16_t kSourceType = 2009;
// Resource type passed to GetNewResRef when ArriveAtDone proposes a name for the script.
constexpr uint16_t kCompiledType = 2010;
// Resource type that the item picker on the rewards page is set to.
constexpr int32_t kItemBlueprintType = 2025;
// Every entry carries a number beside its text: the 2DA row for feats, skills, genders, races and
// classes, kAnyClass for the "Any" class, a level or -1 in the grid's level column, and 0 where
// the text is the whole entry. Combo boxes keep the data given to addItem under this same role.
constexpr int kEntryRole = Qt::UserRole;
// The operators' texts in position order: ==, !=, <, >.
constexpr int32_t kOperatorTexts[4] = {63408, 67652, 63407, 63406};
// Local-variable types and their constant and variable value kinds.
constexpr int32_t kTypeTexts[3] = {10514, 10515, 10516};
// The first index is the type, the second is 0 for a constant and 1 for a variable, the same
// numbers the combo boxes store as item data. A string variable therefore reads [2][1], which is
// 10522.
constexpr int32_t kValueKindTexts[3][2] = {{10517, 10520}, {10518, 10521}, {10519, 10522}};

// The result is UTF-8, as QString::toStdString produces it.
std::string StdText(const QString& a_sText)
{
    return a_sText.toStdString();
}

// Copies by the string's stored length instead of looking for a terminating zero.
std::string StdText(const CTavString& a_sText)
{
    return std::string(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()));
}

// The talk-table text, or the fallback while the talk table has none.
QString TlkOr(int32_t a_nStrRef, const char* a_pFallback)
{
    const CTavString l_sText = GetTlkString(a_nStrRef);
    return l_sText.IsEmpty() ? QString::fromLatin1(a_pFallback) : TavToQString(l_sText);
}

// Sorted lists keep their entries in alphabetical order ignoring case.
void AddSorted(QListWidget* a_pList, const QString& a_sText, int a_nNumber)
{
    // The scan passes every entry that sorts before or equal to the new text, so a text equal to
    // an existing one lands behind it. With Axe, Bow, Club in the list, a new "bow" stops at
    // position 2, between Bow and Club. This relies on the list being sorted already, so a list
    // filled through here should not also be filled through AddUnsorted.
    int l_nAt = 0;
    while (l_nAt < a_pList->count() &&
           QString::compare(a_pList->item(l_nAt)->text(), a_sText, Qt::CaseInsensitive) <= 0) {
        ++l_nAt;
    }
    auto* l_pItem = new QListWidgetItem(a_sText);
    l_pItem->setData(kEntryRole, a_nNumber);
    a_pList->insertItem(l_nAt, l_pItem);
}

// Appends, so the list shows entries in the order the user or the table gave them.
void AddUnsorted(QListWidget* a_pList, const QString& a_sText, int a_nNumber)
{
    auto* l_pItem = new QListWidgetItem(a_sText);
    l_pItem->setData(kEntryRole, a_nNumber);
    a_pList->addItem(l_pItem);
}

// Compares texts only and ignores the stored number, so two table rows with the same display name
// count as one entry.
bool HoldsIgnoringCase(const QListWidget* a_pList, const QString& a_sText)
{
    for (int l_n = 0; l_n < a_pList->count(); ++l_n) {
        if (QString::compare(a_pList->item(l_n)->text(), a_sText, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Useful only for lists whose entries carry table rows: in the free-text lists the number is 0
// throughout, and a search for 0 would match their first entry.
bool HoldsNumber(const QListWidget* a_pList, int a_nNumber)
{
    for (int l_n = 0; l_n < a_pList->count(); ++l_n) {
        if (a_pList->item(l_n)->data(kEntryRole).toInt() == a_nNumber) {
            return true;
        }
    }
    return false;
}

void MoveSelected(QListWidget* a_pFrom, QListWidget* a_pTo)
{
    // selectedItems returns its own list of pointers, so removing items from the widget does not
    // disturb the loop.
    for (QListWidgetItem* l_pItem : a_pFrom->selectedItems()) {
        // The copy must come before the delete, because text and number are read from the item.
        // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is
        // needed.
        AddSorted(a_pTo, l_pItem->text(), l_pItem->data(kEntryRole).toInt());
        delete l_pItem;
    }
}

// Adds to whatever the combo already holds, so callers clear it first. With a_bAll false only "is
// equal to" is offered, which is what string variables get.
void FillOperators(QComboBox* a_pCombo, bool a_bAll)
{
    for (int l_n = 0; l_n < (a_bAll ? 4 : 1); ++l_n) {
        static const char* const kFallback[4] = {"is equal to", "is not equal to", "is less than", "is greater than"};
        const QString l_sText = TlkOr(kOperatorTexts[l_n], kFallback[l_n]);
        // The stored number is the operator's position and is what the script builder receives, so
        // it stays right even if an entry is left out because its text is already present.
        if (a_pCombo->findText(l_sText) < 0) {
            a_pCombo->addItem(l_sText, l_n);
        }
    }
}

// The stored numbers 0, 1 and 2 stand for integer, float and string and index kValueKindTexts.
// Filling by code does not emit activated, so a caller that changes the type must refresh the
// value kinds itself.
void FillTypes(QComboBox* a_pCombo)
{
    static const char* const kFallback[3] = {"Integer", "Float", "String"};
    a_pCombo->clear();
    for (int l_n = 0; l_n < 3; ++l_n) {
        a_pCombo->addItem(TlkOr(kTypeTexts[l_n], kFallback[l_n]), l_n);
    }
    a_pCombo->setCurrentIndex(0);
}

// Rebuilds the constant/variable choice because its wording depends on the type. Callers pass the
// combo's current index as a_nPosition; it is read before the clear, so the user's choice survives
// a change of type.
void FillValueKinds(QComboBox* a_pCombo, int a_nType, int a_nPosition)
{
    static const char* const kFallback[2] = {"Constant", "Variable"};
    a_pCombo->clear();
    // An unknown type falls back to the integer wording, which keeps the table index within 0 to
    // 2.
    const int l_nType = a_nType < 0 || a_nType > 2 ? 0 : a_nType;
    for (int l_n = 0; l_n < 2; ++l_n) {
        a_pCombo->addItem(TlkOr(kValueKindTexts[l_nType][l_n], kFallback[l_n]), l_n);
    }
    // Anything but 1 selects the constant, including the -1 that an empty combo reports as its
    // index.
    a_pCombo->setCurrentIndex(a_nPosition == 1 ? 1 : 0);
}

// Keeps the list's order and takes every entry, selected or not.
std::vector<std::string> Texts(const QListWidget* a_pList)
{
    std::vector<std::string> l_texts;
    for (int l_n = 0; l_n < a_pList->count(); ++l_n) {
        l_texts.push_back(StdText(a_pList->item(l_n)->text()));
    }
    return l_texts;
}

// Digits only, caret at the end.
void KeepDigits(QLineEdit* a_pEdit)
{
    // The minus sign goes too, so the amounts cannot be negative: "-12a3" becomes "123". An empty
    // field stays empty.
    QString l_sText = a_pEdit->text();
    l_sText.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // setText emits textChanged, which brings control back here once more. The second pass finds
    // nothing to remove, and this comparison is what ends the cycle.
    if (l_sText != a_pEdit->text()) {
        a_pEdit->setText(l_sText);
        a_pEdit->setCursorPosition(static_cast<int>(l_sText.size()));
    }
}

// A tag keeps letters, digits and "_", so that it is safe inside a string literal.
QString CleanTag(const QString& a_sText)
{
    return TavToQString(MakeValidTag(QStringToTav(a_sText), 0));
}

}  // namespace scriptwizard_cpp

using namespace scriptwizard_cpp;

// ---- Construction ----

TdlgScriptWizard::TdlgScriptWizard(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgScriptWizard");
    setWindowTitle("dlgScriptWizard");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(520, 400);
    // Two entries are seeded before any control registers, so the first caption that Caption
    // accepts gets index 2 as its tag. The table grows while the pages are built.
    m_captions = {{0, 0, 0}, {-1, -1, -1}};
    Caption(this, 63411);
    // An English title takes the place of the object name that was set as a placeholder above.
    if (windowTitle() == QLatin1String("dlgScriptWizard")) {
        setWindowTitle(QStringLiteral("Script Wizard"));
    }

    actPrevStep = new QAction(QStringLiteral("Back"), this);
    actNextStep = new QAction(QStringLiteral("Next"), this);
    actFinish = new QAction(QStringLiteral("Finish"), this);
    // Back and Finish start out disabled: the type page has nothing before it, and Finish waits
    // for an acceptable script name.
    actPrevStep->setEnabled(false);
    actFinish->setEnabled(false);

    pcSteps = new QStackedWidget(this);
    pcSteps->setObjectName("pcSteps");
    // The order matters at the end: BuildActionPageControls finishes by putting all the pages into
    // pcSteps, so the other two builders must have created theirs by then.
    BuildTypeAndDonePages();
    BuildConditionPageControls();
    BuildActionPageControls();

    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->addWidget(pcSteps, 1);
    auto* l_pDivider = new QFrame(this);
    l_pDivider->setFrameShape(QFrame::HLine);
    l_pDivider->setFrameShadow(QFrame::Sunken);
    l_pLayout->addWidget(l_pDivider);
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch(1);
    const auto l_button = [this, l_pButtons](const char* a_pName, const char* a_pText) {
        auto* l_pButton = new QPushButton(QString::fromLatin1(a_pText), this);
        l_pButton->setObjectName(a_pName);
        // Push buttons in a QDialog are auto-default unless told otherwise, which lets the focused
        // one take over the Enter key. With that off for these buttons, the default moves between
        // Next and Finish only where the code says so.
        l_pButton->setAutoDefault(false);
        l_pButtons->addWidget(l_pButton);
        return l_pButton;
    };
    bHelp = l_button("bHelp", "&Help");
    bHelp->setVisible(false);
    bBack = l_button("bBack", "&Back");
    bNext = l_button("bNext", "&Next");
    bFinish = l_button("bFinish", "&Finish");
    bCancel = l_button("bCancel", "&Cancel");
    bNext->setDefault(true);
    l_pLayout->addLayout(l_pButtons);
    Caption(bBack, 7729, 7733, 7733);
    Caption(bNext, 7730, 7734, 7734);
    Caption(bFinish, 7731, 7732, 7732);
    Caption(bCancel, 67, 7207, 7208);
    Caption(bHelp, 5844);
    // The buttons follow their actions' enabled states.
    const auto l_bind = [](QPushButton* a_pButton, QAction* a_pAction) {
        // The changed signal reports later changes only, so the state the action already has is
        // copied once here.
        a_pButton->setEnabled(a_pAction->isEnabled());
        QObject::connect(a_pAction, &QAction::changed, a_pButton,
                         [a_pButton, a_pAction] { a_pButton->setEnabled(a_pAction->isEnabled()); });
        // A click goes through the action instead of calling the step method, so buttons and
        // SetScriptKind share one path, and QAction::trigger does nothing while the action is
        // disabled.
        QObject::connect(a_pButton, &QPushButton::clicked, a_pAction, &QAction::trigger);
    };
    l_bind(bBack, actPrevStep);
    l_bind(bNext, actNextStep);
    l_bind(bFinish, actFinish);
    QObject::connect(actPrevStep, &QAction::triggered, this, [this] { actPrevStepExecute(); });
    QObject::connect(actNextStep, &QAction::triggered, this, [this] { actNextStepExecute(); });
    QObject::connect(actFinish, &QAction::triggered, this, [this] { actFinishExecute(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must follow the last Caption call: the pointer and the count describe the table as it stands
    // now, and an entry added later would not be covered.
    LocalizeControls(this, m_captions.data(), static_cast<int>(m_captions.size()));

    // Without an expansion the appraised store is not offered.
    if (g_pTavBase == nullptr || (g_pTavBase->m_nContentFlags & 3) == 0) {
        // Clearing the check mark as well as hiding the box matters because CollectActionPages
        // reports both the box's state and whether it was hidden.
        xbActionActions_UseAppraise->setChecked(false);
        xbActionActions_UseAppraise->setVisible(false);
    }
    // These pointers refer to the tables that CachedTable hands out by reference. The lists are
    // filled from them later, and the constants are read again when the script is built, so the
    // tables must stay in place as long as the dialog exists.
    FClassesTable = &CachedTable(TTwoDimArrays::Classes);
    FFeatTable = &CachedTable(TTwoDimArrays::Feat);
    FGenderTable = &CachedTable(TTwoDimArrays::Gender);
    FRacialTypesTable = &CachedTable(TTwoDimArrays::RacialTypes);
    FSkillsTable = &CachedTable(TTwoDimArrays::Skills);
    ShowPage(tsTypePage);
}

// Links a control to its talk-table texts by storing the index of a new m_captions entry as the
// control's tag. The hint numbers are kept in the same entry.
void TdlgScriptWizard::Caption(QWidget* a_pControl, int32_t a_nCaption, int32_t a_nShortHint, int32_t a_nLongHint)
{
    // A negative number or a text the talk table lacks gives the tag -1 and adds no entry, so the
    // control is not tied to an empty caption and the English text given at construction is there
    // to fall back on.
    if (a_nCaption < 0 || GetTlkString(a_nCaption).IsEmpty()) {
        qdv::forms::SetTag(a_pControl, -1);
        return;
    }
    // The tag is the size before the push, which is the index the new entry is about to take.
    // Swapping these two lines would leave each tag one too high.
    qdv::forms::SetTag(a_pControl, static_cast<int>(m_captions.size()));
    m_captions.push_back({a_nCaption, a_nShortHint, a_nLongHint});
}

// Creates a page with a bold title and records it under its page number. The page has no parent
// yet; it gets one when the loop at the end of BuildActionPageControls adds it to pcSteps.
QWidget* TdlgScriptWizard::Page(int a_nIndex, const char* a_pName, const char* a_pTitle, int32_t a_nTitle)
{
    auto* l_pPage = new QWidget();
    l_pPage->setObjectName(a_pName);
    qdv::forms::SetTag(l_pPage, -1);
    auto* l_pLayout = new QVBoxLayout(l_pPage);
    auto* l_pTitle = new QLabel(QString::fromLatin1(a_pTitle), l_pPage);
    QFont l_font = l_pTitle->font();
    l_font.setBold(true);
    l_pTitle->setFont(l_font);
    Caption(l_pTitle, a_nTitle);
    l_pLayout->addWidget(l_pTitle);
    tsPages[a_nIndex] = l_pPage;
    return l_pPage;
}

namespace {

// Returns the widget with its own type, so that creation, naming and assignment to a member fit in
// one expression.
template <class T>
T* Named(T* a_pWidget, const char* a_pName)
{
    a_pWidget->setObjectName(a_pName);
    return a_pWidget;
}

// Valid only for widgets made by Page, which installs a QVBoxLayout. The static_cast does not
// check that, and a widget with a different layout would be misread.
QVBoxLayout* Body(QWidget* a_pPage)
{
    return static_cast<QVBoxLayout*>(a_pPage->layout());
}

// Extended selection lets the user pick several entries with Ctrl or Shift, which MoveSelected and
// the Remove buttons then handle together.
QListWidget* MultiList(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pList = Named(new QListWidget(a_pParent), a_pName);
    l_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l_pList;
}

}  // namespace

void TdlgScriptWizard::BuildTypeAndDonePages()
{
    QWidget* l_pType = Page(tsTypePage, "tsType", "What type of script would you like to make?", 63410);
    rbConditionScript = Named(new QRadioButton(QStringLiteral("Condition Script"), l_pType), "rbConditionScript");
    rbActionScript = Named(new QRadioButton(QStringLiteral("Action Script"), l_pType), "rbActionScript");
    Caption(rbConditionScript, 63412);
    Caption(rbActionScript, 63413);
    Body(l_pType)->addWidget(rbConditionScript);
    Body(l_pType)->addWidget(rbActionScript);
    Body(l_pType)->addStretch(1);
    for (QRadioButton* l_pButton : {rbConditionScript, rbActionScript}) {
        // clicked fires for user clicks but not for setChecked, which is why SetScriptKind has to
        // enable Next on its own.
        QObject::connect(l_pButton, &QRadioButton::clicked, this, [this] { actNextStep->setEnabled(true); });
    }

    QWidget* l_pDone = Page(tsDonePage, "tsDone", "Congratulations!", 53169);
    auto* l_pEnter = new QLabel(QStringLiteral("Enter the script name"), l_pDone);
    Caption(l_pEnter, 63449);
    eDone_ScriptName = Named(new QLineEdit(l_pDone), "eDone_ScriptName");
    // The same limit of 16 is tested again in eDone_ScriptNameChange before Finish is enabled.
    eDone_ScriptName->setMaxLength(16);
    xbDone_StartEditor = Named(new QCheckBox(QStringLiteral("Start the script editor"), l_pDone), "xbDone_StartEditor");
    Caption(xbDone_StartEditor, 63450);
    Body(l_pDone)->addWidget(l_pEnter);
    Body(l_pDone)->addWidget(eDone_ScriptName);
    Body(l_pDone)->addWidget(xbDone_StartEditor);
    Body(l_pDone)->addStretch(1);
    QObject::connect(eDone_ScriptName, &QLineEdit::textChanged, this, [this] { eDone_ScriptNameChange(); });
}

void TdlgScriptWizard::BuildConditionPageControls()
{
    QWidget* l_pOptions =
        Page(tsCondOptionsPage, "tsCondOptions", "What conditions would you like to test for?", 63414);
    auto* l_pGrid = new QGridLayout();
    int l_nCell = 0;
    // The box is passed by reference so that the helper can fill the member itself. Positions run
    // down six rows and then into the next column: the seventh option, Local Variable, has cell 6
    // and lands in row 0 of column 1. This display order is independent of the order in which the
    // pages are visited, which kConditionChain sets.
    const auto l_option = [&](QCheckBox*& r_pBox, const char* a_pName, const char* a_pText, int32_t a_nRef) {
        r_pBox = Named(new QCheckBox(QString::fromLatin1(a_pText), l_pOptions), a_pName);
        Caption(r_pBox, a_nRef);
        l_pGrid->addWidget(r_pBox, l_nCell % 6, l_nCell / 6);
        ++l_nCell;
    };
    l_option(xbCondOptions_Ability, "xbCondOptions_Ability", "Abilities", 143);
    l_option(xbCondOptions_Feats, "xbCondOptions_Feats", "Feats", 326);
    l_option(xbCondOptions_Skills, "xbCondOptions_Skills", "Skills", 327);
    l_option(xbCondOptions_Gender, "xbCondOptions_Gender", "Gender", 150);
    l_option(xbCondOptions_Class, "xbCondOptions_Class", "Class", 144);
    l_option(xbCondOptions_Race, "xbCondOptions_Race", "Race", 148);
    l_option(xbCondOptions_LocalVariable, "xbCondOptions_LocalVariable", "Local Variable", 63416);
    l_option(xbCondOptions_Item, "xbCondOptions_Item", "Item In Inventory", 63415);
    l_option(xbCondOptions_SkillCheck, "xbCondOptions_SkillCheck", "Skill Check", 6598);
    l_option(xbCondOptions_Random, "xbCondOptions_Random", "Random", 63402);
    l_option(xbCondOptions_Alignment, "xbCondOptions_Alignment", "Alignment", 142);
    Body(l_pOptions)->addLayout(l_pGrid);
    Body(l_pOptions)->addStretch(1);

    // Abilities.
    QWidget* l_pAbilities = Page(tsCondAbilitiesPage, "tsCondAbilities", "What are the ability requirements?", 63420);
    // The three arrays run in parallel, and the same index reaches the script builder through
    // p.ability in CollectConditionPages. Reordering one of them alone would pair a label with
    // another ability's requirement.
    static const char* const kAbility[6] = {"Str", "Dex", "Con", "Int", "Wis", "Cha"};
    static const char* const kAbilityText[6] = {"Strength",     "Dexterity", "Constitution",
                                                "Intelligence", "Wisdom",    "Charisma"};
    static const int32_t kAbilityRef[6] = {135, 133, 132, 134, 136, 131};
    auto* l_pAbilityGrid = new QGridLayout();
    for (int l_n = 0; l_n < 6; ++l_n) {
        const std::string l_s = kAbility[l_n];
        xbCondAbility[l_n] = new QCheckBox(QString::fromLatin1(kAbilityText[l_n]), l_pAbilities);
        xbCondAbility[l_n]->setObjectName(QString::fromStdString("xbCondAbility_" + l_s));
        Caption(xbCondAbility[l_n], kAbilityRef[l_n]);
        cbCondAbility_Operator[l_n] = new QComboBox(l_pAbilities);
        cbCondAbility_Operator[l_n]->setObjectName(QString::fromStdString("cbCondAbility_" + l_s + "_Operator"));
        udCondAbility[l_n] = new QSpinBox(l_pAbilities);
        udCondAbility[l_n]->setObjectName(QString::fromStdString("udCondAbility_" + l_s));
        udCondAbility[l_n]->setRange(0, 99);
        udCondAbility[l_n]->setValue(8);
        // The operator and the value stay locked until their ability is ticked; the toggled
        // handler below keeps the three controls in step, also when the box is changed by code.
        cbCondAbility_Operator[l_n]->setEnabled(false);
        udCondAbility[l_n]->setEnabled(false);
        l_pAbilityGrid->addWidget(xbCondAbility[l_n], l_n, 0);
        l_pAbilityGrid->addWidget(cbCondAbility_Operator[l_n], l_n, 1);
        l_pAbilityGrid->addWidget(udCondAbility[l_n], l_n, 2);
        // The index is captured by value, because the loop variable is gone by the time the box is
        // toggled.
        QObject::connect(xbCondAbility[l_n], &QCheckBox::toggled, this, [this, l_n](bool a_bOn) {
            cbCondAbility_Operator[l_n]->setEnabled(a_bOn);
            udCondAbility[l_n]->setEnabled(a_bOn);
        });
    }
    Body(l_pAbilities)->addLayout(l_pAbilityGrid);
    Body(l_pAbilities)->addStretch(1);

    // Class and level.
    QWidget* l_pClass = Page(tsCondClassPage, "tsCondClass", "What are the class and level restrictions?", 63421);
    cbCondClass_Classes = Named(new QComboBox(l_pClass), "cbCondClass_Classes");
    bCondClass_Add = Named(new QPushButton(QStringLiteral("Add"), l_pClass), "bCondClass_Add");
    Caption(bCondClass_Add, 62476);
    // Row 0 holds the column titles, written as ordinary cells, which is why the real headers are
    // hidden below. Row 1 is the first entry and stays blank while there is none, so the grid
    // never has fewer than two rows.
    sgCondClass_All = Named(new QTableWidget(2, 2, l_pClass), "sgCondClass_All");
    sgCondClass_All->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgCondClass_All->setSelectionMode(QAbstractItemView::SingleSelection);
    sgCondClass_All->horizontalHeader()->setVisible(false);
    sgCondClass_All->verticalHeader()->setVisible(false);
    sgCondClass_All->horizontalHeader()->setStretchLastSection(true);
    sgCondClass_All->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rbCondClass_Any = Named(new QRadioButton(QStringLiteral("Any Level"), l_pClass), "rbCondClass_Any");
    rbCondClass_Specific = Named(new QRadioButton(QStringLiteral("Specific Level"), l_pClass), "rbCondClass_Specific");
    Caption(rbCondClass_Any, 66530);
    Caption(rbCondClass_Specific, 66531);
    rbCondClass_Any->setChecked(true);
    udCondClass_Level = Named(new QSpinBox(l_pClass), "udCondClass_Level");
    udCondClass_Level->setRange(1, 20);
    udCondClass_Level->setEnabled(false);
    bCondClass_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pClass), "bCondClass_Remove");
    Caption(bCondClass_Remove, 7654);
    // Radio buttons exclude each other among those with the same parent. This extra widget keeps
    // the allow pair apart from the level pair, so choosing one does not clear the other.
    auto* l_pAllow = new QWidget(l_pClass);
    auto* l_pAllowLayout = new QVBoxLayout(l_pAllow);
    rbCondClass_AllowAny =
        Named(new QRadioButton(QStringLiteral("Allow Any Of These Restictions"), l_pAllow), "rbCondClass_AllowAny");
    rbCondClass_AllowOnly =
        Named(new QRadioButton(QStringLiteral("Allow Only These Restictions"), l_pAllow), "rbCondClass_AllowOnly");
    Caption(rbCondClass_AllowAny, 66532);
    Caption(rbCondClass_AllowOnly, 66529);
    rbCondClass_AllowAny->setChecked(true);
    // The choice between any and only matters once there are at least two restrictions;
    // UpdateClassAllowButtons unlocks it then.
    rbCondClass_AllowAny->setEnabled(false);
    rbCondClass_AllowOnly->setEnabled(false);
    l_pAllowLayout->addWidget(rbCondClass_AllowAny);
    l_pAllowLayout->addWidget(rbCondClass_AllowOnly);
    auto* l_pClassGrid = new QGridLayout();
    l_pClassGrid->addWidget(cbCondClass_Classes, 0, 0);
    l_pClassGrid->addWidget(bCondClass_Add, 0, 1);
    l_pClassGrid->addWidget(rbCondClass_Any, 1, 0);
    l_pClassGrid->addWidget(rbCondClass_Specific, 2, 0);
    l_pClassGrid->addWidget(udCondClass_Level, 2, 1);
    l_pClassGrid->addWidget(sgCondClass_All, 3, 0);
    l_pClassGrid->addWidget(bCondClass_Remove, 3, 1, Qt::AlignTop);
    l_pClassGrid->addWidget(l_pAllow, 4, 0);
    Body(l_pClass)->addLayout(l_pClassGrid);
    QObject::connect(bCondClass_Add, &QPushButton::clicked, this, [this] { bCondClass_AddClick(); });
    QObject::connect(bCondClass_Remove, &QPushButton::clicked, this, [this] { bCondClass_RemoveClick(); });
    QObject::connect(rbCondClass_AllowOnly, &QRadioButton::clicked, this, [this] { rbCondClass_AllowOnlyClick(); });
    for (QRadioButton* l_pLevel : {rbCondClass_Any, rbCondClass_Specific}) {
        QObject::connect(l_pLevel, &QRadioButton::clicked, this,
                         [this] { udCondClass_Level->setEnabled(rbCondClass_Specific->isChecked()); });
    }

    // Two lists with arrows between them: feats and skills.
    const auto l_pair = [this](QWidget* a_pPage, QListWidget*& r_pAll, const char* a_pAll, QListWidget*& r_pRequired,
                               const char* a_pRequired, QPushButton*& r_pTo, const char* a_pTo, QPushButton*& r_pBack,
                               const char* a_pBack) {
        // The reference parameters fill the members. The connections further down copy the plain
        // pointers instead, since the parameters no longer exist when a button is clicked.
        r_pAll = MultiList(a_pPage, a_pAll);
        r_pRequired = MultiList(a_pPage, a_pRequired);
        r_pTo = Named(new QPushButton(QStringLiteral("-->"), a_pPage), a_pTo);
        r_pBack = Named(new QPushButton(QStringLiteral("<--"), a_pPage), a_pBack);
        Caption(r_pTo, 5581);
        Caption(r_pBack, 7240);
        auto* l_pRow = new QHBoxLayout();
        auto* l_pArrows = new QVBoxLayout();
        l_pArrows->addStretch(1);
        l_pArrows->addWidget(r_pTo);
        l_pArrows->addWidget(r_pBack);
        l_pArrows->addStretch(1);
        l_pRow->addWidget(r_pAll);
        l_pRow->addLayout(l_pArrows);
        l_pRow->addWidget(r_pRequired);
        Body(a_pPage)->addLayout(l_pRow);
        QListWidget* l_pAll = r_pAll;
        QListWidget* l_pRequired = r_pRequired;
        QObject::connect(r_pTo, &QPushButton::clicked, this,
                         [l_pAll, l_pRequired] { MoveSelected(l_pAll, l_pRequired); });
        QObject::connect(r_pBack, &QPushButton::clicked, this,
                         [l_pAll, l_pRequired] { MoveSelected(l_pRequired, l_pAll); });
        QObject::connect(r_pAll, &QListWidget::itemDoubleClicked, this,
                         [l_pAll, l_pRequired] { MoveSelected(l_pAll, l_pRequired); });
        QObject::connect(r_pRequired, &QListWidget::itemDoubleClicked, this,
                         [l_pAll, l_pRequired] { MoveSelected(l_pRequired, l_pAll); });
    };
    QWidget* l_pFeats = Page(tsCondFeatsPage, "tsCondFeats", "What are the required feats?", 63424);
    l_pair(l_pFeats, lbCondFeats_All, "lbCondFeats_All", lbCondFeats_Required, "lbCondFeats_Required",
           bCondFeats_ToRequired, "bCondFeats_ToRequired", bCondFeats_ToAll, "bCondFeats_ToAll");
    QWidget* l_pSkills = Page(tsCondSkillPage, "tsCondSkill", "What are the required skills?", 63434);
    l_pair(l_pSkills, lbCondSkills_All, "lbCondSkills_All", lbCondSkills_Required, "lbCondSkills_Required",
           bCondSkills_ToRequired, "bCondSkills_ToRequired", bCondSkills_ToAll, "bCondSkills_ToAll");

    // Gender.
    QWidget* l_pGender = Page(tsCondGenderPage, "tsCondGender", "Which gender(s)?", 63426);
    auto* l_pGenderLabel = new QLabel(QStringLiteral("Select required genders"), l_pGender);
    Caption(l_pGenderLabel, 63427);
    lbCondGender = MultiList(l_pGender, "lbCondGender");
    Body(l_pGender)->addWidget(l_pGenderLabel);
    Body(l_pGender)->addWidget(lbCondGender);

    // A list with an edit, Add and Remove: the list's Remove follows its selection.
    const auto l_removable = [this](QListWidget* a_pList, QPushButton* a_pRemove) {
        // Nothing is selected at the start. From then on the button follows the selection, and it
        // is switched off again after a removal because the selected entries are gone.
        a_pRemove->setEnabled(false);
        QObject::connect(a_pList, &QListWidget::itemSelectionChanged, this,
                         [a_pList, a_pRemove] { a_pRemove->setEnabled(!a_pList->selectedItems().isEmpty()); });
        QObject::connect(a_pRemove, &QPushButton::clicked, this, [a_pList, a_pRemove] {
            // Deleting the items is enough, as each one takes itself out of the list widget.
            qDeleteAll(a_pList->selectedItems());
            a_pRemove->setEnabled(false);
        });
    };

    // Items.
    QWidget* l_pItem = Page(tsCondItemPage, "tsCondItem", "Which items must be in the inventory?", 63428);
    lbCondItem = MultiList(l_pItem, "lbCondItem");
    eCondItem_Tag = Named(new QLineEdit(l_pItem), "eCondItem_Tag");
    eCondItem_Tag->setMaxLength(32);
    eCondItem_Tag->setPlaceholderText(QStringLiteral("Enter a new tag"));
    bCondItem_Add = Named(new QPushButton(QStringLiteral("Add"), l_pItem), "bCondItem_Add");
    bCondItem_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pItem), "bCondItem_Remove");
    Caption(bCondItem_Add, 62476);
    Caption(bCondItem_Remove, 7654);
    bCondItem_Add->setEnabled(false);
    l_removable(lbCondItem, bCondItem_Remove);
    auto* l_pItemRow = new QHBoxLayout();
    l_pItemRow->addWidget(eCondItem_Tag);
    l_pItemRow->addWidget(bCondItem_Add);
    l_pItemRow->addWidget(bCondItem_Remove);
    Body(l_pItem)->addLayout(l_pItemRow);
    Body(l_pItem)->addWidget(lbCondItem);
    QObject::connect(eCondItem_Tag, &QLineEdit::textChanged, this, [this] {
        // Tags keep letters, digits and "_" only.
        const QString l_sClean = CleanTag(eCondItem_Tag->text());
        // setText triggers this handler again from within. That ends only because CleanTag returns
        // its own output unchanged, a property any change to CleanTag has to keep. The Add state
        // is then taken from the field's cleaned text.
        if (l_sClean != eCondItem_Tag->text()) {
            eCondItem_Tag->setText(l_sClean);
        }
        bCondItem_Add->setEnabled(!eCondItem_Tag->text().isEmpty());
    });
    QObject::connect(bCondItem_Add, &QPushButton::clicked, this, [this] {
        if (!eCondItem_Tag->text().isEmpty() && !HoldsIgnoringCase(lbCondItem, eCondItem_Tag->text())) {
            AddSorted(lbCondItem, eCondItem_Tag->text(), 0);
        }
        // Focus returns to the field whether or not the tag was new, so several tags can be typed
        // in a row.
        eCondItem_Tag->setFocus();
    });

    // Local variables.
    QWidget* l_pLocal = Page(tsCondLocalPage, "tsCondLocal", "What local variables have to be set?", 63431);
    lbCondLocal = MultiList(l_pLocal, "lbCondLocal");
    eCondLocal_LHand = Named(new QLineEdit(l_pLocal), "eCondLocal_LHand");
    eCondLocal_LHand->setMaxLength(32);
    eCondLocal_RHand = Named(new QLineEdit(l_pLocal), "eCondLocal_RHand");
    cbCondLocal_LHandType = Named(new QComboBox(l_pLocal), "cbCondLocal_LHandType");
    cbCondLocal_Operator = Named(new QComboBox(l_pLocal), "cbCondLocal_Operator");
    cbCondLocal_RHandType = Named(new QComboBox(l_pLocal), "cbCondLocal_RHandType");
    bCondLocal_Add = Named(new QPushButton(QStringLiteral("Add"), l_pLocal), "bCondLocal_Add");
    bCondLocal_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pLocal), "bCondLocal_Remove");
    Caption(bCondLocal_Add, 62476);
    Caption(bCondLocal_Remove, 7654);
    bCondLocal_Add->setEnabled(false);
    l_removable(lbCondLocal, bCondLocal_Remove);
    auto* l_pLocalGrid = new QGridLayout();
    l_pLocalGrid->addWidget(cbCondLocal_LHandType, 0, 0);
    l_pLocalGrid->addWidget(eCondLocal_LHand, 0, 1);
    l_pLocalGrid->addWidget(cbCondLocal_Operator, 1, 0, 1, 2);
    l_pLocalGrid->addWidget(cbCondLocal_RHandType, 2, 0);
    l_pLocalGrid->addWidget(eCondLocal_RHand, 2, 1);
    l_pLocalGrid->addWidget(bCondLocal_Add, 3, 0);
    l_pLocalGrid->addWidget(bCondLocal_Remove, 3, 1);
    Body(l_pLocal)->addLayout(l_pLocalGrid);
    Body(l_pLocal)->addWidget(lbCondLocal);
    for (QLineEdit* l_pEdit : {eCondLocal_LHand, eCondLocal_RHand}) {
        QObject::connect(l_pEdit, &QLineEdit::textChanged, this, [this] {
            // Only asks for some text on both sides. Whether the name and the value are acceptable
            // is decided on the click, in MakeConditionLocalEntry.
            bCondLocal_Add->setEnabled(!eCondLocal_LHand->text().isEmpty() && !eCondLocal_RHand->text().isEmpty());
        });
    }
    // activated comes from the user's choice only, so filling the combo in PrepareConditionPages
    // does not run the handler, and that method sets up operators and value kinds itself.
    QObject::connect(cbCondLocal_LHandType, &QComboBox::activated, this, [this] { cbCondLocal_LHandTypeChange(); });
    QObject::connect(bCondLocal_Add, &QPushButton::clicked, this, [this] { bCondLocal_AddClick(); });

    // Races.
    QWidget* l_pRace = Page(tsCondRacePage, "tsCondRace", "What are the race restrictions?", 63433);
    lbCondRace_Player_Accept = MultiList(l_pRace, "lbCondRace_Player_Accept");
    lbCondRace_Other_Accept = MultiList(l_pRace, "lbCondRace_Other_Accept");
    lbCondRace_Player_Reject = MultiList(l_pRace, "lbCondRace_Player_Reject");
    lbCondRace_Other_Reject = MultiList(l_pRace, "lbCondRace_Other_Reject");
    bCondRace_Player_ToAccept = Named(new QPushButton(QStringLiteral("-->"), l_pRace), "bCondRace_Player_ToAccept");
    bCondRace_Other_ToAccept = Named(new QPushButton(QStringLiteral("-->"), l_pRace), "bCondRace_Other_ToAccept");
    bCondRace_Player_ToReject = Named(new QPushButton(QStringLiteral("<--"), l_pRace), "bCondRace_Player_ToReject");
    bCondRace_Other_ToReject = Named(new QPushButton(QStringLiteral("<--"), l_pRace), "bCondRace_Other_ToReject");
    auto* l_pRaceGrid = new QGridLayout();
    auto* l_pRejected = new QLabel(QStringLiteral("Rejected"), l_pRace);
    auto* l_pAccepted = new QLabel(QStringLiteral("Accepted"), l_pRace);
    Caption(l_pRejected, 63422);
    Caption(l_pAccepted, 63423);
    l_pRaceGrid->addWidget(l_pRejected, 0, 0);
    l_pRaceGrid->addWidget(l_pAccepted, 0, 2);
    const auto l_raceRow = [&](int a_nRow, const char* a_pLabel, int32_t a_nLabel, QListWidget* a_pReject,
                               QPushButton* a_pToAccept, QPushButton* a_pToReject, QListWidget* a_pAccept) {
        auto* l_pLabel = new QLabel(QString::fromLatin1(a_pLabel), l_pRace);
        Caption(l_pLabel, a_nLabel);
        // Each group takes two grid rows below the headings in row 0: Player has its label in row
        // 1 and its lists in row 2, Other uses rows 3 and 4.
        l_pRaceGrid->addWidget(l_pLabel, a_nRow * 2 + 1, 0);
        l_pRaceGrid->addWidget(a_pReject, a_nRow * 2 + 2, 0);
        auto* l_pArrows = new QVBoxLayout();
        l_pArrows->addWidget(a_pToAccept);
        l_pArrows->addWidget(a_pToReject);
        l_pRaceGrid->addLayout(l_pArrows, a_nRow * 2 + 2, 1);
        l_pRaceGrid->addWidget(a_pAccept, a_nRow * 2 + 2, 2);
        Caption(a_pToAccept, 5581);
        Caption(a_pToReject, 7240);
        QObject::connect(a_pToAccept, &QPushButton::clicked, this,
                         [a_pReject, a_pAccept] { MoveSelected(a_pReject, a_pAccept); });
        QObject::connect(a_pToReject, &QPushButton::clicked, this,
                         [a_pReject, a_pAccept] { MoveSelected(a_pAccept, a_pReject); });
        QObject::connect(a_pReject, &QListWidget::itemDoubleClicked, this,
                         [a_pReject, a_pAccept] { MoveSelected(a_pReject, a_pAccept); });
        QObject::connect(a_pAccept, &QListWidget::itemDoubleClicked, this,
                         [a_pReject, a_pAccept] { MoveSelected(a_pAccept, a_pReject); });
    };
    l_raceRow(0, "Player", 6837, lbCondRace_Player_Reject, bCondRace_Player_ToAccept, bCondRace_Player_ToReject,
              lbCondRace_Player_Accept);
    l_raceRow(1, "Other", 6699, lbCondRace_Other_Reject, bCondRace_Other_ToAccept, bCondRace_Other_ToReject,
              lbCondRace_Other_Accept);
    Body(l_pRace)->addLayout(l_pRaceGrid);

    // Skill checks.
    QWidget* l_pCheck = Page(tsCondSkillCheckPage, "tsCondSkillCheck", "What are the skill checks?", 63437);
    // Single selection, unlike the list of chosen checks beside it, because Add works on the one
    // current skill.
    lbCondSkillcheck_All = Named(new QListWidget(l_pCheck), "lbCondSkillcheck_All");
    lbCondSkillCheck_Checks = MultiList(l_pCheck, "lbCondSkillCheck_Checks");
    auto* l_pDifficulty = Named(new QGroupBox(QStringLiteral("Difficulty"), l_pCheck), "gbCondSkillCheck_Difficulty");
    Caption(l_pDifficulty, 7212);
    auto* l_pDifficultyLayout = new QVBoxLayout(l_pDifficulty);
    rbCondSkillCheck_Easy = Named(new QRadioButton(QStringLiteral("Easy"), l_pDifficulty), "rbCondSkillCheck_Easy");
    rbCondSkillCheck_Medium =
        Named(new QRadioButton(QStringLiteral("Medium"), l_pDifficulty), "rbCondSkillCheck_Medium");
    rbCondSkillCheck_Hard = Named(new QRadioButton(QStringLiteral("Hard"), l_pDifficulty), "rbCondSkillCheck_Hard");
    Caption(rbCondSkillCheck_Easy, 5544);
    Caption(rbCondSkillCheck_Medium, 5545);
    Caption(rbCondSkillCheck_Hard, 5546);
    rbCondSkillCheck_Easy->setChecked(true);
    for (QRadioButton* l_pButton : {rbCondSkillCheck_Easy, rbCondSkillCheck_Medium, rbCondSkillCheck_Hard}) {
        l_pDifficultyLayout->addWidget(l_pButton);
    }
    bCondSkillCheck_Add = Named(new QPushButton(QStringLiteral("Add"), l_pCheck), "bCondSkillCheck_Add");
    bCondSkillCheck_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pCheck), "bCondSkillCheck_Remove");
    Caption(bCondSkillCheck_Add, 62476);
    Caption(bCondSkillCheck_Remove, 7654);
    bCondSkillCheck_Add->setEnabled(false);
    l_removable(lbCondSkillCheck_Checks, bCondSkillCheck_Remove);
    auto* l_pCheckRow = new QHBoxLayout();
    auto* l_pCheckMiddle = new QVBoxLayout();
    l_pCheckMiddle->addWidget(l_pDifficulty);
    l_pCheckMiddle->addWidget(bCondSkillCheck_Add);
    l_pCheckMiddle->addWidget(bCondSkillCheck_Remove);
    l_pCheckMiddle->addStretch(1);
    l_pCheckRow->addWidget(lbCondSkillcheck_All);
    l_pCheckRow->addLayout(l_pCheckMiddle);
    l_pCheckRow->addWidget(lbCondSkillCheck_Checks);
    Body(l_pCheck)->addLayout(l_pCheckRow);
    QObject::connect(lbCondSkillcheck_All, &QListWidget::currentRowChanged, this,
                     [this](int a_nRow) { bCondSkillCheck_Add->setEnabled(a_nRow >= 0); });
    QObject::connect(bCondSkillCheck_Add, &QPushButton::clicked, this, [this] { bCondSkillCheck_AddClick(); });

    // Random.
    QWidget* l_pRandom = Page(tsCondRandomPage, "tsCondRandom", "How random is this?", 63538);
    udCondRandom_1 = Named(new QSpinBox(l_pRandom), "udCondRandom_1");
    udCondRandom_2 = Named(new QSpinBox(l_pRandom), "udCondRandom_2");
    udCondRandom_1->setRange(1, 1000);
    udCondRandom_2->setRange(1, 1000);
    udCondRandom_1->setValue(1);
    udCondRandom_2->setValue(100);
    auto* l_pChance = new QLabel(QStringLiteral("Has the chance of appearing of"), l_pRandom);
    auto* l_pIn = new QLabel(QStringLiteral("in"), l_pRandom);
    Caption(l_pChance, 63539);
    Caption(l_pIn, 63541);
    auto* l_pRandomRow = new QHBoxLayout();
    l_pRandomRow->addWidget(l_pChance);
    l_pRandomRow->addWidget(udCondRandom_1);
    l_pRandomRow->addWidget(l_pIn);
    l_pRandomRow->addWidget(udCondRandom_2);
    Body(l_pRandom)->addLayout(l_pRandomRow);
    Body(l_pRandom)->addStretch(1);
    // The chance's first number never exceeds its second.
    QObject::connect(udCondRandom_1, &QSpinBox::valueChanged, this,
                     [this](int a_n) { udCondRandom_2->setMinimum(a_n); });
    QObject::connect(udCondRandom_2, &QSpinBox::valueChanged, this,
                     [this](int a_n) { udCondRandom_1->setMaximum(a_n); });

    // Alignment.
    QWidget* l_pAlign = Page(tsCondAlignmentPage, "tsCondAlignment", "Allow what alignments?", 68789);
    // Indexes 0 to 2 are good, neutral and evil, and 3 to 5 are lawful, neutral and chaotic. The
    // two Neutral boxes share a caption and differ only by index, so p.align depends on this
    // order.
    static const char* const kAlignName[6] = {"xbCondAlignment_Good",     "xbCondAlignment_Neutral",
                                              "xbCondAlignment_Evil",     "xbCondAlignment_Lawful",
                                              "xbCondAlignment_Neutral2", "xbCondAlignment_Chaos"};
    static const char* const kAlignText[6] = {"Good", "Neutral", "Evil", "Lawful", "Neutral", "Chaotic"};
    static const int32_t kAlignRef[6] = {265, 264, 266, 268, 264, 267};
    auto* l_pAlignGrid = new QGridLayout();
    for (int l_n = 0; l_n < 6; ++l_n) {
        xbCondAlignment[l_n] = Named(new QCheckBox(QString::fromLatin1(kAlignText[l_n]), l_pAlign), kAlignName[l_n]);
        Caption(xbCondAlignment[l_n], kAlignRef[l_n]);
        // Three boxes to a column: index 4, the second Neutral, lands in row 1 of column 1.
        l_pAlignGrid->addWidget(xbCondAlignment[l_n], l_n % 3, l_n / 3);
    }
    Body(l_pAlign)->addLayout(l_pAlignGrid);
    Body(l_pAlign)->addStretch(1);
}

void TdlgScriptWizard::BuildActionPageControls()
{
    QWidget* l_pOptions =
        Page(tsActionOptionsPage, "tsActionOptions", "What actions would you like to perform?", 63452);
    const auto l_option = [&](QCheckBox*& r_pBox, const char* a_pName, const char* a_pText, int32_t a_nRef) {
        r_pBox = Named(new QCheckBox(QString::fromLatin1(a_pText), l_pOptions), a_pName);
        Caption(r_pBox, a_nRef);
        Body(l_pOptions)->addWidget(r_pBox);
    };
    l_option(xbActionOptions_Rewards, "xbActionOptions_Rewards", "Give rewards", 63512);
    l_option(xbActionOptions_Variables, "xbActionOptions_Variables", "Set local variables", 63516);
    l_option(xbActionOptions_Actions, "xbActionOptions_Actions", "Perform an action", 63519);
    l_option(xbActionOptions_Take, "xbActionOptions_Take", "Take from the player", 66485);
    Body(l_pOptions)->addStretch(1);

    const auto l_label = [this](QWidget* a_pPage, const char* a_pText, int32_t a_nRef) {
        auto* l_pLabel = new QLabel(QString::fromLatin1(a_pText), a_pPage);
        Caption(l_pLabel, a_nRef);
        return l_pLabel;
    };
    const auto l_digits = [this](QWidget* a_pPage, const char* a_pName) {
        auto* l_pEdit = Named(new QLineEdit(a_pPage), a_pName);
        // Seven digits at most, so the largest amount that can be entered is 9999999.
        l_pEdit->setMaxLength(7);
        QObject::connect(l_pEdit, &QLineEdit::textChanged, this, [l_pEdit] { KeepDigits(l_pEdit); });
        return l_pEdit;
    };
    const auto l_removable = [this](QListWidget* a_pList, QPushButton* a_pRemove) {
        a_pRemove->setEnabled(false);
        QObject::connect(a_pList, &QListWidget::itemSelectionChanged, this,
                         [a_pList, a_pRemove] { a_pRemove->setEnabled(!a_pList->selectedItems().isEmpty()); });
        QObject::connect(a_pRemove, &QPushButton::clicked, this, [a_pList, a_pRemove] {
            qDeleteAll(a_pList->selectedItems());
            a_pRemove->setEnabled(false);
        });
    };

    // Rewards.
    QWidget* l_pReward = Page(tsActionRewardPage, "tsActionReward", "Give what rewards?", 63440);
    eActionRewards_Gold = l_digits(l_pReward, "eActionRewards_Gold");
    eActionRewards_XP = l_digits(l_pReward, "eActionRewards_XP");
    xbActionRewards_GoldParty =
        Named(new QCheckBox(QStringLiteral("To Party"), l_pReward), "xbActionRewards_GoldParty");
    xbActionRewards_XPParty = Named(new QCheckBox(QStringLiteral("To Party"), l_pReward), "xbActionRewards_XPParty");
    Caption(xbActionRewards_GoldParty, 63445);
    Caption(xbActionRewards_XPParty, 63445);
    eActionRewards_Item = Named(new QLineEdit(l_pReward), "eActionRewards_Item");
    eActionRewards_Item->setMaxLength(16);
    bActionRewards_Items = Named(new QPushButton(QStringLiteral("..."), l_pReward), "bActionRewards_Items");
    lbActionRewards = MultiList(l_pReward, "lbActionRewards");
    bActionRewards_Add = Named(new QPushButton(QStringLiteral("Add"), l_pReward), "bActionRewards_Add");
    bActionRewards_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pReward), "bActionRewards_Remove");
    Caption(bActionRewards_Add, 62476);
    Caption(bActionRewards_Remove, 7654);
    bActionRewards_Add->setEnabled(false);
    l_removable(lbActionRewards, bActionRewards_Remove);
    auto* l_pRewardGrid = new QGridLayout();
    l_pRewardGrid->addWidget(l_label(l_pReward, "Give gold", 63441), 0, 0);
    l_pRewardGrid->addWidget(eActionRewards_Gold, 0, 1);
    l_pRewardGrid->addWidget(xbActionRewards_GoldParty, 0, 2);
    l_pRewardGrid->addWidget(l_label(l_pReward, "Give XP", 63442), 1, 0);
    l_pRewardGrid->addWidget(eActionRewards_XP, 1, 1);
    l_pRewardGrid->addWidget(xbActionRewards_XPParty, 1, 2);
    l_pRewardGrid->addWidget(l_label(l_pReward, "Give item (by ResRef)", 63443), 2, 0);
    l_pRewardGrid->addWidget(eActionRewards_Item, 2, 1);
    l_pRewardGrid->addWidget(bActionRewards_Items, 2, 2);
    l_pRewardGrid->addWidget(bActionRewards_Add, 3, 1);
    l_pRewardGrid->addWidget(bActionRewards_Remove, 3, 2);
    Body(l_pReward)->addLayout(l_pRewardGrid);
    Body(l_pReward)->addWidget(lbActionRewards);
    QObject::connect(eActionRewards_Item, &QLineEdit::textChanged, this, [this] {
        const QString l_sClean =
            TavToQString(ResRefToString(MakeValidResRef(QStringToTav(eActionRewards_Item->text()), 0, CTavString())));
        // As with the tags, setText runs this handler again, and the cycle ends once cleaning
        // changes nothing. The caret is put at the end because setText would otherwise decide its
        // place.
        if (l_sClean != eActionRewards_Item->text()) {
            eActionRewards_Item->setText(l_sClean);
            eActionRewards_Item->setCursorPosition(static_cast<int>(l_sClean.size()));
        }
        bActionRewards_Add->setEnabled(!l_sClean.isEmpty() && l_sClean.size() <= 16);
    });
    QObject::connect(bActionRewards_Add, &QPushButton::clicked, this, [this] { bActionRewards_AddClick(); });
    QObject::connect(bActionRewards_Items, &QPushButton::clicked, this, [this] { bAction_ItemsClick(); });

    // Take.
    QWidget* l_pTake = Page(tsActionTakePage, "tsActionTake", "Take what?", 66421);
    eActionTake_Gold = l_digits(l_pTake, "eActionTake_Gold");
    eActionTake_XP = l_digits(l_pTake, "eActionTake_XP");
    // Gold and items each get a panel of their own for Destroy and Keep. With a shared parent the
    // four radio buttons would form one group, and only one of them could be checked.
    auto* l_pGoldPanel = Named(new QWidget(l_pTake), "pActionTake_Gold");
    auto* l_pGoldLayout = new QHBoxLayout(l_pGoldPanel);
    rbActionTake_GoldDestroy =
        Named(new QRadioButton(QStringLiteral("Destroy"), l_pGoldPanel), "rbActionTake_GoldDestroy");
    rbActionTake_GoldKeep = Named(new QRadioButton(QStringLiteral("Keep"), l_pGoldPanel), "rbActionTake_GoldKeep");
    rbActionTake_GoldDestroy->setChecked(true);
    l_pGoldLayout->addWidget(rbActionTake_GoldDestroy);
    l_pGoldLayout->addWidget(rbActionTake_GoldKeep);
    eActionTake_Item = Named(new QLineEdit(l_pTake), "eActionTake_Item");
    eActionTake_Item->setMaxLength(32);
    lbActionTake_Item = MultiList(l_pTake, "lbActionTake_Item");
    bActionTake_Add = Named(new QPushButton(QStringLiteral("Add"), l_pTake), "bActionTake_Add");
    bActionTake_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pTake), "bActionTake_Remove");
    Caption(bActionTake_Add, 62476);
    Caption(bActionTake_Remove, 7654);
    bActionTake_Add->setEnabled(false);
    l_removable(lbActionTake_Item, bActionTake_Remove);
    auto* l_pItemPanel = new QWidget(l_pTake);
    auto* l_pItemLayout = new QHBoxLayout(l_pItemPanel);
    rbActionTake_ItemDestroy =
        Named(new QRadioButton(QStringLiteral("Destroy"), l_pItemPanel), "rbActionTake_ItemDestroy");
    rbActionTake_ItemKeep = Named(new QRadioButton(QStringLiteral("Keep"), l_pItemPanel), "rbActionTake_ItemKeep");
    rbActionTake_ItemDestroy->setChecked(true);
    l_pItemLayout->addWidget(rbActionTake_ItemDestroy);
    l_pItemLayout->addWidget(rbActionTake_ItemKeep);
    for (QRadioButton* l_pButton : {rbActionTake_GoldDestroy, rbActionTake_ItemDestroy}) {
        Caption(l_pButton, 66760);
    }
    for (QRadioButton* l_pButton : {rbActionTake_GoldKeep, rbActionTake_ItemKeep}) {
        Caption(l_pButton, 66761);
    }
    auto* l_pTakeGrid = new QGridLayout();
    l_pTakeGrid->addWidget(l_label(l_pTake, "Take gold", 66422), 0, 0);
    l_pTakeGrid->addWidget(eActionTake_Gold, 0, 1);
    l_pTakeGrid->addWidget(l_pGoldPanel, 0, 2);
    l_pTakeGrid->addWidget(l_label(l_pTake, "Take XP", 66423), 1, 0);
    l_pTakeGrid->addWidget(eActionTake_XP, 1, 1);
    l_pTakeGrid->addWidget(l_label(l_pTake, "Take item (by Tag)", 66424), 2, 0);
    l_pTakeGrid->addWidget(eActionTake_Item, 2, 1);
    l_pTakeGrid->addWidget(l_pItemPanel, 2, 2);
    l_pTakeGrid->addWidget(bActionTake_Add, 3, 1);
    l_pTakeGrid->addWidget(bActionTake_Remove, 3, 2);
    Body(l_pTake)->addLayout(l_pTakeGrid);
    Body(l_pTake)->addWidget(lbActionTake_Item);
    QObject::connect(eActionTake_Item, &QLineEdit::textChanged, this, [this] {
        const QString l_sClean = CleanTag(eActionTake_Item->text());
        if (l_sClean != eActionTake_Item->text()) {
            eActionTake_Item->setText(l_sClean);
        }
        bActionTake_Add->setEnabled(!eActionTake_Item->text().isEmpty());
    });
    QObject::connect(bActionTake_Add, &QPushButton::clicked, this, [this] {
        if (!eActionTake_Item->text().isEmpty() && !HoldsIgnoringCase(lbActionTake_Item, eActionTake_Item->text())) {
            // Entries are kept in the order they were typed, while a tag that differs only in case
            // from a listed one is dropped silently.
            AddUnsorted(lbActionTake_Item, eActionTake_Item->text(), 0);
        }
        eActionTake_Item->setFocus();
    });

    // Local variables.
    QWidget* l_pLocal = Page(tsActionLocalPage, "tsActionLocal", "Set what variables?", 63446);
    cbActionLocal_LHandType = Named(new QComboBox(l_pLocal), "cbActionLocal_LHandType");
    cbActionLocal_RHandType = Named(new QComboBox(l_pLocal), "cbActionLocal_RHandType");
    eActionLocal_Name = Named(new QLineEdit(l_pLocal), "eActionLocal_Name");
    eActionLocal_Name->setMaxLength(32);
    eActionLocal_Value = Named(new QLineEdit(l_pLocal), "eActionLocal_Value");
    lbActionLocal = MultiList(l_pLocal, "lbActionLocal");
    bActionLocal_Add = Named(new QPushButton(QStringLiteral("Add"), l_pLocal), "bActionLocal_Add");
    bActionLocal_Remove = Named(new QPushButton(QStringLiteral("Remove"), l_pLocal), "bActionLocal_Remove");
    Caption(bActionLocal_Add, 62476);
    Caption(bActionLocal_Remove, 7654);
    bActionLocal_Add->setEnabled(false);
    l_removable(lbActionLocal, bActionLocal_Remove);
    auto* l_pLocalGrid = new QGridLayout();
    l_pLocalGrid->addWidget(l_label(l_pLocal, "Set local variable", 63447), 0, 0, 1, 2);
    l_pLocalGrid->addWidget(cbActionLocal_LHandType, 1, 0);
    l_pLocalGrid->addWidget(eActionLocal_Name, 1, 1);
    l_pLocalGrid->addWidget(l_label(l_pLocal, "To the value", 66481), 2, 0, 1, 2);
    l_pLocalGrid->addWidget(cbActionLocal_RHandType, 3, 0);
    l_pLocalGrid->addWidget(eActionLocal_Value, 3, 1);
    l_pLocalGrid->addWidget(bActionLocal_Add, 4, 0);
    l_pLocalGrid->addWidget(bActionLocal_Remove, 4, 1);
    Body(l_pLocal)->addLayout(l_pLocalGrid);
    Body(l_pLocal)->addWidget(lbActionLocal);
    for (QLineEdit* l_pEdit : {eActionLocal_Name, eActionLocal_Value}) {
        QObject::connect(l_pEdit, &QLineEdit::textChanged, this, [this] {
            bActionLocal_Add->setEnabled(!eActionLocal_Name->text().isEmpty() && !eActionLocal_Value->text().isEmpty());
        });
    }
    QObject::connect(cbActionLocal_LHandType, &QComboBox::activated, this, [this] { cbActionLocal_LHandTypeChange(); });
    QObject::connect(bActionLocal_Add, &QPushButton::clicked, this, [this] { bActionLocal_AddClick(); });

    // Actions.
    QWidget* l_pActions =
        Page(tsActionActionsPage, "tsActionActions", "What actions would you like to perform?", 63452);
    auto* l_pPanel = Named(new QWidget(l_pActions), "pActionActions");
    auto* l_pPanelLayout = new QVBoxLayout(l_pPanel);
    rbActionActions_OpenStore =
        Named(new QRadioButton(QStringLiteral("Open A Store"), l_pPanel), "rbActionActions_OpenStore");
    rbActionActions_Attack = Named(new QRadioButton(QStringLiteral("Attack"), l_pPanel), "rbActionActions_Attack");
    rbActionActions_NoAction =
        Named(new QRadioButton(QStringLiteral("No Action"), l_pPanel), "rbActionActions_NoAction");
    Caption(rbActionActions_OpenStore, 63529);
    Caption(rbActionActions_Attack, 1056);
    Caption(rbActionActions_NoAction, 63525);
    // The states set further down, with the store controls disabled and the slider at 0, are those
    // the click handler would produce for No Action. They are written out because setChecked does
    // not emit clicked.
    rbActionActions_NoAction->setChecked(true);
    for (QRadioButton* l_pButton : {rbActionActions_OpenStore, rbActionActions_Attack, rbActionActions_NoAction}) {
        l_pPanelLayout->addWidget(l_pButton);
        QObject::connect(l_pButton, &QRadioButton::clicked, this, [this] { actActionActionButtonPressExecute(); });
    }
    // The label and the field are members because actActionActionButtonPressExecute enables and
    // disables them along with the store choice.
    lActionActions_StoreTag = Named(l_label(l_pActions, "Script Tag", 66496), "lActionActions_StoreTag");
    eActionActions_StoreTag = Named(new QLineEdit(l_pActions), "eActionActions_StoreTag");
    eActionActions_StoreTag->setMaxLength(32);
    lActionActions_StoreTag->setEnabled(false);
    eActionActions_StoreTag->setEnabled(false);
    xbActionActions_UseAppraise =
        Named(new QCheckBox(QStringLiteral("Use appraise check"), l_pActions), "xbActionActions_UseAppraise");
    Caption(xbActionActions_UseAppraise, 3856);
    xbActionActions_UseAppraise->setChecked(true);
    xbActionActions_UseAppraise->setEnabled(false);
    lActionActions_ModFaction = Named(l_label(l_pActions, "Modify Faction", 63531), "lActionActions_ModFaction");
    tbActionActions_ModFaction = Named(new QSlider(Qt::Horizontal, l_pActions), "tbActionActions_ModFaction");
    // The slider works in steps of ten: position -7 shows as -70 and the ends show as -100 and
    // 100. CollectActionPages passes on the position, not the number shown.
    tbActionActions_ModFaction->setRange(-10, 10);
    tbActionActions_ModFaction->setValue(0);
    tbActionActions_ModFaction->setTickPosition(QSlider::TicksBelow);
    tbActionActions_ModFaction->setTickInterval(1);
    tbActionActions_ModFaction->setPageStep(3);
    lActionActions_BottomRange = Named(new QLabel(l_pActions), "lActionActions_BottomRange");
    lActionActions_MidRange = Named(new QLabel(l_pActions), "lActionActions_MidRange");
    lActionActions_TopRange = Named(new QLabel(l_pActions), "lActionActions_TopRange");
    eActionActions_ModFaction = Named(new QLineEdit(QStringLiteral("0"), l_pActions), "eActionActions_ModFaction");
    // The field only displays the slider's value, so it cannot be edited or take the focus.
    eActionActions_ModFaction->setReadOnly(true);
    eActionActions_ModFaction->setMaxLength(4);
    eActionActions_ModFaction->setFocusPolicy(Qt::NoFocus);
    // The store tag ends up in a string literal: letters, digits and "_" only.
    QObject::connect(eActionActions_StoreTag, &QLineEdit::textChanged, this, [this] {
        const QString l_sClean = CleanTag(eActionActions_StoreTag->text());
        if (l_sClean != eActionActions_StoreTag->text()) {
            eActionActions_StoreTag->setText(l_sClean);
        }
    });
    QObject::connect(tbActionActions_ModFaction, &QSlider::valueChanged, this, [this](int a_nPosition) {
        eActionActions_ModFaction->setText(QString::number(a_nPosition * 10));
    });
    auto* l_pActionGrid = new QGridLayout();
    l_pActionGrid->addWidget(l_pPanel, 0, 0, 3, 1);
    l_pActionGrid->addWidget(lActionActions_StoreTag, 0, 1);
    l_pActionGrid->addWidget(eActionActions_StoreTag, 0, 2);
    l_pActionGrid->addWidget(xbActionActions_UseAppraise, 1, 1, 1, 2);
    Body(l_pActions)->addLayout(l_pActionGrid);
    auto* l_pFactionRow = new QHBoxLayout();
    l_pFactionRow->addWidget(lActionActions_ModFaction);
    l_pFactionRow->addWidget(eActionActions_ModFaction);
    Body(l_pActions)->addLayout(l_pFactionRow);
    Body(l_pActions)->addWidget(tbActionActions_ModFaction);
    auto* l_pRangeRow = new QHBoxLayout();
    l_pRangeRow->addWidget(lActionActions_BottomRange);
    l_pRangeRow->addStretch(1);
    l_pRangeRow->addWidget(lActionActions_MidRange);
    l_pRangeRow->addStretch(1);
    l_pRangeRow->addWidget(lActionActions_TopRange);
    Body(l_pActions)->addLayout(l_pRangeRow);
    Body(l_pActions)->addStretch(1);

    // Reads every slot of tsPages, so each page number below kPageCount needs a page by now.
    // Adding a page also makes pcSteps its parent, which settles its ownership.
    for (int l_n = 0; l_n < kPageCount; ++l_n) {
        pcSteps->addWidget(tsPages[l_n]);
    }
}

// ---- Navigation ----

namespace scriptwizard_cpp {

// The order in which the condition pages are visited. ChainChecked lists the option boxes in the
// same order, so an entry added or moved here needs the same change there and, if the number
// changes, in kConditionLength.
constexpr int kConditionChain[] = {
    TdlgScriptWizard::tsCondAbilitiesPage, TdlgScriptWizard::tsCondClassPage,      TdlgScriptWizard::tsCondGenderPage,
    TdlgScriptWizard::tsCondRacePage,      TdlgScriptWizard::tsCondAlignmentPage,  TdlgScriptWizard::tsCondFeatsPage,
    TdlgScriptWizard::tsCondSkillPage,     TdlgScriptWizard::tsCondSkillCheckPage, TdlgScriptWizard::tsCondItemPage,
    TdlgScriptWizard::tsCondLocalPage,     TdlgScriptWizard::tsCondRandomPage};
// The same rule holds for the action pages, with the second array in ChainChecked and
// kActionLength.
constexpr int kActionChain[] = {TdlgScriptWizard::tsActionRewardPage, TdlgScriptWizard::tsActionTakePage,
                                TdlgScriptWizard::tsActionLocalPage, TdlgScriptWizard::tsActionActionsPage};
constexpr int kConditionLength = 11;
constexpr int kActionLength = 4;

}  // namespace scriptwizard_cpp

// Tells whether the page at a chain position was ticked on the options page. a_nPosition must lie
// within the chain, from 0 to its length minus 1; the options page and Done have no box, and the
// callers' loops leave them out.
bool TdlgScriptWizard::ChainChecked(bool a_bCondition, int a_nPosition) const
{
    QCheckBox* const l_conditions[kConditionLength] = {
        xbCondOptions_Ability,   xbCondOptions_Class,         xbCondOptions_Gender, xbCondOptions_Race,
        xbCondOptions_Alignment, xbCondOptions_Feats,         xbCondOptions_Skills, xbCondOptions_SkillCheck,
        xbCondOptions_Item,      xbCondOptions_LocalVariable, xbCondOptions_Random};
    QCheckBox* const l_actions[kActionLength] = {xbActionOptions_Rewards, xbActionOptions_Take,
                                                 xbActionOptions_Variables, xbActionOptions_Actions};
    return (a_bCondition ? l_conditions : l_actions)[a_nPosition]->isChecked();
}

// The page's position in its chain: -1 for the options page, the chain's length for Done, -2 when
// the page is in neither.
int TdlgScriptWizard::ChainPosition(bool a_bCondition, int a_nPage) const
{
    // With -1 for the options page, "position + 1" starts the forward search at the first page of
    // the chain.
    if (a_nPage == (a_bCondition ? tsCondOptionsPage : tsActionOptionsPage)) {
        return -1;
    }
    const int* l_pChain = a_bCondition ? kConditionChain : kActionChain;
    const int l_nLength = a_bCondition ? kConditionLength : kActionLength;
    if (a_nPage == tsDonePage) {
        // With the length for Done, "position - 1" starts the backward search at the last page.
        // Both chains contain Done, so the caller has to know which one it came along.
        return l_nLength;
    }
    for (int l_n = 0; l_n < l_nLength; ++l_n) {
        if (l_pChain[l_n] == a_nPage) {
            return l_n;
        }
    }
    return -2;
}

// Returns the page to show next and sets the Back and Next states; it does not switch pages
// itself. With only Class and Random ticked, the options page at -1 leads to position 1, Class,
// then to 10, Random, then to Done. With nothing ticked the options page leads straight to Done.
int TdlgScriptWizard::NextStep(int a_nPage)
{
    actPrevStep->setEnabled(true);
    actNextStep->setEnabled(true);
    // Covers the -1 from CurrentPage: the page stays as it is and Next is switched off.
    if (a_nPage < 0 || a_nPage >= kPageCount) {
        actNextStep->setEnabled(false);
        return a_nPage;
    }
    if (a_nPage == tsTypePage) {
        // The type page is left for good, so the options page that follows has nothing to go back
        // to.
        actPrevStep->setEnabled(false);
        if (rbConditionScript->isChecked()) {
            // The pages are filled on first need and only once, so just the branch the user picks
            // pays for reading the tables.
            if (FConditionPagesPending) {
                PrepareConditionPages();
            }
            return tsCondOptionsPage;
        }
        if (FActionPagesPending) {
            PrepareActionPages();
        }
        return tsActionOptionsPage;
    }
    // Done also counts as part of the condition chain here, which does no harm because the check
    // below returns before the chain is used.
    const bool l_bCondition = ChainPosition(true, a_nPage) != -2;
    const int l_nPosition = ChainPosition(l_bCondition, a_nPage);
    if (l_nPosition == -2 || a_nPage == tsDonePage) {
        actNextStep->setEnabled(false);
        return a_nPage;
    }
    const int* l_pChain = l_bCondition ? kConditionChain : kActionChain;
    const int l_nLength = l_bCondition ? kConditionLength : kActionLength;
    for (int l_n = l_nPosition + 1; l_n < l_nLength; ++l_n) {
        if (ChainChecked(l_bCondition, l_n)) {
            // Feats and skills are rebuilt on every forward arrival, so their required lists start
            // empty each time. Coming back with Back does not pass through here and keeps the
            // choices.
            if (l_pChain[l_n] == tsCondFeatsPage) {
                FillFeatLists();
            } else if (l_pChain[l_n] == tsCondSkillPage) {
                FillSkillLists();
            }
            return l_pChain[l_n];
        }
    }
    return tsDonePage;
}

// The counterpart of NextStep: finds the nearest ticked page before a_nPage, or the options page
// when there is none. It also gives up the Finish state when Done is left.
int TdlgScriptWizard::PrevStep(int a_nPage)
{
    actPrevStep->setEnabled(true);
    actNextStep->setEnabled(true);
    if (a_nPage == tsCondOptionsPage || a_nPage == tsActionOptionsPage) {
        actPrevStep->setEnabled(false);
        return a_nPage;
    }
    bool l_bCondition = ChainPosition(true, a_nPage) != -2;
    if (a_nPage == tsDonePage) {
        // Done lies at the end of both chains, so the radio button decides which one to walk back
        // along.
        l_bCondition = rbConditionScript->isChecked();
        // Finish must not be available on the earlier pages. ArriveAtDone turns it on again if the
        // name is still acceptable.
        actFinish->setEnabled(false);
        bNext->setDefault(true);
        bFinish->setDefault(false);
    }
    const int l_nPosition = ChainPosition(l_bCondition, a_nPage);
    // This branch takes the type page as well, since its position is -2 in either chain.
    if (l_nPosition < 0) {
        // The type page is never returned to.
        actPrevStep->setEnabled(false);
        return a_nPage;
    }
    const int* l_pChain = l_bCondition ? kConditionChain : kActionChain;
    for (int l_n = l_nPosition - 1; l_n >= 0; --l_n) {
        if (ChainChecked(l_bCondition, l_n)) {
            return l_pChain[l_n];
        }
    }
    // No ticked page lies before this one, so the way back ends at the options page and Back is
    // switched off there.
    actPrevStep->setEnabled(false);
    return l_bCondition ? tsCondOptionsPage : tsActionOptionsPage;
}

// Ignores numbers outside the page range, so a failed look-up leaves the current page showing.
void TdlgScriptWizard::ShowPage(int a_nPage)
{
    if (a_nPage >= 0 && a_nPage < kPageCount) {
        pcSteps->setCurrentWidget(tsPages[a_nPage]);
    }
}

// Finds the number by comparing widgets, so it does not depend on the order in which pcSteps holds
// the pages. Returns -1 when no page matches.
int TdlgScriptWizard::CurrentPage() const
{
    for (int l_n = 0; l_n < kPageCount; ++l_n) {
        if (pcSteps->currentWidget() == tsPages[l_n]) {
            return l_n;
        }
    }
    return -1;
}

void TdlgScriptWizard::actNextStepExecute()
{
    // NextStep runs before the page is shown, so the lists it fills are complete when the page
    // appears.
    const int l_nPage = NextStep(CurrentPage());
    ShowPage(l_nPage);
    if (l_nPage == tsDonePage) {
        ArriveAtDone();
    }
}

void TdlgScriptWizard::actPrevStepExecute()
{
    ShowPage(PrevStep(CurrentPage()));
}

void TdlgScriptWizard::ArriveAtDone()
{
    // NextStep leaves Next enabled when it returns the Done page, so it is switched off here.
    actNextStep->setEnabled(false);
    if (!eDone_ScriptName->text().isEmpty()) {
        // On a second visit the name is already in place and no textChanged will come, so the
        // check is run by hand to enable Finish again.
        eDone_ScriptNameChange();
    } else if (g_pTavResMan != nullptr) {
        CResRef l_cName;
        // The proposed name starts with sc_ for a condition and at_ for an action.
        const char* l_pPrefix = rbConditionScript->isChecked() ? "sc_" : "at_";
        if (g_pTavResMan->GetNewResRef(CResRef(l_pPrefix), kCompiledType, l_cName) != 0) {
            // setText sets off eDone_ScriptNameChange, which enables Finish. If no name was found
            // the field stays empty and Finish waits for the user.
            eDone_ScriptName->setText(TavToQString(ResRefToString(l_cName)));
        }
    }
    bNext->setDefault(false);
    bFinish->setDefault(true);
}

void TdlgScriptWizard::eDone_ScriptNameChange()
{
    const QString l_sClean =
        TavToQString(ResRefToString(MakeValidResRef(QStringToTav(eDone_ScriptName->text()), 0, CTavString())));
    if (l_sClean != eDone_ScriptName->text()) {
        // Signals are held back because this method is itself the textChanged handler; the cleaned
        // text would otherwise call it again.
        const QSignalBlocker l_block(eDone_ScriptName);
        eDone_ScriptName->setText(l_sClean);
    }
    eDone_ScriptName->setCursorPosition(static_cast<int>(l_sClean.size()));
    // Finish depends on the cleaned name alone: it must have 1 to 16 characters.
    actFinish->setEnabled(!l_sClean.isEmpty() && l_sClean.size() <= 16);
}

// Skips the type page for a caller that already knows the kind: 0 for a condition, 1 for an
// action, anything else is ignored. It advances from whatever page is showing, so it belongs right
// after construction, while the type page is current.
void TdlgScriptWizard::SetScriptKind(int a_nKind)
{
    if (a_nKind != 0 && a_nKind != 1) {
        return;
    }
    (a_nKind == 0 ? rbConditionScript : rbActionScript)->setChecked(true);
    // This has to come before the trigger, which has no effect on a disabled action.
    actNextStep->setEnabled(true);
    actNextStep->trigger();
}

CTavString TdlgScriptWizard::GetScriptName() const
{
    return QStringToTav(eDone_ScriptName->text());
}

bool TdlgScriptWizard::GetStartEditor() const
{
    return xbDone_StartEditor->isChecked();
}

void TdlgScriptWizard::ShowTlkMessage(int32_t a_nStrRef)
{
    qdv::forms::CPrompter::Current().Show(this, TavToQString(FormatTlkString(a_nStrRef)), windowTitle(),
                                          qdv::forms::Icon::kInformation, qdv::forms::Buttons::kOk,
                                          qdv::forms::Answer::kOk);
}

// ---- Condition pages ----

std::string TdlgScriptWizard::RowConstant(const C2DA& a_table, int a_nRow, const char* a_pColumn)
{
    CTavString l_sConstant;
    // A return of 0 means the cell could not be read. It gives the same empty result as an
    // unusable name, so callers need one test only: an empty constant means the row is not
    // offered.
    if (a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sConstant) == 0) {
        return std::string();
    }
    const std::string l_s = StdText(l_sConstant);
    return scriptwizard::IsValidName(l_s) ? l_s : std::string();
}

namespace {

// A cell that cannot be read counts as 0. The callers accept only names above 0, so such a row
// drops out, and a race without a PlayerRace value goes to the Other group.
int32_t IntCell(const C2DA& a_table, int a_nRow, const char* a_pColumn)
{
    int32_t l_n = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_n) != 0 ? l_n : 0;
}

}  // namespace

// Fills the condition pages with their starting contents, once per dialog. The race lists are
// added to without being cleared, so a second run would double their entries; the pending flag
// prevents that.
void TdlgScriptWizard::PrepareConditionPages()
{
    FConditionPagesPending = false;
    for (QComboBox* l_pCombo : cbCondAbility_Operator) {
        l_pCombo->clear();
        FillOperators(l_pCombo, true);
        l_pCombo->setCurrentIndex(0);
    }
    // Classes: "Any" (the total level) first, then every usable class with a constant.
    cbCondClass_Classes->clear();
    std::vector<std::pair<QString, int>> l_classes;
    for (int l_nRow = 0; l_nRow < FClassesTable->m_nNumRows; ++l_nRow) {
        const int32_t l_nName = IntCell(*FClassesTable, l_nRow, "Name");
        // A class needs all of these: available, marked as a player class, named, and with a
        // constant the script can use. The row number travels with the text so that the constant
        // can be looked up again later.
        if (IsClassAvailable(l_nRow) && IntCell(*FClassesTable, l_nRow, "PlayerClass") > 0 && l_nName > 0 &&
            !RowConstant(*FClassesTable, l_nRow, "Constant").empty()) {
            l_classes.emplace_back(TavToQString(GetTlkString(l_nName)), l_nRow);
        }
    }
    l_classes.emplace_back(QStringLiteral("Any"), kAnyClass);
    // ReturnClass uses the same case-blind comparison to put a removed class back in place, so the
    // two orders must stay alike. "Any" takes its place by its text like the rest.
    std::stable_sort(l_classes.begin(), l_classes.end(), [](const auto& a_left, const auto& a_right) {
        return QString::compare(a_left.first, a_right.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [l_sText, l_nRow] : l_classes) {
        cbCondClass_Classes->addItem(l_sText, l_nRow);
    }
    cbCondClass_Classes->setCurrentIndex(0);
    rbCondClass_Any->setChecked(true);
    udCondClass_Level->setValue(1);
    udCondClass_Level->setEnabled(false);
    // Restores the empty state, with titles in row 0 and a blank row 1. The blank items matter,
    // because ClassRowCount tells "no entries" by the empty text in row 1.
    sgCondClass_All->setRowCount(2);
    sgCondClass_All->setItem(0, 0, new QTableWidgetItem(TlkOr(144, "Class")));
    sgCondClass_All->setItem(0, 1, new QTableWidgetItem(TlkOr(67442, "Level")));
    sgCondClass_All->setItem(1, 0, new QTableWidgetItem());
    sgCondClass_All->setItem(1, 1, new QTableWidgetItem());
    // Genders.
    lbCondGender->clear();
    for (int l_nRow = 0; l_nRow < FGenderTable->m_nNumRows; ++l_nRow) {
        const int32_t l_nName = IntCell(*FGenderTable, l_nRow, "NAME");
        if (l_nName > 0 && !RowConstant(*FGenderTable, l_nRow, "CONSTANT").empty()) {
            AddSorted(lbCondGender, TavToQString(GetTlkString(l_nName)), l_nRow);
        }
    }
    // Local variables.
    lbCondLocal->clear();
    eCondLocal_LHand->clear();
    eCondLocal_RHand->clear();
    FillTypes(cbCondLocal_LHandType);
    cbCondLocal_Operator->clear();
    FillOperators(cbCondLocal_Operator, true);
    cbCondLocal_Operator->setCurrentIndex(0);
    // Type 0 matches the first entry that FillTypes has just selected, so the wording fits from
    // the start.
    FillValueKinds(cbCondLocal_RHandType, 0, 0);
    // Races: every race starts rejected.
    for (int l_nRow = 0; l_nRow < FRacialTypesTable->m_nNumRows; ++l_nRow) {
        const int32_t l_nName = IntCell(*FRacialTypesTable, l_nRow, "Name");
        if (l_nName > 0 && !RowConstant(*FRacialTypesTable, l_nRow, "Constant").empty()) {
            // A PlayerRace below 1 puts the race in the Other group.
            AddSorted(IntCell(*FRacialTypesTable, l_nRow, "PlayerRace") < 1 ? lbCondRace_Other_Reject
                                                                            : lbCondRace_Player_Reject,
                      TavToQString(GetTlkString(l_nName)), l_nRow);
        }
    }
    // Skill checks.
    lbCondSkillcheck_All->clear();
    for (int l_nRow = 0; l_nRow < FSkillsTable->m_nNumRows; ++l_nRow) {
        const int32_t l_nName = IntCell(*FSkillsTable, l_nRow, "NAME");
        if (IsSkillAvailable(l_nRow) && l_nName > 0 && !HoldsNumber(lbCondSkillcheck_All, l_nRow) &&
            !RowConstant(*FSkillsTable, l_nRow, "Constant").empty()) {
            AddUnsorted(lbCondSkillcheck_All, TavToQString(GetTlkString(l_nName)), l_nRow);
        }
    }
    lbCondSkillCheck_Checks->clear();
    bCondSkillCheck_Add->setEnabled(false);
}

// Offers each available feat that has a name and a usable constant. The number stored with a feat
// is its table row, from which CollectConditionPages gets the constant.
void TdlgScriptWizard::FillFeatLists()
{
    lbCondFeats_All->clear();
    lbCondFeats_Required->clear();
    for (int l_nRow = 0; l_nRow < FFeatTable->m_nNumRows; ++l_nRow) {
        const int32_t l_nName = IntCell(*FFeatTable, l_nRow, "FEAT");
        if (!IsFeatAvailable(l_nRow) || l_nName <= 0 || RowConstant(*FFeatTable, l_nRow, "Constant").empty()) {
            continue;
        }
        const QString l_sText = TavToQString(GetTlkString(l_nName));
        // When several rows share a display name, only the first is listed, and its row is the one
        // the script will test.
        if (!HoldsIgnoringCase(lbCondFeats_All, l_sText)) {
            AddSorted(lbCondFeats_All, l_sText, l_nRow);
        }
    }
    // An empty list gets a message, and the page is still shown afterwards.
    if (lbCondFeats_All->count() == 0) {
        ShowTlkMessage(63409);
    }
}

// Works as FillFeatLists does, but an empty result brings no message.
void TdlgScriptWizard::FillSkillLists()
{
    lbCondSkills_All->clear();
    lbCondSkills_Required->clear();
    for (int l_nRow = 0; l_nRow < FSkillsTable->m_nNumRows; ++l_nRow) {
        const int32_t l_nName = IntCell(*FSkillsTable, l_nRow, "NAME");
        if (!IsSkillAvailable(l_nRow) || l_nName <= 0 || RowConstant(*FSkillsTable, l_nRow, "Constant").empty()) {
            continue;
        }
        const QString l_sText = TavToQString(GetTlkString(l_nName));
        if (!HoldsNumber(lbCondSkills_All, l_nRow) && !HoldsIgnoringCase(lbCondSkills_All, l_sText)) {
            AddSorted(lbCondSkills_All, l_sText, l_nRow);
        }
    }
}

// Counts the restrictions, not the grid rows. Two rows with a blank row 1 give 0, two rows with
// text give 1, and three rows give 2. Rows 1 to the returned count are the valid ones.
int TdlgScriptWizard::ClassRowCount() const
{
    const QTableWidgetItem* l_pFirst = sgCondClass_All->item(1, 0);
    if (l_pFirst == nullptr || l_pFirst->text().isEmpty()) {
        return 0;
    }
    return sgCondClass_All->rowCount() - 1;
}

// Must run after every change to the number of rows made by Add or Remove, since the buttons do
// not follow the grid by themselves.
void TdlgScriptWizard::UpdateClassAllowButtons()
{
    const bool l_bSeveral = ClassRowCount() >= 2;
    rbCondClass_AllowAny->setEnabled(l_bSeveral);
    rbCondClass_AllowOnly->setEnabled(l_bSeveral);
}

void TdlgScriptWizard::bCondClass_AddClick()
{
    const int l_nIndex = cbCondClass_Classes->currentIndex();
    if (l_nIndex < 0) {
        return;
    }
    const int l_nClass = cbCondClass_Classes->itemData(l_nIndex).toInt();
    // "Any" at any level would restrict nothing, so it is refused before the grid or the drop-down
    // is touched; "Any" at level 1 is treated the same way.
    if (l_nClass == kAnyClass && (rbCondClass_Any->isChecked() || udCondClass_Level->value() == 1)) {
        ShowTlkMessage(66727);
        return;
    }
    // The first entry overwrites the blank row 1. Later ones get a new row at the bottom, whose
    // index is the row count before it grows.
    int l_nRow = 1;
    if (ClassRowCount() > 0) {
        l_nRow = sgCondClass_All->rowCount();
        sgCondClass_All->setRowCount(l_nRow + 1);
    }
    auto* l_pClass = new QTableWidgetItem(cbCondClass_Classes->itemText(l_nIndex));
    l_pClass->setData(kEntryRole, l_nClass);
    const bool l_bAnyLevel = rbCondClass_Any->isChecked();
    auto* l_pLevel =
        new QTableWidgetItem(l_bAnyLevel ? TlkOr(67443, "Any") : QString::number(udCondClass_Level->value()));
    // Any level is stored as -1, so CollectConditionPages can read the number without parsing a
    // translated text.
    l_pLevel->setData(kEntryRole, l_bAnyLevel ? -1 : udCondClass_Level->value());
    sgCondClass_All->setItem(l_nRow, 0, l_pClass);
    sgCondClass_All->setItem(l_nRow, 1, l_pLevel);
    // Taking the class out of the drop-down keeps it from being listed twice. Its text and number
    // have been copied into the grid by now.
    cbCondClass_Classes->removeItem(l_nIndex);
    if (cbCondClass_Classes->count() > 0) {
        cbCondClass_Classes->setCurrentIndex(0);
    } else {
        // With every class in use there is nothing left to add; Remove turns the button on again.
        bCondClass_Add->setEnabled(false);
    }
    UpdateClassAllowButtons();
}

namespace {

// A class back into the sorted drop-down.
void ReturnClass(QComboBox* a_pCombo, const QString& a_sText, int a_nClass)
{
    // The same insertion rule as in AddSorted, applied to a combo box.
    int l_nAt = 0;
    while (l_nAt < a_pCombo->count() &&
           QString::compare(a_pCombo->itemText(l_nAt), a_sText, Qt::CaseInsensitive) <= 0) {
        ++l_nAt;
    }
    a_pCombo->insertItem(l_nAt, a_sText, a_nClass);
}

}  // namespace

void TdlgScriptWizard::bCondClass_RemoveClick()
{
    const int l_nRow = sgCondClass_All->currentRow();
    // Row 0 holds the titles, and -1 means no current row; neither can be removed.
    if (ClassRowCount() == 0 || l_nRow < 1) {
        return;
    }
    const QTableWidgetItem* l_pClass = sgCondClass_All->item(l_nRow, 0);
    // This has to come first, because the table owns the item and destroys it when the row is
    // replaced or removed.
    ReturnClass(cbCondClass_Classes, l_pClass->text(), l_pClass->data(kEntryRole).toInt());
    bCondClass_Add->setEnabled(true);
    // The last restriction is blanked, not removed, so the grid keeps its two rows and the next
    // Add writes into row 1 again.
    if (ClassRowCount() == 1) {
        sgCondClass_All->setItem(1, 0, new QTableWidgetItem());
        sgCondClass_All->setItem(1, 1, new QTableWidgetItem());
    } else {
        sgCondClass_All->removeRow(l_nRow);
    }
    UpdateClassAllowButtons();
}

// "Allow only" takes at most three classes, or four rows if one of them is "Any". Beyond that the
// user is asked, and after a Yes the surplus is cut. Any other answer leaves the rows as they are.
void TdlgScriptWizard::rbCondClass_AllowOnlyClick()
{
    const int l_nRows = ClassRowCount();
    bool l_bAny = false;
    for (int l_nRow = 1; l_nRow <= l_nRows; ++l_nRow) {
        l_bAny = l_bAny || sgCondClass_All->item(l_nRow, 0)->data(kEntryRole).toInt() == kAnyClass;
    }
    if (l_nRows > 4 || (l_nRows == 4 && !l_bAny)) {
        const qdv::forms::Answer l_answer =
            AppMessageBoxHidingForm(TavToQString(FormatTlkString(66722)), TavToQString(GetTlkString(63391)),
                                    qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo, this);
        if (l_answer != qdv::forms::Answer::kYes) {
            return;
        }
        // Rows go from the bottom up, so the latest additions are dropped first: with five rows,
        // the fifth and fourth go and three remain. Each dropped class returns to the drop-down.
        // The count stays at three or more, so the blank-row case of Remove cannot arise.
        while (ClassRowCount() > 3) {
            const int l_nLast = sgCondClass_All->rowCount() - 1;
            const QTableWidgetItem* l_pClass = sgCondClass_All->item(l_nLast, 0);
            ReturnClass(cbCondClass_Classes, l_pClass->text(), l_pClass->data(kEntryRole).toInt());
            sgCondClass_All->removeRow(l_nLast);
        }
        bCondClass_Add->setEnabled(true);
    }
}

void TdlgScriptWizard::cbCondLocal_LHandTypeChange()
{
    // The operator is remembered by its text because the list is rebuilt. Going from Integer with
    // "is less than" to String finds no such entry and falls back to "is equal to", while "is
    // equal to" is kept across every change.
    const QString l_sOperator = cbCondLocal_Operator->currentText();
    const int l_nType = cbCondLocal_LHandType->currentData().toInt();
    cbCondLocal_Operator->clear();
    FillOperators(cbCondLocal_Operator, l_nType != scriptwizard::kLocalString);
    const int l_nFound = cbCondLocal_Operator->findText(l_sOperator);
    cbCondLocal_Operator->setCurrentIndex(l_nFound >= 0 ? l_nFound : 0);
    FillValueKinds(cbCondLocal_RHandType, l_nType, cbCondLocal_RHandType->currentIndex());
}

void TdlgScriptWizard::bCondLocal_AddClick()
{
    std::string l_sEntry;
    // The result is 0 when the entry was accepted, or else the number of the talk-table text that
    // explains the refusal. The entry is a finished piece of text that CollectConditionPages later
    // hands on as it stands.
    const int32_t l_nRefused = scriptwizard::MakeConditionLocalEntry(
        cbCondLocal_LHandType->currentData().toInt(), StdText(eCondLocal_LHand->text()),
        cbCondLocal_Operator->currentData().toInt(), cbCondLocal_RHandType->currentData().toInt(),
        StdText(eCondLocal_RHand->text()), l_sEntry);
    if (l_nRefused != 0) {
        ShowTlkMessage(l_nRefused);
        (scriptwizard::IsValidName(StdText(eCondLocal_LHand->text())) ? eCondLocal_RHand : eCondLocal_LHand)
            ->setFocus();
        return;
    }
    const QString l_sText = QString::fromStdString(l_sEntry);
    if (!HoldsIgnoringCase(lbCondLocal, l_sText)) {
        AddSorted(lbCondLocal, l_sText, 0);
    }
    eCondLocal_LHand->setFocus();
}

void TdlgScriptWizard::bCondSkillCheck_AddClick()
{
    const QListWidgetItem* l_pSkill = lbCondSkillcheck_All->currentItem();
    if (l_pSkill == nullptr) {
        return;
    }
    // The number passed on is 0 for easy, 1 for medium and 2 for hard.
    const int l_nDifficulty = rbCondSkillCheck_Hard->isChecked() ? 2 : rbCondSkillCheck_Medium->isChecked() ? 1 : 0;
    // Checks are appended in the order they are added, and the same one may be added again.
    AddUnsorted(lbCondSkillCheck_Checks,
                QString::fromStdString(scriptwizard::MakeSkillCheck(
                    l_nDifficulty, RowConstant(*FSkillsTable, l_pSkill->data(kEntryRole).toInt(), "Constant"))),
                0);
}

// Copies the state of all the condition pages into a structure without widgets, so the script
// builder needs no dialog. Page contents are copied whether or not their option is ticked; the
// flags set first tell the builder which options were chosen.
scriptwizard::TConditionPages TdlgScriptWizard::CollectConditionPages() const
{
    scriptwizard::TConditionPages p;
    p.abilities = xbCondOptions_Ability->isChecked();
    p.classes = xbCondOptions_Class->isChecked();
    p.feats = xbCondOptions_Feats->isChecked();
    p.gender = xbCondOptions_Gender->isChecked();
    p.item = xbCondOptions_Item->isChecked();
    p.local = xbCondOptions_LocalVariable->isChecked();
    p.race = xbCondOptions_Race->isChecked();
    p.alignment = xbCondOptions_Alignment->isChecked();
    p.skills = xbCondOptions_Skills->isChecked();
    p.skillCheck = xbCondOptions_SkillCheck->isChecked();
    p.random = xbCondOptions_Random->isChecked();
    for (int l_n = 0; l_n < 6; ++l_n) {
        // An operator of -1 marks a combo without a current entry, which keeps it apart from 0,
        // "is equal to".
        p.ability[l_n].checked = xbCondAbility[l_n]->isChecked();
        p.ability[l_n].op = cbCondAbility_Operator[l_n]->currentData().isValid()
                                ? cbCondAbility_Operator[l_n]->currentData().toInt()
                                : -1;
        p.ability[l_n].value = udCondAbility[l_n]->value();
    }
    // Starts at 1 to pass over the title row. With no restrictions the count is 0 and the loop
    // does not run, so the blank row is never taken for a class.
    for (int l_nRow = 1; l_nRow <= ClassRowCount(); ++l_nRow) {
        scriptwizard::TConditionPages::ClassRow l_row;
        const int l_nClass = sgCondClass_All->item(l_nRow, 0)->data(kEntryRole).toInt();
        // "Any" has no table row, so its constant stays empty and the flag stands in for it.
        l_row.anyClass = l_nClass == kAnyClass;
        if (!l_row.anyClass) {
            l_row.constant = RowConstant(*FClassesTable, l_nClass, "Constant");
        }
        l_row.level = sgCondClass_All->item(l_nRow, 1)->data(kEntryRole).toInt();
        p.classRows.push_back(l_row);
    }
    p.allowAny = rbCondClass_AllowAny->isChecked();
    // Looks the constants up again from the stored row numbers. The lists admitted only rows for
    // which this same look-up gave a name, so the results are not empty.
    const auto l_constants = [](const QListWidget* a_pList, const C2DA& a_table, const char* a_pColumn) {
        std::vector<std::string> l_constants;
        for (int l_n = 0; l_n < a_pList->count(); ++l_n) {
            l_constants.push_back(RowConstant(a_table, a_pList->item(l_n)->data(kEntryRole).toInt(), a_pColumn));
        }
        return l_constants;
    };
    p.requiredFeats = l_constants(lbCondFeats_Required, *FFeatTable, "Constant");
    // The gender list has no second list for the chosen ones; its selection is the choice, so the
    // entries are split into selected and unselected here.
    for (int l_n = 0; l_n < lbCondGender->count(); ++l_n) {
        const QListWidgetItem* l_pItem = lbCondGender->item(l_n);
        (l_pItem->isSelected() ? p.gendersSelected : p.gendersUnselected)
            .push_back(RowConstant(*FGenderTable, l_pItem->data(kEntryRole).toInt(), "CONSTANT"));
    }
    p.itemTags = Texts(lbCondItem);
    p.localEntries = Texts(lbCondLocal);
    // Accepted and rejected races are both passed on, and each race is in exactly one of the two
    // lists of its group, because moving an entry removes it from the other.
    p.playerAccepted = l_constants(lbCondRace_Player_Accept, *FRacialTypesTable, "Constant");
    p.otherAccepted = l_constants(lbCondRace_Other_Accept, *FRacialTypesTable, "Constant");
    p.playerRejected = l_constants(lbCondRace_Player_Reject, *FRacialTypesTable, "Constant");
    p.otherRejected = l_constants(lbCondRace_Other_Reject, *FRacialTypesTable, "Constant");
    for (int l_n = 0; l_n < 6; ++l_n) {
        p.align[l_n] = xbCondAlignment[l_n]->isChecked();
    }
    p.requiredSkills = l_constants(lbCondSkills_Required, *FSkillsTable, "Constant");
    p.skillChecks = Texts(lbCondSkillCheck_Checks);
    p.random1 = udCondRandom_1->value();
    p.random2 = udCondRandom_2->value();
    return p;
}

// The script name goes into the builder along with the choices, so this runs at Finish, when the
// name is settled.
void TdlgScriptWizard::BuildConditionScript()
{
    FScript = scriptwizard::BuildConditionScript(StdText(eDone_ScriptName->text()), CollectConditionPages());
}

// ---- Action pages ----

void TdlgScriptWizard::PrepareActionPages()
{
    FActionPagesPending = false;
    for (QLineEdit* l_pEdit :
         {eActionRewards_Gold, eActionRewards_XP, eActionRewards_Item, eActionTake_Gold, eActionTake_XP,
          eActionTake_Item, eActionLocal_Name, eActionLocal_Value, eActionActions_StoreTag}) {
        // Clearing a field that holds text emits textChanged, so the handlers also bring the Add
        // buttons back to their disabled state.
        l_pEdit->clear();
    }
    lbActionRewards->clear();
    lbActionTake_Item->clear();
    lbActionLocal->clear();
    FillTypes(cbActionLocal_LHandType);
    FillValueKinds(cbActionLocal_RHandType, 0, 0);
    lActionActions_BottomRange->setText(QStringLiteral("-100"));
    lActionActions_MidRange->setText(QStringLiteral("0"));
    lActionActions_TopRange->setText(QStringLiteral("100"));
}

void TdlgScriptWizard::bActionRewards_AddClick()
{
    const QString l_sResRef = eActionRewards_Item->text();
    // The field is cleaned while typing, but the name still has to pass IsValidName before it is
    // listed, because it ends up in the script.
    if (!scriptwizard::IsValidName(StdText(l_sResRef))) {
        ShowTlkMessage(10523);
        eActionRewards_Item->setFocus();
        return;
    }
    if (!HoldsIgnoringCase(lbActionRewards, l_sResRef)) {
        AddUnsorted(lbActionRewards, l_sResRef, 0);
    }
}

void TdlgScriptWizard::bAction_ItemsClick()
{
    TdlgResourceSelection l_selection(this);
    // The picker only fills in the field; the user still presses Add. Cancelling it changes
    // nothing.
    l_selection.SetResourceType(kItemBlueprintType, true);
    if (qdv::forms::RunModal(&l_selection) != QDialog::Accepted) {
        return;
    }
    CTavString l_sResRef;
    if (l_selection.GetSelectedResRef(l_sResRef)) {
        // setText runs the same cleaning and Add check as typed input.
        eActionRewards_Item->setText(TavToQString(l_sResRef));
    }
}

void TdlgScriptWizard::cbActionLocal_LHandTypeChange()
{
    // The current index is passed along so that the choice of constant or variable is kept while
    // its wording changes with the type.
    FillValueKinds(cbActionLocal_RHandType, cbActionLocal_LHandType->currentData().toInt(),
                   cbActionLocal_RHandType->currentIndex());
}

void TdlgScriptWizard::bActionLocal_AddClick()
{
    std::string l_sEntry;
    // Works as on the condition page: 0 means accepted, anything else is the number of the message
    // to show, and no entry is added.
    const int32_t l_nRefused = scriptwizard::MakeActionLocalEntry(
        cbActionLocal_LHandType->currentData().toInt(), StdText(eActionLocal_Name->text()),
        cbActionLocal_RHandType->currentData().toInt(), StdText(eActionLocal_Value->text()), l_sEntry);
    if (l_nRefused != 0) {
        ShowTlkMessage(l_nRefused);
        (scriptwizard::IsValidName(StdText(eActionLocal_Name->text())) ? eActionLocal_Value : eActionLocal_Name)
            ->setFocus();
        return;
    }
    const QString l_sText = QString::fromStdString(l_sEntry);
    if (!HoldsIgnoringCase(lbActionLocal, l_sText)) {
        AddSorted(lbActionLocal, l_sText, 0);
    }
}

// Brings the dependent controls in line with the chosen action: the store fields are open for a
// store only, and the faction controls are locked for an attack only.
void TdlgScriptWizard::actActionActionButtonPressExecute()
{
    const bool l_bAttack = rbActionActions_Attack->isChecked();
    const bool l_bStore = rbActionActions_OpenStore->isChecked();
    // An attack forces the slider to its lowest position, shown as -100. Any other choice sets it
    // to 0, so a value set by hand before the click is not kept. setValue also moves a disabled
    // slider, so the order of this line and the loop below is free.
    tbActionActions_ModFaction->setValue(l_bAttack ? -10 : 0);
    for (QWidget* l_pFaction : std::initializer_list<QWidget*>{lActionActions_ModFaction, eActionActions_ModFaction,
                                                               tbActionActions_ModFaction}) {
        l_pFaction->setEnabled(!l_bAttack);
    }
    for (QWidget* l_pStore : std::initializer_list<QWidget*>{lActionActions_StoreTag, eActionActions_StoreTag,
                                                             xbActionActions_UseAppraise}) {
        l_pStore->setEnabled(l_bStore);
    }
}

// The action counterpart of CollectConditionPages. Amounts are passed as the digit text from the
// fields, so an empty field reaches the builder as an empty string and not as 0.
scriptwizard::TActionPages TdlgScriptWizard::CollectActionPages() const
{
    scriptwizard::TActionPages p;
    p.rewards = xbActionOptions_Rewards->isChecked();
    p.take = xbActionOptions_Take->isChecked();
    p.variables = xbActionOptions_Variables->isChecked();
    p.actions = xbActionOptions_Actions->isChecked();
    p.gold = StdText(eActionRewards_Gold->text());
    p.xp = StdText(eActionRewards_XP->text());
    p.goldParty = xbActionRewards_GoldParty->isChecked();
    p.xpParty = xbActionRewards_XPParty->isChecked();
    p.rewardItems = Texts(lbActionRewards);
    p.takeGold = StdText(eActionTake_Gold->text());
    p.takeXP = StdText(eActionTake_XP->text());
    p.takeGoldKeep = rbActionTake_GoldKeep->isChecked();
    p.takeItemKeep = rbActionTake_ItemKeep->isChecked();
    p.takeItems = Texts(lbActionTake_Item);
    p.localEntries = Texts(lbActionLocal);
    p.action = rbActionActions_Attack->isChecked()      ? scriptwizard::TActionPages::kAttack
               : rbActionActions_OpenStore->isChecked() ? scriptwizard::TActionPages::kOpenStore
                                                        : scriptwizard::TActionPages::kNoAction;
    p.storeTag = StdText(eActionActions_StoreTag->text());
    // isHidden reports whether the box itself was hidden, as the constructor does. isVisible would
    // not serve, because Done is the page showing when the script is built, and the box is then
    // off screen in any case.
    p.appraiseEnabled = xbActionActions_UseAppraise->isEnabled() && !xbActionActions_UseAppraise->isHidden();
    p.appraiseChecked = xbActionActions_UseAppraise->isChecked();
    p.faction = tbActionActions_ModFaction->value();
    return p;
}

void TdlgScriptWizard::BuildActionScript()
{
    FScript = scriptwizard::BuildActionScript(StdText(eDone_ScriptName->text()), CollectActionPages());
}

// ---- Finish ----

bool TdlgScriptWizard::WriteScriptFile(const std::string& a_sPath)
{
    // The file holds Windows line ends, as every script source the editor writes.
    std::string l_sBytes;
    // Leaves room for one extra byte per 16 characters: a script of 1600 bytes reserves 1700,
    // enough for 100 line ends. Shorter lines only cost a reallocation.
    l_sBytes.reserve(FScript.size() + FScript.size() / 16);
    for (char l_c : FScript) {
        // Expects FScript to use a bare line feed. A line end that already had its carriage return
        // would come out with two.
        if (l_c == '\n') {
            l_sBytes += '\r';
        }
        l_sBytes += l_c;
    }
    std::string l_sError;
    if (qdv::safewrite::WriteFile(a_sPath, l_sBytes.data(), l_sBytes.size(), &l_sError)) {
        return true;
    }
    // The reason for the failure goes to the log only, if there is one; the message names just the
    // path.
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(
            CTavString(("Script wizard: cannot write " + a_sPath + ": " + l_sError + "\n").c_str()));
    }
    qdv::forms::CPrompter::Current().Error(
        this, QStringLiteral("The script could not be written to %1.").arg(QString::fromStdString(a_sPath)),
        windowTitle());
    return false;
}

// Builds, writes and compiles the script, then closes the dialog. It returns false without closing
// when the name is unusable, no module is open, the user declines to overwrite, or the write
// fails, so the user can correct things and try again.
bool TdlgScriptWizard::actFinishExecute()
{
    const bool l_bCondition = rbConditionScript->isChecked();
    // A repeated Finish starts from an empty text and builds it anew from the current choices.
    FScript.clear();
    if (l_bCondition) {
        BuildConditionScript();
    } else if (rbActionScript->isChecked()) {
        BuildActionScript();
    }
    const CTavString l_sName = GetScriptName();
    if (l_sName.IsEmpty() || !IsValidResRef(l_sName)) {
        return false;
    }
    // The script always lands in the open module's work folder, where the compiler and the
    // resource manager find it.
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".nss");
    if (g_pTavResMan == nullptr || l_sPath.empty()) {
        qdv::forms::CPrompter::Current().Error(this, QStringLiteral("No module is open to write the script into."),
                                               windowTitle());
        return false;
    }
    // This asks the resource manager for any source of that name, whereas the stat further down
    // looks at the one file in the work folder. The two can differ, and each answers its own
    // question: whether to ask the user, and whether the module gains a file.
    if (g_pTavResMan->Exists(CResRef(l_sName), kSourceType, nullptr) != 0) {
        const qdv::forms::Answer l_answer =
            AppMessageBoxHidingForm(TavToQString(FormatTlkString(63390, l_sName)), TavToQString(GetTlkString(63391)),
                                    qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo, this);
        if (l_answer != qdv::forms::Answer::kYes) {
            return false;
        }
    }
    struct stat l_info;
    // Has to be asked before the write, since afterwards the file exists in either case.
    const bool l_bExisted = ::stat(l_sPath.c_str(), &l_info) == 0;
    if (!WriteScriptFile(l_sPath)) {
        return false;
    }
    if (!l_bExisted) {
        // Only a new file changes the list of resources. The directory is refreshed before
        // compiling, because the compiler looks up the source by name through the resource
        // manager.
        UpdateModuleResourceTree(l_sName);
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
        if (frmFrame != nullptr) {
            frmFrame->SetModified(true);
        }
    }
    // Stays at -1 if the compiler does not run, which happens when its log folder is not
    // available.
    m_nCompileResult = -1;
    if (EnsureCompilerLogFolder(this)) {
        // Sources and includes come through the resource manager and the byte code goes out
        // through the alias, so the process's current folder is never changed.
        CScriptCompiler l_compiler;
        l_compiler.SetIdentifierSpecification(CTavString("qdscript"));
        l_compiler.SetGenerateDebuggerOutput(g_pQDTOptions != nullptr && g_pQDTOptions->GenerateDebugInfo != 0 ? 1 : 0);
        l_compiler.SetOutputAlias(CTavString(kWorkFolderAlias));
        // Tells the compiler whether this is a condition script, following the kind chosen on the
        // type page.
        l_compiler.SetCompileConditionalFile(l_bCondition ? 1 : 0);
        m_nCompileResult = l_compiler.CompileFile(l_sName);
        l_compiler.CleanUpAfterCompiles();
    }
    // The dialog is accepted whatever the compile result was: the source is written by now, and
    // the result stays in m_nCompileResult.
    accept();
    return true;
}

// Opens the wizard modally. Without an open work folder it returns at once and shows nothing.
void RunScriptWizard(QWidget* a_pOwner)
{
    if (GetWorkFolderPath().IsEmpty()) {
        return;
    }
    TdlgScriptWizard l_wizard(a_pOwner);
    // An accepted wizard has written a source, so the module is marked as changed here even when
    // an existing file was overwritten, a case actFinishExecute does not mark.
    if (qdv::forms::RunModal(&l_wizard) == QDialog::Accepted && frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
}
