/*
 * Loads archives written into a temporary install and checks which resources the hak list reports,
 * how it merges them across archives and which files it refuses. Names go to LoadHaks, which opens
 * each hak in the given order and returns the ones it could not use; lookups and the merged
 * resource list then work on what was read. The fixture supplies a talk table and replaces the
 * warning dialog's runner, so dialogs answer themselves. A parameterised group damages an
 * archive's bytes and expects it to be refused, both from memory and from disk.
 */
#include "qdtoolset/qdthakpaklist.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "qdtoolset/progress.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/warning.h"
#include "tavbase/erffile.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace hakpaklist_test {

constexpr uint16_t kUtc = 2027;

// Stands in for the user in front of the warning dialog. Run is a static function without an
// object, so its counter and its answer are static too, and SetUp resets them for each test.
struct Warnings {
    static inline int s_nShown = 0;
    static inline bool s_bNeverAgain = false;
    static int Run(TdlgWarning& r_dialog)
    {
        ++s_nShown;
        r_dialog.xbNoDisplay->setChecked(s_bNeverAgain);
        // exec blocks in its own event loop, so the click has to be queued beforehand. It fires
        // once that loop runs; without it the test would wait forever.
        QTimer::singleShot(0, r_dialog.bOk, [&r_dialog] { r_dialog.bOk->click(); });
        return r_dialog.exec();
    }
};

class HakPakListTest : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // Qt needs an application object before the first widget is created, and the progress and
        // warning dialogs are widgets.
        qdv::test::EnsureToolsetApplication();
        // Entry 40561 holds the separator placed between hak names, which later shows up in
        // "second > first". The file has to be written before the table is opened.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, {{40561, " > "}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        m_previousRunner = SetWarningRunner(&Warnings::Run);
        Warnings::s_nShown = 0;
        Warnings::s_bNeverAgain = false;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the runner and the talk table go before the base fixture does.
        SetWarningRunner(m_previousRunner);
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    void WriteHak(const std::string& a_sName, const qdv::test::ErfWriter& a_hak)
    {
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".hak", a_hak.Build()));
    }

    static CTavString HakPath(const char* a_pName)
    {
        // TQDHakPak is given a full path, while LoadHaks takes bare names.
        return g_pTavBase->m_pAliases->GetAliasPath("HAK") + a_pName + ".hak";
    }

    std::unique_ptr<CTlkTable> m_pTable;
    TWarningRunner m_previousRunner = nullptr;
};

TEST_F(HakPakListTest, AResourceTwoHaksHoldIsOneResourceNamingBothInLoadOrder)
{
    qdv::test::ErfWriter l_first;
    l_first.Add("x", kUtc, "a");
    l_first.Add("X", kUtc, "duplicate by case");
    l_first.Add("x", 2025, "other type");
    WriteHak("first", l_first);
    qdv::test::ErfWriter l_second;
    l_second.Add("x", kUtc, "b");
    WriteHak("second", l_second);

    TQDHakPakList l_list;
    std::vector<CTavString> l_refused;
    // The order given here is the load order, so "second" is Haks[0] and "first" is Haks[1].
    // "../hak/first" points at a file that exists, yet it is refused just like the missing one.
    l_list.LoadHaks({"second", "first", "missing", "../hak/first"}, nullptr, &l_refused);
    ASSERT_EQ(l_list.HakCount(), 2);
    ASSERT_EQ(l_refused.size(), 2u);
    EXPECT_STREQ(l_refused[0].CStr(), "missing");
    EXPECT_EQ(l_list.Haks[1]->Count(), 2) << "\"X\" and \"x\" of one type are one resource";
    EXPECT_TRUE(l_list.Contains(CTavString("X"), kUtc));
    EXPECT_TRUE(l_list.Contains(CResRef("x"), 2025));
    EXPECT_FALSE(l_list.Contains(CTavString("x"), 2026));
    // Duplicates within a hak count once but those across haks do not: one from "second" plus two
    // from "first" make 3.
    EXPECT_EQ(l_list.TotalCount(), 3);

    std::unique_ptr<TQDHakPakResourceList> l_pResources = l_list.BuildResourceList();
    // The merged list has one entry for each name and type: x of type 2025 from one hak, and x of
    // type kUtc shared by both.
    ASSERT_EQ(l_pResources->Count(), 2);
    EXPECT_EQ(l_pResources->Get(0)->Type, 2025u) << "on equal names the smaller type comes first";
    const TQDHakPakResource* l_pShared = l_pResources->Get(1);
    EXPECT_EQ(l_pShared->HakCount(), 2);
    EXPECT_STREQ(l_pShared->HakNames().CStr(), "second > first");
    EXPECT_EQ(l_pResources->Get(2), nullptr);
    EXPECT_EQ(l_pResources->Get(-1), nullptr);

    // A hak added later is found at the next lookup.
    qdv::test::ErfWriter l_third;
    l_third.Add("late", kUtc, "c");
    WriteHak("third", l_third);
    l_list.LoadHaks({"third"}, nullptr);
    EXPECT_TRUE(l_list.Contains(CTavString("late"), kUtc));
    l_list.Clear();
    EXPECT_FALSE(l_list.Contains(CTavString("late"), kUtc));
}

TEST_F(HakPakListTest, ASixteenCharacterKeyNameIsReadWhole)
{
    qdv::test::ErfWriter l_hak;
    // Sixteen characters fill the name field of an ERF key completely, leaving no room for a
    // terminating zero, so the reader must stop by length.
    l_hak.Add("abcdefghijklmnop", kUtc, "");
    WriteHak("long", l_hak);
    TQDHakPak l_pak(HakPath("long"), nullptr);
    ASSERT_TRUE(l_pak.IsRead());
    EXPECT_STREQ(l_pak.Name.CStr(), "long");
    ASSERT_EQ(l_pak.Count(), 1);
    EXPECT_STREQ(l_pak.Resources[0].m_sName.CStr(), "abcdefghijklmnop");
}

