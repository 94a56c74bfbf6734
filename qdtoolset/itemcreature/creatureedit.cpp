// The creature sheet: construction and its controls, the setters of the calling sequences,
// showing, OK, Cancel and the blueprint file.
#include "qdtoolset/creatureedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "lumarin/engineclock.h"
#include "platform/prompter.h"
#include "math3d/quaternion.h"
#include "platform/path.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavresman.h"

namespace creatureedit_cpp {

// Runs the dialog that edits one creature, either a blueprint file or an instance. The constructor
// builds the controls, fills their lists and then connects the handlers; callers next set the
// folder, name and category, or hand over a loaded blueprint, before ShowModal. FormShow loads the
// creature into the controls and starts the idle preview, and OK checks the result before storing
// it to the instance or writing a blueprint. IsInstance, SaveAsBlueprint and ResRefEditable choose
// the path throughout. BlueprintResRef is the accepted resource name, while ResRefText is the name
// being proposed, and the two can differ until OK.
constexpr int32_t kCsNameInvalidStrRef = 67085;
constexpr int32_t kCsNameTakenStrRef = 67071;
constexpr int32_t kCsNoPortraitStrRef = 67073;
constexpr int32_t kCsNoBodyStrRef = 67088;
constexpr int32_t kCsNoCategoryStrRef = 67083;
constexpr uint16_t kCsScriptType = 2009;

// Indexed by script slot in parallel with kCsScriptComboNames, so both tables must keep the same
// order. The words need not match: slot 3 has the caption OnPhysicalAttacked but the combo name
// cbOnMeleeAttacked.
const char* const kCsScriptCaptions[kCreatureScripts] = {
    "OnHeartBeat", "OnPerception", "OnSpellCast", "OnPhysicalAttacked", "OnDamaged", "OnDisturbed", "OnCombatRoundEnd",
    "OnConversation", "OnSpawnIn", "OnRested", "OnDeath", "OnUserDefined", "OnBlocked"};
// BuildScriptsPage drops the first two characters to name the buttons beside a combo, so every
// entry needs its two-letter prefix: cbOnHeartbeat gives sbBrowseOnHeartbeat and
// sbEditOnHeartbeat.
const char* const kCsScriptComboNames[kCreatureScripts] = {
    "cbOnHeartbeat", "cbOnPerception", "cbOnSpellCast", "cbOnMeleeAttacked", "cbOnDamaged", "cbOnDisturbed",
    "cbOnEndCombatRound", "cbOnDialogue", "cbOnSpawnIn", "cbOnRested", "cbOnDeath", "cbUserDefine", "cbOnBlocked"};
// The texts serve both as labels and as endings of object names: Strength gives eStrength and
// udStrength. Changing one for display would also rename its controls.
const char* const kCsAbilityNames[6] = {"Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma"};
// The part combos of the Appearance page by body-part index (none for 8, 14, 15 and 18).
const char* const kCsPartComboNames[kCreatureBodyParts] = {
    "cbFootRight", "cbFootLeft", "cbShinRight", "cbShinLeft", "cbThighLeft", "cbThighRight", "cbPelvis",
    "cbTorso", nullptr, "cbNeck", "cbForearmRight", "cbForearmLeft", "cbBicepRight", "cbBicepLeft",
    nullptr, nullptr, "cbHandRight", "cbHandLeft", nullptr};

// The owner becomes the Qt parent and deletes the field, so callers must not. The name need not be
// unique: the statistics page makes six fields called eRacialMod, which are told apart by their
// place in the member array.
QLineEdit* CsReadOnlyEdit(QWidget* a_pOwner, const char* a_pName)
{
    auto* l_pEdit = new QLineEdit(a_pOwner);
    l_pEdit->setObjectName(QString::fromLatin1(a_pName));
    l_pEdit->setReadOnly(true);
    SetInactiveColour(l_pEdit);
    return l_pEdit;
}

// Sets no limits, so the box has Qt's default range of 0 to 99 until other code gives it another
// one.
QSpinBox* CsUpDown(QWidget* a_pOwner, const QString& a_sName)
{
    auto* l_pUpDown = new QSpinBox(a_pOwner);
    l_pUpDown->setObjectName(a_sName);
    return l_pUpDown;
}

// The rank cell's in-place editor takes one or two digits.
class SkillRankDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the base class create the editor and then narrows it. An editor that is not a line
    // edit, which Qt picks for numeric cell data for instance, is returned without these limits.
    QWidget* createEditor(QWidget* a_pParent, const QStyleOptionViewItem& a_option,
                          const QModelIndex& a_index) const override
    {
        QWidget* l_pEditor = QStyledItemDelegate::createEditor(a_pParent, a_option, a_index);
        if (auto* l_pEdit = qobject_cast<QLineEdit*>(l_pEditor)) {
            // The pattern accepts zero to two digits, so a cell can be emptied while typing: 7 and
            // 12 pass, a letter does not. The validator is a child of the edit and is deleted with
            // it.
            l_pEdit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), l_pEdit));
            // A validator does not act on text set by code, whereas the length limit also cuts
            // that text to two characters.
            l_pEdit->setMaxLength(2);
        }
        return l_pEditor;
    }
};

}  // namespace creatureedit_cpp

using namespace creatureedit_cpp;
using namespace itemsheet;

// ---- Construction ----

TdlgCreatureEdit::TdlgCreatureEdit(QWidget* a_pOwner, bool a_bIsInstance, bool a_bResRefEditable,
                                   LumContext* /*a_pContext*/, TQDCreatureInstance* a_pInstance)
    : QDialog(a_pOwner)
{
    // Every engine panel draws in the editor's one shared context: the caller's context needs no
    // sharing of its own.
    setObjectName(QStringLiteral("dlgCreatureEdit"));
    setWindowTitle(QStringLiteral("Creature Properties"));
    // Has to run first: the steps below use the widgets it creates through plain member pointers.
    BuildControls();
    LocalizeForm();
    // The three text editors must exist before Initialise, which attaches them to their fields and
    // buttons.
    m_pFirstNameEditor = std::make_unique<TQDTLocEdit>();
    m_pLastNameEditor = std::make_unique<TQDTLocEdit>();
    m_pDescriptionEditor = std::make_unique<TQDTLocEdit>();
    Variables = std::make_unique<TQDScriptVariableTable>();
    Initialise(a_bIsInstance, a_bResRefEditable);
    // Assigned after Initialise because that call resets EditedInstance to null; the other way
    // round the sheet would lose its instance. The pointer is not owned here.
    EditedInstance = a_pInstance;
    // Connected after the lists are filled, so the signals sent while Initialise fills the combos
    // and grids do not reach these handlers.
    ConnectHandlers();
    // White light and white ambient on a mid-grey background (0.4 in each channel) for the
    // preview. The colours are in place before the default light is switched on.
    apCreature->DefaultLightRed = apCreature->DefaultLightGreen = apCreature->DefaultLightBlue = 1.0f;
    apCreature->DefaultAmbientRed = apCreature->DefaultAmbientGreen = apCreature->DefaultAmbientBlue = 1.0f;
    apCreature->BGRed = apCreature->BGGreen = apCreature->BGBlue = 0.4f;
    apCreature->SetDefaultLight(true);
}

TdlgCreatureEdit::~TdlgCreatureEdit()
{
    // The idle time goes back to the main window however the sheet ends.
    m_idle.Stop();
    // Released in the destructor body, while the preview panel still exists. The panel is a Qt
    // child and goes later, when the base class destructor deletes the children.
    ClearPreviewObjects();
    for (int32_t i = 0; i < 3; ++i) {
        DropClassSpellList(i);
    }
    DropFeatRows();
    DropSpecialAbilityRows();
}

