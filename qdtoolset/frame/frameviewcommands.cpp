// The main window's commands on what the area view shows and how the window is laid out: the ten
// object filters (tool bar and View > Object Filters), choosing a palette blueprint to place, full
// screen, the object preview, the sound preview toggles and the website.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/process.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/viewerarea.h"

namespace frameviewcommands_cpp {

// One row ties together the tool button, the menu item and the bit of a single object kind.
// Buttons and items are found by object name, so these strings must match the names of the
// controls. The button's pressed state is the one applied to the area view; the menu mark only
// mirrors it.
struct TFilter {
    const char* m_pButton;
    const char* m_pItem;
    uint32_t m_nBit;
};

// The loops below that connect, synchronise and set the filters walk this table, so a new row
// takes part in all of them. Both names must be unique, because the lookups stop at the first
// match.
constexpr TFilter kFilters[] = {
    {"sbDrawCreatures", "miFilterCreatures", shown::kCreatures},
    {"sbDrawDoors", "miFilterDoors", shown::kDoors},
    {"sbDrawEncounters", "miFilterEncounters", shown::kEncounters},
    {"sbDrawItems", "miFilterItems", shown::kItems},
    {"sbDrawPlaceables", "miFilterPlaceables", shown::kPlaceables},
    {"sbDrawSounds", "miFilterSounds", shown::kSounds},
    {"sbDrawStores", "miFilterStores", shown::kStores},
    {"sbDrawTriggers", "miFilterTriggers", shown::kTriggers},
    {"sbDrawWaypoints", "miFilterWaypoints", shown::kWaypoints},
    {"sbDrawStartLocation", "miFilterStartLocation", shown::kStartLocation},
};

// Per placement kind: the filter button pressed, whether a polygon being drawn is finished first,
// and whether choosing the blueprint already placed is ignored.
struct TPaletteKind {
    // The same number that ConnectViewCommands attaches to the palette trees; a number without a
    // row here makes PaletteNodeSelected do nothing.
    uint8_t m_nPlacementKind;
    const char* m_pButton;
    // When set, an unfinished polygon is abandoned on a click in this kind's palette, even if the
    // click lands on a category.
    bool m_bEndPolygon;
    bool m_bSameIgnored;
};

// In each row exactly one of the two flags is set: kinds that drop an unfinished polygon also
// reload a blueprint chosen again. Each placement number may appear once only, as the search does
// not stop at a match and a later row would win.
constexpr TPaletteKind kPaletteKinds[] = {
    {6, "sbDrawItems", false, true},       {3, "sbDrawCreatures", false, true},
    {5, "sbDrawEncounters", true, false},  {11, "sbDrawPlaceables", true, false},
    {12, "sbDrawDoors", true, false},      {13, "sbDrawStores", true, false},
    {7, "sbDrawTriggers", true, false},    {9, "sbDrawSounds", false, true},
    {8, "sbDrawWaypoints", false, true},
};

// Gives the table row whose button name equals the object's name, or null for a null object or a
// button that is no filter.
const TFilter* FilterOfButton(const QObject* a_pButton)
{
    for (const TFilter& r_filter : kFilters) {
        if (a_pButton != nullptr && a_pButton->objectName() == QLatin1String(r_filter.m_pButton)) {
            return &r_filter;
        }
    }
    return nullptr;
}

bool StartsWithWebScheme(const std::string& a_sAddress)
{
    const auto l_starts = [&a_sAddress](const char* a_pScheme) {
        const size_t l_nLength = std::strlen(a_pScheme);
        if (a_sAddress.size() <= l_nLength) {
            return false;
        }
        for (size_t i = 0; i < l_nLength; ++i) {
            const char c = a_sAddress[i];
            // Only the letters A to Z are folded, so the result does not depend on the locale. The
            // scheme passed in must be lower case already.
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != a_pScheme[i]) {
                return false;
            }
        }
        return true;
    };
    return l_starts("http://") || l_starts("https://");
}

}  // namespace frameviewcommands_cpp

