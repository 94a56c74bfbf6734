// The first steps of making a module by hand: a new module through the module wizard with its
// first area made by the area wizard.
#pragma once

#include <QString>

class TfrmFrame;

namespace qdv::test {
class ScriptedPrompter;
}

namespace qdv::test::byhand {

// What the module stage makes; the checks look for it in the reopened module.
struct NewModuleNames {
    QString sModule = QStringLiteral("Hand Made");
    QString sDescription = QStringLiteral("A meadow made by hand.");
    QString sArea = QStringLiteral("Meadow");
    // The module file's name as the save dialog is given it ("modules/handmade.mod").
    QString sFile = QStringLiteral("handmade");
    // The area wizard's size, as its list shows it: 4 by 4 tiles.
    QString sSize = QStringLiteral("Small (4 x 4)");
};

// File > New: the module wizard names the module, its New Area button runs the area wizard on the
// demo tileset, and Finish leaves the module open with its area in the area view; then Edit >
// Module Properties gives it its description.
void MakeNewModule(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const NewModuleNames& a_names = {});
// The reopened module has the name, description and area the wizards gave it.
void CheckNewModule(TfrmFrame& r_frame, const NewModuleNames& a_names = {});

// Where the terrain stage paints in the 4 by 4 area (corners by row and column; corner (r, c) lies
// at world (10c, 10r)): grass on one corner, the tileset's two-tile hall group stamped on the
// first row's first two tiles, one corner raised and one raised and lowered again, the lowering
// undone and redone.
struct PaintedTerrain {
    int nGrassRow = 3, nGrassColumn = 3;
    int nHallRow = 0, nHallColumn = 0;
    int nRaisedRow = 1, nRaisedColumn = 3;
    int nLoweredRow = 2, nLoweredColumn = 1;
};

// In the area open in the area view: the terrain page's Grass, the hall group, RaiseLower, the
// area view's engine widget clicked at the corners' screen points, Edit > Undo and Edit > Redo.
void PaintTerrain(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const PaintedTerrain& a_paint = {});
// The area (opened from the module contents when it is not open) shows what PaintTerrain left.
void CheckPaintedTerrain(TfrmFrame& r_frame, const NewModuleNames& a_names = {}, const PaintedTerrain& a_paint = {});

// Build > Build Module with the unused-resource check on (every script compiled, nothing missing,
// nothing unused: the dialog reports the module clean), File > Save under the file name, File >
// Close and File > Open of the saved file: returns with the reopened module open in the frame and
// its first area opened from the module contents, having read the saved archive's module info,
// that area and its tiles with the game's own readers and run the module in the dedicated server.
void BuildSaveReopen(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const NewModuleNames& a_names = {},
                     const PaintedTerrain& a_paint = {});

}  // namespace qdv::test::byhand
