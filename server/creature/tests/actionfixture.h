// Set-up of the tests of the creature's orders, handlers and AI update: a server with an object
// array, a world timer the test moves by hand, an AI master whose event queue the tests read, a
// module (the path planner), an area with a grid of generated tiles, the default factions (every
// creature of the tests starts in faction 2, indifferent to all), a message object whose transport
// keeps what the server sends and a virtual machine that notes the scripts that run. Triggers are
// strips x0 <= x <= x1 across the area.
#pragma once

#include <gtest/gtest.h>

#include <functional>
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
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "testsupport/ncsassembler.h"
#include "testsupport/rulestest.h"
#include "testsupport/tilegridarea.h"
#include "sentmessages.h"
#include "testsupport/stillclock.h"
#include "testsupport/nodebugger.h"

namespace qdv::test {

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

// An inventory answer (major 12) as the player's client reads it.
struct InventoryReply {
    int32_t m_nPlayer;
    uint8_t m_nMinor;
    uint32_t m_oidItem;
    uint32_t m_nSlotFlag = 0;
};

// The virtual machine's command side as the tests need it: no commands, and a note of every
// script that starts (its name and the object it runs for).
class ScriptRecorder : public qdv::test::NoDebuggerCommands {
public:
    void InitializeCommands() override {}
    int32_t RunCommand(int32_t, int32_t) override { return -642; }
    void NoteScriptRun(const CTavString& a_sScriptName) override
    {
        const CVirtualMachine* l_pMachine = g_pVirtualMachine;
        const uint32_t l_oidCaller = l_pMachine != nullptr && l_pMachine->m_nRecursionLevel >= 0
                                         ? l_pMachine->m_aoidObjectRunScript[l_pMachine->m_nRecursionLevel]
                                         : QD_OBJECT_INVALID;
        m_runs.emplace_back(a_sScriptName.CStr(), l_oidCaller);
        if (m_onStart) {
            m_onStart(a_sScriptName.CStr(), l_oidCaller);
        }
    }
    void ReportScriptError(const CTavString&, int32_t) override {}
    void* CreateEngineStructure(int32_t) override { return nullptr; }
    void DestroyEngineStructure(int32_t, void*) override {}
    int32_t CompareEngineStructures(int32_t, void*, void*) override { return 0; }
    void* CopyEngineStructure(int32_t, void*) override { return nullptr; }
    int32_t SaveEngineStructure(int32_t, void*, CResGFF*, CResGFFStructRef*) override { return 0; }
    int32_t LoadEngineStructure(int32_t, void**, CResGFF*, CResGFFStructRef*) override { return 0; }
    void GetEngineStructureName(CTavString& r_sName, int32_t) override { r_sName = CTavString(); }

