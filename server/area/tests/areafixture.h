// Shared set-up of the area tests: a running server (object array, world timer on a clock that
// stands still, AI master, players, a message object that records what it sends), the rules data
// set with door, visual-effect and talk-table entries of the tests' own, the generated tileset and
// a tileset cache, and a services table whose instance entries make plain objects and record the
// order of their calls. Areas come from module archives loaded through the module's staged load.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "net/qdmessage.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "testsupport/areabuilder.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/modulebuilder.h"
#include "testsupport/rulestest.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test::area {

constexpr uint32_t kDay = 450380;

class StillClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = 5000000;
        return true;
    }
    uint32_t TickCount() override { return 5000; }
};

// One message as sent: receiver, major, minor and the body's bytes.
struct SentMessage {
    uint32_t player;
    uint8_t major;
    uint8_t minor;
    std::vector<uint8_t> body;
    std::string chat;
};

class RecordingMessage : public CQDSMessage {
public:
    bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText, uint32_t a_nPlayerId,
                         const CTavString&) override
    {
        EXPECT_EQ(a_nMode, QD_CHAT_MODE_SERVER);
        EXPECT_EQ(a_nSpeakerId, QD_OBJECT_INVALID);
        sent.push_back({a_nPlayerId, 0, 0, {}, a_sText.CStr()});
        return true;
    }
    std::vector<SentMessage> sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        sent.push_back({a_nPlayerId, a_pBytes[1], a_pBytes[2], std::vector<uint8_t>(a_pBytes + 3, a_pBytes + a_nLength), {}});
        return true;
    }
};

// A reader of a recorded body.
class BodyReader {
public:
    explicit BodyReader(const SentMessage& a_message) : m_body(a_message.body)
    {
        m_reader.SetReadMessage(m_body.data(), static_cast<uint32_t>(m_body.size()), 0);
    }
    CQDMessage& operator*() { return m_reader; }
    CQDMessage* operator->() { return &m_reader; }

private:
    std::vector<uint8_t> m_body;
    CQDMessage m_reader;
};

// A server object of any kind without behaviour of its own, registered under its id.
class TestObject : public CQDSObject {
public:
    explicit TestObject(uint8_t a_nType, uint32_t a_nId = QD_OBJECT_INVALID) : CQDSObject(a_nType, a_nId, 0, 1) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t a_nEventId, uint32_t, void* a_pEventData, uint32_t, uint32_t) override
    {
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    }
};

class RecordingRunner : public CQDSModule::CScriptRunner {
public:
    void RunScript(const CTavString& a_sName, uint32_t a_oidObject) override
    {
        runs.push_back(a_sName.CStr());
        objects.push_back(a_oidObject);
    }
    void RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject) override
    {
        situations.push_back(a_oidObject);
        CServerAIMaster::ReleaseEventData(QD_AI_EVENT_RUN_SITUATION, a_pSituation);
    }
    std::vector<std::string> runs;
    std::vector<uint32_t> objects;
    std::vector<uint32_t> situations;
};

// One call of an instance entry: the kind's list letter-word and what it was given.
struct InstanceCall {
    std::string what;
    uint32_t object = QD_OBJECT_INVALID;
    int flag = -1;
    float facing[3] = {};
};

// Instance entries that make TestObjects of the kind (refusing elements whose "Refuse" BYTE is 1)
// and place them with the area's own add operation, recording every call in order.
class RecordingServices : public CServerAppServices {
public:
    CQDSObject* Make(const char* a_pKind, uint8_t a_nType, CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                     uint32_t a_oidObject, const float* a_pFacing = nullptr)
    {
        int32_t l_bOk = 0;
        InstanceCall l_call{std::string("load ") + a_pKind, a_oidObject};
        if (a_pFacing != nullptr) {
            for (int i = 0; i < 3; ++i) {
                l_call.facing[i] = a_pFacing[i];
            }
        }
        calls.push_back(l_call);
        if (a_pGff->ReadFieldBYTE(a_pElement, "Refuse", &l_bOk, 0) == 1) {
            return nullptr;
        }
        auto* l_pObject = new TestObject(a_nType, a_oidObject);
        if (a_pFacing != nullptr) {
            l_pObject->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
        }
        if (a_pGff->ReadFieldBYTE(a_pElement, "Trapped", &l_bOk, 0) == 1) {
            trapped.push_back(l_pObject->m_idSelf);
        }
        return l_pObject;
    }
    void Place(const char* a_pKind, CQDSObject* a_pObject, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
               int a_nFlag)
    {
        calls.push_back({std::string("add ") + a_pKind, a_pObject->m_idSelf, a_nFlag});
        a_pObject->m_oidArea = a_pArea->m_idSelf;
        a_pObject->SetPosition(a_fX, a_fY, a_fZ, 1);
        a_pArea->AddObjectToArea(a_pObject->m_idSelf, a_nFlag);
    }

