// The editor driven by hand in a module made new: objects placed from the standard palettes and
// edited in their property sheets keep every change through save and reopen.
#include "byhand_whole.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "byhand_harness.h"
#include "byhand_place.h"
#include "lumarin/hitinfo.h"
#include "math3d/vector.h"
#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/encounterdialog.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/sounddialog.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/triggerdialog.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/waypointdialog.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::byhand {

namespace {

using byhand_place_cpp::ChooseInCombo;
using byhand_place_cpp::EditChest;
using byhand_place_cpp::LinkToFirstWaypoint;
using byhand_place_cpp::Middle;
using byhand_place_cpp::OpenProperties;
using byhand_place_cpp::PlacePolygon;
using byhand_place_cpp::Reveal;

// What the stage sets, so that the check finds it again.
const QString kCreatureName = QStringLiteral("Hand Villager");
const QString kCreatureFaction = QStringLiteral("Merchant");
// The stage picks the faction by the name above and the check expects this number in the saved
// FactionID, so the two must be changed together.
constexpr uint16_t kCreatureFactionId = 3;
const QString kChestName = QStringLiteral("Hand Chest");
const QString kChestItem = QStringLiteral("Short Sword");
// The stage finds the sword by its caption, the check by this blueprint name in the saved item.
const char* const kChestItemBlueprint = "qd_shortsword";
const QString kTriggerName = QStringLiteral("Hand Flagstones");
const QString kWaypointName = QStringLiteral("Hand Post");
const QString kEncounterName = QStringLiteral("Hand Bandits");
const QString kEncounterFaction = QStringLiteral("Commoner");
// Goes with the faction name above in the same way. It is 32 bits wide because the encounter's
// Faction is read as a DWORD, while the creature's FactionID is read as a WORD.
constexpr uint32_t kEncounterFactionId = 2;
const QString kSoundName = QStringLiteral("Hand Creak");
const QString kSecondAreaName = QStringLiteral("Hand Cellar");
const QString kLandingName = QStringLiteral("Hand Landing");
// The value that ties the door to its landing: typed as the waypoint's tag, shown in the door
// sheet once the link is made, and expected in the saved Tag and LinkedTo alike.
const QString kLandingTag = QStringLiteral("HAND_LANDING");
const QString kDoorName = QStringLiteral("Hand Door");
const char* const kDoorBlueprint = "qd_door_wood";
// The wall variant of the floor tiles: the tileset's one tile with a door slot.
const char* const kWallModel = "demo_wall";

// Where a person would put things in the painted 4 by 4 area: off the hall on the first row and
// the raised corner; each point object goes to the open floor nearest its spot.
const Vector kCreatureSpot{24.0f, 16.0f, 0.0f};
const Vector kChestSpot{8.0f, 32.0f, 0.0f};
const Vector kWaypointSpot{28.0f, 22.0f, 0.0f};
const Vector kSoundSpot{32.0f, 34.0f, 0.0f};
// Two squares of 4 by 4 that do not overlap: x 12 to 16 and y 14 to 18 here, x 20 to 24 and y 32
// to 36 for the encounter. Unlike the point spots they are used as they stand, with no search for
// open floor.
const std::vector<Vector> kTriggerCorners{{12.0f, 14.0f, 0.0f}, {16.0f, 14.0f, 0.0f}, {16.0f, 18.0f, 0.0f}, {12.0f, 18.0f, 0.0f}};
const std::vector<Vector> kEncounterCorners{{20.0f, 32.0f, 0.0f}, {24.0f, 32.0f, 0.0f}, {24.0f, 36.0f, 0.0f}, {20.0f, 36.0f, 0.0f}};

// The walkable point nearest the spot (a metre round it walkable too), searched ring by ring.
bool FloorNear(TfrmViewerArea& r_view, const Vector& a_vSpot, Vector& r_at)
{
    // Five probes in a cross, the point itself and one a metre off on each side; a single blocked
    // probe rejects the point, so nothing is put at the very edge of the walkable floor.
    const auto l_open = [&r_view](float x, float y) {
        for (const Vector& r_step : {Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 0.0f, 0.0f}, Vector{-1.0f, 0.0f, 0.0f},
                                     Vector{0.0f, 1.0f, 0.0f}, Vector{0.0f, -1.0f, 0.0f}}) {
            if (!r_view.IsWalkableAt(Vector{x + r_step.x, y + r_step.y, 0.0f}, 5.0f)) {
                return false;
            }
        }
        return true;
    };
    // Ring n holds the points whose larger offset is n, so ring 0 is the spot itself and ring 12
    // the last tried. Nearest therefore goes by ring and not by true distance: round (8, 32) the
    // first point of ring 1 is the corner (7, 31), tried before (8, 31), which is closer.
    for (int l_nRing = 0; l_nRing <= 12; ++l_nRing) {
        for (int dy = -l_nRing; dy <= l_nRing; ++dy) {
            for (int dx = -l_nRing; dx <= l_nRing; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != l_nRing) {
                    continue;
                }
                const float x = a_vSpot.x + static_cast<float>(dx);
                const float y = a_vSpot.y + static_cast<float>(dy);
                // Keeps the probes at x - 1 and y - 1 above 0, where the area begins. The result
                // is written only on success, so a caller must not use it after false.
                if (x > 1.0f && y > 1.0f && l_open(x, y)) {
                    r_at = Vector{x, y, 0.0f};
                    return true;
                }
            }
        }
    }
    return false;
}

