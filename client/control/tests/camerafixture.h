// Shared set-up of the camera tests: a client application (not started) with options, its object
// array and clocks, a module with its engine camera and a current area with a scene, and the
// player's creature standing at the origin with an engine object of its own for the camera to
// follow. A frame runs the camera's steps in the order of the client's frame, then the engine
// camera's update that applies what the controller told its follow behaviour.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"

namespace qdv::test {

constexpr uint32_t kPlayerId = 0x80000020u;
constexpr uint32_t kSpeakerId = 0x80000021u;

class CameraFixture : public ::testing::Test {
protected:
    CameraFixture()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pWorldTimer = new CQDWorldTimer();
        In().m_pTimeStopTimer = new CQDWorldTimer();
        In().m_pOptions = &m_options;
        m_options.m_bUnlockCamera = 0;
        CQDCModule* l_pModule = App().CreateModule();
        CQDCArea* l_pArea = new CQDCArea();
        l_pArea->m_idSelf = 0x80000001u;
        l_pArea->m_bHasScene = 1;
        l_pArea->GetMainScene();
        l_pModule->SetCurrentArea(l_pArea);
        EXPECT_EQ(l_pModule->CreateCamera(), 1);
        CQDCModule::s_standardCollision = CQDCModule::CCameraCollisionState{};
        CQDCModule::s_chaseCollision = CQDCModule::CCameraCollisionState{};
    }
    ~CameraFixture() override
    {
        m_objects.clear();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pOptions = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        delete In().m_pWorldTimer;
        In().m_pWorldTimer = nullptr;
        delete In().m_pTimeStopTimer;
        In().m_pTimeStopTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *App().GetInternal(); }
    CQDCModule& Module() { return *App().GetModule(); }
    Camera& EngineCamera() { return *Module().GetEngineCamera(); }
    CLumBehaviorCameraFollow& Follow() { return *Module().GetFollowBehavior(); }
    Scene& AreaScene() { return *Module().GetCurrentArea()->GetLoadedScene(); }

    // A creature registered in the array with an engine object of its own at the position.
    CQDCCreature* MakeCreature(uint32_t a_nId, const Vector& a_vAt, const Vector& a_vFacing, float a_fHeight = 1.8f)
    {
        auto l_pCreature = std::make_unique<CQDCCreature>(a_nId);
        EXPECT_EQ(l_pCreature->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
        l_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
        l_pCreature->m_pModel->m_pModel = new Gob("creaturebody");
        l_pCreature->m_pModel->m_pModel->SetPosition(a_vAt.x, a_vAt.y, a_vAt.z);
        l_pCreature->m_vPosition = a_vAt;
        l_pCreature->m_vOrientation = a_vFacing;
        l_pCreature->m_vStationaryFacing = a_vFacing;
        l_pCreature->m_appearance.m_fHeight = a_fHeight;
        CQDCCreature* l_pRaw = l_pCreature.get();
        m_objects.push_back(std::move(l_pCreature));
        return l_pRaw;
    }
    // The player's creature, followed by the camera (no placement pending).
    CQDCCreature* MakePlayer(const Vector& a_vAt = Vector{0.0f, 0.0f, 0.0f},
                             const Vector& a_vFacing = Vector{0.0f, 1.0f, 0.0f}, float a_fHeight = 1.8f)
    {
        CQDCCreature* l_pPlayer = MakeCreature(kPlayerId, a_vAt, a_vFacing, a_fHeight);
        In().m_nPlayerCreatureId = kPlayerId;
        Module().SetCameraTarget(kPlayerId, 0);
        return l_pPlayer;
    }
    // One camera frame as the client runs it, a_fZoom the zoom rate the input asked for.
    void Frame(float a_fSeconds, float a_fZoom = 0.0f)
    {
        CQDCModule& r_module = Module();
        r_module.UpdateCameraShake(a_fSeconds);
        r_module.UpdateCamera(a_fSeconds);
        const float l_fZoom = r_module.ApplyCameraCollision(a_fSeconds, a_fZoom);
        if (l_fZoom > 0.0001f || l_fZoom < -0.0001f) {
            r_module.AddCameraZoomRate(l_fZoom);
        }
        r_module.m_nCameraMoved = 0;
        EngineCamera().Update(a_fSeconds);
    }

    CQDClientOptions m_options;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::vector<std::unique_ptr<CQDCObject>> m_objects;
};

}  // namespace qdv::test
