/*
 * Runs the property dialog for doors, either placed in an area or kept as a blueprint. The
 * constructor builds the controls, fills the two type lists from 2DA tables and picks one of three
 * modes: edit an instance, open or copy a blueprint, or start a new one. LoadFromDoor moves a
 * door's data into the controls and WriteToDoor moves it back, with LoadFromDoors and WriteToDoors
 * as the pair for several instances at once. An unselected list or a LoadScreenId of -1 means
 * "keep what the door has", and both writers respect that. OK either writes straight into the
 * instances or validates a resource name and saves the blueprint as a UTD file in the work folder.
 */
#include "qdtoolset/doordialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/loadscreendialog.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace doordialog_cpp {

constexpr uint16_t kModelType = 2002;
constexpr uint16_t kScriptType = 2009;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefNoModel = 67117;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefCopyExists = 57960;
constexpr int32_t kStrRefCopyExistsCaption = 57961;
constexpr int32_t kStrRefInvalidResRef = 67085;

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},     {5197, 7205, 7206}, {67, 7207, 7208}, {7302, -1, -1},  {7439, -1, -1},  {7210, -1, -1},
    {-1, -1, -1},     {7304, -1, 7113},   {7255, -1, -1},   {7119, -1, -1},  {7268, -1, -1},  {7094, -1, -1},
    {7120, -1, -1},   {2302, -1, -1},     {7682, -1, -1},   {1663, -1, -1},  {1082, -1, -1},  {7683, -1, -1},
    {-1, -1, -1},     {-1, -1, -1},       {7684, -1, -1},   {7685, -1, -1},  {7435, -1, -1},  {-1, -1, -1},
    {7436, -1, -1},   {7444, -1, -1},     {5349, -1, -1},   {6588, -1, -1},  {7438, -1, -1},  {-1, -1, -1},
    {-1, -1, -1},     {7166, -1, -1},     {-1, -1, -1},     {7304, -1, -1},
};

// Returns the control with its own type, so creation, tagging and assignment to the typed member
// fit in one statement. The tag also picks the row of kCaptions, so a control with a new tag needs
// a row at that index.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// Both texts are talk table references, looked up at the moment of showing. OK is the only button
// and also the default answer, so there is no result for the caller to handle.
void Message(QWidget* a_pOwner, int32_t a_nText, int32_t a_nCaption, qdv::forms::Icon a_icon)
{
    qdv::forms::CPrompter::Current().Show(a_pOwner, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)), a_icon, qdv::forms::Buttons::kOk,
                                          qdv::forms::Answer::kOk);
}

}  // namespace doordialog_cpp

// The mode follows from the arguments, tested in this order: a non-null instance wins, then a
// valid blueprint name, and with neither a new blueprint is made. Copy mode only matters in the
// second case here, where it replaces the name with a free one.
TdlgDoorEdit::TdlgDoorEdit(QWidget* a_pOwner, uint8_t a_nCopyMode, TQDDoorInstance* a_pInstance,
                           const CResRef& a_cBlueprint, const CTavString& a_sTilesetName, LumContext* a_pSharedContext)
    : TdlgSituatedEdit(a_pOwner, a_nCopyMode, a_cBlueprint, a_pSharedContext)
{
    using namespace doordialog_cpp;
    // 1.
    TilesetName = CTavString();
    // The door's own controls must exist before the captions are set by tag and before the type
    // lists are filled, since both steps work on them.
    BuildDoorControls();
    apAppearance->BGRed = apAppearance->BGGreen = apAppearance->BGBlue = 0.4f;
    // 2.
    LocalizeCaptions();
    // 3.
    PickThresholdSave = GetPickThreshold();
    // The former threshold is stored just before this call and the destructor puts it back.
    // Swapping the two steps would store the dialog's own value and lose the old one.
    SetPickThreshold(kPickThreshold);
    // 4.
    fraSituatedAdvanced1->bUpdateInstancesInArea->hide();
    fraSituatedScripts1->SetObjectKind(0);
    // 5.
    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    // The palette has to be loaded before the first SetPaletteId, which asks the chooser for the
    // category's name.
    m_pPaletteChooser->LoadPalette(kDoorPalette);
    SetPaletteId(255);
    // 6.
    pcProperties->setCurrentWidget(tsBasic);
    // Must be set before FillAppearanceTypes, which filters the door types by this name. An empty
    // name lists the doors of every tileset.
    TilesetName = a_sTilesetName;
    FillGenericTypes();
    FillAppearanceTypes();
    if (a_pInstance != nullptr) {
        // 7.
        EditedInstance = a_pInstance;
        // An instance has no blueprint name to check, so OK is available at once. The template
        // handler switches this button only when a blueprint is being edited.
        bOK->setEnabled(true);
        pPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        AddDoor(a_pInstance);
        // EditedInstance is already set at this point, and LoadFromDoor relies on that to switch
        // the appearance choice off for a placed door.
        LoadFromDoor(*a_pInstance);
    } else if (a_cBlueprint.IsValid()) {
        // 8.
        WorkingBlueprint = std::make_unique<TQDDoorTemplate>();
        WorkingBlueprint->Load(a_cBlueprint.GetResRefStr(), kNoResType);
        // The category comes from the template itself, as LoadFromDoor takes a plain TQDDoor and
        // does not touch the palette.
        SetPaletteIdFromTemplate(*WorkingBlueprint);
        AddDoor(WorkingBlueprint.get());
        LoadFromDoor(*WorkingBlueprint);
        if (CopyMode != 0) {
            CResRef l_cCopy = a_cBlueprint;
            if (g_pTavResMan != nullptr) {
                // The reserved prefix is stripped first, so the copy's name is built from the bare
                // name. l_cCopy starts as the source name and keeps it when there is no resource
                // manager.
                g_pTavResMan->GetNewResRef(CResRef(StripReservedPrefix(a_cBlueprint.GetResRefStr()).CStr()), kResType,
                                           l_cCopy);
            }
            WorkingBlueprint->TemplateResRef = l_cCopy;
            fraSituatedAdvanced1->eTemplate->setText(TavToQString(l_cCopy.GetResRefStr()));
            // A copy still needs its final name, so the field is open for typing, and OK refuses a
            // name that already exists.
            fraSituatedAdvanced1->eTemplate->setReadOnly(false);
        } else {
            // The button was hidden above and comes back only here, when an existing blueprint is
            // edited under its own name. A copy or a new blueprint leaves it hidden.
            fraSituatedAdvanced1->bUpdateInstancesInArea->show();
        }
    } else {
        // 9.
        WorkingBlueprint = std::make_unique<TQDDoorTemplate>();
        // Only the controls are reset here. The blank blueprint receives these values through
        // WriteToDoor at the end of this branch.
        SetDefaults();
        // Stands as the name when there is no resource manager to look for a free one.
        CResRef l_cName("door001");
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->GetNewResRef(CResRef("DOOR"), kResType, l_cName);
        }
        WorkingBlueprint->TemplateResRef = l_cName;
        SetPaletteId(255);
        fraSituatedAdvanced1->eTemplate->setText(TavToQString(l_cName.GetResRefStr()));
        fraSituatedAdvanced1->eTemplate->setReadOnly(false);
        AddDoor(WorkingBlueprint.get());
        // Brings the blueprint in line with the controls, so that the Defaults button, which
        // reloads from WorkingBlueprint, returns to this starting state.
        WriteToDoor(*WorkingBlueprint);
    }
    // 10.
    SaveToDisk = true;
}