// The blueprint of the caption chosen on the kind's Standard page: the kind's paint button, the
// Standard tab, the tree node.
void ChooseStandard(TfrmFrame& r_frame, QToolButton* a_pKind, const QString& a_sCaption)
{
    // The order counts: the kind's button and the Standard tab together settle which tree is
    // active, so the tree is asked for only after both clicks. On success the view is left in
    // PlaceObject mode, and the caller's next click on the ground places the object.
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;
    ASSERT_NO_FATAL_FAILURE(Click(a_pKind));
    QTabBar* l_pTabs = l_pPalette->pcMain->tabBar();
    const int l_nStandard = l_pPalette->pcMain->indexOf(l_pPalette->tsStandard);
    ASSERT_GE(l_nStandard, 0);
    ASSERT_NO_FATAL_FAILURE(ClickAt(l_pTabs, l_pTabs->tabRect(l_nStandard).center()));
    QTreeWidget* l_pTree = l_pPalette->GetActiveTree();
    ASSERT_NE(l_pTree, nullptr) << "no standard tree for " << a_pKind->objectName().toStdString();
    QTreeWidgetItem* l_pNode = FindTreeItem(l_pTree, a_sCaption);
    ASSERT_NE(l_pNode, nullptr) << a_sCaption.toStdString() << " is not on the standard " << l_pTree->objectName().toStdString();
    // Without a current item the click is a fresh choice even where an earlier call left this node
    // current, as can happen with "Waypoint", which is chosen once for each of the two areas.
    l_pTree->setCurrentItem(nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pNode));
    ASSERT_EQ(r_frame.AreaView->EditMode, TfrmViewerArea::PlaceObject) << a_sCaption.toStdString();
}

// Back to selecting, as a right click on the ground does, when placing left the view in another mode.
void BackToSelecting(TfrmViewerArea& r_view, const Vector& a_vGround)
{
    // While the view is selecting, a right click brings up its menu instead, so the click is sent
    // only in another mode. Callers pass ground a few metres beside the new object, so that the
    // click does not land on it.
    if (r_view.EditMode != TfrmViewerArea::SelectObjects) {
        ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, a_vGround, Qt::RightButton));
    }
}

// The newest object of a list, which keeps the ownership. Callers use the result without a null
// check, so they first assert that the list has grown by one.
template <class T>
T* Last(const std::vector<std::unique_ptr<T>>& a_list)
{
    return a_list.empty() ? nullptr : a_list.back().get();
}

// The opened dialog as the sheet type the step expects, or null. The check is an EXPECT because a
// fatal gtest assertion cannot stand in a function that returns a value; each caller therefore
// asserts the result itself before touching a field.
template <class T>
T* Sheet(QDialog* a_pDialog)
{
    auto* l_pSheet = dynamic_cast<T*>(a_pDialog);
    EXPECT_NE(l_pSheet, nullptr) << "another sheet opened: " << a_pDialog->objectName().toStdString();
    return l_pSheet;
}

// A portrait for a creature whose blueprint has none (the sheet asks for one): the first offered.
void TakeFirstPortrait(TdlgCreatureEdit& r_sheet, ScriptedPrompter& r_prompter)
{
    // The picker's driver is queued before the sheet's portrait button is clicked further down,
    // because that click is what opens the picker.
    r_prompter.AnswerDialog(DriveShown([](QDialog* a_pPicker) {
        auto* l_pPicker = dynamic_cast<TdlgPortrait*>(a_pPicker);
        ASSERT_NE(l_pPicker, nullptr);
        QListWidget* l_pList = l_pPicker->lvPortraits;
        for (QCheckBox* l_pFilter : {l_pPicker->xbRace, l_pPicker->xbGender}) {
            // A filter is switched off only while the list is still empty: if dropping the race
            // filter brings portraits up, the gender filter stays on.
            if (l_pList->count() == 0 && l_pFilter->isEnabled() && l_pFilter->isChecked()) {
                ASSERT_NO_FATAL_FAILURE(Click(l_pFilter));
            }
        }
        ASSERT_GT(l_pList->count(), 0) << "no portrait is offered";
        // An item's visual rectangle is in the coordinates of the viewport, so the click goes to
        // the viewport and not to the list widget.
        QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, Qt::NoModifier, l_pList->visualItemRect(l_pList->item(0)).center());
        ASSERT_NO_FATAL_FAILURE(Click(l_pPicker->bOK));
    }));
    ASSERT_NO_FATAL_FAILURE(Reveal(r_sheet.bPortrait));
    ASSERT_NO_FATAL_FAILURE(Click(r_sheet.bPortrait));
    ASSERT_NE(r_sheet.PortraitId, 0) << "no portrait was taken";
}

// The element of the saved instance list whose localized name is the text.
bool FindNamed(CResGFF& r_git, const char* a_pList, const char* a_pLabel, const QString& a_sText, CResGFFStructRef& r_found)
{
    // Goes through the list in its saved order and answers the first match; later elements of the
    // same name are not looked at. A resource without the list answers false just as one without
    // the name does, and the reference is left as it was. The label differs by kind: creatures are
    // searched by "FirstName", chests by "LocName", triggers by "LocalizedName".
    CResGFFStructRef l_top;
    CResGFFListRef l_list;
    if (r_git.GetTopLevelStruct(&l_top) == 0 || r_git.GetList(&l_list, &l_top, a_pList) == 0) {
        return false;
    }
    for (uint32_t i = 0; i < r_git.GetListCount(&l_list); ++i) {
        CResGFFStructRef l_object;
        if (r_git.GetListElement(&l_object, &l_list, i) == 0) {
            continue;
        }
        int32_t l_bRead = 0;
        const CTavLocString l_name = r_git.ReadFieldCTavLocString(&l_object, a_pLabel, &l_bRead);
        CTavString l_sText;
        // Three things must hold: the field was read, the name has a string under 0, and that
        // string, taken as Latin-1, equals the text exactly.
        if (l_bRead != 0 && l_name.GetString(0, l_sText) != 0 && QString::fromLatin1(l_sText.CStr()) == a_sText) {
            r_found = l_object;
            return true;
        }
    }
    return false;
}

// The resource name the object holds as its TemplateResRef. The characters are copied into the
// answer while the temporaries still live, so no pointer into them gets out.
std::string Blueprint(CResGFF& r_git, CResGFFStructRef& r_object)
{
    int32_t l_bRead = 0;
    return r_git.ReadFieldCResRef(&r_object, "TemplateResRef", &l_bRead).GetResRefStr().CStr();
}

}  // namespace

