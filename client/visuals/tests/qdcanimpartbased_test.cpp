// The part-based body: part models loaded into the body under their "CAPart" nodes and removed by
// name, the robe on the body's root, the shared colour memory of the parts, and robe and cloak
// keeping in step with the body's animations and overlays.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientvisuals/qdcanimpartbased.h"
#include "qdccreaturemodelfixture.h"
#include "testsupport/imagewriters.h"

namespace qdcanimpartbased_test {

using qdccreaturemodel_test::CAPartTable;
using qdccreaturemodel_test::CreatureModelTest;
using qdccreaturemodel_test::HangingOf;
using qdccreaturemodel_test::kPartNodes;
using qdccreaturemodel_test::MeshTexture;
using qdccreaturemodel_test::MeshTextureName;
using qdccreaturemodel_test::RunOf;
using qdccreaturemodel_test::SquareModel;

constexpr uint8_t kBody = CQDCAnimBase::kBodyPart;
constexpr uint8_t kRobe = CQDCAnimCreature::kRobePart;
constexpr uint8_t kCloak = CQDCAnimCreature::kCloakPart;
const uint16_t kEntries[10] = {0x0001, 0x0102, 0x0203, 0x0304, 0x0405, 0x0506, 0x0607, 0x0708, 0x0809, 0x090a};

class PartBasedBody : public CreatureModelTest {
protected:
    void SetUp() override
    {
        CreatureModelTest::SetUp();
        for (int i = 0; i < CQDCAnimPartBased::kParts; ++i) {
            WriteModel(PartModel(i), SquareModel(PartModel(i), "part" + std::to_string(i), 0.2f, {}));
        }
    }
    static std::string PartModel(int a_nPart) { return "qdc_part" + std::to_string(a_nPart); }
    // The part's mesh inside the body.
    static std::string PartMesh(int a_nPart) { return PartModel(a_nPart) + "_m"; }
    static Part* ParentOfPart(Gob* a_pBody, int a_nPart)
    {
        Part* l_pPart = a_pBody->FindPart(PartModel(a_nPart).c_str());
        return l_pPart != nullptr ? l_pPart->m_pParent : nullptr;
    }
};

struct PartCase {
    const char* m_pName;
    uint8_t m_nPart;
};
void PrintTo(const PartCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class PartBasedEachPart : public PartBasedBody, public ::testing::WithParamInterface<PartCase> {};

// The part hangs under the node of its "CAPart" row; removing it takes exactly its tree away, and
// loading it again (as the shoulders pass does after a cloak goes) hangs it back.
TEST_P(PartBasedEachPart, HangsUnderItsNodeAndIsRemovedAloneAndLoadedAgain)
{
    const uint8_t l_nPart = GetParam().m_nPart;
    CQDCAnimPartBased* l_pModel = MakeCreature<CQDCAnimPartBased>();
    Gob* l_pBody = l_pModel->GetPartObject(kBody);
    const uint8_t l_nNeighbour = l_nPart == 0 ? 1 : 0;
    ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(l_nNeighbour).c_str()), l_nNeighbour), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(l_nPart).c_str()), l_nPart), 1);
    EXPECT_EQ(ParentOfPart(l_pBody, l_nPart), l_pBody->FindPart(kPartNodes[l_nPart].m_pName));
    EXPECT_EQ(l_pModel->m_asPartModels[l_nPart], CTavString(PartModel(l_nPart).c_str()));
    EXPECT_EQ(l_pModel->m_aPartTextures[l_nPart].m_cTexture, PartModel(l_nPart).c_str());
    EXPECT_EQ(l_pModel->m_aPartTextures[l_nPart].m_bColors, 0);
    // Part models are no objects of their own.
    EXPECT_EQ(l_pModel->GetPartObject(l_nPart), nullptr);

    l_pModel->UnloadModelPart(l_nPart);
    EXPECT_EQ(l_pBody->FindPart(PartModel(l_nPart).c_str()), nullptr);
    EXPECT_NE(l_pBody->FindPart(PartModel(l_nNeighbour).c_str()), nullptr);
    EXPECT_NE(l_pBody->FindPart(kPartNodes[l_nPart].m_pName), nullptr);
    EXPECT_TRUE(l_pModel->m_asPartModels[l_nPart].IsEmpty());

    ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(l_nPart).c_str()), l_nPart), 1);
    EXPECT_EQ(ParentOfPart(l_pBody, l_nPart), l_pBody->FindPart(kPartNodes[l_nPart].m_pName));
    // A second load of the part replaces its tree instead of adding another.
    ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(l_nPart).c_str()), l_nPart), 1);
    l_pModel->UnloadModelPart(l_nPart);
    EXPECT_EQ(l_pBody->FindPart(PartModel(l_nPart).c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Parts, PartBasedEachPart,
                         ::testing::Values(PartCase{"RightFoot", 0}, PartCase{"Torso", 7}, PartCase{"LeftShoulder", 15},
                                           PartCase{"LeftHand", 17}),
                         [](const ::testing::TestParamInfo<PartCase>& a_info) { return a_info.param.m_pName; });

// A new part model has no part attached and no robe; the names follow what is attached, and an
// index past the robe names nothing.
TEST_F(PartBasedBody, PartNamesAreEmptyUntilAPartIsAttachedAndNothingPastTheRobeHasOne)
{
    CQDCPartModel l_new;
    EXPECT_EQ(l_new.m_nModelKind, CQDCAnimBase::kModelPartBased);
    for (int i = 0; i < CQDCAnimPartBased::kParts; ++i) {
        EXPECT_TRUE(l_new.GetPartName(static_cast<uint8_t>(i)).IsEmpty()) << i;
    }
    EXPECT_EQ(l_new.GetPartObject(kRobe), nullptr);

    CQDCPartModel* l_pModel = MakeCreature<CQDCPartModel>();
    ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(7).c_str()), 7), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_robe"), kRobe), 1);
    EXPECT_EQ(l_pModel->GetPartName(7), CTavString(PartModel(7).c_str()));
    EXPECT_TRUE(l_pModel->GetPartName(6).IsEmpty());
    EXPECT_NE(l_pModel->GetPartObject(kRobe), nullptr);
    for (uint8_t l_nIndex : {uint8_t{19}, uint8_t{0xFE}, uint8_t{0xFF}}) {
        EXPECT_TRUE(l_pModel->GetPartName(l_nIndex).IsEmpty()) << int{l_nIndex};
    }
    l_pModel->UnloadModelPart(7);
    EXPECT_TRUE(l_pModel->GetPartName(7).IsEmpty());
}

