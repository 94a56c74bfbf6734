/*
 * Follows resources through their life in the manager: demanded, released into the cache, freed,
 * or read in the background after a request. Hold binds a test object to a name, and with a second
 * argument of 1 it also queues a background request, which moves on only through Update or a
 * demand. Most tests end by comparing available memory with the budget, since a block that is
 * leaked or charged twice shows up there. Flags and counters on the test object tell whether data
 * was read again or served from memory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/memory.h"
#include "testsupport/resfixture.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavpackedfile.h"

namespace qdv::test {
namespace {

class ResManLoadTest : public ResFixture {
protected:
    // Runs per-frame updates until the condition holds; the number of frames, or -1.
    int RunFrames(const std::function<bool()>& a_done)
    {
        // The update comes before the test, so the lowest answer is 1. With the 1 ms pause, 2000
        // rounds give the reader thread about two seconds or more before the wait counts as
        // failed.
        for (int l_nFrame = 1; l_nFrame <= 2000; ++l_nFrame) {
            ResMan().Update();
            if (a_done()) {
                return l_nFrame;
            }
            // Without the pause the loop could use up its frames before the reader thread has had
            // time to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    // Resources of every kind of table: "bifres" in a KEY/BIF set, "ercres" in a hak, and
    // "dirres" in the override folder.
    void AllKinds()
    {
        // The three texts are 8 bytes long each, which the memory figures in later tests depend
        // on.
        WriteKeySet("chitin", "base", {{"bifres", kType2da, "from bif"}});
        WriteArchive("hak/pack.hak", {{"erfres", kType2da, "from erf"}});
        m_install.WriteFile("override/dirres.2da", "from dir");
        ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
        ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:pack"), 1);
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    }

    static bool Loaded(const CRes* a_pRes) { return (a_pRes->m_nStatus & CRes::FLAG_LOADED) != 0; }
};

TEST_F(ResManLoadTest, CachedDataIsServedAgainWithoutARead)
{
    AllKinds();
    for (const char* l_pName : {"bifres", "erfres", "dirres"}) {
        CResTest* l_pRes = Hold(l_pName);
        void* l_pData = l_pRes->Demand();
        ASSERT_NE(l_pData, nullptr) << l_pName;
        EXPECT_EQ(l_pRes->Demand(), l_pData);
        // A release answers the count before it, except that the last one answers 0: two demands
        // give 2 and then 0, not 2 and then 1.
        EXPECT_EQ(l_pRes->Release(), 2);
        EXPECT_EQ(l_pRes->Release(), 0);
        // A cached resource keeps its data and stays flagged as loaded, so FLAG_LOADED alone does
        // not tell that somebody is using it.
        EXPECT_EQ(l_pRes->m_nStatus & (CRes::FLAG_LOADED | CRes::FLAG_CACHED), CRes::FLAG_LOADED | CRes::FLAG_CACHED);
        const int32_t l_nCached = ResMan().GetCacheCount();
        EXPECT_EQ(l_pRes->Demand(), l_pData);
        // A new demand takes the resource out of the cache, so it cannot be freed to make room
        // while in use. The parse count of 1 shows that its data was not processed again.
        EXPECT_EQ(ResMan().GetCacheCount(), l_nCached - 1);
        EXPECT_EQ(l_pRes->m_nParses, 1) << l_pName;
        l_pRes->Release();
    }
}

TEST_F(ResManLoadTest, ReleaseAnswersTheCountBeforeOrMinusOneWhenNotDemanded)
{
    AllKinds();
    CResTest* l_pRes = Hold("dirres");
    // An answer of -1 marks a release without a matching demand, which callers can tell from the 0
    // of a proper last release.
    EXPECT_EQ(l_pRes->Release(), -1);
    EXPECT_EQ(ResMan().Release(nullptr), -1);
    l_pRes->Demand();
    l_pRes->Demand();
    l_pRes->Demand();
    EXPECT_EQ(l_pRes->Release(), 3);
    EXPECT_EQ(l_pRes->GetDemands(), 2);
    EXPECT_EQ(l_pRes->Release(), 2);
    EXPECT_EQ(l_pRes->Release(), 0);
}

TEST_F(ResManLoadTest, DumpWhileDemandedFreesAtTheLastReleaseInsteadOfCaching)
{
    AllKinds();
    CResTest* l_pRes = Hold("bifres");
    ASSERT_NE(l_pRes->Demand(), nullptr);
    // The dump is put off while the demand is open: the text is still readable afterwards, and the
    // last release frees the block instead of caching it.
    l_pRes->Dump();
    EXPECT_EQ(l_pRes->Text(), "from bif");
    EXPECT_EQ(l_pRes->Release(), 0);
    EXPECT_EQ(l_pRes->GetData(), nullptr);
    EXPECT_FALSE(Loaded(l_pRes));
    EXPECT_EQ(l_pRes->m_nReleases, 1);
    EXPECT_EQ(ResMan().GetCacheCount(), 0);
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
}

TEST_F(ResManLoadTest, ABudgetSmallerThanOneResourceStillLoadsAndFreesTheCacheFirst)
{
    m_install.WriteFile("override/a.2da", std::string(150, 'a'));
    m_install.WriteFile("override/b.2da", std::string(150, 'b'));
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    ASSERT_EQ(ResMan().SetTotalAvailableMemory(100), 1);
    CResTest* l_pA = Hold("a");
    CResTest* l_pB = Hold("b");
    ASSERT_NE(l_pA->Demand(), nullptr);
    // The budget is a target and not a hard limit: 100 - 150 leaves -50, and the demand still
    // succeeds.
    EXPECT_EQ(ResMan().GetAvailableMemory(), -50);
    l_pA->Release();
    ASSERT_NE(l_pB->Demand(), nullptr);
    EXPECT_EQ(l_pA->GetData(), nullptr) << "the cached resource made room";
    EXPECT_FALSE(Loaded(l_pA));
    EXPECT_EQ(l_pA->m_nReleases, 1);
    // Freeing "a" gives its 150 bytes back before "b" takes 150, so the figure is -50 again. With
    // both in memory it would be -200.
    EXPECT_EQ(ResMan().GetAvailableMemory(), -50);
    l_pB->Release();
}

TEST_F(ResManLoadTest, CachedObjectsThatNobodyOwnsAreDeletedWhenTheirMemoryIsFreed)
{
    AllKinds();
    CTestHolder<kType2da> l_holder;
    l_holder.SetResRef(CResRef("dirres"));
    EXPECT_EQ(Demanded(l_holder.m_pRes), "from dir");
    // The empty name makes the holder let go. The object now lives only because its data is
    // cached, so freeing the cache must delete it too.
    l_holder.SetResRef(CResRef());
    const int l_nDestroyed = CResTest::s_nDestroyed;
    EXPECT_EQ(ResMan().FreeCachedResources(), 1);
    EXPECT_EQ(CResTest::s_nDestroyed, l_nDestroyed + 1);
    EXPECT_EQ(ResMan().GetCacheCount(), 0);
    CKeyTableEntry* l_pEntry = nullptr;
    // The table entry outlives the object. Its pointer has to be cleared, or the next lookup of
    // the name would reach a deleted object.
    ASSERT_EQ(ResMan().GetKeyEntry(CResRef("dirres"), kType2da, nullptr, &l_pEntry), 1);
    EXPECT_EQ(l_pEntry->m_pRes, nullptr) << "the deleted object left its entry";
}

TEST_F(ResManLoadTest, AFileOfZeroBytesInADirectoryCannotBeDemanded)
{
    m_install.WriteFile("override/empty.2da", "");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    EXPECT_EQ(Demanded(Hold("empty")), "<null>");
}

TEST_F(ResManLoadTest, AParseStepThatRefusesLeavesTheResourceNotLoadedAndItsMemoryFree)
{
    AllKinds();
    CResTest* l_pRes = Hold("erfres");
    l_pRes->m_bRefuse = true;
    EXPECT_EQ(l_pRes->Demand(), nullptr);
    EXPECT_FALSE(Loaded(l_pRes));
    EXPECT_EQ(l_pRes->GetData(), nullptr);
    // A failed demand is not counted, so the caller must not release it.
    EXPECT_EQ(l_pRes->GetDemands(), 0);
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
    EXPECT_NE(Log().find("Resource erfres (type 2017): its data was refused by its parse step"), std::string::npos);
    // A refusal does not stick to the resource: the next demand reads and parses it afresh.
    l_pRes->m_bRefuse = false;
    EXPECT_EQ(Demanded(l_pRes), "from erf");
}

TEST_F(ResManLoadTest, ReadRawCopiesBytesWithoutLoadingAndAnArchiveMustHoldTheWholeSize)
{
    WriteKeySet("chitin", "base", {{"ten", kType2da, "0123456789"}});
    WriteArchive("hak/pack.hak", {{"ten2", kType2da, "0123456789"}});
    m_install.WriteFile("override/ten3.2da", "0123456789");
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:pack"), 1);
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    struct Case {
        const char* m_pName;
        uint32_t m_nSize;
        int m_nAnswer;
        const char* m_pBytes;
    };
    // Asking for 18 of 10 bytes is cut down to 10 for a BIF or a loose file, but fails for an
    // archive. Asking for 4 works in the BIF and in the archive.
    const Case l_cases[] = {
        {"ten", 18, 1, "0123456789"}, {"ten", 4, 1, "0123"},  {"ten2", 18, 0, nullptr},
        {"ten2", 4, 1, "0123"},       {"ten3", 18, 1, "0123456789"},
    };
    for (const Case& l_case : l_cases) {
        CResTest* l_pRes = Hold(l_case.m_pName);
        char l_buffer[32];
        // The zeros end the string for EXPECT_STREQ, because a raw read delivers bytes without a
        // terminator.
        std::memset(l_buffer, 0, sizeof(l_buffer));
        EXPECT_EQ(l_pRes->ReadRaw(l_case.m_nSize, l_buffer), l_case.m_nAnswer) << l_case.m_pName << l_case.m_nSize;
        if (l_case.m_pBytes != nullptr) {
            EXPECT_STREQ(l_buffer, l_case.m_pBytes) << l_case.m_pName;
        }
        EXPECT_FALSE(Loaded(l_pRes));
        EXPECT_EQ(l_pRes->GetData(), nullptr);
    }
}

TEST_F(ResManLoadTest, MemorySizesAreSixtyFourBitAndTheBudgetIsAnEighthWithAFloor)
{
    struct Case {
        int64_t m_nTotal;
        int64_t m_nBudget;
    };
    const int64_t l_nMiB = 1 << 20;
    // An eighth of 64 MiB would be 8 MiB, so the floor of 16 MiB applies; at 128 MiB both agree,
    // and 136 MiB is the first case above it with 17. The larger totals do not fit 32 bits, hence
    // the int64_t before the shift.
    const Case l_cases[] = {
        {64 * l_nMiB, 16 * l_nMiB},         {128 * l_nMiB, 16 * l_nMiB},      {136 * l_nMiB, 17 * l_nMiB},
        {int64_t{3} << 30, 384 * l_nMiB},  {int64_t{64} << 30, int64_t{8} << 30},
    };
    for (const Case& l_case : l_cases) {
        CTavResMan l_resMan(l_case.m_nTotal);
        EXPECT_EQ(l_resMan.GetMemoryBudget(), l_case.m_nBudget) << l_case.m_nTotal;
        EXPECT_EQ(l_resMan.GetAvailableMemory(), l_case.m_nBudget);
    }
    CTavResMan l_machine;
    EXPECT_EQ(static_cast<uint64_t>(l_machine.GetTotalPhysicalMemory()), qdv::os::TotalPhysicalMemory());

    // 8 GiB machine: a budget of 2.5 GiB is accepted, more than the machine has is not.
    EXPECT_EQ(ResMan().SetTotalAvailableMemory(int64_t{5} << 29), 1);
    EXPECT_EQ(ResMan().GetMemoryBudget(), int64_t{5} << 29);
    EXPECT_EQ(ResMan().GetAvailableMemory(), int64_t{5} << 29);
    // The limit itself is allowed: 8 GiB plus one byte is refused, exactly 8 GiB is accepted.
    EXPECT_EQ(ResMan().SetTotalAvailableMemory((int64_t{8} << 30) + 1), 0);
    EXPECT_EQ(ResMan().SetTotalAvailableMemory(int64_t{8} << 30), 1);
}

TEST_F(ResManLoadTest, TheBudgetCannotShrinkBelowWhatIsInUse)
{
    m_install.WriteFile("override/big.2da", std::string(750, 'x'));
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    ASSERT_EQ(ResMan().SetTotalAvailableMemory(1000), 1);
    CResTest* l_pRes = Hold("big");
    ASSERT_NE(l_pRes->Demand(), nullptr);
    // 750 bytes are in use, so 500 is refused and the old budget stays in force with 1000 - 750 =
    // 250 free. A budget of 900 still covers them and leaves 150.
    EXPECT_EQ(ResMan().SetTotalAvailableMemory(500), 0);
    EXPECT_EQ(ResMan().GetMemoryBudget(), 1000);
    EXPECT_EQ(ResMan().GetAvailableMemory(), 250);
    EXPECT_EQ(ResMan().SetTotalAvailableMemory(900), 1);
    EXPECT_EQ(ResMan().GetAvailableMemory(), 150);
    l_pRes->Release();
}

TEST_F(ResManLoadTest, RequestsAreReadInTheBackgroundOneAfterAnotherOverSeveralFrames)
{
    AllKinds();
    CResTest* l_pBif = Hold("bifres", 1);
    CResTest* l_pErf = Hold("erfres", 1);
    CResTest* l_pDir = Hold("dirres", 1);
    EXPECT_EQ(ResMan().GetRequestCount(), 3);

    // The first frame only starts the first read.
    EXPECT_EQ(ResMan().Update(), 1);
    EXPECT_EQ(ResMan().GetCurrentRequest(), l_pBif);
    EXPECT_TRUE(l_pBif->m_nStatus & CRes::FLAG_READING);
    EXPECT_FALSE(Loaded(l_pBif));
    EXPECT_FALSE(l_pErf->m_nStatus & CRes::FLAG_READING);

    // Update has to be called for a finished read to take effect; the loaded flag is not expected
    // from the reader thread alone.
    const int l_nFrames = RunFrames([&] { return Loaded(l_pBif); });
    ASSERT_GT(l_nFrames, 0);
    EXPECT_FALSE(l_pErf->m_nStatus & (CRes::FLAG_READING | CRes::FLAG_LOADED)) << "the next read waits for a frame";
    // One frame can at most start the next read, so two outstanding resources need more than one.
    ASSERT_GT(RunFrames([&] { return Loaded(l_pErf) && Loaded(l_pDir); }), 1);
    EXPECT_EQ(l_pBif->Text(), "from bif");
    EXPECT_EQ(l_pErf->Text(), "from erf");
    EXPECT_EQ(l_pDir->Text(), "from dir");
    for (CResTest* l_pRes : {l_pBif, l_pErf, l_pDir}) {
        EXPECT_EQ(l_pRes->m_nParses, 1);
        EXPECT_EQ(l_pRes->m_nRequests, 0);
        // Background loading does not count as a demand. The data waits in memory and the user
        // still has to demand it before use.
        EXPECT_EQ(l_pRes->GetDemands(), 0);
    }
    EXPECT_EQ(ResMan().GetRequestCount(), 0);
    EXPECT_EQ(ResMan().Update(), 0);
    // Demanding now serves the data already read.
    EXPECT_EQ(Demanded(l_pErf), "from erf");
    EXPECT_EQ(l_pErf->m_nParses, 1);
}

TEST_F(ResManLoadTest, ARequestDemandedMeanwhileIsDroppedWithoutASecondRead)
{
    AllKinds();
    CResTest* l_pFirst = Hold("bifres", 1);
    CResTest* l_pSecond = Hold("dirres", 1);
    // The demand overtakes the queue: it loads "dirres" at once and withdraws its request, leaving
    // just the one for "bifres".
    EXPECT_EQ(Demanded(l_pSecond), "from dir");
    EXPECT_EQ(ResMan().GetRequestCount(), 1);
    ASSERT_GT(RunFrames([&] { return ResMan().GetRequestCount() == 0; }), 0);
    EXPECT_TRUE(Loaded(l_pFirst));
    EXPECT_EQ(l_pSecond->m_nParses, 1);
}

TEST_F(ResManLoadTest, ADemandDuringItsBackgroundReadWaitsForItAndCountsTheDemand)
{
    AllKinds();
    CResTest* l_pRes = Hold("erfres", 1);
    ResMan().Update();
    ASSERT_TRUE(l_pRes->m_nStatus & CRes::FLAG_READING);
    // The demand finishes the read already under way instead of starting another, then clears the
    // current request. The parse count of 1 below confirms that the data was processed once.
    ASSERT_NE(l_pRes->Demand(), nullptr);
    EXPECT_EQ(l_pRes->Text(), "from erf");
    EXPECT_EQ(l_pRes->GetDemands(), 1);
    EXPECT_EQ(ResMan().GetCurrentRequest(), nullptr);
    EXPECT_EQ(ResMan().GetRequestCount(), 0);
    EXPECT_EQ(l_pRes->Release(), 0);
    EXPECT_EQ(l_pRes->m_nParses, 1);
}

TEST_F(ResManLoadTest, WithdrawingTheLastRequestDuringItsReadWaitsAndFreesTheBlock)
{
    AllKinds();
    // The holder sits in a unique_ptr so that it can be destroyed in the middle of the read, which
    // withdraws the request.
    auto l_pHolder = std::make_unique<CTestHolder<kType2da>>();
    l_pHolder->SetResRef(CResRef("bifres"), 1);
    CResTest* l_pRes = l_pHolder->m_pRes;
    CResTest* l_pNext = Hold("dirres", 1);
    ResMan().Update();
    ASSERT_TRUE(l_pRes->m_nStatus & CRes::FLAG_READING);
    l_pHolder.reset();
    EXPECT_EQ(ResMan().GetCurrentRequest(), nullptr);
    // The request for "dirres" survives the withdrawal and is served by the following frames.
    EXPECT_EQ(ResMan().GetRequestCount(), 1);
    ASSERT_GT(RunFrames([&] { return Loaded(l_pNext); }), 0);
    // The withdrawn one was never marked loaded and holds no memory.
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget() - static_cast<int64_t>(l_pNext->GetSize()));
}

TEST_F(ResManLoadTest, RebuildingATableDuringABackgroundReadKeepsItsReaderAliveAndRereadsTheNewCopy)
{
    WriteArchive("hak/pack.hak", {{"x", kType2da, "old!"}});
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:pack"), 1);
    CResTest* l_pRes = Hold("x", 1);
    CTavKeyTable* l_pTable = nullptr;
    ASSERT_EQ(ResMan().GetKeyEntry(CResRef("x"), kType2da, &l_pTable, nullptr), 1);
    // A weak pointer watches the old reader without keeping it alive, so expired() tells when the
    // last real owner has let go.
    std::weak_ptr<CTavPackedFile> l_pOldReader = l_pTable->GetPackedFile(0);
    ResMan().Update();
    ASSERT_TRUE(l_pRes->m_nStatus & CRes::FLAG_READING);

    // The new archive puts "y" in front, so "x" moves to another place. Data taken with the old
    // position would not be "new!".
    WriteArchive("hak/pack.hak", {{"y", kType2da, "filler"}, {"x", kType2da, "new!"}});
    ASSERT_EQ(ResMan().UpdateEncapsulatedResourceFile("HAK:pack"), 1);
    EXPECT_NE(l_pTable->GetPackedFile(0), l_pOldReader.lock());
    EXPECT_FALSE(l_pOldReader.expired()) << "the read in flight still holds the old reader";

    ASSERT_GT(RunFrames([&] { return Loaded(l_pRes); }), 0);
    EXPECT_EQ(l_pRes->Text(), "new!");
    // Once the read is over nothing holds the old reader any more, so it is destroyed with the
    // file it had open.
    EXPECT_TRUE(l_pOldReader.expired());
}

TEST_F(ResManLoadTest, ABackgroundReadThatComesUpShortIsNotMarkedLoaded)
{
    WriteKeySet("chitin", "base", {{"a", kType2da, std::string(64, 'a')}});
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
    // The BIF loses its tail after its table was read.
    std::string l_bif = m_install.ReadFile("data/base.bif");
    // The table still promises 64 bytes but the file ends 10 earlier, so 54 arrive. The parse step
    // must not see such partial data, which the count of 0 checks.
    l_bif.resize(l_bif.size() - 10);
    m_install.WriteFile("data/base.bif", l_bif);
    CResTest* l_pRes = Hold("a", 1);
    ASSERT_GT(RunFrames([&] { return ResMan().GetRequestCount() == 0; }), 0);
    EXPECT_FALSE(Loaded(l_pRes));
    EXPECT_EQ(l_pRes->GetData(), nullptr);
    EXPECT_EQ(l_pRes->m_nParses, 0);
    EXPECT_NE(Log().find("Resource a (type 2017): 54 of 64 bytes arrived in the background"), std::string::npos);
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
    EXPECT_EQ(Demanded(l_pRes), "<null>") << "a synchronous read comes up short as well";
}

TEST_F(ResManLoadTest, ABackgroundReadWhoseParseStepRefusesIsNotMarkedLoaded)
{
    AllKinds();
    CResTest* l_pRes = Hold("dirres", 1);
    // The flag is set before the first Update, so the parse step cannot have run yet.
    l_pRes->m_bRefuse = true;
    // The request leaves the queue even though parsing failed; it is not tried again on later
    // frames.
    ASSERT_GT(RunFrames([&] { return ResMan().GetRequestCount() == 0; }), 0);
    EXPECT_FALSE(Loaded(l_pRes));
    EXPECT_EQ(l_pRes->m_nParses, 1);
    EXPECT_EQ(l_pRes->GetData(), nullptr);
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
}

TEST_F(ResManLoadTest, ARequestWhoseReadCannotStartDoesNotHoldUpTheOthers)
{
    AllKinds();
    m_install.WriteFile("override/gone.2da", "soon gone");
    // The table has to be refreshed while the file exists. Removing it afterwards leaves an entry
    // whose file cannot be opened, which is the failure wanted here.
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    CResTest* l_pGone = Hold("gone", 1);
    CResTest* l_pNext = Hold("erfres", 1);
    std::remove(m_install.Path("override/gone.2da").c_str());
    ASSERT_GT(RunFrames([&] { return Loaded(l_pNext); }), 0);
    EXPECT_FALSE(Loaded(l_pGone));
    // The failed request is dropped as well, so it neither blocks the queue nor is retried.
    EXPECT_EQ(ResMan().GetRequestCount(), 0);
    EXPECT_NE(Log().find("Resource gone (type 2017): OVERRIDE:\\gone cannot be opened"), std::string::npos);
}

TEST_F(ResManLoadTest, DeletingAnObjectWhoseReadIsInFlightWaitsForTheThread)
{
    AllKinds();
    CResTest* l_pRes = new CResTest;
    // The object is created and attached by hand instead of through Hold, so the test itself can
    // delete it during the read.
    ResMan().SetResObject(CResRef("bifres"), kType2da, l_pRes);
    ASSERT_EQ(l_pRes->Request(), 1);
    ResMan().Update();
    ASSERT_TRUE(l_pRes->m_nStatus & CRes::FLAG_READING);
    // The destructor has to wait for the read to end, as the reader thread would otherwise go on
    // using memory that has been given back.
    delete l_pRes;
    EXPECT_EQ(ResMan().GetCurrentRequest(), nullptr);
    EXPECT_EQ(ResMan().GetRequestCount(), 0);
    EXPECT_EQ(ResMan().Update(), 0);
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
    CKeyTableEntry* l_pEntry = nullptr;
    ASSERT_EQ(ResMan().GetKeyEntry(CResRef("bifres"), kType2da, nullptr, &l_pEntry), 1);
    EXPECT_EQ(l_pEntry->m_pRes, nullptr);
}

TEST_F(ResManLoadTest, DumpAllFreesEveryUndemandedResource)
{
    AllKinds();
    for (const char* l_pName : {"bifres", "erfres", "dirres"}) {
        // Each of these ends up in the cache, undemanded. "dirres" is then demanded again, so it
        // is the one resource that DumpAll may not free at once.
        EXPECT_NE(Demanded(Hold(l_pName)), "<null>");
    }
    CResTest* l_pBusy = Hold("dirres");
    ASSERT_NE(l_pBusy->Demand(), nullptr);
    ResMan().DumpAll();
    // The 8 bytes still charged are the text "from dir". Its last release then frees them instead
    // of caching them, because the dump was only put off.
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget() - 8);
    EXPECT_EQ(l_pBusy->Release(), 0);
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
}

}  // namespace
}  // namespace qdv::test