// Each kind is taken in the same order: the list's size noted, the blueprint chosen, the ground
// clicked, the size found one higher, then the property sheet opened over the object and driven by
// a step. The point objects go back to selecting before their sheet. The edits live only in the
// open area until the module is saved, so CheckPlacedFromStandardPalettes belongs after a save and
// a reopening.
void PlaceFromStandardPalettes(TfrmFrame& r_frame, ScriptedPrompter& r_prompter)
{
    ASSERT_NE(r_frame.AreaView, nullptr) << "an area is open";
    TfrmViewerArea& r_view = *r_frame.AreaView;
    ASSERT_NE(r_view.GitFile, nullptr);
    TGITFile& r_git = *r_view.GitFile;
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;
    r_view.FormPaint();

    // The chest: a name, locked, and a sword from the standard items put into it through the
    // inventory editor.
    Vector l_vChestAt;
    ASSERT_TRUE(FloorNear(r_view, kChestSpot, l_vChestAt)) << "no open floor for the chest";
    const size_t l_nPlaceables = r_git.Placeables.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbPlaceables, QStringLiteral("Wooden Chest")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vChestAt));
    ASSERT_EQ(r_git.Placeables.size(), l_nPlaceables + 1) << "no chest was placed";
    // The place is read from the chest itself and not from the click, since the right click for
    // its sheet has to meet it where it really stands.
    const Vector l_vChest = Last(r_git.Placeables)->m_vPosition;
    ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_view, Vector{l_vChest.x + 4.0f, l_vChest.y, 0.0f}));
    // Aimed 0.3 above the floor, at the body of the chest; the villager further down is taller and
    // is aimed at 1.0 above its feet.
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Vector{l_vChest.x, l_vChest.y, 0.3f},
                                           [&r_prompter](QDialog* a_pDialog) {
                                               EditChest(a_pDialog, kChestName, true, kChestItem, r_prompter);
                                           }));

    // The trigger, drawn corner by corner and closed with a double click; a new name.
    const size_t l_nTriggers = r_git.Triggers.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbTriggers, QStringLiteral("Generic Trigger")));
    ASSERT_NO_FATAL_FAILURE(PlacePolygon(r_view, kTriggerCorners));
    // The prompter's texts go into the failure message, since a message the editor raised while
    // the polygon was drawn would show there.
    ASSERT_EQ(r_git.Triggers.size(), l_nTriggers + 1) << r_prompter.Texts().join('|').toStdString();
    const auto l_triggerSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgTriggerEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        // The field is brought into view before it is typed into, because typing starts with a
        // click and a hidden field cannot take one.
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eDisplayName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eDisplayName, kTriggerName));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOk));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Middle(kTriggerCorners), l_triggerSheet));

    // The waypoint and its new name.
    Vector l_vWaypointAt;
    ASSERT_TRUE(FloorNear(r_view, kWaypointSpot, l_vWaypointAt)) << "no open floor for the waypoint";
    const size_t l_nWaypoints = r_git.Waypoints.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbWaypoints, QStringLiteral("Waypoint")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vWaypointAt));
    ASSERT_EQ(r_git.Waypoints.size(), l_nWaypoints + 1) << "no waypoint was placed";
    const Vector l_vWaypoint = Last(r_git.Waypoints)->m_vPosition;
    // Read from the placed waypoint, then 4 to its left: clear of the object, so that the right
    // click ends placing and picks nothing.
    ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_view, Vector{l_vWaypoint.x - 4.0f, l_vWaypoint.y, 0.0f}));
    const auto l_waypointSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgWaypointEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kWaypointName));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, l_vWaypoint, l_waypointSheet));

    // The encounter, drawn as the trigger; a name and another faction.
    const size_t l_nEncounters = r_git.Encounters.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbEncounters, QStringLiteral("Bandits")));
    ASSERT_NO_FATAL_FAILURE(PlacePolygon(r_view, kEncounterCorners));
    // The size is compared with the count taken just before, not with 1, so the stage also holds
    // in an area that has encounters already.
    ASSERT_EQ(r_git.Encounters.size(), l_nEncounters + 1) << r_prompter.Texts().join('|').toStdString();
    const auto l_encounterSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgEncounterEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kEncounterName));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->cbFaction));
        ASSERT_NO_FATAL_FAILURE(ChooseInCombo(l_pSheet->cbFaction, kEncounterFaction));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Middle(kEncounterCorners), l_encounterSheet));

    // The sound, and its new name.
    Vector l_vSoundAt;
    ASSERT_TRUE(FloorNear(r_view, kSoundSpot, l_vSoundAt)) << "no open floor for the sound";
    const size_t l_nSounds = r_git.Sounds.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbSounds, QStringLiteral("Creaking Wood")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vSoundAt));
    ASSERT_EQ(r_git.Sounds.size(), l_nSounds + 1) << "no sound was placed";
    const Vector l_vSound = Last(r_git.Sounds)->m_vPosition;
    ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_view, Vector{l_vSound.x - 4.0f, l_vSound.y, 0.0f}));
    const auto l_soundSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgSoundEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kSoundName));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, l_vSound, l_soundSheet));

    // The villager last, so that it is the creature the conversation stage talks to: a name and
    // another faction.
    Vector l_vCreatureAt;
    ASSERT_TRUE(FloorNear(r_view, kCreatureSpot, l_vCreatureAt)) << "no open floor for the villager";
    const size_t l_nCreatures = r_git.Creatures.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbCreatures, QStringLiteral("Villager")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vCreatureAt));
    ASSERT_EQ(r_git.Creatures.size(), l_nCreatures + 1) << "no creature was placed";
    const Vector l_vCreature = Last(r_git.Creatures)->m_vPosition;
    // The villager may stand up to 0.3 off the clicked point on either axis. A miss is recorded
    // without ending the stage, because the steps below use its real position anyway.
    EXPECT_NEAR(l_vCreature.x, l_vCreatureAt.x, 0.3f);
    EXPECT_NEAR(l_vCreature.y, l_vCreatureAt.y, 0.3f);
    ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_view, Vector{l_vCreature.x + 4.0f, l_vCreature.y, 0.0f}));
    const auto l_creatureSheet = [&](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgCreatureEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eFirstName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eFirstName, kCreatureName));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->cbFaction));
        ASSERT_NO_FATAL_FAILURE(ChooseInCombo(l_pSheet->cbFaction, kCreatureFaction));
        // Asked only when the blueprint brought no portrait. The picker opens on top of this
        // sheet, so it has to be dealt with before OK closes the sheet.
        if (l_pSheet->PortraitId == 0) {
            ASSERT_NO_FATAL_FAILURE(TakeFirstPortrait(*l_pSheet, r_prompter));
        }
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Vector{l_vCreature.x, l_vCreature.y, 1.0f}, l_creatureSheet));

    SaveViewPicture(r_view, QStringLiteral("new_area_after_placing"));
}

