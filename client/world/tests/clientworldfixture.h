// Shared set-up of the client world tests: a client application (not started) with its object
// array, AI list, the world and time-stop clocks (moved by the test), a module with a current area,
// and the test's own object kinds: one that counts its position changes and keeps the order of its
// updates, and a model that records what the object hands it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientlog.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "math3d/quaternion.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"

namespace qdv::test {

// A model without an engine object that keeps every call the object makes of it.
class RecordingModel : public CQDCAnimBase {
public:
    struct Play {
        uint16_t m_nAnimation;
        float m_fSpeed;
        int32_t m_nFlags;
    };
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float /*a_fStart*/) override
    {
        m_aPlays.push_back({a_nAnimation, a_fSpeed, a_nFlags});
        return 1;
    }
    int32_t PlayOverlayAnimation(uint16_t a_nAnimation, int32_t a_bStart) override
    {
        m_aOverlays.push_back({a_nAnimation, a_bStart});
        return 1;
    }
    int32_t IsOverlayAnimationRunning(uint16_t a_nAnimation) override { return a_nAnimation == m_nRunningOverlay; }
    int32_t SetEnvironmentMap(int32_t a_bSet, int32_t /*a_bRemember*/, const CResRef& a_cTexture) override
    {
        m_cEnvironmentMap = a_bSet != 0 ? a_cTexture : CResRef();
        return 1;
    }
    int32_t SetPosition(float a_fX, float a_fY, float a_fZ) override
    {
        m_vPosition = Vector{a_fX, a_fY, a_fZ};
        return 1;
    }
    int32_t SetOrientation(const Vector& a_vFacing) override
    {
        m_vFacing = a_vFacing;
        return 1;
    }
    void OrientShadowBlob(const Quaternion& a_rotation) override { m_blobRotation = a_rotation; }

    std::vector<Play> m_aPlays;
    std::vector<std::pair<uint16_t, int32_t>> m_aOverlays;
    uint16_t m_nRunningOverlay = 0xffff;
    CResRef m_cEnvironmentMap;
    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    Vector m_vFacing = {0.0f, 0.0f, 0.0f};
    Quaternion m_blobRotation = {1.0f, 0.0f, 0.0f, 0.0f};
};

// A client object of a given type that counts its position changes and writes its id into the
// shared update order; one may be told to delete itself (out of the array first) in its update.
class TestObject : public CQDCObject {
public:
    TestObject(uint8_t a_nType, uint32_t a_nId, std::vector<uint32_t>* a_pOrder = nullptr)
        : CQDCObject(a_nType, a_nId), m_pOrder(a_pOrder)
    {
    }
    void AIUpdate() override
    {
        if (m_pOrder != nullptr) {
            m_pOrder->push_back(m_idSelf);
        }
        if (m_bDeleteInUpdate) {
            CQDGameObject* l_pSelf = nullptr;
            GetQDClientApp()->GetGameObjectArray()->Delete(m_idSelf, l_pSelf);
            Unregistered();
            delete this;
        }
    }
    int LoadModel(const CResRef& /*a_cModel*/, uint8_t /*a_nPart*/) override
    {
        m_pModel = std::make_unique<RecordingModel>();
        return 1;
    }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }
    void OnPositionChanged() override { ++m_nOnPositionChanged; }

    RecordingModel* Model() { return static_cast<RecordingModel*>(GetAnimBase()); }

    std::vector<uint32_t>* m_pOrder;
    bool m_bDeleteInUpdate = false;
    uint32_t m_nOnPositionChanged = 0;
};

class ClientWorldTest : public ::testing::Test {
protected:
    ClientWorldTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pAIList = new CQDClientAIList(&In());
        In().m_pWorldTimer = new CQDWorldTimer();
        In().m_pTimeStopTimer = new CQDWorldTimer();
        CQDCModule* l_pModule = App().CreateModule();
        l_pModule->SetCurrentArea(new CQDCArea());
        l_pModule->GetCurrentArea()->m_idSelf = 0x80000001u;
        // A still clock: the test moves it.
        In().m_pWorldTimer->m_nCurrentTime = 1000000;
        In().m_pWorldTimer->m_nPreviousTime = 1000000;
    }
    ~ClientWorldTest() override
    {
        // Objects go first (they leave the AI list and the array), then the list and the array.
        m_objects.clear();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        delete In().m_pAIList;
        In().m_pAIList = nullptr;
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
    CQDClientAIList& AIList() { return *In().m_pAIList; }
    CQDCArea* Area() { return App().GetModule()->GetCurrentArea(); }

    // An object registered in the array and listed in the AI list; the test keeps it.
    template <class T, class... Args>
    T* Make(Args... a_args)
    {
        auto l_pObject = std::make_unique<T>(a_args...);
        EXPECT_EQ(l_pObject->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
        T* l_pRaw = l_pObject.get();
        m_objects.push_back(std::move(l_pObject));
        return l_pRaw;
    }
    // Moves the world clock on by milliseconds.
    void Advance(uint32_t a_nMilliseconds)
    {
        In().m_pWorldTimer->m_nPreviousTime = In().m_pWorldTimer->m_nCurrentTime;
        In().m_pWorldTimer->m_nCurrentTime += static_cast<uint64_t>(a_nMilliseconds) * 1000;
    }

    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::vector<std::unique_ptr<CQDCObject>> m_objects;
};

}  // namespace qdv::test
