/*
 * Builds the toolset's palette pane: a wrapping row of paint buttons, tabs holding a standard and
 * a custom blueprint tree per kind, a terrain page and the plot manager below. The array m_kinds
 * joins a kind's resource type, button, two trees and two loaders, and most methods begin by
 * finding their entry there. A button click goes through PaintButtonClicked, which records
 * m_nPaintResType and brings that kind's trees forward; GetActiveTree later answers from that
 * number and the current tab. The trees are filled from palettes and work-folder blueprints, and
 * SavePalettes writes the custom ones back as GFF files.
 */
#include "qdtoolset/mainpalette.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <string>

#include "platform/path.h"
#include "platform/safewrite.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/plotmanagerframe.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/plotwizard.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/resset.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace mainpalette_cpp {

// Talk-table references for the captions of the first two tabs; LocalizeFrame looks them up and
// falls back to the English words.
constexpr int32_t kStrRefStandard = 5835;
constexpr int32_t kStrRefCustom = 6593;

// The talk table's text, or the form's own caption while no talk table knows it.
QString PaletteCaption(int32_t a_nStrRef, const char* a_pFormCaption)
{
    const CTavString l_sText = GetTlkString(a_nStrRef);
    return l_sText.GetLength() > 0 ? TavToQString(l_sText) : QString::fromLatin1(a_pFormCaption);
}

QTreeWidget* MakePaletteTree(QWidget* a_pParent, const char* a_pName)
{
    QTreeWidget* l_pTree = new QTreeWidget(a_pParent);
    l_pTree->setObjectName(QString::fromLatin1(a_pName));
    l_pTree->setHeaderHidden(true);
    l_pTree->setColumnCount(1);
    l_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    return l_pTree;
}

// The paint buttons in rows that wrap at the frame's width: the pane may be as narrow as 219
// pixels, where one row of eleven captions would not fit and its buttons would overlap.
class WrappingButtonRow : public QLayout {
public:
    explicit WrappingButtonRow(QWidget* a_pParent) : QLayout(a_pParent) {}
    // The layout owns its items, so it must delete them itself, as QLayout does not do it for a
    // subclass. The loop ends because takeAt(0) answers null once the list is empty. The buttons
    // survive this: deleting a layout item does not delete its widget, which belongs to its
    // parent.
    ~WrappingButtonRow() override
    {
        while (QLayoutItem* l_pItem = takeAt(0)) {
            delete l_pItem;
        }
    }