// Only the area's resource name and the module's path come from the editor; the values are read
// from the archive on disk, so a change that the editor shows but did not save fails here. The
// stage's area must be the open one, since its name picks the instance file.
void CheckPlacedFromStandardPalettes(TfrmFrame& r_frame)
{
    ASSERT_NE(r_frame.Module, nullptr) << "the module is open again";
    ASSERT_NE(r_frame.AreaView, nullptr);
    ASSERT_NE(r_frame.AreaView->Area, nullptr);
    const std::string l_sArea = r_frame.AreaView->Area->ResRef.GetResRefStr().CStr();
    TERFFile l_module;
    ASSERT_TRUE(l_module.ReadFromFile(qdv::path::ToNative(r_frame.ModulePath.CStr())))
        << "the saved module " << r_frame.ModulePath.CStr() << " cannot be read";
    // Resources of different types can share a name, so the type number is part of the look-up. A
    // negative index means that nothing matched and must not reach GetResource.
    const int l_nIndex = l_module.IndexOf(l_sArea, 2023);
    const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
    ASSERT_NE(l_pResource, nullptr) << "the saved module has no instance file of " << l_sArea;
    CResGFF l_git;
    ASSERT_NE(l_git.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())), 0);
    int32_t l_bRead = 0;

    CResGFFStructRef l_creature;
    ASSERT_TRUE(FindNamed(l_git, "Creature List", "FirstName", kCreatureName, l_creature)) << "the renamed villager is not saved";
    EXPECT_EQ(Blueprint(l_git, l_creature), "qd_villager");
    // The fallback handed in is 0, which differs from the expected 3, so a missing field fails
    // just as a wrong faction does.
    EXPECT_EQ(l_git.ReadFieldWORD(&l_creature, "FactionID", &l_bRead, 0), kCreatureFactionId) << "the villager's faction";

    CResGFFStructRef l_chest;
    ASSERT_TRUE(FindNamed(l_git, "Placeable List", "LocName", kChestName, l_chest)) << "the renamed chest is not saved";
    EXPECT_EQ(Blueprint(l_git, l_chest), "qd_chest_wood");
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_chest, "Locked", &l_bRead, 0), 1) << "the chest is not locked";
    CResGFFListRef l_items;
    ASSERT_NE(l_git.GetList(&l_items, &l_chest, "ItemList"), 0) << "the chest holds no items";
    bool l_bSword = false;
    for (uint32_t i = 0; i < l_git.GetListCount(&l_items); ++i) {
        CResGFFStructRef l_item;
        if (l_git.GetListElement(&l_item, &l_items, i) != 0) {
            // The item may name its blueprint in either field, and either one counts. Once the
            // sword is found the flag stays set, so its place in the chest and whatever else lies
            // there do not matter.
            l_bSword = l_bSword ||
                       std::string(l_git.ReadFieldCResRef(&l_item, "InventoryRes", &l_bRead).GetResRefStr().CStr()) == kChestItemBlueprint ||
                       Blueprint(l_git, l_item) == kChestItemBlueprint;
        }
    }
    EXPECT_TRUE(l_bSword) << "the sword is not in the saved chest";

    CResGFFStructRef l_trigger;
    ASSERT_TRUE(FindNamed(l_git, "TriggerList", "LocalizedName", kTriggerName, l_trigger)) << "the renamed trigger is not saved";
    EXPECT_EQ(Blueprint(l_git, l_trigger), "qd_trigger");
    CResGFFStructRef l_waypoint;
    // An EXPECT is enough here and for the sound, as no field of theirs is read afterwards. Where
    // fields are read, the find is asserted, so that an unset reference is not used.
    EXPECT_TRUE(FindNamed(l_git, "WaypointList", "LocalizedName", kWaypointName, l_waypoint)) << "the renamed waypoint is not saved";
    CResGFFStructRef l_encounter;
    ASSERT_TRUE(FindNamed(l_git, "Encounter List", "LocalizedName", kEncounterName, l_encounter))
        << "the renamed encounter is not saved";
    EXPECT_EQ(l_git.ReadFieldDWORD(&l_encounter, "Faction", &l_bRead, 0), kEncounterFactionId) << "the encounter's faction";
    CResGFFStructRef l_sound;
    EXPECT_TRUE(FindNamed(l_git, "SoundList", "LocName", kSoundName, l_sound)) << "the renamed sound is not saved";

    // The editor shows the villager again in the reopened area.
    ASSERT_NE(r_frame.AreaView->GitFile, nullptr);
    EXPECT_FALSE(r_frame.AreaView->GitFile->Creatures.empty()) << "the reopened area shows no creature";
}


namespace {

// Only the string under 0 is looked at. A name without one gives an empty text, so it shows up in
// a comparison as an ordinary mismatch.
std::string Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    return a_sText.GetString(0, l_sText) != 0 ? std::string(l_sText.CStr()) : std::string();
}