// Puts the sheet in its starting state and fills the lists that do not depend on a creature. It
// needs the widgets and the three text editors to exist, and it leaves the creature itself to
// FormShow or SetLoadedBlueprint.
void TdlgCreatureEdit::Initialise(bool a_bIsInstance, bool a_bResRefEditable)
{
    // Counted up here and down again on the last line. A return added in between would leave the
    // counter raised for the life of the sheet.
    ++m_nFilling;
    // Every new sheet lists spells by name until a column is clicked.
    SetSpellComparator(&CompareSpellsByName);
    // 1.
    IsInstance = a_bIsInstance;
    // Decides more than the look of the name field: with it set, SetResRef looks for a free name
    // when opening and WriteBlueprint checks the name again on OK.
    ResRefEditable = a_bResRefEditable;
    EquipmentList.clear();
    Inventory = std::make_unique<TQDContainer>(TQDContainer::kCreature, IsInstance);
    AreaInstanceList = nullptr;
    InstancesUpdated = false;
    // 2.
    if (IsInstance) {
        // An instance stored back in place needs no palette category, so its controls are hidden.
        // SetSaveAsBlueprint shows them again when the instance is to become a blueprint.
        lPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
    }
    // 3.
    ClearPreviewObjects();
    m_pFirstNameEditor->AttachEdit(eFirstName);
    m_pFirstNameEditor->AttachButton(bLocFirstName);
    m_pLastNameEditor->AttachEdit(eLastName);
    m_pLastNameEditor->AttachButton(bLocLastName);
    m_pDescriptionEditor->AttachMemo(eDescription);
    m_pDescriptionEditor->AttachButton(bLocDescription);
    SavedBlueprint.reset();
    LoadedBlueprint.reset();
    // Cleared with the rest of the state; the constructor sets the real pointer right after this
    // method returns.
    EditedInstance = nullptr;
    // 4.
    AppliedTemplates.clear();
    // 5.
    eResRef->setReadOnly(!ResRefEditable);
    // The dialog's own palette gives the field its normal colours back, so that an editable name
    // does not look like a read-only one.
    if (ResRefEditable) {
        eResRef->setPalette(palette());
    } else {
        SetInactiveColour(eResRef);
    }
    // 6. The lists, in the order later fillers read them.
    FillTreasureList();
    FillRaceList();
    FillAlignmentList();
    FillAppearanceList();
    LoadClasses();
    FillGenders();
    FillPhenotypeList();
    FillMovementRateList();
    FillPerceptionRangeList();
    SetSpecialAbilityHeaders();
    LoadSpecialAbilityCatalogue();
    FillSpecialAbilityFilter();
    FillSpecialAbilityGrid();
    SetFeatHeaders();
    LoadFeatCatalogue();
    FillFeatFilter();
    FillFeatGrid();
    SetSpellColumnCaptions();
    FillSpellLevelFilter();
    // 7.
    SavingThrowWork = TQDClassModifiers();
    // 8.
    m_pPaletteChooser = new TdlgPaletteChooser(this);
    // The chooser is a child of the dialog, so Qt deletes it. Its palette is loaded here because
    // SetPaletteCategory and FormShow later ask it for category names.
    m_pPaletteChooser->LoadPalette(kCreaturePalette);
    // No category is chosen yet. Unless one is set later, OK refuses to store a blueprint.
    PaletteId = kNoCategory;
    // 9.
    InitNumericControls();
    pcProperties->setCurrentWidget(tsBasic);
    // Writing the file is the default. When this is turned off, WriteBlueprint still fills the
    // blueprint but returns success before it touches the disk, and the result stays in memory.
    WriteToDisk = true;
    --m_nFilling;
}

// Lays out the preview on the left and the tabs with the button row on the right. Widgets are
// created with a parent and stored in members, so Qt owns them and the members are plain pointers.
void TdlgCreatureEdit::BuildControls()
{
    auto* l_pMain = new QHBoxLayout(this);
    apCreature = new TLumarinPanel(this, 388, 521);
    apCreature->setObjectName(QStringLiteral("apCreature"));
    apCreature->setMinimumSize(200, 260);
    // The panel's mouse and wheel events go through eventFilter of this dialog, which turns them
    // into preview actions.
    apCreature->installEventFilter(this);
    l_pMain->addWidget(apCreature);
    auto* l_pRight = new QVBoxLayout();
    l_pMain->addLayout(l_pRight, 1);
    pcProperties = new QTabWidget(this);
    pcProperties->setObjectName(QStringLiteral("pcProperties"));
    l_pRight->addWidget(pcProperties);
    // Names the page, adds it as a tab and returns it, so a call can build, register and assign in
    // one expression. The order of the calls is the order of the tabs.
    auto l_page = [this](QWidget* a_pPage, const char* a_pName, const char* a_pCaption) {
        a_pPage->setObjectName(QString::fromLatin1(a_pName));
        pcProperties->addTab(a_pPage, QString::fromLatin1(a_pCaption));
        return a_pPage;
    };
    tsBasic = l_page(BuildBasicPage(), "tsBasic", "Basic");
    tsStatistics = l_page(BuildStatisticsPage(), "tsStatistics", "Statistics");
    tsAppearance = l_page(BuildAppearancePage(), "tsAppearance", "Appearance");
    tsClasses = l_page(BuildClassesPage(), "tsClasses", "Classes");
    tsSkills = new QWidget(this);
    {
        auto* l_pLayout = new QVBoxLayout(tsSkills);
        sgSkills = new QTableWidget(tsSkills);
        sgSkills->setObjectName(QStringLiteral("sgSkills"));
        sgSkills->setColumnCount(2);
        sgSkills->setColumnWidth(0, 179);
        sgSkills->setColumnWidth(1, 63);
        // The two-digit editor applies to column 1, the rank; column 0 keeps the table's standard
        // editor. The grid owns the delegate as its parent.
        sgSkills->setItemDelegateForColumn(1, new SkillRankDelegate(sgSkills));
        l_pLayout->addWidget(sgSkills);
    }
    l_page(tsSkills, "tsSkills", "Skills");
    tsScripts = l_page(BuildScriptsPage(), "tsScripts", "Scripts");
    tsAdvanced = l_page(BuildAdvancedPage(), "tsAdvanced", "Advanced");
    tsFeats1 = l_page(BuildFeatsPage(), "tsFeats1", "Feats");
    tsSpells2 = l_page(BuildSpellsPage(), "tsSpells2", "Spells2");
    tsSpecialAbilities2 = BuildSpecialAbilitiesPage();
    l_page(tsSpecialAbilities2, "tsSpecialAbilities2", "Special Abilities");
    tsTemplate = BuildTemplatePage();
    tsTemplate->setObjectName(QStringLiteral("tsTemplate"));
    tsComments = new QWidget(this);
    {
        auto* l_pLayout = new QVBoxLayout(tsComments);
        mComments = new QPlainTextEdit(tsComments);
        mComments->setObjectName(QStringLiteral("mComments"));
        l_pLayout->addWidget(mComments);
    }
    l_page(tsComments, "tsComments", "Comments");
    // The bottom panel.
    auto* l_pBottom = new QHBoxLayout();
    l_pRight->addLayout(l_pBottom);
    auto l_button = [this, l_pBottom](QPushButton*& r_pButton, const char* a_pName, const char* a_pCaption) {
        r_pButton = new QPushButton(QString::fromLatin1(a_pCaption), this);
        r_pButton->setObjectName(QString::fromLatin1(a_pName));
        // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter in a text
        // field would then press one of them. The pages turn it off on their buttons for the same
        // reason.
        r_pButton->setAutoDefault(false);
        l_pBottom->addWidget(r_pButton);
    };
    l_button(bUpdateInstancesInArea, "bUpdateInstancesInArea", "Update instances in current area");
    l_button(bRestoreDefaults, "bRestoreDefaults", "Restore");
    l_button(Button1, "Button1", "Preview");
    l_button(bInventory, "bInventory", "Inventory");
    l_button(bOK, "bOK", "OK");
    l_button(bCancel, "bCancel", "Cancel");
    // These three start hidden. FormShow shows the update button for a blueprint that is edited
    // under its fixed name.
    bUpdateInstancesInArea->hide();
    bRestoreDefaults->hide();
    Button1->hide();
}

