/*
 * Edits a placeable, either an instance or a blueprint, which may be new, a copy or an existing
 * one. The constructor builds the controls, fills the lists and picks the object, then
 * LoadFromPlaceable copies its data into the controls and into WorkingInventory. The edits go back
 * through WriteToPlaceable. OK on an instance ends there; a blueprint goes on through
 * SaveBlueprint, which settles its resource name and writes a file unless SaveToDisk is off.
 * EditedInstance and WorkingBlueprint decide between the two paths.
 */
#include "qdtoolset/placeabledialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace placeabledialog_cpp {

constexpr uint16_t kModelType = 2002;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefNoModel = 67117;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefCopyExists = 57960;
constexpr int32_t kStrRefCopyExistsCaption = 57961;
constexpr int32_t kStrRefInvalidResRef = 67085;

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},   {5197, 7205, 7206}, {67, 7207, 7208}, {7691, -1, -1}, {7210, -1, -1},   {-1, -1, -1},
    {7304, -1, 7113}, {7255, -1, -1},   {7119, -1, -1},   {7268, -1, -1}, {7094, -1, -1},   {7120, -1, -1},
    {2302, -1, -1}, {7682, -1, -1},     {1663, -1, -1},   {-1, -1, -1},   {-1, -1, -1},     {7684, -1, -1},
    {7685, -1, -1}, {7687, -1, -1},     {7688, -1, -1},   {7185, 7202, 7203}, {61905, -1, -1}, {63231, -1, -1},
};

template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

void Message(QWidget* a_pOwner, int32_t a_nText, int32_t a_nCaption, qdv::forms::Icon a_icon)
{
    qdv::forms::CPrompter::Current().Show(a_pOwner, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)), a_icon, qdv::forms::Buttons::kOk,
                                          qdv::forms::Answer::kOk);
}

// The inventory written into a placeable, whichever kind of entries each side holds: the same
// kind is copied, blueprint names become item instances for a placed placeable, and item
// instances become their blueprints' names for a blueprint.
void WriteInventory(const TQDContainer& a_working, TQDContainer& r_target)
{
    if (a_working.IsInstance() == r_target.IsInstance()) {
        r_target.CopyAllFrom(a_working);
    } else if (r_target.IsInstance()) {
        r_target.CopyRandomListFrom(a_working);
        r_target.CopyFromTemplate(a_working);
    } else {
        r_target.CopyRandomListFrom(a_working);
        r_target.CopyFromInstance(a_working);
    }
}

}  // namespace placeabledialog_cpp