// An area's resource name as the view holds it.
std::string AreaOf(const TfrmViewerArea& r_view)
{
    // Empty when the view has no area. An empty name also differs from any real one, so whoever
    // waits for the area to change must check for a null area too.
    return r_view.Area != nullptr ? r_view.Area->ResRef.GetResRefStr().CStr() : std::string();
}

// The door slots of the area's tiles, in world terms, in tile order.
std::vector<Vector> DoorSlots(const TfrmViewerArea& r_view)
{
    // Rows first, then columns, so the first slot belongs to the lowest row that has one. The view
    // must have an area, as it is used without a check.
    std::vector<Vector> l_slots;
    for (int32_t l_nRow = 0; l_nRow < r_view.Area->Height; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < r_view.Area->Width; ++l_nColumn) {
            TfrmViewerArea::TTileDoorList l_doors;
            r_view.CollectTileDoors(r_view.Area->GetTileAt(l_nRow, l_nColumn), l_nRow, l_doors, l_nColumn);
            for (const auto& r_pDoor : l_doors) {
                // The position is copied out because the list of the tile's doors ends with this
                // turn of the loop.
                l_slots.push_back(Vector{r_pDoor->X, r_pDoor->Y, r_pDoor->Z});
            }
        }
    }
    return l_slots;
}

// The area's door standing in the slot, or null.
TQDDoorInstance* DoorInSlot(const TfrmViewerArea& r_view, const Vector& a_vSlot)
{
    for (const auto& r_pDoor : r_view.GitFile->Doors) {
        const Vector& p = r_pDoor->m_vPosition;
        // The straight distance must be under 0.1, height included: a door 0.05 off in both x and
        // y is about 0.07 away and counts as standing in the slot.
        if (std::hypot(p.x - a_vSlot.x, p.y - a_vSlot.y, p.z - a_vSlot.z) < 0.1f) {
            return r_pDoor.get();
        }
    }
    return nullptr;
}

// Where on the screen the door's leaf shows, as a person sees it: the pixel nearest the projection
// of a point a metre above the slot whose pick meets the door's model.
bool DoorPixel(TfrmViewerArea& r_view, const TQDBase* a_pDoor, QPoint& r_at)
{
    QPoint l_centre;
    const Vector& p = a_pDoor->m_vPosition;
    // The door's own position lies at its foot, so the search starts a metre higher, on the leaf.
    // When that point does not fall on the panel there is nothing to search round, and the answer
    // is false.
    if (!WorldToPanel(r_view, Vector{p.x, p.y, p.z + 1.0f}, l_centre)) {
        return false;
    }
    r_view.FormPaint();
    // Square rings of pixels, from the centre outwards, so a pixel close to the middle is
    // preferred to one at the edge of the leaf. Ring 2 is the 16 pixels whose larger offset is 2;
    // with ring 30 the search has made at most 61 by 61, or 3721, picks.
    for (int r = 0; r <= 30; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) {
                    continue;
                }
                // Cleared for each pixel, so that a hit cannot be carried over from the one
                // before.
                r_view.HitInfo->Reset();
                r_view.HitInfo->m_nStaticOnly = 0;
                if (r_view.PickAtPanel(l_centre.x() + dx, l_centre.y() + dy) != CHitInfo::kResultObject) {
                    continue;
                }
                int32_t l_nKind = 0;
                // Another object may stand in front or beside, so the instance behind the hit is
                // compared by address and the search goes on until this very door is met.
                if (TfrmViewerArea::InstanceOfModel(r_view.HitInfo->m_hitObject.Get(), l_nKind) == a_pDoor) {
                    r_at = QPoint(l_centre.x() + dx, l_centre.y() + dy);
                    return true;
                }
            }
        }
    }
    return false;
}

// A right click on the door where it shows, after the mouse went there, and Properties on its
// menu; the sheet is driven by the step.
void OpenDoorProperties(TfrmViewerArea& r_view, ScriptedPrompter& r_prompter, const TQDBase* a_pDoor,
                        std::function<void(QDialog*)> a_step)
{
    // The right click opens the menu only while the view is selecting, so the caller has to bring
    // it back to that mode first.
    ASSERT_EQ(r_view.EditMode, TfrmViewerArea::SelectObjects);
    QPoint l_at;
    ASSERT_TRUE(DoorPixel(r_view, a_pDoor, l_at)) << "the door does not show on the screen";
    QMenu* l_pMenu = r_view.pmViewerArea;
    QAction* l_pProperties = r_view.PopupAction("actInstanceProperties");
    ASSERT_NE(l_pProperties, nullptr);
    // Queued before the first click: the sheet takes its driver as it opens, and by then it is too
    // late to add one.
    r_prompter.AnswerDialog(DriveShown(std::move(a_step)));
    QTest::mouseMove(r_view.GLView, l_at);
    QTest::mouseClick(r_view.GLView, Qt::RightButton, Qt::NoModifier, l_at);
    ASSERT_TRUE(WaitFor([l_pMenu] { return l_pMenu->isVisible(); })) << "no menu on the door";
    ASSERT_TRUE(l_pProperties->isVisible() && l_pProperties->isEnabled()) << "the door's menu offers no Properties";
    // Counted after the driver was queued and before Properties is clicked. The count falling
    // below this, from 1 to 0 for instance, is the sign that a sheet opened and took the driver.
    const size_t l_nPending = r_prompter.PendingAnswers();
    QTest::mouseClick(l_pMenu, Qt::LeftButton, Qt::NoModifier, l_pMenu->actionGeometry(l_pProperties).center());
    ASSERT_TRUE(WaitFor([&] { return r_prompter.PendingAnswers() < l_nPending; })) << "no sheet opened";
}

