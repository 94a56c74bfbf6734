// Feeds arbitrary bytes to the area view's terrain editing: the bytes give an area of 2 to 32 tiles
// each way over the signature tileset (two terrains, a road, a 2 x 2 group, door and sound
// variants; dead-end roads left out), its committed corner terrains, levels and edge crossers, and
// then a run of strokes: terrain paint, raise and lower, group stamps in a rotation, crosser drags,
// the eraser, delete, copy, cut, paste with turns, undo and redo, previews among them.
//
// Input: width and height bytes; one byte per corner (bit 0 the terrain, bits 1-2 the level), one
// per edge (bit 0: a road); then one stroke per four bytes (kind, x, y, argument), at most 128.
//
// Checks after every stroke: the grids keep the area's size, the working lists are empty, every
// placed tile is at its cell in orientation 0-3 with its level in its centre cell. No crash, no
// read or write outside a grid, no use of a deleted tile or instance, no leak once the area goes.
// Message boxes are answered with their default.
//
// Seeds: fuzz/corpus/terrainstroke (the tests' strokes on small areas):
//   build-fuzz/fuzz/terrainstroke_fuzz -max_total_time=300 /tmp/terrainstroke fuzz/corpus/terrainstroke
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "platform/crtrand.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "testsupport/recordingscene.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using qdv::fuzz::Check;

class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

// The draws come from the input too, so that every run replays.
class ByteRand : public qdv::CrtRandSource {
public:
    // Yields 0, 1, 2 and so on, masked to 15 bits, so the draw after 32767 is 0 again. The
    // sequence depends only on how many draws went before, which is why each input resets m_nNext.
    int Next() override { return m_nNext++ & 0x7fff; }
    int m_nNext = 0;
};

// Answers true for a signature with exactly one named edge. A straight road has two and is kept,
// and so is a plain tile with none.
bool OmitDeadEnds(const qdv::test::TileSignature& a_signature)
{
    int l_nEdges = 0;
    for (const std::string& l_sEdge : a_signature.m_edges) {
        l_nEdges += l_sEdge.empty() ? 0 : 1;
    }
    return l_nEdges == 1;
}

// Global state points at the prompter, options and rand held here, so this object has to outlive
// every run that uses them.
struct Installation : qdv::fuzz::ScratchInstall {
    SilentPrompter prompter;
    TQDTOptions options;
    ByteRand rand;
    // Index of the group's first tile in the loaded tileset's Tiles; the group stamp stroke takes
    // its brush from there.
    int group = 0;
    Installation()
    {
        qdv::test::EnsureToolsetApplication();
        Check(install.MakeDir("override"));
        qdv::test::SignatureTileSetSpec l_spec;
        l_spec.m_pOmit = &OmitDeadEnds;
        qdv::test::TileSetTileSpec l_door = qdv::test::PlainTile("tsig_door", "Grass");
        l_door.m_doors = {{{"Type", "1"}, {"X", "2"}, {"Y", "0"}, {"Z", "0"}, {"Orientation", "90"}}};
        qdv::test::TileSetTileSpec l_sound = qdv::test::PlainTile("tsig_sound", "Grass");
        l_sound.m_sounds = {{{"Type", "1"}, {"X", "0"}, {"Y", "1"}, {"Z", "1"}}};
        l_spec.m_extraTiles = {l_door, l_sound};
        const qdv::test::SignatureTileSet l_set = qdv::test::BuildSignatureTileSet(l_spec);
        group = l_set.m_nGroupFirst;
        // The file's base name has to match the resref "tsig" that each run loads through the
        // OVERRIDE: directory.
        Check(install.WriteFile("override/tsig.set", l_set.m_sText));
        qdv::forms::CPrompter::Install(&prompter);
        // A run may hold 128 strokes, so a long one can make far more edits than this limit.
        options.UndoStackSize = 8;
        g_pQDTOptions = &options;
        qdv::SetCrtRandSource(&rand);
    }
};