    void addItem(QLayoutItem* a_pItem) override { m_items.push_back(a_pItem); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int a_nIndex) const override
    {
        // Qt walks a layout by raising the index until it gets null, so an index past the end must
        // answer null rather than fail.
        return a_nIndex >= 0 && a_nIndex < count() ? m_items[static_cast<size_t>(a_nIndex)] : nullptr;
    }
    // Ownership passes to the caller along with the pointer; the later items move down by one
    // index.
    QLayoutItem* takeAt(int a_nIndex) override
    {
        if (a_nIndex < 0 || a_nIndex >= count()) {
            return nullptr;
        }
        QLayoutItem* l_pItem = m_items[static_cast<size_t>(a_nIndex)];
        m_items.erase(m_items.begin() + a_nIndex);
        return l_pItem;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Makes Qt ask heightForWidth for the height, without which a narrowed pane would not give the
    // wrapped rows their room.
    bool hasHeightForWidth() const override { return true; }
    // A trial run of Arrange that moves nothing. The rectangle has no height, which does no harm
    // because Arrange reads just the left, top and right edges of the area.
    int heightForWidth(int a_nWidth) const override { return Arrange(QRect(0, 0, a_nWidth, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        // As narrow as the widest button; the height follows from the width given.
        QSize l_size;
        for (const QLayoutItem* l_pItem : m_items) {
            // Takes the greatest width and the greatest height separately, so the result may
            // combine the width of one button with the height of another.
            l_size = l_size.expandedTo(l_pItem->sizeHint());
        }
        const QMargins l_margins = contentsMargins();
        return l_size + QSize(l_margins.left() + l_margins.right(), l_margins.top() + l_margins.bottom());
    }
    void setGeometry(const QRect& a_rect) override
    {
        QLayout::setGeometry(a_rect);
        Arrange(a_rect, true);
    }

private:
    // Places the items left to right, starting a new row where one would pass the right edge;
    // answers the height used.
    int Arrange(const QRect& a_rect, bool a_bPlace) const
    {
        // Example with margins of 2, a gap of 1 and three 40 by 20 buttons at width 100: the area
        // runs from x 2 to 97. The buttons start at x 2 and 43; the third would start at 84 and
        // end at 124, so it wraps to x 2, y 23. The height answered is 23 + 20 + 2 = 45.
        const QRect l_area = a_rect.marginsRemoved(contentsMargins());
        // A negative spacing means that none is set, and a gap of one pixel is used instead.
        const int l_nGap = spacing() < 0 ? 1 : spacing();
        int l_nX = l_area.x();
        int l_nY = l_area.y();
        int l_nRowHeight = 0;
        for (QLayoutItem* l_pItem : m_items) {
            const QSize l_size = l_pItem->sizeHint();
            // The first test keeps a button that is wider than the whole area on the row it
            // starts, instead of leaving an empty row above it. QRect::right() is the last pixel
            // inside, so the + 1 lets a button end exactly at the edge.
            if (l_nX > l_area.x() && l_nX + l_size.width() > l_area.right() + 1) {
                l_nX = l_area.x();
                l_nY += l_nRowHeight + l_nGap;
                l_nRowHeight = 0;
            }
            if (a_bPlace) {
                l_pItem->setGeometry(QRect(QPoint(l_nX, l_nY), l_size));
            }
            l_nX += l_size.width() + l_nGap;
            // The row is as high as its tallest button, and the next row starts below that.
            l_nRowHeight = std::max(l_nRowHeight, l_size.height());
        }
        // The top margin is already counted, since l_nY starts inside the margins; only the bottom
        // one has to be added.
        const QMargins l_margins = contentsMargins();
        return l_nY + l_nRowHeight - a_rect.y() + l_margins.bottom();
    }

    std::vector<QLayoutItem*> m_items;
};

QToolButton* MakePaintButton(QWidget* a_pParent, const char* a_pName, const char* a_pText, const char* a_pHint)
{
    QToolButton* l_pButton = new QToolButton(a_pParent);
    l_pButton->setObjectName(QString::fromLatin1(a_pName));
    l_pButton->setText(QString::fromLatin1(a_pText));
    l_pButton->setToolTip(QString::fromLatin1(a_pHint));
    // Checkable, so that the exclusive group in the constructor can show which kind is being
    // painted.
    l_pButton->setCheckable(true);
    l_pButton->setAutoRaise(true);
    return l_pButton;
}

// A blueprint's palette category and name, read by its kind's own reader so that the whole
// blueprint is not loaded for a palette line (stores keep their category under "ID", creatures
// their name under "FirstName"); false when the blueprint cannot be read.
bool ReadBlueprintPaletteInfo(int32_t a_nResType, const CResRef& a_cResRef, uint32_t& r_nCategory,
                              CTavLocString& r_lsName)
{
    using Reader = bool (*)(const CTavString&, uint32_t&, CTavLocString&);
    // The resource types here must cover those in the constructor's l_rows table. A kind that has
    // a page but no reader would have its work-folder blueprints logged as unreadable and left out
    // by AddModuleBlueprints.
    static constexpr struct {
        int32_t m_nResType;
        Reader m_pRead;
    } kReaders[] = {
        {2027, ReadCreaturePaletteInfo}, {2042, ReadDoorPaletteInfo},      {2040, ReadEncounterPaletteInfo},
        {2025, ReadItemPaletteInfo},     {2044, ReadPlaceablePaletteInfo}, {2035, ReadSoundPaletteInfo},
        {2051, ReadStorePaletteInfo},    {2032, ReadTriggerPaletteInfo},   {2058, ReadWaypointPaletteInfo},
    };
    for (const auto& r_reader : kReaders) {
        if (r_reader.m_nResType == a_nResType) {
            return r_reader.m_pRead(CTavString(a_cResRef.GetTextStatic()), r_nCategory, r_lsName);
        }
    }
    return false;
}

// One tree node as a palette struct (see paletteloader.h for the layout).
bool WritePaletteNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, const QTreeWidgetItem* a_pNode)
{
    // A blueprint is a leaf: it gets its resource name and shown text, and no "LIST". The other
    // nodes fall through to the code below.
    if (IsPaletteBlueprint(a_pNode)) {
        return a_gff.WriteFieldCResRef(&a_struct, GetPaletteNodeResRef(a_pNode), "RESREF") != 0 &&
               a_gff.WriteFieldCTavString(&a_struct, QStringToTav(a_pNode->text(0)), "NAME") != 0;
    }
    // A node with a talk-table reference is saved by that number and not by its text, so the file
    // does not freeze the caption in the current language. A negative number means there is no
    // reference, and the text is stored.
    const int32_t l_nStrRef = GetPaletteNodeStrRef(a_pNode);
    bool l_bWritten = l_nStrRef >= 0
                          ? a_gff.WriteFieldDWORD(&a_struct, static_cast<uint32_t>(l_nStrRef), "STRREF") != 0
                          : a_gff.WriteFieldCTavString(&a_struct, QStringToTav(a_pNode->text(0)), "NAME") != 0;
    if (IsPaletteCategory(a_pNode)) {
        l_bWritten = l_bWritten && a_gff.WriteFieldBYTE(&a_struct, GetPaletteNodeCategoryId(a_pNode), "ID") != 0;
    }
    CResGFFListRef l_list;
    // The list is added before the children are looked at, so a category without blueprints still
    // gets an empty "LIST".
    if (!l_bWritten || a_gff.AddList(&l_list, &a_struct, "LIST") == 0) {
        return false;
    }
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        CResGFFStructRef l_child;
        // Recurses depth first, in the order the tree shows. The first failure is passed up
        // through the callers, and WritePaletteTree then gives up before anything reaches the byte
        // buffer.
        if (a_gff.AddListElement(&l_child, &l_list, 0) == 0 || !WritePaletteNode(a_gff, l_child, a_pNode->child(i))) {
            return false;
        }
    }
    return true;
}

bool WritePaletteTree(const QTreeWidget* a_pTree, std::vector<uint8_t>& r_bytes)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    CResGFFListRef l_main;
    // The top-level nodes become the elements of the root's "MAIN" list; the tree itself has no
    // node of its own in the file.
    if (l_gff.CreateGFFFile(&l_root, "ITP ", "V3.2") == 0 || l_gff.AddList(&l_main, &l_root, "MAIN") == 0) {
        return false;
    }
    for (int i = 0; i < a_pTree->topLevelItemCount(); ++i) {
        CResGFFStructRef l_node;
        if (l_gff.AddListElement(&l_node, &l_main, 0) == 0 ||
            !WritePaletteNode(l_gff, l_node, a_pTree->topLevelItem(i))) {
            return false;
        }
    }
    return l_gff.SaveToBuffer(r_bytes) != 0;
}

