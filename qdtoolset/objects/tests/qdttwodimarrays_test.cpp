/*
 * Checks the cache of rule tables by writing small 2DA files into the work folder and loading
 * them. The fixture takes the table names from the cache itself and writes a file for each, so a
 * test only leaves out or overwrites the table it is about. Three tests use a local cache to check
 * load order, what remains after a failure and how saving throw tables are found. The last one
 * goes through the global create, rebuild and destroy calls, which work with the process-wide
 * SkillCount.
 */
#include <gtest/gtest.h>

#include <string>

#include "qdtoolset/qdttwodimarrays.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Saves SkillCount before a test and puts it back afterwards, because a rebuild overwrites this
// global.
class ToolsetTwoDimArrays : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        m_nSkillCount = SkillCount;
    }
    void TearDown() override
    {
        // Runs before the base teardown, and also when a test made no global cache or stopped
        // early at a failed ASSERT.
        DestroyTwoDimArrays();
        SkillCount = m_nSkillCount;
        ToolsetFixture::TearDown();
    }

    // Every cached table as a one-row table, except those given otherwise or left out.
    void WriteTables(const char* a_pSkip = nullptr)
    {
        for (int l_nTable = 0; l_nTable < TTwoDimArrays::TableCount; ++l_nTable) {
            const std::string l_sName = TTwoDimArrays::TableName(static_cast<TTwoDimArrays::Table>(l_nTable));
            // The name to skip is given without extension. It has no effect on classes, skills and
            // the saving throw tables, which are written below in any case.
            if (a_pSkip != nullptr && l_sName == a_pSkip) {
                continue;
            }
            if (l_sName == "classes" || l_sName == "skills") {
                continue;
            }
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(WriteWorkFile(l_sName + ".2da", "2DA V2.0\n\n   Label\n0  " + l_sName + "\n"));
        }
        ASSERT_TRUE(WriteWorkFile("classes.2da", "2DA V2.0\n\n   Label   SavingThrowTable\n"
                                                 "0  Fighter CLS_SAVTHR_FIGHT\n"
                                                 "1  Monk    ****\n"
                                                 "2  Barb    cls_savthr_fight\n"
                                                 "3  Wizard  CLS_SAVTHR_WIZ\n"));
        ASSERT_TRUE(WriteWorkFile("skills.2da", "2DA V2.0\n\n   Label\n0  A\n1  B\n2  C\n"));
        // The file name is in small letters while classes.2da uses capitals, so the load must
        // ignore case.
        ASSERT_TRUE(WriteWorkFile("cls_savthr_fight.2da", "2DA V2.0\n\n   Level FortSave\n0  1 2\n"));
        ASSERT_TRUE(WriteWorkFile("cls_savthr_wiz.2da", "2DA V2.0\n\n   Level FortSave\n0  1 0\n"));
    }

    int32_t m_nSkillCount = 0;
};

TEST_F(ToolsetTwoDimArrays, SavingThrowTablesAreDistinctInFirstOrderAndFoundInAnyCase)
{
    WriteTables();
    TTwoDimArrays l_cache;
    ASSERT_EQ(l_cache.Load(), 1);
    // The empty cell of "Monk" adds nothing; "Barb" names the fighter's table in other letters.
    ASSERT_EQ(l_cache.GetSavingThrowNames().size(), 2U);
    EXPECT_STREQ(l_cache.GetSavingThrowNames()[0].CStr(), "CLS_SAVTHR_FIGHT");
    EXPECT_STREQ(l_cache.GetSavingThrowNames()[1].CStr(), "CLS_SAVTHR_WIZ");
    C2DA* l_pFighter = l_cache.GetSavingThrowTable(CTavString("cls_SavThr_Fight"));
    ASSERT_NE(l_pFighter, nullptr);
    // The same pointer for both spellings shows that there is one object and not one for each way
    // of writing it.
    EXPECT_EQ(l_pFighter, l_cache.GetSavingThrowTable(CTavString("CLS_SAVTHR_FIGHT")));
    int32_t l_nSave = 0;
    EXPECT_EQ(l_pFighter->GetINTEntry(0, CTavString("FortSave"), l_nSave), 1);
    EXPECT_EQ(l_nSave, 2);
    EXPECT_EQ(l_cache.GetSavingThrowTable(CTavString("cls_savthr_monk")), nullptr);

    EXPECT_EQ(l_cache.Get(TTwoDimArrays::Skills).m_nNumRows, 3);
    // Unload frees the contents and keeps the objects.
    EXPECT_EQ(l_cache.Unload(), 1);
    EXPECT_TRUE(l_cache.IsPresent(TTwoDimArrays::Skills));
    EXPECT_EQ(l_cache.Get(TTwoDimArrays::Skills).m_nNumRows, 0);
    // The saving throw table is still found by its name after Unload, with no rows left.
    EXPECT_EQ(l_cache.GetSavingThrowTable(CTavString("cls_savthr_wiz"))->m_nNumRows, 0);
}