// A part whose "CAPart" row names no node, or a part without a body, is not loaded.
TEST_F(PartBasedBody, APartWithoutANodeOrWithoutABodyIsNotLoaded)
{
    std::string l_sTable = CAPartTable();
    const std::string l_sTorso = std::string(" ") + kPartNodes[7].m_pName;
    l_sTable.replace(l_sTable.find(l_sTorso), l_sTorso.size(), " ****");
    SetCAPart(l_sTable);
    CQDCAnimPartBased* l_pModel = MakeCreature<CQDCAnimPartBased>();
    EXPECT_EQ(l_pModel->LoadModel(CResRef(PartModel(7).c_str()), 7), 0);
    EXPECT_TRUE(l_pModel->m_asPartModels[7].IsEmpty());
    EXPECT_EQ(l_pModel->GetPartObject(kBody)->FindPart(PartModel(7).c_str()), nullptr);
    EXPECT_EQ(l_pModel->LoadModel(CResRef(PartModel(6).c_str()), 6), 1);

    CQDCAnimPartBased* l_pBare = MakeCreature<CQDCAnimPartBased>(nullptr);
    EXPECT_EQ(l_pBare->LoadModel(CResRef(PartModel(6).c_str()), 6), 0);
    m_pRules->GetTwoDimArrays()->m_pCAPart.reset();
    EXPECT_EQ(l_pModel->LoadModel(CResRef(PartModel(5).c_str()), 5), 0);
}

