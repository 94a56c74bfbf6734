// The client object base: its starting values, area membership, position and facing with the
// turn that counts as a change, the environment map names, the ground normal, the chooser marks and
// what its destructor leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "clientworldfixture.h"

namespace qdv::test {
namespace object_base_test {

constexpr uint32_t kObject = 0x80000020u;

class ObjectBaseTest : public ClientWorldTest {
protected:
    TestObject* MakeWithModel(uint8_t a_nType = QD_OBJECT_TYPE_CREATURE)
    {
        TestObject* l_pObject = Make<TestObject>(a_nType, kObject);
        l_pObject->LoadModel(CResRef("c_test"), CQDCObject::kWholeModel);
        return l_pObject;
    }
};

TEST_F(ObjectBaseTest, ANewObjectStartsAtItsInitialValues)
{
    TestObject l_object(QD_OBJECT_TYPE_CREATURE, QD_OBJECT_INVALID);
    EXPECT_EQ(l_object.GetAnimation(), 0);
    EXPECT_EQ(l_object.GetDefaultAnimation(), 0);
    EXPECT_FLOAT_EQ(l_object.m_fOpacity, 1.0f);
    EXPECT_FLOAT_EQ(l_object.m_fAnimationSpeed, 1.0f);
    EXPECT_EQ(l_object.m_nPortraitId, -1);
    EXPECT_FLOAT_EQ(l_object.m_fTextHeight, 2.1f);
    EXPECT_EQ(l_object.m_vGroundNormal.x, 0.0f);
    EXPECT_EQ(l_object.m_vGroundNormal.y, 0.0f);
    EXPECT_EQ(l_object.m_vGroundNormal.z, 1.0f);
    EXPECT_EQ(l_object.GetQueueCapacity(), 8);
    EXPECT_EQ(l_object.GetQueueCount(), 0);
    EXPECT_EQ(l_object.GetQueueEntry(7).m_nDuration, 500u);
    EXPECT_EQ(l_object.m_nFadeState, 1);
    EXPECT_EQ(l_object.m_nFadeTarget, 1);
    EXPECT_EQ(l_object.m_bShadowsShown, 1);
    EXPECT_EQ(l_object.m_oidTalkPartner, QD_OBJECT_INVALID);
    EXPECT_EQ(l_object.GetAnimBase(), nullptr);
    EXPECT_EQ(l_object.GetArea(), nullptr);
    EXPECT_EQ(l_object.m_pAIListPosition, nullptr);
    // Without a model the forwarders answer their stated values.
    EXPECT_FLOAT_EQ(l_object.GetAnimationLength(10), 1.0f);
    EXPECT_FLOAT_EQ(l_object.GetAlpha(), 0.0f);
    EXPECT_EQ(l_object.SetHighlight(1.0f, 0.0f, 0.0f, 0, 0), 0);
    EXPECT_EQ(l_object.SetEnvironmentMap(1, 1, CResRef("chrome2")), 0);
    EXPECT_EQ(l_object.PlayAnimation(10), 0);
    EXPECT_EQ(l_object.GetAnimation(), 0);
}

TEST_F(ObjectBaseTest, AnObjectIsInTheIdListOfOneAreaOnce)
{
    TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_CREATURE, kObject);
    CQDCArea l_other;
    l_pObject->SetArea(Area());
    l_pObject->SetArea(Area());
    EXPECT_EQ(Area()->m_aObjectIds, std::vector<uint32_t>{kObject});
    l_pObject->SetArea(&l_other);
    EXPECT_TRUE(Area()->m_aObjectIds.empty());
    EXPECT_EQ(l_other.m_aObjectIds, std::vector<uint32_t>{kObject});
    EXPECT_EQ(l_pObject->GetArea(), &l_other);
    l_pObject->SetArea(nullptr);
    EXPECT_TRUE(l_other.m_aObjectIds.empty());
}

TEST_F(ObjectBaseTest, APlaceableAtTheOriginStaysHiddenWhereItEntersItsArea)
{
    TestObject* l_pChest = Make<TestObject>(QD_OBJECT_TYPE_PLACEABLE, kObject);
    l_pChest->SetArea(Area());
    EXPECT_EQ(l_pChest->m_nFadeState, 0);
    EXPECT_EQ(l_pChest->m_nFadeTarget, 0);
    l_pChest->SetPosition(3.0f, 4.0f, 0.0f);
    // Where the ground is known the placeable fades in from nothing rather than popping up.
    EXPECT_EQ(l_pChest->m_nFadeState, 0);
    EXPECT_EQ(l_pChest->m_nFadeTarget, 1);
    Advance(2000);
    l_pChest->UpdateFade();
    l_pChest->UpdateFade();
    EXPECT_EQ(l_pChest->m_nFadeState, 1);
}

TEST_F(ObjectBaseTest, APositionGoesToTheModelAndCountsAsAChange)
{
    TestObject* l_pObject = MakeWithModel();
    l_pObject->SetPosition(Vector{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(l_pObject->m_nOnPositionChanged, 1u);
    EXPECT_EQ(l_pObject->m_nPositionChanges, 1u);
    EXPECT_EQ(l_pObject->Model()->m_vPosition.y, 2.0f);
    EXPECT_EQ(l_pObject->GetPosition().z, 3.0f);
}

struct TurnCase {
    const char* m_pName;
    float m_fDegrees;
    bool m_bChange;
};

void PrintTo(const TurnCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class FacingTurn : public ObjectBaseTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FacingTurn, OnlyANoticeableTurnCountsAsAChange)
{
    TestObject* l_pObject = MakeWithModel();
    l_pObject->SetOrientation(1.0f, 0.0f, 0.0f);
    const uint32_t l_nBefore = l_pObject->m_nOnPositionChanged;
    const float l_fRadians = GetParam().m_fDegrees * 3.14159265f / 180.0f;
    const Vector l_vNew = std::isnan(GetParam().m_fDegrees) ? Vector{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}
                                                            : Vector{std::cos(l_fRadians), std::sin(l_fRadians), 0.0f};
    l_pObject->SetOrientation(l_vNew);
    EXPECT_EQ(l_pObject->m_nOnPositionChanged - l_nBefore, GetParam().m_bChange ? 1u : 0u);
    if (!std::isnan(GetParam().m_fDegrees)) {
        EXPECT_FLOAT_EQ(l_pObject->Model()->m_vFacing.y, l_vNew.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FacingTurn,
                         ::testing::Values(TurnCase{"TenDegrees", 10.0f, true}, TurnCase{"FiveDegrees", 5.0f, false},
                                           TurnCase{"Unchanged", 0.0f, false}, TurnCase{"Reversed", 180.0f, true},
                                           TurnCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), true}),
                         [](const ::testing::TestParamInfo<TurnCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ObjectBaseTest, TheDefaultEnvironmentMapIsTheTilesetsOrChrome)
{
    TestObject* l_pObject = MakeWithModel();
    EXPECT_EQ(l_pObject->SetEnvironmentMap(1, 1, CResRef("default")), 1);
    EXPECT_EQ(l_pObject->Model()->m_cEnvironmentMap, CResRef("chrome1"));
    EXPECT_EQ(l_pObject->SetEnvironmentMap(1, 0, CResRef("metal02")), 1);
    EXPECT_EQ(l_pObject->Model()->m_cEnvironmentMap, CResRef("metal02"));

    // With the area's tileset held in the cache, its map stands for "DEFAULT".
    ASSERT_NE(g_pTileSetCache, nullptr);
    CQDTileSetCache& l_cache = *g_pTileSetCache;
    l_cache.m_pTileSets[0] = std::make_unique<CQDTileSet>(CResRef("tdm01"), 0);
    l_cache.m_pTileSets[0]->m_cEnvMap = CResRef("evmap_tdm");
    l_cache.m_nReferences[0] = 1;
    Area()->m_cTileset = CResRef("tdm01");
    EXPECT_EQ(l_pObject->SetPartEnvironmentMap(CQDCObject::kWholeModel, 0, CResRef("DEFAULT")), 1);
    EXPECT_EQ(l_pObject->Model()->m_cEnvironmentMap, CResRef("evmap_tdm"));
    // A tileset without a map of its own gives the chrome.
    l_cache.m_pTileSets[0]->m_cEnvMap = CResRef();
    EXPECT_EQ(l_pObject->SetEnvironmentMap(1, 0, CResRef("Default")), 1);
    EXPECT_EQ(l_pObject->Model()->m_cEnvironmentMap, CResRef("chrome1"));
    l_cache.m_nReferences[0] = 0;
    l_cache.m_pTileSets[0].reset();
}

TEST_F(ObjectBaseTest, TheGroundNormalTiltsTheShadowBlob)
{
    TestObject* l_pObject = MakeWithModel();
    l_pObject->SetGroundNormal(0.0f, 0.6f, 0.8f);
    EXPECT_FLOAT_EQ(l_pObject->m_vGroundNormal.y, 0.6f);
    const Quaternion l_expected = QuaternionFromVectors(Vector{0.0f, 0.0f, 1.0f}, Vector{0.0f, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(l_pObject->Model()->m_blobRotation.w, l_expected.w);
    EXPECT_FLOAT_EQ(l_pObject->Model()->m_blobRotation.x, l_expected.x);
    EXPECT_NE(l_pObject->Model()->m_blobRotation.x, 0.0f);
}

TEST_F(ObjectBaseTest, SelectionMarksTheObjectsRowInTheChooser)
{
    In().m_pGuiInGame = new CQDGuiInGame();
    In().m_pGuiInGame->m_pDMChooser = new CPanelDMChooser();
    CPanelDMChooser* l_pChooser = In().m_pGuiInGame->m_pDMChooser;
    TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_PLACEABLE, kObject);
    l_pChooser->AddNodeEntry(Area()->m_idSelf, QD_OBJECT_TYPE_PLACEABLE, kObject, CTavString("Chest"), CTavString());
    l_pObject->Select();
    EXPECT_EQ(l_pChooser->m_aNodeEntries[0].m_bDrawnSelected, 0) << "not in an area: no entry is looked for";
    l_pObject->SetArea(Area());
    l_pObject->Select();
    EXPECT_EQ(l_pChooser->m_aNodeEntries[0].m_bDrawnSelected, 1);
    l_pObject->Deselect();
    EXPECT_EQ(l_pChooser->m_aNodeEntries[0].m_bDrawnSelected, 0);
    delete In().m_pGuiInGame;
    In().m_pGuiInGame = nullptr;
}

TEST_F(ObjectBaseTest, TheDestructorLeavesTheMarksTheAIListAndTheArray)
{
    TestObject* l_pObject = MakeWithModel();
    ASSERT_EQ(AIList().AddObject(l_pObject), 1);
    App().MarkObject(kObject);
    App().MarkObject(kObject);
    EXPECT_EQ(App().m_aMarkedObjects.size(), 1u);
    m_objects.clear();
    EXPECT_FALSE(App().IsObjectMarked(kObject));
    EXPECT_EQ(AIList().GetCount(), 0);
    EXPECT_EQ(App().GetGameObject(kObject), nullptr);
}

}  // namespace object_base_test
}  // namespace qdv::test
