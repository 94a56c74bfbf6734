// Set-up of the tests of the creature's orders, handlers and AI update: a server with an object
// array, a world timer the test moves by hand, an AI master whose event queue the tests read, a
// module (the path planner) and an area with a grid of generated tiles. Triggers are strips
// x0 <= x <= x1 across the area (a segment meets one when it crosses an edge), answered by the
// services table, which also records inventory
// replies and movement-record resets.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servercreature/servercreatureservices.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "testsupport/rulestest.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test {

// A clock that stands still: no search or runner ever runs out of its budget.
class StillClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nValue;
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nValue / 1000); }
    int64_t m_nValue = 5000000;
};

class EffectKeeper : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject*, CGameEffect*, int) override { return 0; }
    int OnRemoveEffect(CQDSObject*, CGameEffect*) override { return 1; }
};

// A world object of a kind the area only lists (trigger, door, placeable).
class ListedObject : public CQDSObject {
public:
    explicit ListedObject(uint8_t a_nType) : CQDSObject(a_nType, QD_OBJECT_INVALID, 1, 1) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

struct InventoryReply {
    int32_t m_nPlayer;
    uint8_t m_nMinor;
    uint32_t m_oidItem;
    uint32_t m_nSlotFlag = 0;
};

class ActionServices : public CServerCreatureServices {
public:
    bool FootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd) override
    {
        auto l_it = m_strips.find(a_pObject->m_idSelf);
        if (l_it == m_strips.end()) {
            return false;
        }
        // The segment crosses one of the strip's edges.
        const float l_fLow = std::min(a_vStart[0], a_vEnd[0]);
        const float l_fHigh = std::max(a_vStart[0], a_vEnd[0]);
        return (l_fLow < l_it->second.first && l_fHigh >= l_it->second.first) ||
               (l_fLow <= l_it->second.second && l_fHigh > l_it->second.second);
    }
    bool FootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint) override
    {
        auto l_it = m_strips.find(a_pObject->m_idSelf);
        return l_it != m_strips.end() && a_vPoint[0] >= l_it->second.first && a_vPoint[0] <= l_it->second.second;
    }
    void SendInventoryReply(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, uint32_t a_oidItem, int,
                            uint32_t a_nSlotFlag) override
    {
        m_replies.push_back({a_pPlayer->m_nPlayerId, a_nMinor, a_oidItem, a_nSlotFlag});
    }
    void ResetMovementRecord(CQDSPlayer*, uint32_t a_oidCreature, int32_t a_nLastPath) override
    {
        m_movementResets.emplace_back(a_oidCreature, a_nLastPath);
    }
    int CanCastSpell(CQDSCreature*, int32_t, uint8_t, uint8_t, uint8_t) override { return m_bSpellReady; }
    void RunScript(const CTavString& a_sName, uint32_t a_oidCaller) override
    {
        m_scripts.emplace_back(a_sName.CStr(), a_oidCaller);
    }
    int RunCount(const char* a_pName) const
    {
        int l_nCount = 0;
        for (const auto& r_run : m_scripts) {
            l_nCount += r_run.first == a_pName ? 1 : 0;
        }
        return l_nCount;
    }
    void GetFactionMembers(CQDSCreature*, CTavArrayList<uint32_t>& r_lstMembers) override
    {
        for (uint32_t l_oid : m_members) {
            r_lstMembers.Add(l_oid);
        }
    }
    int32_t GetExperienceLevel(CQDSCreature*) override { return 5; }
    bool GetTrapState(CQDSObject* a_pObject, CQDSTrapState& r_state) override
    {
        auto l_it = m_traps.find(a_pObject->m_idSelf);
        if (l_it == m_traps.end()) {
            return false;
        }
        r_state = l_it->second;
        return true;
    }
    bool HasFoundTrap(CQDSObject* a_pObject, uint32_t a_oidCreature) override
    {
        return m_finders.count({a_pObject->m_idSelf, a_oidCreature}) != 0;
    }
    void AddTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature) override
    {
        m_finders.insert({a_pObject->m_idSelf, a_oidCreature});
    }
    int32_t GetItemPropertySpell(uint32_t a_oidItem, int32_t) override
    {
        return GetServerItem(a_oidItem) != nullptr ? 0 : -1;
    }
    void GiveExperience(CQDSCreature* a_pCreature, int32_t a_nAmount) override
    {
        m_experience.emplace_back(a_pCreature->m_idSelf, a_nAmount);
    }
    CQDDoorObstacle* GetDoorObstacle(CQDSObject* a_pDoor) override
    {
        auto l_it = m_doorStates.find(a_pDoor->m_idSelf);
        if (l_it == m_doorStates.end()) {
            return nullptr;
        }
        m_door.m_nState = l_it->second;
        return &m_door;
    }
    void GetDoorTypes(CQDSObject* a_pDoor, int32_t& r_nAppearance, int32_t& r_nGeneric) override
    {
        auto l_it = m_doorTypes.find(a_pDoor->m_idSelf);
        if (l_it != m_doorTypes.end()) {
            r_nAppearance = l_it->second.first;
            r_nGeneric = l_it->second.second;
        }
    }
    // Every item fits every slot unless a test asks for the creature's own equipment rules.
    int CanEquipItem(CQDSCreature* a_pCreature, uint32_t a_oidItem, uint32_t a_nSlot, uint32_t* r_pFinalSlot,
                     int a_bFeedback) override
    {
        if (m_bEquipRules) {
            return CServerCreatureServices::CanEquipItem(a_pCreature, a_oidItem, a_nSlot, r_pFinalSlot, a_bFeedback);
        }
        if (r_pFinalSlot != nullptr) {
            *r_pFinalSlot = a_nSlot;
        }
        return 1;
    }

    // A door whose state the flood asks.
    class StateDoor : public CQDDoorObstacle {
    public:
        int32_t GetOpenState() override { return m_nState; }
        int TestWalkMeshSegment(float, float, float, float, float, float, float) override { return 1; }
        int32_t m_nState = STATE_CLOSED;
    };

    std::map<uint32_t, std::pair<float, float>> m_strips;
    std::vector<std::pair<std::string, uint32_t>> m_scripts;
    std::vector<uint32_t> m_members;
    std::map<uint32_t, CQDSTrapState> m_traps;
    std::set<std::pair<uint32_t, uint32_t>> m_finders;
    std::vector<std::pair<uint32_t, int32_t>> m_experience;
    std::map<uint32_t, int32_t> m_doorStates;
    std::map<uint32_t, std::pair<int32_t, int32_t>> m_doorTypes;
    StateDoor m_door;
    std::vector<InventoryReply> m_replies;
    std::vector<std::pair<uint32_t, int32_t>> m_movementResets;
    int m_bSpellReady = 1;
    bool m_bEquipRules = false;
};