// A slot of a wall tile with no door in it: a wall the wizard laid has one; the tile's own door
// that painting put into a slot is selected and deleted; with no wall, a floor tile is turned into
// its wall variant (the tile selection's Shift and right click steps through a tile's variants).
void FreeDoorSlot(TfrmFrame& r_frame, TfrmViewerArea& r_view, Vector& r_slot)
{
    // The answer is a slot with no door in it, reached in one of three ways: a slot that is free
    // already, one gained by turning a floor tile into a wall, or one emptied by deleting its
    // door. The area may be changed by this and the view left in another mode, so callers count
    // doors and choose from the palette only afterwards.
    std::vector<Vector> l_slots = DoorSlots(r_view);
    if (l_slots.empty()) {
        // The main window's terrain mode button puts the view into tile selection.
        auto* l_pTerrainMode = r_frame.findChild<QToolButton*>(QStringLiteral("sbModeTerrain"));
        ASSERT_NE(l_pTerrainMode, nullptr) << "the main window has no terrain mode button";
        ASSERT_NO_FATAL_FAILURE(Click(l_pTerrainMode));
        ASSERT_EQ(r_view.EditMode, TfrmViewerArea::SelectTiles);
        bool l_bTurned = false;
        for (int32_t l_nCell = 0; l_nCell < r_view.Area->Width * r_view.Area->Height && !l_bTurned; ++l_nCell) {
            // Cells are numbered row by row: in an area 4 wide, cell 6 is row 1, column 2.
            const int32_t l_nRow = l_nCell / r_view.Area->Width;
            const int32_t l_nColumn = l_nCell % r_view.Area->Width;
            const std::string l_sModel = r_view.Area->GetTileAt(l_nRow, l_nColumn)->GetModelName();
            if (l_sModel != "demo_floor" && l_sModel != "demo_pillar") {
                continue;
            }
            // Tiles are 10 across and the click goes 3 in from the tile's low corner on both axes,
            // not to its middle: row 1, column 2 is clicked at (23, 13).
            const Vector l_vCentre{10.0f * static_cast<float>(l_nColumn) + 3.0f, 10.0f * static_cast<float>(l_nRow) + 3.0f, 0.0f};
            // Each click moves the tile on by one variant, and the loop ends as soon as the wall
            // shows. After three steps without it the search goes on with the next cell, and this
            // tile keeps the variant it has reached.
            for (int i = 0; i < 3 && !l_bTurned; ++i) {
                ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vCentre, Qt::RightButton, Qt::ShiftModifier));
                // A menu that the right click brought up would take the next click in place of the
                // view.
                if (QWidget* l_pMenu = r_view.pmViewerArea; l_pMenu->isVisible()) {
                    l_pMenu->hide();
                }
                l_bTurned = std::string(r_view.Area->GetTileAt(l_nRow, l_nColumn)->GetModelName()) == kWallModel;
            }
        }
        ASSERT_TRUE(l_bTurned) << "no floor tile turned into a wall";
        // Read again, since the list taken at the start was empty and the turned tile is what
        // brings the slot.
        l_slots = DoorSlots(r_view);
    }
    ASSERT_FALSE(l_slots.empty()) << "the area has no door slot";
    for (const Vector& r_free : l_slots) {
        if (DoorInSlot(r_view, r_free) == nullptr) {
            r_slot = r_free;
            return;
        }
    }
    // Every slot holds the tile's own door: the first one goes, selected by a click and deleted
    // by the Delete key.
    r_slot = l_slots.front();
    // Not null: the loop above returns at the first slot without a door, so on reaching this line
    // each slot has one.
    TQDDoorInstance* l_pTileDoor = DoorInSlot(r_view, r_slot);
    if (r_view.EditMode != TfrmViewerArea::SelectObjects) {
        // From another mode the way back goes through the doors button, whose placing mode the
        // right click on the ground then ends. The ground is 3 off the slot on both axes, clear of
        // the door; the assertion below confirms the mode.
        ASSERT_NO_FATAL_FAILURE(Click(r_frame.fraPalettes->tbDoors));
        ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_view, Vector{r_slot.x + 3.0f, r_slot.y + 3.0f, 0.0f}));
    }
    ASSERT_EQ(r_view.EditMode, TfrmViewerArea::SelectObjects);
    QPoint l_at;
    ASSERT_TRUE(DoorPixel(r_view, l_pTileDoor, l_at)) << "the tile's door does not show on the screen";
    QTest::mouseMove(r_view.GLView, l_at);
    QTest::mouseClick(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_at);
    // The selection has to be this door and nothing else, because the Delete key acts on whatever
    // is selected.
    ASSERT_EQ(r_view.Selection, std::vector<TQDBase*>{l_pTileDoor}) << "the click did not select the tile's door";
    const size_t l_nDoors = r_view.GitFile->Doors.size();
    QTest::keyClick(r_view.GLView, Qt::Key_Delete);
    // Exactly one door has to go: with 3 before, 2 + 1 makes 3. From here on the pointer to the
    // tile's door must not be used, as the list that owned it has dropped it.
    ASSERT_TRUE(WaitFor([&] { return r_view.GitFile->Doors.size() + 1 == l_nDoors; })) << "the tile's door was not deleted";
    ASSERT_EQ(DoorInSlot(r_view, r_slot), nullptr);
}

}  // namespace

