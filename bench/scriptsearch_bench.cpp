// The scripts' nearest-object and shape searches in areas of 100, 1,000 and 5,000 objects,
// against a plain scan of every object.
//
// The area is 200 x 200 units; two thirds of its objects are creatures, a third waypoints, at
// random places. Every search starts from a random creature (nearest) or a random point (shape).
//
//   BM_NearestCreature/N  command 38 (any race, the 3rd nearest); counters "searches_per_second"
//                         and "ratio" = command time / anchor time, both measured in the same
//                         iteration. The anchor scans every object of the area through the object
//                         array, keeps the creatures and takes the 3rd smallest distance with
//                         std::nth_element.
//   BM_SphereSearch/N     commands 128 and 129 until the sphere (radius 10) is exhausted; the
//                         anchor tests every object of the area against the sphere.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdswaypoint.h"
#include "serverobject/qdslocation.h"

namespace {

constexpr uint32_t kAreaId = 0x10;
// The side sets the density: 5,000 objects on 200 x 200 units is 0.125 per square unit, so a
// circle of radius 10 lying wholly inside the area holds about 39 of them, and one at 1,000
// objects about 8.
constexpr float kSide = 200.0f;

class World {
public:
    // The fixed seed repeats the layout and the later picks from run to run, so timings stay
    // comparable. Only one World may live at a time, because the global manager pointer set here
    // refers to a member of this object and the destructor clears it.
    explicit World(int a_nObjects) : m_random(4242)
    {
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        CServerTavAppInternal* l_pServer = m_pApp->GetInternal();
        l_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        l_pServer->m_pWorldTimer = new CQDWorldTimer;
        m_manager.SetServerApp(m_pApp.get());
        m_pArea = new CQDSArea(kAreaId);
        m_pApp->GetObjectArray()->AddObjectAtPos(kAreaId, m_pArea);
        std::uniform_real_distribution<float> l_coordinate(0.0f, kSide);
        for (int i = 0; i < a_nObjects; ++i) {
            CQDSObject* l_pObject = nullptr;
            // Indices 2, 5, 8 and so on become waypoints: 100 objects give 33 waypoints and 67
            // creatures. Index 0 is a creature, so any positive count leaves RandomCreature
            // something to pick.
            if (i % 3 == 2) {
                l_pObject = new CQDSWaypoint;
            } else {
                auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
                l_pCreature->m_pStats->m_bIsPC = 0;
                l_pCreature->m_nCurrentHitPoints = 10;
                m_creatures.push_back(l_pCreature->m_idSelf);
                l_pObject = l_pCreature;
            }
            l_pObject->m_oidArea = kAreaId;
            l_pObject->SetPosition(l_coordinate(m_random), l_coordinate(m_random), 0.0f, 1);
            m_pArea->AddObjectToArea(l_pObject->m_idSelf, 0);
        }
        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
    }
    ~World()
    {
        // Teardown runs in reverse of the setup: the manager drops its pointer before the
        // application is destroyed, and the global stays valid until that destruction has
        // finished.
        m_manager.SetServerApp(nullptr);
        m_pApp.reset();
        g_pAppManager = nullptr;
    }
    // A copy would hold pointers into its source, since the global, the manager, the machine and
    // the commands are linked by address.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    uint32_t RandomCreature() { return m_creatures[m_random() % m_creatures.size()]; }
    std::pair<float, float> RandomPoint()
    {
        std::uniform_real_distribution<float> l_coordinate(0.0f, kSide);
        // A statement of its own fixes x as the first draw and y as the second.
        const float l_fX = l_coordinate(m_random);
        return {l_fX, l_coordinate(m_random)};
    }