// A posted event as the tests look at it.
struct PostedEvent {
    uint32_t m_oidCaller;
    uint32_t m_oidObject;
    int32_t m_nEventId;
    uint32_t m_nScriptType;
};

class ActionTest : public RulesTest {
public:
    static constexpr uint32_t kStartDay = 3;
    static constexpr uint32_t kStartTime = 100000;

    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        for (int32_t l_nTile : {kGeneratedFloor, kGeneratedPillar}) {
            m_pRecords->Get(l_nTile)->GetWalkMesh()->SetPathNode('A');
        }
        for (int32_t l_nTile : {kGeneratedWall, kGeneratedWallGap}) {
            m_pRecords->Get(l_nTile)->GetWalkMesh()->SetPathNode('C');
        }
        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        SetTime(kStartDay, kStartTime);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        m_pMaster->SetEffectListHandler(new EffectKeeper);
        l_pInternal->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
        m_pModule = std::make_unique<CQDSModule>(CTavString("acttest"), 0);
        l_pInternal->m_nModuleId = m_pModule->m_idSelf;
        m_pArea = std::make_unique<CQDSArea>(CResRef("acta"), 0, QD_OBJECT_INVALID);
        m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
        Tiles(3, 3);
        m_pArea->m_nPlayersInArea = 1;
    }
    void TearDown() override
    {
        m_pMaster->ClearEventQueue();
        m_creatures.clear();
        m_objects.clear();
        m_pModule->m_aAreaIds.SetSize(0);
        m_pArea.reset();
        m_pModule.reset();
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        SetServerAppServices(nullptr);
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        m_pRecords.reset();
        RulesTest::TearDown();
        qdv::os::SetClock(nullptr);
    }

    void Tiles(int32_t a_nWidth, int32_t a_nHeight, const std::vector<GridTile>& a_tiles = {})
    {
        PlaceGeneratedTiles(*m_pArea, *m_pRecords, a_nWidth, a_nHeight, a_tiles);
    }
    void SetTime(uint32_t a_nDay, uint32_t a_nTime)
    {
        m_nDay = a_nDay;
        m_nTime = a_nTime;
        m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(a_nDay, a_nTime, 0);
    }
    void Advance(uint32_t a_nMilliseconds) { SetTime(m_nDay, m_nTime + a_nMilliseconds); }

    // A creature standing in the area, updated last at the present time.
    CQDSCreature* AddCreature(float a_fX, float a_fY)
    {
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        CQDSCreature* l_pRaw = l_pCreature.get();
        l_pRaw->m_pStats->m_bIsPC = 0;
        l_pRaw->m_bSpawnScriptFired = 1;
        l_pRaw->m_nLastUpdateDay = m_nDay;
        l_pRaw->m_nLastUpdateTime = m_nTime;
        l_pRaw->AddToArea(m_pArea.get(), a_fX, a_fY, 0.0f, 0);
        // Awake: a creature at AI level 0 does not search for paths.
        m_pMaster->AddObject(l_pRaw, 2);
        m_creatures.push_back(std::move(l_pCreature));
        return l_pRaw;
    }
    // A registered item of that base item (a row of the rules' data set for anything that goes
    // into an inventory) held by the possessor; the object array deletes it at the end unless a
    // creature's equipment or inventory takes it over.
    CQDSItem* NewItem(uint32_t a_oidItem, int32_t a_nBaseItem, uint32_t a_oidPossessor)
    {
        auto* l_pItem = new CQDSItem(a_oidItem);
        l_pItem->m_nBaseItem = a_nBaseItem;
        l_pItem->m_bIdentified = 1;
        l_pItem->m_oidPossessor = a_oidPossessor;
        return l_pItem;
    }
    CQDSObject* AddObject(uint8_t a_nType, float a_fX, float a_fY)
    {
        auto l_pObject = std::make_unique<ListedObject>(a_nType);
        CQDSObject* l_pRaw = l_pObject.get();
        l_pRaw->m_vPosition[0] = a_fX;
        l_pRaw->m_vPosition[1] = a_fY;
        l_pRaw->m_oidArea = m_pArea->m_idSelf;
        m_pArea->AddObject(l_pRaw);
        m_objects.push_back(std::move(l_pObject));
        return l_pRaw;
    }
    // A trigger covering x0 <= x <= x1.
    CQDSObject* AddTrigger(float a_fX0, float a_fX1)
    {
        CQDSObject* l_pTrigger = AddObject(QD_OBJECT_TYPE_TRIGGER, a_fX0, 1.0f);
        m_pArea->m_aFootprintObjects.Add(l_pTrigger->m_idSelf);
        m_services.m_strips[l_pTrigger->m_idSelf] = {a_fX0, a_fX1};
        return l_pTrigger;
    }
    CQDSPlayer* AddPlayer(CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(static_cast<uint32_t>(m_nNextPlayer++));
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    // One AI update of the creature a_nMilliseconds of world time after the previous one.
    void Update(CQDSCreature* a_pCreature, uint32_t a_nMilliseconds = 100)
    {
        Advance(a_nMilliseconds);
        a_pCreature->AIUpdate();
    }
    std::vector<uint32_t> QueuedIds(CQDSObject* a_pObject)
    {
        std::vector<uint32_t> l_ids;
        CTavLinkedList<CQDSActionNode>& r_queue = a_pObject->GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            l_ids.push_back(r_queue.GetAtPos(l_pos)->m_nActionId);
        }
        return l_ids;
    }
    std::vector<PostedEvent> Events()
    {
        std::vector<PostedEvent> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            uint32_t l_nType = 0;
            if (l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT && l_pEvent->m_pEventData != nullptr) {
                l_nType = static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType;
            }
            l_events.push_back({l_pEvent->m_oidCaller, l_pEvent->m_oidObject, l_pEvent->m_nEventId, l_nType});
        }
        return l_events;
    }
    // The script event types posted to the object, in order.
    std::vector<uint32_t> ScriptEventsTo(uint32_t a_oidObject)
    {
        std::vector<uint32_t> l_types;
        for (const PostedEvent& r_event : Events()) {
            if (r_event.m_oidObject == a_oidObject && r_event.m_nEventId == QD_AI_EVENT_SCRIPT_EVENT) {
                l_types.push_back(r_event.m_nScriptType);
            }
        }
        return l_types;
    }

    StillClock m_clock;
    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    ActionServices m_services;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSModule> m_pModule;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
    uint32_t m_nDay = kStartDay;
    uint32_t m_nTime = kStartTime;
    int m_nNextPlayer = 1;
};

}  // namespace qdv::test