TEST_F(HakPakListTest, TheProgressBarStepsAHundredTimesAtMost)
{
    // Up to 100 entries the bar moves once for each; above that the steps are spread out, so 1000
    // entries give one step for every ten.
    for (const auto& [l_nEntries, l_nSteps] : {std::pair{50, 50}, std::pair{1000, 100}, std::pair{1, 1}}) {
        qdv::test::ErfWriter l_hak;
        for (int l_n = 0; l_n < l_nEntries; ++l_n) {
            l_hak.Add("r" + std::to_string(l_n), kUtc, "");
        }
        WriteHak("counted", l_hak);
        TdlgProgress l_progress(nullptr, true);
        TQDHakPak l_pak(HakPath("counted"), &l_progress);
        ASSERT_EQ(l_pak.Count(), l_nEntries);
        EXPECT_EQ(l_progress.TaskPosition(), l_nSteps) << l_nEntries;
        EXPECT_EQ(l_progress.lProgress->text().toStdString(), "counted");
    }
}

TEST_F(HakPakListTest, TheWarningShowsOnlyWhileItsOptionIsOn)
{
    qdv::test::ErfWriter l_hak;
    l_hak.Add("hakshield", 2025, "");
    WriteHak("extras", l_hak);
    TQDHakPakList l_list;
    l_list.LoadHaks({"extras"}, nullptr);

    // A resource that no hak holds is answered without a dialog.
    EXPECT_FALSE(l_list.ContainsWithWarning(CTavString("other"), 2025));
    EXPECT_EQ(Warnings::s_nShown, 0);
    g_pQDTOptions->ResourceInHak = 1;
    Warnings::s_bNeverAgain = true;
    EXPECT_TRUE(l_list.ContainsWithWarning(CResRef("hakshield"), 2025));
    EXPECT_EQ(Warnings::s_nShown, 1);
    EXPECT_EQ(g_pQDTOptions->ResourceInHak, 0) << "the do-not-show-again box switches it off";
    // The option silences only the dialog: the answer is still true while the count of shown
    // warnings stays at 1.
    EXPECT_TRUE(l_list.ContainsWithWarning(CTavString("hakshield"), 2025));
    EXPECT_EQ(Warnings::s_nShown, 1);
}

// Damaged haks are refused without reading past their end.
struct DamagedHak {
    const char* m_pName;
    // 0 means that no field is overwritten, so the first four bytes cannot be chosen as a target.
    size_t m_nAt;      // header field to overwrite
    uint32_t m_nValue;
    size_t m_nCutTo;   // 0: keep the whole file
};

// googletest finds this by its name and prints the case's name on failure instead of the raw bytes
// of the struct.
void PrintTo(const DamagedHak& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class HakPakListDamageTest : public HakPakListTest, public ::testing::WithParamInterface<DamagedHak> {};

TEST_P(HakPakListDamageTest, AHakWhoseKeyListDoesNotFitIsRefused)
{
    qdv::test::ErfWriter l_hak;
    l_hak.Add("one", kUtc, "1");
    l_hak.Add("two", kUtc, "2");
    std::string l_bytes = l_hak.Build();
    if (GetParam().m_nAt != 0) {
        for (int l_n = 0; l_n < 4; ++l_n) {
            // Header numbers are stored low byte first, so 0x0AAAAAAA is written as AA AA AA 0A.
            l_bytes[GetParam().m_nAt + l_n] = static_cast<char>(GetParam().m_nValue >> (8 * l_n));
        }
    }
    if (GetParam().m_nCutTo != 0) {
        l_bytes.resize(GetParam().m_nCutTo);
    }
    TERFMemoryInput l_input(l_bytes.data(), l_bytes.size());
    TQDHakPak l_pak(CTavString(""), nullptr);
    // The damaged bytes are first read straight from memory, where the input ends exactly at their
    // size; the same bytes then go through a file and LoadHaks.
    EXPECT_FALSE(l_pak.ReadKeys(l_input, nullptr));
    EXPECT_EQ(l_pak.Count(), 0);

    ASSERT_TRUE(m_install.WriteFile("hak/bad.hak", l_bytes));
    TQDHakPakList l_list;
    std::vector<CTavString> l_refused;
    l_list.LoadHaks({"bad"}, nullptr, &l_refused);
    EXPECT_EQ(l_list.HakCount(), 0);
    EXPECT_EQ(l_refused.size(), 1u);
}

// The two large values sit close to the 32-bit limit. An ERF key takes 24 bytes, so two keys
// starting at 0xFFFFFFF0 would end at 0x20 if the sum were kept in 32 bits, and 0x0AAAAAAA keys
// alone need 0xFFFFFFF0 bytes. A bounds check that wraps would therefore accept both.
INSTANTIATE_TEST_SUITE_P(Cases, HakPakListDamageTest,
                         ::testing::Values(DamagedHak{"CountPastTheEnd", 16, 0x0AAAAAAAu, 0},
                                           DamagedHak{"KeyListPastTheEnd", 24, 0xFFFFFFF0u, 0},
                                           DamagedHak{"HeaderCutShort", 0, 0, 100},
                                           DamagedHak{"KeyListCutShort", 0, 0, 160 + 30}),
                         [](const ::testing::TestParamInfo<DamagedHak>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace hakpaklist_test