// An instance takes precedence over a blueprint name, and with neither a new blueprint is started.
// The lists are filled before any object is loaded, because loading selects entries in them by
// data.
TdlgPlaceableEdit::TdlgPlaceableEdit(QWidget* a_pOwner, int32_t a_nInventoryInstanceMode, uint8_t a_nCopyMode,
                                     TQDPlaceableInstance* a_pInstance, const CResRef& a_cBlueprint,
                                     LumContext* a_pSharedContext)
    : TdlgSituatedEdit(a_pOwner, a_nCopyMode, a_cBlueprint, a_pSharedContext)
{
    using namespace placeabledialog_cpp;
    // 1.
    BuildPlaceableControls();
    apAppearance->BGRed = apAppearance->BGGreen = apAppearance->BGBlue = 0.4f;
    // 2.
    LocalizeCaptions();
    fraSituatedScripts1->SetObjectKind(1);
    // 3.
    FillAppearanceTypes();
    FillTreasureModels();
    // 4.
    InventoryInstanceMode = a_nInventoryInstanceMode;
    // Holds until step 9, where LoadFromPlaceable replaces it with a container of the loaded
    // placeable's own kind.
    WorkingInventory = std::make_unique<TQDContainer>(TQDContainer::kPlaceable, InventoryInstanceMode != 0);
    fraSituatedAdvanced1->bUpdateInstancesInArea->hide();
    // 5.
    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    // SetPaletteId reads category names from the chooser, so the palette is loaded before the
    // first call. The id 255 stands for no category, which bOKClick refuses for a blueprint.
    m_pPaletteChooser->LoadPalette(kPlaceablePalette);
    SetPaletteId(255);
    const TQDPlaceable* l_pLoad = nullptr;
    if (a_pInstance != nullptr) {
        // 6.
        bOK->setEnabled(true);
        EditedInstance = a_pInstance;
        pPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        AddPlaceable(a_pInstance);
        l_pLoad = a_pInstance;
    } else if (a_cBlueprint.IsValid()) {
        // 7.
        WorkingBlueprint = std::make_unique<TQDPlaceableTemplate>();
        WorkingBlueprint->Load(a_cBlueprint.GetResRefStr(), kNoResType);
        SetPaletteIdFromTemplate(*WorkingBlueprint);
        if (CopyMode != 0) {
            // The copy's name starts as the source's and is replaced by a new one that the
            // resource manager derives from it, with any reserved prefix taken off first. Without
            // a manager the source's name stays.
            CResRef l_cCopy = a_cBlueprint;
            if (g_pTavResMan != nullptr) {
                g_pTavResMan->GetNewResRef(CResRef(StripReservedPrefix(a_cBlueprint.GetResRefStr()).CStr()), kResType,
                                           l_cCopy);
            }
            WorkingBlueprint->TemplateResRef = l_cCopy;
            fraSituatedAdvanced1->eTemplate->setText(TavToQString(l_cCopy.GetResRefStr()));
            fraSituatedAdvanced1->eTemplate->setReadOnly(false);
        } else {
            fraSituatedAdvanced1->bUpdateInstancesInArea->show();
        }
        AddPlaceable(WorkingBlueprint.get());
        l_pLoad = WorkingBlueprint.get();
    } else {
        // 8.
        SetDefaults();
        WorkingBlueprint = std::make_unique<TQDPlaceableTemplate>();
        CResRef l_cName("placeable001");
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->GetNewResRef(CResRef("PLACEABLE"), kResType, l_cName);
        }
        WorkingBlueprint->TemplateResRef = l_cName;
        SetPaletteId(255);
        fraSituatedAdvanced1->eTemplate->setText(TavToQString(l_cName.GetResRefStr()));
        fraSituatedAdvanced1->eTemplate->setReadOnly(false);
        AddPlaceable(WorkingBlueprint.get());
        // Stores the control defaults in the blueprint first, so that step 9 loads the same values
        // back and the Defaults button has them to return to.
        WriteToPlaceable(WorkingBlueprint.get());
        l_pLoad = WorkingBlueprint.get();
    }
    // 9.
    LoadFromPlaceable(l_pLoad);
    pcProperties->setCurrentWidget(tsBasic);
    SaveToDisk = true;
}

TdlgPlaceableEdit::~TdlgPlaceableEdit() = default;

