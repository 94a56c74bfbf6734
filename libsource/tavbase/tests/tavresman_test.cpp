/*
 * Drives the resource manager against a small installation that the tests write to disk and
 * register as KEY tables, directories and archives. Tests ask by name through Exists and
 * GetKeyEntry, or use Hold to get a resource object whose Demand, Release and GetData show which
 * source the bytes came from. Files must be written before their directory is added or updated,
 * because a directory is listed at those moments and not at lookup. The lifetime tests follow
 * reference counts, a counter of destroyed objects and the cache count. The last test needs no
 * installation and checks how file names are split.
 */
#include "tavbase/tavresman.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testsupport/resfixture.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavstringlist.h"

namespace qdv::test {
namespace {

class ResManLookupTest : public ResFixture {
protected:
    // One installation with every kind of source. Each resource name lists the sources that hold
    // it; the bytes of each copy name its source.
    void BuildInstallation()
    {
        // The letters of a name match the kinds of its sources: k for a KEY table, d for a
        // directory, a for an archive. So adk lies in all three kinds, and dd in two directories.
        const std::map<std::string, std::vector<std::string>> l_placement = {
            {"k", {"chitin"}},          {"kk", {"xp1", "chitin"}},        {"dk", {"override", "chitin"}},
            {"ad", {"hak", "override"}}, {"ak", {"hak", "chitin"}},        {"adk", {"hak", "override", "chitin"}},
            {"dd", {"override", "temp"}}, {"aa", {"hak", "hak2"}},         {"d", {"override"}},
        };
        // Turns the placement around, from name to sources into source to resources, which is the
        // form the writers take. The operator[] of the map creates the list when a source is first
        // named.
        std::map<std::string, std::vector<FixtureRes>> l_sources;
        for (const auto& [l_sName, l_where] : l_placement) {
            for (const std::string& l_sSource : l_where) {
                l_sources[l_sSource].push_back({l_sName, kType2da, l_sSource});
            }
        }
        WriteKeySet("chitin", "base", l_sources["chitin"]);
        WriteKeySet("xp1", "xp1", l_sources["xp1"]);
        for (const FixtureRes& l_res : l_sources["override"]) {
            m_install.WriteFile("override/" + l_res.m_sName + ".2da", l_res.m_bytes);
        }
        for (const FixtureRes& l_res : l_sources["temp"]) {
            m_install.WriteFile("temp/" + l_res.m_sName + ".2da", l_res.m_bytes);
        }
        WriteArchive("hak/hak.hak", l_sources["hak"]);
        WriteArchive("hak/hak2.hak", l_sources["hak2"]);
        // Added in an order unlike the search order: the kinds decide, then the age.
        ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:hak"), 1);
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
        // One call names both KEY files. xp1 stands first in the list, and for kk, which both
        // hold, xp1 is the one that wins.
        ASSERT_EQ(ResMan().AddKeyTableFile("HD0:xp1;HD0:chitin"), 1);
        ASSERT_EQ(ResMan().AddResourceDirectory("TEMP:"), 1);
        ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:hak2"), 1);
    }
};

// The expected winners spell out the order: archives before directories before KEY tables. Among
// directories and among archives the one added last wins, so dd comes from temp and aa from hak2.
// For adk, held by all three kinds, the answer is hak with kind 3.
TEST_F(ResManLookupTest, EachPairOfSourcesIsSearchedInPriorityOrder)
{
    BuildInstallation();
    struct Case {
        const char* m_pName;
        const char* m_pWinner;
        int m_nKind;
    };
    const Case l_cases[] = {
        {"k", "chitin", 1},  {"kk", "xp1", 1},    {"dk", "override", 2}, {"ad", "hak", 3}, {"ak", "hak", 3},
        {"adk", "hak", 3},   {"dd", "temp", 2},   {"aa", "hak2", 3},     {"d", "override", 2},
    };
    for (const Case& l_case : l_cases) {
        // Set back to 0 for each case, so a kind left over from the case before can't satisfy the
        // check.
        int l_nKind = 0;
        EXPECT_EQ(ResMan().Exists(CResRef(l_case.m_pName), kType2da, &l_nKind), 1) << l_case.m_pName;
        EXPECT_EQ(l_nKind, l_case.m_nKind) << l_case.m_pName;
        // Lookup and reading are checked apart: Exists reports the kind, while the bytes name the
        // exact source that was read.
        EXPECT_EQ(Demanded(Hold(l_case.m_pName)), l_case.m_pWinner) << l_case.m_pName;
    }
    // The type is part of the key. k exists as a 2da but not as a text. The kind pointer may be
    // null when the caller doesn't need the answer.
    EXPECT_EQ(ResMan().Exists(CResRef("k"), kTypeTxt, nullptr), 0);
    EXPECT_EQ(ResMan().Exists(CResRef("nothing"), kType2da, nullptr), 0);
}

TEST_F(ResManLookupTest, RemovingAnArchiveHandsItsObjectsToTheNextSource)
{
    BuildInstallation();
    CResTest* l_pAd = Hold("ad");
    CResTest* l_pAk = Hold("ak");
    EXPECT_EQ(Demanded(l_pAd), "hak");
    EXPECT_EQ(Demanded(l_pAk), "hak");
    ASSERT_EQ(ResMan().RemoveEncapsulatedResourceFile("HAK:hak"), 1);
    // A second removal finds no such archive and answers 0.
    EXPECT_EQ(ResMan().RemoveEncapsulatedResourceFile("HAK:hak"), 0);
    // The same objects, now attached to the directory and the KEY table, with fresh data.
    EXPECT_EQ(Demanded(l_pAd), "override");
    EXPECT_EQ(Demanded(l_pAk), "chitin");
    // The top two bits of the id give the kind of source, in another numbering than Exists uses: a
    // KEY table is 0 here but 1 there, while a directory is 2 in both.
    EXPECT_EQ(l_pAd->m_nID >> 30, 2u);
    EXPECT_EQ(l_pAk->m_nID >> 30, 0u);
}

TEST_F(ResManLookupTest, AddingADirectoryTakesOverAnAttachedResourceAndItIsReadAgain)
{
    WriteKeySet("chitin", "base", {{"table", kType2da, "from key"}, {"busy", kType2da, "busy key"}});
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
    CResTest* l_pCached = Hold("table");
    CResTest* l_pBusy = Hold("busy");
    EXPECT_EQ(Demanded(l_pCached), "from key");
    // Left demanded on purpose, with no Release yet. This object is in use when the directory
    // arrives, while the other is merely cached.
    ASSERT_NE(l_pBusy->Demand(), nullptr);

    m_install.WriteFile("override/table.2da", "from override");
    m_install.WriteFile("override/busy.2da", "busy override");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);