using namespace frameviewcommands_cpp;

// Opened by miHelpAVWebClick when WebsiteAddress is empty.
const char* const TfrmFrame::kWebsiteAddress = "https://quarrydeep-vigil.example.org/";

// The single place where a filter button's state reaches the area view. The button must already
// have its new state on entry, since that state is read and not flipped.
void TfrmFrame::sbDrawModeChange(QObject* a_pSender)
{
    auto* l_pButton = qobject_cast<QToolButton*>(a_pSender);
    if (l_pButton == nullptr) {
        return;
    }
    if (AreaView == nullptr) {
        // Without an area view there is nothing to filter, so the button springs back up. This
        // also means that setting all filters without a view leaves every button up.
        l_pButton->setChecked(false);
        return;
    }
    if (const TFilter* l_pFilter = FilterOfButton(l_pButton)) {
        AreaView->SetShownKind(l_pFilter->m_nBit, l_pButton->isChecked());
    }
}

// Carries the menu item's new mark over to its button and then applies it as if the button had
// been clicked. An unknown name does nothing.
void TfrmFrame::miFilterClick(const char* a_pItem)
{
    for (const TFilter& r_filter : kFilters) {
        if (std::strcmp(r_filter.m_pItem, a_pItem) != 0) {
            continue;
        }
        QAction* l_pItem = Action(r_filter.m_pItem);
        auto* l_pButton = qobject_cast<QToolButton*>(Control(r_filter.m_pButton));
        if (l_pItem == nullptr || l_pButton == nullptr) {
            return;
        }
        // A checkable item has flipped its mark already when it is triggered.
        if (!l_pItem->isCheckable()) {
            l_pItem->setChecked(!l_pItem->isChecked());
        }
        l_pButton->setChecked(l_pItem->isChecked());
        // setChecked does not emit clicked, so the view would not hear of the change without this
        // direct call.
        sbDrawModeChange(l_pButton);
        return;
    }
}

// Runs just before the filter menu opens and copies the buttons' states into the marks, which can
// differ after a tool bar click or after all filters were set at once. Setting a mark does not
// emit triggered, so miFilterClick is not started from here.
void TfrmFrame::miObjectFiltersClick()
{
    for (const TFilter& r_filter : kFilters) {
        QAction* l_pItem = Action(r_filter.m_pItem);
        auto* l_pButton = qobject_cast<QToolButton*>(Control(r_filter.m_pButton));
        if (l_pItem != nullptr && l_pButton != nullptr) {
            l_pItem->setCheckable(true);
            l_pItem->setChecked(l_pButton->isChecked());
        }
    }
}

void TfrmFrame::SetAllDrawFilters(bool a_bDown)
{
    for (const TFilter& r_filter : kFilters) {
        if (auto* l_pButton = qobject_cast<QToolButton*>(Control(r_filter.m_pButton))) {
            l_pButton->setChecked(a_bDown);
            sbDrawModeChange(l_pButton);
        }
    }
}

