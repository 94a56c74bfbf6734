// The end of the client area's load and its unload: the area's sounds become client sound objects
// of the object array and the AI list, the module takes the day phase and the calendar, the
// creatures of the area its id, and the console's "renderaabb" draws the walk meshes' boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "arealoadfixture.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelplayerlist.h"
#include "clientprotocol/qdcmessage.h"
#include "net/qdmessagemajors.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcsoundobject.h"
#include "gamegeometry/qdwalkmesh.h"
#include "lumarin/grass.h"
#include "lumarin/lumhost.h"
#include "lumarin/scene.h"
#include "lumarin/windmanager.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdssound.h"

namespace qdcarea_finish_test {

constexpr const char* kTileSet = "tfin";

// A 2 x 1 area at dusk with two sound objects: a day-only one and one of hours 13 and 14; tile 1
// is the wall turned a quarter.
std::vector<uint8_t> BodyWithSounds()
{
    qdv::test::MessageServer l_server;
    CQDSModule& r_module = l_server.Module();
    r_module.m_nYear = 1372;
    r_module.m_nMonth = 6;
    r_module.m_nDay = 15;
    r_module.m_nHour = 13;
    r_module.m_nDayPhase = 4;
    r_module.m_nTransitionTime = 1500;
    r_module.m_nDawnHour = 6;
    r_module.m_nDuskHour = 18;
    CQDSArea l_area(QD_OBJECT_INVALID);
    l_area.m_cResRef = CResRef("yard");
    l_area.m_cTileset = CResRef(kTileSet);
    l_area.m_nWidth = 2;
    l_area.m_nHeight = 1;
    l_area.m_pTiles = new CQDSTile[2];
    l_area.m_pTiles[1].m_nTileId = qdv::test::kGeneratedWall;
    l_area.m_pTiles[1].m_nOrientation = 1;
    auto l_pDay = std::make_unique<CQDSSound>();
    l_pDay->m_nTimes = CQDCSoundObject::kTimeDayOnly;
    l_pDay->m_lstSounds.Add(CResRef("birds"));
    auto l_pHours = std::make_unique<CQDSSound>();
    l_pHours->m_nTimes = CQDCSoundObject::kTimeByHours;
    l_pHours->m_nHours = (1u << 13) | (1u << 14);
    l_pHours->m_lstSounds.Add(CResRef("bell"));
    l_area.m_aGameObjects.Add(l_pDay->m_idSelf);
    l_area.m_aGameObjects.Add(l_pHours->m_idSelf);
    CQDSMessage& r_message = l_server.Message();
    r_message.CreateWriteMessage(65536, 1);
    EXPECT_EQ(l_area.PackAreaIntoMessage(1, 2, 3, nullptr), 1);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    EXPECT_EQ(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);
    return l_pBytes != nullptr ? std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize) : std::vector<uint8_t>();
}

// The whole area message of a 1 x 1 area with the player's creature put at (4, 6) and a picture of
// its own for the load screen.
std::vector<uint8_t> AreaLoadMessage()
{
    std::vector<uint8_t> l_message = qdv::test::ServerAreaBody(
        1, 1, kTileSet, [](CQDSArea&) {},
        [](CQDSMessage& r_writer) {
            r_writer.WriteInt(1);
            r_writer.WriteString(CTavString("load_yard"));
            for (const float l_fValue : {4.0f, 6.0f, 0.0f, 0.0f}) {
                r_writer.WriteFloat(l_fValue);
            }
            r_writer.WriteBool(0);
        });
    if (l_message.size() < 3) {
        return {};
    }
    l_message[0] = 'P';
    l_message[1] = QD_MAJOR_AREA;
    l_message[2] = 1;
    return l_message;
}

class AreaFinishTest : public qdv::test::AreaLoadFixture {
protected:
    AreaFinishTest() : AreaLoadFixture(kTileSet) {}
    static void SetUpTestSuite()
    {
        s_body = BodyWithSounds();
        s_grassBody = qdv::test::ServerAreaBody(1, 1, kGrassTileSet, [](CQDSArea&) {});
        s_loadMessage = AreaLoadMessage();
    }
    static constexpr const char* kGrassTileSet = "tgrass";
    static std::vector<uint8_t> s_body;
    static std::vector<uint8_t> s_grassBody;
    static std::vector<uint8_t> s_loadMessage;
};

