/*
 * Edits the inventory of a creature, store, placeable or item in a modal dialog. The constructor
 * copies the owner's container or store, everything on screen works on that copy, and the entry
 * lists reach the owner only through mbOkClick. Clicks and drags on the grids, slot pictures and
 * the trash and drop labels arrive in eventFilter, which hands the drag's source to one of the
 * DropOn methods. Entries have one owner at a time and are moved between the lists, while
 * m_pSelected is a plain pointer into them that has to be reset when its entry is destroyed.
 * Equipping is split: CheckEquip judges, ApplyEquipVerdict moves.
 */
#include "qdtoolset/qdtinventory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "gamerules/qdbaseitem.h"
#include "lumarin/lumobject.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itemgeneratordialog.h"
#include "qdtoolset/itemwizard.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace qdtinventory_cpp {

// CopyPalettes asks the main window for its trees under this type, while IsPaletteSource accepts
// nodes of this type and of kOldItemResType.
constexpr int32_t kItemResType = 2025;
constexpr int32_t kOldItemResType = 2024;
constexpr int32_t kItemPaletteKind = 10;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefNoRoom = 67314;
constexpr int32_t kStrRefOwnBlueprint = 67321;
constexpr int32_t kStrRefBlueprintEntry = 67312;
constexpr int32_t kStrRefBlueprintEntryCaption = 67130;
constexpr int32_t kStrRefWeaponSize = 67317;
constexpr int32_t kStrRefFeats = 9069;
// ShowSelection sets the kDroppable flag on entries of this base item and locks the check box, so
// the user cannot clear it.
constexpr int32_t kUndroppableBaseItem = 76;
// Marks the data StartDrag sends. The drop code here goes by the event's source widget and does
// not read the data back.
constexpr const char* kMimeType = "application/x-qdv-inventory-entry";

// Slot images: object name, hint Tag, empty-slot picture, whether on the natural page.
struct SlotRow {
    const char* m_pName;
    int m_nTag;
    const char* m_pPicture;
};
// The row number is the slot number everywhere: the index into SlotImages and the equipped list,
// and the bit tested in m_nEquipableSlots. Reordering rows would tie pictures to the wrong
// entries. Tags need not be unique, as they only pick the kCaptions row: rows 7 and 8 both use 12,
// which is the row with hint 7510.
const SlotRow kSlots[TdlgInventory::kSlotImages] = {
    {"imHelmet", 13, "inv_slot_helm"},    {"imArmor", 15, "inv_slot_armor"},    {"imBoots", 20, "inv_slot_boots"},
    {"imGauntlets", 19, "inv_slot_gloves"}, {"imPrimary", 14, "inv_slot_right"}, {"imSecondary", 16, "inv_slot_left"},
    {"imCloak", 17, "inv_slot_cloak"},    {"imRing2", 12, "inv_slot_ring"},     {"imRing1", 12, "inv_slot_ring"},
    {"imAmulet", 18, "inv_slot_amulet"},  {"imBelt", 21, "inv_slot_belt"},      {"imArrows", 22, "inv_slot_arrow"},
    {"imBullets", 24, "inv_slot_sling"},  {"imBolts", 23, "inv_slot_bolts"},    {"imCWeapon1", 29, "inv_slot_right"},
    {"imCWeapon2", 29, "inv_slot_right"}, {"imCWeapon3", 29, "inv_slot_right"}, {"imCArmor", 30, "inv_slot_armor"},
};
// Automatic equipping before and after the two rings.
const int32_t kAutoBeforeRings[] = {4, 1, 5, 11, 12, 13, 10, 0, 3};
// Tried only when no slot of kAutoBeforeRings and neither ring slot settled the choice. The first
// accepting slot wins, so the order of the numbers is the priority.
const int32_t kAutoAfterRings[] = {9, 6, 2};

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},       {-1, -1, -1},       {7666, -1, -1},     {7667, -1, -1},     {7507, -1, -1},
    {335, -1, -1},      {500, -1, -1},      {7508, -1, -1},     {7509, -1, -1},     {1592, -1, -1},
    {498, -1, -1},      {499, -1, -1},      {-1, 7510, 7510},   {-1, 7511, 7511},   {-1, 7512, 7512},
    {-1, 7668, 7668},   {-1, 7669, 7669},   {-1, 7670, 7670},   {-1, 7671, 7671},   {-1, 7672, 7672},
    {-1, 7673, 7673},   {-1, 7674, 7674},   {-1, 7675, 7675},   {-1, 7676, 7676},   {-1, 7677, 7677},
    {7678, -1, -1},     {7679, -1, -1},     {516, -1, -1},      {6809, -1, -1},     {-1, 7680, 7680},
    {-1, 7681, 7681},   {72, 7692, 7692},   {69, 7693, 7693},   {195, -1, -1},      {7694, -1, -1},
    {7695, 7712, 7712}, {7696, -1, -1},     {7697, -1, -1},     {7699, -1, -1},     {7707, 7710, 7710},
    {7708, 7711, 7711}, {-1, 7709, 7709},   {-1, 7713, 7713},   {5197, 7205, 7206}, {67, 7207, 7208},
    {7839, -1, -1},     {7840, -1, -1},     {7841, -1, -1},     {7842, -1, -1},     {7843, -1, -1},
    {7844, -1, -1},     {7871, -1, -1},
};

// Returns the control it was given, so creation, tag and name fit in one expression. The tag is
// the control's row in kCaptions; many controls share tag 1, whose row holds nothing but -1. The
// object name is also what StartDrag puts into the drag data.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// Both ends of the range count. A palette double click and a palette drop on the backpack refuse
// these items, but EquipFromPalette makes no such test, so they can still go straight into a slot.
// The -1 of a missing blueprint gives false here.
bool IsPaletteOnlyBaseItem(int32_t a_nBaseItem)
{
    return a_nBaseItem >= 69 && a_nBaseItem <= 73;
}

bool IsOneOf(int32_t a_nValue, std::initializer_list<int32_t> a_values)
{
    return std::find(a_values.begin(), a_values.end(), a_nValue) != a_values.end();
}

// A negative number stands for "no item" throughout this code and gives null instead of a lookup.
// The callers test the result before reading it.
const CQDBaseItem* BaseItemRecord(int32_t a_nBaseItem)
{
    return a_nBaseItem >= 0 ? FindToolsetBaseItem(a_nBaseItem) : nullptr;
}

// The talk-table text of a cell of a table's row read as a string reference.
CTavString FeatName(uint16_t a_nFeat)
{
    // Starts at -1 so the lookup below has a defined value even if the table read leaves it alone.
    int32_t l_nStrRef = -1;
    const C2DA& r_feats = CachedTable(TTwoDimArrays::Feat);
    const_cast<C2DA&>(r_feats).GetINTEntry(a_nFeat, CTavString("FEAT"), l_nStrRef);
    return GetTlkString(l_nStrRef);
}

// With no main frame or no module the item dialogs are given an empty folder.
CTavString ModuleFolder()
{
    return frmFrame != nullptr && frmFrame->Module != nullptr ? frmFrame->Module->WorkFolder : CTavString();
}

}  // namespace qdtinventory_cpp

using namespace qdtinventory_cpp;

// For owners with neither a store nor a list for dropped items. Both pointers stay null, so
// WriteBackContainer hands over the container only.
TdlgInventory::TdlgInventory(QWidget* a_pOwner, bool a_bInstance, int32_t a_nKind, char a_cGender,
                             TQDContainer* a_pContainer)
    : TdlgInventory(a_pOwner, a_bInstance, a_nKind, a_cGender, nullptr, nullptr, a_pContainer)
{
}

// The order of the steps matters. The controls must exist before Localize and ArrangeByKind touch
// them, the working copies before the grids are filled from them, and m_cGender before the first
// icon is composed. ArrangeByKind also decides m_bUsable and loads the names of the empty-slot
// pictures, both of which step 10 reads.
TdlgInventory::TdlgInventory(QWidget* a_pOwner, bool a_bInstance, int32_t a_nKind, char a_cGender,
                             TDroppedItems* a_pDropped, TQDStore* a_pStore, TQDContainer* a_pContainer)
    : QDialog(a_pOwner)
{
    // 1.
    m_nKind = a_nKind;
    // The owners are kept as plain pointers and written to on OK, so they have to outlive the
    // dialog's run.
    m_pOwnerContainer = a_pContainer;
    m_pOwnerStore = a_pStore;
    // Decides what an entry holds for the whole dialog: an item of its own in m_pInstance, or just
    // a blueprint name in m_pResRef.
    m_bInstance = a_bInstance;
    BuildControls();
    // 2. Blueprint entries whose item blueprint is missing stay in the copy (and reach the owner
    // again on OK).
    if (a_pContainer != nullptr) {
        // Has the owner's type and instance setting. From here on the dialog changes this copy,
        // and WriteBackContainer carries the result over.
        m_pContainer = std::make_unique<TQDContainer>(a_pContainer->GetType(), a_pContainer->IsInstance());
        m_pContainer->CopyAllFrom(*a_pContainer);
    }
    // 3.
    if (a_pStore != nullptr) {
        // One of two concrete stores is created and owned by its own pointer; m_pWorkStore is the
        // common view of whichever exists, and stays null for owners that are not stores.
        if (a_bInstance) {
            m_pStoreInstance = std::make_unique<TQDStoreInstance>(static_cast<Scene*>(nullptr));
            m_pWorkStore = m_pStoreInstance.get();
        } else {
            m_pStoreTemplate = std::make_unique<TQDStoreTemplate>();
            m_pWorkStore = m_pStoreTemplate.get();
        }
        m_pWorkStore->CopyFrom(*a_pStore);
        for (int32_t i = 0; i < kPages; ++i) {
            // A page absent on either side is skipped. PageContainer can therefore return null for
            // a page, and its callers allow for that.
            if (m_pWorkStore->m_pStocks[i] != nullptr && a_pStore->m_pStocks[i] != nullptr) {
                m_pWorkStore->m_pStocks[i]->CopyAllFrom(*a_pStore->m_pStocks[i]);
            }
        }
    }
    // 4.
    Localize();
    // 5.
    ArrangeByKind();
    // 6.
    m_cGender = a_cGender;
    m_pOwnerDropped = a_pDropped;
    // 7.
    if (m_pContainer != nullptr) {
        RefreshGrid(dgBackpack);
        SelectGridRow(dgBackpack, 0);
    }
    // 8.
    if (m_pWorkStore != nullptr) {
        for (QTableWidget* l_pGrid : StoreGrids) {
            RefreshGrid(l_pGrid);
            // Gives every page a current row, so pcContentsChange finds an entry to show when the
            // user first opens that tab.
            l_pGrid->setCurrentCell(0, 0);
        }
        // There is one selection for the whole dialog, not one per page, so it is set last and
        // from the first page.
        SelectGridRow(StoreGrids[0], 0);
    }
    // 9.
    if (!m_bInstance) {
        imDrop->hide();
        cbDropable->setEnabled(false);
        cbPickpocketable->setEnabled(false);
    }
    // 10.
    if (m_nKind == kCreature && m_bUsable) {
        // Skipped when the equipment list failed the check in ArrangeByKind, because the slots
        // could then not be shown by number.
        RefreshSlotImages(0, kSlotImages);
    }
    // 11.
    pgInventory->setCurrentWidget(tsStandard);
    CopyPalettes();
}

TdlgInventory::~TdlgInventory() = default;

// A dialog that ArrangeByKind marked unusable does not open at all; the caller gets Rejected at
// once, the same answer as for Cancel.
int TdlgInventory::exec()
{
    return m_bUsable ? QDialog::exec() : QDialog::Rejected;
}

// Both numbers are talk-table references, the message first and the window caption second.
void TdlgInventory::Warn(int32_t a_nText, int32_t a_nCaption)
{
    qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)), qdv::forms::Icon::kWarning,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

// ---- Controls ----