// Builds a three-column grid: caption, control and an optional button or other extra. The small
// lambdas create a control, store it in its member and return it for l_add to place.
QWidget* TdlgCreatureEdit::BuildBasicPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pGrid = new QGridLayout(l_pPage);
    int l_nRow = 0;
    // Places one row and moves the shared row counter on, so rows appear in the order of the
    // calls. An empty caption still takes up a row.
    auto l_add = [&](const char* a_pCaption, QWidget* a_pWidget, QWidget* a_pExtra = nullptr) {
        l_pGrid->addWidget(new QLabel(QString::fromLatin1(a_pCaption), l_pPage), l_nRow, 0);
        l_pGrid->addWidget(a_pWidget, l_nRow, 1);
        if (a_pExtra != nullptr) {
            l_pGrid->addWidget(a_pExtra, l_nRow, 2);
        }
        ++l_nRow;
    };
    // The member is passed by reference and filled here, which is why a call can both set the
    // member and hand the widget to l_add.
    auto l_edit = [l_pPage](QLineEdit*& r_pEdit, const char* a_pName) {
        r_pEdit = new QLineEdit(l_pPage);
        r_pEdit->setObjectName(QString::fromLatin1(a_pName));
        return r_pEdit;
    };
    auto l_combo = [l_pPage](QComboBox*& r_pCombo, const char* a_pName) {
        r_pCombo = new QComboBox(l_pPage);
        r_pCombo->setObjectName(QString::fromLatin1(a_pName));
        return r_pCombo;
    };
    auto l_button = [l_pPage](QPushButton*& r_pButton, const char* a_pName, const char* a_pCaption) {
        r_pButton = new QPushButton(QString::fromLatin1(a_pCaption), l_pPage);
        r_pButton->setObjectName(QString::fromLatin1(a_pName));
        r_pButton->setAutoDefault(false);
        return r_pButton;
    };
    l_add("First Name", l_edit(eFirstName, "eFirstName"), l_button(bLocFirstName, "bLocFirstName", "..."));
    l_add("", l_button(bRandomName, "bRandomName", "Random"));
    l_add("Last Name", l_edit(eLastName, "eLastName"), l_button(bLocLastName, "bLocLastName", "..."));
    l_add("", l_button(bRandomLastName, "bRandomLastName", "Random"));
    l_add("Tag", l_edit(eTag, "eTag"), l_button(bUniqueTag, "bUniqueTag", "Unique"));
    // Caps a typed tag at 32 characters. The resource name below has its own cap of 16, the
    // longest the field accepts.
    eTag->setMaxLength(32);
    l_add("Blueprint ResRef", l_edit(eResRef, "eResRef"));
    eResRef->setMaxLength(16);
    l_add("Race", l_combo(cbRace, "cbRace"));
    l_add("Appearance", l_combo(cbAppearance, "cbAppearance"));
    l_add("Gender", l_combo(cbGenders, "cbGenders"));
    l_add("Phenotype", l_combo(cbPhenotype, "cbPhenotype"));
    l_add("Portrait", l_edit(ePortrait, "ePortrait"), l_button(bPortrait, "bPortrait", "..."));
    // The portrait is not typed in. OK tests PortraitId and not this text, so code that changes
    // the portrait has to keep the two in step.
    ePortrait->setReadOnly(true);
    imgPortrait = new QLabel(l_pPage);
    imgPortrait->setObjectName(QStringLiteral("imgPortrait"));
    l_add("", imgPortrait);
    eCRBasic = CsReadOnlyEdit(l_pPage, "eCRBasic");
    l_add("Challenge Rating", eCRBasic);
    l_add("Subrace", l_edit(eSubRace, "eSubRace"));
    l_add("Deity", l_edit(eDeity, "eDeity"));
    eDescription = new QPlainTextEdit(l_pPage);
    eDescription->setObjectName(QStringLiteral("eDescription"));
    l_add("Description", eDescription, l_button(bLocDescription, "bLocDescription", "..."));
    l_add("Alignment", l_combo(cbAlignment, "cbAlignment"));
    l_add("Faction", l_combo(cbFaction, "cbFaction"), l_button(sbFactionEditor, "sbFactionEditor", "Edit Factions"));
    l_add("Conversation", l_combo(cbConversation, "cbConversation"),
          l_button(bBrowseConversation, "bBrowseConversation", "..."));
    // Editable, so a conversation that is not in the list can still be typed in.
    cbConversation->setEditable(true);
    l_add("", l_button(sbEditConversation, "sbEditConversation", "Edit"));
    xbNoInterrupt = new QCheckBox(QStringLiteral("No Interrupt"), l_pPage);
    xbNoInterrupt->setObjectName(QStringLiteral("xbNoInterrupt"));
    l_add("", xbNoInterrupt);
    return l_pPage;
}

// Rows 0 to 5 hold the abilities, 6 the armour class, 7 to 9 the saves, 10 the hit points and 11
// the movement rate. The editable value and its spin box come first and the read-only results
// follow to the right.
QWidget* TdlgCreatureEdit::BuildStatisticsPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pGrid = new QGridLayout(l_pPage);
    for (int i = 0; i < 6; ++i) {
        const QString l_sName = QString::fromLatin1(kCsAbilityNames[i]);
        l_pGrid->addWidget(new QLabel(l_sName, l_pPage), i, 0);
        // A starting text so that the field is not empty before a creature is loaded.
        eAbility[static_cast<size_t>(i)] = new QLineEdit(QStringLiteral("3"), l_pPage);
        eAbility[static_cast<size_t>(i)]->setObjectName(QStringLiteral("e") + l_sName);
        udAbility[static_cast<size_t>(i)] = CsUpDown(l_pPage, QStringLiteral("ud") + l_sName);
        // The read-only fields of the six rows share their object names. Reach them through the
        // arrays by ability index, since a search by name cannot tell the rows apart.
        eRacialMod[static_cast<size_t>(i)] = CsReadOnlyEdit(l_pPage, "eRacialMod");
        eAbilityTotal[static_cast<size_t>(i)] = CsReadOnlyEdit(l_pPage, "eTotal");
        eAbilityBonus[static_cast<size_t>(i)] = CsReadOnlyEdit(l_pPage, "eBonus");
        l_pGrid->addWidget(eAbility[static_cast<size_t>(i)], i, 1);
        l_pGrid->addWidget(udAbility[static_cast<size_t>(i)], i, 2);
        l_pGrid->addWidget(eRacialMod[static_cast<size_t>(i)], i, 3);
        l_pGrid->addWidget(eAbilityTotal[static_cast<size_t>(i)], i, 4);
        l_pGrid->addWidget(eAbilityBonus[static_cast<size_t>(i)], i, 5);
    }
    int l_nRow = 6;
    l_pGrid->addWidget(new QLabel(QStringLiteral("Natural AC"), l_pPage), l_nRow, 0);
    eNaturalAC = new QLineEdit(l_pPage);
    eNaturalAC->setObjectName(QStringLiteral("eNaturalAC"));
    udNaturalAC = CsUpDown(l_pPage, QStringLiteral("udNaturalAC"));
    eACBase = CsReadOnlyEdit(l_pPage, "eACBase");
    eACBonus = CsReadOnlyEdit(l_pPage, "eACBonus");
    eACSize = CsReadOnlyEdit(l_pPage, "eACSize");
    eACTotal = CsReadOnlyEdit(l_pPage, "eACTotal");
    l_pGrid->addWidget(eNaturalAC, l_nRow, 1);
    l_pGrid->addWidget(udNaturalAC, l_nRow, 2);
    l_pGrid->addWidget(eACBase, l_nRow, 3);
    l_pGrid->addWidget(eACBonus, l_nRow, 4);
    l_pGrid->addWidget(eACSize, l_nRow, 5);
    l_pGrid->addWidget(eACTotal, l_nRow, 6);
    static const char* const kSaves[3] = {"Fortitude", "Reflex", "Will"};
    for (int i = 0; i < 3; ++i) {
        // Advanced at the top of the loop, so row 6 stays with the armour class and the first save
        // lands on row 7.
        ++l_nRow;
        const QString l_sName = QString::fromLatin1(kSaves[i]);
        l_pGrid->addWidget(new QLabel(l_sName, l_pPage), l_nRow, 0);
        eSaveBonus[static_cast<size_t>(i)] = new QLineEdit(l_pPage);
        // Builds names such as eSaveFortitudeBonus, with udSaveFortitudeBonus for the spin box
        // beside it.
        eSaveBonus[static_cast<size_t>(i)]->setObjectName(QStringLiteral("eSave") + l_sName + QStringLiteral("Bonus"));
        udSaveBonus[static_cast<size_t>(i)] = CsUpDown(l_pPage, QStringLiteral("udSave") + l_sName + QStringLiteral("Bonus"));
        eSaveBase[static_cast<size_t>(i)] = CsReadOnlyEdit(l_pPage, "eSave");
        eSaveModifier[static_cast<size_t>(i)] = CsReadOnlyEdit(l_pPage, "eSaveModifier");
        eSaveTotal[static_cast<size_t>(i)] = CsReadOnlyEdit(l_pPage, "eSaveTotal");
        l_pGrid->addWidget(eSaveBonus[static_cast<size_t>(i)], l_nRow, 1);
        l_pGrid->addWidget(udSaveBonus[static_cast<size_t>(i)], l_nRow, 2);
        l_pGrid->addWidget(eSaveBase[static_cast<size_t>(i)], l_nRow, 3);
        l_pGrid->addWidget(eSaveModifier[static_cast<size_t>(i)], l_nRow, 4);
        l_pGrid->addWidget(eSaveTotal[static_cast<size_t>(i)], l_nRow, 5);
    }
    ++l_nRow;
    l_pGrid->addWidget(new QLabel(QStringLiteral("Hit Points"), l_pPage), l_nRow, 0);
    eHitPoints = new QLineEdit(l_pPage);
    eHitPoints->setObjectName(QStringLiteral("eHitPoints"));
    udHitPoints = CsUpDown(l_pPage, QStringLiteral("udHitPoints"));
    eHPBonus = CsReadOnlyEdit(l_pPage, "eHPBonus");
    eHPTotal = CsReadOnlyEdit(l_pPage, "eHPTotal");
    l_pGrid->addWidget(eHitPoints, l_nRow, 1);
    l_pGrid->addWidget(udHitPoints, l_nRow, 2);
    l_pGrid->addWidget(eHPBonus, l_nRow, 3);
    l_pGrid->addWidget(eHPTotal, l_nRow, 4);
    ++l_nRow;
    l_pGrid->addWidget(new QLabel(QStringLiteral("Movement Rate"), l_pPage), l_nRow, 0);
    cbMovementRate = new QComboBox(l_pPage);
    cbMovementRate->setObjectName(QStringLiteral("cbMovementRate"));
    l_pGrid->addWidget(cbMovementRate, l_nRow, 1);
    return l_pPage;
}