    CQDSObject* LoadCreatureInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o, int r) override
    {
        CQDSObject* l_pObject = Make("creature", QD_OBJECT_TYPE_CREATURE, g, e, o);
        calls.back().flag = r;
        return l_pObject;
    }
    void AddCreatureToArea(CQDSObject* c, CQDSArea* a, float x, float y, float z, int r) override
    {
        Place("creature", c, a, x, y, z, r);
    }
    CQDSObject* LoadDoorInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o, const float* f) override
    {
        return Make("door", QD_OBJECT_TYPE_DOOR, g, e, o, f);
    }
    void AddDoorToArea(CQDSObject* d, CQDSArea* a, float x, float y, float z, int n) override { Place("door", d, a, x, y, z, n); }
    CQDSObject* LoadPlaceableInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o, float, const float* f) override
    {
        return Make("placeable", QD_OBJECT_TYPE_PLACEABLE, g, e, o, f);
    }
    void AddPlaceableToArea(CQDSObject* p, CQDSArea* a, float x, float y, float z, int n) override
    {
        Place("placeable", p, a, x, y, z, n);
    }
    CQDSObject* LoadItemInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o) override
    {
        return Make("item", QD_OBJECT_TYPE_ITEM, g, e, o);
    }
    void AddItemToArea(CQDSObject* i, CQDSArea* a, float x, float y, float z, int n) override { Place("item", i, a, x, y, z, n); }
    CQDSObject* LoadTriggerInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o) override
    {
        return Make("trigger", QD_OBJECT_TYPE_TRIGGER, g, e, o);
    }
    void AddTriggerToArea(CQDSObject* t, CQDSArea* a, float x, float y, float z, int n) override
    {
        Place("trigger", t, a, x, y, z, n);
    }
    CQDSObject* LoadEncounterInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o) override
    {
        return Make("encounter", QD_OBJECT_TYPE_ENCOUNTER, g, e, o);
    }
    void AddEncounterToArea(CQDSObject* e, CQDSArea* a, int n) override { Place("encounter", e, a, 1, 1, 0, n); }
    CQDSObject* LoadWaypointInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o) override
    {
        return Make("waypoint", QD_OBJECT_TYPE_WAYPOINT, g, e, o);
    }
    void AddWaypointToArea(CQDSObject* w, CQDSArea* a, float x, float y, float z, int n) override
    {
        Place("waypoint", w, a, x, y, z, n);
    }
    CQDSObject* LoadSoundInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o) override
    {
        return Make("sound", QD_OBJECT_TYPE_SOUND, g, e, o);
    }
    void AddSoundToArea(CQDSObject* s, CQDSArea* a, int n) override { Place("sound", s, a, 1, 1, 0, n); }
    CQDSObject* LoadStoreInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o, const float* f) override
    {
        return Make("store", QD_OBJECT_TYPE_STORE, g, e, o, f);
    }
    void AddStoreToArea(CQDSObject* s, CQDSArea* a, float x, float y, float z, int n) override { Place("store", s, a, x, y, z, n); }
    CQDSObject* LoadAreaEffectInstance(CResGFF* g, CResGFFStructRef* e, uint32_t o, const float* f) override
    {
        return Make("aoe", QD_OBJECT_TYPE_AREA_OF_EFFECT, g, e, o, f);
    }
    void AddAreaEffectToArea(CQDSObject* x, CQDSArea* a, float px, float py, float pz, int n) override
    {
        Place("aoe", x, a, px, py, pz, n);
    }
    bool IsTrapInstance(CQDSObject* a_pObject) override
    {
        for (uint32_t l_oid : trapped) {
            if (l_oid == a_pObject->m_idSelf) {
                return true;
            }
        }
        return false;
    }
    bool AttachAreaEffect(CQDSObject* a_pCreature, uint32_t a_oidAreaEffect) override
    {
        attached.emplace_back(a_pCreature->m_idSelf, a_oidAreaEffect);
        return true;
    }
    void GetDoorTypes(CQDSObject* a_pDoor, int32_t& r_nAppearance, int32_t& r_nGeneric) override
    {
        r_nAppearance = 0;
        r_nGeneric = doorGenericType.count(a_pDoor->m_idSelf) != 0 ? doorGenericType[a_pDoor->m_idSelf] : 0;
    }

    CQDDoorObstacle* GetDoorObstacle(CQDSObject* a_pDoor) override
    {
        return doorObstacles.count(a_pDoor->m_idSelf) != 0 ? doorObstacles[a_pDoor->m_idSelf] : nullptr;
    }

    std::vector<InstanceCall> calls;
    std::map<uint32_t, CQDDoorObstacle*> doorObstacles;
    std::vector<uint32_t> trapped;
    std::vector<std::pair<uint32_t, uint32_t>> attached;
    std::map<uint32_t, int32_t> doorGenericType;
};