// The base class has already created the pages, frames and buttons used here; this adds the
// placeable's own controls and gives both sorts their caption tags.
void TdlgPlaceableEdit::BuildPlaceableControls()
{
    using namespace placeabledialog_cpp;
    qdv::forms::SetTag(this, 3);
    setObjectName(QStringLiteral("dlgPlaceableEdit"));
    setWindowTitle(QStringLiteral("Edit Placeables"));
    qdv::forms::SetTag(bOK, 1);
    qdv::forms::SetTag(bCancel, 2);
    qdv::forms::SetTag(bDefaults, 7);
    const std::pair<QWidget*, int> l_pages[] = {{tsBasic, 8},     {tsLock, 13},        {tsTrap, 14},
                                                {tsEvents, 12},   {tsAdvanced, 11},    {tsDescription, 9},
                                                {tsComments, 10}};
    for (const auto& [l_pPage, l_nTag] : l_pages) {
        qdv::forms::SetTag(l_pPage, l_nTag);
    }
    qdv::forms::SetTag(xbTrapFlag, 17);
    qdv::forms::SetTag(gbTrap, 18);

    auto* l_pBasic = new QGridLayout();
    xbUseable = Tagged(new QCheckBox(QStringLiteral("Useable"), tsBasic), 19, "xbUseable");
    xbInventory = Tagged(new QCheckBox(QStringLiteral("Inventory"), tsBasic), 20, "xbInventory");
    xbStatic = Tagged(new QCheckBox(QStringLiteral("xbStatic"), tsBasic), 23, "xbStatic");
    pPaletteCategory = Tagged(new QLabel(QStringLiteral("Category"), tsBasic), 4, "pPaletteCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsBasic), 5, "ePaletteCategory");
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 6, "bPaletteCategory");
    l_pBasic->addWidget(xbUseable, 0, 0);
    l_pBasic->addWidget(xbInventory, 0, 1);
    l_pBasic->addWidget(xbStatic, 0, 2);
    l_pBasic->addWidget(pPaletteCategory, 1, 0);
    l_pBasic->addWidget(ePaletteCategory, 1, 1);
    l_pBasic->addWidget(bPaletteCategory, 1, 2);
    static_cast<QVBoxLayout*>(tsBasic->layout())->addLayout(l_pBasic);

    auto* l_pAdvanced = new QGridLayout();
    pTreasurePile = Tagged(new QLabel(QStringLiteral("Treasure Model"), tsAdvanced), 22, "pTreasurePile");
    cbTreasurePile = Tagged(new QComboBox(tsAdvanced), 16, "cbTreasurePile");
    l_pAdvanced->addWidget(pTreasurePile, 0, 0);
    l_pAdvanced->addWidget(cbTreasurePile, 0, 1);
    static_cast<QVBoxLayout*>(tsAdvanced->layout())->addLayout(l_pAdvanced);

    bInventory = Tagged(new QPushButton(QStringLiteral("Inventory"), this), 21, "bInventory");
    if (auto* l_pButtons = bOK->parentWidget() != nullptr ? bOK->parentWidget()->layout() : nullptr) {
        l_pButtons->addWidget(bInventory);
    }

    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bDefaults, &QPushButton::clicked, this, [this] { bDefaultsClick(); });
    connect(bInventory, &QPushButton::clicked, this, [this] { bInventoryClick(); });
    // toggled also fires when code calls setChecked, so loading and SetDefaults run these handlers
    // too whenever a box changes state.
    connect(xbUseable, &QCheckBox::toggled, this, [this] { xbUseableClick(); });
    connect(xbInventory, &QCheckBox::toggled, this, [this] { xbInventoryClick(); });
    connect(xbStatic, &QCheckBox::toggled, this, [this] { xbStaticClick(); });
    // activated and textEdited fire for the user's actions and not for setCurrentIndex or setText,
    // so loading a placeable does not start a preview or the name check from here.
    connect(fraSituatedBasic1->cbAppearanceType, &QComboBox::activated, this,
            [this] { fraSituatedBasic1cbAppearanceTypeChange(); });
    connect(fraSituatedAdvanced1->eTemplate, &QLineEdit::textEdited, this,
            [this] { fraSituatedAdvanced1eTemplateChange(); });
    connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    connect(fraSituatedAdvanced1->bUpdateInstancesInArea, &QPushButton::clicked, this,
            [this] { fraSituatedAdvanced1bUpdateInstancesInAreaClick(); });
}

void TdlgPlaceableEdit::LocalizeCaptions()
{
    using namespace placeabledialog_cpp;
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    LocalizeFrames();
}

void TdlgPlaceableEdit::SetScriptList(const QStringList& a_names)
{
    TdlgSituatedEdit::SetScriptList(a_names);
}

void TdlgPlaceableEdit::SetAreaFile(TGITFile* a_pFile, const std::vector<TQDPlaceable*>& a_placeables)
{
    AreaFile = a_pFile;
    for (TQDPlaceable* l_pPlaceable : a_placeables) {
        EditedPlaceables.push_back(l_pPlaceable);
    }
}

void TdlgPlaceableEdit::SetPaletteId(uint8_t a_nId)
{
    PaletteId = a_nId;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nId)));
}

void TdlgPlaceableEdit::SetPaletteIdFromTemplate(const TQDPlaceableTemplate& a_blueprint)
{
    // A plain cast of an id such as 300 would wrap to 44, another category; it becomes 255
    // instead, the value for none.
    SetPaletteId(a_blueprint.m_nPaletteID > 255 ? 255 : static_cast<uint8_t>(a_blueprint.m_nPaletteID));
}

// Replaces the data shown with another blueprint's, and does nothing while an instance is edited.
// Afterwards the name is read-only and OK finishes without writing a file.
void TdlgPlaceableEdit::ShowBlueprint(const TQDPlaceableTemplate& a_blueprint)
{
    if (EditedInstance != nullptr || WorkingBlueprint == nullptr) {
        return;
    }
    // The frames already point at the working blueprint: it takes the data rather than being swapped.
    WorkingBlueprint->TQDPlaceable::CopyFrom(a_blueprint);
    WorkingBlueprint->m_nPaletteID = a_blueprint.m_nPaletteID;
    WorkingBlueprint->m_sDisplayName = a_blueprint.m_sDisplayName;
    BlueprintResRef = a_blueprint.TemplateResRef;
    SetPaletteIdFromTemplate(a_blueprint);
    fraSituatedAdvanced1->eTemplate->setText(TavToQString(a_blueprint.TemplateResRef.GetResRefStr()));
    fraSituatedAdvanced1->eTemplate->setReadOnly(true);
    fraSituatedAdvanced1->bUpdateInstancesInArea->hide();
    SaveToDisk = false;
    SelectByData(cbTreasurePile, WorkingBlueprint->BodyBag);
    LoadFromPlaceable(WorkingBlueprint.get());
}

