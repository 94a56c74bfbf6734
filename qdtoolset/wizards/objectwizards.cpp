/*
 * Holds the wizards that make waypoint, encounter, placeable, store, door, trigger and sound
 * blueprints from a palette category and a few choices. Each constructor builds its pages, loads
 * the palette tree, localizes by tag, sets the step count and hands CreateBlueprint over as the
 * finish action. DefineSteps gives the page order and the closures that run on entering and
 * leaving a page or decide whether Next and Finish are allowed. Except for the waypoint, finishing
 * goes through StartBlueprint, which fills the common fields, before the wizard adds its own and
 * saves.
 */
#include "qdtoolset/objectwizards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

#include "platform/prompter.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/encountercreaturelist.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/monowaves.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/reswave.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace {

// The tag ties the control to its row of localized captions; a_pText is the English text it starts
// with. Parenting to the sheet gives the sheet ownership.
QCheckBox* AddCheckBox(QWidget* a_pSheet, const char* a_pName, const char* a_pText, int a_nTag, int a_nTop)
{
    auto* l_pBox = new QCheckBox(QString::fromLatin1(a_pText), a_pSheet);
    l_pBox->setObjectName(a_pName);
    l_pBox->setGeometry(16, a_nTop, 400, 22);
    qdv::forms::SetTag(l_pBox, a_nTag);
    return l_pBox;
}

// The sheet is the parent, and Qt makes radio buttons with the same parent exclude each other, so
// one sheet holds one group of choices.
QRadioButton* AddRadio(QWidget* a_pSheet, const char* a_pName, const char* a_pText, int a_nTag, int a_nTop)
{
    auto* l_pButton = new QRadioButton(QString::fromLatin1(a_pText), a_pSheet);
    l_pButton->setObjectName(a_pName);
    l_pButton->setGeometry(16, a_nTop, 400, 22);
    qdv::forms::SetTag(l_pButton, a_nTag);
    return l_pButton;
}

// Replaces the geometry set by AddWizardLabel with an indented one, so the text sits under its
// radio button. Callers pass a top 24 below the button's, such as 96 for a button at 72.
QLabel* AddDescription(QWidget* a_pSheet, const char* a_pName, const char* a_pText, int a_nTag, int a_nTop)
{
    QLabel* l_pLabel = AddWizardLabel(a_pSheet, a_pName, a_pText, a_nTag, a_nTop, false);
    l_pLabel->setGeometry(36, a_nTop, 440, 32);
    return l_pLabel;
}

}  // namespace

// ---- Waypoint ----

TdlgWaypointWizard::TdlgWaypointWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgWaypointWizard");
    setWindowTitle("Waypoint Wizard");
    tsBasic = AddSheet("tsBasic");
    AddWizardLabel(tsBasic, "lWaypointTitle", "Waypoint Wizard", 1, 12, true);
    AddWizardLabel(tsBasic, "lTag", "Tag", 12, 48, true);
    eTag = new QLineEdit(tsBasic);
    eTag->setObjectName("eTag");
    eTag->setMaxLength(32);
    eTag->setGeometry(16, 72, 300, 22);
    AddWizardLabel(tsBasic, "lAppearance", "Appearance", 13, 104, true);
    cbAppearance = new QComboBox(tsBasic);
    cbAppearance->setObjectName("cbAppearance");
    cbAppearance->setGeometry(16, 128, 300, 22);
    xbLaunchWaypointDialog = AddCheckBox(tsPalette, "xbLaunchWaypointDialog", "Launch Waypoint Properties Dialog", 11, 280);
    // In this form the name step's labels swap their rows; it has no name step anyway.
    qdv::forms::SetTag(lNameTitle, 7);
    qdv::forms::SetTag(lNameInstructions, 8);
    TQDListEntries l_appearances;
    FillWaypointAppearanceList(l_appearances);
    // The 2DA row travels as item data, because the position in the combo need not equal the row
    // number.
    for (const TQDListEntry& l_entry : l_appearances) {
        cbAppearance->addItem(TavToQString(l_entry.m_sText), l_entry.m_nRow);
    }
    // Qt selects the first item added to an empty combo. Resetting to -1 makes the user choose,
    // which CanLeaveBasic insists on.
    cbAppearance->setCurrentIndex(-1);
    // textEdited fires for typing only, not for setText, so a correction made to the text by code
    // does not run this handler again.
    QObject::connect(eTag, &QLineEdit::textEdited, this, [this] {
        ValidateTagEdit(eTag);
        UpdateNextButton();
    });
    QObject::connect(cbAppearance, &QComboBox::currentIndexChanged, this, [this] { UpdateNextButton(); });
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(2);
    SetOnFinish([this] { return CreateBlueprint(); });
}

void TdlgWaypointWizard::LocalizeForm()
{
    LocalizeWith({{7123, -1, -1}, {67067, -1, -1}});
}

// The palette page comes second here, although the other wizards in this file start with it.
// Finish is tied to step 1, the last of the two.
void TdlgWaypointWizard::DefineSteps()
{
    const auto l_last = [this] { return GetCurrentStep() == 1; };
    DefineStep(0, tsBasic, {}, {}, {}, [this] { return CanLeaveBasic(); }, l_last);
    DefineStep(1, tsPalette, {}, {}, {}, [this] { return CanLeavePalette(); }, l_last);
}