std::vector<uint8_t> AreaFinishTest::s_body;
std::vector<uint8_t> AreaFinishTest::s_grassBody;
std::vector<uint8_t> AreaFinishTest::s_loadMessage;

TEST_F(AreaFinishTest, TheSoundsBecomeClientObjectsUntilTheUnload)
{
    ASSERT_EQ(Load(s_body), 1);
    CQDCArea& r_area = Area();
    ASSERT_EQ(r_area.m_aSounds.size(), 2u);
    ASSERT_EQ(r_area.m_aSoundObjectIds.size(), 2u);
    struct Expect {
        const char* sound;
        int32_t audible;
    };
    // At dusk the day-only sound is silent; hour 13 is one of the other's.
    const Expect l_expected[2] = {{"birds", 0}, {"bell", 1}};
    std::vector<CQDCSoundObject*> l_objects;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(r_area.m_aSoundObjectIds[i], r_area.m_aSounds[i].m_oidSound);
        CQDCSoundObject* l_pSound = App().GetClientSoundObject(r_area.m_aSoundObjectIds[i]);
        ASSERT_NE(l_pSound, nullptr) << i;
        EXPECT_STREQ(l_pSound->m_aSoundList.at(0).GetResRefStr().CStr(), l_expected[i].sound);
        EXPECT_EQ(l_pSound->m_bAudible, l_expected[i].audible) << l_expected[i].sound;
        EXPECT_EQ(App().GetAIList()->HasObject(l_pSound->m_idSelf), 1);
        l_objects.push_back(l_pSound);
    }
    const std::vector<uint32_t> l_ids = r_area.m_aSoundObjectIds;
    r_area.UnloadArea();
    EXPECT_TRUE(r_area.m_aSoundObjectIds.empty());
    for (uint32_t l_oid : l_ids) {
        EXPECT_EQ(App().GetGameObject(l_oid), nullptr);
    }
    EXPECT_EQ(App().GetAIList()->GetCount(), 0);
    ExpectEmpty();
}

TEST_F(AreaFinishTest, TheModuleTakesTheDayPhaseAndCalendarAndTheCreaturesTheAreasId)
{
    auto* l_pCreature = new CQDCCreature(0x80000001u);
    ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
    Area().AddObject(0x80000001u);
    ASSERT_EQ(Load(s_body), 1);
    const CQDCModule& r_module = *App().GetModule();
    EXPECT_EQ(r_module.m_nTimeOfDay, 4);
    EXPECT_EQ(r_module.m_bTimeOfDayForced, 1);
    EXPECT_EQ(r_module.m_nYear, 1372u);
    EXPECT_EQ(r_module.m_nMonth, 6);
    EXPECT_EQ(r_module.m_nDay, 15);
    EXPECT_EQ(r_module.m_nHour, 13);
    EXPECT_FLOAT_EQ(r_module.m_fTransitionElapsed, 1.5f);
    EXPECT_EQ(r_module.m_nDawnHour, 6);
    EXPECT_EQ(r_module.m_nDuskHour, 18);
    EXPECT_EQ(l_pCreature->m_oidArea, Area().m_idSelf);
    Area().UnloadArea();
}

