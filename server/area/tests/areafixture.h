// Shared set-up of the area tests: a running server (object array, world timer on a clock that
// stands still, AI master, players, a message object that records what it sends), the rules data
// set with door, visual-effect and talk-table entries of the tests' own, the generated tileset and
// a tileset cache. Areas come from module archives loaded through the module's staged load; the
// objects placed in them are the world's real doors, placeables, triggers, creatures and the rest.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamegeometry/qddoorwalkmesh.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "net/qdmessage.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "testsupport/areabuilder.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/modulebuilder.h"
#include "testsupport/objectwalkmeshwriter.h"
#include "testsupport/rulestest.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/stillclock.h"

namespace qdv::test::area {

constexpr uint32_t kDay = 450380;

using qdv::test::StillClock;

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
    }
    void TearDown() override
    {
        if (m_pModule != nullptr) {
            m_pModule->m_pScriptRunner = nullptr;
        }
        m_pModule.reset();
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
        // Taken over before it stands in the area: the area counts its player in once, on entry.
        auto* l_pCreature = new TestObject(QD_OBJECT_TYPE_CREATURE);
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->SetGameObject(l_pCreature);
        m_pServer->AddPlayerToList(l_pPlayer);
        l_pCreature->m_oidArea = a_pArea->m_idSelf;
        l_pCreature->SetPosition(a_fX, a_fY, a_fZ, 1);
        a_pArea->AddObjectToArea(l_pCreature->m_idSelf, 0);
        return l_pCreature;
    }
    // A real object of the kind standing in the area at the point (added to the area's list
    // without events); the object array owns it.
    template <class Kind>
    Kind* Place(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ = 0.0f)
    {
        Kind* l_pObject = nullptr;
        if constexpr (std::is_same_v<Kind, CQDSCreature>) {
            // A living creature of no player.
            l_pObject = new CQDSCreature(QD_OBJECT_INVALID, 1);
            l_pObject->m_pStats->m_bIsPC = 0;
            l_pObject->m_nCurrentHitPoints = 10;
        } else {
            l_pObject = new Kind(QD_OBJECT_INVALID);
        }
        l_pObject->m_oidArea = a_pArea->m_idSelf;
        static_cast<CQDSObject*>(l_pObject)->SetPosition(a_fX, a_fY, a_fZ, 1);
        a_pArea->AddObjectToArea(l_pObject->m_idSelf, 0);
        return l_pObject;
    }
    // The object of the area's list of that kind (the first, or the n-th); null when none.
    template <class Kind>
    Kind* Find(CQDSArea* a_pArea, int32_t a_nNth = 0)
    {
        for (int32_t i = 0; i < a_pArea->m_aGameObjects.num; ++i) {
            CQDGameObject* l_pObject = m_pServer->GetGameObject(a_pArea->m_aGameObjects[i]);
            Kind* l_pKind = l_pObject != nullptr ? dynamic_cast<Kind*>(l_pObject) : nullptr;
            if (l_pKind != nullptr && a_nNth-- == 0) {
                return l_pKind;
            }
        }
        return nullptr;
    }
    // A real closed door at the point facing the direction, one unit wide on each side of its
    // middle: its walk mesh is a slab 2.5 high, placed through the door's own placement (its box
    // and tiles). The object array owns it.
    CQDSDoor* PlaceDoor(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, float a_fFacingX, float a_fFacingY)
    {
        auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
        l_pDoor->m_pWalkMesh = std::make_unique<CQDDoorWalkMesh>();
        const std::string l_sMesh = SimpleDoorWalkMesh("dr");
        EXPECT_EQ(l_pDoor->m_pWalkMesh->LoadFromData(reinterpret_cast<const uint8_t*>(l_sMesh.data()), l_sMesh.size(),
                                                     CResRef("dr_dwk")),
                  1);
        l_pDoor->SetOrientation(a_fFacingX, a_fFacingY, 0.0f);
        l_pDoor->AddToArea(a_pArea, a_fX, a_fY, a_fZ, 0);
        return l_pDoor;
    }
    // The registered objects of the kind.
    template <class Kind>
    int CountObjects()
    {
        CQDGameObjectArray* l_pArray = m_pServer->m_pGameObjects;
        const uint32_t l_nBuckets = l_pArray->m_bWide ? 2 * CQDGameObjectArray::kHalfBuckets : CQDGameObjectArray::kHalfBuckets;
        int l_nCount = 0;
        for (uint32_t i = 0; i < l_nBuckets; ++i) {
            for (CQDGameObjectArray::Node* l_pNode = l_pArray->m_pArray[i]; l_pNode != nullptr; l_pNode = l_pNode->m_pNext) {
                l_nCount += dynamic_cast<Kind*>(l_pNode->m_pObject) != nullptr ? 1 : 0;
            }
        }
        return l_nCount;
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
    RecordingRunner m_runner;
    std::unique_ptr<CQDSModule> m_pModule;
};

}  // namespace qdv::test::area