// Turns a click in a palette tree into the view's edit mode and the blueprint to place. The order
// is: drop an unfinished polygon, handle a category, make the kind visible, switch to placing, and
// load the blueprint last.
void TfrmFrame::PaletteNodeSelected(uint8_t a_nPlacementKind, QTreeWidgetItem* a_pNode)
{
    const TPaletteKind* l_pKind = nullptr;
    for (const TPaletteKind& r_kind : kPaletteKinds) {
        if (r_kind.m_nPlacementKind == a_nPlacementKind) {
            l_pKind = &r_kind;
        }
    }
    if (l_pKind == nullptr || a_pNode == nullptr || AreaView == nullptr) {
        return;
    }
    if (l_pKind->m_bEndPolygon && AreaView->PolygonInProgress) {
        AreaView->AbandonPolygon();
    }
    if (!IsPaletteBlueprint(a_pNode)) {
        // A category: back to selecting objects, with nothing to place.
        AreaView->SetEditMode(TfrmViewerArea::SelectObjects);
        SetPlacementBlueprint(0, nullptr);
        return;
    }
    // Presses the kind's filter button so that objects about to be placed are not hidden by their
    // own filter.
    if (auto* l_pButton = qobject_cast<QToolButton*>(Control(l_pKind->m_pButton))) {
        l_pButton->setChecked(true);
        sbDrawModeChange(l_pButton);
    }
    AreaView->SetPlacementObjectType(l_pKind->m_nPlacementKind);
    AreaView->SetEditMode(TfrmViewerArea::PlaceObject);
    const CResRef l_cResRef = GetPaletteNodeResRef(a_pNode);
    // This test comes after the mode switch, so clicking the same blueprint again still returns
    // the view to placing but keeps the current template. The template must exist as well, because
    // a matching name alone does not mean there is something to place.
    if (l_pKind->m_bSameIgnored && PlacementTemplate() != nullptr &&
        PlacementBlueprint.CompareNoCase(l_cResRef.GetResRefStr())) {
        return;
    }
    SetPlacementBlueprint(GetPaletteNodeResType(a_pNode), &l_cResRef);
    // Recorded only after the comparison above; set earlier, the new name would match itself and
    // the blueprint would never be loaded.
    PlacementBlueprint = l_cResRef.GetResRefStr();
}

// Serves both directions, entering and leaving full screen. The idle handler is taken off while
// the panes change and put back at the end, so an early return added in between would leave it
// off.
void TfrmFrame::actViewFullScreenExecute()
{
    RemoveIdleHandler();
    if (AreaView != nullptr) {
        AreaView->SetCameraPaneVisible(false);
    }
    QAction* l_pAction = Action("actViewFullScreen");
    QWidget* l_pBottom = Control("pBottom");
    // The action has flipped its mark before this runs, so checked means that full screen is being
    // entered.
    if (l_pAction->isChecked()) {
        // The panes' states must be read before the hide calls below, or leaving full screen would
        // bring nothing back. isHidden tells whether the pane itself was hidden, whatever its
        // parents' state.
        m_bFullScreenControlBar = ControlBarVisible();
        m_bFullScreenContents = !fraInventory->isHidden();
        m_bFullScreenMessages = l_pBottom != nullptr && !l_pBottom->isHidden();
        if (AreaView != nullptr) {
            m_bFullScreenPalette = !fraPalettes->isHidden();
        }
        if (m_pOptions != nullptr) {
            // A size is stored only for a pane that is showing, so a hidden pane does not
            // overwrite the last useful value.
            if (m_bFullScreenContents) {
                m_pOptions->ContentsWidth = PaneWidth("fraInventory");
            }
            if (AreaView != nullptr && m_bFullScreenPalette) {
                m_pOptions->PaletteWidth = PaneWidth("fraPalettes");
            }
            if (m_bFullScreenMessages) {
                m_pOptions->MessagesHeight = MessagesHeight();
            }
        }
        fraInventory->hide();
        fraPalettes->hide();
        SetControlBarVisible(false);
        if (l_pBottom != nullptr) {
            l_pBottom->hide();
        }
    } else {
        SetControlBarVisible(m_bFullScreenControlBar);
        fraInventory->setVisible(m_bFullScreenContents);
        // A negative stored width means there is none to apply, and the pane keeps the width it
        // has.
        if (m_bFullScreenContents && m_pOptions != nullptr && m_pOptions->ContentsWidth >= 0) {
            SetPaneWidth("fraInventory", m_pOptions->ContentsWidth);
        }
        if (l_pBottom != nullptr) {
            l_pBottom->setVisible(m_bFullScreenMessages);
        }
        // The palette's state was recorded only with an area view open, so it is restored only
        // under the same condition.
        if (AreaView != nullptr) {
            SetPaletteShown(m_bFullScreenPalette);
        }
    }
    // The camera pane was hidden at the start in both directions; it returns only outside full
    // screen and when the preference asks for it.
    if (AreaView != nullptr && m_pOptions != nullptr) {
        AreaView->SetCameraPaneVisible(m_pOptions->CameraControls != 0 && !l_pAction->isChecked());
    }
    RestoreIdleHandler();
}