TdlgDoorEdit::~TdlgDoorEdit()
{
    // Undoes the change made in the constructor, whichever way the dialog was closed.
    SetPickThreshold(PickThresholdSave);
}

void TdlgDoorEdit::BuildDoorControls()
{
    using namespace doordialog_cpp;
    qdv::forms::SetTag(this, 3);
    setObjectName(QStringLiteral("dlgDoorEdit"));
    qdv::forms::SetTag(bOK, 1);
    qdv::forms::SetTag(bCancel, 2);
    qdv::forms::SetTag(bDefaults, 8);
    // The tags must match the rows of kCaptions. They do not follow the order of the tabs.
    const std::pair<QWidget*, int> l_pages[] = {{tsBasic, 9},  {tsLock, 14},    {tsTrap, 15},         {tsEvents, 13},
                                                {tsAdvanced, 12}, {tsDescription, 10}, {tsComments, 11}};
    for (const auto& [l_pPage, l_nTag] : l_pages) {
        qdv::forms::SetTag(l_pPage, l_nTag);
    }
    qdv::forms::SetTag(xbTrapFlag, 20);
    qdv::forms::SetTag(gbTrap, 21);

    auto* l_pBasic = new QGridLayout();
    pGenericAppearance = Tagged(new QLabel(QStringLiteral("Generic Appearance"), tsBasic), 17, "pGenericAppearance");
    cbGenericType = Tagged(new QComboBox(tsBasic), 30, "cbGenericType");
    pPaletteCategory = Tagged(new QLabel(QStringLiteral("Category"), tsBasic), 5, "pPaletteCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsBasic), 6, "ePaletteCategory");
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 7, "bPaletteCategory");
    l_pBasic->addWidget(pGenericAppearance, 0, 0);
    l_pBasic->addWidget(cbGenericType, 0, 1, 1, 2);
    l_pBasic->addWidget(pPaletteCategory, 1, 0);
    l_pBasic->addWidget(ePaletteCategory, 1, 1);
    l_pBasic->addWidget(bPaletteCategory, 1, 2);
    // The cast is unchecked: the Basic page must already have a QVBoxLayout, or this is undefined
    // behaviour. The door's rows are added below what the page already holds.
    static_cast<QVBoxLayout*>(tsBasic->layout())->addLayout(l_pBasic);

    tsAreaTransition = new QWidget(pcProperties);
    tsAreaTransition->setObjectName(QStringLiteral("tsAreaTransition"));
    qdv::forms::SetTag(tsAreaTransition, 16);
    // Placed directly before the Events page by looking its index up, so it stays there if other
    // pages are added or moved. Should that page not be in the tab widget, indexOf gives -1 and Qt
    // appends the tab at the end.
    pcProperties->insertTab(pcProperties->indexOf(tsEvents), tsAreaTransition, QStringLiteral("Area Transition"));
    auto* l_pLink = new QGridLayout(tsAreaTransition);
    lLinkedTo = Tagged(new QLabel(QStringLiteral("Destination Tag"), tsAreaTransition), 22, "lLinkedTo");
    eLinkedTo = Tagged(new QLineEdit(tsAreaTransition), 23, "eLinkedTo");
    eLinkedTo->setMaxLength(32);
    lLinkedToFlags = Tagged(new QLabel(QStringLiteral("Destination Type"), tsAreaTransition), 24, "lLinkedToFlags");
    rbLinkedToNothing = Tagged(new QRadioButton(QStringLiteral("None"), tsAreaTransition), 25, "rbLinkedToNothing");
    rbLinkedToDoor = Tagged(new QRadioButton(QStringLiteral("Door"), tsAreaTransition), 26, "rbLinkedToDoor");
    rbLinkedToWaypoint =
        Tagged(new QRadioButton(QStringLiteral("Waypoint"), tsAreaTransition), 27, "rbLinkedToWaypoint");
    bSetupAreaTransition =
        Tagged(new QPushButton(QStringLiteral("Setup Area Transition"), tsAreaTransition), 4, "bSetupAreaTransition");
    lAreaTransitionBitmap =
        Tagged(new QLabel(QStringLiteral("Loading Screen"), tsAreaTransition), 31, "lAreaTransitionBitmap");
    eLoadScreen = Tagged(new QLineEdit(tsAreaTransition), 32, "eLoadScreen");
    // The field only displays a name. The value that gets saved is LoadScreenId, so any code that
    // changes one must change the other.
    eLoadScreen->setReadOnly(true);
    bBrowseAreaTransitionBitmap =
        Tagged(new QPushButton(QStringLiteral("..."), tsAreaTransition), 33, "bBrowseAreaTransitionBitmap");
    l_pLink->addWidget(lLinkedTo, 0, 0);
    l_pLink->addWidget(eLinkedTo, 0, 1, 1, 3);
    l_pLink->addWidget(lLinkedToFlags, 1, 0);
    l_pLink->addWidget(rbLinkedToNothing, 1, 1);
    l_pLink->addWidget(rbLinkedToDoor, 1, 2);
    l_pLink->addWidget(rbLinkedToWaypoint, 1, 3);
    l_pLink->addWidget(bSetupAreaTransition, 2, 0, 1, 4);
    l_pLink->addWidget(lAreaTransitionBitmap, 3, 0);
    l_pLink->addWidget(eLoadScreen, 3, 1, 1, 2);
    l_pLink->addWidget(bBrowseAreaTransitionBitmap, 3, 3);
    // The empty fifth row takes up the spare height and keeps rows 0 to 3 together at the top.
    l_pLink->setRowStretch(4, 1);

    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bDefaults, &QPushButton::clicked, this, [this] { bDefaultsClick(); });
    // The activated, clicked and textEdited signals fire only on user action, so filling the
    // controls from a door does not run these handlers. Code that sets a control must therefore
    // call the enabling methods itself.
    connect(fraSituatedBasic1->cbAppearanceType, &QComboBox::activated, this, [this] { cbAppearanceTypeChange(); });
    connect(cbGenericType, &QComboBox::activated, this, [this] { cbGenericTypeChange(); });
    connect(rbLinkedToDoor, &QRadioButton::clicked, this, [this] { rbLinkedToSomethingClick(); });
    connect(rbLinkedToWaypoint, &QRadioButton::clicked, this, [this] { rbLinkedToSomethingClick(); });
    connect(rbLinkedToNothing, &QRadioButton::clicked, this, [this] { rbLinkedToNothingClick(); });
    connect(eLinkedTo, &QLineEdit::textEdited, this, [this] { eLinkedToChange(); });
    connect(fraSituatedAdvanced1->eTemplate, &QLineEdit::textEdited, this,
            [this] { fraSituatedAdvanced1eTemplateChange(); });
    // Unlike the signals above, editTextChanged also fires when code sets the text, so a script
    // name put in by bEditOnClickClick is validated too.
    connect(fraSituatedScripts1->Combo(TfraSituatedScripts::kOnClick), &QComboBox::editTextChanged, this,
            [this] { cbOnClickChange(); });
    fraSituatedScripts1->EditHandlers[TfraSituatedScripts::kOnClick] = [this] { bEditOnClickClick(); };
    connect(bSetupAreaTransition, &QPushButton::clicked, this, [this] { bSetupAreaTransitionClick(); });
    connect(bBrowseAreaTransitionBitmap, &QPushButton::clicked, this, [this] { bBrowseAreaTransitionBitmapClick(); });
    connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    connect(fraSituatedAdvanced1->bUpdateInstancesInArea, &QPushButton::clicked, this,
            [this] { fraSituatedAdvanced1bUpdateInstancesInAreaClick(); });
}