class AreaTest : public RulesTest {
protected:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        RulesTest::SetUp();
        m_base.m_nContentFlags = 0;
        ASSERT_TRUE(InstallRulesData(m_install));
        // Generic door 1 is see-through; visual effect 1 reaches 4 + 45, 2 reaches 5 + 45.
        WriteTable("genericdoors", "   Label BlockSight\n0  Solid  1\n1  Bars   0\n");
        WriteTable("doortypes", "   Label BlockSight\n0  Solid  1\n");
        WriteTable("visualeffects", "   Label  RADIUS\n0  None   ****\n1  Small  4\n2  Big    5\n");
        ASSERT_TRUE(InstallGeneratedTileSet(m_install));
        TlkWriter l_tlk;
        for (uint32_t i = 0; i < 8013; ++i) {
            l_tlk.Add(TlkEntry{0x0, "", "", 0.0f});
        }
        l_tlk.AddText("pvp full");
        l_tlk.AddText("pvp party");
        l_tlk.AddText("pvp none");
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_tlk.Build()));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        ASSERT_TRUE(m_install.MakeDir("currentgame"));

        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        m_pServer = m_pApp->GetInternal();
        m_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        m_pServer->m_pWorldTimer = new CQDWorldTimer;
        m_pServer->m_pWorldTimer->Update();
        m_pServer->m_pFirstPauseTimer = new CQDWorldTimer;
        m_pServer->m_pSecondPauseTimer = new CQDWorldTimer;
        m_pServer->m_pAIMaster = new CServerAIMaster;
        m_pServer->m_pAIMaster->m_pOwner = m_pServer;
        m_pServer->m_pMessage = &m_message;
        m_pServer->m_pServerOptions = new CQDPlayOptions;
        m_pServer->m_pServerOptions->m_nPVPSetting = CQDPlayOptions::kPVPParty;
        m_manager.SetServerApp(m_pApp.get());
        SetTime(kDay, 0);
        SetServerAppServices(&m_services);
    }
    void TearDown() override
    {
        if (m_pModule != nullptr) {
            m_pModule->m_pScriptRunner = nullptr;
        }
        m_pModule.reset();
        SetServerAppServices(nullptr);
        m_pServer->m_pMessage = nullptr;
        m_manager.SetServerApp(nullptr);
        m_pApp.reset();
        g_pAppManager = nullptr;
        RulesTest::TearDown();
        qdv::os::SetClock(nullptr);
    }

    void SetTime(uint32_t a_nDay, uint32_t a_nTime) { m_pServer->m_pWorldTimer->SetWorldTimeByDay(a_nDay, a_nTime, 0); }

    // Writes the archive and runs the module's staged load: LoadModule, then one LoadNextArea per
    // area; the results of the area stages in order.
    std::vector<int32_t> LoadModule(ModuleArchiveBuilder& r_builder, bool a_bSavedGame = false)
    {
        if (a_bSavedGame) {
            r_builder.Ifo().WriteFieldBYTE(r_builder.Top(), 1, "Mod_IsSaveGame");
        }
        EXPECT_TRUE(r_builder.Write("CURRENTGAME:fixture"));
        m_pModule = std::make_unique<CQDSModule>(CTavString("fixture"), 0);
        m_pModule->m_pScriptRunner = &m_runner;
        m_pServer->m_nModuleId = m_pModule->m_idSelf;
        EXPECT_EQ(m_pModule->LoadModule(CTavString("fixture")), 0);
        std::vector<int32_t> l_results;
        const int32_t l_nAreas = m_pModule->m_aAreaIds.num;
        for (int32_t i = 0; i < l_nAreas; ++i) {
            l_results.push_back(m_pModule->LoadNextArea(i, l_nAreas));
        }
        // The load's own progress messages are not the tests' business.
        m_message.sent.clear();
        return l_results;
    }
    CQDSArea* Area(int32_t a_nIndex)
    {
        return a_nIndex < m_pModule->m_aAreaIds.num ? m_pServer->GetAreaById(m_pModule->m_aAreaIds[a_nIndex]) : nullptr;
    }
    // One area of the layout with nothing placed; null when it did not load.
    CQDSArea* LoadOneArea(const AreaLayout& a_layout, const std::function<void(AreaBuilder&)>& a_fill = {})
    {
        ModuleArchiveBuilder l_module;
        AreaBuilder l_area(l_module, "field", a_layout);
        if (a_fill) {
            a_fill(l_area);
        }
        LoadModule(l_module);
        return Area(0);
    }
    // A creature standing in the area at the point, controlled by a new player of the id.
    TestObject* AddPlayerCreature(CQDSArea* a_pArea, int32_t a_nPlayerId, float a_fX, float a_fY, float a_fZ = 0.0f)
    {
        auto* l_pCreature = new TestObject(QD_OBJECT_TYPE_CREATURE);
        l_pCreature->m_oidArea = a_pArea->m_idSelf;
        l_pCreature->SetPosition(a_fX, a_fY, a_fZ, 1);
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->SetGameObject(l_pCreature);
        m_pServer->AddPlayerToList(l_pPlayer);
        a_pArea->AddObjectToArea(l_pCreature->m_idSelf, 0);
        return l_pCreature;
    }
    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    StillClock m_clock;
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    CServerTavAppInternal* m_pServer = nullptr;
    RecordingMessage m_message;
    RecordingServices m_services;
    RecordingRunner m_runner;
    std::unique_ptr<CQDSModule> m_pModule;
};

}  // namespace qdv::test::area