    uint32_t Nearest(uint32_t a_oidReference, int32_t a_nNth)
    {
        // The machine's arguments go on a stack, so the last one pushed is the first one popped.
        // The 4 given to RunCommand matches the four pushes and must change with them.
        m_vm.PushInteger(a_nNth);
        m_vm.PushObject(a_oidReference);
        m_vm.PushInteger(28);
        m_vm.PushInteger(0);
        m_commands.RunCommand(38, 4);
        uint32_t l_oid = 0;
        // Popping the result also clears it from the stack before the next search.
        m_vm.PopObject(l_oid);
        return l_oid;
    }
    // Every object in the sphere through 128 and 129; the count.
    int SphereCount(float a_fX, float a_fY, float a_fRadius)
    {
        CQDSLocation l_location;
        l_location.m_oidArea = kAreaId;
        l_location.m_vPosition[0] = a_fX;
        l_location.m_vPosition[1] = a_fY;
        int l_nCount = 0;
        // The first pass starts the search with 128 and later passes continue it with 129, pushing
        // the same six arguments again. Three objects in the sphere take four commands, the last
        // returning the invalid id; an empty sphere ends after the first with 0.
        for (int32_t l_nCommand = 128;; l_nCommand = 129) {
            m_vm.PushVector(CScriptVector{});
            m_vm.PushInteger(0x7FFF);
            m_vm.PushInteger(0);
            m_vm.PushEngineStructure(CQDSScriptCommands::STRUCTURE_LOCATION, &l_location);
            m_vm.PushFloat(a_fRadius);
            m_vm.PushInteger(4);
            m_commands.RunCommand(l_nCommand, 6);
            uint32_t l_oid = 0;
            m_vm.PopObject(l_oid);
            if (l_oid == CQDSScriptCommands::kInvalidObject) {
                return l_nCount;
            }
            ++l_nCount;
        }
    }

    // The anchors: every object of the area looked up and tested.
    uint32_t PlainNearest(uint32_t a_oidReference, int32_t a_nNth)
    {
        CQDSObject* l_pReference = m_pApp->GetGameObject(a_oidReference)->AsServerObject();
        // Clearing keeps the capacity, so later searches seldom pay for an allocation inside the
        // timed anchor.
        m_scratch.clear();
        for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
            CQDSObject* l_pObject = m_pApp->GetGameObject(m_pArea->m_aGameObjects[i])->AsServerObject();
            if (l_pObject == l_pReference || l_pObject->AsServerCreature() == nullptr || l_pObject->IsDead()) {
                continue;
            }
            const float l_fX = l_pObject->m_vPosition[0] - l_pReference->m_vPosition[0];
            const float l_fY = l_pObject->m_vPosition[1] - l_pReference->m_vPosition[1];
            // Squared distances order the same way as real ones, so no square root is taken: an
            // offset of (3, 4) is stored as 25. Equal distances fall back to the smaller id
            // through the pair's comparison.
            m_scratch.emplace_back(l_fX * l_fX + l_fY * l_fY, l_pObject->m_idSelf);
        }
        // With two candidates and a_nNth of 3 there is no answer; this check also keeps the
        // iterator below within the vector.
        if (static_cast<int32_t>(m_scratch.size()) < a_nNth) {
            return CQDSScriptCommands::kInvalidObject;
        }
        // a_nNth counts from 1, so the 3rd nearest lands at index 2. The rest stays unsorted,
        // which makes this linear on average.
        std::nth_element(m_scratch.begin(), m_scratch.begin() + (a_nNth - 1), m_scratch.end());
        return m_scratch[static_cast<size_t>(a_nNth - 1)].second;
    }
    // Creatures and waypoints both count here, and the total has to equal SphereCount's or the
    // benchmark stops.
    int PlainSphereCount(float a_fX, float a_fY, float a_fRadius)
    {
        int l_nCount = 0;
        for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
            CQDSObject* l_pObject = m_pApp->GetGameObject(m_pArea->m_aGameObjects[i])->AsServerObject();
            const float l_fX = l_pObject->m_vPosition[0] - a_fX;
            const float l_fY = l_pObject->m_vPosition[1] - a_fY;
            const float l_fZ = l_pObject->m_vPosition[2];
            // The edge belongs to the sphere: an offset of (6, 8, 0) gives 100 <= 100 and counts.
            l_nCount += l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ <= a_fRadius * a_fRadius ? 1 : 0;
        }
        return l_nCount;
    }

