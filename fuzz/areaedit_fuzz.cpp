// Feeds arbitrary bytes to the module editor's area editing: the first part of the input is the
// area defaults file "AreaG" applied to a new area, the rest a sequence of edit, resize, rotate,
// undo and redo calls on a 4 x 4 area of the generated tileset ("tmatch": several terrains,
// crossers and a tile group) on a recording scene, with an undo depth of 4.
//
// Input: the defaults text up to the first zero byte (at most 4 KiB), then one call per byte
// (its value picks the call; the next bytes give its row, column and turn), at most 256 calls.
//
// Checks after every call: the area keeps 2 to 32 cells each way with grids of its size; every
// placed tile stands at its cell centre, in orientation 0-3, with its level in the centre of its
// block; no tile is both placed and kept, nor kept twice. No crash, no read or write outside the
// grids, no use of a deleted tile, no leak once the area is gone. Message boxes are answered
// silently.
//
// Seeds: fuzz/corpus/areaedit (defaults texts with a few calls):
//   build-fuzz/fuzz/areaedit_fuzz -max_total_time=180 /tmp/areaedit fuzz/corpus/areaedit
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/defaultfile.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/useraction.h"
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

struct Installation : qdv::fuzz::ScratchInstall {
    SilentPrompter prompter;
    TQDTOptions options;
    Installation()
    {
        // The area view the area document reports to is a window.
        qdv::test::EnsureToolsetApplication();
        Check(install.MakeDir("override"));
        Check(install.WriteFile("override/tmatch.set", qdv::test::GeneratedMatchTileSet()));
        qdv::forms::CPrompter::Install(&prompter);
        options.UndoStackSize = 4;
        g_pQDTOptions = &options;
    }
};

