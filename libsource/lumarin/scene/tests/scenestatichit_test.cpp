// The hit check's static stage: the walkmesh of a generated tile placed in the area partition, an
// object's quad above or below it, and segments down through them, within one tile cell or across
// cells.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "../../models/tests/gobfixture.h"
#include "lumarin/hitinfo.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"

namespace scenestatichit_test {

struct StaticHitCase {
    const char* m_pName;
    // Where the walkmesh's unit quad lies (its corner), and the object's quad (at its lift + 1).
    Vector m_vWalkmesh;
    float m_fObjectLift;
    Vector m_vStart;
    Vector m_vEnd;
    int32_t m_nStaticOnly;
    int32_t m_nKind;
    float m_fHitHeight;
};

void PrintTo(const StaticHitCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class StaticHit : public gob_test::GobTest, public ::testing::WithParamInterface<StaticHitCase> {};

TEST_P(StaticHit, TheStaticStageShortensTheSegmentBeforeTheObjects)
{
    const StaticHitCase& r_case = GetParam();
    Install(testsupport::MakeQuadModel("plainquad"));
    Install(testsupport::MakeTileModel("tilemodel"));
    Model* l_pTileModel = FindOrLoadModel("tilemodel");
    ASSERT_NE(l_pTileModel, nullptr);
    std::unique_ptr<Part> l_pTile(BuildPartTree(l_pTileModel->m_pRoot, nullptr));
    ASSERT_NE(l_pTile, nullptr);
    Part* l_pWalkmesh = nullptr;
    for (int32_t i = 0; i < l_pTile->m_children.Num() && l_pWalkmesh == nullptr; ++i) {
        if (l_pTile->m_children[i]->AsAABB() != nullptr) {
            l_pWalkmesh = l_pTile->m_children[i];
            l_pTile->m_children.RemoveAt(i);
            l_pWalkmesh->m_pParent = nullptr;
        }
    }
    ASSERT_NE(l_pWalkmesh, nullptr);
    l_pWalkmesh->m_position = r_case.m_vWalkmesh;

    std::unique_ptr<Scene> l_pScene = std::make_unique<Scene>();
    l_pScene->BuildPartition(2, 2, 0, 0, 10.0f);
    ASSERT_EQ(l_pScene->PlacePart(l_pWalkmesh, l_pTileModel), 1);
    std::unique_ptr<Gob> l_pObject(NewGob("plainquad", nullptr, nullptr));
    ASSERT_NE(l_pObject, nullptr);
    // The quad is the unit square: place it under the segment's end.
    l_pObject->SetPosition(r_case.m_vEnd.x - 0.5f, r_case.m_vEnd.y - 0.25f, r_case.m_fObjectLift);
    l_pObject->SetScene(l_pScene.get());

    CHitInfo l_request(r_case.m_nStaticOnly, kHitSurfacesButTriggers, 0);
    Vector l_point{-99.0f, -99.0f, -99.0f};
    const int l_nKind = l_pScene->HitCheck(r_case.m_vStart, r_case.m_vEnd, &l_point, &l_request);
    EXPECT_EQ(l_nKind, r_case.m_nKind);
    EXPECT_EQ(l_request.m_nResultKind, r_case.m_nKind);
    if (r_case.m_nKind == CHitInfo::kResultObject) {
        EXPECT_EQ(l_request.m_hitObject.Get(), static_cast<CLumObject*>(l_pObject.get()));
    } else {
        EXPECT_EQ(l_request.m_hitObject.Get(), nullptr);
    }
    if (r_case.m_nKind == CHitInfo::kResultNothing) {
        EXPECT_EQ(l_point.z, -99.0f);
    } else {
        EXPECT_NEAR(l_point.z, r_case.m_fHitHeight, 1e-4f);
        EXPECT_NEAR(l_request.m_vHitPoint.z, r_case.m_fHitHeight, 1e-4f);
        EXPECT_STREQ(l_request.m_pPartName, r_case.m_nKind == CHitInfo::kResultStatic ? "walkmesh" : "quad");
    }

    l_pObject->SetScene(nullptr);
    l_pObject.reset();
    // The tile's other parts read the model's nodes: they go before the partition lets go of it.
    l_pTile.reset();
    l_pScene.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Picking, StaticHit,
    ::testing::Values(
        StaticHitCase{"WallBeforeObject", {5.0f, 5.0f, 3.0f}, 0.0f, {5.5f, 5.25f, 10.0f}, {5.5f, 5.25f, -10.0f}, 0,
                      CHitInfo::kResultStatic, 3.0f},
        StaticHitCase{"ObjectBeforeWall", {5.0f, 5.0f, 3.0f}, 4.0f, {5.5f, 5.25f, 10.0f}, {5.5f, 5.25f, -10.0f}, 0,
                      CHitInfo::kResultObject, 5.0f},
        StaticHitCase{"StaticOnlyPassesTheObject", {5.0f, 5.0f, 3.0f}, 4.0f, {5.5f, 5.25f, 10.0f},
                      {5.5f, 5.25f, -10.0f}, 1, CHitInfo::kResultStatic, 3.0f},
        StaticHitCase{"StaticOnlyNeverAnswersAnObject", {15.0f, 5.0f, 3.0f}, 4.0f, {5.5f, 5.25f, 10.0f},
                      {5.5f, 5.25f, -10.0f}, 1, CHitInfo::kResultNothing, 0.0f},
        // The segment starts over one cell and meets the walkmesh in the cell beyond the boundary.
        StaticHitCase{"WallInTheCellBeyond", {12.0f, 15.0f, 0.0f}, -5.0f, {8.0f, 15.25f, 9.0f},
                      {13.0f, 15.25f, -1.0f}, 0, CHitInfo::kResultStatic, 0.0f}),
    [](const ::testing::TestParamInfo<StaticHitCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace scenestatichit_test