    std::vector<std::pair<std::string, uint32_t>> m_runs;
    // Called as each script starts, with its name and the object it runs for.
    std::function<void(const std::string&, uint32_t)> m_onStart;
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
        m_factions.CreateDefaultFactions();
        // Every standing faction is indifferent to every other and to the players.
        for (int32_t l_nColumn = 0; l_nColumn <= m_factions.GetNumStanding(); ++l_nColumn) {
            for (int32_t l_nRow = 1; l_nRow <= m_factions.GetNumStanding(); ++l_nRow) {
                m_factions.SetReputation(l_nColumn, l_nRow, 50);
            }
        }
        l_pInternal->m_pFactionManager = &m_factions;
        l_pInternal->m_pMessage = &m_messages;
        m_pMachine = std::make_unique<CVirtualMachine>();
        m_pMachine->SetCommandImplementer(&m_scripts);
        g_pVirtualMachine = m_pMachine.get();
        m_manager.SetServerApp(&m_app);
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
        g_pVirtualMachine = nullptr;
        m_pMachine.reset();
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_pFactionManager = nullptr;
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
        l_pRaw->m_pStats->m_nFactionId = kFaction;
        m_factions.GetFaction(kFaction)->AddMember(l_pRaw->m_idSelf, 1);
        // Awake: a creature at AI level 0 does not search for paths.
        m_pMaster->AddObject(l_pRaw, 2);
        m_creatures.push_back(std::move(l_pCreature));
        return l_pRaw;
    }
    // The creature leaves its faction for the other standing faction (3; the fixture's creatures
    // are of faction 2).
    void OtherFaction(CQDSCreature* a_pCreature) { m_factions.GetFaction(kOtherFaction)->AddMember(a_pCreature->m_idSelf, 1); }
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
    // A world object of the kind (a door, placeable or trigger of the world's own classes; a plain
    // listed object for any other kind) standing in the area's object list.
    CQDSObject* AddObject(uint8_t a_nType, float a_fX, float a_fY)
    {
        std::unique_ptr<CQDSObject> l_pObject;
        switch (a_nType) {
        case QD_OBJECT_TYPE_DOOR: l_pObject = std::make_unique<CQDSDoor>(); break;
        case QD_OBJECT_TYPE_PLACEABLE: l_pObject = std::make_unique<CQDSPlaceable>(); break;
        case QD_OBJECT_TYPE_TRIGGER: l_pObject = std::make_unique<CQDSTrigger>(); break;
        default: l_pObject = std::make_unique<ListedObject>(a_nType); break;
        }
        CQDSObject* l_pRaw = l_pObject.get();
        l_pRaw->m_vPosition[0] = a_fX;
        l_pRaw->m_vPosition[1] = a_fY;
        l_pRaw->m_oidArea = m_pArea->m_idSelf;
        m_pArea->AddObject(l_pRaw);
        m_objects.push_back(std::move(l_pObject));
        return l_pRaw;
    }
    // A trigger whose outline covers x0 <= x <= x1 across the whole area.
    CQDSTrigger* AddTrigger(float a_fX0, float a_fX1)
    {
        auto l_pTrigger = std::make_unique<CQDSTrigger>();
        CQDSTrigger* l_pRaw = l_pTrigger.get();
        EXPECT_TRUE(l_pRaw->SetOutline({{a_fX0, -1.0f, 0.0f}, {a_fX0, 1000.0f, 0.0f}, {a_fX1, 1000.0f, 0.0f},
                                        {a_fX1, -1.0f, 0.0f}},
                                       {0, 1, 2, 3}));
        l_pRaw->AddToArea(m_pArea.get(), a_fX0, 1.0f, 0.0f, 0);
        m_objects.push_back(std::move(l_pTrigger));
        return l_pRaw;
    }
    CQDSPlayer* AddPlayer(CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(static_cast<uint32_t>(m_nNextPlayer++));
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    // The message object the server uses (the fixture's own, or one a derived fixture installed).
    SentMessages& Sent() { return *static_cast<SentMessages*>(m_app.GetInternal()->m_pMessage); }

    // Scripts that exist (each does nothing); the runs of any others are refused by the machine.
    void DefineScripts(std::initializer_list<const char*> a_names)
    {
        NcsAssembler l_code;
        l_code.RETN();
        const std::string l_sBytes = l_code.Build();
        for (const char* l_pName : a_names) {
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pName + ".ncs", l_sBytes));
        }
        ASSERT_EQ(m_pResMan->UpdateResourceDirectory(CTavString("OVERRIDE:")), 1);
    }
    // How often the script ran, and the runs in order (name and the object it ran for).
    int RunCount(const char* a_pName) const
    {
        int l_nCount = 0;
        for (const auto& r_run : m_scripts.m_runs) {
            l_nCount += r_run.first == a_pName ? 1 : 0;
        }
        return l_nCount;
    }
    // The inventory answers (major 12) sent so far: equip answers carry the slot, the others only
    // the item.
    std::vector<InventoryReply> InventoryReplies()
    {
        std::vector<InventoryReply> l_replies;
        for (const SentMessage& r_sent : Sent().m_sent) {
            if (r_sent.m_nMajor != QD_MAJOR_INVENTORY) {
                continue;
            }
            WireDecoder l_in = r_sent.Reader();
            InventoryReply l_reply{r_sent.m_nPlayerId, r_sent.m_nMinor, l_in.ObjectId()};
            if (r_sent.m_nMinor == 1 || r_sent.m_nMinor == 2) {
                l_reply.m_nSlotFlag = l_in.Dword();
            }
            l_replies.push_back(l_reply);
        }
        return l_replies;
    }
    // The other creature dislikes (reaction hostile) or likes (friendly) the creature, through a
    // personal standing of its own that outweighs the factions' indifference.
    static void Regard(CQDSCreature* a_pCreature, CQDSCreature* a_pOther, int32_t a_nAmount)
    {
        CQDSPersonalReputation l_entry;
        l_entry.m_oidObject = a_pOther->m_idSelf;
        l_entry.m_nAmount = a_nAmount;
        l_entry.m_bDecays = 0;
        a_pCreature->m_lstPersonalReputation.Add(l_entry);
    }
    static void Hostile(CQDSCreature* a_pFirst, CQDSCreature* a_pSecond)
    {
        Regard(a_pFirst, a_pSecond, -100);
        Regard(a_pSecond, a_pFirst, -100);
    }
    static void Friendly(CQDSCreature* a_pFirst, CQDSCreature* a_pSecond)
    {
        Regard(a_pFirst, a_pSecond, 50);
        Regard(a_pSecond, a_pFirst, 50);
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
    static constexpr int32_t kFaction = 2;
    static constexpr int32_t kOtherFaction = 3;
    CQDSFactionManager m_factions;
    SentMessages m_messages;
    ScriptRecorder m_scripts;
    std::unique_ptr<CVirtualMachine> m_pMachine;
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