    // The cached copy went at once; the demanded one keeps its data for its user until released.
    EXPECT_EQ(l_pCached->GetData(), nullptr);
    EXPECT_EQ(l_pCached->m_nID >> 30, 2u);
    EXPECT_EQ(Demanded(l_pCached), "from override");
    EXPECT_EQ(l_pBusy->Text(), "busy key");
    EXPECT_EQ(l_pBusy->Release(), 0);
    // The release throws the old bytes away instead of caching them. If they stayed, the next
    // Demand would hand out the KEY copy although the object is already attached to the directory.
    EXPECT_EQ(l_pBusy->GetData(), nullptr);
    EXPECT_EQ(Demanded(l_pBusy), "busy override");
}

TEST_F(ResManLookupTest, UpdatingADirectoryFindsNewFilesAndRereadsChangedOnes)
{
    m_install.WriteFile("override/a.2da", "old");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    CResTest* l_pA = Hold("a");
    EXPECT_EQ(Demanded(l_pA), "old");
    // Both texts are three bytes long, so the size of the file doesn't give the change away.
    m_install.WriteFile("override/a.2da", "new");
    m_install.WriteFile("override/b.2da", "b");
    // The file is on disk, but the table still has the listing made when the directory was added.
    EXPECT_EQ(ResMan().Exists(CResRef("b"), kType2da, nullptr), 0);
    ASSERT_EQ(ResMan().UpdateResourceDirectory("override:"), 1) << "update matches the name ignoring case";
    EXPECT_EQ(ResMan().Exists(CResRef("b"), kType2da, nullptr), 1);
    EXPECT_EQ(Hold("a"), l_pA) << "the object stays attached";
    EXPECT_EQ(Demanded(l_pA), "new");
    // A directory that was never added can't be updated, and the call answers 0.
    EXPECT_EQ(ResMan().UpdateResourceDirectory("TEMP:"), 0);
}

// Adding compares names exactly, unlike updating, which ignores case. The repeated OVERRIDE:
// therefore rebuilds its table and the count stays 1, while override: becomes a second table over
// the same folder.
TEST_F(ResManLookupTest, AddingAnExistingNameRebuildsWhileANameInOtherCaseAddsAnotherTable)
{
    m_install.WriteFile("override/a.2da", "a");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    EXPECT_EQ(ResMan().GetTableList(CTavKeyTable::KIND_DIRECTORY)->Count(), 1);
    ASSERT_EQ(ResMan().AddResourceDirectory("override:"), 1);
    EXPECT_EQ(ResMan().GetTableList(CTavKeyTable::KIND_DIRECTORY)->Count(), 2);
}

TEST_F(ResManLookupTest, ATableThatIsDisabledIsNotSearched)
{
    m_install.WriteFile("override/a.2da", "a");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    // The list holds one table at this point, so the head position leads to the table just added.
    CTavKeyTable* l_pTable = ResMan().GetTableList(CTavKeyTable::KIND_DIRECTORY)->GetAtPos(
        ResMan().GetTableList(CTavKeyTable::KIND_DIRECTORY)->GetHeadPos());
    // The flag is set straight on the table, without telling the manager, and the next lookup
    // obeys it. It must therefore be tested during the search and not copied when the table is
    // added.
    l_pTable->m_bDisabled = 1;
    EXPECT_EQ(ResMan().Exists(CResRef("a"), kType2da, nullptr), 0);
    l_pTable->m_bDisabled = 0;
    EXPECT_EQ(ResMan().Exists(CResRef("a"), kType2da, nullptr), 1);
}

TEST_F(ResManLookupTest, TheSixtyFourthArchiveIsRefusedAndRenumberingKeepsResourcesReadable)
{
    for (int i = 1; i <= 64; ++i) {
        // Each archive gets one resource of its own, with bytes that name the archive, so a read
        // after renumbering shows at once if it went to the wrong file.
        WriteArchive("hak/h" + std::to_string(i) + ".hak", {{"r" + std::to_string(i), kType2da, "hak" + std::to_string(i)}});
    }
    for (int i = 1; i <= 63; ++i) {
        ASSERT_EQ(ResMan().AddEncapsulatedResourceFile(CTavString(("HAK:h" + std::to_string(i)).c_str())), 1) << i;
    }
    EXPECT_EQ(Log().find("Too many hak packs"), std::string::npos);
    EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:h64"), 0);
    // The refusal is reported in the log as well as by the 0, and the list stays at 63 tables.
    EXPECT_NE(Log().find("Too many hak packs. Reduce the number of hak packs you are using.\n"), std::string::npos);
    EXPECT_EQ(ResMan().GetTableList(CTavKeyTable::KIND_ENCAPSULATED)->Count(), 63);

    // With ten gone, numbers have run out at 63: the rest are renumbered 1..53 and the new one is 54.
    CResTest* l_pLate = Hold("r63");
    EXPECT_EQ(Demanded(l_pLate), "hak63");
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(ResMan().RemoveEncapsulatedResourceFile(CTavString(("HAK:h" + std::to_string(i)).c_str())), 1);
    }
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:h64"), 1);
    CTavKeyTable* l_pTable = nullptr;
    ASSERT_EQ(ResMan().GetKeyEntry(CResRef("r64"), kType2da, &l_pTable, nullptr), 1);
    EXPECT_EQ(l_pTable->GetSequenceNumber(), 54u);
    EXPECT_EQ(Demanded(Hold("r64")), "hak64");
    EXPECT_EQ(Demanded(l_pLate), "hak63");
    // The archive's number takes six bits of the id from bit 14, enough for 0 to 63. h63 had
    // number 63 and, with h1 to h10 gone, gets 63 - 10 = 53. The ids of live objects must follow
    // the renumbering, or this one would keep a number that no archive has any more.
    EXPECT_EQ((l_pLate->m_nID >> 14) & 0x3F, 53u);
    // h11 is the oldest archive left, so this read covers the low end of the new numbers.
    EXPECT_EQ(Demanded(Hold("r11")), "hak11");
}