// Stacks one labelled combo per row: head, the body parts that have a combo, wings and tail, with
// the colour button in the row below.
QWidget* TdlgCreatureEdit::BuildAppearancePage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pGrid = new QGridLayout(l_pPage);
    int l_nRow = 0;
    auto l_combo = [&](const QString& a_sName) {
        auto* l_pCombo = new QComboBox(l_pPage);
        l_pCombo->setObjectName(a_sName);
        // The caption is the object name without its first two letters: cbHead shows Head and its
        // label is named lHead. A name passed in therefore needs the two-letter prefix.
        auto* l_pLabel = new QLabel(a_sName.mid(2), l_pPage);
        l_pLabel->setObjectName(QStringLiteral("l") + a_sName.mid(2));
        l_pLabel->setBuddy(l_pCombo);
        l_pGrid->addWidget(l_pLabel, l_nRow, 0);
        l_pGrid->addWidget(l_pCombo, l_nRow, 1);
        ++l_nRow;
        return l_pCombo;
    };
    cbHead = l_combo(QStringLiteral("cbHead"));
    // Walks the body-part indices in table order, which is also the index into cbPart. Left and
    // right do not alternate evenly: feet and shins list the right side first, but index 4 is the
    // left thigh and 5 the right.
    for (int32_t i = 0; i < kCreatureBodyParts; ++i) {
        // Parts without a name get no combo, and their cbPart entry is not assigned here. Code
        // that walks cbPart has to allow for indices 8, 14, 15 and 18.
        if (kCsPartComboNames[i] != nullptr) {
            cbPart[static_cast<size_t>(i)] = l_combo(QString::fromLatin1(kCsPartComboNames[i]));
        }
    }
    cbWings = l_combo(QStringLiteral("cbWings"));
    cbTail = l_combo(QStringLiteral("cbTail"));
    bColor = new QPushButton(QStringLiteral("Color"), l_pPage);
    bColor->setObjectName(QStringLiteral("bColor"));
    bColor->setAutoDefault(false);
    l_pGrid->addWidget(bColor, l_nRow, 1);
    return l_pPage;
}

// Makes three class slots with zero-based arrays and one-based names: slot 0 is cbClass1 with
// eClass1Level and udClass1Level. The starting package sits in row 3, below them.
QWidget* TdlgCreatureEdit::BuildClassesPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pGrid = new QGridLayout(l_pPage);
    for (int i = 0; i < 3; ++i) {
        const QString l_sNumber = QString::number(i + 1);
        cbClass[static_cast<size_t>(i)] = new QComboBox(l_pPage);
        cbClass[static_cast<size_t>(i)]->setObjectName(QStringLiteral("cbClass") + l_sNumber);
        eClassLevel[static_cast<size_t>(i)] = new QLineEdit(QStringLiteral("3"), l_pPage);
        eClassLevel[static_cast<size_t>(i)]->setObjectName(QStringLiteral("eClass") + l_sNumber + QStringLiteral("Level"));
        udClassLevel[static_cast<size_t>(i)] = CsUpDown(l_pPage, QStringLiteral("udClass") + l_sNumber + QStringLiteral("Level"));
        l_pGrid->addWidget(new QLabel(QStringLiteral("Class ") + l_sNumber, l_pPage), i, 0);
        l_pGrid->addWidget(cbClass[static_cast<size_t>(i)], i, 1);
        l_pGrid->addWidget(eClassLevel[static_cast<size_t>(i)], i, 2);
        l_pGrid->addWidget(udClassLevel[static_cast<size_t>(i)], i, 3);
    }
    cbStartingPackage = new QComboBox(l_pPage);
    cbStartingPackage->setObjectName(QStringLiteral("cbStartingPackage"));
    l_pGrid->addWidget(new QLabel(QStringLiteral("Package"), l_pPage), 3, 0);
    l_pGrid->addWidget(cbStartingPackage, 3, 1);
    return l_pPage;
}

// Gives each script slot one row with a combo, a browse button and an edit button. The row number
// equals the slot index.
QWidget* TdlgCreatureEdit::BuildScriptsPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pGrid = new QGridLayout(l_pPage);
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        const QString l_sName = QString::fromLatin1(kCsScriptComboNames[i]);
        auto* l_pCombo = new QComboBox(l_pPage);
        l_pCombo->setObjectName(l_sName);
        // Editable, so a script name that is missing from the list can be entered by hand.
        l_pCombo->setEditable(true);
        auto* l_pBrowse = new QPushButton(QStringLiteral("..."), l_pPage);
        l_pBrowse->setObjectName(QStringLiteral("sbBrowse") + l_sName.mid(2));
        auto* l_pEdit = new QPushButton(QStringLiteral("Edit"), l_pPage);
        l_pEdit->setObjectName(QStringLiteral("sbEdit") + l_sName.mid(2));
        l_pBrowse->setAutoDefault(false);
        l_pEdit->setAutoDefault(false);
        l_pGrid->addWidget(new QLabel(QString::fromLatin1(kCsScriptCaptions[i]), l_pPage), i, 0);
        l_pGrid->addWidget(l_pCombo, i, 1);
        l_pGrid->addWidget(l_pBrowse, i, 2);
        l_pGrid->addWidget(l_pEdit, i, 3);
        // The three widgets are stored under the same index, so a handler that knows its slot can
        // find the combo that belongs to its button.
        cbScript[static_cast<size_t>(i)] = l_pCombo;
        sbBrowseScript[static_cast<size_t>(i)] = l_pBrowse;
        sbEditScript[static_cast<size_t>(i)] = l_pEdit;
    }
    bLoadScriptSet = new QPushButton(QStringLiteral("Load Script Set"), l_pPage);
    bLoadScriptSet->setObjectName(QStringLiteral("bLoadScriptSet"));
    bSaveScriptSet = new QPushButton(QStringLiteral("Save Script Set"), l_pPage);
    bSaveScriptSet->setObjectName(QStringLiteral("bSaveScriptSet"));
    bLoadScriptSet->setAutoDefault(false);
    bSaveScriptSet->setAutoDefault(false);
    l_pGrid->addWidget(bLoadScriptSet, kCreatureScripts, 1);
    // Starts in column 2 and spans two columns, so it covers the width of the browse and edit
    // buttons above.
    l_pGrid->addWidget(bSaveScriptSet, kCreatureScripts, 2, 1, 2);
    return l_pPage;
}