// The captions of the numbered sections of a tileset description ("GROUPS" "Count", then
// "GROUP0" ...): the talk-table text of "StrRef" when it has one, else "Name". A tileset names
// at most kMaxTilesetEntries of a kind; a larger count is the file's error and is cut there.
constexpr int kMaxTilesetEntries = 4096;

// The captions of a tileset list's entries, each with its index in the list (an entry without a
// caption is left out, and the others keep their own index).
std::vector<std::pair<int, QString>> ReadTilesetNames(const CResRef& a_cTileset, const CTavString& a_sCountSection,
                                                      const CTavString& a_sSectionPrefix)
{
    std::vector<std::pair<int, QString>> l_names;
    if (a_cTileset.IsEmpty()) {
        return l_names;
    }
    CResHelper<CResSET, TAV_RESTYPE_SET> l_tileset;
    l_tileset.SetResRef(a_cTileset);
    // Both failures give an empty list, the same as a tileset without entries, so callers need no
    // separate error path. Once Demand has succeeded, the code runs on to the matching Release at
    // the end without an early return.
    if (l_tileset.m_pRes == nullptr || l_tileset.m_pRes->Demand() == nullptr) {
        return l_names;
    }
    char l_aValue[CResSET::kValueBufferSize];
    l_tileset.m_pRes->GetValue(a_sCountSection, "Count", l_aValue);
    // A count of -3 becomes 0 and one of 5000 becomes 4096, so a damaged file cannot make the loop
    // run on.
    const int l_nCount = std::clamp(CTavString(l_aValue).AsINT(), 0, kMaxTilesetEntries);
    for (int i = 0; i < l_nCount; ++i) {
        const CTavString l_sSection = a_sSectionPrefix + CTavString(i);
        l_tileset.m_pRes->GetValue(l_sSection, "StrRef", l_aValue);
        // An empty "StrRef" counts as 0, and 0 or less is treated as no reference, which leads to
        // "Name" below.
        const int l_nStrRef = l_aValue[0] != 0 ? CTavString(l_aValue).AsINT() : 0;
        CTavString l_sCaption = l_nStrRef > 0 ? GetTlkString(l_nStrRef) : CTavString();
        if (l_sCaption.GetLength() == 0) {
            l_tileset.m_pRes->GetValue(l_sSection, "Name", l_aValue);
            l_sCaption = l_aValue;
        }
        if (l_sCaption.GetLength() > 0) {
            // The pair keeps the section number, not the position in the result: if of three
            // entries number 1 has no caption, the result holds 0 and 2. The tree nodes store this
            // number, so it must keep pointing at the right section.
            l_names.emplace_back(i, TavToQString(l_sCaption));
        }
    }
    l_tileset.m_pRes->Release();
    return l_names;
}

}  // namespace mainpalette_cpp

namespace mpal = mainpalette_cpp;