bool TdlgWaypointWizard::GetLaunchPropertiesDialog() const
{
    return xbLaunchWaypointDialog->isChecked();
}

// The tag passes only if MakeValidTag returns it unchanged, so text that would need correcting
// blocks the step instead of being altered silently.
bool TdlgWaypointWizard::CanLeaveBasic() const
{
    const CTavString l_sText = QStringToTav(eTag->text());
    const CTavString l_sTag = MakeValidTag(l_sText, 0);
    return !l_sTag.IsEmpty() && l_sTag == l_sText && cbAppearance->currentIndex() >= 0;
}

// Does by itself what StartBlueprint does for the others, because without a name step both the
// resource name and the localized name come from the tag. The tag is checked again before anything
// is built from it.
bool TdlgWaypointWizard::CreateBlueprint()
{
    const CTavString l_sText = QStringToTav(eTag->text());
    const CTavString l_sTag = MakeValidTag(l_sText, 0);
    if (l_sTag != l_sText || l_sTag.IsEmpty()) {
        return false;
    }
    ResRef = ValidResRefWithoutReservedPrefix(l_sTag, "waypoint");
    // A name that is empty or already taken is replaced by a free one derived from it. ResRef is
    // overwritten only when that works; otherwise the failure is reported and nothing is saved.
    if (ResRef.IsEmpty() || g_pTavResMan->Exists(ResRef, GetResType(), nullptr)) {
        CResRef l_cFree;
        if (g_pTavResMan->GetNewResRef(ResRef, GetResType(), l_cFree) == 0) {
            ReportSaveFailure(true);
            return false;
        }
        ResRef = l_cFree;
    }
    TQDWaypointTemplate l_blueprint;
    // Load comes before the assignments below, so that it cannot overwrite them.
    l_blueprint.Load(ResRef.GetResRefStr(), GetResType());
    l_blueprint.Tag = l_sTag;
    // Only the low byte is kept, so rows 0 to 255 come through unchanged.
    l_blueprint.Appearance = static_cast<uint8_t>(cbAppearance->currentData().toInt() & 0xFF);
    l_blueprint.m_nPaletteID = PaletteID;
    l_blueprint.HasMapNote = 0;
    l_blueprint.MapNoteEnabled = 0;
    const int32_t l_nLanguage = GetTextLanguage();
    // Removing the entry first makes the tag replace any name loaded for this language.
    l_blueprint.LocalizedName.RemoveString(l_nLanguage);
    l_blueprint.LocalizedName.AddString(l_nLanguage, l_sTag, 0);
    return SaveToWork(l_blueprint);
}

// ---- The wizards with a name step ----

TdlgNamedBlueprintWizard::TdlgNamedBlueprintWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    // Sits on the name page because that is the last step of each wizard derived from this class.
    // It carries the same tag as the waypoint wizard's check box.
    xbLaunchPropertiesDialog = AddCheckBox(tsName, "xbLaunchPropertiesDialog", "Launch Properties Dialog", 11, 120);
}

bool TdlgNamedBlueprintWizard::GetLaunchPropertiesDialog() const
{
    return xbLaunchPropertiesDialog->isChecked();
}

// Fills in what the named blueprints have in common. Callers pass the same object twice, once as
// the template and once as the object data, since the tag and name belong to one side and the
// palette category to the other. MakeResRef has to succeed first because Load uses ResRef, and a
// caller must stop when this returns false.
bool TdlgNamedBlueprintWizard::StartBlueprint(TQDTemplate& r_blueprint, TQDObject& r_data)
{
    if (!MakeResRef(GetResType())) {
        return false;
    }
    r_blueprint.Load(ResRef.GetResRefStr(), GetResType());
    AssignTag(r_data.Tag);
    r_blueprint.m_nPaletteID = PaletteID;
    AssignLocalizedName(r_data.LocalizedName);
    return true;
}

// Sets up the two-page wizards, where the name step follows the palette step. With
// a_bNameAlwaysFinishes the name step allows Finish without asking IsLastStep; the door wizard
// uses that, the placeable and store wizards do not.
void TdlgNamedBlueprintWizard::DefinePaletteAndNameSteps(bool a_bNameAlwaysFinishes)
{
    DefineStep(0, tsPalette, {}, {}, {}, [this] { return CanLeavePalette(); });
    TWizardClosure l_canFinish = [this] { return IsLastStep(); };
    if (a_bNameAlwaysFinishes) {
        l_canFinish = [] { return true; };
    }
    // tsNameShow is wrapped because the entering closure has to return a result.
    DefineStep(1, tsName, [this] { tsNameShow(); return true; }, {}, {}, [this] { return CanLeaveName(); },
               l_canFinish);
}

// Defaulted in this source file, where the held blueprint types are complete and can be deleted.
template <class Blueprint>
TdlgHeldBlueprintWizard<Blueprint>::~TdlgHeldBlueprintWizard() = default;