void TdlgDoorEdit::LocalizeCaptions()
{
    using namespace doordialog_cpp;
    // The row index is the tag: 33, the highest tag used here, reads the last of the 34 rows. Edit
    // fields such as tag 23 have -1 there, as they have no caption of their own.
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    LocalizeFrames();
}

void TdlgDoorEdit::SetScriptList(const QStringList& a_names)
{
    TdlgSituatedEdit::SetScriptList(a_names);
}

// Only the pointer is kept, to be handed to the instance updater later, so the file must stay
// alive as long as the update button can be used.
void TdlgDoorEdit::SetAreaFile(TGITFile* a_pFile)
{
    AreaFile = a_pFile;
}

// Keeps the number and the displayed category name together. 255 stands for "no category", and OK
// refuses to save a blueprint while it is set.
void TdlgDoorEdit::SetPaletteId(uint8_t a_nId)
{
    PaletteId = a_nId;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nId)));
}

void TdlgDoorEdit::SetPaletteIdFromTemplate(const TQDDoorTemplate& a_blueprint)
{
    // Clamped before the cast, because a wider value would wrap: 300 cast to uint8_t gives 44,
    // which would look like a real category, while the clamp turns it into 255.
    SetPaletteId(a_blueprint.m_nPaletteID > 255 ? 255 : static_cast<uint8_t>(a_blueprint.m_nPaletteID));
}

// Does nothing while an instance is edited or when there is no working blueprint to receive the
// data.
void TdlgDoorEdit::ShowBlueprint(const TQDDoorTemplate& a_blueprint)
{
    if (EditedInstance != nullptr || WorkingBlueprint == nullptr) {
        return;
    }
    // The frames already point at the working blueprint: it takes the data rather than being swapped.
    WorkingBlueprint->TQDDoor::CopyFrom(a_blueprint);
    // The qualified CopyFrom runs the TQDDoor version, so these template values are assigned
    // separately after it.
    WorkingBlueprint->m_nPaletteID = a_blueprint.m_nPaletteID;
    WorkingBlueprint->m_sDisplayName = a_blueprint.m_sDisplayName;
    BlueprintResRef = a_blueprint.TemplateResRef;
    SetPaletteIdFromTemplate(a_blueprint);
    // On OK the working blueprint takes its name from this field, so the text has to be the shown
    // blueprint's name. The field is locked right after.
    fraSituatedAdvanced1->eTemplate->setText(TavToQString(a_blueprint.TemplateResRef.GetResRefStr()));
    fraSituatedAdvanced1->eTemplate->setReadOnly(true);
    fraSituatedAdvanced1->bUpdateInstancesInArea->hide();
    // From now on OK still validates and records the name, but SaveBlueprint stops before a file
    // is written.
    SaveToDisk = false;
    LoadFromDoor(*WorkingBlueprint);
}

// Only the pointer is stored, so the door must outlive the dialog's use of it. The first door
// added becomes the reference for LoadFromDoors, and a second one switches OK to WriteToDoors.
// Null is ignored.
void TdlgDoorEdit::AddDoor(TQDDoor* a_pDoor)
{
    if (a_pDoor == nullptr) {
        return;
    }
    EditedDoors.push_back(a_pDoor);
    AddObjectToFrames(a_pDoor);
}