// The lists are sorted by name, so a table row has to be looked up by the item's data and cannot
// serve as an index. A row that is not listed gives -1 and clears the selection.
void TdlgPlaceableEdit::SelectByData(QComboBox* a_pCombo, int32_t a_nData)
{
    a_pCombo->setCurrentIndex(a_pCombo->findData(a_nData));
}

void TdlgPlaceableEdit::AddPlaceable(TQDPlaceable* a_pPlaceable)
{
    if (a_pPlaceable == nullptr) {
        return;
    }
    EditedPlaceables.push_back(a_pPlaceable);
    AddObjectToFrames(a_pPlaceable);
    SelectByData(cbTreasurePile, a_pPlaceable->BodyBag);
}

// The result is a row of the placeables table, not a position in the list, and -1 when nothing is
// chosen.
int32_t TdlgPlaceableEdit::GetAppearance() const
{
    QComboBox* l_pCombo = fraSituatedBasic1->cbAppearanceType;
    return l_pCombo->currentIndex() >= 0 ? l_pCombo->currentData().toInt() : -1;
}

// Lists the available appearance rows by name. A row's StrRef text is preferred, its Label is used
// if the StrRef cell cannot be read, and a row with neither is left out. The table is kept in
// PlaceablesTable for BuildPreview.
void TdlgPlaceableEdit::FillAppearanceTypes()
{
    if (PlaceablesTable == nullptr) {
        PlaceablesTable = std::make_unique<C2DA>(CResRef("placeables"));
        PlaceablesTable->Load2DArray();
    }
    QComboBox* l_pCombo = fraSituatedBasic1->cbAppearanceType;
    const QSignalBlocker l_block(l_pCombo);
    l_pCombo->clear();
    std::vector<std::pair<QString, int32_t>> l_items;
    for (int32_t l_nRow = 0; l_nRow < PlaceablesTable->m_nNumRows; ++l_nRow) {
        if (!IsPlaceableAppearanceAvailable(l_nRow)) {
            continue;
        }
        int32_t l_nStrRef = 0;
        CTavString l_sLabel;
        if (PlaceablesTable->GetINTEntry(l_nRow, CTavString("StrRef"), l_nStrRef) != 0) {
            l_items.emplace_back(TavToQString(GetTlkString(l_nStrRef)), l_nRow);
        } else if (PlaceablesTable->GetCTavStringEntry(l_nRow, CTavString("Label"), l_sLabel) != 0 &&
                   !l_sLabel.IsEmpty()) {
            l_items.emplace_back(TavToQString(l_sLabel), l_nRow);
        }
    }
    std::stable_sort(l_items.begin(), l_items.end(), [](const auto& a_a, const auto& a_b) {
        return QString::compare(a_a.first, a_b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& l_item : l_items) {
        l_pCombo->addItem(l_item.first, l_item.second);
    }
    // QComboBox selects the first item added to an empty list, so that choice is taken back here
    // and left to the loading.
    l_pCombo->setCurrentIndex(-1);
}

// Row 0 is put at the top and the rows from 1 on follow sorted by name, so index 0 is the table's
// first row. LoadFromPlaceable and SetDefaults rely on this when they fall back on index 0.
void TdlgPlaceableEdit::FillTreasureModels()
{
    const QSignalBlocker l_block(cbTreasurePile);
    cbTreasurePile->clear();
    C2DA l_table(CResRef("bodybag"));
    l_table.Load2DArray();
    std::vector<std::pair<QString, int32_t>> l_items;
    for (int32_t l_nRow = 1; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        int32_t l_nName = -1;
        l_table.GetINTEntry(l_nRow, CTavString("Name"), l_nName);
        l_items.emplace_back(TavToQString(GetTlkString(l_nName)), l_nRow);
    }
    std::stable_sort(l_items.begin(), l_items.end(), [](const auto& a_a, const auto& a_b) {
        return QString::compare(a_a.first, a_b.first, Qt::CaseInsensitive) < 0;
    });
    if (l_table.m_nNumRows > 0) {
        int32_t l_nName = -1;
        l_table.GetINTEntry(0, CTavString("Name"), l_nName);
        cbTreasurePile->addItem(TavToQString(GetTlkString(l_nName)), 0);
    }
    for (const auto& l_item : l_items) {
        cbTreasurePile->addItem(l_item.first, l_item.second);
    }
    cbTreasurePile->setCurrentIndex(-1);
}

void TdlgPlaceableEdit::BuildPreview()
{
    const int32_t l_nAppearance = GetAppearance();
    if (l_nAppearance >= 0) {
        BuildPreview(l_nAppearance);
    }
}

// Shows the model of one appearance row. The old object goes first, so a missing model leaves an
// empty preview together with the warning.
void TdlgPlaceableEdit::BuildPreview(int32_t a_nAppearance)
{
    using namespace placeabledialog_cpp;
    // 1.
    DeletePreview();
    PreviewEnvironmentMap = CTavString();
    // 2.
    Camera* l_pCamera = apAppearance->GetCamera();
    if (l_pCamera != nullptr) {
        l_pCamera->SetPosition(0.0f, 8.0f, 4.0f);
        // The camera stands at (0, 8, 4) and looks at the point (0, 0, 1.5), which gives the
        // direction (0, -8, -2.5), about 17.4 degrees below level. With the 90 added, the angle
        // passed on is about 72.6.
        const Vector l_vDirection = NormalizeVector(Vector{0.0f, -8.0f, 1.5f - 4.0f});
        l_pCamera->SetOrientation(NormalizeQuaternion(
            EulerToQuaternion(VectorHeadingDegrees(l_vDirection), VectorElevationDegrees(l_vDirection) + 90.0f, 0.0f)));
    }
    // 3.
    if (PlaceablesTable == nullptr) {
        PlaceablesTable = std::make_unique<C2DA>(CResRef("placeables"));
        PlaceablesTable->Load2DArray();
    }
    CTavString l_sModel;
    PlaceablesTable->GetCTavStringEntry(a_nAppearance, CTavString("ModelName"), l_sModel);
    // The null test has to stand before the last one, which calls the manager. Names over 16
    // characters are refused before a CResRef is made from them.
    if (l_sModel.IsEmpty() || l_sModel.GetLength() > 16 || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(CResRef(l_sModel.CStr()), kModelType, nullptr) == 0) {
        Message(this, kStrRefNoModel, kStrRefCaption, qdv::forms::Icon::kWarning);
        return;
    }
    // 4.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Gob* l_pObject = NewGob(l_sModel.CStr(), nullptr, nullptr);
    if (l_pObject != nullptr) {
        CTavString l_sReflection;
        PlaceablesTable->GetCTavStringEntry(a_nAppearance, CTavString("Reflection"), l_sReflection);
        if (l_sReflection == "default") {
            l_sReflection = CTavString("chrome1");
        }
        if (!l_sReflection.IsEmpty()) {
            l_pObject->SetEnvironmentMap(l_sReflection.CStr());
            PreviewEnvironmentMap = l_sReflection;
        }
        // Half a turn about the vertical axis: the front faces the camera.
        const float l_fHalf = 3.14159265f / 2.0f;
        // A quaternion holds half the turning angle: for 180 degrees that is cos 90 = 0 in the
        // first part and sin 90 = 1 in the last.
        l_pObject->SetOrientation(Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)});
        PreviewObject = l_pObject;
        PreviewObject->SetScene(apAppearance->GetScene());
        update();
    }
    QApplication::restoreOverrideCursor();
}