// The destructor's definition is visible only here, so each blueprint type held this way needs its
// own instantiation line, or the program will not link.
template class TdlgHeldBlueprintWizard<TQDPlaceableTemplate>;
template class TdlgHeldBlueprintWizard<TQDDoorTemplate>;

// ---- Encounter ----

TdlgEncounterWizard::TdlgEncounterWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgNamedBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgEncounterWizard");
    setWindowTitle("Encounter Wizard");
    tsCreatureList = AddSheet("tsCreatureList");
    AddWizardLabel(tsCreatureList, "lTitleCreatureList", "Creature List", 12, 12, true);
    AddWizardLabel(tsCreatureList, "lInstructionsCreatureList", "Select the creatures that this Encounter can spawn.",
                   13, 36, false);
    pCreatureListFrame = new QWidget(tsCreatureList);
    pCreatureListFrame->setObjectName("pCreatureListFrame");
    pCreatureListFrame->setGeometry(16, 72, 460, 236);
    auto* l_pLayout = new QVBoxLayout(pCreatureListFrame);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    fraCreatureList = new TfraEncounterCreatureList(pCreatureListFrame);
    l_pLayout->addWidget(fraCreatureList);
    // The list frame gets a pointer to the wizard's own list and not a list of its own;
    // CreateBlueprint later reads the choices from m_creatures.
    fraCreatureList->SetCreatureList(&m_creatures);
    // The creature palettes are the main window's, when the wizard runs over it.
    fraCreatureList->SetMainWindow(dynamic_cast<TfrmFrame*>(a_pOwner));
    // The handler ignores the arguments, as the wizard has just this one list frame.
    fraCreatureList->SetOnChange([this](void*, int32_t, TfraEncounterCreatureList*) { CreaturesChanged(); }, nullptr);
    m_nStepCount = 3;
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(3);
    SetOnFinish([this] { return CreateBlueprint(); });
}

TdlgEncounterWizard::~TdlgEncounterWizard() = default;

void TdlgEncounterWizard::LocalizeForm()
{
    LocalizeWith({{7211, -1, -1}, {68650, -1, -1}});
}

// The index decides the page order, not the order in which the sheets were added: the name page
// comes last although tsCreatureList was created after it. HasCreatures guards the middle step.
void TdlgEncounterWizard::DefineSteps()
{
    const auto l_last = [this] { return IsLastStep(); };
    DefineStep(0, tsPalette, {}, {}, {}, [this] { return CanLeavePalette(); });
    DefineStep(1, tsCreatureList, {}, {}, {}, [this] { return HasCreatures(); }, l_last);
    DefineStep(2, tsName, [this] { tsNameShow(); return true; }, {}, {}, [this] { return CanLeaveName(); }, l_last);
}

bool TdlgEncounterWizard::CreateBlueprint()
{
    TQDEncounterTemplate l_blueprint;
    if (!StartBlueprint(l_blueprint, l_blueprint)) {
        return false;
    }
    // The loaded template may come without a list, so one is made before it is cleared and filled.
    if (l_blueprint.m_lCreatures == nullptr) {
        l_blueprint.m_lCreatures = std::make_unique<TQDEncounterCreatureList>();
    }
    l_blueprint.m_lCreatures->clear();
    for (const auto& l_pEntry : m_creatures) {
        auto l_pCopy = std::make_unique<TQDEncounterCreature>();
        // Copies are stored rather than the entries themselves, so m_creatures stays whole and
        // Finish can be tried again if saving fails.
        l_pCopy->CopyFrom(*l_pEntry);
        l_blueprint.m_lCreatures->push_back(std::move(l_pCopy));
    }
    return SaveToWork(l_blueprint);
}

// ---- Placeable, store, door ----


TdlgPlaceableWizard::TdlgPlaceableWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgHeldBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgPlaceableWizard");
    setWindowTitle("Placeable Wizard");
    m_nStepCount = 2;
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(2);
    SetOnFinish([this] { return CreateBlueprint(); });
}

void TdlgPlaceableWizard::LocalizeForm()
{
    // The wizard has only the shared pages, so it adds no caption rows.
    LocalizeWith({});
}

void TdlgPlaceableWizard::DefineSteps()
{
    DefinePaletteAndNameSteps(false);
}

// Builds the blueprint in a local and hands it to m_pBlueprint only at the end, so a failure
// leaves the member as it was. With SaveToWorkFolder off, nothing is written and the held
// blueprint is the only result.
bool TdlgPlaceableWizard::CreateBlueprint()
{
    auto l_pBlueprint = std::make_unique<TQDPlaceableTemplate>();
    if (!StartBlueprint(*l_pBlueprint, *l_pBlueprint)) {
        return false;
    }
    if (SaveToWorkFolder && !SaveToWork(*l_pBlueprint)) {
        return false;
    }
    // Has to come after saving, since the move empties l_pBlueprint.
    m_pBlueprint = std::move(l_pBlueprint);
    return true;
}

TdlgStoreWizard::TdlgStoreWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgNamedBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgStoreWizard");
    setWindowTitle("Store Wizard");
    m_nStepCount = 2;
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(2);
    SetOnFinish([this] { return CreateBlueprint(); });
}