// Fills the grid row by row. The row counter is advanced inside the call that places the last
// widget of a row, so a widget added to a row has to go before that call.
QWidget* TdlgCreatureEdit::BuildAdvancedPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pGrid = new QGridLayout(l_pPage);
    int l_nRow = 0;
    auto l_check = [&](QCheckBox*& r_pBox, const char* a_pName, const char* a_pCaption) {
        r_pBox = new QCheckBox(QString::fromLatin1(a_pCaption), l_pPage);
        r_pBox->setObjectName(QString::fromLatin1(a_pName));
        l_pGrid->addWidget(r_pBox, l_nRow++, 0, 1, 2);
    };
    l_check(cbDisarmable, "cbDisarmable", "Disarmable");
    l_check(xbPlot, "xbPlot", "Plot");
    l_check(xbImmortal, "xbImmortal", "Immortal");
    l_check(xbNoPermanentDeath, "xbNoPermanentDeath", "No Permanent Death");
    l_check(xbLootable, "xbLootable", "Lootable Corpse");
    lTreasurePile = new QLabel(QStringLiteral("Treasure Model"), l_pPage);
    lTreasurePile->setObjectName(QStringLiteral("lTreasurePile"));
    cbTreasurePile = new QComboBox(l_pPage);
    cbTreasurePile->setObjectName(QStringLiteral("cbTreasurePile"));
    l_pGrid->addWidget(lTreasurePile, l_nRow, 0);
    l_pGrid->addWidget(cbTreasurePile, l_nRow++, 1);
    // Creates an edit field and a spin box side by side. It only places the two; nothing here
    // links their values.
    auto l_numeric = [&](QLineEdit*& r_pEdit, QSpinBox*& r_pUpDown, const char* a_pName, const char* a_pUpName,
                         const char* a_pCaption) {
        r_pEdit = new QLineEdit(l_pPage);
        r_pEdit->setObjectName(QString::fromLatin1(a_pName));
        r_pUpDown = CsUpDown(l_pPage, QString::fromLatin1(a_pUpName));
        l_pGrid->addWidget(new QLabel(QString::fromLatin1(a_pCaption), l_pPage), l_nRow, 0);
        l_pGrid->addWidget(r_pEdit, l_nRow, 1);
        l_pGrid->addWidget(r_pUpDown, l_nRow++, 2);
    };
    l_numeric(eDecayTime, udDecayTime, "eDecayTime", "udDecayTime", "Corpse Decay Time (s)");
    // The lambda keeps no pointer to the caption it creates, so the label is fetched back from the
    // grid. The counter has already moved on, hence the minus one: the corpse decay row is 6, the
    // counter stands at 7, and 7 - 1 finds it. This must follow directly after the l_numeric call.
    lDecayTime = qobject_cast<QLabel*>(l_pGrid->itemAtPosition(l_nRow - 1, 0)->widget());
    lDecayTime->setObjectName(QStringLiteral("lDecayTime"));
    l_numeric(eCRAdjustment, udCRAdjustment, "eCRAdjustment", "udCRAdjustment", "CR Adjustment");
    eCRCalculated = CsReadOnlyEdit(l_pPage, "eCRCalculated");
    eChallengeRating = CsReadOnlyEdit(l_pPage, "eChallengeRating");
    l_pGrid->addWidget(eCRCalculated, l_nRow, 1);
    l_pGrid->addWidget(eChallengeRating, l_nRow++, 2);
    cbPerceptionRange = new QComboBox(l_pPage);
    cbPerceptionRange->setObjectName(QStringLiteral("cbPerceptionRange"));
    l_pGrid->addWidget(new QLabel(QStringLiteral("Perception Range"), l_pPage), l_nRow, 0);
    l_pGrid->addWidget(cbPerceptionRange, l_nRow++, 1);
    eSoundSet = new QLineEdit(l_pPage);
    eSoundSet->setObjectName(QStringLiteral("eSoundSet"));
    // Shown but not typed in; the button next to it is the control for changing the sound set.
    eSoundSet->setReadOnly(true);
    bEditSoundSet = new QPushButton(QStringLiteral("..."), l_pPage);
    bEditSoundSet->setObjectName(QStringLiteral("bEditSoundSet"));
    bEditSoundSet->setAutoDefault(false);
    gbSound = new QLabel(QStringLiteral("Sound Set"), l_pPage);
    gbSound->setObjectName(QStringLiteral("gbSound"));
    l_pGrid->addWidget(gbSound, l_nRow, 0);
    l_pGrid->addWidget(eSoundSet, l_nRow, 1);
    l_pGrid->addWidget(bEditSoundSet, l_nRow++, 2);
    bVariables = new QPushButton(QStringLiteral("Variables..."), l_pPage);
    bVariables->setObjectName(QStringLiteral("bVariables"));
    bCreatureLevelupWizard = new QPushButton(QStringLiteral("Levelup Wizard"), l_pPage);
    bCreatureLevelupWizard->setObjectName(QStringLiteral("bCreatureLevelupWizard"));
    bVariables->setAutoDefault(false);
    bCreatureLevelupWizard->setAutoDefault(false);
    l_pGrid->addWidget(bVariables, l_nRow, 0);
    l_pGrid->addWidget(bCreatureLevelupWizard, l_nRow++, 1);
    // Kept as a member, unlike most captions, because it is hidden and shown together with the
    // category field and its button.
    lPaletteCategory = new QLabel(QStringLiteral("Palette Category"), l_pPage);
    lPaletteCategory->setObjectName(QStringLiteral("lPaletteCategory"));
    ePaletteCategory = CsReadOnlyEdit(l_pPage, "ePaletteCategory");
    bPaletteCategory = new QPushButton(QStringLiteral("..."), l_pPage);
    bPaletteCategory->setObjectName(QStringLiteral("bPaletteCategory"));
    bPaletteCategory->setAutoDefault(false);
    l_pGrid->addWidget(lPaletteCategory, l_nRow, 0);
    l_pGrid->addWidget(ePaletteCategory, l_nRow, 1);
    l_pGrid->addWidget(bPaletteCategory, l_nRow++, 2);
    // Read-only placement values. FormShow fills them when an instance is being edited; for a
    // blueprint it leaves them empty.
    ePositionX = CsReadOnlyEdit(l_pPage, "ePositionX");
    ePositionY = CsReadOnlyEdit(l_pPage, "ePositionY");
    ePositionZ = CsReadOnlyEdit(l_pPage, "ePositionZ");
    eOrientationX = CsReadOnlyEdit(l_pPage, "eOrientationX");
    eOrientationY = CsReadOnlyEdit(l_pPage, "eOrientationY");
    l_pGrid->addWidget(ePositionX, l_nRow, 0);
    l_pGrid->addWidget(ePositionY, l_nRow, 1);
    l_pGrid->addWidget(ePositionZ, l_nRow++, 2);
    l_pGrid->addWidget(eOrientationX, l_nRow, 0);
    l_pGrid->addWidget(eOrientationY, l_nRow++, 1);
    bChooseTemplates = new QPushButton(QStringLiteral("Apply Template"), l_pPage);
    bChooseTemplates->setObjectName(QStringLiteral("bChooseTemplates"));
    bChooseTemplates->setAutoDefault(false);
    l_pGrid->addWidget(bChooseTemplates, l_nRow++, 0);
    return l_pPage;
}