TfraMainPalette::TfraMainPalette(QWidget* a_pParent) : QWidget(a_pParent)
{
    setObjectName(QStringLiteral("fraMainPalette"));
    QVBoxLayout* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* l_pButtons = new QWidget(this);
    auto* l_pButtonRow = new mpal::WrappingButtonRow(l_pButtons);
    l_pButtonRow->setContentsMargins(2, 2, 2, 2);
    l_pButtonRow->setSpacing(1);
    QButtonGroup* l_pGroup = new QButtonGroup(this);
    // One group spans terrain, start location and the nine kinds, so checking one button releases
    // whichever was down before, also when code rather than a click checks it.
    l_pGroup->setExclusive(true);

    sbTerrain = mpal::MakePaintButton(l_pButtons, "sbTerrain", "Terrain", "Paint Terrain");
    sbStartLocation = mpal::MakePaintButton(l_pButtons, "sbStartLocation", "Start", "Place Start Location");
    tbCreatures = mpal::MakePaintButton(l_pButtons, "tbCreatures", "Creatures", "Paint Creatures");
    tbDoors = mpal::MakePaintButton(l_pButtons, "tbDoors", "Doors", "Paint Doors");
    tbEncounters = mpal::MakePaintButton(l_pButtons, "tbEncounters", "Encounters", "Paint Encounters");
    tbItems = mpal::MakePaintButton(l_pButtons, "tbItems", "Items", "Paint Items");
    tbPlaceables = mpal::MakePaintButton(l_pButtons, "tbPlaceables", "Placeables", "Paint Placeable Objects");
    tbSounds = mpal::MakePaintButton(l_pButtons, "tbSounds", "Sounds", "Paint Sound Objects");
    tbStores = mpal::MakePaintButton(l_pButtons, "tbStores", "Stores", "Paint Merchants");
    tbTriggers = mpal::MakePaintButton(l_pButtons, "tbTriggers", "Triggers", "Paint Triggers");
    tbWaypoints = mpal::MakePaintButton(l_pButtons, "tbWaypoints", "Waypoints", "Paint Waypoints");
    for (QToolButton* l_pButton : {sbTerrain, sbStartLocation, tbCreatures, tbDoors, tbEncounters, tbItems,
                                   tbPlaceables, tbSounds, tbStores, tbTriggers, tbWaypoints}) {
        l_pGroup->addButton(l_pButton);
        l_pButtonRow->addWidget(l_pButton);
    }
    l_pLayout->addWidget(l_pButtons);

    spPlot = new QSplitter(Qt::Vertical, this);
    spPlot->setObjectName(QStringLiteral("spPlot"));
    pcMain = new QTabWidget(spPlot);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsStandard = new QWidget();
    tsStandard->setObjectName(QStringLiteral("tsStandard"));
    tsCustom = new QWidget();
    tsCustom->setObjectName(QStringLiteral("tsCustom"));
    tsTerrain = new QWidget();
    tsTerrain->setObjectName(QStringLiteral("tsTerrain"));
    m_pStandardStack = new QStackedWidget(tsStandard);
    m_pCustomStack = new QStackedWidget(tsCustom);
    // Both pages hold a stack with one tree per kind; switching kinds changes the page of the
    // stack and leaves the tabs alone.
    for (auto [l_pPage, l_pStack] : {std::pair<QWidget*, QStackedWidget*>{tsStandard, m_pStandardStack},
                                     std::pair<QWidget*, QStackedWidget*>{tsCustom, m_pCustomStack}}) {
        QVBoxLayout* l_pPageLayout = new QVBoxLayout(l_pPage);
        l_pPageLayout->setContentsMargins(0, 0, 0, 0);
        l_pPageLayout->addWidget(l_pStack);
    }
    QVBoxLayout* l_pTerrainLayout = new QVBoxLayout(tsTerrain);
    l_pTerrainLayout->setContentsMargins(0, 0, 0, 0);
    tvTerrain = mpal::MakePaletteTree(tsTerrain, "tvTerrain");
    tvTiles = mpal::MakePaletteTree(tsTerrain, "tvTiles");
    l_pTerrainLayout->addWidget(tvTerrain);
    l_pTerrainLayout->addWidget(tvTiles);
    // The order matters: setTabVisible and setTabText elsewhere address these tabs as 0, 1 and 2.
    pcMain->addTab(tsStandard, QStringLiteral("Standard"));
    pcMain->addTab(tsCustom, QStringLiteral("Custom"));
    pcMain->addTab(tsTerrain, QStringLiteral("Terrain"));
    // The terrain tab stays hidden until TerrainClicked swaps it with the other two.
    pcMain->setTabVisible(2, false);
    pPlot = new QWidget(spPlot);
    pPlot->setObjectName(QStringLiteral("pPlot"));
    new QVBoxLayout(pPlot);
    pPlot->layout()->setContentsMargins(0, 0, 0, 0);
    fraPlotManager = new TfraPlotManager(pPlot);
    pPlot->layout()->addWidget(fraPlotManager);
    fraPlotManager->SetOnPlotsChanged([this] { NotifyPlotsChanged(); });
    // Leads from a blueprint picked in the plot manager to its palette node. Creatures, doors and
    // placeables map to their own resource types and any other kind is looked up as an item
    // (2025). A template that is not a TQDObject has no resource name to search for and is
    // ignored.
    fraPlotManager->SetOnSelectBlueprint([this](TQDTemplate* a_pBlueprint) {
        const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pBlueprint);
        const int32_t l_nType = PlotKindOfBlueprint(a_pBlueprint) == TPlotCastMember::kCreature  ? 2027
                                : PlotKindOfBlueprint(a_pBlueprint) == TPlotCastMember::kDoor    ? 2042
                                : PlotKindOfBlueprint(a_pBlueprint) == TPlotCastMember::kPlaceable ? 2044
                                                                                                    : 2025;
        if (l_pObject != nullptr) {
            SelectBlueprint(l_nType, true, l_pObject->TemplateResRef);
        }
    });
    // Sets the order in the splitter, tabs at index 0 and plot pane at index 1, on which the
    // stretch factors below rely: spare height is shared three to one.
    spPlot->addWidget(pcMain);
    spPlot->addWidget(pPlot);
    spPlot->setStretchFactor(0, 3);
    spPlot->setStretchFactor(1, 1);
    l_pLayout->addWidget(spPlot, 1);

    // One row ties together what belongs to a kind. The pointers to tree pointers let the loop
    // below fill the named members, such as tvStandardCreatures, along with the entry in m_kinds,
    // so both refer to the same widget.
    struct TKindRow {
        int32_t m_nResType;
        int m_nCustomPalette;
        QToolButton* m_pButton;
        QTreeWidget** m_ppStandard;
        QTreeWidget** m_ppCustom;
        const char* m_pStandardName;
        const char* m_pCustomName;
    };
    const TKindRow l_rows[kKindCount] = {
        {2027, 11, tbCreatures, &tvStandardCreatures, &tvCustomCreatures, "tvStandardCreatures", "tvCustomCreatures"},
        {2042, 13, tbDoors, &tvStandardDoors, &tvCustomDoors, "tvStandardDoors", "tvCustomDoors"},
        {2040, 12, tbEncounters, &tvStandardEncounters, &tvCustomEncounters, "tvStandardEncounters",
         "tvCustomEncounters"},
        {2025, 10, tbItems, &tvStandardItems, &tvCustomItems, "tvStandardItems", "tvCustomItems"},
        {2044, 17, tbPlaceables, &tvStandardPlaceables, &tvCustomPlaceables, "tvStandardPlaceables",
         "tvCustomPlaceables"},
        {2035, 14, tbSounds, &tvStandardSounds, &tvCustomSounds, "tvStandardSounds", "tvCustomSounds"},
        {2051, 18, tbStores, &tvStandardStores, &tvCustomStores, "tvStandardStores", "tvCustomStores"},
        {2032, 15, tbTriggers, &tvStandardTriggers, &tvCustomTriggers, "tvStandardTriggers", "tvCustomTriggers"},
        {2058, 16, tbWaypoints, &tvStandardWaypoints, &tvCustomWaypoints, "tvStandardWaypoints", "tvCustomWaypoints"},
    };
    for (int i = 0; i < kKindCount; ++i) {
        TPaletteKindPage& r_kind = m_kinds[i];
        r_kind.m_nResType = l_rows[i].m_nResType;
        r_kind.m_nCustomPalette = l_rows[i].m_nCustomPalette;
        r_kind.m_pButton = l_rows[i].m_pButton;
        r_kind.m_pStandard = mpal::MakePaletteTree(m_pStandardStack, l_rows[i].m_pStandardName);
        r_kind.m_pCustom = mpal::MakePaletteTree(m_pCustomStack, l_rows[i].m_pCustomName);
        *l_rows[i].m_ppStandard = r_kind.m_pStandard;
        *l_rows[i].m_ppCustom = r_kind.m_pCustom;
        m_pStandardStack->addWidget(r_kind.m_pStandard);
        m_pCustomStack->addWidget(r_kind.m_pCustom);
        // The loaders are given the address of category data in the same m_kinds entry, and the
        // click handler below refers to that entry too, so the entries must stay where they are
        // for the life of the frame.
        r_kind.m_standardLoader.Init(r_kind.m_pStandard, &r_kind.m_standardCategories);
        r_kind.m_customLoader.Init(r_kind.m_pCustom, &r_kind.m_customCategories);
        connect(r_kind.m_pButton, &QToolButton::clicked, this, [this, &r_kind]() { PaintButtonClicked(r_kind); });
    }
    connect(sbTerrain, &QToolButton::clicked, this, [this]() { TerrainClicked(); });
    connect(sbStartLocation, &QToolButton::clicked, this, [this]() { StartLocationClicked(); });
    // Comes last because it sets captions on tabs that must already exist. The terrain tab is not
    // touched and keeps its own caption.
    LocalizeFrame();
}

