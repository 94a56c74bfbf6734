// The client module's services: area names, the game master's sorted object list, the day phase
// applied to the area, and the hak packs put back on top of the search order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "camerafixture.h"
#include "tavbase/resref.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// Tests reach the module through Module() and check its public fields after each call, so most
// cases need no helper beyond the two below.
class ModuleServicesTest : public CameraFixture {
protected:
    // The names of the list in order, "-" for an empty record.
    std::vector<std::string> Names()
    {
        std::vector<std::string> l_names;
        // The count is the bound, so a null list with count 0 gives an empty result and is never
        // read.
        for (int32_t i = 0; i < Module().m_nDMListCount; ++i) {
            const CTavString& r_sName = Module().m_aDMList[static_cast<size_t>(i)].m_sName;
            l_names.emplace_back(r_sName.IsEmpty() ? "-" : r_sName.CStr());
        }
        return l_names;
    }
    // Returns what the module returns: 1 when the record was stored, 0 when it was dropped. The
    // tag is fixed because the tests vary only id and name.
    int Insert(uint32_t a_oid, const char* a_pName)
    {
        return Module().InsertDMListEntry(a_oid, CTavString(a_pName), CTavString("tag"));
    }
};

TEST_F(ModuleServicesTest, AnAreaTheModuleDoesNotListHasAnEmptyName)
{
    Module().m_aAreas = {{0x124u, CTavString("Hall")}};
    EXPECT_STREQ(Module().GetAreaName(0x124u).CStr(), "Hall");
    EXPECT_TRUE(Module().GetAreaName(0x999u).IsEmpty());
}

TEST_F(ModuleServicesTest, TheGameMastersListSortsByNameAndDropsUnnamedRecords)
{
    Module().ResizeDMList(3);
    EXPECT_EQ(Insert(1, "b"), 1);
    // The unnamed record is refused and also costs a place: of the three asked for, two remain,
    // which is why the list is full after "A".
    EXPECT_EQ(Insert(2, ""), 0);
    EXPECT_EQ(Insert(3, "A"), 1);
    EXPECT_EQ(Module().m_nDMListCount, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "b"})) << "without regard to case";
    // Id 3 came last but stands first, so the whole record moves with its name.
    EXPECT_EQ(Module().m_aDMList[0].m_oidObject, 3u);
    // Full: a name before the others pushes the last out, one after them is dropped.
    EXPECT_EQ(Insert(4, "c"), 0);
    // "a0" falls between "A" and "b", so "b" is pushed out and the count stays at two.
    EXPECT_EQ(Insert(5, "a0"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "a0"}));
}

TEST_F(ModuleServicesTest, ARecordCountTheListCannotHoldLeavesItEmpty)
{
    // Too large, negative and zero must end alike: null list, count 0, and inserts that return 0
    // without writing through the null pointer.
    for (int32_t l_nCount : {1000000000, -1, 0}) {
        SCOPED_TRACE(l_nCount);
        Module().ResizeDMList(l_nCount);
        EXPECT_EQ(Module().m_nDMListCount, 0);
        EXPECT_EQ(Module().m_aDMList, nullptr);
        EXPECT_EQ(Insert(1, "a"), 0) << "no insert touches an absent list";
        EXPECT_EQ(Insert(1, ""), 0);
        EXPECT_EQ(Module().m_nDMListCount, 0);
    }
}

TEST_F(ModuleServicesTest, TheSamePhaseTwiceRelightsButLeavesSkyAndSounds)
{
    CQDCArea& r_area = *Module().GetCurrentArea();
    r_area.m_bDayNightCycle = 1;
    r_area.m_bIsNight = 0;
    Module().SetTimeOfDay(2, 0, 0);
    EXPECT_EQ(r_area.m_bIsNight, 1);
    EXPECT_EQ(r_area.m_nSelectedSky, 3);
    EXPECT_EQ(Module().m_nTimeOfDay, 2);
    // Both results are cleared by hand, so a value seen after the next call can only come from
    // that call.
    r_area.m_bIsNight = 0;
    r_area.m_nSelectedSky = 0;
    Module().SetTimeOfDay(2, 0, 0);
    EXPECT_EQ(r_area.m_bIsNight, 1) << "the lighting again";
    EXPECT_EQ(r_area.m_nSelectedSky, 0) << "no sky change without a change of phase";
    Module().SetTimeOfDay(2, 0, 1);
    EXPECT_EQ(r_area.m_nSelectedSky, 3) << "forced";
}