// Puts the class and filter row on top, the spell table below it, then a read-only summary and the
// buttons.
QWidget* TdlgCreatureEdit::BuildSpellsPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QVBoxLayout(l_pPage);
    auto* l_pTop = new QHBoxLayout();
    l_pLayout->addLayout(l_pTop);
    for (int i = 0; i < 3; ++i) {
        // The three buttons share a parent, so Qt lets just one of them be checked at a time.
        rbClass[static_cast<size_t>(i)] = new QRadioButton(l_pPage);
        rbClass[static_cast<size_t>(i)]->setObjectName(QStringLiteral("rbClass") + QString::number(i + 1));
        l_pTop->addWidget(rbClass[static_cast<size_t>(i)]);
    }
    // Starts with the first class selected, so there is a current class from the beginning. No
    // handler is connected yet, so this change triggers none.
    rbClass[0]->setChecked(true);
    lSpellLevel = new QLabel(QStringLiteral("Spell Level"), l_pPage);
    lSpellLevel->setObjectName(QStringLiteral("lSpellLevel"));
    l_pTop->addWidget(lSpellLevel);
    cbSpellLevels = new QComboBox(l_pPage);
    cbSpellLevels->setObjectName(QStringLiteral("cbSpellLevels"));
    lMetamagic = new QLabel(QStringLiteral("Meta-Magic"), l_pPage);
    lMetamagic->setObjectName(QStringLiteral("lMetamagic"));
    cbMetamagic = new QComboBox(l_pPage);
    cbMetamagic->setObjectName(QStringLiteral("cbMetamagic"));
    l_pTop->addWidget(cbSpellLevels);
    l_pTop->addWidget(lMetamagic);
    l_pTop->addWidget(cbMetamagic);
    lvSpellTable = new QTreeWidget(l_pPage);
    lvSpellTable->setObjectName(QStringLiteral("lvSpellTable"));
    lvSpellTable->setColumnCount(4);
    // The table is a flat list, so the tree's expand marks are left out.
    lvSpellTable->setRootIsDecorated(false);
    // A single click only selects; a double click or the platform's edit key opens a cell that its
    // item allows to be edited.
    lvSpellTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    l_pLayout->addWidget(lvSpellTable);
    meSummary = new QPlainTextEdit(l_pPage);
    meSummary->setObjectName(QStringLiteral("meSummary"));
    meSummary->setReadOnly(true);
    l_pLayout->addWidget(meSummary);
    auto* l_pButtons = new QHBoxLayout();
    l_pLayout->addLayout(l_pButtons);
    auto l_button = [&](QPushButton*& r_pButton, const char* a_pName, const char* a_pCaption) {
        r_pButton = new QPushButton(QString::fromLatin1(a_pCaption), l_pPage);
        r_pButton->setObjectName(QString::fromLatin1(a_pName));
        r_pButton->setAutoDefault(false);
        l_pButtons->addWidget(r_pButton);
    };
    l_button(bLoadSpellSet, "bLoadSpellSet", "Load Class Spell List");
    l_button(bSaveSpellSet, "bSaveSpellSet", "Save Class Spell List");
    l_button(bClearSpellList, "bClearSpellList", "Clear Class Spell List");
    l_button(bSpellsHelp, "bSpellsHelp", "?");
    return l_pPage;
}

// A plain column with the template list above its apply and cancel buttons. This apply button is a
// different one from bChooseTemplates on the Advanced page.
QWidget* TdlgCreatureEdit::BuildTemplatePage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QVBoxLayout(l_pPage);
    lbTemplates = new QListWidget(l_pPage);
    lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
    bApplySelectedTemplates = new QPushButton(QStringLiteral("Apply Template"), l_pPage);
    bApplySelectedTemplates->setObjectName(QStringLiteral("bApplySelectedTemplates"));
    bCancelTemplates = new QPushButton(QStringLiteral("Cancel"), l_pPage);
    bCancelTemplates->setObjectName(QStringLiteral("bCancelTemplates"));
    bApplySelectedTemplates->setAutoDefault(false);
    bCancelTemplates->setAutoDefault(false);
    l_pLayout->addWidget(lbTemplates);
    l_pLayout->addWidget(bApplySelectedTemplates);
    l_pLayout->addWidget(bCancelTemplates);
    return l_pPage;
}

// ---- Setters ----

void TdlgCreatureEdit::SetFolder(const CTavString& a_sFolder)
{
    Folder = a_sFolder;
    const int l_nLength = Folder.GetLength();
    // WriteBlueprint joins the folder and the file name without a separator, so the folder must
    // end in a backslash: "work" becomes "work\" and "work\" stays as it is. The length is tested
    // first so that an empty text is not read at index -1.
    if (l_nLength == 0 || Folder.CStr()[l_nLength - 1] != '\\') {
        Folder = Folder + "\\";
    }
}

// Switching this on makes an instance sheet save a new blueprint instead: the name can be edited
// and the category controls return. Switching it off only clears the flag and leaves the controls
// as they are. Call it before ShowModal, since FormShow reads the flag.
void TdlgCreatureEdit::SetSaveAsBlueprint(bool a_bOn)
{
    SaveAsBlueprint = a_bOn;
    if (a_bOn) {
        eResRef->setReadOnly(false);
        eResRef->setPalette(palette());
        lPaletteCategory->show();
        ePaletteCategory->show();
        bPaletteCategory->show();
        // Forgets the category, so SetPaletteCategory has to be called after this method and not
        // before it.
        PaletteId = kNoCategory;
    }
}

// Keeps the id and the shown name in step. For an instance saved as a blueprint the choice
// survives FormShow; for a blueprint that FormShow loads itself, the id is replaced by the one in
// the file.
void TdlgCreatureEdit::SetPaletteCategory(uint8_t a_nId)
{
    PaletteId = a_nId;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nId)));
}

// Gives the sheet a blueprint that is already in memory and loads it at once. The sheet then owns
// it and deletes it, unless the caller takes it back by passing null, which lets go of the pointer
// without deleting.
void TdlgCreatureEdit::SetLoadedBlueprint(TQDCreatureTemplate* a_pBlueprint)
{
    if (a_pBlueprint == nullptr) {
        // The caller keeps its blueprint.
        (void)LoadedBlueprint.release();
        return;
    }
    // A second blueprint is ignored while one is held, and it stays with the caller. To swap, pass
    // null first.
    if (LoadedBlueprint != nullptr) {
        return;
    }
    LoadedBlueprint.reset(a_pBlueprint);
    // Tells FormShow to skip its own loading. It then also leaves the palette id and the proposed
    // name as they are.
    AlreadyShown = true;
    LoadFromCreature(*a_pBlueprint);
    bUpdateInstancesInArea->hide();
    // Follows the load, so that the preview is built from the creature just put into the sheet.
    CreateModel(true);
}