void TdlgInventory::BuildControls()
{
    // The English texts set in this method are starting values; Localize goes over the controls
    // afterwards by their tags, so a control with a wrong tag gets another control's caption.
    setObjectName(QStringLiteral("dlgInventory"));
    qdv::forms::SetTag(this, 51);
    setWindowTitle(QStringLiteral("Inventory Contents"));
    auto* l_pMain = new QHBoxLayout(this);

    // The equipment pages and the contents.
    auto* l_pLeft = new QVBoxLayout();
    pgInventory = Tagged(new QTabWidget(this), 1, "pgInventory");
    tsStandard = Tagged(new QWidget(pgInventory), 2, "tsStandard");
    tsNatural = Tagged(new QWidget(pgInventory), 3, "tsNatural");
    pgInventory->addTab(tsStandard, QStringLiteral("Standard Equipment"));
    pgInventory->addTab(tsNatural, QStringLiteral("Natural Equipment"));
    auto* l_pStandard = new QGridLayout(tsStandard);
    auto* l_pNatural = new QGridLayout(tsNatural);
    const char* const kNaturalLabels[] = {"Claw 1", "Claw 2", "Special Attack", "Hide"};
    const char* const kNaturalNames[] = {"lClaw1", "lClaw2", "lSpecial", "lHide"};
    for (int32_t i = 0; i < kSlotImages; ++i) {
        // The slot number decides the page. Being a child of that page, the picture is hidden and
        // shown together with it.
        auto* l_pImage = Tagged(new QLabel(i < kFirstNaturalSlot ? tsStandard : tsNatural), kSlots[i].m_nTag,
                                kSlots[i].m_pName);
        l_pImage->setFixedWidth(64);
        l_pImage->setFrameShape(QFrame::Box);
        l_pImage->setAcceptDrops(true);
        // A plain label does nothing with presses or drops, so the dialog watches it and does the
        // work in eventFilter.
        l_pImage->installEventFilter(this);
        SlotImages[static_cast<size_t>(i)] = l_pImage;
        if (i < kFirstNaturalSlot) {
            // Five pictures to a row: slot 7 lands in row 7 / 5 = 1 and column 7 % 5 = 2.
            l_pStandard->addWidget(l_pImage, i / 5, i % 5);
        } else {
            // Numbers the natural slots from 0. The first gets n = 0, so its label takes tag 25
            // and stands in row 0, with the picture below it in row 1.
            const int32_t n = i - kFirstNaturalSlot;
            l_pNatural->addWidget(Tagged(new QLabel(QString::fromLatin1(kNaturalLabels[n]), tsNatural), 25 + n,
                                         kNaturalNames[n]),
                                  0, n);
            l_pNatural->addWidget(l_pImage, 1, n);
        }
    }
    l_pLeft->addWidget(pgInventory);

    pcContents = Tagged(new QTabWidget(this), 1, "pcContents");
    // Makes the two-column list, icon and name, that the backpack and the five store pages have in
    // common. It starts without rows; RefreshGrid creates them.
    auto l_grid = [this](QWidget* a_pParent, const char* a_pName) {
        auto* l_pGrid = Tagged(new QTableWidget(0, 2, a_pParent), 1, a_pName);
        l_pGrid->horizontalHeader()->hide();
        l_pGrid->verticalHeader()->hide();
        l_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        l_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        l_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l_pGrid->setColumnWidth(0, 84);
        // A table receives its mouse and drop events on the viewport, not on itself, so both
        // settings go there. eventFilter gets from the viewport back to the table through
        // parentWidget().
        l_pGrid->viewport()->setAcceptDrops(true);
        l_pGrid->viewport()->installEventFilter(this);
        auto* l_pLayout = new QVBoxLayout(a_pParent);
        l_pLayout->setContentsMargins(0, 0, 0, 0);
        l_pLayout->addWidget(l_pGrid);
        return l_pGrid;
    };
    tsContents = Tagged(new QWidget(pcContents), 4, "tsContents");
    pcContents->addTab(tsContents, QStringLiteral("Contents"));
    dgBackpack = l_grid(tsContents, "dgBackpack");
    const char* const kPageNames[] = {"tsArmor", "tsWeapon", "tsPotions", "tsRings", "tsMisc"};
    const char* const kPageCaptions[] = {"Armor", "Weapons", "Potions/Scrolls", "Ring/Amulets", "Miscellaneous"};
    const char* const kGridNames[] = {"dgArmor", "dgWeapons", "dgPotions", "dgRings", "dgMisc"};
    for (int32_t i = 0; i < kPages; ++i) {
        // Page i has tag 5 + i, so the last page, i = 4, has tag 9.
        QWidget* l_pPage = Tagged(new QWidget(pcContents), 5 + i, kPageNames[i]);
        pcContents->addTab(l_pPage, QString::fromLatin1(kPageCaptions[i]));
        // StorePages, StoreGrids and the stocks of the working store share this index, and
        // DropOnStore uses an item's m_nStorePanel as the same index. The order of the name arrays
        // above is therefore fixed.
        StorePages[static_cast<size_t>(i)] = l_pPage;
        StoreGrids[static_cast<size_t>(i)] = l_grid(l_pPage, kGridNames[i]);
    }
    l_pLeft->addWidget(pcContents, 1);
    auto* l_pBottom = new QHBoxLayout();
    imTrash = Tagged(new QLabel(QStringLiteral("Trash"), this), 41, "imTrash");
    imTrash->setAcceptDrops(true);
    imTrash->installEventFilter(this);
    imDrop = Tagged(new QLabel(QStringLiteral("Drop"), this), 42, "imDrop");
    imDrop->setAcceptDrops(true);
    imDrop->installEventFilter(this);
    imDrop->hide();
    mbRandom = Tagged(new QPushButton(QStringLiteral("Random Item Templates"), this), 1, "mbRandom");
    mbRandom->hide();
    mbOk = Tagged(new QPushButton(QStringLiteral("OK"), this), 43, "mbOk");
    mbCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 44, "mbCancel");
    l_pBottom->addWidget(imTrash);
    l_pBottom->addWidget(imDrop);
    l_pBottom->addWidget(mbRandom);
    l_pBottom->addStretch(1);
    l_pBottom->addWidget(mbOk);
    l_pBottom->addWidget(mbCancel);
    l_pLeft->addLayout(l_pBottom);
    l_pMain->addLayout(l_pLeft, 1);

    // The palette and the options of the selected entry.
    pRight = Tagged(new QWidget(this), 1, "pRight");
    auto* l_pRight = new QVBoxLayout(pRight);
    mbNew = Tagged(new QPushButton(QStringLiteral("New"), pRight), 31, "mbNew");
    l_pRight->addWidget(mbNew);
    pcPalettes = Tagged(new QTabWidget(pRight), -1, "pcPalettes");
    tsStandardPalette = Tagged(new QWidget(pcPalettes), 10, "tsStandardPalette");
    tsCustomPalette = Tagged(new QWidget(pcPalettes), 11, "tsCustomPalette");
    pcPalettes->addTab(tsStandardPalette, QStringLiteral("Standard Items"));
    pcPalettes->addTab(tsCustomPalette, QStringLiteral("Custom Items"));
    // Both palettes are built alike. The drag is Qt's own item drag, whose source is the tree
    // itself, and IsPaletteSource then reads the dragged node from the tree's current item.
    auto l_tree = [this](QWidget* a_pParent, const char* a_pName) {
        auto* l_pTree = Tagged(new QTreeWidget(a_pParent), 1, a_pName);
        l_pTree->setHeaderHidden(true);
        l_pTree->setDragEnabled(true);
        l_pTree->setDragDropMode(QAbstractItemView::DragOnly);
        l_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // With the filter installed here, drags over a palette are turned down: eventFilter
        // accepts only grids, slots, trash and drop label as targets.
        l_pTree->viewport()->installEventFilter(this);
        auto* l_pLayout = new QVBoxLayout(a_pParent);
        l_pLayout->setContentsMargins(0, 0, 0, 0);
        l_pLayout->addWidget(l_pTree);
        // The clicked node is not passed on, because the handler takes the tree's current item
        // just as a drop does.
        QObject::connect(l_pTree, &QTreeWidget::itemDoubleClicked, this,
                         [this, l_pTree](QTreeWidgetItem*, int) { tvItemsDblClick(l_pTree); });
        return l_pTree;
    };
    tvItems = l_tree(tsStandardPalette, "tvItems");
    tvCustomItems = l_tree(tsCustomPalette, "tvCustomItems");
    l_pRight->addWidget(pcPalettes, 1);
    pOptions = Tagged(new QWidget(pRight), 1, "pOptions");
    auto* l_pOptionsLayout = new QVBoxLayout(pOptions);
    gbOptions = Tagged(new QWidget(pOptions), 33, "gbOptions");
    auto* l_pGroup = new QVBoxLayout(gbOptions);
    lSelected = Tagged(new QLabel(QStringLiteral("Selected Item:"), gbOptions), 34, "lSelected");
    meSelectedName = Tagged(new QPlainTextEdit(gbOptions), -1, "meSelectedName");
    meSelectedName->setReadOnly(true);
    l_pGroup->addWidget(lSelected);
    l_pGroup->addWidget(meSelectedName);
    pStoreOptions = Tagged(new QWidget(gbOptions), 1, "pStoreOptions");
    auto* l_pStore = new QGridLayout(pStoreOptions);
    lSell = Tagged(new QLabel(QStringLiteral("Store sells for:"), pStoreOptions), 37, "lSell");
    lBuy = Tagged(new QLabel(QStringLiteral("Store buys for:"), pStoreOptions), 38, "lBuy");
    lBMBuy = Tagged(new QLabel(QStringLiteral("BlackMarket buys for:"), pStoreOptions), 36, "lBMBuy");
    lSellValue = Tagged(new QLabel(QStringLiteral("0"), pStoreOptions), 1, "lSellValue");
    lBuyValue = Tagged(new QLabel(QStringLiteral("0"), pStoreOptions), 1, "lBuyValue");
    lBMBuyValue = Tagged(new QLabel(QStringLiteral("0"), pStoreOptions), 1, "lBMBuyValue");
    lBMgp = Tagged(new QLabel(QStringLiteral("gp"), pStoreOptions), -1, "lBMgp");
    l_pStore->addWidget(lSell, 0, 0);
    l_pStore->addWidget(lSellValue, 0, 1);
    l_pStore->addWidget(Tagged(new QLabel(QStringLiteral("gp"), pStoreOptions), -1, "lSellgp"), 0, 2);
    l_pStore->addWidget(lBuy, 1, 0);
    l_pStore->addWidget(lBuyValue, 1, 1);
    l_pStore->addWidget(Tagged(new QLabel(QStringLiteral("gp"), pStoreOptions), -1, "lBuygp"), 1, 2);
    l_pStore->addWidget(lBMBuy, 2, 0);
    l_pStore->addWidget(lBMBuyValue, 2, 1);
    l_pStore->addWidget(lBMgp, 2, 2);
    cbInfinite = Tagged(new QCheckBox(QStringLiteral("Infinite"), pStoreOptions), 35, "cbInfinite");
    l_pStore->addWidget(cbInfinite, 3, 0, 1, 3);
    l_pGroup->addWidget(pStoreOptions);
    pCreatureOptions = Tagged(new QWidget(gbOptions), 1, "pCreatureOptions");
    auto* l_pCreature = new QVBoxLayout(pCreatureOptions);
    cbDropable = Tagged(new QCheckBox(QStringLiteral("Dropable"), pCreatureOptions), 39, "cbDropable");
    cbPickpocketable =
        Tagged(new QCheckBox(QStringLiteral("Pickpocketable"), pCreatureOptions), 40, "cbPickpocketable");
    l_pCreature->addWidget(cbDropable);
    l_pCreature->addWidget(cbPickpocketable);
    l_pGroup->addWidget(pCreatureOptions);
    l_pOptionsLayout->addWidget(gbOptions);
    l_pRight->addWidget(pOptions);
    l_pMain->addWidget(pRight);

    // Connected to clicked and not to toggled, so only the user changes an entry. ShowSelection
    // and ClearSelectionControls call setChecked to display a state, and with toggled that would
    // write the flag back into whatever m_pSelected points at.
    auto l_flag = [this](QCheckBox* a_pBox, uint8_t a_nBit) {
        QObject::connect(a_pBox, &QCheckBox::clicked, this, [this, a_pBox, a_nBit] {
            if (m_pSelected != nullptr) {
                // Changes one bit and leaves the others. With flags 5 and a bit of 2, checking
                // gives 7 and unchecking gives 5 again. The cast is there because the bit
                // operations yield an int.
                m_pSelected->m_nFlags = static_cast<uint8_t>(
                    a_pBox->isChecked() ? (m_pSelected->m_nFlags | a_nBit) : (m_pSelected->m_nFlags & ~a_nBit));
            }
        });
    };
    l_flag(cbDropable, QDInventoryObjectRef::kDroppable);
    l_flag(cbPickpocketable, QDInventoryObjectRef::kPickpocketable);
    l_flag(cbInfinite, QDInventoryObjectRef::kInfinite);
    QObject::connect(mbOk, &QPushButton::clicked, this, [this] { mbOkClick(); });
    QObject::connect(mbRandom, &QPushButton::clicked, this, [this] { mbRandomClick(); });
    QObject::connect(mbCancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(mbNew, &QPushButton::clicked, this, [this] { mbNewClick(); });
    // Connected after the tabs were added: adding the first tab already emits currentChanged, and
    // the handler must not run on half-built controls.
    QObject::connect(pcContents, &QTabWidget::currentChanged, this, [this] { pcContentsChange(); });
    for (QTreeWidget* l_pTree : {tvItems, tvCustomItems}) {
        l_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(l_pTree, &QWidget::customContextMenuRequested, this, [this, l_pTree](const QPoint& a_pos) {
            QTreeWidgetItem* l_pNode = l_pTree->itemAt(a_pos);
            if (l_pNode == nullptr) {
                return;
            }
            // miEditClick works on the current node, so the node under the mouse has to become
            // current before the menu opens.
            l_pTree->setCurrentItem(l_pNode);
            if (!IsPaletteBlueprint(l_pNode)) {
                return;
            }
            QMenu l_menu(this);
            QAction* l_pEdit = l_menu.addAction(QStringLiteral("&Edit"));
            QAction* l_pCopy = l_menu.addAction(QStringLiteral("Edit &Copy"));
            // Nodes of the standard palette can only be edited as a copy, so the plain edit entry
            // is shown for the custom palette alone.
            l_pEdit->setVisible(l_pTree == tvCustomItems);
            // Returns null when the menu is closed without a choice. Neither action is null, so
            // the comparison below then fails and nothing happens.
            QAction* l_pChosen = l_menu.exec(l_pTree->viewport()->mapToGlobal(a_pos));
            if (l_pChosen == l_pEdit || l_pChosen == l_pCopy) {
                miEditClick(l_pChosen == l_pCopy);
            }
        });
    }
}