TEST_F(ResManLookupTest, TwoHoldersShareOneObjectAndItOutlivesTheFirst)
{
    m_install.WriteFile("override/a.2da", "a");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    auto l_pFirst = std::make_unique<CTestHolder<kType2da>>();
    CTestHolder<kType2da> l_second;
    l_pFirst->SetResRef(CResRef("a"));
    // Names ignore case, so A leads to the object already made for a, and its count rises to 2
    // instead of a second object appearing.
    l_second.SetResRef(CResRef("A"));
    ASSERT_NE(l_pFirst->m_pRes, nullptr);
    EXPECT_EQ(l_pFirst->m_pRes, l_second.m_pRes);
    EXPECT_EQ(l_second.m_pRes->m_nRefs, 2u);
    l_pFirst.reset();
    EXPECT_EQ(l_second.m_pRes->m_nRefs, 1u);
    EXPECT_EQ(Demanded(l_second.m_pRes), "a");

    // The same name again changes nothing; the empty name lets go.
    CResTest* l_pHeld = l_second.m_pRes;
    // The second argument asks for a request, but an unchanged name ends the call before that, so
    // m_bRequested stays 0.
    l_second.SetResRef(CResRef("a"), 1);
    EXPECT_EQ(l_second.m_pRes, l_pHeld);
    EXPECT_EQ(l_second.m_bRequested, 0);
    l_second.SetResRef(CResRef());
    EXPECT_EQ(l_second.m_pRes, nullptr);
    EXPECT_EQ(l_pHeld->m_nRefs, 0u);
    EXPECT_EQ(ResMan().GetCacheCount(), 1) << "an object nobody owns waits on the cache list";
}