TEST_F(ModuleServicesTest, ADawnAfterDayStartsTheTransitionWithoutASkyChange)
{
    CQDCArea& r_area = *Module().GetCurrentArea();
    r_area.m_bDayNightCycle = 1;
    // Forced, so the sky is selected even if the module already stands in phase 1.
    Module().SetTimeOfDay(1, 0, 1);
    EXPECT_EQ(r_area.m_nSelectedSky, 1);
    r_area.m_nSelectedSky = 0;
    Module().m_nMinutesPerHour = 2;
    // The hour length must be set before this call, which derives the transition from it: 2
    // minutes give 120 seconds, and 1500 milliseconds give 1.5 seconds elapsed.
    Module().SetTimeOfDay(3, 1500, 0);
    EXPECT_EQ(r_area.m_bIsNight, 1);
    EXPECT_EQ(r_area.m_bDawnRunning, 1);
    EXPECT_EQ(r_area.m_nSelectedSky, 0);
    EXPECT_FLOAT_EQ(Module().m_fTransitionElapsed, 1.5f);
    EXPECT_FLOAT_EQ(Module().m_fTransitionLength, 120.0f);
}

// Adds a resource manager of its own and a temporary install as working directory. Both are
// process-wide state, so the destructor has to undo them.
class HakOrderTest : public ModuleServicesTest {
protected:
    static constexpr uint16_t kTextType = 10;
    HakOrderTest()
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_install.Root());
        // The file name is relative, so the working directory must already be the install's root.
        m_pBase->LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 24);
        g_pTavResMan = m_pResMan.get();
    }
    ~HakOrderTest() override
    {
        // The global only borrows the manager, so it is cleared before the manager is destroyed.
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        std::filesystem::current_path(m_previous);
    }
    // Each pack holds the same resource under the same name and type, so whichever pack answers
    // for it is the one on top.
    void WriteHak(const std::string& a_sName)
    {
        ErfWriter l_writer("ERF ");
        l_writer.Add("rshared", kTextType, a_sName);
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".erf", l_writer.Build()));
    }
    // Gives the name of the table that answers for the shared resource, or an empty string when
    // none does.
    std::string Holder()
    {
        CTavKeyTable* l_pTable = nullptr;
        CKeyTableEntry* l_pEntry = nullptr;
        g_pTavResMan->GetKeyEntry(CResRef("rshared"), kTextType, &l_pTable, &l_pEntry);
        return l_pTable != nullptr ? std::string(l_pTable->m_sName.CStr()) : std::string();
    }

    TempInstall m_install;
    std::filesystem::path m_previous;
    std::unique_ptr<CTavResMan> m_pResMan;
};

TEST_F(HakOrderTest, HaksAreAddedAgainLastFirstSoThatTheFirstListedWins)
{
    for (const char* l_pName : {"a", "b", "c", "d"}) {
        WriteHak(l_pName);
    }
    Module().m_aHaks = {CTavString("a"), CTavString("b"), CTavString("c")};
    for (const CTavString& r_sHak : Module().m_aHaks) {
        ASSERT_NE(g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:") + r_sHak), 0);
    }
    // The pack added last wins, so listing order alone puts c on top. Adding d next buries all
    // three, and the call has to lift them again in the order c, b, a.
    ASSERT_EQ(Holder(), "HAK:c");
    ASSERT_NE(g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:d")), 0);
    EXPECT_EQ(Module().ReapplyHakPacks(), 1);
    EXPECT_EQ(Holder(), "HAK:a");
    // A name that is no plain resource name never becomes a path; the others still go back on top.
    Module().m_aHaks.insert(Module().m_aHaks.begin(), CTavString("../d"));
    ASSERT_NE(g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:d")), 0);
    // The bad name stands first and would be added last, hence on top. It is skipped, and skipping
    // does not count as a failure.
    EXPECT_EQ(Module().ReapplyHakPacks(), 1);
    EXPECT_EQ(Holder(), "HAK:a");
    // A pack that is not loaded stops the re-adding with a failure.
    Module().m_aHaks = {CTavString("a"), CTavString("gone")};
    // The walk starts at the end of the list, so the missing pack is met before a.
    EXPECT_EQ(Module().ReapplyHakPacks(), 0);
    Module().m_aHaks.clear();
    // With no packs listed there is nothing to add, which counts as success.
    EXPECT_EQ(Module().ReapplyHakPacks(), 1);
}

}  // namespace
}  // namespace qdv::test