void TdlgInventory::Localize()
{
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
}

void TdlgInventory::ArrangeByKind()
{
    const int l_nContents = pcContents->indexOf(tsContents);
    // Tabs are looked up by page and not by number, so the order in which they were added does not
    // matter here.
    auto l_storeTabs = [this](bool a_bVisible) {
        for (QWidget* l_pPage : StorePages) {
            pcContents->setTabVisible(pcContents->indexOf(l_pPage), a_bVisible);
        }
    };
    switch (m_nKind) {
    case kStore:
        mbRandom->hide();
        imDrop->hide();
        pcContents->setTabVisible(l_nContents, false);
        pgInventory->hide();
        pCreatureOptions->hide();
        pStoreOptions->show();
        pcContents->setCurrentWidget(StorePages[0]);
        break;
    case kItem:
        // An item's contents have no palette and no options: what is left is the contents grid
        // with the trash.
        mbRandom->hide();
        pRight->hide();
        pgInventory->hide();
        pOptions->hide();
        l_storeTabs(false);
        imDrop->hide();
        pcContents->setCurrentWidget(tsContents);
        break;
    case kPlaceable:
        pgInventory->hide();
        pOptions->hide();
        l_storeTabs(false);
        pcContents->setCurrentWidget(tsContents);
        break;
    default:
        // Every kind not named above lands here and gets the creature layout and the check of the
        // equipment list. The last test of this method still hides the creature options unless the
        // kind is exactly kCreature.
        pStoreOptions->hide();
        pCreatureOptions->show();
        l_storeTabs(false);
        // The editor shows and changes slots 0-17 of exactly 22: another list cannot be edited
        // safely, so the editor says so and changes nothing.
        // The working copy always gets 22 entries: the owner's list is the one to check.
        if (m_pOwnerContainer == nullptr || m_pOwnerContainer->m_lEquipped == nullptr ||
            m_pOwnerContainer->m_lEquipped->size() != static_cast<size_t>(TQDContainer::kEquipmentEntries)) {
            // This flag is what blocks the editor: exec, mbOkClick, mbRandomClick, DropOnBackpack
            // and DropOnSlot all ask it before they do anything.
            m_bUsable = false;
            mbOk->setEnabled(false);
            qdv::forms::CPrompter::Current().Show(
                this,
                QStringLiteral("Assertion failed: mp_Container->Equipped->Count == CINVENTORY_NUM_SLOTS + "
                               "CINVENTORY_NUM_CREATURE_SLOTS, file qdtInventory"),
                TavToQString(GetTlkString(kStrRefCaption)), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk,
                qdv::forms::Answer::kOk);
        }
        // RefreshSlotImages takes the picture of an empty slot from this array, so it must be
        // filled before slots are drawn.
        for (int32_t i = 0; i < kSlotImages; ++i) {
            m_emptySlotPictures[static_cast<size_t>(i)] = CResRef(kSlots[i].m_pPicture);
        }
        break;
    }
    // The cases for items and placeables do not set these two panels themselves; they are settled
    // here for all kinds.
    if (m_nKind != kStore) {
        pStoreOptions->hide();
    }
    if (m_nKind != kCreature) {
        pCreatureOptions->hide();
    }
}

// Replaces both trees by fresh copies of the main window's. The old nodes are deleted, so a node
// pointer taken before this call must not be used after it.
void TdlgInventory::CopyPalettes()
{
    tvItems->clear();
    tvCustomItems->clear();
    // Without a main window the palettes stay empty and the rest of the dialog works on.
    if (frmFrame == nullptr || frmFrame->fraPalettes == nullptr) {
        return;
    }
    auto l_copy = [](const QTreeWidget* a_pSource, QTreeWidget* a_pTarget) {
        if (a_pSource == nullptr) {
            return;
        }
        for (int i = 0; i < a_pSource->topLevelItemCount(); ++i) {
            // clone() takes the whole subtree along. The copy therefore has the same nodes in the
            // same order as the original, which EditPaletteItem depends on to find a node's
            // counterpart.
            a_pTarget->addTopLevelItem(a_pSource->topLevelItem(i)->clone());
        }
    };
    l_copy(frmFrame->fraPalettes->GetStandardTree(kItemResType), tvItems);
    l_copy(frmFrame->fraPalettes->GetCustomTree(kItemResType), tvCustomItems);
}

// ---- Entries ----

TQDItem* TdlgInventory::GetItemFromInventoryObject(const QDInventoryObjectRef* a_pEntry,
                                                   std::unique_ptr<TQDItemTemplate>& r_pLoaded) const
{
    // Finds the item behind an entry: its own instance, or else its blueprint, loaded into
    // r_pLoaded. The result belongs to the entry or to r_pLoaded, so the caller must keep both
    // alive while using it. Null means there is no entry, no blueprint name, or no such blueprint.
    if (a_pEntry == nullptr) {
        return nullptr;
    }
    if (a_pEntry->m_pInstance != nullptr) {
        return a_pEntry->m_pInstance.get();
    }
    if (a_pEntry->m_pResRef == nullptr || !ItemBlueprintExists(*a_pEntry->m_pResRef)) {
        return nullptr;
    }
    r_pLoaded = std::make_unique<TQDItemTemplate>();
    r_pLoaded->Load(a_pEntry->m_pResRef->GetResRefStr(), kNoResType);
    return r_pLoaded.get();
}

// Gives -1 both for no entry and for a blueprint that cannot be found. For entries that hold only
// a name, each call loads the blueprint again, so keep the result where it is needed more than
// once.
int32_t TdlgInventory::BaseItemOf(const QDInventoryObjectRef* a_pEntry) const
{
    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    const TQDItem* l_pItem = GetItemFromInventoryObject(a_pEntry, l_pLoaded);
    return l_pItem != nullptr ? l_pItem->BaseItem : -1;
}

// The same answer for a palette node, where no entry exists yet. The existence test comes first,
// so a stale name gives -1 and SlotAccepts then refuses it.
int32_t TdlgInventory::BaseItemOfBlueprint(const CResRef& a_cResRef) const
{
    if (!ItemBlueprintExists(a_cResRef)) {
        return -1;
    }
    TQDItemTemplate l_blueprint;
    l_blueprint.Load(a_cResRef.GetResRefStr(), kNoResType);
    return l_blueprint.BaseItem;
}

// Makes a loose entry that belongs to no list, for putting straight into a slot.
// AddBlueprintToContainer is the counterpart for containers, where room has to be found. The entry
// gets an instance or a name, never both, according to m_bInstance.
std::unique_ptr<QDInventoryObjectRef> TdlgInventory::NewEntryFromBlueprint(const CResRef& a_cResRef) const
{
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    if (m_bInstance) {
        TQDItemTemplate l_blueprint;
        l_blueprint.Load(a_cResRef.GetResRefStr(), kNoResType);
        // The cast gives the null pointer a type, which selects the constructor that takes a
        // scene. The item belongs to no scene while it is in an inventory.
        l_pEntry->m_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr), &l_blueprint);
    } else {
        l_pEntry->m_pResRef = std::make_unique<CResRef>(a_cResRef);
    }
    return l_pEntry;
}

// Returns the live list shown by a grid, not a copy. Row number and list index are the same, so
// every insertion or removal through this pointer has to be followed by RefreshGrid. Null means
// the grid has nothing behind it: no container, no store, a missing page, or a table that is not
// one of ours.
std::vector<std::unique_ptr<QDInventoryObjectRef>>* TdlgInventory::GridList(const QTableWidget* a_pGrid) const
{
    if (a_pGrid == dgBackpack) {
        return m_pContainer != nullptr ? m_pContainer->m_lItems.get() : nullptr;
    }
    for (int32_t i = 0; i < kPages; ++i) {
        if (StoreGrids[static_cast<size_t>(i)] == a_pGrid) {
            TQDContainer* l_pPage = PageContainer(i);
            return l_pPage != nullptr ? l_pPage->m_lItems.get() : nullptr;
        }
    }
    return nullptr;
}

// Null covers three cases: no store at all, a number outside the pages, and a page the store does
// not have.
TQDContainer* TdlgInventory::PageContainer(int32_t a_nPage) const
{
    if (m_pWorkStore == nullptr || a_nPage < 0 || a_nPage >= kPages) {
        return nullptr;
    }
    return m_pWorkStore->m_pStocks[a_nPage].get();
}

QTableWidget* TdlgInventory::PageGrid(int32_t a_nPage) const
{
    return a_nPage >= 0 && a_nPage < kPages ? StoreGrids[static_cast<size_t>(a_nPage)] : nullptr;
}

void TdlgInventory::RefreshGrid(QTableWidget* a_pGrid)
{
    // Rebuilds the grid from its list. Row n shows entry n, and one blank row follows the last
    // entry: three entries make four rows, with row 3 blank. The blank row has no entry, so
    // selecting it clears the selection.
    const auto* l_pList = GridList(a_pGrid);
    const int l_nEntries = l_pList != nullptr ? static_cast<int>(l_pList->size()) : 0;
    // Remembered now and put back at the end, because changing the number of rows can move the
    // current one.
    const int l_nCurrent = a_pGrid->currentRow();
    a_pGrid->setRowCount(l_nEntries + 1);
    a_pGrid->setColumnWidth(0, 84);
    // The name column gets what the icon column leaves, less 5 pixels: a grid 300 wide gives 300 -
    // 84 - 5 = 211. The lower bound keeps a very narrow grid from asking for a negative width.
    a_pGrid->setColumnWidth(1, std::max(0, a_pGrid->width() - 84 - 5));
    for (int l_nRow = 0; l_nRow <= l_nEntries; ++l_nRow) {
        auto* l_pIcon = new QTableWidgetItem();
        auto* l_pName = new QTableWidgetItem();
        if (l_nRow == l_nEntries) {
            a_pGrid->setItem(l_nRow, 0, l_pIcon);
            a_pGrid->setItem(l_nRow, 1, l_pName);
            a_pGrid->setRowHeight(l_nRow, a_pGrid->verticalHeader()->defaultSectionSize());
            continue;
        }
        const QDInventoryObjectRef* l_pEntry = (*l_pList)[static_cast<size_t>(l_nRow)].get();
        std::unique_ptr<TQDItemTemplate> l_pLoaded;
        const TQDItem* l_pItem = GetItemFromInventoryObject(l_pEntry, l_pLoaded);
        if (l_pItem == nullptr) {
            // A blueprint the resource manager lacks (a hak not loaded): kept, shown by its name.
            const CTavString l_sName =
                l_pEntry != nullptr && l_pEntry->m_pResRef != nullptr ? l_pEntry->m_pResRef->GetResRefStr() : CTavString();
            l_pName->setText(TavToQString(l_sName) + QStringLiteral(" (?)"));
            a_pGrid->setRowHeight(l_nRow, 42);
        } else {
            const CQDBaseItem* l_pBase = BaseItemRecord(l_pItem->BaseItem);
            // An icon takes 32 pixels for each inventory cell of height, plus 10 for spacing:
            // height 2 gives 74. An unknown base item counts as one cell and gives 42, the height
            // also used above for a missing blueprint.
            a_pGrid->setRowHeight(l_nRow, (l_pBase != nullptr ? l_pBase->m_nInvSlotHeight : 1) * 32 + 10);
            l_pName->setText(TavToQString(GetLocalizedText(l_pItem->LocalizedName)));
            QImage l_icon;
            ComposeItemIcon(*l_pItem, l_icon, m_cGender);
            if (!l_icon.isNull()) {
                l_pIcon->setData(Qt::DecorationRole, QPixmap::fromImage(l_icon));
            }
        }
        // The table takes ownership of both cells and deletes the ones they replace, so nothing is
        // freed here.
        a_pGrid->setItem(l_nRow, 0, l_pIcon);
        a_pGrid->setItem(l_nRow, 1, l_pName);
    }
    if (l_nCurrent >= 0) {
        // l_nEntries is the number of the blank row, the last one allowed. If the last of three
        // entries was removed, the old row 2 is now the blank row and becomes current.
        a_pGrid->setCurrentCell(std::min(l_nCurrent, l_nEntries), 0);
    }
}

