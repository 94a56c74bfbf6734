// Texture packs by quality with their budgets, and the patch archives above them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientfixture.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/texturebudget.h"
#include "tavbase/resref.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"

namespace qdv::test {
namespace {

// Used both for writing the archives and for looking a resource up; with two different types Has
// would not find what WriteArchive stored.
constexpr uint16_t kTextType = 10;
// The order in which Slots reads the renderer's slots, chosen to match the expected lists: base
// tiles, textures and GUI, then GUI before textures for XP1 (5, 4) and for XP2 (8, 7). Changing it
// means reordering those lists.
constexpr int kSlotOrder[] = {0, 1, 2, 5, 4, 8, 7};

// Adds what the texture tests share: small archives to load, a look at the slots, and an error log
// that lands in the temporary installation, where a test can read it.
class TexturePackTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // The budget is global, so it is reset before a test and after it; otherwise one test's
        // quality would show in the next.
        ResetTextureBudget();
    }
    void TearDown() override
    {
        // The client goes down before the log path is put back, so messages written while it shuts
        // down still land in the temporary installation.
        ClientTest::TearDown();
        SetLumErrorLogPath("LM_ERROR.LOG");
        ResetTextureBudget();
    }
    // An archive holding one text resource of the given name.
    void WriteArchive(const std::string& a_sPath, const std::string& a_sResource)
    {
        ErfWriter l_writer("ERF ");
        l_writer.Add(a_sResource, kTextType, "x");
        ASSERT_TRUE(m_install.WriteFile(a_sPath, l_writer.Build()));
    }
    bool Has(const char* a_pResource) { return g_pTavResMan->Exists(CResRef(a_pResource), kTextType, nullptr) != 0; }
    std::vector<std::string> Slots()
    {
        std::vector<std::string> l_names;
        for (int l_nSlot : kSlotOrder) {
            l_names.emplace_back(Program().m_pLumarinInterface->GetTexturePack(l_nSlot).CStr());
        }
        return l_names;
    }
    std::string Log() { return m_install.ReadFile("LM_ERROR.LOG"); }
};

TEST_F(TexturePackTest, EachQualityFillsTheSevenSlotsAndSetsItsBudget)
{
    // The resource in an archive is the pack's name with an "r" in front, so Has can tell which
    // packs are loaded. There is no Textures_Tpb: quality 2 takes its tiles from the b pack but
    // its textures from the a pack.
    const char* const l_apPacks[] = {"Tiles_Tpa", "Tiles_Tpb", "Tiles_Tpc", "Textures_Tpa", "Textures_Tpc",
                                     "GUI_32bit", "XP1_GUI", "xp1_tex_tpa", "xp1_tex_tpb", "xp1_tex_tpc",
                                     "XP2_GUI", "xp2_tex_tpa", "xp2_tex_tpb", "xp2_tex_tpc"};
    for (const char* l_pPack : l_apPacks) {
        WriteArchive(std::string("texturepacks/") + l_pPack + ".erf", std::string("r") + l_pPack);
    }
    ASSERT_TRUE(StartClient());
    // The budgets are 14, 30 and 52 MB for qualities 1 to 3, such as 30 * 1048576 = 31457280.
    // Quality 0 has no packs and shares the 14 MB of quality 1. It comes last so that there are
    // filled slots for it to empty.
    const struct {
        uint8_t m_nQuality;
        std::vector<std::string> m_slots;
        int32_t m_nBudget;
    } kCases[] = {
        {1,
         {"TEXTUREPACKS:Tiles_Tpc", "TEXTUREPACKS:Textures_Tpc", "TEXTUREPACKS:GUI_32bit", "TEXTUREPACKS:XP1_GUI",
          "TEXTUREPACKS:xp1_tex_tpc", "TEXTUREPACKS:XP2_GUI", "TEXTUREPACKS:xp2_tex_tpc"},
         14680064},
        {2,
         {"TEXTUREPACKS:Tiles_Tpb", "TEXTUREPACKS:Textures_Tpa", "TEXTUREPACKS:GUI_32bit", "TEXTUREPACKS:XP1_GUI",
          "TEXTUREPACKS:xp1_tex_tpb", "TEXTUREPACKS:XP2_GUI", "TEXTUREPACKS:xp2_tex_tpb"},
         31457280},
        {3,
         {"TEXTUREPACKS:Tiles_Tpa", "TEXTUREPACKS:Textures_Tpa", "TEXTUREPACKS:GUI_32bit", "TEXTUREPACKS:XP1_GUI",
          "TEXTUREPACKS:xp1_tex_tpa", "TEXTUREPACKS:XP2_GUI", "TEXTUREPACKS:xp2_tex_tpa"},
         54525952},
        {0, std::vector<std::string>(7, ""), 14680064},
    };
    for (const auto& l_case : kCases) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(l_case.m_nQuality));
        EXPECT_EQ(App().SetTexturePack(l_case.m_nQuality, 0), 1);
        EXPECT_EQ(App().GetTexturePack(), l_case.m_nQuality);
        EXPECT_EQ(Slots(), l_case.m_slots);
        EXPECT_EQ(GetTextureMemoryBudget(), l_case.m_nBudget);
    }
    EXPECT_TRUE(Has("rTiles_Tpb") == false) << "the packs of an earlier quality are gone";

    // Above 3: the slots empty, the budget stays, the answer is 0.
    ASSERT_EQ(App().SetTexturePack(3, 0), 1);
    EXPECT_TRUE(Has("rTiles_Tpa"));
    // A refused quality still takes the old packs away, so a caller that gets 0 is left without
    // texture packs.
    EXPECT_EQ(App().SetTexturePack(4, 0), 0);
    EXPECT_EQ(Slots(), std::vector<std::string>(7, ""));
    // Still the 52 MB set by quality 3 just before.
    EXPECT_EQ(GetTextureMemoryBudget(), 54525952);
    EXPECT_FALSE(Has("rTiles_Tpa"));
}