// Starts and ends in the first area. The landing has to exist, and its area be kept, before the
// door can be linked to it, so the order is second area, landing, first area, door, link. The
// frame's area view changes on the way and is fetched again after each switch; only the first
// area's name is carried through.
void PlaceDoorToSecondArea(TfrmFrame& r_frame, ScriptedPrompter& r_prompter)
{
    ASSERT_NE(r_frame.AreaView, nullptr) << "an area is open";
    ASSERT_NE(r_frame.AreaView->Area, nullptr);
    const std::string l_sFirst = AreaOf(*r_frame.AreaView);
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;

    // The second area, by the area wizard, opened when it finishes; the first area's changes are
    // kept first, as the question offers.
    WhenShown(QStringLiteral("dlgAreaWizard"), [](QWidget* a_pWindow) {
        auto* l_pWizard = dynamic_cast<TdlgAreaWizard*>(a_pWindow);
        ASSERT_NE(l_pWizard, nullptr);
        ASSERT_NO_FATAL_FAILURE(Type(l_pWizard->eName, kSecondAreaName));
        ASSERT_NE(ClickListItem(l_pWizard->lbTileSets, QStringLiteral("Demo")), nullptr) << "the demo tileset is not offered";
        // Next is clicked at most five times, so a wizard that does not get to its Finish button
        // fails at the click below instead of looping. On a page that shows sizes with none
        // selected, the first one is taken before going on.
        for (int i = 0; i < 5 && !(l_pWizard->bFinish->isVisible() && l_pWizard->bFinish->isEnabled()); ++i) {
            QListWidget* l_pSizes = l_pWizard->lbSize;
            if (l_pSizes->isVisible() && l_pSizes->selectedItems().isEmpty() && l_pSizes->count() > 0) {
                QTest::mouseClick(l_pSizes->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  l_pSizes->visualItemRect(l_pSizes->item(0)).center());
            }
            ASSERT_NO_FATAL_FAILURE(Click(l_pWizard->bNext));
        }
        // Asserted and not set: with the box unchecked the new area would not open, and the wait
        // after the menu click would run out.
        ASSERT_TRUE(l_pWizard->xbOpenNewArea->isChecked());
        ASSERT_NO_FATAL_FAILURE(Click(l_pWizard->bFinish));
    });
    // The Yes is queued only when there are changes to ask about. An answer that no question takes
    // would stay pending and fail the count after the wait.
    if (r_frame.AreaView->IsModified() == 1) {
        r_prompter.Answer(qdv::forms::Answer::kYes);
    }
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("Wizards"), QStringLiteral("Area Wizard")}));
    // The null checks matter, since a view without an area gives an empty name, which differs from
    // the first area's name too and would end the wait early.
    ASSERT_TRUE(WaitFor([&] {
        return AllStepsRan() && r_frame.AreaView != nullptr && r_frame.AreaView->Area != nullptr &&
               AreaOf(*r_frame.AreaView) != l_sFirst;
    })) << "the new area did not open: " << r_prompter.Texts().join('|').toStdString();
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);

    // Its landing: a waypoint on open floor in the middle, a name and a tag of its own.
    {
        TfrmViewerArea& r_cellar = *r_frame.AreaView;
        r_cellar.FormPaint();
        // Half of a 10 wide tile for each tile gives the middle of the area: 4 by 4 tiles make the
        // spot (20, 20).
        Vector l_vSpot{static_cast<float>(r_cellar.Area->Width) * 5.0f, static_cast<float>(r_cellar.Area->Height) * 5.0f, 0.0f};
        Vector l_vAt;
        ASSERT_TRUE(FloorNear(r_cellar, l_vSpot, l_vAt)) << "no open floor for the landing";
        ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbWaypoints, QStringLiteral("Waypoint")));
        ASSERT_NO_FATAL_FAILURE(ClickWorld(r_cellar, l_vAt));
        // Exactly one, counted from none: the new area starts without waypoints, and the lines
        // below rely on the front element being the landing.
        ASSERT_EQ(r_cellar.GitFile->Waypoints.size(), 1u) << "no waypoint was placed in the new area";
        const Vector l_vLanding = r_cellar.GitFile->Waypoints.front()->m_vPosition;
        ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_cellar, Vector{l_vLanding.x - 4.0f, l_vLanding.y, 0.0f}));
        const auto l_landingSheet = [](QDialog* a_pDialog) {
            auto* l_pSheet = Sheet<TdlgWaypointEdit>(a_pDialog);
            ASSERT_NE(l_pSheet, nullptr);
            ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
            ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kLandingName));
            ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eTag));
            ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eTag, kLandingTag));
            ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
        };
        ASSERT_NO_FATAL_FAILURE(OpenProperties(r_cellar, r_prompter, l_vLanding, l_landingSheet));
        // Checked at once, because the door is linked by this tag and a wrong one would otherwise
        // come to light only much later, in the door's sheet.
        ASSERT_EQ(r_cellar.GitFile->Waypoints.front()->Tag, CTavString(kLandingTag.toLatin1().constData()));
        SaveViewPicture(r_cellar, QStringLiteral("second_area"));
    }

    // Back to the first area, the landing kept first.
    if (r_frame.AreaView->IsModified() == 1) {
        r_prompter.Answer(qdv::forms::Answer::kYes);
    }
    // The node is looked up by the resource name kept at the start, but the area is opened by the
    // text that the node shows, which is why both steps are needed.
    QTreeWidgetItem* l_pFirstNode = r_frame.fraInventory->FindAreaNode(CTavString(l_sFirst.c_str()));
    ASSERT_NE(l_pFirstNode, nullptr) << "the module contents do not show " << l_sFirst;
    TfrmViewerArea* l_pView = OpenAreaFromContents(r_frame, l_pFirstNode->text(0));
    ASSERT_NE(l_pView, nullptr);
    ASSERT_EQ(AreaOf(*l_pView), l_sFirst);
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);
    TfrmViewerArea& r_view = *l_pView;
    r_view.FormPaint();

    // The door from the standard palette into a free slot of a wall.
    Vector l_vSlot;
    ASSERT_NO_FATAL_FAILURE(FreeDoorSlot(r_frame, r_view, l_vSlot));
    // Counted only now, as freeing a slot may have deleted a door; an earlier count could be one
    // too high for the check below.
    const size_t l_nDoors = r_view.GitFile->Doors.size();
    ASSERT_NO_FATAL_FAILURE(ChooseStandard(r_frame, l_pPalette->tbDoors, QStringLiteral("Wooden Door")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vSlot));
    ASSERT_EQ(r_view.GitFile->Doors.size(), l_nDoors + 1) << "no door was placed in the slot at (" << l_vSlot.x << ", " << l_vSlot.y << ")";
    // Found by its place and not as the last of the list, which proves at the same time that the
    // door went into the slot.
    TQDDoorInstance* l_pDoor = DoorInSlot(r_view, l_vSlot);
    ASSERT_NE(l_pDoor, nullptr) << "the door does not stand in the slot";
    ASSERT_NO_FATAL_FAILURE(BackToSelecting(r_view, Vector{l_vSlot.x + 3.0f, l_vSlot.y + 3.0f, 0.0f}));

    // Its sheet: a name, and the transition to the landing made in the transition window.
    const auto l_doorSheet = [&](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgDoorEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->fraSituatedBasic1->eName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->fraSituatedBasic1->eName, kDoorName));
        // A door leads one way to a waypoint; the link is confirmed.
        r_prompter.AnswerDialog(DriveShown([&r_prompter](QDialog* a_pLinkDialog) {
            LinkToFirstWaypoint(a_pLinkDialog, {kSecondAreaName}, 1, r_prompter);
        }));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->bSetupAreaTransition));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bSetupAreaTransition));
        EXPECT_EQ(l_pSheet->eLinkedTo->text(), kLandingTag) << "the door does not lead to the landing";
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenDoorProperties(r_view, r_prompter, l_pDoor, l_doorSheet));
    // Read from the instance and no longer from the sheet: this shows that OK carried the name and
    // the link over to the placed door.
    EXPECT_EQ(Text(l_pDoor->LocalizedName), kDoorName.toStdString());
    EXPECT_EQ(std::string(l_pDoor->LinkedTo.CStr()), kLandingTag.toStdString());
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u) << "the transition window asked fewer questions";
    // Selected directly, only so that the picture shows the door as selected; cleared again so
    // that later steps start without a selection.
    r_view.Selection = {l_pDoor};
    SaveViewPicture(r_view, QStringLiteral("new_area_door"));
    r_view.Selection.clear();
}