void TdlgStoreWizard::LocalizeForm()
{
    LocalizeWith({});
}

void TdlgStoreWizard::DefineSteps()
{
    DefinePaletteAndNameSteps(false);
}

bool TdlgStoreWizard::CreateBlueprint()
{
    TQDStoreTemplate l_blueprint;
    // Saving is skipped when StartBlueprint fails, and a store needs nothing beyond the common
    // fields.
    return StartBlueprint(l_blueprint, l_blueprint) && SaveToWork(l_blueprint);
}

TdlgDoorWizard::TdlgDoorWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgHeldBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgDoorWizard");
    setWindowTitle("Door Wizard");
    m_nStepCount = 2;
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(2);
    SetOnFinish([this] { return CreateBlueprint(); });
}

void TdlgDoorWizard::LocalizeForm()
{
    LocalizeWith({});
}

void TdlgDoorWizard::DefineSteps()
{
    // Passing true lets the name step finish without the test for the last step.
    DefinePaletteAndNameSteps(true);
}

// Follows the same build, save and hold order as the placeable wizard, with door defaults set
// before saving. The generic type depends on the palette category: category 6 gives 2, category 9
// falls through to 0.
bool TdlgDoorWizard::CreateBlueprint()
{
    auto l_pBlueprint = std::make_unique<TQDDoorTemplate>();
    if (!StartBlueprint(*l_pBlueprint, *l_pBlueprint)) {
        return false;
    }
    l_pBlueprint->GenericType = PaletteID == 6 ? 2u : PaletteID == 7 ? 7u : 0u;
    l_pBlueprint->PortraitId = kDoorPortrait;
    // The slot is found by its label, so the code does not depend on where OnDeath stands. Labels
    // and m_aScripts share the same index.
    for (int32_t i = 0; i < kSituatedScripts; ++i) {
        if (std::strcmp(kSituatedScriptLabels[i], "OnDeath") == 0) {
            l_pBlueprint->m_aScripts[i] = CResRef("qd_door_death");
        }
    }
    if (SaveToWorkFolder && !SaveToWork(*l_pBlueprint)) {
        return false;
    }
    m_pBlueprint = std::move(l_pBlueprint);
    return true;
}

// ---- Trigger ----

TdlgTriggerWizard::TdlgTriggerWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgNamedBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgTriggerWizard");
    setWindowTitle("Trigger Wizard");
    tsType = AddSheet("tsType");
    AddWizardLabel(tsType, "lTriggerTypeTitle", "Trigger Type", 12, 12, true);
    AddWizardLabel(tsType, "lTriggerTypeInstructions", "Choose the trigger type", 13, 36, false);
    lbTriggerType = new QListWidget(tsType);
    lbTriggerType->setObjectName("lbTriggerType");
    lbTriggerType->setGeometry(16, 72, 300, 120);
    QObject::connect(lbTriggerType, &QListWidget::itemClicked, this, [this] { UpdateNextButton(); });
    // A double click stands for choosing and pressing Next, but only while Next is allowed.
    QObject::connect(lbTriggerType, &QListWidget::itemDoubleClicked, this, [this] {
        if (bNext->isEnabled()) {
            NextStep();
        }
    });
    m_nStepCount = 3;
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(3);
    SetOnFinish([this] { return CreateBlueprint(); });
}

void TdlgTriggerWizard::LocalizeForm()
{
    LocalizeWith({{7433, -1, -1}, {67121, -1, -1}});
}

// The type page is always entered but not always shown for a choice. TypeFromCategory decides that
// on leaving the palette, and LeaveNameBack tells EnterTypeStep from which side it is reached.
void TdlgTriggerWizard::DefineSteps()
{
    DefineStep(0, tsPalette, {}, [this] { return TypeFromCategory(); }, {}, [this] { return CanLeavePalette(); });
    DefineStep(1, tsType, [this] { return EnterTypeStep(); }, [this] { return TakeChosenType(); }, {},
               [this] { return HasTypeSelection(); });
    DefineStep(2, tsName, [this] { tsNameShow(); return true; }, {}, [this] { return LeaveNameBack(); },
               [this] { return CanLeaveName(); }, [this] { return IsLastStep(); });
}

// Derives the trigger type from the palette category. Category 5 fixes type 1, 6 fixes type 0 and
// 11 to 15 fix type 2. Others, such as 3 or 8, start from type 0 and set ChooseType so that the
// user decides.
bool TdlgTriggerWizard::TypeFromCategory()
{
    ChooseType = false;
    if (PaletteID < 5) {
        TriggerType = 0;
        ChooseType = true;
    } else if (PaletteID == 5) {
        TriggerType = 1;
    } else if (PaletteID == 6) {
        TriggerType = 0;
    } else if (PaletteID >= 11 && PaletteID <= 15) {
        TriggerType = 2;
    } else {
        TriggerType = 0;
        ChooseType = true;
    }
    // The move is forward now, so a mark left from an earlier Back must not send EnterTypeStep the
    // wrong way.
    CameBack = false;
    return true;
}

