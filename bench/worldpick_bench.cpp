// The world pick under the mouse against one plain scene ray test along the same segment, at a
// 32 x 24 grid of screen points over a generated 8 x 8 area with 64 creatures, 16 placeables and
// 8 triggers, seen from straight above.
//
//   BM_PlainHitTest  one ray test of the scene per point
//   BM_PickWorld     the ranked pick per point, which passes through models and triggers; counters
//                    "hits" (points that found something, to show that the views match) and
//                    "ratio" (its time over the plain test's, measured just before)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tilegridarea.h"

namespace {

// A 2DA table as text. Its row numbers are the surface material numbers, and the Walk column marks
// rows 1 and 3, which the walkable mask set in the constructor must match.
constexpr char kPickSurfaceMat[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
    "3 Grass 1 0\n";
constexpr int kPickAreaSize = 8;
constexpr int kCreatureCount = 64;
constexpr int kPlaceableCount = 16;
constexpr int kTriggerCount = 8;
constexpr int kColumns = 32;
constexpr int kRows = 24;
constexpr int32_t kViewWidth = 800;
constexpr int32_t kViewHeight = 600;
// The ids run on from here without a gap: creatures take 0x80002000 to 0x8000203F, placeables go
// up to 0x8000204F and triggers up to 0x80002057. The area's own id, 0x80000001, lies below this
// range.
constexpr uint32_t kFirstObject = 0x80002000u;

// Text of a model whose only geometry is one flat square of 2 by 2 units at height 1, made of two
// triangles. Their corners run counterclockwise seen from above, so the faces point up towards the
// camera.
std::string BoxModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh body\n parent " + a_sName +
           "\n verts 4\n  -1 -1 1\n  1 -1 1\n  1 1 1\n  -1 1 1\n faces 2\n  0 1 2 1 0 0 0 0\n"
           "  0 2 3 1 0 0 0 0\nendnode\nendmodelgeom " +
           a_sName + "\ndonemodel " + a_sName + "\n";
}

// A complete client world for one benchmark call. It installs itself in process-wide state
// (g_pTavBase, g_pAppManager, ProgramKind, the walk mesh's material table), so two of them must
// not exist at the same time. The destructor clears the pointers again, so that the next benchmark
// can build its own.
class PickWorld {
public:
    PickWorld()
    {
        // The size leaves out the array's closing null character, so only the table's text is
        // read.
        m_table.Load2DArrayFromText(kPickSurfaceMat, sizeof(kPickSurfaceMat) - 1);
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
        m_install.WriteFile("qdc_pickbox.mdl", BoxModel("qdc_pickbox"));
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        r_in.m_pAIList = new CQDClientAIList(&r_in);
        r_in.m_pWorldTimer = new CQDWorldTimer();
        r_in.m_pTimeStopTimer = new CQDWorldTimer();
        // One bit for each material row: bits 1 and 3 give 10, which covers Dirt and Grass and
        // leaves out Obscuring.
        r_in.m_nWalkableSurfaceMask = (1u << 1) | (1u << 3);
        CQDCModule* l_pModule = GetQDClientApp()->CreateModule();
        auto* l_pArea = new CQDCArea();
        l_pArea->m_bHasScene = 1;
        l_pModule->SetCurrentArea(l_pArea);
        m_pArea = l_pModule->GetCurrentArea();
        m_pArea->m_idSelf = 0x80000001u;
        m_pArea->GetMainScene();
        m_pArea->m_nWidth = kPickAreaSize;
        m_pArea->m_nHeight = kPickAreaSize;
        // There is one tile for each grid cell, 64 in all. The width and height are set first, and
        // the loop below turns an index into column and row: index 10 is column 2, row 1.
        m_pArea->m_pTiles = new CQDCTile[kPickAreaSize * kPickAreaSize];
        for (int32_t l_nIndex = 0; l_nIndex < kPickAreaSize * kPickAreaSize; ++l_nIndex) {
            CQDCTile* l_pTile = m_pArea->GetTile(l_nIndex % kPickAreaSize, l_nIndex / kPickAreaSize);
            l_pTile->SetTileId(qdv::test::kGeneratedFloor);
            l_pTile->SetGridPosition(l_nIndex % kPickAreaSize, l_nIndex / kPickAreaSize, 0, 1.0f);
            l_pTile->SetTileRecord(m_pRecords->Get(qdv::test::kGeneratedFloor));
        }
        // The fixed seed puts the objects at the same spots each time a world is built, so both
        // benchmarks measure the same scene. Adding, removing or reordering a draw moves
        // everything placed after it.
        std::mt19937 l_random(115);
        // With 10 units to a tile the area is 80 units wide, so the spots lie between 2 and 78. A
        // model reaches 1 unit from its centre and so stays inside the area.
        std::uniform_real_distribution<float> l_spot(2.0f, static_cast<float>(kPickAreaSize) * 10.0f - 2.0f);
        uint32_t l_oid = kFirstObject;
        for (int l_n = 0; l_n < kCreatureCount; ++l_n) {
            auto l_pCreature = std::make_unique<CQDCCreature>(l_oid++);
            l_pCreature->Register(r_in.m_pGameObjects);
            l_pCreature->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart);
            l_pCreature->AddToScene(m_pArea);
            l_pCreature->SetPosition(Vector{l_spot(l_random), l_spot(l_random), 0.0f});
            // The values 0, 1 and 2 take turns, so the creatures are spread almost evenly over
            // them: 22, 21 and 21.
            l_pCreature->m_nReactionByte = static_cast<uint8_t>(l_n % 3);
            m_objects.push_back(std::move(l_pCreature));
        }
        for (int l_n = 0; l_n < kPlaceableCount; ++l_n) {
            auto l_pPlaceable = std::make_unique<CQDCPlaceable>(l_oid++);
            l_pPlaceable->Register(r_in.m_pGameObjects);
            l_pPlaceable->LoadModel(CResRef("qdc_pickbox"), CQDCAnimBase::kBodyPart);
            l_pPlaceable->SetArea(m_pArea);
            l_pPlaceable->SetScene(m_pArea->GetMainScene());
            // The area is given the id here, not the pointer. The placeable has been registered in
            // the object array before this.
            m_pArea->AddToScene(l_pPlaceable->m_idSelf);
            l_pPlaceable->SetPosition(Vector{l_spot(l_random), l_spot(l_random), 0.0f});
            m_objects.push_back(std::move(l_pPlaceable));
        }
        for (int l_n = 0; l_n < kTriggerCount; ++l_n) {
            auto l_pTrigger = std::make_unique<CQDCTrigger>(l_oid++);
            l_pTrigger->Register(r_in.m_pGameObjects);
            const float l_fX = l_spot(l_random);
            const float l_fY = l_spot(l_random);
            l_pTrigger->SetPointCount(4);
            // The four corners are written straight into the trigger's own points, after
            // SetPointCount has set their number. They form a square of 6 by 6 units just above
            // height 0, and are complete before the trigger joins the area.
            Vector* l_pPoints = const_cast<Vector*>(l_pTrigger->GetPoints());
            l_pPoints[0] = Vector{l_fX - 3.0f, l_fY - 3.0f, 0.05f};
            l_pPoints[1] = Vector{l_fX + 3.0f, l_fY - 3.0f, 0.05f};
            l_pPoints[2] = Vector{l_fX + 3.0f, l_fY + 3.0f, 0.05f};
            l_pPoints[3] = Vector{l_fX - 3.0f, l_fY + 3.0f, 0.05f};
            l_pTrigger->AddToArea(m_pArea, CQDCTrigger::kNoTrap);
            m_triggers.push_back(std::move(l_pTrigger));
        }
        l_pModule->CreateCamera();
        m_pCamera = l_pModule->GetEngineCamera();
        if (m_pCamera != nullptr) {
            m_pCamera->SetScene(m_pArea->GetMainScene());
            m_pCamera->SetViewport(0, 0, kViewWidth, kViewHeight);
            // Straight above the middle of the area, looking down.
            const float l_fMiddle = static_cast<float>(kPickAreaSize) * 5.0f;
            // The middle is at 40, 40. From height 90 a ray of 100 units going straight down ends
            // at -10, below the floor. One slanted more than about 25 degrees would end above
            // height 0, so raising the camera also means lengthening the segment in PlainPass.
            m_pCamera->SetPosition(l_fMiddle, l_fMiddle, 90.0f);
        }
    }
    ~PickWorld()
    {
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        // Triggers and objects go first, while the area, the scene and the object array they were
        // added to still exist. The module and the arrays follow, and each pointer is cleared
        // before the manager that holds the client app is destroyed.
        m_triggers.clear();
        m_objects.clear();
        delete r_in.m_pModule;
        r_in.m_pModule = nullptr;
        delete r_in.m_pAIList;
        r_in.m_pAIList = nullptr;
        delete r_in.m_pGameObjects;
        r_in.m_pGameObjects = nullptr;
        delete r_in.m_pWorldTimer;
        r_in.m_pWorldTimer = nullptr;
        delete r_in.m_pTimeStopTimer;
        r_in.m_pTimeStopTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
        // The table is a member and dies after this body, so the walk mesh code must not be left
        // pointing at it.
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
    }