// Follows the link through the saved archive alone: the module info names the two areas, the
// second one's instance file must hold the landing, and the first one's a door whose LinkedTo
// equals the landing's tag. No area has to be open for this, only the module.
void CheckDoorToSecondArea(TfrmFrame& r_frame)
{
    ASSERT_NE(r_frame.Module, nullptr) << "the module is open again";
    TERFFile l_module;
    ASSERT_TRUE(l_module.ReadFromFile(qdv::path::ToNative(r_frame.ModulePath.CStr())))
        << "the saved module " << r_frame.ModulePath.CStr() << " cannot be read";
    // A resource that is absent and one that cannot be parsed both answer false, so the message at
    // each call covers the two cases.
    const auto l_read = [&l_module](const std::string& a_sName, uint16_t a_nType, CResGFF& r_gff) {
        const int l_nIndex = l_module.IndexOf(a_sName, a_nType);
        const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
        return l_pResource != nullptr &&
               r_gff.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())) != 0;
    };
    int32_t l_bRead = 0;

    // The module's areas, the first one holding the start.
    CResGFF l_ifo;
    CResGFFStructRef l_info;
    ASSERT_TRUE(l_read("module", 2014, l_ifo) && l_ifo.GetTopLevelStruct(&l_info) != 0) << "no module info";
    const std::string l_sFirst = l_ifo.ReadFieldCResRef(&l_info, "Mod_Entry_Area", &l_bRead).GetResRefStr().CStr();
    CResGFFListRef l_areas;
    ASSERT_NE(l_ifo.GetList(&l_areas, &l_info, "Mod_Area_list"), 0) << "the module info lists no areas";
    std::vector<std::string> l_names;
    for (uint32_t i = 0; i < l_ifo.GetListCount(&l_areas); ++i) {
        CResGFFStructRef l_area;
        // An element that cannot be read is left out, which makes the count of names below fall
        // short of two and fail there.
        if (l_ifo.GetListElement(&l_area, &l_areas, i) != 0) {
            l_names.push_back(l_ifo.ReadFieldCResRef(&l_area, "Area_Name", &l_bRead).GetResRefStr().CStr());
        }
    }
    // Exactly two, since the next line finds the second area by exclusion: with the names a and b
    // and the entry area b, the second is a. One name would leave nothing to choose from.
    ASSERT_EQ(l_names.size(), 2u) << "the module should list its two areas";
    const std::string l_sSecond = l_names[0] == l_sFirst ? l_names[1] : l_names[0];
    // Catches a list that holds the entry area twice, in which case both look-ups below would read
    // the same instance file.
    ASSERT_NE(l_sSecond, l_sFirst);

    // The landing in the second area's instance file.
    CResGFF l_cellar;
    ASSERT_TRUE(l_read(l_sSecond, 2023, l_cellar)) << "no instance file of " << l_sSecond;
    CResGFFStructRef l_landing;
    ASSERT_TRUE(FindNamed(l_cellar, "WaypointList", "LocalizedName", kLandingName, l_landing)) << "the landing is not saved";
    EXPECT_EQ(std::string(l_cellar.ReadFieldCTavString(&l_landing, "Tag", &l_bRead).CStr()), kLandingTag.toStdString());

    // The door in the first area's, leading there.
    CResGFF l_git;
    ASSERT_TRUE(l_read(l_sFirst, 2023, l_git)) << "no instance file of " << l_sFirst;
    CResGFFStructRef l_door;
    ASSERT_TRUE(FindNamed(l_git, "Door List", "LocName", kDoorName, l_door)) << "the renamed door is not saved";
    EXPECT_EQ(Blueprint(l_git, l_door), kDoorBlueprint);
    EXPECT_EQ(std::string(l_git.ReadFieldCTavString(&l_door, "LinkedTo", &l_bRead).CStr()), kLandingTag.toStdString())
        << "the door does not lead to the landing";
    // The fallback of 0 differs from the expected 2, so a door saved without this field fails as
    // well.
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_door, "LinkedToFlags", &l_bRead, 0), 2) << "the door's link is not to a waypoint";
}

}  // namespace qdv::test::byhand