TEST_F(TexturePackTest, TheQualityInUseReloadsNothing)
{
    ASSERT_TRUE(StartClient());
    ASSERT_EQ(App().SetTexturePack(2, 0), 1);
    WriteArchive("patch/late.erf", "rlate");
    ASSERT_TRUE(WriteIni("qdvpatch.ini", "[Patch]\nPatchFile000=late\n"));
    // Asks for a reload, but quality 2 is already in use and the call returns early with 1, so the
    // patch written since then is not picked up.
    EXPECT_EQ(App().SetTexturePack(2, 1), 1);
    EXPECT_FALSE(Has("rlate"));
    // A new quality with reload puts the patch on top.
    App().SetTexturePack(1, 1);
    EXPECT_TRUE(Has("rlate"));
}

TEST_F(TexturePackTest, PatchListEndsAtTheFirstMissingKey)
{
    WriteArchive("patch/one.erf", "rone");
    WriteArchive("patch/two.erf", "rtwo");
    ASSERT_TRUE(StartClient());
    // The ini is written after the start, which works because LoadPatchFiles reads it when called.
    // The numbering has to begin at 000; a list starting at 001 counts as empty, and that is a
    // success.
    ASSERT_TRUE(WriteIni("qdvpatch.ini", "[Patch]\nPatchFile001=one\n"));
    EXPECT_EQ(App().LoadPatchFiles(0), 1);
    EXPECT_FALSE(Has("rone")) << "no PatchFile000, no list";

    // 000 and 001 are read, the gap at 002 ends the list, and 003 is not reached.
    ASSERT_TRUE(WriteIni("qdvpatch.ini", "[Patch]\nPatchFile000=one\nPatchFile001=two\nPatchFile003=two\n"));
    EXPECT_EQ(App().LoadPatchFiles(0), 1);
    EXPECT_TRUE(Has("rone"));
    EXPECT_TRUE(Has("rtwo"));
    EXPECT_EQ(App().LoadPatchFiles(1), 1) << "added ones are removed and added again";
    EXPECT_TRUE(Has("rtwo"));
}

