// Feeds arbitrary bytes to the module editor's area reader: the bytes are the file "fuzz.are",
// loaded fully by TArea::LoadARE on a recording scene with a generated tileset ("tmatch": several
// terrains, crossers and a tile group), then written back with SaveARE and read again.
//
// Input: the whole input is the area file (at most 64 KiB).
//
// Checks: the area keeps 2 to 32 cells each way (or its constructed 2 x 2 when refused); it holds
// exactly Width x Height cells; every placed tile names a tile of the tileset in orientation 0-3
// and stands at its cell centre; the scene holds one tile per placed tile; what was saved reads
// again with the same size and tiles. No crash, no read or write outside the grid, the tile list or
// the ring, no leak. Message boxes are answered silently.
//
// Seeds: fuzz/corpus/editorarea (the demo yard and cellar areas):
//   build-fuzz/fuzz/editorarea_fuzz -max_total_time=180 /tmp/editorarea fuzz/corpus/editorarea
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "tavbase/tavresman.h"
#include "testsupport/recordingscene.h"
#include "testsupport/tilesetwriter.h"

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
    Installation()
    {
        Check(install.MakeDir("override"));
        Check(install.WriteFile("override/tmatch.set", qdv::test::GeneratedMatchTileSet()));
        qdv::forms::CPrompter::Install(&prompter);
    }
};

void CheckArea(const TArea& a_area, const qdv::test::RecordingScene* a_pScene)
{
    Check(a_area.Width >= 2 && a_area.Width <= 32 && a_area.Height >= 2 && a_area.Height <= 32);
    Check(a_area.Tiles.size() == static_cast<size_t>(a_area.Width) * a_area.Height);
    Check(a_area.TerrainGrid.size() == static_cast<size_t>(2 * a_area.Width + 1) * (2 * a_area.Height + 1));
    size_t l_nPlaced = 0;
    for (size_t i = 0; i < a_area.Tiles.size(); ++i) {
        const TAreaTile* l_pTile = a_area.Tiles[i];
        if (l_pTile == nullptr) {
            continue;
        }
        ++l_nPlaced;
        Check(l_pTile->Orientation >= 0 && l_pTile->Orientation <= 3);
        Check(a_area.TileSet != nullptr && l_pTile->TileSetTile != nullptr);
        Check(l_pTile->TileId >= 0 && static_cast<size_t>(l_pTile->TileId) < a_area.TileSet->Tiles.size());
        Check(l_pTile->Position.x == static_cast<float>((i % a_area.Width) * 10 + 5));
        Check(l_pTile->Position.y == static_cast<float>((i / a_area.Width) * 10 + 5));
    }
    if (a_pScene != nullptr) {
        Check(a_pScene->m_tileModels.size() == l_nPlaced);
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
    if (a_nSize > (1u << 16)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    Check(r_installation.install.WriteFile("override/fuzz.are",
                                           std::string(reinterpret_cast<const char*>(a_pData), a_nSize)));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        qdv::test::RecordingScene l_scene;
        auto l_pArea = std::make_unique<TArea>(&l_scene, 2, 2, nullptr);
        l_pArea->LoadARE(CResRef("fuzz"), true);
        CheckArea(*l_pArea, &l_scene);
        const std::string l_sPath = r_installation.install.Path("override/saved.are");
        Check(l_pArea->SaveARE(CTavString(l_sPath.c_str())) == 1);
        l_pResMan->UpdateResourceDirectory("OVERRIDE:");
        if (l_pArea->TileSet != nullptr && l_pArea->TileSet->m_cResRef == "tmatch") {
            TArea l_again(nullptr, 2, 2, nullptr);
            l_again.LoadARE(CResRef("saved"), true);
            CheckArea(l_again, nullptr);
            Check(l_again.Width == l_pArea->Width && l_again.Height == l_pArea->Height);
        }
        l_pArea.reset();
        Check(l_scene.m_tileModels.empty());
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