// Every box of the tiles' walk meshes is outlined at its foot, in area coordinates: the wall of
// tile 1, turned a quarter, runs along x there.
TEST_F(AreaFinishTest, RenderAABBOutlinesTheWalkMeshBoxesBesideThePathNodes)
{
    ASSERT_EQ(Load(s_body), 1);
    Scene* l_pScene = Area().GetLoadedScene();
    ASSERT_NE(l_pScene, nullptr);
    EXPECT_EQ(l_pScene->GetDebugPoints().Num(), 0);
    Area().SetRenderTilePathNodes(1);
    ASSERT_EQ(l_pScene->GetDebugPoints().Num(), 1);
    Area().SetDrawBoundingBoxes(1);
    ASSERT_EQ(l_pScene->GetDebugPoints().Num(), 2);
    const List<Vector>& r_points = *l_pScene->GetDebugPoints()[1];
    const List<int>& r_links = *l_pScene->GetDebugLinks()[1];
    size_t l_nBoxes = 0;
    for (int32_t i = 0; i < 2; ++i) {
        l_nBoxes += Area().GetTile(i, 0)->GetWalkMesh()->GetTree().size();
    }
    ASSERT_EQ(r_points.Num(), static_cast<int32_t>(4 * l_nBoxes));
    float l_fMinX = 100.0f;
    float l_fMaxX = -100.0f;
    for (int32_t i = 0; i < r_points.Num(); ++i) {
        EXPECT_EQ(r_links[i], i - i % 4 + (i + 1) % 4) << i;
        l_fMinX = std::min(l_fMinX, r_points[i].x);
        l_fMaxX = std::max(l_fMaxX, r_points[i].x);
    }
    // The writer pads each box by a hundredth.
    EXPECT_NEAR(l_fMinX, 0.0f, 0.02f);
    EXPECT_NEAR(l_fMaxX, 20.0f, 0.02f);
    // The root box of tile 1 spans the tile: (10, 0) to (20, 10).
    const CQDWalkMesh* l_pWall = Area().GetTile(1, 0)->GetWalkMesh();
    const int32_t l_nRoot =
        static_cast<int32_t>(4 * Area().GetTile(0, 0)->GetWalkMesh()->GetTree().size()) + 4 * l_pWall->GetTreeRoot();
    EXPECT_NEAR(r_points[l_nRoot].x, 10.0f, 0.02f);
    EXPECT_NEAR(r_points[l_nRoot].y, 0.0f, 0.02f);
    EXPECT_NEAR(r_points[l_nRoot + 2].x, 20.0f, 0.02f);
    EXPECT_NEAR(r_points[l_nRoot + 2].y, 10.0f, 0.02f);
    // The wall runs along y in its mesh (x from 4.5 to 5.5); turned a quarter, along x.
    bool l_bWallAlongX = false;
    for (int32_t i = static_cast<int32_t>(4 * Area().GetTile(0, 0)->GetWalkMesh()->GetTree().size());
         i + 2 < r_points.Num(); i += 4) {
        const float l_fWidth = r_points[i + 2].x - r_points[i].x;
        const float l_fDepth = r_points[i + 2].y - r_points[i].y;
        l_bWallAlongX = l_bWallAlongX || (l_fWidth > 9.9f && l_fDepth < 1.1f && r_points[i].y > 4.0f);
    }
    EXPECT_TRUE(l_bWallAlongX);
    // Off, the path nodes stay; the switch holds for the next area.
    Area().SetDrawBoundingBoxes(0);
    EXPECT_EQ(l_pScene->GetDebugPoints().Num(), 1);
    Area().SetRenderTilePathNodes(0);
    EXPECT_EQ(l_pScene->GetDebugPoints().Num(), 0);
    Area().SetDrawBoundingBoxes(1);
    Area().UnloadArea();
    ASSERT_EQ(Load(s_body), 1);
    ASSERT_NE(Area().GetLoadedScene(), nullptr);
    EXPECT_EQ(Area().GetLoadedScene()->GetDebugPoints().Num(), 1);
    Area().UnloadArea();
}

struct WindCase {
    int32_t power;
    int answer;
    float along;
    float aboutZ;
    float aboutX;
};

// The engine's wind follows the power; a power outside 0..2 changes nothing.
TEST_F(AreaFinishTest, TheWindPowerSetsTheEnginesWind)
{
    ASSERT_EQ(Load(s_body), 1);
    const WindManager* l_pWind = Area().GetLoadedScene()->GetWindManager();
    const float l_fHalf = std::sqrt(0.5f);
    // The engine keeps the variations in radians.
    const float l_fDegree = 3.14159265f / 180.0f;
    for (const WindCase& c : {WindCase{2, 1, 2.0f * l_fHalf, 150.0f, 5.0f}, WindCase{1, 1, l_fHalf, 100.0f, 3.0f},
                              WindCase{3, 0, l_fHalf, 100.0f, 3.0f}, WindCase{0, 1, 0.0f, 0.0f, 0.0f}}) {
        EXPECT_EQ(Area().SetWindCommand(c.power), c.answer) << c.power;
        EXPECT_NEAR(l_pWind->GetWind().x, c.along, 1e-5f) << c.power;
        EXPECT_NEAR(l_pWind->GetWind().y, c.along, 1e-5f) << c.power;
        EXPECT_EQ(l_pWind->GetWind().z, 0.0f) << c.power;
        EXPECT_NEAR(l_pWind->GetVariationAboutZ(), c.aboutZ * l_fDegree, 1e-5f) << c.power;
        EXPECT_NEAR(l_pWind->GetVariationAboutX(), c.aboutX * l_fDegree, 1e-5f) << c.power;
    }
    EXPECT_EQ(Area().m_nWindPower, 0);
    Area().UnloadArea();
}