// Everything here hangs on Useable, and the inventory button and treasure list also on Inventory.
// A placeable that is not useable loses the lock and trap pages, which are hidden as well as
// disabled.
void TdlgPlaceableEdit::EnableUseDependents(bool a_bUseable)
{
    xbInventory->setEnabled(a_bUseable);
    const bool l_bInventory = a_bUseable && xbInventory->isChecked();
    bInventory->setEnabled(l_bInventory);
    cbTreasurePile->setEnabled(l_bInventory);
    for (QWidget* l_pPage : {tsLock, tsTrap}) {
        l_pPage->setEnabled(a_bUseable);
        pcProperties->setTabVisible(pcProperties->indexOf(l_pPage), a_bUseable);
    }
}

// Copies the placeable into the controls in an order that matters: the appearance is chosen first,
// because the Static box and the default portrait depend on it, and Useable comes after Static,
// because its handler changes the state of the Static box.
void TdlgPlaceableEdit::LoadFromPlaceable(const TQDPlaceable* a_pPlaceable)
{
    if (a_pPlaceable == nullptr) {
        return;
    }
    // 1.
    LoadFromSituated(*a_pPlaceable);
    // 2. The working inventory holds what the placeable holds.
    WorkingInventory = std::make_unique<TQDContainer>(TQDContainer::kPlaceable, a_pPlaceable->Inventory.IsInstance());
    // The container is made anew with the loaded inventory's kind, so this is a copy between equal
    // kinds. Edits to it reach the placeable through WriteToPlaceable.
    WorkingInventory->CopyAllFrom(a_pPlaceable->Inventory);
    // 3.
    SelectByData(fraSituatedBasic1->cbAppearanceType, static_cast<int32_t>(a_pPlaceable->Appearance));
    SelectByData(cbTreasurePile, a_pPlaceable->BodyBag);
    // A BodyBag value with no row in the list selects nothing, so the first row is shown in its
    // place.
    if (cbTreasurePile->currentIndex() < 0 && cbTreasurePile->count() > 0) {
        cbTreasurePile->setCurrentIndex(0);
    }
    // 4.
    xbInventory->setChecked(a_pPlaceable->HasInventory != 0);
    xbStatic->setChecked(a_pPlaceable->Static != 0);
    // 5.
    const int32_t l_nAppearance = GetAppearance();
    if (l_nAppearance >= 0) {
        C2DA l_table(CResRef("placeables"));
        l_table.Load2DArray();
        int32_t l_nStatic = 0;
        // A cell that reads 0 unchecks and disables the box whatever the placeable stores; a cell
        // that cannot be read leaves it as step 4 set it.
        if (l_table.GetINTEntry(l_nAppearance, CTavString("Static"), l_nStatic) != 0) {
            xbStatic->setEnabled(l_nStatic != 0);
            xbStatic->setChecked(l_nStatic != 0 && a_pPlaceable->Static != 0);
        }
    }
    // 6.
    const bool l_bStaticEnabled = xbStatic->isEnabled();
    // The enabled state was saved first because this may run xbUseableClick, which sets it by the
    // Useable rule alone. With a cell of 1, the box ends up enabled for Useable 0 and disabled for
    // Useable 1; with a cell of 0 it stays disabled either way.
    xbUseable->setChecked(a_pPlaceable->Useable != 0);
    EnableUseDependents(a_pPlaceable->Useable != 0);
    // The "Static" cell's verdict stands over the Useable rule.
    xbStatic->setEnabled(l_bStaticEnabled && a_pPlaceable->Useable == 0);
    // 7.
    if (fraSituatedAdvanced1->ePortrait->text().isEmpty() && l_nAppearance >= 0) {
        SetDefaultPortraitByAppearance(l_nAppearance);
        fraSituatedAdvanced1->FillPlaceableOpenStates(l_nAppearance);
        // Loading chooses nothing: the refill's pick of a state the model shows is for a new
        // appearance; the placeable keeps its own (a sheet that only looked changes nothing).
        fraSituatedAdvanced1->ShowOpenState(a_pPlaceable->AnimationState);
    }
}