// Returns the doortypes row stored with the item, not the item's position, because the list is
// sorted by name. With nothing selected the result is -1, which callers must test before casting
// to an unsigned field.
int32_t TdlgDoorEdit::GetAppearance() const
{
    QComboBox* l_pCombo = fraSituatedBasic1->cbAppearanceType;
    return l_pCombo->currentIndex() >= 0 ? l_pCombo->currentData().toInt() : -1;
}

// The same rule as for the appearance: a genericdoors row, or -1 when nothing is selected.
int32_t TdlgDoorEdit::GetGenericType() const
{
    return cbGenericType->currentIndex() >= 0 ? cbGenericType->currentData().toInt() : -1;
}

// The generic type only has a meaning for appearance 0, so callers pass the result of that
// comparison.
void TdlgDoorEdit::EnableGenericAppearance(bool a_bEnabled)
{
    pGenericAppearance->setEnabled(a_bEnabled);
    cbGenericType->setEnabled(a_bEnabled);
}

void TdlgDoorEdit::EnableDestinationTag(bool a_bEnabled)
{
    lLinkedTo->setEnabled(a_bEnabled);
    eLinkedTo->setEnabled(a_bEnabled);
}

void TdlgDoorEdit::EnableOpenState(bool a_bEnabled)
{
    fraSituatedAdvanced1->lOpenState->setEnabled(a_bEnabled);
    fraSituatedAdvanced1->cbOpenState->setEnabled(a_bEnabled);
    if (!a_bEnabled) {
        // Disabling also forces the item whose data is 1, while enabling leaves the selection
        // alone. LoadFromDoor therefore calls this last, after the shared fields have been loaded.
        SelectByData(fraSituatedAdvanced1->cbOpenState, 1);
    }
}

// A value without an item makes findData return -1, which clears the selection. The writers depend
// on this: a door with appearance 12 that the tileset's list lacks shows nothing, GetAppearance
// gives -1, and WriteToDoor leaves the 12 in place.
void TdlgDoorEdit::SelectByData(QComboBox* a_pCombo, int32_t a_nData)
{
    a_pCombo->setCurrentIndex(a_pCombo->findData(a_nData));
}

void TdlgDoorEdit::FillGenericTypes()
{
    GenericModels.clear();
    cbGenericType->clear();
    C2DA l_table(CResRef("genericdoors"));
    l_table.Load2DArray();
    // Sorted by name; the model list follows the combo's order.
    std::vector<std::pair<QString, std::pair<int32_t, QString>>> l_rows;
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        int32_t l_nName = 0;
        // Rows without a name are left out, so even before sorting an item's position need not
        // equal its row number.
        if (l_table.GetINTEntry(l_nRow, CTavString("Name"), l_nName) == 0) {
            continue;
        }
        CTavString l_sModel;
        l_table.GetCTavStringEntry(l_nRow, CTavString("ModelName"), l_sModel);
        // Row number and model travel with the name, so the sort cannot separate them.
        l_rows.push_back({TavToQString(GetTlkString(l_nName)), {l_nRow, TavToQString(l_sModel)}});
    }
    std::stable_sort(l_rows.begin(), l_rows.end(), [](const auto& a_a, const auto& a_b) {
        return QString::compare(a_a.first, a_b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& l_row : l_rows) {
        // The row goes into the item data and the model into the same position of GenericModels.
        // If row 0 is "Wood" and row 1 is "Iron", item 0 is "Iron" with data 1, and
        // GenericModels[0] holds the model of row 1.
        cbGenericType->addItem(l_row.first, l_row.second.first);
        GenericModels.append(l_row.second.second);
    }
}

void TdlgDoorEdit::FillAppearanceTypes()
{
    QComboBox* l_pCombo = fraSituatedBasic1->cbAppearanceType;
    l_pCombo->clear();
    TilesetDoorModels.clear();
    C2DA l_table(CResRef("doortypes"));
    l_table.Load2DArray();
    const QString l_sTileset = TavToQString(TilesetName);
    // Compares with the dialog's tileset, ignoring case. An empty cell does not match, so a blank
    // column cannot list a row.
    auto l_matches = [&l_sTileset](const CTavString& a_sCell) {
        return !a_sCell.IsEmpty() && QString::compare(TavToQString(a_sCell), l_sTileset, Qt::CaseInsensitive) == 0;
    };
    std::vector<std::pair<QString, int32_t>> l_items;
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        // Hides the outer l_sTileset inside the loop: this one is the row's cell, while l_matches
        // still holds the dialog's tileset name.
        CTavString l_sTileset;
        const bool l_bTileset = l_table.GetCTavStringEntry(l_nRow, CTavString("Tileset"), l_sTileset) != 0;
        int32_t l_nVisible = 1;
        // A row where the value cannot be read counts as having a visible model, so it is still
        // filtered by tileset.
        if (l_table.GetINTEntry(l_nRow, CTavString("VisibleModel"), l_nVisible) == 0) {
            l_nVisible = 1;
        }
        // A row is listed without a tileset match when it names no tileset, has no visible model,
        // or the dialog has no tileset to filter by.
        bool l_bListed = !l_bTileset || l_sTileset.IsEmpty() || l_nVisible == 0 || TilesetName.IsEmpty() ||
                         l_matches(l_sTileset);
        // Second chance for rows shared between tilesets: the columns TileSet0, TileSet1 and
        // TileSet2 are tried until one matches.
        for (int l_n = 0; l_n < 3 && !l_bListed; ++l_n) {
            CTavString l_sColumn;
            l_sColumn.Format("TileSet%d", l_n);
            CTavString l_sOther;
            l_bListed = l_table.GetCTavStringEntry(l_nRow, l_sColumn, l_sOther) != 0 && l_matches(l_sOther);
        }
        int32_t l_nName = 0;
        // A listed row still needs a name reference. Without one it gets neither an item nor a
        // model entry.
        if (!l_bListed || l_table.GetINTEntry(l_nRow, CTavString("StringRefGame"), l_nName) == 0) {
            continue;
        }
        CTavString l_sModel;
        l_table.GetCTavStringEntry(l_nRow, CTavString("Model"), l_sModel);
        l_items.push_back({TavToQString(GetTlkString(l_nName)), l_nRow});
        // This list stays in table order while the items get sorted, so it has to be searched by
        // row number and not by combo index.
        TilesetDoorModels.push_back({l_nRow, l_sModel});
    }
    // Sorted once; then the generic choice, row 0, goes to the top.
    std::stable_sort(l_items.begin(), l_items.end(), [](const auto& a_a, const auto& a_b) {
        return QString::compare(a_a.first, a_b.first, Qt::CaseInsensitive) < 0;
    });
    // The partition is stable, so the rest stays alphabetical: "Arch" (5), "Generic" (0), "Wood"
    // (2) becomes "Generic", "Arch", "Wood". SetDefaults counts on this when it picks index 0.
    std::stable_partition(l_items.begin(), l_items.end(), [](const auto& a_item) { return a_item.second == 0; });
    // Stays in force to the end of the method, so neither the added items nor the reset below send
    // a signal.
    const QSignalBlocker l_block(l_pCombo);
    for (const auto& l_item : l_items) {
        l_pCombo->addItem(l_item.first, l_item.second);
    }
    // Qt selects the first item added to an empty combo. Clearing that leaves "no choice" until a
    // door is loaded or defaults are set.
    l_pCombo->setCurrentIndex(-1);
}