// Works in two ways. With a_bExisting it opens a known resource and, if the name is editable,
// proposes a free one. Without it, a typed name is checked, corrected with the user's consent and
// accepted if it is new. False means there is no usable name and the caller should stop.
bool TdlgCreatureEdit::SetResRef(const CResRef& a_cName, bool a_bExisting)
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    if (a_bExisting) {
        // Keeps the name to load from, while ResRefText may receive a different one below.
        // FormShow reads the blueprint under this name even when the sheet is going to save under
        // another.
        BlueprintResRef = a_cName;
        if (ResRefEditable) {
            // The reserved prefix is taken off before a free name is sought, so the proposal
            // starts from the plain name.
            const CResRef l_cStripped(StripReservedPrefix(a_cName.GetResRefStr()));
            CResRef l_cFree;
            // Without a resource manager, or when it finds no free name, the call fails.
            // BlueprintResRef has already been changed by then.
            if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(l_cStripped, kCreatureResType, l_cFree) == 0) {
                return false;
            }
            ResRefText = l_cFree.GetResRefStr();
        } else {
            ResRefText = a_cName.GetResRefStr();
        }
        eResRef->setText(TavToQString(ResRefText));
        return true;
    }
    const CTavString l_sTyped = a_cName.GetResRefStr();
    CResRef l_cValid = MakeValidResRef(l_sTyped, 0, "creature");
    // A difference means the typed name had to be corrected. The user is asked first, and a no
    // returns with both stored names unchanged.
    if (l_cValid.GetResRefStr() != l_sTyped) {
        if (MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsNameInvalidStrRef)), l_sCaption,
                                    qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo) != qdv::forms::Answer::kYes) {
            return false;
        }
        CResRef l_cFree;
        // Only a corrected name moves on to a free one, because the user did not type it as such.
        // A valid typed name that is taken goes on to the message at the end instead. If no free
        // name is found, the corrected one is kept and judged below.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kCreatureResType, nullptr) != 0 &&
            g_pTavResMan->GetNewResRef(l_cValid, kCreatureResType, l_cFree) != 0) {
            l_cValid = l_cFree;
        }
    }
    // Without a resource manager nothing can be looked up, and the name counts as new.
    bool l_bNew = g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cValid, kCreatureResType, nullptr) == 0;
    // With an editable name, a resource of the older creature type under the same name also makes
    // it taken.
    if (l_bNew && ResRefEditable && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(l_cValid, kCreatureOldResType, nullptr) != 0) {
        l_bNew = false;
    }
    int32_t l_nNameIsFree = 1;
    // Asked before the result is used, so a refusal returns without a change to either stored name
    // and without the message about a taken name.
    if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nNameIsFree)) {
        return false;
    }
    // The one place where a typed name becomes the blueprint's name. The text field is not updated
    // here; WriteBlueprint does that after the call.
    if (l_bNew) {
        BlueprintResRef = l_cValid;
        ResRefText = l_cValid.GetResRefStr();
        return true;
    }
    MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsNameTakenStrRef)), l_sCaption, qdv::forms::Icon::kNone,
                            qdv::forms::Buttons::kOk);
    // Puts the last accepted name back into the text and the field, so the refused one does not
    // stay on screen.
    ResRefText = BlueprintResRef.GetResRefStr();
    eResRef->setText(TavToQString(ResRefText));
    return false;
}

// ---- Showing ----

int TdlgCreatureEdit::ShowModal()
{
    // Loads the creature before the dialog starts to run. If the blueprint cannot be read, the
    // dialog still opens, with its pages disabled.
    FormShow();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Locks the sheet after a failed load and leaves Cancel usable. Clearing m_bLoaded backs up the
// disabled button: bOKClick returns at once when it is false, however it was called.
void TdlgCreatureEdit::DisableForMissingBlueprint()
{
    // Nothing to edit: OK would write the template's defaults over the real file.
    m_bLoaded = false;
    bOK->setEnabled(false);
    bInventory->setEnabled(false);
    pcProperties->setEnabled(false);
}

void TdlgCreatureEdit::FormShow()
{
    // From here on paintEvent may draw the preview; before this it leaves the panel alone.
    m_bShown = true;
    // 1.
    {
        QStringList l_scripts;
        ListModuleResourcesInto(kCsScriptType, l_scripts);
        // The empty entry at the top lets a slot have no script.
        l_scripts.prepend(QString());
        FillScriptCombos(l_scripts);
    }
    // 2.
    if (!AlreadyShown) {
        // 3.
        LoadedBlueprint = std::make_unique<TQDCreatureTemplate>();
        // The blueprint is read for an instance too, but the result is tested only on the
        // blueprint path below. An instance whose blueprint is missing can therefore still be
        // edited.
        const bool l_bRead = LoadedBlueprint->Load(BlueprintResRef.GetResRefStr(), kNoResType) != 0;
        if (!IsInstance) {
            // Limits the stored id to what one byte holds: 40 stays 40 and 300 becomes 255. A
            // plain cast would wrap 300 round to 44, a different category.
            PaletteId = static_cast<uint8_t>(LoadedBlueprint->m_nPaletteID > 255 ? 255 : LoadedBlueprint->m_nPaletteID);
        } else if (!SaveAsBlueprint) {
            PaletteId = kNoCategory;
        }
        ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(PaletteId)));
        // Hidden for all cases first; the branch for a blueprint with a fixed name shows it again.
        bUpdateInstancesInArea->hide();
        if (IsInstance && EditedInstance != nullptr) {
            // 4.
            if (!SaveAsBlueprint) {
                lPaletteCategory->hide();
                ePaletteCategory->hide();
                bPaletteCategory->hide();
            }
            const Vector l_vPosition = EditedInstance->m_vPosition;
            ePositionX->setText(QString::number(static_cast<double>(l_vPosition.x)));
            ePositionY->setText(QString::number(static_cast<double>(l_vPosition.y)));
            ePositionZ->setText(QString::number(static_cast<double>(l_vPosition.z)));
            // The factor is pi / 180 and turns degrees into radians. The direction is then (sin,
            // cos), so a heading of 0 gives X 0 and Y 1, and 90 degrees gives X 1 and Y about 0:
            // the angle is measured from the Y axis.
            const float l_fHeading = QuaternionHeadingDegrees(EditedInstance->m_qOrientation) * 0.017453292f;
            eOrientationX->setText(QString::number(static_cast<double>(std::sin(l_fHeading))));
            eOrientationY->setText(QString::number(static_cast<double>(std::cos(l_fHeading))));
            // Held across the load so that the name proposed by SetResRef survives whatever
            // LoadFromCreature puts into ResRefText. The blueprint branch does the same when its
            // name is editable.
            const CTavString l_sProposed = ResRefText;
            LoadFromCreature(*EditedInstance);
            if (SaveAsBlueprint) {
                ResRefText = l_sProposed;
                eResRef->setText(TavToQString(ResRefText));
                // Opens the page with the palette category, which OK requires for a new blueprint.
                pcProperties->setCurrentWidget(tsAdvanced);
                eResRef->setFocus();
            }
        } else {
            // 5.
            if (!l_bRead) {
                // The return below skips the idle hook, so after a failed load the preview is
                // drawn from paintEvent.
                ReportMissingBlueprint(LoadedBlueprint.get(), BlueprintResRef, kCreatureResType);
                DisableForMissingBlueprint();
                return;
            }
            const CTavString l_sProposed = ResRefText;
            LoadFromCreature(*LoadedBlueprint);
            if (ResRefEditable) {
                ResRefText = l_sProposed;
                eResRef->setText(TavToQString(ResRefText));
            } else {
                // Offered only when an existing blueprint is edited under its own name; a copy
                // under a new name leaves the button hidden.
                bUpdateInstancesInArea->show();
            }
        }
        // 6.
        CreateModel(true);
    } else {
        // SetLoadedBlueprint has already loaded the creature and built its model, so a repaint is
        // enough.
        update();
    }
    // 7.
    InstallIdleHook();
    // FormPaint swaps the buffers itself once the frame is complete.
    apCreature->AutoSwapBuffers = false;
}

void TdlgCreatureEdit::InstallIdleHook()
{
    // The callback holds a plain pointer to the sheet, so it has to be stopped before the sheet is
    // gone. closeEvent and the destructor both do that.
    m_idle.Start([this] { PreviewIdle(); });
}

// Draws one frame. The clock is advanced first so that the frame time covers the time since the
// last update; the panel then animates by that amount and the finished picture is swapped in.
void TdlgCreatureEdit::FormPaint()
{
    UpdateEngineClock();
    apCreature->LumarinAnimate(GetFrameTime());
    apCreature->SwapBuffers();
}

// Stops the preview as soon as the window closes. The destructor stops it once more for sheets
// that end without this event, so stopping twice has to be possible.
void TdlgCreatureEdit::closeEvent(QCloseEvent* a_pEvent)
{
    m_idle.Stop();
    QDialog::closeEvent(a_pEvent);
}

void TdlgCreatureEdit::paintEvent(QPaintEvent* a_pEvent)
{
    QDialog::paintEvent(a_pEvent);
    // While the idle callback runs, the preview is left to it. This branch covers a sheet that is
    // shown without the callback, as after a missing blueprint.
    if (m_bShown && !m_idle.IsRunning()) {
        FormPaint();
    }
}

// ---- OK, the blueprint file, Cancel ----