// A tileset with grass gives the engine its grass for the walk mesh's grass material until the
// unload; one without gives none.
TEST_F(AreaFinishTest, TheTilesetsGrassGrowsUntilTheUnload)
{
    const auto l_files = qdv::test::GeneratedTileSetFiles(kGrassTileSet);
    for (const auto& r_file : l_files) {
        std::string l_sText = r_file.second;
        if (r_file.first == std::string(kGrassTileSet) + ".set") {
            l_sText +=
                "\n[GRASS]\nGrass=1\nDensity=2.5\nHeight=0.75\nAmbientRed=0.5\nAmbientGreen=0.6\n"
                "AmbientBlue=0.7\nDiffuseRed=0.1\nDiffuseGreen=0.2\nDiffuseBlue=0.3\n"
                "GrassTextureName=tgrassblades\n";
        }
        ASSERT_TRUE(m_install.WriteFile("override/" + r_file.first, l_sText));
    }
    m_pResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
    // Grass is the game client's alone.
    SetLumHostKind(LumHostKind::kClient);
    struct HostReset {
        ~HostReset() { SetLumHostKind(LumHostKind::kEditor); }
    } l_reset;
    ASSERT_EQ(Load(s_grassBody), 1);
    ASSERT_TRUE(IsGrassEnabled(CQDCArea::kGrassMaterial));
    const CLumGrassInfo& r_grass = GetGrassTypes()[CQDCArea::kGrassMaterial];
    EXPECT_STREQ(r_grass.m_aTextureName, "tgrassblades");
    EXPECT_FLOAT_EQ(r_grass.m_fDensity, 2.5f);
    EXPECT_FLOAT_EQ(r_grass.m_fHeight, 0.75f);
    EXPECT_FLOAT_EQ(r_grass.m_vAmbient.y, 0.6f);
    EXPECT_FLOAT_EQ(r_grass.m_vDiffuse.z, 0.3f);
    Area().UnloadArea();
    EXPECT_FALSE(IsGrassEnabled(CQDCArea::kGrassMaterial));
    ASSERT_EQ(Load(s_body), 1);
    EXPECT_FALSE(IsGrassEnabled(CQDCArea::kGrassMaterial));
    Area().UnloadArea();
}

// The whole area message: the player's creature stands where the message puts it and the player
// list shows the new area's setting.
TEST_F(AreaFinishTest, TheAreaMessagePlacesThePlayerAndThePlayerListShowsTheNewArea)
{
    std::vector<uint8_t> l_message = s_loadMessage;
    App().GetModule()->CreateCamera();
    auto* l_pPlayer = new CQDCCreature(0x80000100u);
    ASSERT_EQ(App().AddClientObject(l_pPlayer), CQDGameObjectArray::RESULT_OK);
    App().SetPlayerCreatureId(0x80000100u);
    In().m_pGuiInGame->m_pPvpPanel = std::make_unique<CPanelPlayerList>();
    Area().m_nPVPSetting = 3;
    In().m_pGuiInGame->m_pPvpPanel->UpdatePvPLabel();
    ASSERT_TRUE(In().m_pGuiInGame->m_pPvpPanel->m_pvpLabel.m_text.GetAllText().IsEmpty());

    ASSERT_EQ(m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size())), 1);
    EXPECT_FLOAT_EQ(l_pPlayer->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(l_pPlayer->GetPosition().y, 6.0f);
    EXPECT_EQ(Area().m_nPVPSetting, 0);
    EXPECT_EQ(In().m_pGuiInGame->m_pPvpPanel->m_pvpLabel.m_text.GetAllText(), CPanelPlayerList::PvPLabelText(0));
    App().HideLoadScreen();
}

}  // namespace qdcarea_finish_test
