// An area's placed objects in the module editor against the server: a generated area of 2,000
// objects (500 each of placeables, waypoints, sounds and triggers of four vertices) written once by
// the editor, then
//
//   BM_EditorLoadsAndSaves   the editor's instance file loading it and saving it again (no scene)
//   BM_ServerLoadsGIT        the server's CQDSArea::LoadGIT of the same area
//
// Then both are timed side by side; the program prints the ratio editor / server and fails when it
// is above 4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchrun.h"
#include "gamerules/qdgameobjectarray.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsobject.h"
#include "tavbase/tavstring.h"
#include "testsupport/fuzzserverworld.h"

namespace {

constexpr int kPerKind = 500;
constexpr int kInstances = 4 * kPerKind;
constexpr double kMaxRatio = 4.0;

class Installation {
public:
    Installation() : m_world([](qdv::test::TempInstall& r_install) { r_install.MakeDir("override"); })
    {
        m_world.m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_world.m_install.MakeDir("saved");
        TGITFile l_file;
        for (int n = 0; n < kPerKind; ++n) {
            const float l_fX = 1.0f + static_cast<float>(n % 30) * 10.0f;
            const float l_fY = 1.0f + static_cast<float>(n / 30) * 10.0f;
            const CTavString l_sTag(("bench_" + std::to_string(n)).c_str());
            l_file.Placeables.push_back(std::make_unique<TQDPlaceableInstance>());
            l_file.Placeables.back()->SetPosition(l_fX, l_fY, 0.0f);
            l_file.Placeables.back()->Tag = l_sTag;
            l_file.Waypoints.push_back(std::make_unique<TQDWaypointInstance>());
            l_file.Waypoints.back()->SetPosition(l_fX + 2.0f, l_fY, 0.0f);
            l_file.Waypoints.back()->Tag = l_sTag;
            l_file.Sounds.push_back(std::make_unique<TQDSoundInstance>());
            l_file.Sounds.back()->SetPosition(l_fX, l_fY + 2.0f, 0.0f);
            l_file.Sounds.back()->Tag = l_sTag;
            l_file.Triggers.push_back(std::make_unique<TQDTriggerInstance>());
            TQDTriggerInstance& r_trigger = *l_file.Triggers.back();
            r_trigger.SetPosition(l_fX + 4.0f, l_fY + 4.0f, 0.0f);
            r_trigger.m_lPoints = {Vector{0.0f, 0.0f, 0.0f}, Vector{2.0f, 0.0f, 0.0f}, Vector{2.0f, 2.0f, 0.0f},
                                   Vector{0.0f, 2.0f, 0.0f}};
            r_trigger.Tag = l_sTag;
        }
        m_bWritten = l_file.Save(CTavString(m_world.m_install.Path("override/benchyard.are").c_str()));
        m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
        m_sSavePath = m_world.m_install.Path("saved/benchyard.are");
    }
    ~Installation() { m_world.DropObjects(); }

    bool Written() const { return m_bWritten; }

    // The editor loads the area's objects and saves them elsewhere; the number of objects, 0 when
    // the save failed.
    int EditorLoadsAndSaves() const
    {
        TGITFile l_file;
        l_file.Load(CResRef("benchyard"));
        const int l_nCount = static_cast<int>(l_file.Placeables.size() + l_file.Waypoints.size() +
                                              l_file.Sounds.size() + l_file.Triggers.size());
        return l_file.Save(CTavString(m_sSavePath.c_str())) ? l_nCount : 0;
    }
    // The server loads the same area's objects into an area of its own and lets them go; the
    // number it placed.
    int ServerLoads() const
    {
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSArea l_area(CResRef("benchyard"), 0, QD_OBJECT_INVALID);
        l_area.LoadGIT(0);
        const int l_nCount = l_area.m_aGameObjects.num;
        std::vector<uint32_t> l_ids;
        for (int32_t i = 0; i < l_area.m_aGameObjects.num; ++i) {
            l_ids.push_back(l_area.m_aGameObjects[i]);
        }
        for (uint32_t l_oid : l_ids) {
            CQDGameObject* l_pObject = l_pApp->GetGameObject(l_oid);
            CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            l_area.RemoveObject(l_oid);
            delete l_pServer;
        }
        return l_nCount;
    }

    qdv::test::FuzzServerWorld m_world;
    bool m_bWritten = false;
    std::string m_sSavePath;
};

Installation& Shared()
{
    static Installation s_installation;
    return s_installation;
}

void BM_EditorLoadsAndSaves(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    for (auto _ : r_state) {
        if (r_install.EditorLoadsAndSaves() != kInstances) {
            r_state.SkipWithError("the area was not read and written whole");
            return;
        }
    }
}
BENCHMARK(BM_EditorLoadsAndSaves)->Unit(benchmark::kMillisecond);

void BM_ServerLoadsGIT(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    for (auto _ : r_state) {
        if (r_install.ServerLoads() != kInstances) {
            r_state.SkipWithError("the server did not place every object");
            return;
        }
    }
}
BENCHMARK(BM_ServerLoadsGIT)->Unit(benchmark::kMillisecond);

// Both sides timed back to back, rounds alternating; the ratio of the totals.
double SideBySideRatio()
{
    Installation& r_install = Shared();
    double l_fEditor = 0.0;
    double l_fServer = 0.0;
    for (int l_nRound = 0; l_nRound < 5; ++l_nRound) {
        const auto l_start = std::chrono::steady_clock::now();
        r_install.EditorLoadsAndSaves();
        const auto l_middle = std::chrono::steady_clock::now();
        r_install.ServerLoads();
        const auto l_end = std::chrono::steady_clock::now();
        l_fEditor += std::chrono::duration<double, std::milli>(l_middle - l_start).count();
        l_fServer += std::chrono::duration<double, std::milli>(l_end - l_middle).count();
    }
    std::printf("editor load and save %.2f ms, server LoadGIT %.2f ms per %d objects: ratio %.2f (at most %.1f)\n",
                l_fEditor / 5.0, l_fServer / 5.0, kInstances, l_fServer > 0.0 ? l_fEditor / l_fServer : 0.0, kMaxRatio);
    return l_fServer > 0.0 ? l_fEditor / l_fServer : 0.0;
}

}  // namespace

int main(int a_nArgs, char** a_ppArgs)
{
    benchmark::Initialize(&a_nArgs, a_ppArgs);
    if (benchmark::ReportUnrecognizedArguments(a_nArgs, a_ppArgs)) {
        return 1;
    }
    if (!Shared().Written()) {
        std::printf("the generated area could not be written\n");
        return 1;
    }
    qdv::bench::RunMatchedBenchmarks();
    benchmark::Shutdown();
    return SideBySideRatio() > kMaxRatio ? 1 : 0;
}
