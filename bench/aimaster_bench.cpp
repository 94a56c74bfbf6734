// The AI master's server frame at 1,000 and 10,000 objects, against a plain loop doing the same
// work.
//
// Objects sit in the five AI levels (10 % at level 4, 20 % each at 3, 2 and 1, 30 % at 0); an AI
// update costs some arithmetic (about half a microsecond). The world clock steps 50 ms a frame,
// and each frame queues N / 20 events due 0 to 99 ms later for random objects, so about as many
// fall due per frame. At 10,000 objects the 10 ms budget no longer covers every update.
//
//   BM_AIMasterFrame/N       one frame; counters "objects_per_frame" (AI updates run) and
//                            "events_per_frame" (events delivered)
//   BM_AIMasterFrameRatio/N  the same frame, then the anchor: a plain loop that runs as many AI
//                            updates round the object list and delivers as many events from a
//                            std::multimap ordered by due time; counter "ratio" = AI master time /
//                            anchor time, both measured in the same iteration
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"

namespace {

struct Counters {
    uint64_t m_nUpdates = 0;
    uint64_t m_nEvents = 0;
};

class BenchObject : public CQDSObject {
public:
    explicit BenchObject(Counters& r_counters)
        : CQDSObject(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 0, 1), m_counters(r_counters)
    {
    }
    void AIUpdate() override
    {
        // A little work, so that an update is not free.
        uint32_t l_nState = m_nState;
        for (int i = 0; i < 256; ++i) {
            l_nState ^= l_nState << 13;
            l_nState ^= l_nState >> 17;
            l_nState ^= l_nState << 5;
        }
        m_nState = l_nState;
        ++m_counters.m_nUpdates;
    }
    void EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                      uint32_t /*a_nTimeOfDay*/) override
    {
        m_nState += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a_pEventData));
        ++m_counters.m_nEvents;
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    }

    Counters& m_counters;
    uint32_t m_nState = 0x9e3779b9;
};

int32_t LevelOf(int a_nIndex)
{
    static constexpr int32_t kLevels[10] = {4, 3, 3, 2, 2, 1, 1, 0, 0, 0};
    return kLevels[a_nIndex % 10];
}

// A server with its object array, a world timer that steps 50 ms per frame, the AI master and
// a_nObjects objects in their levels.
class World {
public:
    explicit World(int a_nObjects) : m_random(12345)
    {
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        CServerTavAppInternal* l_pServer = m_pApp->GetInternal();
        l_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        l_pServer->m_pWorldTimer = new CQDWorldTimer;
        l_pServer->m_pWorldTimer->SetFixedTimeStep(1, 20);
        l_pServer->m_pWorldTimer->Update();
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pServer;
        l_pServer->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(m_pApp.get());
        for (int i = 0; i < a_nObjects; ++i) {
            m_objects.push_back(std::make_unique<BenchObject>(m_counters));
            m_pMaster->AddObject(m_objects.back().get(), LevelOf(i));
        }
    }
    ~World()
    {
        m_objects.clear();
        m_manager.SetServerApp(nullptr);
        m_pApp->GetInternal()->m_pAIMaster = nullptr;
        delete m_pMaster;
        m_pApp.reset();
        g_pAppManager = nullptr;
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The events of one frame: receiver index and delay in milliseconds.
    std::vector<std::pair<size_t, uint32_t>> MakeEvents()
    {
        std::vector<std::pair<size_t, uint32_t>> l_events(m_objects.size() / 20);
        for (auto& r_event : l_events) {
            r_event = {m_random() % m_objects.size(), static_cast<uint32_t>(m_random() % 100)};
        }
        return l_events;
    }

    void Frame(const std::vector<std::pair<size_t, uint32_t>>& a_events)
    {
        m_pApp->GetWorldTimer()->Update();
        for (const auto& [l_nObject, l_nDelay] : a_events) {
            m_pMaster->AddEventAfterDelay(0, l_nDelay, 0, m_objects[l_nObject]->m_idSelf, QD_AI_EVENT_VALUE,
                                          reinterpret_cast<void*>(uintptr_t{1}));
        }
        m_pMaster->Update();
    }

    Counters m_counters;
    std::vector<std::unique_ptr<BenchObject>> m_objects;
    CServerAIMaster* m_pMaster = nullptr;

private:
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    std::mt19937 m_random;
};

// The anchor: the same objects updated in a plain round, events kept in a multimap by due time.
class PlainLoop {
public:
    explicit PlainLoop(World& r_world) : m_world(r_world) {}