// Makes a row current and shows its entry. Grid and selection panel are kept in step here, since
// moving the current cell alone does not change m_pSelected.
void TdlgInventory::SelectGridRow(QTableWidget* a_pGrid, int32_t a_nRow)
{
    const auto* l_pList = GridList(a_pGrid);
    if (a_nRow < 0 || a_nRow >= a_pGrid->rowCount()) {
        return;
    }
    a_pGrid->setCurrentCell(a_nRow, 0);
    QDInventoryObjectRef* l_pEntry = l_pList != nullptr && a_nRow < static_cast<int32_t>(l_pList->size())
                                         ? (*l_pList)[static_cast<size_t>(a_nRow)].get()
                                         : nullptr;
    // The -1 says the entry is in a list and not in a slot. On the blank row the entry is null,
    // which empties the panel.
    ShowSelection(l_pEntry, -1);
}

// The one place where a new entry becomes the selection. The entry must be owned by the working
// copy, because the option check boxes write through m_pSelected until the next selection. Null
// clears everything.
void TdlgInventory::ShowSelection(QDInventoryObjectRef* a_pEntry, int32_t a_nSlot)
{
    if (a_pEntry == nullptr) {
        m_pSelected = nullptr;
        m_nSelectedSlot = -1;
        ClearSelectionControls();
        return;
    }
    m_pSelected = a_pEntry;
    m_nSelectedSlot = a_nSlot;
    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    TQDItem* l_pItem = GetItemFromInventoryObject(a_pEntry, l_pLoaded);
    if (l_pItem != nullptr) {
        meSelectedName->setPlainText(TavToQString(GetLocalizedText(l_pItem->LocalizedName)));
    } else {
        // An entry whose blueprint is missing is shown by its resource name and can still be
        // selected and removed.
        meSelectedName->setPlainText(a_pEntry->m_pResRef != nullptr ? TavToQString(a_pEntry->m_pResRef->GetResRefStr())
                                                                    : QString());
    }
    if (m_nKind == kCreature) {
        // True for the standard slots and also for backpack entries, whose slot is -1. Items in
        // natural slots get both boxes locked.
        const bool l_bFlags = a_nSlot < kFirstNaturalSlot;
        cbDropable->setEnabled(l_bFlags);
        cbPickpocketable->setEnabled(l_bFlags);
        cbDropable->setChecked((a_pEntry->m_nFlags & QDInventoryObjectRef::kDroppable) != 0);
        cbPickpocketable->setChecked((a_pEntry->m_nFlags & QDInventoryObjectRef::kPickpocketable) != 0);
        if (l_pItem != nullptr && l_pItem->BaseItem == kUndroppableBaseItem) {
            // Selecting the entry is enough to change it. The flag has to be written by hand,
            // since setChecked does not run the click handler that normally stores it.
            a_pEntry->m_nFlags = static_cast<uint8_t>(a_pEntry->m_nFlags | QDInventoryObjectRef::kDroppable);
            cbDropable->setChecked(true);
            cbDropable->setEnabled(false);
        }
    } else if (m_nKind == kStore) {
        cbInfinite->setEnabled(true);
        cbInfinite->setChecked((a_pEntry->m_nFlags & QDInventoryObjectRef::kInfinite) != 0);
        // For an entry with an instance the loaded blueprint is null and ShowPrices uses the
        // instance. For a blueprint entry, passing it on saves loading it a second time.
        ShowPrices(false, l_pLoaded.get());
    }
}

// Touches the controls only. The caller resets m_pSelected, and the check boxes can be cleared
// here without altering an entry because their handler listens to user clicks.
void TdlgInventory::ClearSelectionControls()
{
    if (m_nKind == kCreature) {
        cbDropable->setChecked(false);
        cbPickpocketable->setChecked(false);
        cbDropable->setEnabled(false);
        cbPickpocketable->setEnabled(false);
    } else if (m_nKind == kStore) {
        cbInfinite->setChecked(false);
        cbInfinite->setEnabled(false);
    }
    meSelectedName->clear();
    if (m_nKind == kStore) {
        ShowPrices(true, nullptr);
    }
}

// Hands the entry over to the caller, who must put it somewhere: if the returned pointer is
// dropped, the item is gone. Null means the row has no entry, as with the blank last row.
std::unique_ptr<QDInventoryObjectRef> TdlgInventory::TakeFromBackpack(int32_t a_nRow)
{
    auto* l_pList = GridList(dgBackpack);
    if (l_pList == nullptr || a_nRow < 0 || a_nRow >= static_cast<int32_t>(l_pList->size())) {
        return nullptr;
    }
    // Moved out before the erase, which would otherwise destroy the entry together with its place
    // in the list.
    std::unique_ptr<QDInventoryObjectRef> l_pEntry = std::move((*l_pList)[static_cast<size_t>(a_nRow)]);
    l_pList->erase(l_pList->begin() + a_nRow);
    // The caller may discard the entry, so the check boxes must not keep a pointer to it.
    if (m_pSelected == l_pEntry.get()) {
        m_pSelected = nullptr;
    }
    RefreshGrid(dgBackpack);
    return l_pEntry;
}

// Opens the item dialog on an entry's own instance. For slots the grid and list are null, and the
// caller redraws the slot picture itself. Blueprint entries have nothing of their own to edit: the
// user gets a message and the blueprint is looked up in the palette.
void TdlgInventory::EditEntry(QTableWidget* a_pGrid, std::vector<std::unique_ptr<QDInventoryObjectRef>>* a_pList,
                              QDInventoryObjectRef* a_pEntry)
{
    if (!m_bInstance) {
        Warn(kStrRefBlueprintEntry, kStrRefBlueprintEntryCaption);
        if (a_pEntry != nullptr && a_pEntry->m_pResRef != nullptr && a_pEntry->m_pResRef->IsValid()) {
            SelectPaletteNode(*a_pEntry->m_pResRef);
        }
        return;
    }
    if (a_pEntry == nullptr || a_pEntry->m_pInstance == nullptr) {
        return;
    }
    // The length before the dialog opens. If it ends without being accepted, entries beyond this
    // count are removed again: with 4 before and 6 after, the last two go.
    const size_t l_nCount = a_pList != nullptr ? a_pList->size() : 0;
    TdlgItemEdit l_dialog(this, false, nullptr, a_pEntry->m_pInstance.get());
    l_dialog.SetInstanceMode(true);
    l_dialog.SetFolder(ModuleFolder());
    l_dialog.DisableComments();
    const int l_nResult = qdv::forms::CPrompter::Current().RunDialog(&l_dialog);
    if (a_pGrid != nullptr && a_pList != nullptr) {
        if (l_nResult != QDialog::Accepted) {
            // Entries the item dialog added are dropped again with its other changes.
            while (a_pList->size() > l_nCount) {
                // pop_back destroys the entry, so a selection pointing at it has to be dropped
                // first.
                if (m_pSelected == a_pList->back().get()) {
                    m_pSelected = nullptr;
                }
                a_pList->pop_back();
            }
        }
        // Done for either outcome, since row number and list index must agree again after the
        // removals above.
        RefreshGrid(a_pGrid);
    }
}

// Runs on OK only. The container goes back as a whole; the dropped items are added to what the
// owner's list already holds.
void TdlgInventory::WriteBackContainer()
{
    if (m_pContainer != nullptr && m_pOwnerContainer != nullptr) {
        m_pOwnerContainer->CopyAllFrom(*m_pContainer);
    }
    if (m_pOwnerDropped != nullptr) {
        for (const auto& l_pItem : m_dropped) {
            // The owner gets a new instance made from each dropped item, while m_dropped keeps its
            // own until the dialog is destroyed.
            m_pOwnerDropped->push_back(std::make_unique<TQDItemInstance>(l_pItem.get()));
        }
    }
}

// Only the stock of each page goes back, since the dialog reads the store's price settings but
// does not change them. As in the constructor, a page has to exist on both sides.
void TdlgInventory::WriteBackStore()
{
    if (m_pWorkStore == nullptr || m_pOwnerStore == nullptr) {
        return;
    }
    for (int32_t i = 0; i < kPages; ++i) {
        if (m_pOwnerStore->m_pStocks[i] != nullptr && m_pWorkStore->m_pStocks[i] != nullptr) {
            m_pOwnerStore->m_pStocks[i]->CopyAllFrom(*m_pWorkStore->m_pStocks[i]);
        }
    }
}

void TdlgInventory::mbOkClick()
{
    if (!m_bUsable) {
        return;
    }
    if (m_nKind == kStore) {
        WriteBackStore();
    } else {
        WriteBackContainer();
    }
    // Comes last so the owner already holds the new contents when exec returns Accepted to the
    // caller.
    accept();
}

// The random item templates of the working container; they reach the owner with the editor's OK.
void TdlgInventory::mbRandomClick()
{
    if (!m_bUsable || m_pContainer == nullptr) {
        return;
    }
    TdlgGeneratorChooser l_chooser(this, m_pContainer.get());
    qdv::forms::CPrompter::Current().RunDialog(&l_chooser);
}

// ---- Palette ----

void TdlgInventory::mbNewClick()
{
    TdlgItemWizard l_wizard(this, 255);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_wizard) != QDialog::Accepted) {
        return;
    }
    // The palette data below holds plain pointers to this name and to l_sName, so both locals have
    // to live until UpdateBlueprintNode returns.
    const CResRef l_cNew = l_wizard.ResRef;
    if (frmFrame != nullptr && frmFrame->fraPalettes != nullptr) {
        TQDCustomPaletteDataStruct l_data;
        CTavLocString l_sName;
        l_data.ResRef = &l_cNew;
        l_data.PaletteID = l_wizard.ProposedCategory;
        l_data.PaletteKind = kItemPaletteKind;
        l_data.ResType = kItemResType;
        l_data.Name = &l_sName;
        frmFrame->fraPalettes->UpdateBlueprintNode(&l_data);
    }
    // Copied only after the main palette knows the new blueprint; in the other order
    // SelectPaletteNode would not find its node.
    CopyPalettes();
    SelectPaletteNode(l_cNew);
    if (l_wizard.GetLaunchItemEditor()) {
        TdlgItemEdit l_editor(this, false, nullptr, nullptr);
        // This editor works on the blueprint by its name, not on an entry of the inventory, so
        // instance mode is off, the reverse of EditEntry.
        l_editor.SetInstanceMode(false);
        l_editor.SetFolder(ModuleFolder());
        l_editor.SetResRef(l_cNew, true);
        qdv::forms::CPrompter::Current().RunDialog(&l_editor);
    }
    if (frmFrame != nullptr) {
        frmFrame->RestoreIdleHandler();
    }
}

void TdlgInventory::miEditClick(bool a_bCopy)
{
    // The visible palette page decides which tree is meant, because each tree keeps a current node
    // of its own.
    QTreeWidget* l_pTree = pcPalettes->currentWidget() == tsCustomPalette ? tvCustomItems : tvItems;
    QTreeWidgetItem* l_pNode = l_pTree->currentItem();
    if (l_pNode == nullptr || !IsPaletteBlueprint(l_pNode)) {
        return;
    }
    // The blueprint named by OwnerResRef cannot be edited from inside this dialog. While
    // OwnerResRef is not valid the test is skipped.
    if (OwnerResRef.IsValid() && GetPaletteNodeResRef(l_pNode).IsEqual(OwnerResRef)) {
        Warn(kStrRefOwnBlueprint, kStrRefCaption);
        return;
    }
    EditPaletteItem(l_pNode, a_bCopy);
}

// The dialog shows clones, but EditBlueprint needs the node of the main window's tree. The
// counterpart is found by position, which works because CopyPalettes cloned the trees whole and in
// order.
void TdlgInventory::EditPaletteItem(QTreeWidgetItem* a_pNode, bool a_bCopy)
{
    if (frmFrame == nullptr || frmFrame->fraPalettes == nullptr || a_pNode == nullptr) {
        return;
    }
    const bool l_bCustom = a_pNode->treeWidget() == tvCustomItems;
    QTreeWidget* l_pMain = l_bCustom ? frmFrame->fraPalettes->GetCustomTree(kItemResType)
                                     : frmFrame->fraPalettes->GetStandardTree(kItemResType);
    if (l_pMain == nullptr) {
        return;
    }
    // The node with the same absolute index in the main window's tree.
    QTreeWidgetItemIterator l_here(a_pNode->treeWidget());
    // Counts the nodes ahead of the wanted one in tree order. For the fifth node the count is 4,
    // and the second iterator then makes four steps in the main tree.
    int l_nIndex = 0;
    for (; *l_here != nullptr && *l_here != a_pNode; ++l_here) {
        ++l_nIndex;
    }
    QTreeWidgetItemIterator l_there(l_pMain);
    for (int i = 0; i < l_nIndex && *l_there != nullptr; ++i) {
        ++l_there;
    }
    // The main tree has fewer nodes than the position asks for, so there is no counterpart to
    // edit.
    if (*l_there == nullptr) {
        return;
    }
    l_pMain->setCurrentItem(*l_there);
    const int l_nAnswer = frmFrame->EditBlueprint(*l_there, a_bCopy, false);
    // Read before CopyPalettes, which deletes a_pNode together with the rest of the old tree.
    const CResRef l_cEdited = GetPaletteNodeResRef(a_pNode);
    CopyPalettes();
    if (!l_bCustom && l_nAnswer == 1) {
        pcPalettes->setCurrentWidget(tsCustomPalette);
    }
    SelectPaletteNode(l_cEdited);
    frmFrame->RestoreIdleHandler();
}