// Reads the controls without changing the dialog, so the same call serves the edited instance, the
// working blueprint and the temporary source of an area update.
void TdlgPlaceableEdit::WriteToPlaceable(TQDPlaceable* a_pPlaceable) const
{
    using namespace placeabledialog_cpp;
    if (a_pPlaceable == nullptr) {
        return;
    }
    // 1.
    WriteToSituated(*a_pPlaceable);
    // 2.
    if (WorkingInventory != nullptr) {
        WriteInventory(*WorkingInventory, a_pPlaceable->Inventory);
    }
    // 3.
    if (GetAppearance() >= 0) {
        a_pPlaceable->Appearance = static_cast<uint32_t>(GetAppearance());
    }
    a_pPlaceable->Useable = xbUseable->isChecked() ? 1 : 0;
    a_pPlaceable->Static = xbStatic->isChecked() ? 1 : 0;
    a_pPlaceable->HasInventory = xbInventory->isChecked() ? 1 : 0;
    // A treasure model typed over (no item chosen) keeps the stored one.
    if (cbTreasurePile->currentIndex() >= 0) {
        a_pPlaceable->BodyBag = static_cast<uint8_t>(cbTreasurePile->currentData().toInt());
    }
}

// Changes the controls alone; the constructor's call to WriteToPlaceable is what puts these values
// into a new blueprint. The appearance is the first in name order, or none if the list is empty.
void TdlgPlaceableEdit::SetDefaults()
{
    ResetControls();
    if (cbTreasurePile->count() > 0) {
        cbTreasurePile->setCurrentIndex(0);
    }
    QComboBox* l_pAppearance = fraSituatedBasic1->cbAppearanceType;
    l_pAppearance->setCurrentIndex(l_pAppearance->count() > 0 ? 0 : -1);
    xbUseable->setChecked(false);
    xbInventory->setChecked(false);
}

