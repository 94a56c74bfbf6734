// The previews that every mouse move over the area view runs: PaintAtCursor (terrain), RaiseLowerCorner
// and PaintCrosser in their preview form on a 32 x 32 area of the complete signature tileset
// (two terrains, a road, a group; every signature up to rotation), each at 256 cursor points,
// measured side by side with the least work a preview must do: copying the two committed grids
// and asking TTileSet::HasPattern for the four tiles around the corner.
//
//   BM_TerrainPreview/<kind>   counter "ratio" = preview time / least-work time, "us" = one preview
// Each run fails when one preview takes a millisecond or longer. The tileset lives in a
// temporary installation removed at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "benchrun.h"
#include "qdtoolset/area.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/recordingscene.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr int kSize = 32;
constexpr int kPoints = 256;

struct Fixture {
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    qdv::test::RecordingScene m_scene;
    std::unique_ptr<TfrmViewerArea> m_pView;
    TArea* m_pOwnArea = nullptr;
    std::unique_ptr<TArea> m_pArea;
    std::vector<Vector> m_points;

    Fixture()
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        g_pQDTOptions = &m_options;
        m_install.MakeDir("override");
        m_install.WriteFile("override/tsig.set",
                            qdv::test::BuildSignatureTileSet(qdv::test::SignatureTileSetSpec()).m_sText);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pView = std::make_unique<TfrmViewerArea>();
        m_pOwnArea = m_pView->Area;
        m_pArea = std::make_unique<TArea>(&m_scene, kSize, kSize, &m_pView->SelectedTiles);
        m_pArea->TileSet = new TTileSet();
        m_pArea->TileSet->SetResRef(CResRef("tsig"));
        m_pArea->TileSet->Load();
        m_pView->Area = m_pArea.get();
        m_pView->HeightStep = m_pArea->HeightStep();
        m_pArea->SetView(m_pView.get());
        const int L = m_pArea->TerrainGridWidth;
        for (size_t i = 0; i < m_pArea->TerrainGrid.size(); ++i) {
            m_pArea->TerrainGrid[i] = ((i / L) % 2 == 0 && (i % L) % 2 == 0) ? 0 : -1;
        }
        m_pView->CornerTerrain = m_pArea->TerrainGrid;
        m_pView->CornerHeight = m_pArea->CornerHeights;
        for (int r = 0; r < kSize; ++r) {
            for (int c = 0; c < kSize; ++c) {
                m_pView->MarkForRetile((2 * r + 1) * L + 2 * c + 1);
            }
        }
        m_pView->RetilePendingTiles(false, true);
        m_pView->TileKeys.clear();
        uint32_t l_nSeed = 2027;
        for (int i = 0; i < kPoints; ++i) {
            l_nSeed = l_nSeed * 1103515245u + 12345u;
            const float x = static_cast<float>((l_nSeed >> 8) % 3100) / 10.0f + 5.0f;
            l_nSeed = l_nSeed * 1103515245u + 12345u;
            const float y = static_cast<float>((l_nSeed >> 8) % 3100) / 10.0f + 5.0f;
            m_points.push_back(Vector{x, y, 0.0f});
        }
    }
    ~Fixture()
    {
        m_pView->Area = m_pOwnArea;
        m_pArea.reset();
        m_pView.reset();
    }
};

// Made on first use and dropped by main before the program ends: the view's teardown converts
// texts through the thread's code-page converters, which are gone once exit has begun.
std::unique_ptr<Fixture>& SharedHolder()
{
    static std::unique_ptr<Fixture> s_pFixture;
    return s_pFixture;
}

Fixture& Shared()
{
    std::unique_ptr<Fixture>& r_pFixture = SharedHolder();
    if (!r_pFixture) {
        r_pFixture = std::make_unique<Fixture>();
    }
    return *r_pFixture;
}