// The old preview goes first, so a failure further down leaves an empty view and not the model of
// the previous choice. The model name comes from TilesetDoorModels for appearance 1 and up, and
// from GenericModels for appearance 0.
void TdlgDoorEdit::BuildPreview()
{
    using namespace doordialog_cpp;
    // 1.
    DeletePreview();
    // 2.
    Camera* l_pCamera = apAppearance->GetCamera();
    if (l_pCamera != nullptr) {
        l_pCamera->SetPosition(0.0f, 8.0f, 4.0f);
        // Direction from the camera at (0, 8, 4) to the point (0, 0, 1.5), which is (0, -8, -2.5)
        // before normalizing: the camera looks slightly down at the door. A change to the position
        // above must be repeated here.
        const Vector l_vDirection = NormalizeVector(Vector{0.0f - 0.0f, 0.0f - 8.0f, 1.5f - 4.0f});
        const Quaternion l_qLook = NormalizeQuaternion(
            EulerToQuaternion(VectorHeadingDegrees(l_vDirection), VectorElevationDegrees(l_vDirection) + 90.0f, 0.0f));
        l_pCamera->SetOrientation(l_qLook);
    }
    // 3.
    const int32_t l_nAppearance = GetAppearance();
    CTavString l_sModel("0");
    // With no appearance selected the value is -1, neither branch runs and the name stays "0",
    // which ends in the message below unless a model of that name exists.
    if (l_nAppearance >= 1) {
        for (const auto& [l_nRow, l_sName] : TilesetDoorModels) {
            if (l_nRow == l_nAppearance) {
                l_sModel = l_sName;
            }
        }
    } else if (l_nAppearance == 0) {
        const int l_nIndex = cbGenericType->findData(GetGenericType());
        // A generic type that has no item gives no model name: the preview says so.
        l_sModel = l_nIndex >= 0 && l_nIndex < GenericModels.size() ? QStringToTav(GenericModels[l_nIndex])
                                                                     : CTavString("0");
    }
    // 4.
    if (l_sModel.IsEmpty() || l_sModel.GetLength() > 16 || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(CResRef(l_sModel.CStr()), kModelType, nullptr) == 0) {
        // Also reached for a model name that is empty or longer than 16 characters. The dialog
        // stays usable, just without a preview.
        Message(this, kStrRefNoModel, kStrRefCaption, qdv::forms::Icon::kWarning);
        return;
    }
    // 5.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PreviewObject = NewGob(l_sModel.CStr(), nullptr, nullptr);
    if (PreviewObject != nullptr) {
        PreviewObject->PlayAnimation("closed", 1.0f, 0, 0.0f);
        PreviewObject->SetScene(apAppearance->GetScene());
        update();
    }
    // Pairs with setOverrideCursor. Qt stacks override cursors, so a return added between the two
    // calls would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

// Maps the stored flag to a button: 2 is a waypoint, 1 a door, and any other value counts as no
// link. setChecked does not emit clicked, so the tag field has to be enabled or disabled here by
// hand.
void TdlgDoorEdit::CheckLinkKind(uint8_t a_nKind)
{
    QRadioButton* l_pButton = a_nKind == 2 ? rbLinkedToWaypoint : a_nKind == 1 ? rbLinkedToDoor : rbLinkedToNothing;
    l_pButton->setChecked(true);
    EnableDestinationTag(l_pButton != rbLinkedToNothing);
}

void TdlgDoorEdit::LoadFromDoor(const TQDDoor& a_door)
{
    // 1.
    LoadFromSituated(a_door);
    // 2.
    SelectByData(fraSituatedBasic1->cbAppearanceType, static_cast<int32_t>(a_door.Appearance));
    // A type that is not in the list clears the selection, and the stored value then survives the
    // next write.
    SelectByData(cbGenericType, static_cast<int32_t>(a_door.GenericType));
    // 3.
    EnableGenericAppearance(a_door.Appearance == 0);
    if (EditedInstance != nullptr) {
        EnableAppearance(false);
    }
    // 4.
    eLinkedTo->setText(TavToQString(a_door.LinkedTo));
    CheckLinkKind(a_door.LinkedToFlags);
    // 5.
    LoadScreenId = a_door.LoadScreenID;
    // The field shows the name only, and the id stays in LoadScreenId for writing.
    eLoadScreen->setText(TavToQString(GetLoadScreenName(LoadScreenId, true)));
    // 6.
    EnableOpenState(a_door.VisibleModel != 0);
}

// Copies the controls into one door. It is const and leaves the dialog alone, so it also serves to
// fill temporary doors for the area transition dialog and the instance updater.
void TdlgDoorEdit::WriteToDoor(TQDDoor& r_door) const
{
    // 1.
    WriteToSituated(r_door);
    // 2.
    if (GetAppearance() >= 0) {
        r_door.Appearance = static_cast<uint32_t>(GetAppearance());
    }
    // A type the list does not show is kept, as the appearance is: never written as -1.
    if (GetGenericType() >= 0) {
        r_door.GenericType = static_cast<uint32_t>(GetGenericType());
    }
    // 3.
    r_door.LinkedTo = QStringToTav(eLinkedTo->text());
    // With no button checked this gives 0. WriteToDoors tests the buttons one by one instead, to
    // leave the flag alone in that case.
    r_door.LinkedToFlags = rbLinkedToWaypoint->isChecked() ? 2 : rbLinkedToDoor->isChecked() ? 1 : 0;
    // 4.
    if (LoadScreenId != -1) {
        // Skipped for -1, which the cast would turn into 65535.
        r_door.LoadScreenID = static_cast<uint16_t>(LoadScreenId);
    }
}

// Shows the first door, then blanks each field in which another door differs from it. With
// appearances 3, 3 and 7 the appearance list ends up without a selection, and WriteToDoors then
// leaves all three values as they are.
void TdlgDoorEdit::LoadFromDoors()
{
    if (EditedDoors.empty()) {
        return;
    }
    const TQDDoor& r_reference = *EditedDoors.front();
    LoadFromDoor(r_reference);
    bool l_bAppearance = false;
    bool l_bGeneric = false;
    bool l_bLink = false;
    bool l_bKind = false;
    bool l_bLoadScreen = false;
    for (size_t l_n = 1; l_n < EditedDoors.size(); ++l_n) {
        const TQDDoor& r_door = *EditedDoors[l_n];
        // Generic types are compared only between doors of equal appearance. Where appearances
        // differ the generic list is cleared anyway.
        if (r_door.Appearance != r_reference.Appearance) {
            l_bAppearance = true;
        } else if (r_door.GenericType != r_reference.GenericType) {
            l_bGeneric = true;
        }
        l_bLink = l_bLink || !(r_door.LinkedTo == r_reference.LinkedTo);
        l_bKind = l_bKind || r_door.LinkedToFlags != r_reference.LinkedToFlags;
        l_bLoadScreen = l_bLoadScreen || r_door.LoadScreenID != r_reference.LoadScreenID;
    }
    if (l_bAppearance) {
        fraSituatedBasic1->cbAppearanceType->setCurrentIndex(-1);
    }
    if (l_bAppearance || l_bGeneric) {
        cbGenericType->setCurrentIndex(-1);
        // Several types at once have no single model to show.
        DeletePreview();
    }
    if (l_bLink) {
        eLinkedTo->clear();
    }
    if (l_bKind) {
        for (QRadioButton* l_pButton : {rbLinkedToWaypoint, rbLinkedToDoor, rbLinkedToNothing}) {
            // An exclusive radio button that is checked cannot be unchecked by setChecked(false),
            // so exclusivity is lifted for the moment. No button checked then stands for "the
            // doors differ".
            l_pButton->setAutoExclusive(false);
            l_pButton->setChecked(false);
            l_pButton->setAutoExclusive(true);
        }
    }
    if (l_bLoadScreen) {
        // Marks the screens as different, so WriteToDoors keeps each door's own until the user
        // picks one.
        LoadScreenId = -1;
        eLoadScreen->clear();
    }
}

// Blank controls mean "leave as is" here, so values that differ between the doors survive OK
// unless the user sets them.
void TdlgDoorEdit::WriteToDoors()
{
    if (EditedDoors.empty()) {
        return;
    }
    WriteToSituated(*EditedDoors.front());
    for (TQDDoor* l_pDoor : EditedDoors) {
        if (fraSituatedBasic1->cbAppearanceType->currentIndex() >= 0) {
            l_pDoor->Appearance = static_cast<uint32_t>(GetAppearance());
            // Considered only when an appearance is selected, as a generic type belongs to an
            // appearance.
            if (cbGenericType->currentIndex() >= 0) {
                l_pDoor->GenericType = static_cast<uint32_t>(GetGenericType());
            }
        }
        // An empty field cannot be told apart from one blanked because the doors differ, so it
        // does not overwrite the tags.
        if (!eLinkedTo->text().isEmpty()) {
            l_pDoor->LinkedTo = QStringToTav(eLinkedTo->text());
        }
        if (rbLinkedToWaypoint->isChecked()) {
            l_pDoor->LinkedToFlags = 2;
        } else if (rbLinkedToDoor->isChecked()) {
            l_pDoor->LinkedToFlags = 1;
        } else if (rbLinkedToNothing->isChecked()) {
            // Has its own test, not a plain else, because after LoadFromDoors there may be no
            // button checked at all.
            l_pDoor->LinkedToFlags = 0;
        }
        if (LoadScreenId != -1) {
            l_pDoor->LoadScreenID = static_cast<uint16_t>(LoadScreenId);
        }
    }
}

void TdlgDoorEdit::SetDefaults()
{
    ResetControls();
    // Index 0 is the generic choice when the list contains row 0. An empty list gives -1, and the
    // writers then skip the field.
    fraSituatedBasic1->cbAppearanceType->setCurrentIndex(fraSituatedBasic1->cbAppearanceType->count() > 0 ? 0 : -1);
    cbGenericType->setCurrentIndex(cbGenericType->count() > 0 ? 0 : -1);
    EnableGenericAppearance(GetAppearance() == 0);
    eLinkedTo->clear();
    CheckLinkKind(0);
    // Zero is a real value and gets written to the door, unlike -1.
    LoadScreenId = 0;
    eLoadScreen->setText(TavToQString(GetLoadScreenName(0, true)));
}

// ---- OK and saving ----

void TdlgDoorEdit::bOKClick()
{
    using namespace doordialog_cpp;
    // 1. A door has no input of its own that OK must refuse.
    // 2.
    if (EditedInstance != nullptr) {
        // WriteToDoor would give all doors the same tag and link kind, so several doors go through
        // the method that skips blank fields.
        if (EditedDoors.size() > 1) {
            WriteToDoors();
        } else {
            WriteToDoor(*EditedInstance);
        }
        accept();
        return;
    }
    if (WorkingBlueprint == nullptr) {
        return;
    }
    // 3.1
    if (PaletteId == 255) {
        Message(this, kStrRefNoCategory, kStrRefCaption, qdv::forms::Icon::kNone);
        // The dialog stays open, and the working blueprint has not been changed yet.
        return;
    }
    // 3.2 The typed name is the blueprint's.
    WriteToDoor(*WorkingBlueprint);
    // Assigned after WriteToDoor, so the typed text decides the name whatever the shared fields
    // wrote.
    WorkingBlueprint->TemplateResRef = CResRef(QStringToTav(fraSituatedAdvanced1->eTemplate->text()).CStr());
    // 3.3
    if (CopyMode != 0 && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(WorkingBlueprint->TemplateResRef, kResType, nullptr) != 0) {
        Message(this, kStrRefCopyExists, kStrRefCopyExistsCaption, qdv::forms::Icon::kWarning);
        return;
    }
    // 3.4
    bool l_bReport = true;
    // l_bReport comes back false when the user answered no to a question. That is no error, so the
    // dialog just stays open without a further message.
    if (SaveBlueprint(*WorkingBlueprint, l_bReport)) {
        accept();
    } else if (l_bReport) {
        ReportBlueprintSaveFailure(this, WorkingBlueprint->TemplateResRef, kResType, true);
    }
}

// Returns true when the blueprint was written, or when SaveToDisk is off and only the name had to
// be settled. r_bReportFailure tells a failed write, which the caller should report, from a
// refusal by the user.
bool TdlgDoorEdit::SaveBlueprint(TQDDoorTemplate& r_blueprint, bool& r_bReportFailure)
{
    using namespace doordialog_cpp;
    r_bReportFailure = true;
    // 1.
    const CTavString l_sTyped = QStringToTav(fraSituatedAdvanced1->eTemplate->text());
    CResRef l_cValid = MakeValidResRef(l_sTyped, 0, CTavString("door"));
    // A difference means the typed name was not valid as it stood, so the user has to agree to the
    // corrected one.
    if (!(l_cValid.GetResRefStr() == l_sTyped)) {
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefCaption)))) {
            r_bReportFailure = false;
            return false;
        }
        // The corrected name may belong to an existing resource the user did not type, so a free
        // one is looked for to avoid overwriting it. If none is found, the corrected name stays.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
            CResRef l_cFree;
            if (g_pTavResMan->GetNewResRef(l_cValid, kResType, l_cFree) != 0) {
                l_cValid = l_cFree;
            }
        }
        // The field shows the name really used, so after a failed save the next OK starts from it.
        fraSituatedAdvanced1->eTemplate->setText(TavToQString(l_cValid.GetResRefStr()));
    }
    r_blueprint.TemplateResRef = l_cValid;
    // 2.
    int32_t l_nFree = 1;
    // Asked about the corrected name, since that is the one the file will get.
    if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nFree)) {
        r_bReportFailure = false;
        return false;
    }
    // 3. Only a checked resource name is joined under the work folder.
    const CTavString l_sName = l_cValid.GetResRefStr();
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".UTD");
    r_blueprint.SetResType(kResType);
    // 4.
    if (CopyMode != 0 && SaveToDisk && g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0 &&
        !l_sPath.empty()) {
        std::remove(l_sPath.c_str());
    }
    // 5.
    r_blueprint.m_nPaletteID = PaletteId;
    // 6.
    if (!SaveToDisk) {
        // Nothing goes to disk, but the name is recorded just as after a real save.
        BlueprintResRef = l_cValid;
        return true;
    }
    // 7.
    const bool l_bWritten = !l_sPath.empty() && r_blueprint.Save(CTavString(l_sPath.c_str())) != 0;
    if (g_pTavResMan != nullptr) {
        // Done after the write, and even when it failed, so that the resource manager's view of
        // the work folder matches what is there now.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    // Success needs both a good result from Save and a file that is really there. An empty path
    // counts as failure.
    if (!l_sPath.empty() && QFileInfo::exists(QString::fromStdString(l_sPath)) && l_bWritten) {
        BlueprintResRef = l_cValid;
        return true;
    }
    // No saved blueprint to refer to: the update button then falls back to the name its temporary
    // door carries.
    BlueprintResRef = CResRef();
    return false;
}