// Searches the custom tree first, so a custom blueprint is preferred over a standard one of the
// same name. Switches to the page of the match; without a match the palette stays as it is.
void TdlgInventory::SelectPaletteNode(const CResRef& a_cResRef)
{
    for (QTreeWidget* l_pTree : {tvCustomItems, tvItems}) {
        for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
            if (IsPaletteBlueprint(*l_it) && GetPaletteNodeResRef(*l_it).IsEqual(a_cResRef)) {
                pcPalettes->setCurrentWidget(l_pTree == tvCustomItems ? tsCustomPalette : tsStandardPalette);
                l_pTree->setCurrentItem(*l_it);
                return;
            }
        }
    }
}

// A double click does the same as dropping the node on the contents grid; it does not equip.
void TdlgInventory::tvItemsDblClick(QTreeWidget* a_pTree)
{
    int32_t l_nType = 0;
    CResRef l_cResRef;
    // Category nodes and nodes of other resource types are turned down by IsPaletteSource. The
    // base item is looked up only after that, when the name is known to be valid.
    if (!IsPaletteSource(a_pTree, l_nType, l_cResRef) || IsPaletteOnlyBaseItem(BaseItemOfBlueprint(l_cResRef))) {
        return;
    }
    if (m_nKind == kStore) {
        DropOnStore(a_pTree);
    } else {
        DropOnBackpack(a_pTree);
    }
}

// ---- Sources ----

bool TdlgInventory::IsPaletteSource(QObject* a_pSource, int32_t& r_nResType, CResRef& r_cResRef) const
{
    // Says whether the source is one of the two palettes with an item blueprint as its current
    // node. The two results are filled before the type is checked, so they count only when the
    // answer is true.
    auto* l_pTree = qobject_cast<QTreeWidget*>(a_pSource);
    if (l_pTree == nullptr || (l_pTree != tvItems && l_pTree != tvCustomItems)) {
        return false;
    }
    QTreeWidgetItem* l_pNode = l_pTree->currentItem();
    if (l_pNode == nullptr || !IsPaletteBlueprint(l_pNode)) {
        return false;
    }
    r_nResType = GetPaletteNodeResType(l_pNode);
    r_cResRef = GetPaletteNodeResRef(l_pNode);
    return (r_nResType == kItemResType || r_nResType == kOldItemResType) && r_cResRef.IsValid();
}

// Asks for a real entry in the current row. A drag begun on the blank last row fails here and has
// no effect.
bool TdlgInventory::IsBackpackSource(QObject* a_pSource) const
{
    const auto* l_pList = GridList(dgBackpack);
    return a_pSource == dgBackpack && l_pList != nullptr && dgBackpack->currentRow() >= 0 &&
           dgBackpack->currentRow() < static_cast<int>(l_pList->size());
}

// r_nSlot is written in every case: -1 for something that is not a slot picture, and the slot's
// number even when the slot turns out to be empty.
bool TdlgInventory::IsSlotSource(QObject* a_pSource, int32_t& r_nSlot) const
{
    r_nSlot = SlotOfImage(a_pSource);
    return r_nSlot >= 0 && SlotEntry(r_nSlot) != nullptr;
}

// ---- Drops ----

bool TdlgInventory::AddBlueprintToContainer(TQDContainer& r_container, const CResRef& a_cResRef)
{
    // Adds a blueprint to a container in the form this dialog works with, an instance or a name,
    // and tells the user when there is no room. The grid is left alone, so callers refresh it
    // after a true result.
    bool l_bAdded = false;
    if (m_bInstance) {
        TQDItemTemplate l_blueprint;
        l_blueprint.Load(a_cResRef.GetResRefStr(), kNoResType);
        auto l_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr), &l_blueprint);
        // The pointer is passed by reference, so the container can take the item over. If it does
        // not, the item is freed when this block ends.
        l_bAdded = r_container.AddItemInstance(l_pInstance);
    } else {
        auto l_pName = std::make_unique<CResRef>(a_cResRef);
        l_bAdded = r_container.AddItemTemplate(l_pName);
    }
    if (!l_bAdded) {
        Warn(kStrRefNoRoom, kStrRefCaption);
    }
    return l_bAdded;
}

bool TdlgInventory::DropOnBackpack(QObject* a_pSource)
{
    // Takes palette nodes and standard slots as sources. A drag from the backpack onto itself
    // matches neither and returns false, so entries are not reordered this way.
    if (m_pContainer == nullptr || !m_bUsable) {
        return false;
    }
    int32_t l_nType = 0;
    CResRef l_cResRef;
    int32_t l_nSlot = -1;
    if (IsPaletteSource(a_pSource, l_nType, l_cResRef)) {
        if (IsPaletteOnlyBaseItem(BaseItemOfBlueprint(l_cResRef)) ||
            !AddBlueprintToContainer(*m_pContainer, l_cResRef)) {
            return false;
        }
        RefreshGrid(dgBackpack);
        // Selects the last row on the understanding that a container appends what it is given.
        SelectGridRow(dgBackpack, static_cast<int32_t>(m_pContainer->m_lItems->size()) - 1);
        return true;
    }
    // An item in a natural slot does not go to the backpack; it can be moved to another slot that
    // accepts it or thrown into the trash.
    if (IsSlotSource(a_pSource, l_nSlot) && l_nSlot < kFirstNaturalSlot) {
        return UnequipToBackpack(l_nSlot);
    }
    return false;
}

// Moves an entry into the backpack if there is room. On false the caller still owns the entry and
// has to put it back where it came from; no message is shown here, and the grid is not refreshed.
bool TdlgInventory::PlaceInBackpack(std::unique_ptr<QDInventoryObjectRef>& r_pEntry)
{
    if (r_pEntry == nullptr || m_pContainer == nullptr) {
        return false;
    }
    // The position is saved because a failed PlaceRef may have altered it, and the entry should
    // return to its old place unchanged.
    const int16_t l_nX = r_pEntry->m_nX;
    const int16_t l_nY = r_pEntry->m_nY;
    if (!m_pContainer->PlaceRef(r_pEntry, m_bInstance)) {
        r_pEntry->m_nX = l_nX;
        r_pEntry->m_nY = l_nY;
        return false;
    }
    // The entry now belongs to the list and r_pEntry can no longer be used, so it is reached
    // through the end of the list.
    QDInventoryObjectRef* l_pPlaced = m_pContainer->m_lItems->back().get();
    if (l_pPlaced->m_pInstance != nullptr) {
        // The model built while the item was equipped is not needed in the backpack.
        delete l_pPlaced->m_pInstance->m_pModel;
        // Cleared because the instance lives on and must not keep a pointer to the deleted model.
        l_pPlaced->m_pInstance->m_pModel = nullptr;
    }
    return true;
}

bool TdlgInventory::UnequipToBackpack(int32_t a_nSlot)
{
    // Natural slots are excluded here as well, so this also holds for callers that do not check
    // the slot themselves.
    if (a_nSlot < 0 || a_nSlot >= kFirstNaturalSlot || SlotEntry(a_nSlot) == nullptr) {
        return false;
    }
    // An entry has a single owner, so it leaves the slot before the backpack is tried, and is put
    // back below if that fails.
    std::unique_ptr<QDInventoryObjectRef> l_pEntry = TakeFromSlot(a_nSlot);
    if (!PlaceInBackpack(l_pEntry)) {
        (*m_pContainer->m_lEquipped)[static_cast<size_t>(a_nSlot)] = std::move(l_pEntry);
        RefreshSlotImages(a_nSlot, a_nSlot + 1);
        return false;
    }
    RefreshGrid(dgBackpack);
    SelectGridRow(dgBackpack, static_cast<int32_t>(m_pContainer->m_lItems->size()) - 1);
    // With the right hand empty, the left-hand item is offered to it. EquipFromSlot takes it out
    // first, so CheckHands sees two empty hands: an off-hand item is sent back to the left,
    // another one moves to the right. If the right slot does not accept the item, nothing changes.
    if (m_bInstance && a_nSlot == kRightHand && SlotEntry(kLeftHand) != nullptr) {
        EquipFromSlot(SlotImages[kRightHand], kLeftHand);
    }
    return true;
}

bool TdlgInventory::DropOnStore(QObject* a_pSource)
{
    int32_t l_nType = 0;
    CResRef l_cResRef;
    if (m_pWorkStore == nullptr || !IsPaletteSource(a_pSource, l_nType, l_cResRef)) {
        return false;
    }
    const int32_t l_nBaseItem = BaseItemOfBlueprint(l_cResRef);
    const CQDBaseItem* l_pBase = BaseItemRecord(l_nBaseItem);
    // The page follows from the item's base item, not from the grid it was dropped on. An unknown
    // base item gives -1 and ends in the message below.
    const int32_t l_nPage = l_pBase != nullptr ? l_pBase->m_nStorePanel : -1;
    if (l_nPage < 0 || l_nPage >= kPages || PageContainer(l_nPage) == nullptr) {
        // The five pages are all there is: an item whose base item names none has no place.
        qdv::forms::CPrompter::Current().Show(
            this, QStringLiteral("Base item %1 names no store page (StorePanel %2).").arg(l_nBaseItem).arg(l_nPage),
            TavToQString(GetTlkString(kStrRefCaption)), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk,
            qdv::forms::Answer::kOk);
        return false;
    }
    // Switching the tab first runs pcContentsChange, which selects that page's old current entry;
    // the new entry is selected afterwards and so has the last word.
    pcContents->setCurrentWidget(StorePages[static_cast<size_t>(l_nPage)]);
    TQDContainer* l_pPage = PageContainer(l_nPage);
    if (!AddBlueprintToContainer(*l_pPage, l_cResRef)) {
        return false;
    }
    QTableWidget* l_pGrid = PageGrid(l_nPage);
    RefreshGrid(l_pGrid);
    SelectGridRow(l_pGrid, static_cast<int32_t>(l_pPage->m_lItems->size()) - 1);
    return true;
}

// Destroys the entry of the current row without looking at m_pSelected, so the caller has to reset
// the selection straight away, as DropOnTrash does.
void TdlgInventory::DeleteFromGrid(QTableWidget* a_pGrid)
{
    auto* l_pList = GridList(a_pGrid);
    const int l_nRow = a_pGrid->currentRow();
    if (l_pList == nullptr || l_nRow < 0 || l_nRow >= static_cast<int>(l_pList->size())) {
        return;
    }
    l_pList->erase(l_pList->begin() + l_nRow);
    RefreshGrid(a_pGrid);
}

bool TdlgInventory::DropOnTrash(QObject* a_pSource)
{
    int32_t l_nSlot = -1;
    // Palette nodes are blueprints and not part of the inventory, so they cannot be thrown away
    // here.
    if (a_pSource == tvItems || a_pSource == tvCustomItems) {
        return false;
    }
    if (auto* l_pGrid = qobject_cast<QTableWidget*>(a_pSource); l_pGrid != nullptr && GridList(l_pGrid) != nullptr) {
        DeleteFromGrid(l_pGrid);
    } else if (IsSlotSource(a_pSource, l_nSlot)) {
        // The returned pointer is not kept, and that is what destroys the entry.
        TakeFromSlot(l_nSlot);
    } else {
        return false;
    }
    // Reset here for both kinds of source, since the destroyed entry may be the selected one and
    // the check boxes would still write to it.
    m_pSelected = nullptr;
    m_nSelectedSlot = -1;
    ClearSelectionControls();
    return true;
}

void TdlgInventory::DropToGround()
{
    // Only instances can be dropped, because a blueprint entry is just a name. The second test
    // makes sure the current row holds an entry, which the unchecked index below relies on.
    if (!m_bInstance || !IsBackpackSource(dgBackpack)) {
        return;
    }
    auto* l_pList = GridList(dgBackpack);
    const int l_nRow = dgBackpack->currentRow();
    QDInventoryObjectRef* l_pEntry = (*l_pList)[static_cast<size_t>(l_nRow)].get();
    if (l_pEntry->m_pInstance != nullptr) {
        // Copied before the erase below destroys the original. The copy waits in m_dropped and
        // reaches the owner only on OK.
        m_dropped.push_back(std::make_unique<TQDItemInstance>(l_pEntry->m_pInstance.get()));
    }
    if (m_pSelected == l_pEntry) {
        m_pSelected = nullptr;
    }
    l_pList->erase(l_pList->begin() + l_nRow);
    RefreshGrid(dgBackpack);
    // Keeps the same row, or the last entry if the row was at the end: dropping row 2 of three
    // entries leaves two, so min(2, 1) = 1 is selected.
    const int l_nCurrent = std::min(l_nRow, std::max(0, static_cast<int>(l_pList->size()) - 1));
    if (!l_pList->empty()) {
        SelectGridRow(dgBackpack, l_nCurrent);
    } else {
        ShowSelection(nullptr, -1);
    }
}