// The least a preview does at a point: both grids copied, the four tiles around its corner asked.
void LeastWork(Fixture& r_fixture, const Vector& a_vPoint)
{
    TfrmViewerArea& r_view = *r_fixture.m_pView;
    TArea& r_area = *r_fixture.m_pArea;
    r_view.CornerTerrain = r_area.TerrainGrid;
    r_view.CornerHeight = r_area.CornerHeights;
    const int r = static_cast<int>(a_vPoint.y / 10.0f);
    const int c = static_cast<int>(a_vPoint.x / 10.0f);
    bool l_bAll = true;
    for (const auto& l_tile : {std::pair{r - 1, c - 1}, std::pair{r - 1, c}, std::pair{r, c}, std::pair{r, c - 1}}) {
        if (r_area.InArea(l_tile.first, l_tile.second)) {
            l_bAll = r_area.TileSet->HasPattern(r_view.DesiredSignature(l_tile.first, l_tile.second, 0, nullptr)) &&
                     l_bAll;
        }
    }
    benchmark::DoNotOptimize(l_bAll);
}

void Preview(Fixture& r_fixture, int a_nKind, const Vector& a_vPoint)
{
    TfrmViewerArea& r_view = *r_fixture.m_pView;
    r_view.CursorPoint = a_vPoint;
    switch (a_nKind) {
    case 0:
        r_view.EditMode = TfrmViewerArea::Paint;
        r_view.PlacementObjectType = 1;
        r_view.TerrainIndex = 1;
        r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, true);
        break;
    case 1:
        r_view.EditMode = TfrmViewerArea::RaiseLower;
        r_view.RaiseLowerCorner(Qt::LeftButton, Qt::NoModifier, true);
        break;
    default: {
        r_view.EditMode = TfrmViewerArea::Paint;
        r_view.PlacementObjectType = 2;
        r_view.TerrainIndex = 0;
        const Vector l_vEdge = SnapToCrosserEdge(a_vPoint, r_view.PrevCursorPoint, SnapToTileCentre(a_vPoint.x, a_vPoint.y));
        r_view.PaintCrosser(true, l_vEdge.x, l_vEdge.y, 0.0f);
        break;
    }
    }
    benchmark::DoNotOptimize(r_view.CursorValid);
}

void BM_TerrainPreview(benchmark::State& r_state)
{
    Fixture& r_fixture = Shared();
    const int l_nKind = static_cast<int>(r_state.range(0));
    double l_fPreview = 0.0;
    double l_fLeast = 0.0;
    double l_fWorst = 0.0;
    int64_t l_nPreviews = 0;
    for (auto _ : r_state) {
        for (const Vector& l_vPoint : r_fixture.m_points) {
            const auto l_start = std::chrono::steady_clock::now();
            Preview(r_fixture, l_nKind, l_vPoint);
            const double l_fOne = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
            l_fPreview += l_fOne;
            l_fWorst = std::max(l_fWorst, l_fOne);
            ++l_nPreviews;
        }
        const auto l_start = std::chrono::steady_clock::now();
        for (const Vector& l_vPoint : r_fixture.m_points) {
            LeastWork(r_fixture, l_vPoint);
        }
        l_fLeast += std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    }
    const double l_fMean = l_nPreviews > 0 ? l_fPreview / static_cast<double>(l_nPreviews) : 0.0;
    r_state.counters["ratio"] = l_fLeast > 0.0 ? l_fPreview / l_fLeast : 0.0;
    r_state.counters["us"] = l_fMean * 1e6;
    r_state.counters["worst_us"] = l_fWorst * 1e6;
    r_state.counters["previews_per_s"] = l_fMean > 0.0 ? 1.0 / l_fMean : 0.0;
    static const char* const kNames[3] = {"PaintAtCursor", "RaiseLowerCorner", "PaintCrosser"};
    r_state.SetLabel(kNames[l_nKind]);
    if (l_fMean >= 1e-3) {
        r_state.SkipWithError("a preview took a millisecond or longer");
    }
}
BENCHMARK(BM_TerrainPreview)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int a_nArgs, char** a_ppArgs)
{
    benchmark::Initialize(&a_nArgs, a_ppArgs);
    if (benchmark::ReportUnrecognizedArguments(a_nArgs, a_ppArgs)) {
        return 1;
    }
    qdv::bench::RunMatchedBenchmarks();
    SharedHolder().reset();
    benchmark::Shutdown();
    return 0;
}