    // The middle of a grid cell in pixels. Multiplying before dividing keeps the precision, and
    // the half pixel is dropped: column 0 gives 800 * 1 / 64 = 12 and column 31 gives 800 * 63 /
    // 64 = 787.
    static int32_t PointX(int a_nColumn) { return kViewWidth * (2 * a_nColumn + 1) / (2 * kColumns); }
    static int32_t PointY(int a_nRow) { return kViewHeight * (2 * a_nRow + 1) / (2 * kRows); }

    // One plain ray test per point; how many met something.
    int PlainPass()
    {
        int l_nHits = 0;
        for (int l_nRow = 0; l_nRow < kRows; ++l_nRow) {
            for (int l_nColumn = 0; l_nColumn < kColumns; ++l_nColumn) {
                // Without a camera the pass ends with 0 hits, which shows up in the "hits"
                // counter.
                if (m_pCamera == nullptr) {
                    continue;
                }
                // The segment the pick's own steps use: from the eye 100 units along the mouse ray.
                CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
                Vector l_vPoint{0.0f, 0.0f, 0.0f};
                const Vector l_vEye = m_pCamera->GetPosition();
                const Vector l_vDirection = m_pCamera->ScreenToDirection(PointX(l_nColumn), PointY(l_nRow));
                const Vector l_vEnd{l_vEye.x + l_vDirection.x * 100.0f, l_vEye.y + l_vDirection.y * 100.0f,
                                    l_vEye.z + l_vDirection.z * 100.0f};
                // Any nonzero result counts as one hit, so a pass returns at most 32 * 24 = 768.
                l_nHits += m_pArea->GetMainScene()->HitCheck(l_vEye, l_vEnd, &l_vPoint, &l_hit) != 0 ? 1 : 0;
            }
        }
        return l_nHits;
    }