// The terrain grid interleaves three kinds of cell: even row and even column is a corner, odd and
// odd a tile centre, mixed an edge. An area of 2 x 2 tiles thus has 5 x 5 = 25 terrain cells, but
// 3 x 3 = 9 corner heights.
void CheckView(const TfrmViewerArea& a_view, const TArea& a_area, int W, int H)
{
    Check(a_area.Width == W && a_area.Height == H);
    Check(a_area.TerrainGrid.size() == static_cast<size_t>((2 * W + 1) * (2 * H + 1)));
    Check(a_area.CornerHeights.size() == static_cast<size_t>((W + 1) * (H + 1)));
    Check(a_view.PendingCorners.empty() && a_view.NeighbourCorners.empty() && a_view.PendingEraseTiles.empty());
    std::set<const TAreaTile*> l_seen;
    for (int i = 0; i < W * H; ++i) {
        const TAreaTile* l_pTile = a_area.Tiles[static_cast<size_t>(i)];
        // An empty cell is allowed, since strokes can delete tiles.
        if (l_pTile == nullptr) {
            continue;
        }
        // The insert fails if one tile object stands in two cells.
        Check(l_seen.insert(l_pTile).second);
        Check(l_pTile->Orientation >= 0 && l_pTile->Orientation <= 3);
        const int r = i / W;
        const int c = i % W;
        // Tiles are 10 units wide and placed by their centre. With W = 3, i = 5 gives r = 1 and c
        // = 2, so the position must be (25, 15). Comparing floats exactly works because such small
        // whole numbers have exact float values.
        Check(l_pTile->Position.x == static_cast<float>(c * 10 + 5) && l_pTile->Position.y == static_cast<float>(r * 10 + 5));
        // The same tile's centre cell is row 3, column 5 of a grid 7 cells wide: 3 * 7 + 5 = 26.
        Check(a_area.TerrainGrid[static_cast<size_t>((2 * r + 1) * (2 * W + 1) + 2 * c + 1)] == l_pTile->Height);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 2) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    // Without this reset the draws would depend on the inputs run before, and a failing input
    // might not replay alone.
    r_installation.rand.m_nNext = 0;
    // Byte 30 gives the largest size, 32; byte 31 wraps round to 2.
    const int W = 2 + a_pData[0] % 31;
    const int H = 2 + a_pData[1] % 31;
    size_t l_nAt = 2;
    // Reads past the end give 0, so a short input still describes a whole area: its remaining
    // corners get terrain 0 at level 0 and its remaining edges no road.
    const auto l_next = [&]() -> int { return l_nAt < a_nSize ? a_pData[l_nAt++] : 0; };
    // Must be in place before the tileset is loaded below, and is released only after the scene,
    // view and area are gone.
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        qdv::test::RecordingScene l_scene;
        auto l_pView = std::make_unique<TfrmViewerArea>();
        TfrmViewerArea& r_view = *l_pView;
        // The view comes with an area of its own. It is kept aside while the view works on the
        // test area and put back before that one is destroyed.
        TArea* const l_pOwnArea = r_view.Area;
        // The area is given the address of the view's selection list, so the view has to outlive
        // it.
        auto l_pArea = std::make_unique<TArea>(&l_scene, W, H, &r_view.SelectedTiles);
        TArea& r_area = *l_pArea;
        r_area.TileSet = new TTileSet();
        r_area.TileSet->SetResRef(CResRef("tsig"));
        Check(r_area.TileSet->Load());
        r_view.Area = &r_area;
        r_view.HeightStep = r_area.HeightStep();
        r_area.SetView(&r_view);
        const int L = 2 * W + 1;
        // Bytes are taken row by row with corners and edges mixed, not all corners first. A 2 x 2
        // area uses 25 - 4 = 21 of them, so its strokes start at offset 23.
        for (int gr = 0; gr < 2 * H + 1; ++gr) {
            for (int gc = 0; gc < L; ++gc) {
                int16_t& r_cell = r_area.TerrainGrid[static_cast<size_t>(gr * L + gc)];
                if (gr % 2 == 0 && gc % 2 == 0) {
                    // Byte 5, for example, gives terrain 1 and level (5 >> 1) & 3 = 2.
                    const int l_nByte = l_next();
                    r_cell = static_cast<int16_t>(l_nByte & 1);
                    r_area.CornerHeights[static_cast<size_t>((gr / 2) * (W + 1) + gc / 2)] =
                        static_cast<int16_t>((l_nByte >> 1) & 3);
                } else if (gr % 2 == 0 || gc % 2 == 0) {
                    // 0 is the index of the road, -1 stands for no crosser.
                    r_cell = (l_next() & 1) != 0 ? 0 : -1;
                } else {
                    // Centre cells use up no input byte.
                    r_cell = 0;
                }
            }
        }
        // The view's own corner grids start equal to the area's, so the strokes begin from one
        // common state.
        r_view.CornerTerrain = r_area.TerrainGrid;
        r_view.CornerHeight = r_area.CornerHeights;
        // Marks each tile by the index of its centre cell, so that the whole area is tiled from
        // the terrain just read.
        for (int r = 0; r < H; ++r) {
            for (int c = 0; c < W; ++c) {
                r_view.MarkForRetile((2 * r + 1) * L + 2 * c + 1);
            }
        }
        r_view.RetilePendingTiles(false, true);
        r_view.TileKeys.clear();
        CheckView(r_view, r_area, W, H);
        // One clipboard serves the whole run: what a copy or cut stroke leaves there is what a
        // later paste finds, and a paste may also come first.
        TMainClipBoard* l_pClip = r_view.TileClipBoard();
        // The last stroke may be cut short; its missing bytes read as 0.
        for (int l_nStroke = 0; l_nStroke < 128 && l_nAt < a_nSize; ++l_nStroke) {
            const int l_nKind = l_next() % 14;
            // Maps 0-255 to -5 up to 10 * W + 5, half a tile beyond the area on both sides. With W
            // = 2 that is -5 to 25 over an area 20 wide, so strokes also land outside the grid.
            const float x = static_cast<float>(l_next()) * 10.0f * static_cast<float>(W + 1) / 255.0f - 5.0f;
            const float y = static_cast<float>(l_next()) * 10.0f * static_cast<float>(H + 1) / 255.0f - 5.0f;
            const int l_nArg = l_next();
            // The top two bits serve as flags while the cases below read the same byte for their
            // own values, so the two are not independent.
            const bool l_bPreview = (l_nArg & 0x80) != 0;
            r_view.CursorPoint = Vector{x, y, 0.0f};
            r_view.LeftDown = (l_nArg & 0x40) != 0;
            switch (l_nKind) {
            case 0:
                r_view.EditMode = TfrmViewerArea::Paint;
                r_view.PlacementObjectType = 1;
                // Gives -1, 0 or 1, so the value below the first terrain index is tried as well.
                r_view.TerrainIndex = static_cast<int16_t>(l_nArg % 3 - 1);
                r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, l_bPreview);
                break;
            case 1:
                r_view.TerrainIndex = static_cast<int16_t>(l_nArg & 1);
                r_view.PaintTerrainOnMove(x, y, 0.0f);
                break;
            case 2:
                r_view.RaiseLowerCorner((l_nArg & 1) != 0 ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier,
                                        l_bPreview);
                break;
            case 3:
                r_view.EditMode = TfrmViewerArea::Paint;
                r_view.PlacementObjectType = 0;
                r_view.Brush = r_area.TileSet->Tiles[static_cast<size_t>(r_installation.group)].get();
                r_view.BrushRotation = static_cast<uint8_t>(l_nArg & 3);
                r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, l_bPreview);
                break;
            case 4: {
                // The low two bits 0, 1, 2, 3 give 0, 1, -1, 0.
                r_view.TerrainIndex = static_cast<int16_t>((l_nArg & 1) - ((l_nArg & 2) != 0 ? 1 : 0));
                const Vector l_vCentre = SnapToTileCentre(x, y);
                const Vector l_vEdge = SnapToCrosserEdge(r_view.CursorPoint, r_view.PrevCursorPoint, l_vCentre);
                r_view.PaintCrosser(l_bPreview, l_vEdge.x, l_vEdge.y, 0.0f);
                // Carried over to the next crosser stroke, which snaps relative to it; successive
                // strokes of this kind so act as one drag.
                r_view.PrevCursorPoint = l_vEdge;
                break;
            }
            case 5:
                r_view.EraseTileAt((l_nArg & 1) != 0, x, y);
                break;
            case 6:
                r_view.EditMode = TfrmViewerArea::SelectTiles;
                r_view.SelectTileAt(false);
                r_view.DeleteSelection(true, true, true);
                break;
            case 7:
                r_view.EditMode = TfrmViewerArea::SelectTiles;
                // The band starts 20 units left to 19 right of the cursor and 7 below it, so it
                // can span several tiles.
                r_view.DragStartPoint = Vector{x + static_cast<float>(l_nArg % 40) - 20.0f, y - 7.0f, 0.0f};
                r_view.BandSelectTiles();
                r_view.CopyTilesToClipboard(l_pClip, nullptr);
                r_view.SelectedTiles.clear();
                break;
            case 8:
                r_view.EditMode = TfrmViewerArea::SelectTiles;
                r_view.SelectTileAt(false);
                r_view.CutTiles(l_pClip);
                r_view.SelectedTiles.clear();
                break;
            case 9:
                // Bits 0-1 set the clipboard's rotation and bits 2-3 the number of further turns
                // of the list: argument 14 gives rotation 2 and three turns.
                l_pClip->Rotation = static_cast<uint8_t>(l_nArg & 3);
                r_view.FillPasteList(l_pClip);
                for (int t = 0; t < ((l_nArg >> 2) & 3); ++t) {
                    r_view.RotatePasteList();
                }
                r_view.PlacePastedTiles();
                r_view.ClearPasteList();
                r_view.EditMode = TfrmViewerArea::SelectTiles;
                break;
            case 10:
                r_view.Undo();
                break;
            case 11:
                r_view.Redo();
                break;
            case 12:
                // Asks for 0 to 39, well past the 0-3 the input's corners start with. The flag
                // comes from the same byte: 41 gives 1 with the flag set.
                r_view.SetCornerHeight(l_nArg % 40, (l_nArg & 1) != 0, x, y, 0.0f);
                break;
            default:
                r_view.EditMode = (l_nArg & 1) != 0 ? TfrmViewerArea::RaiseLower : TfrmViewerArea::Paint;
                r_view.PlacementObjectType = static_cast<uint8_t>(l_nArg % 3);
                r_view.CheckCursor(false, x, y, 0.0f);
                break;
            }
            // Ends the stroke as releasing the mouse would, so that no half-finished drag reaches
            // the next one.
            r_view.PaintedTiles.clear();
            r_view.PolygonInProgress = false;
            r_view.LeftDown = false;
            CheckView(r_view, r_area, W, H);
        }
        r_view.ClearPasteList();
        r_view.SelectedTiles.clear();
        // From here the order matters: the view lets go of the test area, then the area goes while
        // the selection list it points to still exists, then the view. The scene, declared first,
        // outlives both.
        r_view.Area = l_pOwnArea;
        l_pArea.reset();
        l_pView.reset();
        // A tile model still in the scene here would be one that the area's teardown failed to
        // remove.
        Check(l_scene.m_tileModels.empty());
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