TEST_F(ToolsetTwoDimArrays, AMissingTableStopsTheLoadAndTheRestAnswerAsEmpty)
{
    WriteTables("visualeffects");
    TTwoDimArrays l_cache;
    EXPECT_EQ(l_cache.Load(), 0);
    EXPECT_EQ(l_cache.Get(TTwoDimArrays::SurfaceMat).m_nNumRows, 1) << "tables before the failure work";
    EXPECT_TRUE(l_cache.IsPresent(TTwoDimArrays::VisualEffects)) << "the failed table stays, empty";
    EXPECT_EQ(l_cache.Get(TTwoDimArrays::VisualEffects).m_nNumRows, 0);
    // Tables from CAPart on are not reached once visualeffects fails, so they have no object.
    for (int l_nTable = TTwoDimArrays::CAPart; l_nTable < TTwoDimArrays::TableCount; ++l_nTable) {
        const auto l_eTable = static_cast<TTwoDimArrays::Table>(l_nTable);
        EXPECT_FALSE(l_cache.IsPresent(l_eTable)) << TTwoDimArrays::TableName(l_eTable);
        // Starting at 7 shows that a failed read sets the value to 0 and does not leave it alone.
        int32_t l_nValue = 7;
        EXPECT_EQ(l_cache.Get(l_eTable).GetINTEntry(0, CTavString("Label"), l_nValue), 0);
        EXPECT_EQ(l_nValue, 0);
    }
    EXPECT_TRUE(l_cache.GetSavingThrowNames().empty());
    EXPECT_EQ(l_cache.GetSavingThrowTable(CTavString("CLS_SAVTHR_FIGHT")), nullptr);
}

TEST_F(ToolsetTwoDimArrays, AMissingSavingThrowTableFailsTheLoadAfterSpells)
{
    WriteTables();
    ASSERT_TRUE(WriteWorkFile("classes.2da", "2DA V2.0\n\n   Label   SavingThrowTable\n0  Rogue CLS_SAVTHR_ROG\n"));
    TTwoDimArrays l_cache;
    EXPECT_EQ(l_cache.Load(), 0);
    EXPECT_TRUE(l_cache.IsPresent(TTwoDimArrays::Spells));
    EXPECT_FALSE(l_cache.IsPresent(TTwoDimArrays::FractionalCR));
}

TEST_F(ToolsetTwoDimArrays, OnlyTheRebuildSetsTheSkillCount)
{
    WriteTables();
    // Differs from the three rows of skills.2da, so a change made by CreateTwoDimArrays would
    // show.
    SkillCount = 23;
    CreateTwoDimArrays();
    ASSERT_NE(TwoDimArrays, nullptr);
    EXPECT_EQ(SkillCount, 23);
    bool l_bRebuilt = false;
    RebuildTwoDimArrays([&] {
        l_bRebuilt = TwoDimArrays == nullptr;  // the old cache is gone before the search order changes
    });
    EXPECT_TRUE(l_bRebuilt);
    EXPECT_EQ(SkillCount, 3);
    EXPECT_EQ(CachedTable(TTwoDimArrays::Classes).m_nNumRows, 4);
    // A skills table without rows leaves the count, so that saved creatures keep their skills.
    ASSERT_TRUE(WriteWorkFile("skills.2da", "2DA V2.0\n\n   Label\n"));
    // The rescan runs inside the callback, between the end of the old cache and the load of the
    // new one.
    RebuildTwoDimArrays([this] { RescanWorkFolder(); });
    EXPECT_EQ(CachedTable(TTwoDimArrays::Skills).m_nNumRows, 0);
    EXPECT_EQ(SkillCount, 3);
    DestroyTwoDimArrays();
    EXPECT_EQ(TwoDimArrays, nullptr);
    // Without a global cache CachedTable still answers, with a table that has no rows.
    EXPECT_EQ(CachedTable(TTwoDimArrays::Classes).m_nNumRows, 0);
}

}  // namespace