TEST_F(ResManLookupTest, AHolderOfAMissingNameHoldsAnUnattachedObjectThatCannotBeDemanded)
{
    CResTest* l_pRes = Hold("missing");
    ASSERT_NE(l_pRes, nullptr);
    // All bits set marks an object attached to no source. A demand on it fails and must not be
    // counted, or a later release would be out of balance.
    EXPECT_EQ(l_pRes->m_nID, 0xFFFFFFFFu);
    EXPECT_EQ(l_pRes->Demand(), nullptr);
    EXPECT_EQ(l_pRes->GetDemands(), 0);
}

TEST_F(ResManLookupTest, HoldersThatOutliveTheManagerDeleteTheirObjectAtTheLastLetGo)
{
    // A server object or a sheet can go after the program's manager: the objects its holders
    // own must neither be deleted under them nor be left for nobody.
    m_install.WriteFile("override/a.2da", "a");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    auto l_pFirst = std::make_unique<CTestHolder<kType2da>>();
    auto l_pSecond = std::make_unique<CTestHolder<kType2da>>();
    auto l_pMissing = std::make_unique<CTestHolder<kType2da>>();
    l_pFirst->SetResRef(CResRef("a"), 1);
    l_pSecond->SetResRef(CResRef("a"));
    l_pMissing->SetResRef(CResRef("missing"));
    ASSERT_EQ(Demanded(l_pFirst->m_pRes), "a");  // read, released: on the cache list while owned
    // The counter is static and runs on across tests, so the checks compare against its value at
    // this point.
    const int l_nDestroyed = CResTest::s_nDestroyed;
    m_pResMan.reset();
    // The global must be cleared along with the manager: the holders let go below, and must then
    // see that no manager is there.
    g_pTavResMan = nullptr;
    EXPECT_EQ(CResTest::s_nDestroyed, l_nDestroyed) << "the manager deleted objects that holders own";
    EXPECT_EQ(l_pSecond->m_pRes->m_nRefs, 2u);
    // The key entry is cleared when the manager goes, so the object keeps no pointer into tables
    // that are gone with it.
    EXPECT_EQ(l_pSecond->m_pRes->m_pKeyEntry, nullptr);
    // With a count of 2, the first let go leaves 1 and deletes nothing. The second reaches 0 and
    // deletes, since no cache list is left to take the object.
    l_pFirst.reset();
    EXPECT_EQ(CResTest::s_nDestroyed, l_nDestroyed);
    l_pSecond.reset();
    EXPECT_EQ(CResTest::s_nDestroyed, l_nDestroyed + 1);
    l_pMissing.reset();
    EXPECT_EQ(CResTest::s_nDestroyed, l_nDestroyed + 2);
}