    void Frame(const std::vector<std::pair<size_t, uint32_t>>& a_events, uint64_t a_nUpdates)
    {
        m_nNow += 50;
        for (const auto& [l_nObject, l_nDelay] : a_events) {
            m_queue.emplace(m_nNow + l_nDelay, l_nObject);
        }
        while (!m_queue.empty() && m_queue.begin()->first <= m_nNow) {
            m_world.m_objects[m_queue.begin()->second]->EventHandler(QD_AI_EVENT_VALUE, 0,
                                                                     reinterpret_cast<void*>(uintptr_t{1}), 0, 0);
            m_queue.erase(m_queue.begin());
        }
        for (uint64_t i = 0; i < a_nUpdates; ++i) {
            m_nNext = (m_nNext + 1) % m_world.m_objects.size();
            m_world.m_objects[m_nNext]->AIUpdate();
        }
    }

private:
    World& m_world;
    std::multimap<uint64_t, size_t> m_queue;
    uint64_t m_nNow = 0;
    size_t m_nNext = 0;
};

void BM_AIMasterFrame(benchmark::State& a_state)
{
    World l_world(static_cast<int>(a_state.range(0)));
    for (int i = 0; i < 4; ++i) {
        l_world.Frame(l_world.MakeEvents());  // fills the queue and the update averages
    }
    l_world.m_counters = Counters();
    for (auto _ : a_state) {
        a_state.PauseTiming();
        const auto l_events = l_world.MakeEvents();
        a_state.ResumeTiming();
        l_world.Frame(l_events);
    }
    const double l_fFrames = static_cast<double>(a_state.iterations());
    a_state.counters["objects_per_frame"] = static_cast<double>(l_world.m_counters.m_nUpdates) / l_fFrames;
    a_state.counters["events_per_frame"] = static_cast<double>(l_world.m_counters.m_nEvents) / l_fFrames;
}
BENCHMARK(BM_AIMasterFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AIMasterFrameRatio(benchmark::State& a_state)
{
    World l_world(static_cast<int>(a_state.range(0)));
    PlainLoop l_anchor(l_world);
    for (int i = 0; i < 4; ++i) {
        l_world.Frame(l_world.MakeEvents());
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration l_ours{};
    Clock::duration l_anchorTime{};
    uint64_t l_nUpdates = 0;
    uint64_t l_nEvents = 0;
    for (auto _ : a_state) {
        const auto l_events = l_world.MakeEvents();
        const uint64_t l_nBefore = l_world.m_counters.m_nUpdates;
        const uint64_t l_nEventsBefore = l_world.m_counters.m_nEvents;
        const Clock::time_point l_start = Clock::now();
        l_world.Frame(l_events);
        const Clock::time_point l_middle = Clock::now();
        const uint64_t l_nFrameUpdates = l_world.m_counters.m_nUpdates - l_nBefore;
        l_nUpdates += l_nFrameUpdates;
        l_nEvents += l_world.m_counters.m_nEvents - l_nEventsBefore;
        const Clock::time_point l_anchorStart = Clock::now();
        l_anchor.Frame(l_events, l_nFrameUpdates);
        const Clock::time_point l_end = Clock::now();
        l_ours += l_middle - l_start;
        l_anchorTime += l_end - l_anchorStart;
    }
    const double l_fFrames = static_cast<double>(a_state.iterations());
    a_state.counters["objects_per_frame"] = static_cast<double>(l_nUpdates) / l_fFrames;
    a_state.counters["events_per_frame"] = static_cast<double>(l_nEvents) / l_fFrames;
    if (l_anchorTime.count() > 0) {
        a_state.counters["ratio"] = static_cast<double>(l_ours.count()) / static_cast<double>(l_anchorTime.count());
    }
}
BENCHMARK(BM_AIMasterFrameRatio)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