private:
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    CQDSArea* m_pArea = nullptr;
    std::vector<uint32_t> m_creatures;
    std::vector<std::pair<float, uint32_t>> m_scratch;
    // Shared by the layout and the later picks, so an extra draw in the constructor shifts every
    // reference that follows.
    std::mt19937 m_random;
    // The machine goes first, as in the server.
    CQDSScriptCommands m_commands;
    // Members are destroyed in reverse order of declaration, so this must stay below m_commands.
    CVirtualMachine m_vm;
};

using Clock = std::chrono::steady_clock;

// Takes totals over the whole run, so long searches weigh more than in a mean of single ratios. 30
// ms of commands against 20 ms of anchor gives 1.5; above 1 the command is slower. A zero total
// leaves its counter out.
void Report(benchmark::State& a_state, Clock::duration a_ours, Clock::duration a_anchor, int64_t a_nSearches)
{
    const double l_fSeconds = std::chrono::duration<double>(a_ours).count();
    if (l_fSeconds > 0.0) {
        a_state.counters["searches_per_second"] = static_cast<double>(a_nSearches) / l_fSeconds;
    }
    if (a_anchor.count() > 0) {
        a_state.counters["ratio"] = static_cast<double>(a_ours.count()) / static_cast<double>(a_anchor.count());
    }
}

void BM_NearestCreature(benchmark::State& a_state)
{
    // Built before the loop, so the setup stays out of the measured time.
    World l_world(static_cast<int>(a_state.range(0)));
    Clock::duration l_ours{};
    Clock::duration l_anchor{};
    int64_t l_nSearches = 0;
    for (auto _ : a_state) {
        // Picked before the clock starts, so the draw burdens neither side.
        const uint32_t l_oidReference = l_world.RandomCreature();
        const Clock::time_point l_start = Clock::now();
        const uint32_t l_oidFound = l_world.Nearest(l_oidReference, 3);
        const Clock::time_point l_middle = Clock::now();
        const uint32_t l_oidPlain = l_world.PlainNearest(l_oidReference, 3);
        const Clock::time_point l_end = Clock::now();
        // Keeps the compiler from discarding searches whose results are otherwise unused.
        benchmark::DoNotOptimize(l_oidFound);
        benchmark::DoNotOptimize(l_oidPlain);
        l_ours += l_middle - l_start;
        l_anchor += l_end - l_middle;
        ++l_nSearches;
    }
    Report(a_state, l_ours, l_anchor, l_nSearches);
}
// Each Arg arrives as range(0), the object count. The time printed per iteration covers command
// and anchor together; the counters separate them.
BENCHMARK(BM_NearestCreature)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SphereSearch(benchmark::State& a_state)
{
    World l_world(static_cast<int>(a_state.range(0)));
    Clock::duration l_ours{};
    Clock::duration l_anchor{};
    int64_t l_nSearches = 0;
    int64_t l_nFound = 0;
    for (auto _ : a_state) {
        const auto [l_fX, l_fY] = l_world.RandomPoint();
        const Clock::time_point l_start = Clock::now();
        const int l_nCount = l_world.SphereCount(l_fX, l_fY, 10.0f);
        const Clock::time_point l_middle = Clock::now();
        const int l_nPlain = l_world.PlainSphereCount(l_fX, l_fY, 10.0f);
        const Clock::time_point l_end = Clock::now();
        // Only the counts are compared, outside both timed spans. The break leaves the loop before
        // the totals grow, so a mismatched search does not enter the counters.
        if (l_nCount != l_nPlain) {
            a_state.SkipWithError("the shape search and the plain scan disagree");
            break;
        }
        l_nFound += l_nCount;
        l_ours += l_middle - l_start;
        l_anchor += l_end - l_middle;
        ++l_nSearches;
    }
    Report(a_state, l_ours, l_anchor, l_nSearches);
    // Shows how much work a search did, as its cost grows with the objects found; the guard covers
    // a run stopped at its first search.
    a_state.counters["objects_per_search"] =
        l_nSearches > 0 ? static_cast<double>(l_nFound) / static_cast<double>(l_nSearches) : 0.0;
}
BENCHMARK(BM_SphereSearch)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
