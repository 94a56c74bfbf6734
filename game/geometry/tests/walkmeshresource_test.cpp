// A tile walk mesh read through the resource manager: bound lazily by its requested name, the
// resource let go after reading, and the default mesh when the name or the resource is missing;
// the walk-mesh record's view of the base's data across demands and releases, and the record the
// reader attaches to the manager or finds there.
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

// The record only views the base's data: it follows the base's buffer on the first demand after a
// release and never before. The buffers are the test's, handed back before the record goes.
TEST(WalkMeshRecord, ViewsTheBasesDataFromTheFirstDemandUntilARelease)
{
    uint8_t l_aFirst[5] = {'f', 'i', 'r', 's', 't'};
    uint8_t l_aSecond[3] = {'t', 'w', 'o'};
    CResWalkMesh l_record;
    EXPECT_EQ(l_record.GetData(), nullptr);
    EXPECT_EQ(l_record.GetSize(), 0u);
    EXPECT_EQ(l_record.m_bLoaded, 0);
    EXPECT_EQ(l_record.ReservedQuery1(), -1);
    EXPECT_EQ(l_record.ReservedQuery2(), 0);

    // Without data in the base a demand answers 0 and leaves the record unloaded.
    EXPECT_EQ(l_record.OnDemand(), 0);
    EXPECT_EQ(l_record.m_bLoaded, 0);
    EXPECT_EQ(l_record.GetData(), nullptr);

    l_record.m_pResource = l_aFirst;
    l_record.m_nSize = sizeof(l_aFirst);
    EXPECT_EQ(l_record.OnDemand(), 1);
    EXPECT_EQ(l_record.GetData(), l_aFirst);
    EXPECT_EQ(l_record.GetSize(), sizeof(l_aFirst));
    // A second demand keeps the first view even when the base holds other data by now.
    l_record.m_pResource = l_aSecond;
    l_record.m_nSize = sizeof(l_aSecond);
    EXPECT_EQ(l_record.OnDemand(), 1);
    EXPECT_EQ(l_record.GetData(), l_aFirst);
    EXPECT_EQ(l_record.GetSize(), sizeof(l_aFirst));

    EXPECT_EQ(l_record.OnResourceRelease(), 1);
    EXPECT_EQ(l_record.m_bLoaded, 0);
    EXPECT_EQ(l_record.GetData(), nullptr);
    EXPECT_EQ(l_record.GetSize(), 0u);
    EXPECT_EQ(l_record.OnDemand(), 1);
    EXPECT_EQ(l_record.GetData(), l_aSecond);
    EXPECT_EQ(l_record.GetSize(), sizeof(l_aSecond));

    l_record.m_pResource = nullptr;
    l_record.m_nSize = 0;
}

// Reading a mesh whose name the manager holds no record for attaches a new one under that name and
// type; a record the manager holds already is the one the reader reads through.
TEST_F(WalkMeshResourceTest, TheReaderAttachesARecordWhenTheManagerHoldsNoneAndUsesTheOneItHolds)
{
    const std::string l_text = WriteTileWalkMesh(qdv::test::FlatTileWalkMesh(1, 0.5f));
    Put("floor01.wok", l_text);
    Put("floor02.wok", WriteTileWalkMesh(qdv::test::FlatTileWalkMesh(1, 1.5f)));
    EXPECT_EQ(ResMan().GetResObject(CResRef("floor01"), TAV_RESTYPE_WOK), nullptr);

    CQDWalkMesh l_first;
    l_first.SetRequestedResRef(CResRef("floor01"));
    EXPECT_FLOAT_EQ(l_first.ComputeHeight(2, 2), 0.5f);
    CRes* l_pAttached = ResMan().GetResObject(CResRef("floor01"), TAV_RESTYPE_WOK);
    ASSERT_NE(l_pAttached, nullptr);
    EXPECT_EQ(l_pAttached, l_first.m_pRes);
    EXPECT_NE(dynamic_cast<CResWalkMesh*>(l_pAttached), nullptr);
    ResMan().ReleaseResObject(l_pAttached);

    auto* l_pHeld = new CResWalkMesh();
    ResMan().SetResObject(CResRef("floor02"), TAV_RESTYPE_WOK, l_pHeld);
    CQDWalkMesh l_second;
    l_second.SetRequestedResRef(CResRef("floor02"));
    EXPECT_FLOAT_EQ(l_second.ComputeHeight(2, 2), 1.5f);
    EXPECT_EQ(l_second.m_pRes, l_pHeld);
    // Read and given back: nothing of the view is left to outlive the manager's buffer.
    EXPECT_EQ(l_pHeld->GetDemands(), 0);
    EXPECT_EQ(l_pHeld->GetData(), nullptr);
    ResMan().ReleaseResObject(l_pHeld);
}

// Through the manager: the demanded record views the manager's buffer; after the buffer is freed
// the next demand views the new one.
TEST_F(WalkMeshResourceTest, ARecordDemandedAgainAfterItsDataWentViewsTheNewData)
{
    const std::string l_text = WriteTileWalkMesh(qdv::test::FlatTileWalkMesh(1, 0.5f));
    Put("floor03.wok", l_text);
    auto* l_pRecord = new CResWalkMesh();
    ResMan().SetResObject(CResRef("floor03"), TAV_RESTYPE_WOK, l_pRecord);
    ASSERT_NE(ResMan().Demand(l_pRecord), nullptr);
    EXPECT_EQ(l_pRecord->m_bLoaded, 1);
    EXPECT_EQ(l_pRecord->GetData(), l_pRecord->m_pResource);
    EXPECT_EQ(l_pRecord->GetSize(), l_text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pRecord->GetData()), l_pRecord->GetSize()), l_text);
    // A second demand of the loaded record keeps its view.
    const uint8_t* l_pFirstView = l_pRecord->GetData();
    ASSERT_NE(ResMan().Demand(l_pRecord), nullptr);
    EXPECT_EQ(l_pRecord->GetData(), l_pFirstView);
    ResMan().Release(l_pRecord);
    ResMan().Release(l_pRecord);
    ResMan().Dump(l_pRecord);
    EXPECT_EQ(l_pRecord->m_bLoaded, 0);
    EXPECT_EQ(l_pRecord->GetData(), nullptr);

    ASSERT_NE(ResMan().Demand(l_pRecord), nullptr);
    EXPECT_EQ(l_pRecord->m_bLoaded, 1);
    EXPECT_EQ(l_pRecord->GetData(), l_pRecord->m_pResource);
    EXPECT_EQ(l_pRecord->GetSize(), l_text.size());
    ResMan().Release(l_pRecord);
    ResMan().ReleaseResObject(l_pRecord);
}

}  // namespace