// The robe is an object of its own on the body's root that picking takes for the creature; the
// body goes with every part model and the robe, and the builder loads them again.
TEST_F(PartBasedBody, TheRobeHangsOnTheRootAndABodyReloadTakesThePartsAndTheRobeWithIt)
{
    ASSERT_TRUE(m_install.WriteFile("shiny.tga", qdv::test::TargaImage(1, 1, 4, {10, 20, 30, 255})));
    CQDCAnimPartBased* l_pModel = MakeCreature<CQDCAnimPartBased>();
    Gob* l_pBody = l_pModel->GetPartObject(kBody);
    int l_nOwner = 0;
    l_pBody->SetUserData(&l_nOwner);
    l_pBody->SetUserData2(&l_nOwner + 1);
    ASSERT_EQ(l_pModel->SetEnvironmentMap(0, 1, CResRef("shiny")), 1);
    const int32_t l_nLive = Gob::CountLive();
    for (uint8_t i : {uint8_t{3}, uint8_t{7}, uint8_t{14}}) {
        ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(i).c_str()), i), 1);
    }
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_robe"), kRobe), 1);
    Gob* l_pRobe = l_pModel->GetPartObject(kRobe);
    ASSERT_NE(l_pRobe, nullptr);
    EXPECT_EQ(std::string(l_pRobe->GetName()).rfind("robe", 0), 0u);
    EXPECT_EQ(HangingOf(l_pRobe).m_pParent, l_pBody);
    EXPECT_EQ(HangingOf(l_pRobe).m_pNode, l_pBody->FindPart("root"));
    EXPECT_EQ(l_pRobe->GetUserData(), &l_nOwner);
    EXPECT_EQ(l_pRobe->GetUserData2(), &l_nOwner + 1);
    // The remembered map goes on the robe whether or not it is shown.
    ASSERT_NE(l_pRobe->m_environmentMap.Get(), nullptr);
    EXPECT_EQ(l_pModel->m_asPartModels[kRobe], CTavString("qdc_robe"));
    EXPECT_EQ(Gob::CountLive(), l_nLive + 1);

    // A body loaded over the old one without removing it first takes the robe along.
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_skel"), kBody), 1);
    l_pBody = l_pModel->GetPartObject(kBody);
    EXPECT_EQ(HangingOf(l_pRobe).m_pParent, l_pBody);
    EXPECT_EQ(HangingOf(l_pRobe).m_pNode, l_pBody->FindPart("root"));

    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_tail"), CQDCAnimCreature::kTailPart), 1);
    l_pModel->UnloadModelPart(kBody);
    EXPECT_EQ(l_pModel->GetPartObject(kBody), nullptr);
    EXPECT_EQ(l_pModel->GetPartObject(kRobe), nullptr);
    EXPECT_NE(l_pModel->GetPartObject(CQDCAnimCreature::kTailPart), nullptr);
    for (const CTavString& r_sName : l_pModel->m_asPartModels) {
        EXPECT_TRUE(r_sName.IsEmpty()) << r_sName.CStr();
    }
    EXPECT_EQ(Gob::CountLive(), l_nLive);
    EXPECT_EQ(l_pModel->LoadModel(CResRef("qdc_skel2"), kBody), 1);
    EXPECT_EQ(HangingOf(l_pModel->GetPartObject(CQDCAnimCreature::kTailPart)).m_pParent,
              l_pModel->GetPartObject(kBody));
}