// Compare the named object above, which stays on the cache list at a count of 0 because a later
// holder could find it again. Here the closing brace drops the last owner and the object goes.
TEST_F(ResManLookupTest, AnObjectWhoseNameIsMissingIsDeletedByItsHolderAtOnce)
{
    const int l_nDestroyed = CResTest::s_nDestroyed;
    {
        CTestHolder<kType2da> l_holder;
        l_holder.SetResRef(CResRef("missing"));
        ASSERT_NE(l_holder.m_pRes, nullptr);
    }
    EXPECT_EQ(CResTest::s_nDestroyed, l_nDestroyed + 1);
    EXPECT_EQ(ResMan().GetCacheCount(), 0) << "an object no name leads to has nothing to wait for";
}

TEST_F(ResManLookupTest, ADemandedResourceWhoseLastTableGoesIsOrphanedAndKeepsItsData)
{
    m_install.WriteFile("override/a.2da", "a");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    CResTest* l_pRes = Hold("a");
    ASSERT_NE(l_pRes->Demand(), nullptr);
    ASSERT_EQ(ResMan().RemoveResourceDirectory("OVERRIDE:"), 1);
    // The open demand keeps the bytes alive although no source is left. The flag records that they
    // can't be read a second time.
    EXPECT_TRUE(l_pRes->m_nStatus & CRes::FLAG_ORPHANED);
    EXPECT_EQ(l_pRes->Text(), "a");
    EXPECT_EQ(l_pRes->Release(), 0);
    // Once its cached data is gone it can never be read again.
    while (ResMan().FreeCachedResources()) {
    }
    EXPECT_EQ(l_pRes->Demand(), nullptr);
}

TEST_F(ResManLookupTest, NewNamesCountUpFromTheTrailingDigits)
{
    ErfWriter l_erf("HAK ");
    l_erf.Add("chair008", kType2da, "x");
    l_erf.Add("chair", kType2da, "x");
    m_install.WriteFile("hak/taken.hak", l_erf.Build());
    ErfWriter l_full("HAK ");
    // Takes stool008 up to stool999, padded to three digits as the generated names are, so the
    // search that starts after stool007 finds no gap.
    for (int i = 8; i <= 1000; ++i) {
        l_full.Add("stool" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i), kType2da, "x");
    }
    m_install.WriteFile("hak/full.hak", l_full.Build());
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:taken"), 1);
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:full"), 1);

    struct Case {
        const char* m_pName;
        int m_nFound;
        const char* m_pNew;
    };
    // The number after the trailing digits is tried first, always with three digits: chair007
    // meets the taken chair008 and gets chair009. Names without digits start at 001. A name holds
    // 16 characters, so a 16-letter one is cut to 13 to make room. Numbers beyond 999 can't be
    // written, so chair1234 fails.
    const Case l_cases[] = {
        {"chair007", 1, "chair009"},         {"Chair", 1, "chair001"},           {"table7", 1, "table008"},
        {"abcdefghijklmnop", 1, "abcdefghijklm001"}, {"x12345678901", 0, ""}, {"stool007", 0, ""},
        {"chair1234", 0, ""},                {"", 1, "001"},
    };
    for (const Case& l_case : l_cases) {
        CResRef l_cNew;
        EXPECT_EQ(ResMan().GetNewResRef(CResRef(l_case.m_pName), kType2da, l_cNew), l_case.m_nFound) << l_case.m_pName;
        if (l_case.m_nFound) {
            EXPECT_EQ(l_cNew.GetResRefStr(), CTavString(l_case.m_pNew)) << l_case.m_pName;
        }
    }
}

