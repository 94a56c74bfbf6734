/*
 * Checks GetIsInUseRange on an area that is really loaded: how far a creature reaches to another,
 * and how a wall cuts that reach off. The fixture puts rules, talk table and tile set in place,
 * writes a three-tile area into the override directory and loads it. The tests then set creatures
 * along the line y = 5 and ask one of them about the others.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "creaturefixture.h"
#include "gamegeometry/qdtilesetcache.h"
#include "serverarea/qdsarea.h"
#include "testsupport/areabuilder.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/modulebuilder.h"

namespace qdv::test {
namespace {

constexpr uint32_t kFieldId = 0x30;

// Use range on a loaded area of three tiles in a row: floor, wall (x 14.5 to 15.5), floor.
class CreatureSightTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        ASSERT_TRUE(InstallGeneratedTileSet(m_install));
        ModuleArchiveBuilder l_module;
        AreaLayout l_layout;
        l_layout.m_nWidth = 3;
        l_layout.m_nHeight = 1;
        l_layout.m_aTiles = {kGeneratedFloor, kGeneratedWall, kGeneratedFloor};
        l_layout.m_bGit = false;
        AreaBuilder l_area(l_module, "field", l_layout);
        ASSERT_EQ(l_area.Are().WriteGFFToPath(CTavString(m_install.Path("override/field.are").c_str())), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        m_pArea = new CQDSArea(CResRef("field"), 1, kFieldId);
        ASSERT_EQ(m_pArea->LoadArea(0), 1);
    }
    void TearDown() override
    {
        // The fixture owns the area through this raw pointer. If an assertion stops SetUp early,
        // the pointer is still null and the delete does nothing.
        delete m_pArea;
        CreatureTest::TearDown();
    }

    CQDSCreature* At(float a_fX, float a_fZ = 0.0f)
    {
        CQDSCreature* l_pCreature = NewCreature();
        // The same body size for each creature leaves position and sitting as the only differences
        // between the cases.
        l_pCreature->m_pPathfindInfo->m_fCreaturePersonalSpace = 0.5f;
        l_pCreature->AddToArea(m_pArea, a_fX, 5.0f, a_fZ, 0);
        return l_pCreature;
    }

    CQDSArea* m_pArea = nullptr;
};

TEST_F(CreatureSightTest, CreaturesAreInUseRangeByTheirBodies)
{
    // From x = 2 the neighbours are 1.39 and 1.42 away and the limit lies between them; a range of
    // 0.1 brings the second one in.
    CQDSCreature* l_pActor = At(2.0f);
    CQDSCreature* l_pNear = At(3.39f, 5.0f);  // height does not count
    CQDSCreature* l_pFar = At(3.42f);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pNear->m_idSelf, 0.0f, 0), 1);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pFar->m_idSelf, 0.0f, 0), 0);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pFar->m_idSelf, 0.1f, 0), 1);

    // An object to sit on moves the limit out by about half a unit: 1.89 is in, 1.92 is out.
    CQDSCreature* l_pSeatedNear = At(3.89f);
    CQDSCreature* l_pSeatedFar = At(3.92f);
    l_pSeatedNear->m_oidOpenSitObject = 0x44;
    l_pSeatedFar->m_oidOpenSitObject = 0x44;
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pSeatedNear->m_idSelf, 0.0f, 0), 1);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pSeatedFar->m_idSelf, 0.0f, 0), 0);
}

TEST_F(CreatureSightTest, AWallBetweenTheRaisedPointsBlocksTheUseRange)
{
    // Both neighbours are close enough for a range of 2, at distances 1 and 2, so only the wall
    // between 14 and 16 can refuse the second.
    CQDSCreature* l_pActor = At(14.0f);
    CQDSCreature* l_pSameSide = At(13.0f);
    CQDSCreature* l_pBehindTheWall = At(16.0f);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pSameSide->m_idSelf, 2.0f, 0), 1);
    EXPECT_EQ(l_pActor->GetIsInUseRange(l_pBehindTheWall->m_idSelf, 2.0f, 0), 0);
}

}  // namespace
}  // namespace qdv::test