// Re-applying textures restores every coloured part's palette from the one colour memory the parts
// share, and gives an uncoloured part its own texture.
TEST_F(PartBasedBody, ReapplyingRestoresEveryColouredPartFromTheSharedColourMemory)
{
    CQDCAnimPartBased* l_pModel = MakeCreature<CQDCAnimPartBased>();
    Gob* l_pBody = l_pModel->GetPartObject(kBody);
    for (uint8_t i : {uint8_t{0}, uint8_t{7}, uint8_t{15}}) {
        ASSERT_EQ(l_pModel->LoadModel(CResRef(PartModel(i).c_str()), i), 1);
    }
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_robe"), kRobe), 1);
    Gob* l_pRobe = l_pModel->GetPartObject(kRobe);
    for (uint8_t i : {uint8_t{7}, uint8_t{15}}) {
        ASSERT_EQ(
            l_pModel->SetPartTextureColors(i, CResRef(PartModel(i).c_str()), CResRef("PH0_Part"), 10, kEntries, 0, 1),
            1);
    }
    // The robe is coloured by its own model's node tree.
    ASSERT_EQ(l_pModel->SetPartTextureColors(kRobe, CResRef("qdc_robe"), CResRef("PH0_Part"), 10, kEntries, 0, 1), 1);
    EXPECT_EQ(MeshTextureName(l_pRobe, "qdc_robe_m"), "ph0_part");
    EXPECT_EQ(MeshTextureName(l_pBody, PartMesh(7)), "ph0_part");
    EXPECT_EQ(MeshTextureName(l_pBody, PartMesh(0)), "part0");
    EXPECT_EQ(l_pModel->m_aPartTextures[7].m_bColors, 1);
    EXPECT_EQ(l_pModel->m_nColorEntryCount, 10);
    EXPECT_EQ(l_pModel->m_anColorEntries[9], 0x090a);
    // Only full colour lists colour a part.
    EXPECT_EQ(l_pModel->SetPartTextureColors(7, CResRef(PartModel(7).c_str()), CResRef("other"), 9, kEntries, 0, 1), 0);

    ASSERT_EQ(l_pModel->ReplaceTexture(CResRef(), CResRef("stone"), 0), 1);
    EXPECT_EQ(MeshTextureName(l_pBody, PartMesh(15)), "stone");
    EXPECT_EQ(MeshTextureName(l_pRobe, "qdc_robe_m"), "stone");
    ASSERT_EQ(l_pModel->ReapplyTextures(), 1);
    for (uint8_t i : {uint8_t{7}, uint8_t{15}, kRobe}) {
        Gob* l_pOwner = i == kRobe ? l_pRobe : l_pBody;
        CLumTextureBasic* l_pTexture = MeshTexture(l_pOwner, i == kRobe ? std::string("qdc_robe_m") : PartMesh(i));
        ASSERT_NE(l_pTexture, nullptr) << int{i};
        EXPECT_EQ(std::string(l_pTexture->GetSourceName()), "ph0_part") << int{i};
        ASSERT_EQ(l_pTexture->m_nPaletteCount, 10) << int{i};
        EXPECT_EQ(l_pTexture->m_pPaletteSelection[4], 0x0405) << int{i};
    }
    EXPECT_EQ(MeshTextureName(l_pBody, PartMesh(0)), "part0");

    // A remembered plain replacement of one part is its record's, with no colours.
    ASSERT_EQ(l_pModel->ReplacePartTexture(7, CResRef("ph0_part"), CResRef("Iron"), 1), 1);
    EXPECT_EQ(l_pModel->m_aPartTextures[7].m_cTexture, "iron");
    EXPECT_EQ(l_pModel->m_aPartTextures[7].m_bColors, 0);
    EXPECT_EQ(l_pModel->ReplacePartTexture(CQDCAnimCreature::kFirstHandLastPart, CResRef("a"), CResRef("b"), 1), 0);
}