TEST_F(ResManLookupTest, NamesOfATypeAreListedOnceInAscendingOrder)
{
    BuildInstallation();
    m_install.WriteFile("override/zz.txt", "other type");
    // The caller owns the list that comes back, hence the unique_ptr.
    std::unique_ptr<CTavStringList> l_pAll(ResMan().GetResourceNamesOfType(kType2da, 0));
    ASSERT_NE(l_pAll, nullptr);
    std::string l_sJoined;
    for (int i = 0; i < l_pAll->GetCount(); ++i) {
        l_sJoined += std::string(l_pAll->GetString(i)->CStr()) + " ";
    }
    EXPECT_EQ(l_sJoined, "aa ad adk ak d dd dk k kk ");
    std::unique_ptr<CTavStringList> l_pArchives(ResMan().GetResourceNamesOfType(kType2da, 1));
    ASSERT_NE(l_pArchives, nullptr);
    // The four are aa, ad, adk and ak. The second argument of 1 limits the listing to archives.
    EXPECT_EQ(l_pArchives->GetCount(), 4);
    // When no name has the type, the answer is null and not an empty list.
    EXPECT_EQ(ResMan().GetResourceNamesOfType(kTypeNcs, 0), nullptr);
    // The resource stands for the table it is attached to. dd is attached to temp, the winner
    // among its sources.
    std::unique_ptr<CTavStringList> l_pInTable(ResMan().GetResourceNamesOfTypeInTable(kType2da, Hold("dd")));
    ASSERT_NE(l_pInTable, nullptr);
    EXPECT_EQ(l_pInTable->GetCount(), 1) << "the temp folder holds only dd";
}

TEST(ResManNames, FileNamesGiveNamesAndTypes)
{
    CTavBase l_base;
    // The type lookup goes through this global. It points at a local, so it is cleared before the
    // test ends.
    g_pTavBase = &l_base;
    struct Case {
        const char* m_pFile;
        const char* m_pName;
        uint16_t m_nType;
    };
    // The split is at the last dot, so a.b.c gives a.b and an unknown type. Without a dot the name
    // is empty. Names are lower-cased and cut to 16 characters, and three characters of the
    // extension count, so 2dax passes as 2da.
    const Case l_cases[] = {
        {"table.2da", "table", 2017}, {"a.b.c", "a.b", 0xFFFF},  {"noext", "", 0xFFFF},
        {".2da", "", 2017},           {"Script.NCS", "script", 2010},
        {"abcdefghijklmnopqrst.2da", "abcdefghijklmnop", 2017}, {"x.2dax", "x", 2017},
    };
    for (const Case& l_case : l_cases) {
        // Starts with a text, so that an empty result proves the call cleared the name.
        CResRef l_cName("junk");
        CTavResMan::ResRefFromFileName(l_cName, l_case.m_pFile);
        EXPECT_EQ(l_cName.GetResRefStr(), CTavString(l_case.m_pName)) << l_case.m_pFile;
        EXPECT_EQ(CTavResMan::TypeFromFileName(l_case.m_pFile), l_case.m_nType) << l_case.m_pFile;
    }
    g_pTavBase = nullptr;
}

}  // namespace
}  // namespace qdv::test