TEST_F(TexturePackTest, OnlyPlainNamesOfExistingArchivesAreAdded)
{
    WriteArchive("patch/good.erf", "rgood");
    WriteArchive("hak/elsewhere.erf", "relse");
    ASSERT_TRUE(StartClient());
    // One name without an archive, then an alias and two relative paths. The file they lead to
    // does exist in the hak folder, so these are refused for their form and not because nothing is
    // there.
    ASSERT_TRUE(WriteIni("qdvpatch.ini", "[Patch]\nPatchFile000=missing\nPatchFile001=HAK:elsewhere\n"
                                         "PatchFile002=..\\hak\\elsewhere\nPatchFile003=../hak/elsewhere\n"
                                         "PatchFile004=good\n"));
    // One failure makes the whole answer 0, though the good entries are still added.
    EXPECT_EQ(App().LoadPatchFiles(0), 0);
    EXPECT_TRUE(Has("rgood")) << "the keys after a failure are still read";
    EXPECT_FALSE(Has("relse"));
    const std::string l_sLog = Log();
    EXPECT_NE(l_sLog.find("PatchFile001 names \"HAK:elsewhere\""), std::string::npos) << l_sLog;
    EXPECT_NE(l_sLog.find("PatchFile002"), std::string::npos) << l_sLog;
    EXPECT_NE(l_sLog.find("PatchFile003"), std::string::npos) << l_sLog;
    // The entry that was added must leave no message.
    EXPECT_EQ(l_sLog.find("PatchFile004"), std::string::npos) << l_sLog;
}

TEST_F(TexturePackTest, ANewQualityPutsTheModulesHaksBackOnTopFirstListedHighest)
{
    // The three archives hold a resource of the same name, so whichever archive answers for it is
    // the one on top.
    WriteArchive("texturepacks/Tiles_Tpc.erf", "rshared");
    WriteArchive("hak/first.erf", "rshared");
    WriteArchive("hak/second.erf", "rshared");
    ASSERT_TRUE(StartClient());
    // Gives the name of the archive that currently provides the shared resource, or an empty text
    // when none does.
    const auto l_holder = [] {
        CTavKeyTable* l_pTable = nullptr;
        CKeyTableEntry* l_pEntry = nullptr;
        g_pTavResMan->GetKeyEntry(CResRef("rshared"), kTextType, &l_pTable, &l_pEntry);
        return l_pTable != nullptr ? std::string(l_pTable->m_sName.CStr()) : std::string();
    };
    CQDCModule* l_pModule = App().CreateModule();
    ASSERT_NE(l_pModule, nullptr);
    l_pModule->m_aHaks = {CTavString("first"), CTavString("second")};
    // The module's load added them in their order; putting them back leaves the first on top.
    for (const CTavString& r_sHak : l_pModule->m_aHaks) {
        ASSERT_NE(g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:") + r_sHak), 0);
    }
    // Of archives added one after the other, the last one wins, so plain adding in list order puts
    // the second hak on top, the reverse of what the module wants.
    ASSERT_EQ(l_holder(), "HAK:second");
    ASSERT_EQ(l_pModule->ReapplyHakPacks(), 1);
    EXPECT_EQ(l_holder(), "HAK:first");

    EXPECT_EQ(App().SetTexturePack(1, 0), 1);
    EXPECT_EQ(l_holder(), "TEXTUREPACKS:Tiles_Tpc") << "without reload the pack added last wins";
    // Goes to quality 2 and back because asking for 1 while it is in use would load nothing.
    EXPECT_EQ(App().SetTexturePack(2, 0), 1);
    EXPECT_EQ(App().SetTexturePack(1, 1), 1);
    // With reload the haks are put back above the newly added pack, the first listed one highest.
    EXPECT_EQ(l_holder(), "HAK:first");

    l_pModule->m_aHaks.push_back(CTavString("missing"));
    // The answer is 0 because of the missing one, yet the haks that exist are still put back in
    // their order.
    EXPECT_EQ(l_pModule->ReapplyHakPacks(), 0);
    EXPECT_EQ(l_holder(), "HAK:first") << "a missing hak keeps the others";
}

}  // namespace
}  // namespace qdv::test