// The type is stored as item data because rows and types differ: type 1 is in row 0 and type 0 in
// row 1. Constructing an item with the list as parent also adds it there.
void TdlgTriggerWizard::FillTypeList()
{
    lbTriggerType->clear();
    const auto l_add = [this](int32_t a_nStrRef, int a_nType) {
        auto* l_pItem = new QListWidgetItem(TavToQString(GetTlkString(a_nStrRef)), lbTriggerType);
        l_pItem->setData(Qt::UserRole, a_nType);
    };
    l_add(1082, 1);
    l_add(1076, 0);
    l_add(1663, 2);
}

// Passes straight through the page when the category has fixed the type. For category 12 the first
// entry selects the row for type 2 and goes on to the name; after Back from the name, CameBack is
// set and the same method goes back to the palette. Without that flag, Back would bounce forward
// again.
bool TdlgTriggerWizard::EnterTypeStep()
{
    FillTypeList();
    if (ChooseType) {
        // Refilling the list dropped any selection, so Next has to be worked out anew.
        UpdateNextButton();
    } else if (CameBack) {
        PreviousStep();
    } else {
        for (int i = 0; i < lbTriggerType->count(); ++i) {
            if (lbTriggerType->item(i)->data(Qt::UserRole).toInt() == TriggerType) {
                // The row must really be selected, as TakeChosenType refuses to leave the step
                // without a selection.
                lbTriggerType->setCurrentRow(i);
            }
        }
        NextStep();
    }
    return true;
}

// Reads the type from the item's data and not from its row. A list can have a current row that is
// not selected, hence the extra test.
bool TdlgTriggerWizard::TakeChosenType()
{
    const int l_nRow = lbTriggerType->currentRow();
    if (l_nRow < 0 || l_nRow >= lbTriggerType->count() || !lbTriggerType->item(l_nRow)->isSelected()) {
        return false;
    }
    TriggerType = lbTriggerType->item(l_nRow)->data(Qt::UserRole).toInt();
    // Needed when the user chose the type by hand after coming back, because EnterTypeStep leaves
    // the flag alone in that case.
    CameBack = false;
    return true;
}

bool TdlgTriggerWizard::HasTypeSelection() const
{
    return !lbTriggerType->selectedItems().isEmpty();
}

bool TdlgTriggerWizard::LeaveNameBack()
{
    CameBack = true;
    return true;
}

// Adds trap data only for type 2. The categories 11 to 14 give trap types 0 to 3, and 15 shares
// type 3 with 14 but gets a bonus on both difficulty values.
bool TdlgTriggerWizard::CreateBlueprint()
{
    TQDTriggerTemplate l_blueprint;
    if (!StartBlueprint(l_blueprint, l_blueprint)) {
        return false;
    }
    l_blueprint.Type = TriggerType;
    if (TriggerType == 2) {
        l_blueprint.TrapFlag = 1;
        // Stays at 1 when the user picked type 2 by hand in a category outside 11 to 15, for
        // example category 3.
        int32_t l_nTrapType = 1;
        if (PaletteID == 11) {
            l_nTrapType = 0;
        } else if (PaletteID == 12) {
            l_nTrapType = 1;
        } else if (PaletteID == 13) {
            l_nTrapType = 2;
        } else if (PaletteID == 14 || PaletteID == 15) {
            l_nTrapType = 3;
        }
        l_blueprint.TrapType = static_cast<uint8_t>(l_nTrapType);
        C2DA l_traps(CResRef("traps"));
        // If the table does not load, both difficulty values stay as the template had them.
        if (l_traps.Load2DArray() != 0) {
            const int32_t l_nBonus = PaletteID == 15 ? 4 : 0;
            int32_t l_nDetect = 0;
            int32_t l_nDisarm = 0;
            l_traps.GetINTEntry(l_nTrapType, CTavString("DetectDCMod"), l_nDetect);
            l_traps.GetINTEntry(l_nTrapType, CTavString("DisarmDCMod"), l_nDisarm);
            // For category 15 a table value of 25 becomes 29; category 14 reads the same row and
            // keeps 25. The result is stored in one byte.
            l_blueprint.TrapDetectDC = static_cast<uint8_t>((l_nDetect + l_nBonus) & 0xFF);
            l_blueprint.DisarmDC = static_cast<uint8_t>((l_nDisarm + l_nBonus) & 0xFF);
        }
    }
    // These values apply to each trigger type, not just to traps.
    l_blueprint.Faction = 1;
    l_blueprint.HighlightHeight = 3.0f;
    l_blueprint.Cursor = 0;
    return SaveToWork(l_blueprint);
}

// ---- Sound ----

