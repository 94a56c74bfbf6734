// Placing from the palettes and editing in the property sheets, as a module maker does it: on the
// running editor with the demo module open and its yard ("demo_yard") in the area view, a creature,
// a chest with a gem put in through the inventory editor, a trigger drawn corner by corner, a
// waypoint, an encounter, a sound and a door in the slot of the yard's wall are placed with the
// mouse from the palettes' custom pages (the module's own blueprints), and each one's sheet changes
// a field (a name, a faction, a lock, a script, the door's transition) and closes with OK. The
// door leads to a landing waypoint in a second area that the area wizard makes.
//
// PlaceFromPalettes leaves the yard open and the module modified and unsaved; CheckPlaced, on the
// module as File > Open shows it again after File > Save (with the yard open), finds every object
// and field the stage set, reading the saved archive's instance files with the game's GFF reader.
#pragma once

#include <QString>

#include <QStringList>

#include <functional>
#include <vector>

#include "math3d/vector.h"

class QComboBox;
class QDialog;
class QWidget;
class TfrmFrame;
class TfrmViewerArea;

namespace qdv::test {
class ScriptedPrompter;
}

namespace byhand {

// The second area the door leads into, made by the area wizard.
inline constexpr const char* kPlacedSecondArea = "byhandcellar";

void PlaceFromPalettes(TfrmFrame& r_frame, qdv::test::ScriptedPrompter& r_prompter);
void CheckPlaced(TfrmFrame& r_frame, qdv::test::ScriptedPrompter& r_prompter);

}  // namespace byhand

// The hand movements the stage is made of, for stages that place into other areas.
namespace byhand_place_cpp {

// A right click on the placed object at the world point and Properties on its menu; the sheet
// that opens is driven by the step.
void OpenProperties(TfrmViewerArea& r_view, qdv::test::ScriptedPrompter& r_prompter, const Vector& a_vAt,
                    std::function<void(QDialog*)> a_step);
// The tab pages that hold the control clicked open, outermost first.
void Reveal(QWidget* a_pControl);
// The combo box's entry of the text chosen by the keyboard.
void ChooseInCombo(QComboBox* a_pCombo, const QString& a_sText);
// The chest's sheet: its name, its inventory on with the item put in from the inventory editor's
// standard or custom items, locked, and OK.
void EditChest(QDialog* a_pSheet, const QString& a_sName, bool a_bStandardItem, const QString& a_sItem,
               qdv::test::ScriptedPrompter& r_prompter);
// The area transition window (shown by a sheet's Setup Area Transition) led to the first waypoint
// of the area whose name holds one of the names, its questions answered Yes as many times as given.
void LinkToFirstWaypoint(QDialog* a_pDialog, const QStringList& a_areaNames, int a_nYes,
                         qdv::test::ScriptedPrompter& r_prompter);
// A polygon drawn corner by corner with the mouse and closed by a double click on the last one.
void PlacePolygon(TfrmViewerArea& r_view, const std::vector<Vector>& a_corners);
Vector Middle(const std::vector<Vector>& a_corners);

}  // namespace byhand_place_cpp