bool TdlgInventory::DropOnSlot(QWidget* a_pImage, QObject* a_pSource)
{
    int32_t l_nType = 0;
    CResRef l_cResRef;
    int32_t l_nSlot = -1;
    // Slots are live only for creatures with a usable equipment list. The equip methods below
    // index that list without testing its size again.
    if (m_nKind != kCreature || !m_bUsable) {
        return false;
    }
    if (IsPaletteSource(a_pSource, l_nType, l_cResRef)) {
        return EquipFromPalette(a_pImage, l_cResRef, l_nType);
    }
    if (IsBackpackSource(a_pSource)) {
        return EquipFromBackpack(a_pImage);
    }
    if (IsSlotSource(a_pSource, l_nSlot)) {
        return EquipFromSlot(a_pImage, l_nSlot);
    }
    return false;
}

// ---- Equipment ----

int32_t TdlgInventory::SlotOfImage(const QObject* a_pControl) const
{
    for (int32_t i = 0; i < kSlotImages; ++i) {
        if (SlotImages[static_cast<size_t>(i)] == a_pControl) {
            return i;
        }
    }
    return -1;
}

// Tests an item against the slot of a picture. r_pSlot is filled even when the answer is no, and
// stays a proposal: CheckEquip can still turn it into the other hand.
bool TdlgInventory::SlotAccepts(const QObject* a_pImage, int32_t a_nBaseItem, int32_t* r_pSlot) const
{
    const int32_t l_nSlot = SlotOfImage(a_pImage);
    if (r_pSlot != nullptr) {
        *r_pSlot = l_nSlot;
    }
    const CQDBaseItem* l_pBase = BaseItemRecord(a_nBaseItem);
    // Bit n stands for slot n, so slot 0 is tested with 1 and slot 5 with 32. An unknown base item
    // fits nowhere.
    return l_nSlot >= 0 && l_pBase != nullptr && (l_pBase->m_nEquipableSlots & (1u << l_nSlot)) != 0;
}

// Null stands for an empty slot and also for a missing container, a missing list or a number out
// of range, so callers can ask for a slot without checking it first.
const QDInventoryObjectRef* TdlgInventory::SlotEntry(int32_t a_nSlot) const
{
    if (m_pContainer == nullptr || m_pContainer->m_lEquipped == nullptr || a_nSlot < 0 ||
        a_nSlot >= static_cast<int32_t>(m_pContainer->m_lEquipped->size())) {
        return nullptr;
    }
    return (*m_pContainer->m_lEquipped)[static_cast<size_t>(a_nSlot)].get();
}

// Empties a slot and makes the caller owner of the entry; discarding the result destroys the item.
// An empty slot gives null and is not redrawn.
std::unique_ptr<QDInventoryObjectRef> TdlgInventory::TakeFromSlot(int32_t a_nSlot)
{
    if (SlotEntry(a_nSlot) == nullptr) {
        return nullptr;
    }
    // The move leaves a null in the list. Nothing is erased, because the position in the list is
    // the slot number and the length has to stay the same.
    std::unique_ptr<QDInventoryObjectRef> l_pEntry = std::move((*m_pContainer->m_lEquipped)[static_cast<size_t>(a_nSlot)]);
    if (m_pSelected == l_pEntry.get()) {
        m_nSelectedSlot = -1;
    }
    RefreshSlotImages(a_nSlot, a_nSlot + 1);
    return l_pEntry;
}

// Judges without moving anything. r_nSlot goes in as the slot the user aimed at and can come back
// as the other hand, so callers must go on with the returned value. The entry has to be out of its
// old slot already, or it would count as an occupant itself.
int32_t TdlgInventory::CheckEquip(const QDInventoryObjectRef* a_pEntry, int32_t& r_nSlot)
{
    if (a_pEntry == nullptr) {
        return kRefused;
    }
    const int32_t l_nBaseItem = BaseItemOf(a_pEntry);
    int32_t l_nVerdict = kRefused;
    // These three base items are judged by CheckShield only when aimed at the left hand, and that
    // method keeps the slot. Aimed anywhere else they go through CheckHands like other items.
    if (r_nSlot == kLeftHand && IsOneOf(l_nBaseItem, {14, 56, 57})) {
        l_nVerdict = CheckShield(l_nBaseItem);
    } else {
        l_nVerdict = CheckHands(l_nBaseItem, r_nSlot);
    }
    // A refused item needs no feat: the question would only grant a feat for nothing.
    if (FeatListGiven && l_nVerdict != kRefused) {
        // Runs after the size and hand rules and can only keep the verdict or turn it into a
        // refusal.
        l_nVerdict = CheckFeats(a_pEntry, l_nBaseItem, l_nVerdict);
    }
    return l_nVerdict;
}

// Rules for the two hands. The verdict says how much has to move: nothing (kIntoFreeSlot), the
// occupant of r_nSlot (kDisplaceOccupant), or both hands (kEmptyHands). Slots other than the hands
// are decided by whether they are occupied.
int32_t TdlgInventory::CheckHands(int32_t a_nBaseItem, int32_t& r_nSlot)
{
    if (r_nSlot != kRightHand && r_nSlot != kLeftHand) {
        return SlotEntry(r_nSlot) == nullptr ? kIntoFreeSlot : kDisplaceOccupant;
    }
    const CQDBaseItem* l_pD = BaseItemRecord(a_nBaseItem);
    const int32_t l_nR = SlotEntry(kRightHand) != nullptr ? BaseItemOf(SlotEntry(kRightHand)) : -1;
    const int32_t l_nL = SlotEntry(kLeftHand) != nullptr ? BaseItemOf(SlotEntry(kLeftHand)) : -1;
    const CQDBaseItem* l_pR = BaseItemRecord(l_nR);
    const CQDBaseItem* l_pL = BaseItemRecord(l_nL);
    // Occupied is tracked apart from the base item, because an entry whose blueprint is missing
    // also has base item -1 and yet fills its hand.
    const bool l_bRight = SlotEntry(kRightHand) != nullptr;
    const bool l_bLeft = SlotEntry(kLeftHand) != nullptr;
    // 1.
    m_nDifference = (l_pD != nullptr ? l_pD->m_nWeaponSize : 0) - SizeCategory;
    // The difference may run from -2 to 1. With a SizeCategory of 3, weapon sizes 1 to 4 pass,
    // while 0 and 5 are refused with a message.
    if (m_nDifference > 1 || m_nDifference < -2) {
        Warn(kStrRefWeaponSize, kStrRefCaption);
        return kRefused;
    }
    // Recognizes items meant for the left hand. An unknown item is not one of them.
    auto l_offHand = [](const CQDBaseItem* a_pItem) {
        return a_pItem != nullptr && (a_pItem->m_nWeaponWield == 7 || a_pItem->m_nWeaponType == 0);
    };
    const int32_t l_nRightDifference = (l_pR != nullptr ? l_pR->m_nWeaponSize : 0) - SizeCategory;
    // Ranged weapons and weapons larger than the creature count as large, and the rules below
    // generally give them both hands.
    const bool l_bLargeD = (l_pD != nullptr && l_pD->m_nWeaponRanged > 0) || m_nDifference > 0;
    const bool l_bLargeR = (l_pR != nullptr && l_pR->m_nWeaponRanged > 0) || l_nRightDifference > 0;
    const bool l_bPole = IsOneOf(a_nBaseItem, {4, 35, 47});
    // These two base items are the exception among large weapons: the rules below let them share
    // the hands with an off-hand item.
    const bool l_bSling = IsOneOf(a_nBaseItem, {59, 61});
    // 2.
    if (!l_bRight && !l_bLeft) {
        // With both hands empty the aimed slot is ignored: an ordinary weapon dropped on the left
        // picture still goes to the right hand.
        r_nSlot = l_offHand(l_pD) ? kLeftHand : kRightHand;
        return kIntoFreeSlot;
    }
    // 3.
    if (l_bRight && !l_bLeft) {
        if (l_bPole || l_bLargeD) {
            // The left hand is empty in this case, so replacing the right-hand item is enough even
            // for a weapon that takes both hands.
            r_nSlot = kRightHand;
            return kDisplaceOccupant;
        }
        if (l_pD != nullptr && l_pD->m_nWeaponType == 0) {
            r_nSlot = kLeftHand;
            // An item of weapon type 0 goes to the left hand, but a right-hand weapon that is too
            // large or ranged needs that hand. Both hands are then emptied first, except when the
            // right hand holds base item 59 or 61.
            if (l_nRightDifference > 0) {
                return kEmptyHands;
            }
            if (l_pR != nullptr && l_pR->m_nWeaponRanged > 0) {
                return IsOneOf(l_nR, {59, 61}) ? kIntoFreeSlot : kEmptyHands;
            }
            return kIntoFreeSlot;
        }
        // A large weapon in the right hand leaves no room for a second one, so the new weapon
        // replaces it whichever hand was aimed at.
        if (l_bLargeR) {
            r_nSlot = kRightHand;
            return kDisplaceOccupant;
        }
        // Two ordinary weapons: the aim counts. On the left picture the new one joins the old; on
        // the right picture it replaces it.
        return r_nSlot == kLeftHand ? kIntoFreeSlot : kDisplaceOccupant;
    }
    // 4.
    if (!l_bRight && l_bLeft) {
        // Only the left hand is full here, so another off-hand item swaps with its occupant.
        if (l_offHand(l_pD)) {
            r_nSlot = kLeftHand;
            return kDisplaceOccupant;
        }
        r_nSlot = kRightHand;
        if (l_bLargeD) {
            // A large weapon also needs the occupied left hand, so both are emptied; base items 59
            // and 61 leave the left-hand item where it is.
            return l_bSling ? kIntoFreeSlot : kEmptyHands;
        }
        return kIntoFreeSlot;
    }
    // 5.
    if (l_bPole) {
        r_nSlot = kRightHand;
        // With both hands full, these base items displace only the right-hand item, unless they
        // are larger than the creature; then the left hand is cleared too.
        return m_nDifference > 0 ? kEmptyHands : kDisplaceOccupant;
    }
    if (l_bLargeD) {
        r_nSlot = kRightHand;
        // Base items 59 and 61 can stay beside an off-hand item, so only the right hand changes.
        // Next to a second weapon, or for other large weapons, both hands are emptied.
        return l_bSling && l_offHand(l_pL) ? kDisplaceOccupant : kEmptyHands;
    }
    if (l_offHand(l_pD)) {
        r_nSlot = kLeftHand;
    }
    // An ordinary weapon keeps the hand the user aimed at and swaps with what is there; an
    // off-hand item was sent to the left just above.
    return kDisplaceOccupant;
}

int32_t TdlgInventory::CheckShield(int32_t a_nBaseItem)
{
    // Base item 57 is too large for creatures of SizeCategory 1 and 2 and is refused, whatever the
    // hands hold.
    if (a_nBaseItem == 57 && (SizeCategory == 1 || SizeCategory == 2)) {
        Warn(kStrRefWeaponSize, kStrRefCaption);
        return kRefused;
    }
    if (SlotEntry(kRightHand) != nullptr) {
        const int32_t l_nR = BaseItemOf(SlotEntry(kRightHand));
        const CQDBaseItem* l_pR = BaseItemRecord(l_nR);
        // A right-hand weapon larger than the creature, or one of the listed base items, leaves no
        // hand for this item, so both hands have to be emptied first. A right-hand entry with a
        // missing blueprint does not count as such a weapon.
        if ((l_pR != nullptr && l_pR->m_nWeaponSize > SizeCategory) || IsOneOf(l_nR, {6, 7, 8, 11, 31})) {
            return kEmptyHands;
        }
    }
    return SlotEntry(kLeftHand) != nullptr ? kDisplaceOccupant : kIntoFreeSlot;
}

// Having any one of the candidate feats is enough. If the creature has none of them, the user can
// add one or give up the item; the verdict itself is passed through unchanged.
int32_t TdlgInventory::CheckFeats(const QDInventoryObjectRef* a_pEntry, int32_t a_nBaseItem, int32_t a_nVerdict)
{
    std::vector<uint16_t> l_candidates;
    const CQDBaseItem* l_pBase = BaseItemRecord(a_nBaseItem);
    if (l_pBase != nullptr) {
        for (uint8_t i = 0; i < l_pBase->m_nRequiredFeatCount; ++i) {
            l_candidates.push_back(l_pBase->GetRequiredFeat(i));
        }
    }
    // Base item 16 without listed feats takes its requirement from the armor's base armor class: 6
    // and more asks for feat 2, 4 or 5 for feat 4, 1 to 3 for feat 3, and 0 for none. An armor
    // with base class 5 thus needs feat 4.
    if (l_candidates.empty() && a_nBaseItem == 16) {
        std::unique_ptr<TQDItemTemplate> l_pLoaded;
        const TQDItem* l_pItem = GetItemFromInventoryObject(a_pEntry, l_pLoaded);
        const int32_t l_nArmorClass = l_pItem != nullptr ? l_pItem->GetArmorBaseAC() : 0;
        if (l_nArmorClass >= 6) {
            l_candidates.push_back(2);
        } else if (l_nArmorClass >= 4) {
            l_candidates.push_back(4);
        } else if (l_nArmorClass >= 1) {
            l_candidates.push_back(3);
        }
    }
    if (l_candidates.empty()) {
        return a_nVerdict;
    }
    for (uint16_t l_nFeat : l_candidates) {
        if (std::find(FeatIds.begin(), FeatIds.end(), l_nFeat) != FeatIds.end()) {
            return a_nVerdict;
        }
    }
    CTavString l_sNames;
    for (uint16_t l_nFeat : l_candidates) {
        // Each name gets a line of its own, and the leading break separates the list from the
        // sentence it is inserted into.
        l_sNames = l_sNames + "\n" + FeatName(l_nFeat);
    }
    const CTavString l_sText = FormatTlkString(kStrRefFeats, l_sNames);
    // Without a text there is no question to put to the user, so the item is refused.
    if (l_sText.IsEmpty()) {
        return kRefused;
    }
    if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(l_sText), TavToQString(GetTlkString(kStrRefCaption)),
                                                qdv::forms::Icon::kQuestion, qdv::forms::Answer::kYes)) {
        return kRefused;
    }
    // Yes adds the first candidate to the dialog's feat list, so the next item that needs it
    // passes without a question.
    FeatIds.push_back(l_candidates.front());
    return a_nVerdict;
}