class PartBasedRobeAnimation : public CreatureModelTest {
protected:
    void SetUp() override
    {
        CreatureModelTest::SetUp();
        m_pModel = MakeCreature<CQDCAnimPartBased>();
        ASSERT_EQ(m_pModel->LoadModel(CResRef("qdc_robe"), kRobe), 1);
        ASSERT_EQ(m_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
        m_pBody = m_pModel->GetPartObject(kBody);
        m_pRobe = m_pModel->GetPartObject(kRobe);
        m_pCloak = m_pModel->GetPartObject(kCloak);
    }
    CQDCAnimPartBased* m_pModel = nullptr;
    Gob* m_pBody = nullptr;
    Gob* m_pRobe = nullptr;
    Gob* m_pCloak = nullptr;
};

// Robe and cloak walk with the body ("default" for a robe without a walk), backwards with it for
// the reversed ids, and a walk played again starts a cloak that was not walking yet at the body's
// current time, so that no part steps out of time.
TEST_F(PartBasedRobeAnimation, RobeAndCloakWalkWithTheBodyAndJoinAWalkAtTheBodysTime)
{
    ASSERT_EQ(m_pModel->PlayAnimation(2, 1.0f, 0, 0.0f), 1);
    ASSERT_NE(RunOf(m_pBody, "walk"), nullptr);
    ASSERT_NE(RunOf(m_pCloak, "walk"), nullptr);
    EXPECT_NE(RunOf(m_pRobe, "default"), nullptr);

    m_pBody->Update(0.5f);
    const float l_fBodyTime = RunOf(m_pBody, "walk")->m_fTime;
    ASSERT_GT(l_fBodyTime, 0.0f);
    m_pModel->UnloadModelPart(kCloak);
    ASSERT_EQ(m_pModel->LoadModel(CResRef("qdc_cloak"), kCloak), 1);
    m_pCloak = m_pModel->GetPartObject(kCloak);
    ASSERT_EQ(m_pModel->PlayAnimation(2, 1.0f, 0, 0.0f), 1);
    EXPECT_FLOAT_EQ(RunOf(m_pBody, "walk")->m_fTime, l_fBodyTime);
    ASSERT_NE(RunOf(m_pCloak, "walk"), nullptr);
    EXPECT_FLOAT_EQ(RunOf(m_pCloak, "walk")->m_fTime, l_fBodyTime);

    ASSERT_EQ(m_pModel->PlayAnimation(3, 1.0f, 0, 0.0f), 1);
    EXPECT_FLOAT_EQ(RunOf(m_pBody, "walk")->m_fSpeed, -1.0f);
    EXPECT_FLOAT_EQ(RunOf(m_pCloak, "walk")->m_fSpeed, -1.0f);
}

// The talk overlay reaches robe and cloak through the overlay operation that the body's play hands
// it to, at the body's time of it or 0; stopping it lets their run end as the body's does.
TEST_F(PartBasedRobeAnimation, TheTalkOverlayReachesRobeAndCloakAndStopsWithTheBody)
{
    ASSERT_EQ(m_pModel->PlayAnimation(38, 1.0f, 0, 0.0f), 1);
    AnimRun* l_pBodyTalk = RunOf(m_pBody, "tlknorm");
    AnimRun* l_pCloakTalk = RunOf(m_pCloak, "tlknorm");
    ASSERT_NE(l_pBodyTalk, nullptr);
    ASSERT_NE(l_pCloakTalk, nullptr);
    EXPECT_EQ(l_pCloakTalk->m_nFlags, CQDCAnimBase::kPlayAlongside);
    EXPECT_LE(l_pCloakTalk->m_fTime, 0.0f);

    ASSERT_EQ(m_pModel->PlayOverlayAnimation(38, 0), 1);
    EXPECT_NE(RunOf(m_pCloak, "tlknorm")->m_nFlags & CQDCAnimBase::kPlayFinish, 0);
    EXPECT_NE(RunOf(m_pBody, "tlknorm")->m_nFlags & CQDCAnimBase::kPlayFinish, 0);
}

}  // namespace qdcanimpartbased_test