    // The ranked pick per point; how many found something.
    int PickPass()
    {
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        int l_nHits = 0;
        for (int l_nRow = 0; l_nRow < kRows; ++l_nRow) {
            for (int l_nColumn = 0; l_nColumn < kColumns; ++l_nColumn) {
                // The pick gets no coordinates as arguments. The mouse fields of the client app
                // are the only input that changes from one point to the next.
                r_in.m_nMouseX = PointX(l_nColumn);
                r_in.m_nMouseY = PointY(l_nRow);
                // The outputs start afresh at each point, so nothing found at one point is carried
                // into the next. Only the return value is counted.
                CQDCObject* l_pObject = nullptr;
                Vector l_vPoint{0.0f, 0.0f, 0.0f};
                int32_t l_bWalkable = 0;
                l_nHits += r_in.PickWorld(&l_pObject, &l_vPoint, &l_bWalkable, 1) != 0 ? 1 : 0;
            }
        }
        return l_nHits;
    }

private:
    qdv::test::TempInstall m_install;
    C2DA m_table;
    // The tiles are given records from this object, so it has to outlive them. As a member it is
    // destroyed only after the destructor's body has deleted the module.
    std::unique_ptr<qdv::test::GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    // The area and the camera are obtained from the module and not deleted through these pointers.
    // Neither may be used once the module is gone.
    CQDCArea* m_pArea = nullptr;
    Camera* m_pCamera = nullptr;
    std::vector<std::unique_ptr<CQDCObject>> m_objects;
    std::vector<std::unique_ptr<CQDCTrigger>> m_triggers;
};

// Carries the plain test's time over to BM_PickWorld. It stays 0 when BM_PlainHitTest has not run,
// for instance because a filter left it out.
double g_fPlainSecondsPerPass = 0.0;

void BM_PlainHitTest(benchmark::State& a_state)
{
    PickWorld l_world;
    int l_nHits = 0;
    // The clock starts after the world is built, so the setup does not count. The time is taken by
    // hand because another benchmark needs it.
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : a_state) {
        l_nHits = l_world.PlainPass();
        benchmark::DoNotOptimize(l_nHits);
    }
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    // The library may call this function several times with growing iteration counts. Each call
    // overwrites the value, so the last one is what remains.
    g_fPlainSecondsPerPass = a_state.iterations() > 0 ? l_fSeconds / static_cast<double>(a_state.iterations()) : 0.0;
    a_state.counters["hits"] = l_nHits;
}
// Registered before BM_PickWorld, because benchmarks run in the order of registration and the
// ratio needs this one's time.
BENCHMARK(BM_PlainHitTest)->Unit(benchmark::kMicrosecond);

void BM_PickWorld(benchmark::State& a_state)
{
    PickWorld l_world;
    int l_nHits = 0;
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : a_state) {
        l_nHits = l_world.PickPass();
        benchmark::DoNotOptimize(l_nHits);
    }
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    const double l_fPasses = static_cast<double>(a_state.iterations());
    // The count of the last pass, not a sum over the passes, so it can be compared directly with
    // the plain test's. The ratio below also works per pass: 0.4 seconds for 100 passes is 4 ms,
    // and against 2 ms for a plain pass that gives 2. It is reported as 0 when there is no plain
    // time to divide by.
    a_state.counters["hits"] = l_nHits;
    // The ranked pick's time over the plain ray test's for the same points.
    a_state.counters["ratio"] =
        l_fPasses > 0.0 && g_fPlainSecondsPerPass > 0.0 ? l_fSeconds / l_fPasses / g_fPlainSecondsPerPass : 0.0;
}
BENCHMARK(BM_PickWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