TdlgSoundWizard::TdlgSoundWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgNamedBlueprintWizard(a_pOwner, a_nInitialCategory)
{
    setObjectName("dlgSoundWizard");
    setWindowTitle("Sound Wizard");
    tsTiming = AddSheet("tsTiming");
    tsPositioning = AddSheet("tsPositioning");
    tsWaveList = AddSheet("tsWaveList");
    AddWizardLabel(tsTiming, "lTimingTitle", "Timing", 12, 12, true);
    AddWizardLabel(tsTiming, "lTimingInstructions", "Choose how you want the Sound Object to play.", 13, 36, false);
    rbLooping = AddRadio(tsTiming, "rbLooping", "Looping", 14, 72);
    AddDescription(tsTiming, "lLoopingDesc", "One wave that seamlessly repeats over and over again with no breaks", 15,
                   96);
    rbSingleShot = AddRadio(tsTiming, "rbSingleShot", "Single-shot(s)", 16, 136);
    AddDescription(tsTiming, "lSingleShotDesc",
                   "One or more waves that are played separately with a random delay between each", 17, 160);
    AddWizardLabel(tsPositioning, "lPositioningTitle", "Positioning", 22, 12, true);
    AddWizardLabel(tsPositioning, "lPositioningInstructions",
                   "Choose where you would like this Sound Object to play from.", 23, 36, false);
    rbAreaWide = AddRadio(tsPositioning, "rbAreaWide", "Area-wide", 24, 72);
    AddDescription(tsPositioning, "lAreaWideDesc", "Play everywhere in the Area, coming from no particular direction.",
                   25, 96);
    rbPositionalRandom = AddRadio(tsPositioning, "rbPositionalRandom", "Random Positional", 26, 136);
    lPositionalRandomDesc = AddDescription(
        tsPositioning, "lPositionalRandomDesc",
        "Randomly play from various positions near the point where the Sound Object was placed.", 27, 160);
    rbPositional = AddRadio(tsPositioning, "rbPositional", "Positional", 28, 200);
    AddDescription(tsPositioning, "lPositionalDesc", "Always play from exactly the same position.", 29, 224);
    AddWizardLabel(tsWaveList, "lWaveListTitle", "Wave List", 18, 12, true);
    AddWizardLabel(tsWaveList, "lWaveListInstructions", "Select the Wave files that this Sound Object will play", 19,
                   36, false);
    lbWaves = new QListWidget(tsWaveList);
    lbWaves->setObjectName("lbWaves");
    lbWaves->setGeometry(16, 72, 340, 220);
    // The filter lets the Delete key remove a wave while the list has the focus.
    lbWaves->installEventFilter(this);
    bAddWaves = new QPushButton(QStringLiteral("Add Waves"), tsWaveList);
    bAddWaves->setObjectName("bAddWaves");
    bAddWaves->setGeometry(370, 72, 110, 25);
    qdv::forms::SetTag(bAddWaves, 20);
    bRemoveWave = new QPushButton(QStringLiteral("Remove Wave"), tsWaveList);
    bRemoveWave->setObjectName("bRemoveWave");
    bRemoveWave->setGeometry(370, 104, 110, 25);
    bRemoveWave->setEnabled(false);
    qdv::forms::SetTag(bRemoveWave, 21);
    // Each group's buttons exclude each other only within their page.
    for (QRadioButton* l_pButton : {rbLooping, rbSingleShot, rbAreaWide, rbPositionalRandom, rbPositional}) {
        // A double click on a choice takes it and goes on.
        l_pButton->installEventFilter(this);
    }
    // Timing has its own handler because changing it also affects the positioning choice and the
    // wave list. The positioning buttons only need the Next button refreshed.
    for (QRadioButton* l_pButton : {rbLooping, rbSingleShot}) {
        QObject::connect(l_pButton, &QRadioButton::clicked, this, [this] { rbTimingClick(); });
    }
    for (QRadioButton* l_pButton : {rbAreaWide, rbPositionalRandom, rbPositional}) {
        QObject::connect(l_pButton, &QRadioButton::clicked, this, [this] { UpdateNextButton(); });
    }
    QObject::connect(bAddWaves, &QPushButton::clicked, this, [this] { bAddWavesClick(); });
    QObject::connect(bRemoveWave, &QPushButton::clicked, this, [this] { RemoveSelectedWave(); });
    QObject::connect(lbWaves, &QListWidget::itemSelectionChanged, this, [this] { lbWavesClick(); });
    m_nStepCount = 5;
    LoadPaletteTree();
    LocalizeForm();
    SetStepCount(5);
    SetOnFinish([this] { return CreateBlueprint(); });
}

void TdlgSoundWizard::LocalizeForm()
{
    // The eighteen rows follow the tags 12 to 29 given in the constructor, in that order; the
    // third belongs to tag 14, the looping button. A new tagged control needs its row at the
    // matching place.
    LocalizeWith({{67159, -1, -1}, {67160, -1, -1}, {7607, -1, -1}, {67161, -1, -1}, {67162, -1, -1},
                  {67164, -1, -1}, {67084, -1, -1}, {67166, -1, -1}, {7628, -1, -1}, {7654, -1, -1},
                  {7620, -1, -1}, {67174, -1, -1}, {67175, -1, -1}, {67176, -1, -1}, {6892, -1, -1},
                  {67178, -1, -1}, {6891, -1, -1}, {67177, -1, -1}});
}