// ---- Handlers ----

void TdlgPlaceableEdit::xbUseableClick()
{
    const bool l_bUseable = xbUseable->isChecked();
    if (!l_bUseable) {
        xbInventory->setChecked(false);
    }
    EnableUseDependents(l_bUseable);
    // Useable and Static exclude each other. Unchecking a checked Static box also runs
    // xbStaticClick, which unlocks the open state list.
    xbStatic->setEnabled(!l_bUseable);
    if (l_bUseable) {
        xbStatic->setChecked(false);
    }
}

void TdlgPlaceableEdit::xbInventoryClick()
{
    const bool l_bOn = xbInventory->isChecked();
    bInventory->setEnabled(l_bOn);
    cbTreasurePile->setEnabled(l_bOn);
}

void TdlgPlaceableEdit::xbStaticClick()
{
    QComboBox* l_pOpenState = fraSituatedAdvanced1->cbOpenState;
    // A static placeable is held at open state 0 with the list locked; unchecking unlocks the list
    // but leaves 0 chosen.
    if (xbStatic->isChecked()) {
        SelectByData(l_pOpenState, 0);
        l_pOpenState->setEnabled(false);
    } else {
        l_pOpenState->setEnabled(true);
    }
}

void TdlgPlaceableEdit::fraSituatedBasic1cbAppearanceTypeChange()
{
    const int32_t l_nAppearance = GetAppearance();
    if (l_nAppearance < 0) {
        return;
    }
    // A choice by the user replaces the portrait and may change the open state, unlike loading,
    // which puts the stored state back.
    BuildPreview(l_nAppearance);
    SetDefaultPortraitByAppearance(l_nAppearance);
    fraSituatedAdvanced1->FillPlaceableOpenStates(l_nAppearance);
}

void TdlgPlaceableEdit::bInventoryClick()
{
    TdlgInventory l_dialog(this, WorkingInventory->IsInstance(), TdlgInventory::kPlaceable, 'm', &DroppedItems, nullptr,
                           WorkingInventory.get());
    l_dialog.OwnerResRef = BlueprintResRef;
    qdv::forms::CPrompter::Current().RunDialog(&l_dialog);
    InstallIdleHandler();
}

void TdlgPlaceableEdit::fraSituatedAdvanced1eTemplateChange()
{
    ValidateResRefEdit(fraSituatedAdvanced1->eTemplate);
    // Comes after the validation, since QLineEdit drops its modified mark when setText is called
    // on it.
    fraSituatedAdvanced1->eTemplate->setModified(true);
    if (WorkingBlueprint != nullptr && EditedInstance == nullptr) {
        // A blueprint needs a name of 1 to 16 characters, so 0 or 17 turns OK off. For an instance
        // the button stays as it was.
        const int l_nLength = fraSituatedAdvanced1->eTemplate->text().size();
        bOK->setEnabled(l_nLength >= 1 && l_nLength <= 16);
    }
}

void TdlgPlaceableEdit::fraSituatedAdvanced1cbConversationChange()
{
    ValidateResRefCombo(fraSituatedAdvanced1->cbConversation);
}