TfraMainPalette::~TfraMainPalette() = default;

void TfraMainPalette::LocalizeFrame()
{
    pcMain->setTabText(0, mpal::PaletteCaption(mpal::kStrRefStandard, "Standard"));
    pcMain->setTabText(1, mpal::PaletteCaption(mpal::kStrRefCustom, "Custom"));
}

TfraMainPalette::TPaletteKindPage* TfraMainPalette::KindOfType(int32_t a_nResType)
{
    for (TPaletteKindPage& r_kind : m_kinds) {
        if (r_kind.m_nResType == a_nResType) {
            return &r_kind;
        }
    }
    return nullptr;
}

const TfraMainPalette::TPaletteKindPage* TfraMainPalette::KindOfType(int32_t a_nResType) const
{
    // Reuses the search of the other overload; the cast changes nothing in the object, and the
    // result is handed out as const again.
    return const_cast<TfraMainPalette*>(this)->KindOfType(a_nResType);
}

TfraMainPalette::TPaletteKindPage* TfraMainPalette::KindOfTree(const QTreeWidget* a_pTree)
{
    for (TPaletteKindPage& r_kind : m_kinds) {
        if (r_kind.m_pStandard == a_pTree || r_kind.m_pCustom == a_pTree) {
            return &r_kind;
        }
    }
    return nullptr;
}

QTreeWidget* TfraMainPalette::GetStandardTree(int32_t a_nResType) const
{
    const TPaletteKindPage* l_pKind = KindOfType(a_nResType);
    return l_pKind != nullptr ? l_pKind->m_pStandard : nullptr;
}

QTreeWidget* TfraMainPalette::GetCustomTree(int32_t a_nResType) const
{
    const TPaletteKindPage* l_pKind = KindOfType(a_nResType);
    return l_pKind != nullptr ? l_pKind->m_pCustom : nullptr;
}

// Runs on a click and is also called directly by UpdateBlueprintNode, which is why it checks the
// button itself. The Standard or Custom tab in front is kept, so a user who browses custom
// blueprints stays there when changing kind.
void TfraMainPalette::PaintButtonClicked(TPaletteKindPage& a_kind)
{
    a_kind.m_pButton->setChecked(true);
    m_nPaintResType = a_kind.m_nResType;
    m_pStandardStack->setCurrentWidget(a_kind.m_pStandard);
    m_pCustomStack->setCurrentWidget(a_kind.m_pCustom);
    // The two blueprint tabs are shown before the terrain tab is hidden, so that there is a
    // visible tab to move to.
    pcMain->setTabVisible(0, true);
    pcMain->setTabVisible(1, true);
    pcMain->setTabVisible(2, false);
    if (pcMain->currentWidget() == tsTerrain) {
        pcMain->setCurrentWidget(tsStandard);
    }
}

void TfraMainPalette::TerrainClicked()
{
    sbTerrain->setChecked(true);
    // -1 means that no blueprint kind is being painted, and GetActiveTree then answers null.
    m_nPaintResType = -1;
    // The terrain tab is shown and made current before the others go. Hiding the current tab first
    // would make Qt pick another one by itself.
    pcMain->setTabVisible(2, true);
    pcMain->setCurrentWidget(tsTerrain);
    pcMain->setTabVisible(0, false);
    pcMain->setTabVisible(1, false);
}