void TdlgSoundWizard::DefineSteps()
{
    const auto l_last = [this] { return IsLastStep(); };
    DefineStep(0, tsPalette, {}, [this] { return LoadCategoryFilter(); }, {}, [this] { return CanLeavePalette(); });
    DefineStep(1, tsTiming, {}, {}, {}, [this] { return HasTiming(); }, l_last);
    DefineStep(2, tsPositioning, {}, {}, {}, [this] { return HasPositioning(); }, l_last);
    DefineStep(3, tsWaveList, {}, [this] { return CheckWaves(); }, {}, [this] { return HasWaves(); }, l_last);
    DefineStep(4, tsName, [this] { tsNameShow(); return true; }, {}, {}, [this] { return CanLeaveName(); }, l_last);
}

// WaveFilter holds the table's filter plus one, so that 0 can mean no filter: a table value of 4
// is stored as 5. A missing table or cell, or a value outside 0 to 999, leaves it at 0. The waves
// are cleared because they were picked under the previous category.
bool TdlgSoundWizard::LoadCategoryFilter()
{
    WaveFilter = 0;
    C2DA l_filters(CResRef("soundcatfilters"));
    int32_t l_nFilter = 0;
    if (l_filters.Load2DArray() != 0 && l_filters.GetINTEntry(PaletteID, CTavString("Filter"), l_nFilter) != 0 &&
        l_nFilter >= 0 && l_nFilter < 1000) {
        WaveFilter = 1 + l_nFilter;
    }
    lbWaves->clear();
    bAddWaves->setEnabled(true);
    bRemoveWave->setEnabled(false);
    return true;
}

// Looping rules out random positions, so that choice is disabled and, if it was set, cleared; the
// positioning step then needs a new choice. The wave list is emptied on each click, since looping
// takes a single wave and single-shot takes several.
void TdlgSoundWizard::rbTimingClick()
{
    const bool l_bSingle = rbSingleShot->isChecked();
    if (!l_bSingle && rbPositionalRandom->isChecked()) {
        // An exclusive group never lets its last button go by itself.
        rbPositionalRandom->setAutoExclusive(false);
        // Works only while auto-exclusion is off, and setChecked does not emit clicked, so no
        // handler runs from here.
        rbPositionalRandom->setChecked(false);
        rbPositionalRandom->setAutoExclusive(true);
    }
    rbPositionalRandom->setEnabled(l_bSingle);
    lPositionalRandomDesc->setEnabled(l_bSingle);
    lbWaves->clear();
    bAddWaves->setEnabled(true);
    bRemoveWave->setEnabled(false);
    UpdateNextButton();
}

bool TdlgSoundWizard::HasTiming() const
{
    return rbLooping->isChecked() || rbSingleShot->isChecked();
}

bool TdlgSoundWizard::HasPositioning() const
{
    return rbAreaWide->isChecked() || rbPositionalRandom->isChecked() || rbPositional->isChecked();
}

bool TdlgSoundWizard::HasWaves() const
{
    return lbWaves->count() > 0;
}

// The chooser follows the earlier steps: mono is required unless the sound is area-wide, and
// several waves may be picked only for single-shot. Cancelling it leaves the list unchanged.
void TdlgSoundWizard::bAddWavesClick()
{
    const bool l_bLooping = rbLooping->isChecked();
    TdlgResOpenSound l_chooser(this);
    l_chooser.SetRequireMono(!rbAreaWide->isChecked());
    l_chooser.SetMultiSelect(!l_bLooping);
    if (WaveFilter != 0) {
        // Looping uses the filters ten places further on, so a WaveFilter of 5 selects index 5 for
        // single-shot and 15 for looping.
        l_chooser.SetInitialFilterIndex(WaveFilter + (l_bLooping ? 10 : 0));
    }
    if (qdv::forms::RunModal(&l_chooser) == QDialog::Accepted) {
        QStringList l_names;
        l_chooser.GetSelectedResources(l_names);
        lbWaves->addItems(l_names);
    }
    // A looping sound plays one wave, so adding stays off until that wave is removed.
    if (l_bLooping && lbWaves->count() > 0) {
        bAddWaves->setEnabled(false);
    }
    UpdateNextButton();
}

// Serves both the button and the Delete key, so it copes with an empty selection by removing
// nothing.
void TdlgSoundWizard::RemoveSelectedWave()
{
    const QList<QListWidgetItem*> l_selected = lbWaves->selectedItems();
    if (!l_selected.isEmpty()) {
        // takeItem hands the item over to the caller, which must delete it.
        delete lbWaves->takeItem(lbWaves->row(l_selected.front()));
    }
    if (rbLooping->isChecked() && lbWaves->count() == 0) {
        bAddWaves->setEnabled(true);
    }
    lbWavesClick();
    UpdateNextButton();
}

void TdlgSoundWizard::lbWavesClick()
{
    bRemoveWave->setEnabled(!lbWaves->selectedItems().isEmpty());
}

// Runs on leaving the wave page forward. Changing the positioning does not empty the list, so
// waves picked while the sound was area-wide can still be there when mono is needed. The names go
// back into the list afterwards because CheckMonoWaves may have changed them.
bool TdlgSoundWizard::CheckWaves()
{
    if (rbAreaWide->isChecked()) {
        return true;
    }
    QStringList l_names;
    for (int i = 0; i < lbWaves->count(); ++i) {
        l_names << lbWaves->item(i)->text();
    }
    if (!CheckMonoWaves(l_names, this)) {
        return false;
    }
    lbWaves->clear();
    lbWaves->addItems(l_names);
    return true;
}