bool TdlgInventory::ApplyEquipVerdict(std::unique_ptr<QDInventoryObjectRef>& r_pEntry, int32_t a_nSlot,
                                      int32_t a_nVerdict)
{
    // Carries out a verdict of CheckEquip. On true the slot owns the entry and r_pEntry is empty;
    // on false the entry is still in r_pEntry and the caller has to return it to its source.
    if (r_pEntry == nullptr || a_nSlot < 0 || a_nSlot >= kSlotImages) {
        return false;
    }
    if (a_nVerdict == kIntoFreeSlot || a_nVerdict == kDisplaceOccupant) {
        // Creatures of kind 'L' can use the right hand only while the left is empty and the weapon
        // is no larger than they are. m_nDifference belongs to this item here: a right-hand slot
        // always comes from CheckHands, which sets the value.
        if (ModelKind == 'L' && a_nSlot == kRightHand && (SlotEntry(kLeftHand) != nullptr || m_nDifference > 0)) {
            return false;
        }
        return PutInSlot(r_pEntry, a_nSlot);
    }
    if (a_nVerdict != kEmptyHands) {
        return false;
    }
    // Emptying both hands is not a rule of 'L' creatures: the entry stays where it came from.
    if (ModelKind == 'L') {
        return false;
    }
    // Recorded beforehand because l_pRight becomes null once the entry is in the backpack, and the
    // pointer could then not tell a moved item from an empty hand.
    const bool l_bHadRight = SlotEntry(kRightHand) != nullptr;
    std::unique_ptr<QDInventoryObjectRef> l_pRight = TakeFromSlot(kRightHand);
    const bool l_bRightMoved = l_pRight == nullptr || PlaceInBackpack(l_pRight);
    std::unique_ptr<QDInventoryObjectRef> l_pLeft;
    bool l_bLeftMoved = false;
    // The left hand is left alone if the right one found no room, which keeps the way back short.
    if (l_bRightMoved) {
        l_pLeft = TakeFromSlot(kLeftHand);
        l_bLeftMoved = l_pLeft == nullptr || PlaceInBackpack(l_pLeft);
    }
    if (l_bRightMoved && l_bLeftMoved) {
        RefreshGrid(dgBackpack);
        // Both hands are empty by now, so PutInSlot has nothing to displace in either of them.
        return PutInSlot(r_pEntry, a_nSlot);
    }
    // Back as they were: the right hand's entry, when it moved, is the backpack's last one.
    auto& r_items = *m_pContainer->m_lItems;
    auto& r_equipped = *m_pContainer->m_lEquipped;
    // Still set only if the left entry found no room; a placed entry has left this pointer.
    if (l_pLeft != nullptr) {
        r_equipped[kLeftHand] = std::move(l_pLeft);
    }
    // Reached after the right entry was placed and the left one was not. Nothing was added behind
    // it, so the last backpack entry is the one to take back.
    if (l_bHadRight && l_bRightMoved && !r_items.empty()) {
        r_equipped[kRightHand] = std::move(r_items.back());
        r_items.pop_back();
    } else if (l_pRight != nullptr) {
        r_equipped[kRightHand] = std::move(l_pRight);
    }
    RefreshSlotImages(kRightHand, kLeftHand + 1);
    RefreshGrid(dgBackpack);
    Warn(kStrRefNoRoom, kStrRefCaption);
    return false;
}

bool TdlgInventory::PutInSlot(std::unique_ptr<QDInventoryObjectRef>& r_pEntry, int32_t a_nSlot)
{
    auto& r_equipped = *m_pContainer->m_lEquipped;
    // The occupant is moved out before the new entry goes in. When the new entry came from the
    // backpack it has already been taken from there, so its room is available for the occupant.
    std::unique_ptr<QDInventoryObjectRef> l_pOccupant = TakeFromSlot(a_nSlot);
    if (l_pOccupant != nullptr && a_nSlot < kFirstNaturalSlot) {
        if (!PlaceInBackpack(l_pOccupant)) {
            // No room: the occupant returns to its slot and r_pEntry is untouched, so the caller
            // can put the new item back as well.
            r_equipped[static_cast<size_t>(a_nSlot)] = std::move(l_pOccupant);
            RefreshSlotImages(a_nSlot, a_nSlot + 1);
            Warn(kStrRefNoRoom, kStrRefCaption);
            return false;
        }
        RefreshGrid(dgBackpack);
    }
    // A natural slot's occupant is discarded with l_pOccupant.
    r_equipped[static_cast<size_t>(a_nSlot)] = std::move(r_pEntry);
    RefreshSlotImages(a_nSlot, a_nSlot + 1);
    return true;
}

bool TdlgInventory::EquipFromPalette(QWidget* a_pImage, const CResRef& a_cResRef, int32_t /*a_nResType*/)
{
    int32_t l_nSlot = -1;
    if (!SlotAccepts(a_pImage, BaseItemOfBlueprint(a_cResRef), &l_nSlot)) {
        return false;
    }
    // The new entry belongs to nothing yet. If it is refused it simply disappears with this
    // variable, and nothing has to be restored.
    std::unique_ptr<QDInventoryObjectRef> l_pEntry = NewEntryFromBlueprint(a_cResRef);
    const int32_t l_nVerdict = CheckEquip(l_pEntry.get(), l_nSlot);
    // Kept because l_pEntry is empty after a successful move; the entry itself stays at the same
    // address inside the equipped list.
    QDInventoryObjectRef* l_pPut = l_pEntry.get();
    if (!ApplyEquipVerdict(l_pEntry, l_nSlot, l_nVerdict)) {
        return false;
    }
    ShowSelection(l_pPut, l_nSlot);
    pgInventory->setFocus();
    return true;
}

bool TdlgInventory::EquipFromBackpack(QWidget* a_pImage)
{
    if (!IsBackpackSource(dgBackpack)) {
        return false;
    }
    const int32_t l_nRow = dgBackpack->currentRow();
    // Taken out before the check, so an occupant sent to the backpack can use the freed room. A
    // failure below has to put the entry back.
    std::unique_ptr<QDInventoryObjectRef> l_pEntry = TakeFromBackpack(l_nRow);
    int32_t l_nSlot = -1;
    bool l_bDone = false;
    QDInventoryObjectRef* l_pPut = l_pEntry.get();
    if (SlotAccepts(a_pImage, BaseItemOf(l_pEntry.get()), &l_nSlot)) {
        const int32_t l_nVerdict = CheckEquip(l_pEntry.get(), l_nSlot);
        l_bDone = ApplyEquipVerdict(l_pEntry, l_nSlot, l_nVerdict);
    }
    if (!l_bDone) {
        auto& r_items = *m_pContainer->m_lItems;
        // Back to its old row: with row 2 of five entries the list now has four, and inserting at
        // 2 restores the order. The bound keeps the position within the list.
        const size_t l_nAt = std::min(static_cast<size_t>(l_nRow), r_items.size());
        r_items.insert(r_items.begin() + static_cast<std::ptrdiff_t>(l_nAt), std::move(l_pEntry));
        RefreshGrid(dgBackpack);
        SelectGridRow(dgBackpack, static_cast<int32_t>(l_nAt));
        return false;
    }
    RefreshGrid(dgBackpack);
    ShowSelection(l_pPut, l_nSlot);
    return true;
}

bool TdlgInventory::EquipFromSlot(QWidget* a_pImage, int32_t a_nSourceSlot)
{
    const QDInventoryObjectRef* l_pSource = SlotEntry(a_nSourceSlot);
    int32_t l_nSlot = -1;
    // The picture is tested while the item is still in its slot, so a refusal at this point needs
    // no restoring.
    if (l_pSource == nullptr || !SlotAccepts(a_pImage, BaseItemOf(l_pSource), &l_nSlot)) {
        return false;
    }
    // Taken out before CheckEquip, so the hand it comes from counts as empty. This also lets an
    // item be dropped back on its own slot.
    std::unique_ptr<QDInventoryObjectRef> l_pEntry = TakeFromSlot(a_nSourceSlot);
    QDInventoryObjectRef* l_pPut = l_pEntry.get();
    const int32_t l_nVerdict = CheckEquip(l_pEntry.get(), l_nSlot);
    if (!ApplyEquipVerdict(l_pEntry, l_nSlot, l_nVerdict)) {
        (*m_pContainer->m_lEquipped)[static_cast<size_t>(a_nSourceSlot)] = std::move(l_pEntry);
        RefreshSlotImages(a_nSourceSlot, a_nSourceSlot + 1);
        return false;
    }
    ShowSelection(l_pPut, l_nSlot);
    return true;
}

// Redraws the slots from a_nFirst up to but not including a_nEnd, so callers pass n and n + 1 for
// a single slot. Numbers beyond the slot pictures are cut off.
void TdlgInventory::RefreshSlotImages(int32_t a_nFirst, int32_t a_nEnd)
{
    for (int32_t i = std::max(0, a_nFirst); i < std::min(a_nEnd, kSlotImages); ++i) {
        QLabel* l_pImage = SlotImages[static_cast<size_t>(i)];
        // The right hand and the natural slots change height with their state: 160 pixels when
        // filled and 256 when empty, and for the last slot 96 and 128. The other pictures keep the
        // height the layout gives them.
        const bool l_bTall = i == kRightHand || (i >= kFirstNaturalSlot && i < kSlotImages - 1);
        const bool l_bHide = i == kSlotImages - 1;
        const QDInventoryObjectRef* l_pEntry = SlotEntry(i);
        QImage l_picture;
        if (l_pEntry != nullptr) {
            std::unique_ptr<TQDItemTemplate> l_pLoaded;
            const TQDItem* l_pItem = GetItemFromInventoryObject(l_pEntry, l_pLoaded);
            if (l_pItem != nullptr) {
                ComposeItemIcon(*l_pItem, l_picture, m_cGender);
            }
            l_pImage->setToolTip(l_pItem != nullptr ? TavToQString(GetLocalizedText(l_pItem->LocalizedName))
                                                    : QString());
            if (l_bTall) {
                l_pImage->setFixedHeight(160);
            } else if (l_bHide) {
                l_pImage->setFixedHeight(96);
            }
        } else {
            l_picture = LoadTgaBitmap(0, 0, m_emptySlotPictures[static_cast<size_t>(i)].GetResRefStr());
            if (l_bTall) {
                l_pImage->setFixedHeight(256);
            } else if (l_bHide) {
                l_pImage->setFixedHeight(128);
            }
        }
        if (l_picture.isNull()) {
            // Without an icon or empty-slot picture the label is cleared, or it would go on
            // showing the previous item.
            l_pImage->clear();
        } else {
            l_pImage->setPixmap(QPixmap::fromImage(l_picture));
        }
    }
}

void TdlgInventory::dgBackpackDblClick()
{
    // Only remembers the double click. The item is equipped on the release that follows, so
    // questions CheckEquip may ask appear when the button is up again.
    m_bPendingDoubleClick = true;
}