// Leaves the tabs as they are, since a start location has no tree to choose from; only the button
// and the paint type change.
void TfraMainPalette::StartLocationClicked()
{
    sbStartLocation->setChecked(true);
    m_nPaintResType = -1;
}

QTreeWidget* TfraMainPalette::GetActiveTree() const
{
    if (m_nPaintResType < 0) {
        return nullptr;
    }
    if (pcMain->currentWidget() == tsStandard) {
        return GetStandardTree(m_nPaintResType);
    }
    if (pcMain->currentWidget() == tsCustom) {
        return GetCustomTree(m_nPaintResType);
    }
    return nullptr;
}

void TfraMainPalette::LoadPalettes()
{
    for (TPaletteKindPage& r_kind : m_kinds) {
        r_kind.m_standardLoader.Clear();
        // Finds the standard palette that matches a custom one by equal distance from the start of
        // its range: the third custom palette pairs with the third standard one. Both ranges must
        // therefore list the kinds in the same order.
        r_kind.m_standardLoader.LoadPalette(r_kind.m_nCustomPalette - TQDPaletteLoader::kFirstCustomPalette +
                                            TQDPaletteLoader::kFirstStandardPalette);
        r_kind.m_standardLoader.PruneAndSort();
        LoadCustomPalette(r_kind, false);
    }
    ReloadPlots();
}