void TdlgPlaceableEdit::bPaletteCategoryClick()
{
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        SetPaletteId(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgPlaceableEdit::fraSituatedAdvanced1bUpdateInstancesInAreaClick()
{
    // Builds a throwaway instance from the controls as they stand, including edits not yet saved.
    // It is declared before the updater that is given its address, so it also outlives it.
    auto l_pSource = std::make_unique<TQDPlaceableInstance>();
    WriteToPlaceable(l_pSource.get());
    if (BlueprintResRef.IsValid()) {
        l_pSource->TemplateResRef = BlueprintResRef;
    }
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(l_pSource.get());
    l_updater.UpdateArea(AreaFile);
    m_bInstancesUpdated = true;
}

// Goes back to what the object holds, dropping edits made since it was last written to;
// SetDefaults is for a dialog with no object.
void TdlgPlaceableEdit::bDefaultsClick()
{
    if (WorkingBlueprint != nullptr && EditedInstance == nullptr) {
        LoadFromPlaceable(WorkingBlueprint.get());
    } else if (EditedInstance != nullptr) {
        LoadFromPlaceable(EditedInstance);
    } else {
        SetDefaults();
    }
}

// ---- OK and saving ----

void TdlgPlaceableEdit::bOKClick()
{
    using namespace placeabledialog_cpp;
    if (!IsInputValid()) {
        return;
    }
    if (EditedInstance != nullptr) {
        WriteToPlaceable(EditedInstance);
        accept();
        return;
    }
    if (WorkingBlueprint == nullptr) {
        return;
    }
    // Checked before the blueprint is written to, so the user can pick a category and press OK
    // again.
    if (PaletteId == 255) {
        Message(this, kStrRefNoCategory, kStrRefCaption, qdv::forms::Icon::kNone);
        return;
    }
    WriteToPlaceable(WorkingBlueprint.get());
    WorkingBlueprint->TemplateResRef = CResRef(QStringToTav(fraSituatedAdvanced1->eTemplate->text()).CStr());
    // A copy must not land on an existing resource, so a taken name stops here with the dialog
    // still open.
    if (CopyMode != 0 && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(WorkingBlueprint->TemplateResRef, kResType, nullptr) != 0) {
        Message(this, kStrRefCopyExists, kStrRefCopyExistsCaption, qdv::forms::Icon::kWarning);
        return;
    }
    bool l_bReport = true;
    // l_bReport comes back false when the user declined a question in SaveBlueprint, so a refusal
    // is not announced as a failed save.
    if (SaveBlueprint(*WorkingBlueprint, l_bReport)) {
        accept();
    } else if (l_bReport) {
        ReportBlueprintSaveFailure(this, WorkingBlueprint->TemplateResRef, kResType, true);
    }
}

// Settles the name, then writes the blueprint under the work folder. On success BlueprintResRef
// holds the name used. When false is returned, r_bReportFailure tells a failed write (true) from a
// name that was not confirmed (false).
bool TdlgPlaceableEdit::SaveBlueprint(TQDPlaceableTemplate& r_blueprint, bool& r_bReportFailure)
{
    using namespace placeabledialog_cpp;
    r_bReportFailure = true;
    // 1.
    const CTavString l_sTyped = QStringToTav(fraSituatedAdvanced1->eTemplate->text());
    CResRef l_cValid = MakeValidResRef(l_sTyped, 0, CTavString("placeable"));
    // Any difference between the typed name and the one MakeValidResRef gives means that the user
    // has to agree to the corrected name.
    if (!(l_cValid.GetResRefStr() == l_sTyped)) {
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefCaption)))) {
            r_bReportFailure = false;
            return false;
        }
        // The corrected name may itself be taken, so a free one is asked for and used if the
        // manager finds it.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
            CResRef l_cFree;
            if (g_pTavResMan->GetNewResRef(l_cValid, kResType, l_cFree) != 0) {
                l_cValid = l_cFree;
            }
        }
        fraSituatedAdvanced1->eTemplate->setText(TavToQString(l_cValid.GetResRefStr()));
    }
    r_blueprint.TemplateResRef = l_cValid;
    // 2.
    int32_t l_nFree = 1;
    if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nFree)) {
        r_bReportFailure = false;
        return false;
    }
    // 3. Only a checked resource name is joined under the work folder.
    const CTavString l_sName = l_cValid.GetResRefStr();
    // When a file is to be written, an empty path counts as a failure further down: nothing is
    // removed or saved, and BlueprintResRef is cleared.
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".UTP");
    r_blueprint.SetResType(kResType);
    // 4.
    if (CopyMode != 0 && SaveToDisk && g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0 &&
        !l_sPath.empty()) {
        // Clears the way for a copy whose name already has a resource, before Save writes to the
        // same path.
        std::remove(l_sPath.c_str());
    }
    // 5.
    r_blueprint.m_nPaletteID = PaletteId;
    // 6.
    if (!SaveToDisk) {
        BlueprintResRef = l_cValid;
        return true;
    }
    // 7.
    const bool l_bWritten = !l_sPath.empty() && r_blueprint.Save(CTavString(l_sPath.c_str())) != 0;
    if (g_pTavResMan != nullptr) {
        // Runs after a failed save too; the directory is refreshed so that the manager can find a
        // new file by name.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    if (!l_sPath.empty() && QFileInfo::exists(QString::fromStdString(l_sPath)) && l_bWritten) {
        BlueprintResRef = l_cValid;
        return true;
    }
    // Drops any earlier name, so the update button no longer puts it on its source.
    BlueprintResRef = CResRef();
    return false;
}