// The action's mark decides; the tool button and the preview window follow it, and either may be
// absent.
void TfrmFrame::actShowPreviewWindowExecute()
{
    const bool l_bShow = Action("actShowPreviewWindow")->isChecked();
    if (auto* l_pButton = qobject_cast<QToolButton*>(Control("tbPreview"))) {
        l_pButton->setChecked(l_bShow);
    }
    if (m_pPreview != nullptr) {
        m_pPreview->setVisible(l_bShow);
    }
}

void TfrmFrame::miHelpAVWebClick()
{
    // A configured address is opened only as a web page; anything else falls back to ours.
    const std::string l_sAddress =
        !WebsiteAddress.empty() && StartsWithWebScheme(WebsiteAddress) ? WebsiteAddress : kWebsiteAddress;
    if (!WebsiteAddress.empty() && l_sAddress != WebsiteAddress) {
        return;
    }
    qdv::process::OpenExternal(l_sAddress);
}

void TfrmFrame::sbFrameResize()
{
    if (sbFrame == nullptr) {
        return;
    }
    auto* l_pPanel0 = sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel0"));
    auto* l_pPanel1 = sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel1"));
    // The first panel may take what the second leaves, but never less than its own minimum. With a
    // bar of 800 and a second panel of 200 the bound is 600; with a bar of 250 and a minimum of
    // 100 it is 100, not 50.
    if (l_pPanel0 != nullptr && l_pPanel1 != nullptr) {
        // A bound, not a fixed width: the window may still be made narrower.
        l_pPanel0->setMaximumWidth(std::max(l_pPanel0->minimumWidth(), sbFrame->width() - l_pPanel1->width()));
    }
}

