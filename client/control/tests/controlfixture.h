// Set-up of the player-control tests: the base library over a temporary installation, a clock the
// test moves, the client application with options, clocks, input devices, a game object array, the
// player's creature and a recording message object. No GUI manager and no module unless a test
// makes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavinput/tavinput.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// Builds a small working client out of globals, so that control code under test finds the
// application, options, timers, input and a player creature where it normally looks. Each test
// starts from a reset client program and reaches these parts through the short accessors, which
// work between SetUp and TearDown. Several parts are raw pointers stored in the application's
// internals but deleted by the fixture, so TearDown has to run in its given order. A derived
// fixture calls the base SetUp first and the base TearDown last.
class ControlTest : public ::testing::Test {
public:
    static constexpr uint32_t kPlayer = 0x80000009u;
    static constexpr uint32_t kArea = 0x80000001u;

    // The clock is installed before SetUp creates anything that may read the time.
    ControlTest() { qdv::os::SetClock(&m_clock); }
    // Runs before the members are destroyed, so the global never points at a dead clock.
    ~ControlTest() override { qdv::os::SetClock(nullptr); }

    void SetUp() override
    {
        ResetClientProgram();
        GetClientProgram().m_bHeadless = true;
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // The manager takes over the application, and the accessors App() and In() are first used
        // after this step.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
        // Kept both here and in the internals; the fixture deletes it in TearDown.
        m_pMessage = new RecordingClientMessage(&App());
        In().m_pClientMessage = m_pMessage;
        In().m_pGameObjects = &m_objects;
        In().m_pOptions = new CQDClientOptions();
        In().m_pWorldTimer = new CQDWorldTimer();
        In().m_pTimeStopTimer = new CQDWorldTimer();
        GetClientProgram().m_pInput = std::make_unique<CTavInput>();
        m_pCreature = new CQDCCreature(kPlayer);
        // The creature must be registered before its id is named as the player's below. Zero is
        // the success result.
        ASSERT_EQ(App().AddClientObject(m_pCreature), 0);
        m_pCreature->m_oidArea = kArea;
        m_pCreature->m_vPosition = Vector{10.0f, 20.0f, 0.0f};
        // A unit vector along x, so the creature faces the positive x direction from (10, 20, 0).
        m_pCreature->m_vOrientation = Vector{1.0f, 0.0f, 0.0f};
        m_pCreature->m_fWalkSpeed = 2000.0f;
        m_pCreature->m_fRunSpeed = 4000.0f;
        App().SetPlayerCreatureId(kPlayer);
    }

    // Undoes SetUp while the application still exists, because In() goes through it. The manager
    // is therefore released after the internals have been emptied.
    void TearDown() override
    {
        In().m_pClientMessage = nullptr;
        delete m_pMessage;
        // Deleted while the object array is still installed; the array pointer is cleared on the
        // next line.
        delete m_pCreature;
        In().m_pGameObjects = nullptr;
        delete In().m_pOptions;
        delete In().m_pWorldTimer;
        delete In().m_pTimeStopTimer;
        // The deleted pointers are cleared before the manager goes, so nothing torn down later can
        // follow them.
        In().m_pOptions = nullptr;
        In().m_pWorldTimer = nullptr;
        In().m_pTimeStopTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        ResetClientProgram();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *App().GetInternal(); }
    CTavInput& Input() { return *GetClientProgram().m_pInput; }
    // Moves the clock on by milliseconds.
    void Advance(int64_t a_nMilliseconds) { m_clock.m_nValue += a_nMilliseconds * 1000; }

    StillClock m_clock;
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDGameObjectArray m_objects{1};
    RecordingClientMessage* m_pMessage = nullptr;
    CQDCCreature* m_pCreature = nullptr;
};

}  // namespace qdv::test