// ---- Handlers ----

void TdlgDoorEdit::bDefaultsClick()
{
    // Reloads the stored values of the door being edited and does not call SetDefaults. With
    // several instances the fields that differ are blanked again.
    if (WorkingBlueprint != nullptr && EditedInstance == nullptr) {
        LoadFromDoor(*WorkingBlueprint);
    } else if (EditedDoors.size() > 1) {
        LoadFromDoors();
    } else if (EditedInstance != nullptr) {
        LoadFromDoor(*EditedInstance);
    }
}

void TdlgDoorEdit::cbAppearanceTypeChange()
{
    EnableGenericAppearance(GetAppearance() == 0);
    BuildPreview();
}

void TdlgDoorEdit::cbGenericTypeChange()
{
    BuildPreview();
}

void TdlgDoorEdit::rbLinkedToSomethingClick()
{
    EnableDestinationTag(true);
}

void TdlgDoorEdit::rbLinkedToNothingClick()
{
    // The tag text is only greyed out and not cleared. It is still written with the door, and
    // choosing a door or waypoint again brings it back into use.
    EnableDestinationTag(false);
}

void TdlgDoorEdit::eLinkedToChange()
{
    ValidateTagEdit(eLinkedTo);
}

void TdlgDoorEdit::fraSituatedAdvanced1eTemplateChange()
{
    ValidateResRefEdit(fraSituatedAdvanced1->eTemplate);
    // QLineEdit drops its modified flag on setText, so it is set again after the validation, which
    // may have replaced the text.
    fraSituatedAdvanced1->eTemplate->setModified(true);
    if (WorkingBlueprint != nullptr && EditedInstance == nullptr) {
        const int l_nLength = fraSituatedAdvanced1->eTemplate->text().size();
        // Measured after validation. A blueprint name must have 1 to 16 characters, so OK is off
        // for an empty field.
        bOK->setEnabled(l_nLength >= 1 && l_nLength <= 16);
    }
}