bool TdlgCreatureEdit::CheckAppearanceParts()
{
    const CTavString l_sType = AppearanceCell("MODELTYPE");
    // A missing table entry is reported but does not block OK, because nothing can be concluded
    // about the parts.
    if (l_sType.IsEmpty()) {
        MessageBoxHidingPreview(this, QStringLiteral("ModelType for appearance not found in 2DA.\nThis should not happen!"),
                                QStringLiteral("Invalid Appearance"), qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
        return true;
    }
    // Only a model type with a capital P in it is held to the check, at whatever position the
    // letter stands. Another type, such as a plain S, passes at once.
    if (std::strchr(l_sType.CStr(), 'P') == nullptr) {
        return true;
    }
    // One non-zero part is enough, be it the head or a body part. The result is false only when
    // all of them are zero and there would be nothing to show.
    if (Head != 0) {
        return true;
    }
    for (uint8_t l_nPart : BodyParts) {
        if (l_nPart != 0) {
            return true;
        }
    }
    return false;
}

// Runs the checks in turn and leaves the sheet open at the first that fails, so nothing is stored
// until all have passed. It then takes one of two paths: into the edited instance, or into a
// blueprint.
void TdlgCreatureEdit::bOKClick()
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    if (!m_bLoaded) {
        return;
    }
    // 1.
    if (PortraitId == 0) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsNoPortraitStrRef)), l_sCaption, qdv::forms::Icon::kNone,
                                qdv::forms::Buttons::kOk);
        return;
    }
    // 2.
    if (!CheckAppearanceParts()) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsNoBodyStrRef)), l_sCaption, qdv::forms::Icon::kNone,
                                qdv::forms::Buttons::kOk);
        return;
    }
    // 3.
    for (int32_t i = 0; i < 3; ++i) {
        // No message is shown here for a failed count; the sheet simply stays open.
        if (!CheckClassSpellCounts(i)) {
            return;
        }
    }
    // 4.
    const bool l_bStoresInstance = IsInstance && !SaveAsBlueprint;
    // The category matters to blueprints only. An instance saved as a blueprint counts as one
    // here, so it needs a category as well.
    if (!l_bStoresInstance && PaletteId == kNoCategory) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsNoCategoryStrRef)), l_sCaption, qdv::forms::Icon::kNone,
                                qdv::forms::Buttons::kOk);
        return;
    }
    // 5.
    RecalcHitPoints();
    // 6.
    if (l_bStoresInstance) {
        if (EditedInstance != nullptr) {
            // The order matters: the values are stored first, the statistics are worked out from
            // the stored values, and the model is rebuilt last, from the updated instance.
            StoreToInstance(*EditedInstance);
            ComputeCreatureStats(*EditedInstance, nullptr, nullptr);
            EditedInstance->RecreateModel();
        }
        // The sheet is also accepted when there is no instance to store to.
        done(QDialog::Accepted);
        return;
    }
    // 7.
    if (SaveBlueprint()) {
        done(QDialog::Accepted);
    }
}

// Starts from a fresh blueprint at each attempt, so nothing is left over from a failed one. The
// sheet keeps ownership, and the object must not be used after the sheet is deleted.
bool TdlgCreatureEdit::SaveBlueprint()
{
    SavedBlueprint = std::make_unique<TQDCreatureTemplate>();
    return WriteBlueprint(SavedBlueprint.get());
}

// Settles the name, fills the blueprint from the controls and writes it to the work folder. The
// caller keeps the object. False means that nothing was accepted, and the checks it calls may
// already have told the user why.
bool TdlgCreatureEdit::WriteBlueprint(TQDCreatureTemplate* a_pBlueprint)
{
    if (a_pBlueprint == nullptr) {
        return false;
    }
    // 1.
    if (ResRefEditable) {
        // Checks the name again because it may have been edited since it was proposed. SetResRef
        // can also correct it, so the field is refreshed from the accepted name afterwards.
        if (!SetResRef(CResRef(ResRefText), false)) {
            return false;
        }
        eResRef->setText(TavToQString(BlueprintResRef.GetResRefStr()));
    }
    // 2.
    StoreToBlueprint(*a_pBlueprint);
    // Set after the controls are stored, so the accepted name and category replace whatever that
    // step put there. The statistics follow once the fields are filled.
    a_pBlueprint->TemplateResRef = BlueprintResRef;
    a_pBlueprint->m_nPaletteID = PaletteId;
    ComputeCreatureStats(*a_pBlueprint, nullptr, nullptr);
    a_pBlueprint->SetResType(kCreatureResType);
    // 3.
    if (!WriteToDisk) {
        return true;
    }
    // Only a plain resource name is joined into the work folder's path; the blueprint's Save goes
    // through the safe writer, so a failed write keeps the previous file.
    const CTavString l_sName = BlueprintResRef.GetResRefStr();
    // All three must hold before a path is built: a name is present, it is a valid resource name,
    // and a folder is set.
    const bool l_bPlain = !l_sName.IsEmpty() && IsValidResRef(l_sName) && !Folder.IsEmpty();
    // The extension in the work folder's own letter case: a case-sensitive file system would
    // otherwise hold the blueprint twice.
    const CTavString l_sPath = Folder + l_sName + ".utc";
    // The name test comes first, so an unsuitable name never reaches Save. Both cases give the
    // same failure report.
    if (!l_bPlain || a_pBlueprint->Save(CTavString(qdv::path::ToNative(l_sPath.CStr()).c_str())) == 0) {
        ReportBlueprintSaveFailure(this, BlueprintResRef, kCreatureResType, false);
        return false;
    }
    if (g_pTavResMan != nullptr) {
        // Has the resource manager read the work folder's directory again, so that later lookups
        // find the new file.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    return true;
}

void TdlgCreatureEdit::bCancelClick()
{
    // Closes without storing anything; the changes in the controls are dropped along with the
    // sheet.
    done(QDialog::Rejected);
}

const CTavLocString& TdlgCreatureEdit::FirstNameText() const
{
    // A reference into the editor the sheet owns. Copy the text if it is needed after the sheet is
    // deleted.
    return m_pFirstNameEditor->LocString();
}

bool TdlgCreatureEdit::IsFeatSelected(uint16_t a_nFeat) const
{
    // Goes through the rows until one has both the right id and the selected mark. An unselected
    // match does not end the search, and an id without a row gives false.
    for (const auto& l_pRow : FeatRows) {
        if (l_pRow->FeatId == a_nFeat && l_pRow->Selected) {
            return true;
        }
    }
    return false;
}

// ---- Event routing ----

bool TdlgCreatureEdit::eventFilter(QObject* a_pObject, QEvent* a_pEvent)
{
    // Handles mouse and wheel input for the preview panel. Returning true ends the event there, so
    // the panel does not process it as well.
    if (a_pObject == apCreature) {
        switch (a_pEvent->type()) {
            case QEvent::MouseButtonPress: {
                auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
                // The position is fractional in Qt, and the cast drops the fraction: 10.8 becomes
                // 10.
                apCreatureMouseDown(l_pMouse->button(), static_cast<int>(l_pMouse->position().x()),
                                    static_cast<int>(l_pMouse->position().y()));
                return true;
            }
            case QEvent::MouseMove: {
                auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
                apCreatureMouseMove(static_cast<int>(l_pMouse->position().x()), static_cast<int>(l_pMouse->position().y()));
                return true;
            }
            case QEvent::MouseButtonRelease:
                apCreatureMouseUp();
                return true;
            case QEvent::Wheel: {
                auto* l_pWheel = static_cast<QWheelEvent*>(a_pEvent);
                // A negative angle means the wheel was turned towards the user. A purely sideways
                // turn has a vertical angle of 0, so it does nothing but is still consumed.
                if (l_pWheel->angleDelta().y() < 0) {
                    apCreatureMouseWheelDown();
                } else if (l_pWheel->angleDelta().y() > 0) {
                    apCreatureMouseWheelUp();
                }
                return true;
            }
            default:
                // Other panel events, such as painting and resizing, fall through to the base
                // class and reach the panel as usual.
                break;
        }
    }
    return QDialog::eventFilter(a_pObject, a_pEvent);
}
