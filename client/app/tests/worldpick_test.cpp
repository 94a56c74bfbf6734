// The client's pick of the game world under a screen point, as the drag tracker uses it when no GUI
// object lies under the pointer: through the module's camera into the caller's hit record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientfixture.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "net/qdmessage.h"

namespace qdv::test {
namespace worldpick_test {

// The announcement of a single-player module with one area, as the server writes it.
std::vector<uint8_t> ModuleAnnouncement()
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(64, -1);
    l_writer.WriteString(CTavString("demo"));
    l_writer.WriteBool(0);
    l_writer.WriteString(CTavString("Demo Module"));
    l_writer.WriteByte(4);
    l_writer.WriteString(CTavString(""));
    l_writer.WriteByte(0);
    l_writer.WriteResRef(CResRef("intro"));
    l_writer.WriteDword(1);
    l_writer.WriteObjectId(0x123);
    l_writer.WriteString(CTavString("Yard"));
    l_writer.WriteByte(0);
    l_writer.WriteBool(1);
    l_writer.WriteBool(0);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    l_writer.GetWriteMessage(&l_pBytes, &l_nSize);
    return std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize);
}

// A square of 2 x 2 units centred on its origin, in its plane.
std::string SquareModel()
{
    return "newmodel pickpanel\nbeginmodelgeom pickpanel\nnode dummy pickpanel\n parent NULL\nendnode\n"
           "node trimesh body\n parent pickpanel\n bitmap picktex\n"
           " verts 4\n  -1 -1 0\n  1 -1 0\n  1 1 0\n  -1 1 0\n"
           " tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
           " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\n"
           "endnode\nendmodelgeom pickpanel\ndonemodel pickpanel\n";
}

class WorldPickTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(StartClient());
    }
    void LoadModule()
    {
        ASSERT_NE(App().CreateModule(), nullptr);
        m_bytes = ModuleAnnouncement();
        CQDCMessage* l_pMessage = App().GetClientMessage();
        l_pMessage->SetReadMessage(m_bytes.data() + 3, static_cast<uint32_t>(m_bytes.size() - 3), -1);
        ASSERT_EQ(App().GetModule()->Load(), 0);
        ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
        ASSERT_NE(App().GetModule()->GetEngineCamera(), nullptr);
    }
    std::vector<uint8_t> m_bytes;
};

TEST_F(WorldPickTest, WithoutAnAreaNothingIsPickedButTheRecordIsMarked)
{
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    EXPECT_EQ(App().PickWorld(10, 10, &l_hit), 0);
    EXPECT_EQ(l_hit.m_nCallerValue, CQDClientApp::kWorldPickMark);
    EXPECT_EQ(l_hit.m_nResultKind, CHitInfo::kResultNothing);
    EXPECT_EQ(App().PickWorld(10, 10, nullptr), 0);
}

TEST_F(WorldPickTest, TheModulesCameraFindsTheObjectUnderThePointAndNothingBesideIt)
{
    LoadModule();
    ASSERT_TRUE(m_install.WriteFile("pickpanel.mdl", SquareModel()));
    Camera* l_pCamera = App().GetModule()->GetEngineCamera();
    // The scene an area's load gives the camera.
    Scene l_scene("pickscene");
    l_pCamera->Gob::SetScene(&l_scene);
    std::unique_ptr<Gob> l_pPanel(NewGob("pickpanel", nullptr, nullptr));
    ASSERT_NE(l_pPanel, nullptr);
    l_pPanel->SetPosition(0.0f, 0.0f, -5.0f);
    l_pPanel->SetScene(l_pCamera->GetScene());
    // Looking down -z from the origin over a view of 100 x 100 pixels.
    l_pCamera->Gob::SetPosition(0.0f, 0.0f, 0.0f);
    l_pCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    l_pCamera->SetFieldOfView(45.0f);
    l_pCamera->SetViewport(0, 0, 100, 100);

    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    EXPECT_EQ(App().PickWorld(50, 50, &l_hit), CHitInfo::kResultObject);
    EXPECT_EQ(l_hit.m_hitObject.Get(), l_pPanel.get());
    EXPECT_NEAR(l_hit.m_vHitPoint.z, -5.0f, 1e-3f);
    EXPECT_EQ(l_hit.m_nCallerValue, CQDClientApp::kWorldPickMark);

    l_hit.Reset();
    EXPECT_EQ(App().PickWorld(2, 2, &l_hit), CHitInfo::kResultNothing) << "the corner's ray passes the square";
    EXPECT_EQ(l_hit.m_hitObject.Get(), nullptr);
    l_pPanel->SetScene(nullptr);
    l_pCamera->Gob::SetScene(nullptr);
}

}  // namespace worldpick_test
}  // namespace qdv::test