void TdlgDoorEdit::fraSituatedAdvanced1cbConversationChange()
{
    // The door only keeps the name valid; a new conversation starts from "Edit".
    ValidateResRefCombo(fraSituatedAdvanced1->cbConversation);
}

void TdlgDoorEdit::cbOnClickChange()
{
    ValidateResRefCombo(fraSituatedScripts1->Combo(TfraSituatedScripts::kOnClick));
}

// Three cases: no script but a destination gives a generated transition script, no script and no
// destination opens an empty one, and an existing name is opened as it is.
void TdlgDoorEdit::bEditOnClickClick()
{
    QComboBox* l_pCombo = fraSituatedScripts1->Combo(TfraSituatedScripts::kOnClick);
    // Passed to the script editor as a callback, to renew the names in both the frame and the
    // dialog from the module's scripts.
    const auto l_refill = [this] {
        QStringList l_names;
        ListModuleResourcesInto(doordialog_cpp::kScriptType, l_names);
        fraSituatedScripts1->SetScriptList(l_names);
        SetScriptList(l_names);
    };
    // Decides whether a transition script makes sense: a link kind other than none and a tag to go
    // to.
    const bool l_bDestination = !rbLinkedToNothing->isChecked() && !eLinkedTo->text().isEmpty();
    if (l_pCombo->currentText().isEmpty() && l_bDestination) {
        // 1.
        const CTavString l_sScript = CreateTransitionScript(this, GetTag());
        // No script was created, so the editor is not opened and the combo stays empty.
        if (l_sScript.IsEmpty()) {
            return;
        }
        EditScriptOfCombo(this, l_sScript, l_pCombo, false, true, l_refill);
        // If the combo is still empty after editing, the created script's name is entered here, so
        // the door does not lose it. The list is renewed first so that it can include the new
        // script.
        if (l_pCombo->currentText().isEmpty()) {
            l_refill();
            l_pCombo->setEditText(TavToQString(l_sScript));
        }
    } else if (l_pCombo->currentText().isEmpty()) {
        // 2.
        EditScriptOfCombo(this, CTavString(), l_pCombo, false, true, l_refill);
    } else {
        // 3.
        EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, l_refill);
    }
}