void TdlgInventory::dgBackpackMouseUp()
{
    if (!m_bPendingDoubleClick) {
        return;
    }
    // Reset before anything else, so that later plain clicks do not equip the row again.
    m_bPendingDoubleClick = false;
    if (m_nKind != kCreature || !IsBackpackSource(dgBackpack)) {
        return;
    }
    const auto* l_pList = GridList(dgBackpack);
    const int32_t l_nBaseItem = BaseItemOf((*l_pList)[static_cast<size_t>(dgBackpack->currentRow())].get());
    auto l_accepts = [this, l_nBaseItem](int32_t a_nSlot) {
        return SlotAccepts(SlotImages[static_cast<size_t>(a_nSlot)], l_nBaseItem);
    };
    // -1 means nothing found yet, and -2 that the search is over without a result. Neither is a
    // slot, and neither equips anything.
    int32_t l_nChosen = -1;
    // Takes the first slot that accepts the item, empty or not; an occupant is dealt with by the
    // normal equip rules.
    for (int32_t l_nSlot : kAutoBeforeRings) {
        if (l_accepts(l_nSlot)) {
            l_nChosen = l_nSlot;
            break;
        }
    }
    // Rings prefer slot 7 while it is empty and otherwise use slot 8, even if that is occupied.
    // With both free the first ring goes to 7, the second to 8, and a third replaces the one in 8.
    if (l_nChosen < 0) {
        const bool l_b7 = l_accepts(7);
        const bool l_b8 = l_accepts(8);
        if (l_b7 && SlotEntry(7) == nullptr) {
            l_nChosen = 7;
        } else if (l_b8) {
            l_nChosen = 8;
        }
        if (l_b7 && SlotEntry(7) != nullptr && !l_b8) {
            // Accepted by slot 7 alone, and that is taken: the item stays in the backpack, and -2
            // keeps the remaining slots from being tried.
            l_nChosen = -2;
        }
    }
    if (l_nChosen == -1) {
        for (int32_t l_nSlot : kAutoAfterRings) {
            if (l_accepts(l_nSlot)) {
                l_nChosen = l_nSlot;
                break;
            }
        }
    }
    if (l_nChosen >= 0) {
        EquipFromBackpack(SlotImages[static_cast<size_t>(l_nChosen)]);
    }
}

// ---- Store ----

void TdlgInventory::pcContentsChange()
{
    // The selection follows the visible store page. Each grid keeps its own current row, so going
    // back to a tab shows its entry again. This also runs while ArrangeByKind switches tabs; the
    // grids have no rows then, the current row is -1, and the selection is cleared.
    QWidget* l_pPage = pcContents->currentWidget();
    if (l_pPage == tsContents || l_pPage == nullptr) {
        return;
    }
    if (m_pWorkStore == nullptr) {
        // A store page without a store: nothing to show.
        return;
    }
    for (int32_t i = 0; i < kPages; ++i) {
        if (StorePages[static_cast<size_t>(i)] == l_pPage) {
            QTableWidget* l_pGrid = StoreGrids[static_cast<size_t>(i)];
            const auto* l_pList = GridList(l_pGrid);
            const int l_nRow = l_pGrid->currentRow();
            ShowSelection(l_pList != nullptr && l_nRow >= 0 && l_nRow < static_cast<int>(l_pList->size())
                              ? (*l_pList)[static_cast<size_t>(l_nRow)].get()
                              : nullptr,
                          -1);
            return;
        }
    }
}

void TdlgInventory::ShowPrices(bool a_bClear, TQDItem* a_pBlueprint)
{
    int32_t l_nSell = 0;
    int32_t l_nBuy = 0;
    int32_t l_nBlackMarket = 0;
    bool l_bPlot = false;
    if (m_pWorkStore == nullptr) {
        return;
    }
    if (m_pSelected != nullptr && !a_bClear) {
        std::unique_ptr<TQDItemTemplate> l_pLoaded;
        // An instance is priced by its own values. Otherwise the blueprint handed in is used, and
        // only if there is none is it loaded here.
        TQDItem* l_pItem = m_pSelected->m_pInstance != nullptr ? m_pSelected->m_pInstance.get() : a_pBlueprint;
        if (l_pItem == nullptr) {
            l_pItem = GetItemFromInventoryObject(m_pSelected, l_pLoaded);
        }
        if (l_pItem != nullptr) {
            float l_fCost = 0.0f;
            // Plot items have no price: the cost stays 0, and the lower bounds of 1 below do not
            // apply to them.
            if (l_pItem->Plot != 0) {
                l_bPlot = true;
            } else {
                l_fCost = static_cast<float>(l_pItem->CalculateCost());
            }
            // Takes a percentage of the cost and cuts off the fraction: 150 percent of 25 is 37.5
            // and shows as 37.
            auto l_price = [l_fCost](int32_t a_nPercent) {
                return static_cast<int32_t>(static_cast<double>(a_nPercent) * static_cast<double>(l_fCost) * 0.01);
            };
            l_nSell = l_price(m_pWorkStore->MarkUp);
            // Cheap items would round down to nothing: 50 percent of 1 is 0.5, cut to 0 and raised
            // to 1 here.
            if (l_nSell < 1 && !l_bPlot) {
                l_nSell = 1;
            }
            l_nBuy = l_price(m_pWorkStore->MarkDown);
            const bool l_bBlackMarket = m_pWorkStore->BlackMarket != 0;
            lBMBuy->setEnabled(l_bBlackMarket);
            lBMBuyValue->setEnabled(l_bBlackMarket);
            lBMgp->setEnabled(l_bBlackMarket);
            if (l_bBlackMarket) {
                l_nBlackMarket = l_price(m_pWorkStore->BM_MarkDown);
            }
        }
    }
    // The same lower bound for the two buying prices. With the black market switched off, its
    // greyed value therefore reads 1 for an ordinary item.
    if (!l_bPlot) {
        l_nBuy = std::max(l_nBuy, 1);
        l_nBlackMarket = std::max(l_nBlackMarket, 1);
    }
    lSellValue->setText(QString::number(l_nSell));
    lBuyValue->setText(QString::number(l_nBuy));
    lBMBuyValue->setText(QString::number(l_nBlackMarket));
}

// ---- Mouse and drag and drop ----

void TdlgInventory::StartDrag(QWidget* a_pSource)
{
    // The widget given here is what the drop handlers get from source(). For grids it has to be
    // the table itself and not its viewport, or IsBackpackSource would not recognize it.
    auto* l_pDrag = new QDrag(a_pSource);
    auto* l_pData = new QMimeData();
    l_pData->setData(QString::fromLatin1(kMimeType), a_pSource->objectName().toLatin1());
    l_pDrag->setMimeData(l_pData);
    // Does not return until the drag is over. The drop is handled by eventFilter inside this call,
    // so lists and selection may have changed afterwards.
    l_pDrag->exec(Qt::MoveAction);
}

bool TdlgInventory::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    QWidget* l_pTarget = qobject_cast<QWidget*>(a_pWatched);
    // The grids are watched on their viewports, so the table is the parent of the widget that got
    // the event.
    auto* l_pGrid = l_pTarget != nullptr ? qobject_cast<QTableWidget*>(l_pTarget->parentWidget()) : nullptr;
    // A store grid with no list behind it is treated as no target. The backpack is let through
    // even without a container, and DropOnBackpack turns the drop down itself.
    if (l_pGrid != nullptr && GridList(l_pGrid) == nullptr && l_pGrid != dgBackpack) {
        l_pGrid = nullptr;
    }
    const int32_t l_nSlot = SlotOfImage(a_pWatched);
    const QEvent::Type l_type = a_pEvent->type();
    if (l_type == QEvent::DragEnter || l_type == QEvent::DragMove) {
        auto* l_pDrag = static_cast<QDragMoveEvent*>(a_pEvent);
        QObject* l_pSource = l_pDrag->source();
        // A drag from another program has no source widget and is refused, as are widgets other
        // than the palettes, tables and slot pictures.
        const bool l_bOurs = l_pSource != nullptr && (l_pSource == tvItems || l_pSource == tvCustomItems ||
                                                      l_pSource == dgBackpack || SlotOfImage(l_pSource) >= 0 ||
                                                      qobject_cast<QTableWidget*>(l_pSource) != nullptr);
        const bool l_bPalette = l_pSource == tvItems || l_pSource == tvCustomItems;
        // Grids and slots take all of our drags at this stage, and the finer rules are applied on
        // the drop. Trash and drop label refuse the palettes right away.
        const bool l_bAccept =
            l_bOurs && ((l_pGrid != nullptr) || l_nSlot >= 0 || ((a_pWatched == imTrash || a_pWatched == imDrop) && !l_bPalette));
        if (l_bAccept) {
            l_pDrag->acceptProposedAction();
        } else {
            l_pDrag->ignore();
        }
        return true;
    }
    if (l_type == QEvent::Drop) {
        auto* l_pDrop = static_cast<QDropEvent*>(a_pEvent);
        QObject* l_pSource = l_pDrop->source();
        if (l_pGrid != nullptr) {
            if (m_nKind == kStore) {
                // All store grids behave as one target, since DropOnStore picks the page by the
                // item.
                DropOnStore(l_pSource);
            } else {
                DropOnBackpack(l_pSource);
            }
        } else if (l_nSlot >= 0) {
            DropOnSlot(SlotImages[static_cast<size_t>(l_nSlot)], l_pSource);
        } else if (a_pWatched == imTrash) {
            DropOnTrash(l_pSource);
        } else if (a_pWatched == imDrop && l_pSource == dgBackpack) {
            DropToGround();
        }
        // Accepted even if the drop changed nothing. For grids and slots that does no harm,
        // because StartDrag ignores the result and the DropOn methods have already moved whatever
        // was to move.
        l_pDrop->acceptProposedAction();
        return true;
    }
    if (l_pGrid != nullptr && (l_type == QEvent::MouseButtonPress || l_type == QEvent::MouseButtonRelease ||
                               l_type == QEvent::MouseButtonDblClick || l_type == QEvent::MouseMove)) {
        auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
        if (l_type == QEvent::MouseButtonPress) {
            const int l_nRow = l_pGrid->rowAt(l_pMouse->position().toPoint().y());
            // Below the last row there is nothing to select, and the selection stays as it is.
            if (l_nRow < 0) {
                return true;
            }
            // The event is not passed on to the table, so the row has to be selected here. This
            // also sets m_pSelected for the right-button edit below.
            SelectGridRow(l_pGrid, l_nRow);
            if (l_pMouse->button() == Qt::LeftButton) {
                // Only notes where a drag could begin. It starts once the mouse has moved far
                // enough with the left button held, so a plain click does not become a drag.
                m_pDragSource = l_pGrid;
                m_dragStart = l_pMouse->position().toPoint();
            } else if (l_pMouse->button() == Qt::RightButton) {
                EditEntry(l_pGrid, GridList(l_pGrid), m_pSelected);
                if (m_nKind == kStore) {
                    // The edit may have changed the item's cost, so the prices of the selected
                    // entry are worked out again.
                    ShowPrices(false, nullptr);
                }
            }
            return true;
        }
        if (l_type == QEvent::MouseMove) {
            if (m_pDragSource == l_pGrid && (l_pMouse->buttons() & Qt::LeftButton) != 0 &&
                (l_pMouse->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared before the drag, because StartDrag processes events while it runs and
                // would otherwise be started a second time.
                m_pDragSource = nullptr;
                StartDrag(l_pGrid);
            }
            return true;
        }
        if (l_type == QEvent::MouseButtonDblClick) {
            if (l_pGrid == dgBackpack) {
                dgBackpackDblClick();
            }
            return true;
        }
        // The release ends a drag that did not begin, and for the backpack it carries out a
        // remembered double click. Qt sends this release after the double-click event.
        m_pDragSource = nullptr;
        if (l_pGrid == dgBackpack) {
            dgBackpackMouseUp();
        }
        return true;
    }
    if (l_nSlot >= 0 && (l_type == QEvent::MouseButtonPress || l_type == QEvent::MouseButtonDblClick ||
                         l_type == QEvent::MouseMove || l_type == QEvent::MouseButtonRelease)) {
        auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
        QLabel* l_pImage = SlotImages[static_cast<size_t>(l_nSlot)];
        if (l_type == QEvent::MouseButtonPress) {
            // An empty slot gives null and clears the selection. The cast is needed because
            // SlotEntry returns a const entry, while the selection is written to by the check
            // boxes.
            ShowSelection(const_cast<QDInventoryObjectRef*>(SlotEntry(l_nSlot)), l_nSlot);
            pgInventory->setFocus();
            if (l_pMouse->button() == Qt::LeftButton && SlotEntry(l_nSlot) != nullptr) {
                m_pDragSource = l_pImage;
                m_dragStart = l_pMouse->position().toPoint();
            } else if (l_pMouse->button() == Qt::RightButton) {
                EditEntry(nullptr, nullptr, const_cast<QDInventoryObjectRef*>(SlotEntry(l_nSlot)));
                // EditEntry was given no grid to refresh, so the slot's picture and hint are
                // brought up to date here.
                RefreshSlotImages(l_nSlot, l_nSlot + 1);
            }
        } else if (l_type == QEvent::MouseMove) {
            if (m_pDragSource == l_pImage && (l_pMouse->buttons() & Qt::LeftButton) != 0 &&
                (l_pMouse->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                m_pDragSource = nullptr;
                StartDrag(l_pImage);
            }
        } else if (l_type == QEvent::MouseButtonDblClick) {
            // A double click sends an item from a standard slot to the backpack; in natural slots
            // it does nothing.
            if (m_nKind != kStore && l_nSlot < kFirstNaturalSlot) {
                UnequipToBackpack(l_nSlot);
            }
        } else {
            m_pDragSource = nullptr;
        }
        return true;
    }
    // Everything not handled above goes on as usual, including mouse events on the palettes, which
    // the trees need for selecting and dragging nodes.
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}