void CheckArea(const TArea& a_area)
{
    const int W = a_area.Width;
    const int H = a_area.Height;
    Check(W >= 2 && W <= 32 && H >= 2 && H <= 32);
    Check(a_area.Tiles.size() == static_cast<size_t>(W * H));
    Check(a_area.TerrainGrid.size() == static_cast<size_t>((2 * W + 1) * (2 * H + 1)));
    Check(a_area.CornerHeights.size() == static_cast<size_t>((W + 1) * (H + 1)));
    Check(a_area.MaxX == 10 * W && a_area.MaxY == 10 * H);
    std::set<const TAreaTile*> l_seen;
    for (int i = 0; i < W * H; ++i) {
        const TAreaTile* l_pTile = a_area.Tiles[static_cast<size_t>(i)];
        if (l_pTile == nullptr) {
            continue;
        }
        Check(l_seen.insert(l_pTile).second);
        Check(l_pTile->Orientation >= 0 && l_pTile->Orientation <= 3);
        Check(l_pTile->Position.x == static_cast<float>((i % W) * 10 + 5));
        Check(l_pTile->Position.y == static_cast<float>((i / W) * 10 + 5));
        const int r = i / W;
        const int c = i % W;
        Check(a_area.TerrainGrid[static_cast<size_t>((2 * r + 1) * (2 * W + 1) + 2 * c + 1)] == l_pTile->Height);
    }
    for (const std::vector<TAreaTile*>* l_pList : {&a_area.UndoTiles, &a_area.RedoTiles, &a_area.RedoPlacedTiles}) {
        for (const TAreaTile* l_pTile : *l_pList) {
            Check(l_pTile != nullptr && l_seen.insert(l_pTile).second);
        }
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
    size_t l_nText = 0;
    while (l_nText < a_nSize && a_pData[l_nText] != 0) {
        ++l_nText;
    }
    if (l_nText > 4096) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    Check(r_installation.install.WriteFile("override/areag.ini",
                                           std::string(reinterpret_cast<const char*>(a_pData), l_nText)));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        qdv::test::RecordingScene l_scene;
        std::vector<TAreaTile*> l_selected;
        auto l_pArea = std::make_unique<TArea>(&l_scene, 4, 4, &l_selected);
        TArea& r_area = *l_pArea;
        // The view's no-undo re-tile pass fills grown strips; its multi-tile flag lets re-tiling run.
        TfrmViewerArea l_view;
        l_view.Area = &r_area;
        l_view.MultiTile = true;
        r_area.SetView(&l_view);
        r_area.TileSet = new TTileSet();
        r_area.TileSet->SetResRef(CResRef("tmatch"));
        Check(r_area.TileSet->Load());
        {
            TDefaultFile l_defaults(2012);
            for (const auto& l_pEntry : l_defaults.Entries) {
                l_defaults.ApplyToArea(&r_area, l_pEntry->Name);
            }
        }
        const size_t l_nTiles = r_area.TileSet->Tiles.size();
        size_t l_nAt = l_nText + 1;
        const auto l_next = [&]() -> int { return l_nAt < a_nSize ? a_pData[l_nAt++] : 0; };
        for (int l_nCall = 0; l_nCall < 256 && l_nAt < a_nSize; ++l_nCall) {
            const int l_nKind = l_next() % 12;
            const int r = l_next() % 34 - 1;
            const int c = l_next() % 34 - 1;
            const int l_nArg = l_next();
            TAreaTile* l_pTile = r_area.InArea(r, c) ? r_area.GetTileAt(r, c) : nullptr;
            switch (l_nKind) {
            case 0:
            case 1:
                r_area.SetBrushTile(r_area.TileSet->Tiles[static_cast<size_t>(l_nArg) % l_nTiles].get());
                r_area.PlaceBrush(r, c, r_area.CellCentre(r, c, 0), l_nArg % 4);
                break;
            case 2:
                r_area.ChangeTileHeight(l_pTile, (l_nArg & 1) != 0, (l_nArg & 2) != 0);
                break;
            case 3: {
                TAreaTile l_copy(nullptr);
                if (l_pTile != nullptr) {
                    l_copy.CopyFrom(*l_pTile);
                    l_copy.Position.x += 10.0f * static_cast<float>(l_nArg % 5 - 2);
                    delete r_area.PasteTiles({{2, &l_copy}}, nullptr);
                }
                break;
            }
            case 4:
                r_area.ShrinkByOne(static_cast<uint8_t>(l_nArg & 1), (l_nArg & 2) != 0);
                break;
            case 5:
                r_area.GrowByOne(static_cast<uint8_t>(l_nArg & 1), (l_nArg & 2) != 0);
                break;
            case 6:
                r_area.RotateUndoable(1 + l_nArg % 3);
                break;
            case 7:
                r_area.Undo();
                break;
            case 8:
                r_area.Redo();
                break;
            case 9:
                if (l_pTile != nullptr) {
                    r_area.CycleTileVariant(r, c, l_pTile);
                }
                break;
            case 10:
                if (r_area.InArea(r, c)) {
                    r_area.TileSet->FindCandidates(r_area.GetCellPattern(r, c, nullptr, nullptr));
                    const Vector l_vAt = r_area.CellCentre(r, c, 0);
                    if ((l_nArg & 1) != 0) {
                        r_area.RepickTile(r, c, l_vAt.x, l_vAt.y, l_vAt.z);
                    } else {
                        r_area.RecreateTile(r, c, l_vAt.x, l_vAt.y, l_vAt.z);
                    }
                }
                break;
            default:
                l_selected.clear();
                if (l_pTile != nullptr) {
                    l_selected.push_back(l_pTile);
                }
                r_area.RetileSelection(nullptr, (l_nArg & 1) != 0);
                break;
            }
            CheckArea(r_area);
        }
        // The view outlives the area here (in the editor the view owns it): it lets go first, so
        // that its instance file does not reach into a freed area on the way out.
        l_view.Area = nullptr;
        l_pArea.reset();
        Check(l_scene.m_tileModels.empty());
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