// To be called once, after the controls and actions exist: each call adds connections, and a
// second one would make every command run twice, so that the sound toggles would cancel
// themselves.
void TfrmFrame::ConnectViewCommands()
{
    for (const TFilter& r_filter : kFilters) {
        if (auto* l_pButton = qobject_cast<QToolButton*>(Control(r_filter.m_pButton))) {
            // Connected to clicked and not toggled, so the setChecked calls in the other methods
            // do not come back here.
            QObject::connect(l_pButton, &QToolButton::clicked, this, [this, l_pButton] { sbDrawModeChange(l_pButton); });
        }
        if (QAction* l_pItem = Action(r_filter.m_pItem)) {
            // Being checkable, the item flips its own mark before triggered is emitted, which
            // miFilterClick relies on.
            l_pItem->setCheckable(true);
            const char* l_pName = r_filter.m_pItem;
            QObject::connect(l_pItem, &QAction::triggered, this, [this, l_pName] { miFilterClick(l_pName); });
        }
    }
    if (QAction* l_pFilters = Action("miObjectFilters")) {
        if (QMenu* l_pMenu = l_pFilters->menu()) {
            QObject::connect(l_pMenu, &QMenu::aboutToShow, this, [this] { miObjectFiltersClick(); });
        }
    }
    QObject::connect(Action("miFilterAll"), &QAction::triggered, this, [this] { SetAllDrawFilters(true); });
    QObject::connect(Action("miFilterNone"), &QAction::triggered, this, [this] { SetAllDrawFilters(false); });
    if (auto* l_pAll = qobject_cast<QToolButton*>(Control("tbDrawAll"))) {
        QObject::connect(l_pAll, &QToolButton::clicked, this, [this] { SetAllDrawFilters(true); });
    }
    if (auto* l_pNone = qobject_cast<QToolButton*>(Control("tbDrawNone"))) {
        QObject::connect(l_pNone, &QToolButton::clicked, this, [this] { SetAllDrawFilters(false); });
    }
    QObject::connect(Action("actViewFullScreen"), &QAction::triggered, this, [this] { actViewFullScreenExecute(); });
    QObject::connect(Action("actShowPreviewWindow"), &QAction::triggered, this,
                     [this] { actShowPreviewWindowExecute(); });
    QObject::connect(Action("miHelpAVWeb"), &QAction::triggered, this, [this] { miHelpAVWebClick(); });
    // The sound preview toggles flip their preference; the area's playback follows.
    const std::pair<const char*, uint8_t TQDTOptions::*> l_sounds[] = {
        {"actPreviewAmbientSound", &TQDTOptions::EnableAreaAmbientSound},
        {"actPreviewAmbientMusic", &TQDTOptions::EnableAreaMusic},
        {"actPreviewPlacedSounds", &TQDTOptions::EnableAreaSounds},
    };
    for (const auto& [l_pName, l_pField] : l_sounds) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding;
        // l_nPlacement below exists for the same reason.
        auto l_field = l_pField;
        QObject::connect(Action(l_pName), &QAction::triggered, this, [this, l_field] {
            if (m_pOptions != nullptr) {
                // Flips the stored preference without looking at the action's mark: 0 becomes 1
                // and any other value becomes 0.
                m_pOptions.get()->*l_field = m_pOptions.get()->*l_field != 0 ? 0 : 1;
                ApplyPreviewOptions();
            }
        });
    }
    if (auto* l_pRecenter = qobject_cast<QToolButton*>(Control("sbRecenter"))) {
        QObject::connect(l_pRecenter, &QToolButton::clicked, this, [this] { sbRecenterClick(); });
    }
    QObject::connect(Action("actTemplateDelete"), &QAction::triggered, this, [this] { actTemplateDeleteExecute(); });
    QObject::connect(Action("actAreaImport"), &QAction::triggered, this, [this] { actAreaImportExecute(); });
    QObject::connect(Action("actEditorScript"), &QAction::triggered, this, [this] { actEditorScriptExecute(); });
    QObject::connect(Action("miFindInstance"), &QAction::triggered, this, [this] { miFindInstanceClick(); });
    // Only the tree connections below need the palettes, so commands that do not depend on them
    // must be connected above this return.
    if (fraPalettes == nullptr) {
        return;
    }
    // Clicking a node of a blueprint palette chooses what the view places.
    const std::pair<QTreeWidget* TfraMainPalette::*, uint8_t> l_trees[] = {
        {&TfraMainPalette::tvStandardItems, 6},       {&TfraMainPalette::tvCustomItems, 6},
        {&TfraMainPalette::tvStandardCreatures, 3},   {&TfraMainPalette::tvCustomCreatures, 3},
        {&TfraMainPalette::tvStandardEncounters, 5},  {&TfraMainPalette::tvCustomEncounters, 5},
        {&TfraMainPalette::tvStandardPlaceables, 11}, {&TfraMainPalette::tvCustomPlaceables, 11},
        {&TfraMainPalette::tvStandardDoors, 12},      {&TfraMainPalette::tvCustomDoors, 12},
        {&TfraMainPalette::tvStandardStores, 13},     {&TfraMainPalette::tvCustomStores, 13},
        {&TfraMainPalette::tvStandardTriggers, 7},    {&TfraMainPalette::tvCustomTriggers, 7},
        {&TfraMainPalette::tvStandardSounds, 9},      {&TfraMainPalette::tvCustomSounds, 9},
        {&TfraMainPalette::tvStandardWaypoints, 8},   {&TfraMainPalette::tvCustomWaypoints, 8},
    };
    for (const auto& [l_pTreeField, l_nKind] : l_trees) {
        QTreeWidget* l_pTree = fraPalettes->*l_pTreeField;
        if (l_pTree == nullptr) {
            continue;
        }
        const uint8_t l_nPlacement = l_nKind;
        // itemClicked also fires for the node that is already current, so a second click on a
        // blueprint reaches PaletteNodeSelected and can resume placing.
        QObject::connect(l_pTree, &QTreeWidget::itemClicked, this,
                         [this, l_nPlacement](QTreeWidgetItem* a_pNode) { PaletteNodeSelected(l_nPlacement, a_pNode); });
    }
}