// Turns the choices into rows of two default tables, one for timing and one for positioning. A
// cell that cannot be read leaves its field as the template had it, which is why each read is
// tested separately.
bool TdlgSoundWizard::CreateBlueprint()
{
    TQDSoundTemplate l_blueprint;
    if (!StartBlueprint(l_blueprint, l_blueprint)) {
        return false;
    }
    C2DA l_timing(CResRef("sounddefaultstim"));
    if (l_timing.Load2DArray() != 0) {
        // The timing table is read at row 0 for looping and row 4 for single-shot.
        const int32_t l_nRow = rbLooping->isChecked() ? 0 : 4;
        int32_t l_nValue = 0;
        if (l_timing.GetINTEntry(l_nRow, CTavString("Looping"), l_nValue) != 0) {
            l_blueprint.Looping = static_cast<uint8_t>(l_nValue & 0xFF);
        }
        if (l_timing.GetINTEntry(l_nRow, CTavString("Continuous"), l_nValue) != 0) {
            l_blueprint.Continuous = static_cast<uint8_t>(l_nValue & 0xFF);
        }
        if (l_timing.GetINTEntry(l_nRow, CTavString("Random"), l_nValue) != 0) {
            l_blueprint.Random = static_cast<uint8_t>(l_nValue & 0xFF);
        }
        if (l_timing.GetINTEntry(l_nRow, CTavString("Interval"), l_nValue) != 0) {
            l_blueprint.Interval = static_cast<uint32_t>(l_nValue);
        }
        if (l_timing.GetINTEntry(l_nRow, CTavString("IntervalVar"), l_nValue) != 0) {
            l_blueprint.IntervalVrtn = static_cast<uint32_t>(l_nValue);
        }
        float l_fPitch = 0.0f;
        if (l_timing.GetFLOATEntry(l_nRow, CTavString("PitchVar"), l_fPitch) != 0) {
            l_blueprint.PitchVariation = l_fPitch;
        }
    }
    // Drops any waves that came with the template, so only the listed ones remain, in list order.
    l_blueprint.Sounds.clear();
    for (int i = 0; i < lbWaves->count(); ++i) {
        l_blueprint.Sounds.push_back(QStringToTav(lbWaves->item(i)->text()));
    }
    // Starts from the fixed position, row 2. Area-wide uses row 0 and turns the positional flag
    // off; random uses row 1, keeps that flag and adds the random one.
    int32_t l_nRow = 2;
    uint8_t l_nPositional = 1;
    uint8_t l_nRandom = 0;
    if (rbAreaWide->isChecked()) {
        l_nRow = 0;
        l_nPositional = 0;
    } else if (rbPositionalRandom->isChecked()) {
        l_nRow = 1;
        l_nRandom = 1;
    }
    C2DA l_positions(CResRef("sounddefaultspos"));
    // The two flags are set together with the table values, so without the table the template's
    // own flags stay.
    if (l_positions.Load2DArray() != 0) {
        l_blueprint.Positional = l_nPositional;
        l_blueprint.RandomPosition = l_nRandom;
        float l_fValue = 0.0f;
        if (l_positions.GetFLOATEntry(l_nRow, CTavString("RadiusInner"), l_fValue) != 0) {
            l_blueprint.SetMinDistance(l_fValue);
        }
        if (l_positions.GetFLOATEntry(l_nRow, CTavString("RadiusOuter"), l_fValue) != 0) {
            l_blueprint.MaxDistance = l_fValue;
        }
        if (l_positions.GetFLOATEntry(l_nRow, CTavString("RandomRngX"), l_fValue) != 0) {
            l_blueprint.RandomRangeX = l_fValue;
        }
        if (l_positions.GetFLOATEntry(l_nRow, CTavString("RandomRngY"), l_fValue) != 0) {
            l_blueprint.RandomRangeY = l_fValue;
        }
        if (l_positions.GetFLOATEntry(l_nRow, CTavString("Height"), l_fValue) != 0) {
            l_blueprint.SetElevation(l_fValue);
        }
    }
    return SaveToWork(l_blueprint);
}

// Handles the Delete key in the wave list and double clicks on the radio buttons, and returns true
// to keep those events from going further. Everything else goes to the base class.
bool TdlgSoundWizard::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == lbWaves && a_pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_Delete) {
        RemoveSelectedWave();
        return true;
    }
    if (a_pEvent->type() == QEvent::MouseButtonDblClick && qobject_cast<QRadioButton*>(a_pWatched) != nullptr) {
        auto* l_pButton = static_cast<QRadioButton*>(a_pWatched);
        // The first click of the pair has usually checked the button already. Clicking it again
        // would run rbTimingClick once more for nothing.
        if (!l_pButton->isChecked() && l_pButton->isEnabled()) {
            l_pButton->click();
        }
        UpdateNextButton();
        // Next may still be off, so the step advances only when its own check allows it.
        if (bNext->isEnabled()) {
            NextStep();
        }
        return true;
    }
    return TdlgBlueprintWizard::eventFilter(a_pWatched, a_pEvent);
}