void TdlgDoorEdit::bSetupAreaTransitionClick()
{
    // 1.
    TQDDoorInstance l_source;
    // The transition dialog works on a temporary copy of the current controls, so unsaved edits
    // are seen and cancelling changes nothing.
    WriteToDoor(l_source);
    // 2.
    TdlgAreaTransition l_dialog(this, EditedInstance, &l_source, SharedGLContext);
    // Several doors share this one temporary source, so the dialog is limited to a one-way link.
    if (EditedDoors.size() > 1) {
        l_dialog.SetOneWayOnly(true);
    }
    // 3.
    if (l_dialog.ShowModal() == QDialog::Accepted) {
        // Only the tag and the link kind are taken back from the copy. They go into the controls
        // and reach the door on OK.
        eLinkedTo->setText(TavToQString(l_source.LinkedTo));
        CheckLinkKind(l_source.LinkedToFlags);
    }
    // Runs after cancel as well as after accept.
    InstallIdleHandler();
}

// Tests each pointer on the way to the tileset, so without an open area or a tileset the result is
// an empty name.
CTavString TdlgDoorEdit::OpenAreaTilesetName()
{
    if (frmFrame == nullptr || frmFrame->AreaView == nullptr || frmFrame->AreaView->Area == nullptr ||
        frmFrame->AreaView->Area->TileSet == nullptr) {
        return CTavString();
    }
    return frmFrame->AreaView->Area->TileSet->GetName();
}

void TdlgDoorEdit::bBrowseAreaTransitionBitmapClick()
{
    TdlgLoadScreen l_picker(this);
    l_picker.SetTransitionMode(true);
    l_picker.SetTileSetFilter(OpenAreaTilesetName());
    // The picker gets 0 in place of -1, the mark for doors with different screens. LoadScreenId
    // itself stays -1 if the user cancels, so the doors keep their own screens.
    l_picker.SetSelection(LoadScreenId < 0 ? 0 : LoadScreenId);
    if (l_picker.ShowModal() == 1) {
        CTavString l_sName;
        // Fetches id and name in one call, so the field and LoadScreenId stay in step.
        LoadScreenId = l_picker.GetSelection(&l_sName, true);
        eLoadScreen->setText(TavToQString(l_sName));
    }
}

void TdlgDoorEdit::bPaletteCategoryClick()
{
    // The chooser is built once and reused, so the choice from the last time is cleared before it
    // is shown.
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        SetPaletteId(m_pPaletteChooser->SelectedCategory);
    }
    // Only hidden and not destroyed, because SetPaletteId still needs it to look up names.
    m_pPaletteChooser->hide();
}

void TdlgDoorEdit::fraSituatedAdvanced1bUpdateInstancesInAreaClick()
{
    auto l_pSource = std::make_unique<TQDDoorInstance>();
    // The source is filled from the controls and not from the saved blueprint, so edits that have
    // not been saved yet reach the area's doors too.
    WriteToDoor(*l_pSource);
    // Prefers the name of the blueprint as last recorded over the one in the temporary door, which
    // stays when BlueprintResRef is not valid.
    l_pSource->TemplateResRef = BlueprintResRef.IsValid() ? BlueprintResRef : l_pSource->TemplateResRef;
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(l_pSource.get());
    // l_pSource must stay alive until this returns, as the updater was given a bare pointer to it.
    l_updater.UpdateArea(AreaFile);
    m_bInstancesUpdated = true;
}