void TfraMainPalette::RefreshCustomPalettes(bool a_bFromPaletteFiles)
{
    for (TPaletteKindPage& r_kind : m_kinds) {
        LoadCustomPalette(r_kind, a_bFromPaletteFiles);
    }
    // Only a rebuild that includes the work folder's blueprints marks the module as modified;
    // reading the palette files as they stand does not.
    if (!a_bFromPaletteFiles && frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
}

void TfraMainPalette::LoadCustomPalette(TPaletteKindPage& a_kind, bool a_bFromPaletteFile)
{
    a_kind.m_customLoader.Clear();
    a_kind.m_customLoader.LoadPalette(a_kind.m_nCustomPalette, a_bFromPaletteFile);
    if (!a_bFromPaletteFile) {
        // Must follow LoadPalette, because the blueprints are hung under the category nodes it
        // creates, and come before the sort, so that the added nodes are put in order too.
        AddModuleBlueprints(a_kind);
    }
    a_kind.m_pCustom->sortItems(0, Qt::AscendingOrder);
}

void TfraMainPalette::AddModuleBlueprints(TPaletteKindPage& a_kind)
{
    // Without a work folder there is nothing to add, and the custom tree keeps just what
    // LoadPalette gave it.
    if (g_pTavBase == nullptr || GetWorkFolderPath().GetLength() == 0) {
        return;
    }
    CTavArrayList<CTavString> l_files;
    if (g_pTavBase->GetDirectoryList(l_files, kWorkFolderDirectory, static_cast<uint16_t>(a_kind.m_nResType), 0, 1) ==
        0) {
        return;
    }
    for (int32_t i = 0; i < l_files.num; ++i) {
        const CTavString& l_sFile = l_files.element[i];
        const char* l_pDot = strrchr(l_sFile.CStr(), '.');
        // Cuts at the last dot: "chest01.utp" gives a stem of 7 characters, "chest01". A name that
        // is nothing but an extension gives 0 and is skipped, as is a stem too long for a resource
        // name.
        const int l_nStem = l_pDot != nullptr ? static_cast<int>(l_pDot - l_sFile.CStr()) : l_sFile.GetLength();
        if (l_nStem <= 0 || l_nStem > CResRef::kLength) {
            continue;
        }
        const CResRef l_cResRef(CTavString(l_sFile.CStr(), l_nStem));
        // Preset so that a blueprint for which the reader finds no category counts as having none.
        uint32_t l_nCategory = kPaletteNoCategory;
        CTavLocString l_lsName;
        // One unreadable blueprint is logged and passed over; the rest of the folder is still
        // listed.
        if (!mpal::ReadBlueprintPaletteInfo(a_kind.m_nResType, l_cResRef, l_nCategory, l_lsName)) {
            TavResLog("Palette: blueprint %s of type %d could not be read", l_cResRef.GetTextStatic(),
                      a_kind.m_nResType);
            continue;
        }
        const CTavString l_sName = GetLocalizedText(l_lsName);
        QTreeWidgetItem* l_pNode = NewEditorTreeNode();
        l_pNode->setText(
            0, l_sName.GetLength() > 0 ? TavToQString(l_sName) : QString::fromLatin1(l_cResRef.GetTextStatic()));
        SetPaletteBlueprintData(l_pNode, a_kind.m_nResType, l_cResRef);
        // A blueprint whose category the palette lacks stays visible at the top of the tree.
        QTreeWidgetItem* l_pCategory =
            l_nCategory <= 0xFF ? a_kind.m_customLoader.FindCategoryNode(static_cast<uint8_t>(l_nCategory)) : nullptr;
        if (l_pCategory != nullptr) {
            l_pCategory->addChild(l_pNode);
        } else {
            a_kind.m_pCustom->addTopLevelItem(l_pNode);
        }
    }
}

bool TfraMainPalette::SavePalettes(const CTavString& a_sWorkFolder)
{
    if (a_sWorkFolder.GetLength() == 0) {
        return false;
    }
    std::string l_sFolder = a_sWorkFolder.CStr();
    // Looking at the last character is valid because an empty folder was turned away above.
    if (l_sFolder.back() != '\\' && l_sFolder.back() != '/') {
        l_sFolder += '\\';
    }
    bool l_bAll = true;
    for (const TPaletteKindPage& r_kind : m_kinds) {
        const CResRef l_cName = TQDPaletteLoader::GetPaletteResRef(r_kind.m_nCustomPalette);
        const std::string l_sFile = std::string(l_cName.GetTextStatic()) + ".itp";
        std::vector<uint8_t> l_bytes;
        std::string l_sError;
        // The tests run from left to right, so a tree that could not be turned into bytes does not
        // reach the file. One failed palette does not stop the others; it just makes the final
        // answer false.
        if (!qdv::path::IsPlainFileName(l_sFile) || !mpal::WritePaletteTree(r_kind.m_pCustom, l_bytes) ||
            !qdv::safewrite::WriteFile(qdv::path::ToNative(l_sFolder + l_sFile), l_bytes.data(), l_bytes.size(),
                                       &l_sError)) {
            TavResLog("Palette %s could not be saved: %s", l_sFile.c_str(), l_sError.c_str());
            l_bAll = false;
        }
    }
    if (g_pTavResMan != nullptr && GetWorkFolderPath().GetLength() > 0) {
        // Comes after the writing, so that the resource manager's view of the directory takes in
        // the new palette files.
        g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
        // The non-plots are kept as plot files beside the palettes.
        l_bAll = fraPlotManager->SaveNonPlots() && l_bAll;
    }
    return l_bAll;
}

QTreeWidgetItem* TfraMainPalette::FindBlueprintNode(QTreeWidget* a_pTree, const CResRef& a_cResRef) const
{
    if (a_pTree == nullptr) {
        return nullptr;
    }
    // Visits the whole tree, nested categories included, and answers the first match.
    for (QTreeWidgetItemIterator l_it(a_pTree); *l_it != nullptr; ++l_it) {
        if (IsPaletteBlueprint(*l_it) && GetPaletteNodeResRef(*l_it) == a_cResRef) {
            return *l_it;
        }
    }
    return nullptr;
}

// Brings the custom tree in line with an edited blueprint: finds or creates its node, files it
// under the record's category and makes it current. Returns null without touching the tree when
// the record has no resource name or its palette is not a custom one. Node must be null or point
// to a living item, because its tree is asked for.
QTreeWidgetItem* TfraMainPalette::UpdateBlueprintNode(const TQDCustomPaletteDataStruct* a_pData)
{
    if (a_pData == nullptr || a_pData->ResRef == nullptr || a_pData->ResRef->IsEmpty() ||
        !TQDPaletteLoader::IsCustomPalette(a_pData->PaletteKind)) {
        return nullptr;
    }
    TPaletteKindPage* l_pKind = KindOfType(TQDPaletteLoader::GetPaletteBlueprintType(a_pData->PaletteKind));
    if (l_pKind == nullptr) {
        return nullptr;
    }
    QTreeWidget* l_pTree = l_pKind->m_pCustom;
    // The record's node only when it is a node of this tree: an edited copy hands the original.
    QTreeWidgetItem* l_pNode =
        a_pData->Node != nullptr && a_pData->Node->treeWidget() == l_pTree ? a_pData->Node : nullptr;
    // A blueprint stored under a new resource name still carries the node of the old name. That
    // node is left alone and the tree is searched for the new name, so the original keeps its
    // line.
    if (l_pNode == nullptr || GetPaletteNodeResRef(l_pNode) != *a_pData->ResRef) {
        l_pNode = FindBlueprintNode(l_pTree, *a_pData->ResRef);
    }
    if (l_pNode == nullptr) {
        l_pNode = NewEditorTreeNode();
    } else if (l_pNode->parent() != nullptr) {
        // The node is detached first, because Qt does not add an item that still belongs to a
        // parent or a tree. This is also what moves it when its category has changed.
        l_pNode->parent()->removeChild(l_pNode);
    } else {
        l_pTree->takeTopLevelItem(l_pTree->indexOfTopLevelItem(l_pNode));
    }
    SetPaletteBlueprintData(l_pNode, l_pKind->m_nResType, *a_pData->ResRef);
    CTavString l_sName;
    if (a_pData->Name != nullptr) {
        l_sName = GetLocalizedText(*a_pData->Name);
    }
    l_pNode->setText(
        0, l_sName.GetLength() > 0 ? TavToQString(l_sName) : QString::fromLatin1(a_pData->ResRef->GetTextStatic()));
    QTreeWidgetItem* l_pCategory = l_pKind->m_customLoader.FindCategoryNode(a_pData->PaletteID);
    if (l_pCategory != nullptr) {
        l_pCategory->addChild(l_pNode);
    } else {
        l_pTree->addTopLevelItem(l_pNode);
    }
    l_pTree->sortItems(0, Qt::AscendingOrder);
    // Chosen before PaintButtonClicked, which switches to the Standard tab if it finds the terrain
    // page in front.
    pcMain->setCurrentWidget(tsCustom);
    PaintButtonClicked(*l_pKind);
    l_pTree->setCurrentItem(l_pNode);
    l_pTree->scrollToItem(l_pNode);
    return l_pNode;
}

// The custom tree is searched first, so a custom blueprint hides a standard one of the same
// resource name. With a_bSelect false this is a pure lookup that leaves the tabs and the selection
// alone.
QTreeWidgetItem* TfraMainPalette::SelectBlueprint(int32_t a_nResType, bool a_bSelect, const CResRef& a_cResRef)
{
    TPaletteKindPage* l_pKind = KindOfType(a_nResType);
    if (l_pKind == nullptr) {
        return nullptr;
    }
    QTreeWidget* l_pTree = l_pKind->m_pCustom;
    QTreeWidgetItem* l_pNode = FindBlueprintNode(l_pTree, a_cResRef);
    if (l_pNode == nullptr) {
        l_pTree = l_pKind->m_pStandard;
        l_pNode = FindBlueprintNode(l_pTree, a_cResRef);
    }
    if (l_pNode != nullptr && a_bSelect) {
        SelectBlueprintForPainting(l_pNode);
    }
    return l_pNode;
}

void TfraMainPalette::SelectBlueprintForPainting(QTreeWidgetItem* a_pNode)
{
    if (!IsPaletteBlueprint(a_pNode)) {
        return;
    }
    TPaletteKindPage* l_pKind = KindOfTree(a_pNode->treeWidget());
    if (l_pKind == nullptr) {
        return;
    }
    pcMain->setCurrentWidget(a_pNode->treeWidget() == l_pKind->m_pCustom ? tsCustom : tsStandard);
    // A real click, so the connected handler sets the paint type and brings the right tree forward
    // before the node becomes current in it.
    l_pKind->m_pButton->click();
    if (a_pNode->treeWidget()->currentItem() == a_pNode) {
        // Selecting it again would not tell the tree's change handler: tell it here.
        Q_EMIT a_pNode->treeWidget()->currentItemChanged(a_pNode, a_pNode);
    } else {
        a_pNode->treeWidget()->setCurrentItem(a_pNode);
    }
    a_pNode->treeWidget()->scrollToItem(a_pNode);
}

void TfraMainPalette::LoadTilesetPages(const CResRef& a_cTileset)
{
    tvTiles->clear();
    for (const auto& [l_nIndex, l_sName] : mpal::ReadTilesetNames(a_cTileset, "GROUPS", "GROUP")) {
        QTreeWidgetItem* l_pNode = NewEditorTreeNode(l_sName);
        // The group's number travels with the node, so the sort by caption below does not lose
        // which section it came from.
        SetPaletteTerrainData(l_pNode, TPaletteTerrainKind::kGroup, l_nIndex);
        tvTiles->addTopLevelItem(l_pNode);
    }
    tvTiles->sortItems(0, Qt::AscendingOrder);
    LoadTerrainPalette(a_cTileset);
}

void TfraMainPalette::LoadTerrainPalette(const CResRef& a_cTileset)
{
    tvTerrain->clear();
    // Terrains come first, then crossers, in the order of the file; unlike tvTiles this tree is
    // not sorted, which also keeps the two tools at the end.
    for (const char* l_pKind : {"TERRAIN", "CROSSER"}) {
        const TPaletteTerrainKind l_kind =
            CTavString(l_pKind) == "TERRAIN" ? TPaletteTerrainKind::kTerrain : TPaletteTerrainKind::kCrosser;
        // For "TERRAIN" the count comes from section "TERRAIN TYPES" and the entries from
        // "TERRAIN0", "TERRAIN1" and so on.
        for (const auto& [l_nIndex, l_sName] :
             mpal::ReadTilesetNames(a_cTileset, CTavString(l_pKind) + " TYPES", l_pKind)) {
            QTreeWidgetItem* l_pNode = NewEditorTreeNode(l_sName);
            SetPaletteTerrainData(l_pNode, l_kind, l_nIndex);
            tvTerrain->addTopLevelItem(l_pNode);
        }
    }
    // The two tools of every tileset that could be read: the view raises and lowers tile corners,
    // or erases tiles.
    if (tvTerrain->topLevelItemCount() > 0) {
        for (const auto& [l_kind, l_pCaption] : {std::pair{TPaletteTerrainKind::kRaiseLower, "RaiseLower"},
                                                 std::pair{TPaletteTerrainKind::kEraser, "Eraser"}}) {
            QTreeWidgetItem* l_pNode = NewEditorTreeNode(QString::fromLatin1(l_pCaption));
            // The tools stand for no entry of the tileset, hence the index -1.
            SetPaletteTerrainData(l_pNode, l_kind, -1);
            tvTerrain->addTopLevelItem(l_pNode);
        }
    }
}

void TfraMainPalette::RefreshAfterPlotWizard()
{
    // Passing true reloads the palettes without scanning the work folder and without marking the
    // module as modified.
    RefreshCustomPalettes(true);
    if (frmFrame != nullptr && frmFrame->fraInventory != nullptr) {
        frmFrame->fraInventory->RefreshConversations();
        frmFrame->fraInventory->RefreshScripts();
    }
}

// Called back by the plot manager when its plots change; it rebuilds the plot list and then the
// palettes, conversations and scripts.
void TfraMainPalette::NotifyPlotsChanged()
{
    ReloadPlots();
    RefreshAfterPlotWizard();
}

void TfraMainPalette::ReloadPlots()
{
    fraPlotManager->Localize();
    // Fetched anew each time and set before Reload, so the list is not rebuilt with an older
    // script name.
    fraPlotManager->AcquireScriptName = GetPlotAcquireScriptName();
    fraPlotManager->Reload();
}
