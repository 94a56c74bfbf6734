// A tile walk mesh read through the resource manager: bound lazily by its requested name, the
// resource let go after reading, and the default mesh when the name or the resource is missing.
#include <gtest/gtest.h>

#include "gamegeometry/qdwalkmesh.h"
#include "testsupport/resloadfixture.h"
#include "testsupport/walkmeshwriter.h"

namespace {

class WalkMeshResourceTest : public qdv::test::ResLoadFixture {};

TEST_F(WalkMeshResourceTest, LoadsLazilyByTheRequestedName)
{
    Put("floor01.wok", WriteTileWalkMesh(qdv::test::FlatTileWalkMesh(1, 0.75f)));
    CQDWalkMesh l_mesh;
    l_mesh.SetRequestedResRef(CResRef("FLOOR01"));
    EXPECT_FALSE(l_mesh.IsLoaded());
    EXPECT_FLOAT_EQ(l_mesh.ComputeHeight(2, 2), 0.75f);
    EXPECT_TRUE(l_mesh.IsLoaded());
    ASSERT_NE(l_mesh.m_pRes, nullptr);
    EXPECT_EQ(l_mesh.m_pRes->GetDemands(), 0);  // read, then given back
    EXPECT_EQ(l_mesh.m_cResRef, CResRef("floor01"));
}

TEST_F(WalkMeshResourceTest, MissingResourceOrNameGivesTheDefaultMesh)
{
    Put("other.wok", WriteTileWalkMesh(qdv::test::FlatTileWalkMesh(1, 0.75f)));
    CQDWalkMesh l_missing;
    l_missing.SetRequestedResRef(CResRef("nosuch"));
    EXPECT_EQ(l_missing.ComputeHeight(2, 2), 0.0f);
    EXPECT_EQ(l_missing.GetWalkable().m_nFaces, 2);
    CQDWalkMesh l_unnamed;
    EXPECT_EQ(l_unnamed.GetSurfaceMaterial(5, 1), 3);
}

}  // namespace
