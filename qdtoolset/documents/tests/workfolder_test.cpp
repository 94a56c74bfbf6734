/*
 * Runs the module document against real files: choosing, filling, recovering and clearing its work
 * folder, and the number that each open or save returns. Opening unpacks an archive into a free
 * modules/tempN folder and registers that folder with the resource manager; closing undoes both.
 * The folder path, the resource manager and the custom talk table are shared beyond the module
 * object, so many tests check them after a close or a failure. A result of 0 means success, and
 * every other number tested names one particular obstacle.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "documentfixture.h"
#include "qdtoolset/factionclass.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"

namespace moduledocument_test {

namespace fs = std::filesystem;
using qdv::test::ToolsetFixture;

class ModuleWorkFolder : public ToolsetFixture {};

// The fixture starts with temp0 as the work folder. The test follows one script in and out of the
// resource manager as the folder is lost, set again and finally dropped with the module.
TEST_F(ModuleWorkFolder, FilesOfTheWorkFolderAreResourcesUnderItsAlias)
{
    EXPECT_STREQ(GetWorkFolderPath().CStr(), ".\\modules\\temp0\\");
    ASSERT_TRUE(WriteWorkFile("on_enter.nss", "void main() {}"));
    // The resource is found by its name without extension plus its type; 2009 is the type of .nss
    // files.
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 1);
    EXPECT_EQ(GetWorkFolderFile("on_enter.nss"), m_install.Path("modules/temp0/on_enter.nss"));
    // A name that would leave the folder has no path.
    EXPECT_EQ(GetWorkFolderFile("..\\qdv.ini"), "");
    EXPECT_EQ(GetWorkFolderFile("sub/x.nss"), "");

    // A module whose folder does not exist has none, and the old one is no longer a resource folder.
    EXPECT_FALSE(m_pModule->SetWorkFolder(".\\modules\\temp9"));
    EXPECT_STREQ(m_pModule->WorkFolder.CStr(), "");
    EXPECT_STREQ(GetWorkFolderPath().CStr(), "");
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 0);

    // Setting the folder again makes the file visible without writing it anew, and the trailing
    // backslash is accepted.
    ASSERT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0\\"));
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 1);
    // Destroying the module must also clear the shared path and unregister the folder, or lookups
    // would go on finding files of a module that is gone.
    m_pModule.reset();
    EXPECT_STREQ(GetWorkFolderPath().CStr(), "");
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 0);
}

class ModuleWorkFolderDocument : public DocumentFixture {};

TEST_F(ModuleWorkFolderDocument, OpenTakesTheNextFreeFolderAndCloseRemovesOnlyIt)
{
    // temp0 and temp1 both exist now, so the first free number is 2. The file left in temp1 must
    // be neither reused nor deleted.
    ASSERT_TRUE(m_install.MakeDir("modules/temp1"));
    ASSERT_TRUE(m_install.WriteFile("modules/temp1/left.nss", "old"));
    const std::string l_sArchive = WriteArchive("a.mod", nullptr, {{"script", 2009}});
    ASSERT_EQ(OpenModule(l_sArchive), 0);
    EXPECT_STREQ(m_pModule->WorkFolder.CStr(), ".\\modules\\temp2");
    EXPECT_EQ(m_install.ReadFile("modules/temp2/script.nss"), "data of script");
    std::vector<CTavString> l_paths;
    m_pModule->ListWorkFolder(l_paths);
    // The two files are script.nss and the module.ifo that the archive carries.
    EXPECT_EQ(l_paths.size(), 2u);

    // A folder inside stays, with the folder around it; the files go.
    ASSERT_TRUE(m_install.WriteFile("modules/temp2/sub/inner.txt", "kept"));
    // Close deletes the files directly inside the folder but doesn't descend, so sub keeps temp2
    // from being removed.
    m_pModule->Close();
    EXPECT_TRUE(m_pModule->WorkFolder.IsEmpty());
    EXPECT_FALSE(fs::exists(m_install.Path("modules/temp2/script.nss")));
    EXPECT_TRUE(fs::exists(m_install.Path("modules/temp2/sub/inner.txt")));
    EXPECT_TRUE(fs::is_directory(m_install.Path("modules/temp0")));
    EXPECT_EQ(m_install.ReadFile("modules/temp1/left.nss"), "old");

    // Clears the leftovers so that the number 2 is free again. This time there is no inner folder,
    // and Close must remove temp2 itself as well.
    fs::remove_all(m_install.Path("modules/temp2"));
    ASSERT_EQ(OpenModule(l_sArchive), 0);
    m_pModule->Close();
    EXPECT_FALSE(fs::exists(m_install.Path("modules/temp2")));
}

TEST_F(ModuleWorkFolderDocument, WithoutModulesFolderOpenGives3AndNewMakesIt)
{
    qdv::test::ErfWriter l_writer("MOD ", "V1.0");
    l_writer.Add("module", 2014, BuildIfo(nullptr));
    // Stored outside modules, because that folder is deleted next and the archive has to outlive
    // it.
    ASSERT_TRUE(m_install.WriteFile("elsewhere.mod", l_writer.Build()));
    fs::remove_all(m_install.Path("modules"));
    // Open refuses with 3 and must not create the folder on the way; New, below, is the one that
    // does.
    EXPECT_EQ(OpenModule(m_install.Path("elsewhere.mod")), 3);
    EXPECT_FALSE(fs::exists(m_install.Path("modules")));

    m_pModule->New();
    EXPECT_STREQ(m_pModule->WorkFolder.CStr(), ".\\modules\\temp0");
    EXPECT_TRUE(fs::exists(m_install.Path("modules/temp0/module.ifo")));
    // Either spelling is accepted, since a case-sensitive file system treats them as different
    // names.
    EXPECT_TRUE(fs::exists(m_install.Path("modules/temp0/repute.fac")) ||
                fs::exists(m_install.Path("modules/temp0/Repute.fac")));
    ASSERT_NE(m_pModule->Info, nullptr);
    EXPECT_EQ(m_pModule->Info->CreatorId, 2);
    EXPECT_EQ(m_pModule->Info->ModuleVersion, 3u);
    // The new module.ifo must be reachable as a resource too, not just lie on disk.
    EXPECT_EQ(m_pResMan->Exists("module", 2014, nullptr), 1);
    FactionSystem l_factions;
    EXPECT_TRUE(l_factions.Load());
    EXPECT_EQ(l_factions.GetCount(), 5);
    EXPECT_EQ(l_factions.GetParentFaction(3), -1);
}

TEST_F(ModuleWorkFolderDocument, RecoveryAdoptsTemp0ButNeverALink)
{
    // The description serves as a mark: reading it back shows that recovery loaded the left behind
    // file and not a fresh module.
    ASSERT_TRUE(m_install.WriteFile("modules/temp0/module.ifo", BuildIfo([](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                        CTavLocString l_description;
                                        l_description.AddString(0, CTavString("Left behind"));
                                        r_gff.WriteFieldCTavLocString(a_pTop, l_description, "Mod_Description");
                                    })));
    ASSERT_TRUE(m_pModule->RecoverWorkFolder());
    EXPECT_STREQ(m_pModule->WorkFolder.CStr(), ".\\modules\\temp0");
    ASSERT_EQ(m_pModule->GetStringCount(), 1);
    EXPECT_STREQ(m_pModule->GetString(0).CStr(), "Left behind");
    m_pModule->Close();

    // The link's target holds a valid module.ifo, so a refusal can only be due to the link and not
    // to missing data.
    ASSERT_TRUE(m_install.WriteFile("outside/module.ifo", BuildIfo(nullptr)));
    ASSERT_TRUE(m_install.WriteFile("outside/precious.txt", "mine"));
    fs::remove_all(m_install.Path("modules/temp0"));
    fs::create_directory_symlink(m_install.Path("outside"), m_install.Path("modules/temp0"));
    // Close deletes the files of the work folder. Had the link been adopted, that would have
    // emptied the folder it points to, so the work folder must stay empty and precious.txt must
    // outlive the Close.
    EXPECT_FALSE(m_pModule->RecoverWorkFolder());
    EXPECT_TRUE(m_pModule->WorkFolder.IsEmpty());
    m_pModule->Close();
    EXPECT_EQ(m_install.ReadFile("outside/precious.txt"), "mine");
}

// ---------------------------------------------------------------------------------------------

class TModuleResultCodes : public DocumentFixture {};

// An archive without a module resource gives 4; one whose module resource is no readable GFF gives
// 5.
TEST_F(TModuleResultCodes, InfoMissingOrUnreadable)
{
    qdv::test::ErfWriter l_writer("MOD ", "V1.0");
    l_writer.Add("area1", 2012, "ARE");
    ASSERT_TRUE(m_install.WriteFile("modules/none.mod", l_writer.Build()));
    EXPECT_EQ(OpenModule(m_install.Path("modules/none.mod")), 4);

    qdv::test::ErfWriter l_garbage("MOD ", "V1.0");
    l_garbage.Add("module", 2014, "not a GFF at all");
    ASSERT_TRUE(m_install.WriteFile("modules/bad.mod", l_garbage.Build()));
    EXPECT_EQ(OpenModule(m_install.Path("modules/bad.mod")), 5);
}

// The comparison goes character by character, not by number. "1.100" is below "1.69" because '1'
// is below '6' at the third character, and "1.6" is below it as a mere prefix. Lower versions open
// and are raised to "1.69"; "1.70" is refused with 13 and keeps its text.
TEST_F(TModuleResultCodes, MinimumGameVersionIsComparedByBytes)
{
    const struct {
        const char* m_pVersion;
        int32_t m_nResult;
        const char* m_pAfter;
    } kCases[] = {
        {"1.70", 13, "1.70"}, {"1.65", 0, "1.69"}, {"1.6", 0, "1.69"}, {"1.100", 0, "1.69"}, {"1.69", 0, "1.69"}};
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pVersion);
        const std::string l_sArchive = WriteArchive("v.mod", [&](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
            r_gff.WriteFieldCTavString(a_pTop, CTavString(l_case.m_pVersion), "Mod_MinGameVer");
        });
        EXPECT_EQ(OpenModule(l_sArchive), l_case.m_nResult);
        // Holds for the refused version as well: the info stays loaded after result 13.
        ASSERT_NE(m_pModule->Info, nullptr);
        EXPECT_STREQ(m_pModule->Info->MinGameVersion.CStr(), l_case.m_pAfter);
        m_pModule->Close();
    }
}

TEST_F(TModuleResultCodes, ExpansionsTheModuleNeedsOrLacks)
{
    // The mask is a set of bits written into the module's info; the inner lambda takes its own
    // copy of it.
    const auto l_archive = [&](uint16_t a_nMask) {
        return WriteArchive("x.mod", [=](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
            r_gff.WriteFieldWORD(a_pTop, a_nMask, "Expansion_Pack");
        });
    };
    // Only bit 1 is installed while the module needs bit 2, so opening fails with 12.
    InstalledExpansions = 1;
    EXPECT_EQ(OpenModule(l_archive(2)), 12);

    // Now the install has bit 2 beyond the module's mask of 1, and the user is asked whether to
    // raise it. No ends with 15; Yes opens the module with the mask 3, both bits together.
    InstalledExpansions = 3;
    qdv::test::ScriptedPrompter l_prompter;
    l_prompter.Answer(qdv::forms::Answer::kNo);
    EXPECT_EQ(OpenModule(l_archive(1)), 15);
    l_prompter.Answer(qdv::forms::Answer::kYes);
    EXPECT_EQ(OpenModule(l_archive(1)), 0);
    EXPECT_EQ(m_pModule->Info->ExpansionPack, 3);
    ASSERT_EQ(l_prompter.Prompts().size(), 2u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText.toStdString(), "Needs:\nExpansion 2\n\nRaise it?");
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption.toStdString(), "#63840");
    EXPECT_EQ(l_prompter.Prompts()[0].buttons, qdv::forms::Buttons::kYesNo);
    EXPECT_EQ(l_prompter.Prompts()[0].icon, qdv::forms::Icon::kWarning);
    // No is the default, so confirming without reading doesn't change the module.
    EXPECT_EQ(l_prompter.Prompts()[0].defaultAnswer, qdv::forms::Answer::kNo);
}

TEST_F(TModuleResultCodes, MissingTalkTableAndHakPaks)
{
    // A table is opened by hand first, so there is something for the next module to close.
    ASSERT_TRUE(m_install.WriteFile("tlk/custom.tlk", qdv::test::BuildNumberedTalkTable(3)));
    ASSERT_EQ(m_pTalk->OpenCustomTable(CTavString("TLK:custom")), 1);
    ASSERT_NE(m_pTalk->m_pTlkFileAlternate[0], nullptr);
    // An empty custom talk table closes the previous module's.
    EXPECT_EQ(OpenModule(WriteArchive("plain.mod", nullptr)), 0);
    EXPECT_EQ(m_pTalk->m_pTlkFileAlternate[0], nullptr);

    const auto l_withTlk = [](const char* a_pName) {
        return [=](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
            r_gff.WriteFieldCTavString(a_pTop, CTavString(a_pName), "Mod_CustomTlk");
            // An old version in the file serves as a probe: if it reads "1.69" afterwards, loading
            // went on to the end in spite of the missing talk table.
            r_gff.WriteFieldCTavString(a_pTop, CTavString("1.5"), "Mod_MinGameVer");
        };
    };
    EXPECT_EQ(OpenModule(WriteArchive("tlk.mod", l_withTlk("absent"))), 16);
    EXPECT_STREQ(m_pModule->Info->MinGameVersion.CStr(), "1.69") << "loading completes";
    EXPECT_EQ(OpenModule(WriteArchive("tlk.mod", l_withTlk("custom"))), 0);
    EXPECT_NE(m_pTalk->m_pTlkFileAlternate[0], nullptr);
    // The path would lead to the table that exists, yet it is refused with the same 16 as a
    // missing one, because only a bare name is accepted.
    EXPECT_EQ(OpenModule(WriteArchive("tlk.mod", l_withTlk("..\\tlk\\custom"))), 16) << "no plain name";

    EXPECT_EQ(OpenModule(WriteArchive("hak.mod",
                                      [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                          CResGFFListRef l_list;
                                          r_gff.AddList(&l_list, a_pTop, "Mod_HakList");
                                          CResGFFStructRef l_element;
                                          r_gff.AddListElement(&l_element, &l_list, 8);
                                          r_gff.WriteFieldCTavString(&l_element, CTavString("nohak"), "Mod_Hak");
                                          // The talk table is missing too, so the result shows the
                                          // precedence: the hak pak's 14 wins over 16.
                                          r_gff.WriteFieldCTavString(a_pTop, CTavString("absent"), "Mod_CustomTlk");
                                      })),
              14);
    ASSERT_EQ(m_pModule->Info->MissingHakPaks.size(), 1u);
    // Each missing name is followed by a carriage return and a line feed, the last one included.
    EXPECT_STREQ(m_pModule->Info->GetMissingHakPaksText().CStr(), "nohak\r\n");
}

// The custom talk table is shared by all modules, so a second one that only reads its archive must
// not close it for the first.
TEST_F(TModuleResultCodes, AModuleReadOnlyForItsFilesLeavesTheEditedOnesTalkTable)
{
    ASSERT_TRUE(m_install.WriteFile("tlk/custom.tlk", qdv::test::BuildNumberedTalkTable(3)));
    const std::string l_sArchive = WriteArchive("tlk.mod", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        r_gff.WriteFieldCTavString(a_pTop, CTavString("custom"), "Mod_CustomTlk");
    });
    ASSERT_EQ(OpenModule(l_sArchive), 0);
    ASSERT_NE(m_pTalk->m_pTlkFileAlternate[0], nullptr);
    {
        // As a saved game is written beside the edited module: read, unpacked, closed.
        TModule l_other;
        l_other.ArchivePath = CTavString(l_sArchive.c_str());
        ASSERT_EQ(l_other.ReadArchive(), 0);
    }
    // Checked after the block, so the destructor of the second module has run as well.
    EXPECT_NE(m_pTalk->m_pTlkFileAlternate[0], nullptr);
    m_pModule->Close();
    EXPECT_EQ(m_pTalk->m_pTlkFileAlternate[0], nullptr) << "the edited module's end closes it";
}

// 1 means no areas, 2 means areas but no entry area, 0 means that the module can be saved.
TEST_F(TModuleResultCodes, AreasDecideWhetherTheModuleCanBeSaved)
{
    ASSERT_EQ(OpenModule(WriteArchive("s.mod", nullptr)), 0);
    EXPECT_EQ(m_pModule->CheckSavable(), 1);
    m_pModule->Info->Areas.push_back(std::make_unique<CResRef>("start"));
    m_pModule->Info->Areas.push_back(std::make_unique<CResRef>("cellar"));
    EXPECT_EQ(m_pModule->CheckSavable(), 2);
    m_pModule->Info->EntryArea = CResRef("start");
    EXPECT_EQ(m_pModule->CheckSavable(), 0);

    // With temp0 taken, the opened module works in temp1, so these files are its own. Their
    // content is never parsed; only their presence matters.
    ASSERT_TRUE(m_install.WriteFile("modules/temp1/start.are", "A"));
    ASSERT_TRUE(m_install.WriteFile("modules/temp1/start.git", "G"));
    ASSERT_TRUE(m_install.WriteFile("modules/temp1/start.gic", "C"));
    ASSERT_TRUE(m_install.WriteFile("modules/temp1/cellar.are", "A"));
    // Removes the area from the list, deletes its files and clears the entry area that pointed to
    // it. cellar remains, so the check falls back to 2 and not to 1.
    m_pModule->RemoveArea(CTavString("start"));
    EXPECT_TRUE(m_pModule->Info->EntryArea.IsEmpty());
    ASSERT_EQ(m_pModule->Info->Areas.size(), 1u);
    EXPECT_FALSE(fs::exists(m_install.Path("modules/temp1/start.are")));
    EXPECT_FALSE(fs::exists(m_install.Path("modules/temp1/start.gic")));
    EXPECT_TRUE(fs::exists(m_install.Path("modules/temp1/cellar.are")));
    EXPECT_EQ(m_pModule->CheckSavable(), 2);
}

TEST_F(TModuleResultCodes, SaveCodesAndTheAreasOfTheWorkFolder)
{
    ASSERT_EQ(OpenModule(WriteArchive("s.mod", nullptr, {{"hall", 2012}})), 0);
    // Without a file name to save to, the result is 7.
    EXPECT_EQ(m_pModule->Save(CTavString()), 7);
    // An area of a hak pak is no area of the module.
    qdv::test::ErfWriter l_hak("HAK ", "V1.0");
    l_hak.Add("hakarea", 2012, "ARE");
    ASSERT_TRUE(m_install.WriteFile("hak/extra.hak", l_hak.Build()));
    // From here the resource manager knows hakarea as well as hall. Save must still list hall
    // alone, so the list cannot simply be every area the manager can find.
    ASSERT_EQ(m_pResMan->AddEncapsulatedResourceFile(CTavString("HAK:extra")), 1);
    EXPECT_EQ(m_pModule->Save(CTavString(m_install.Path("modules/s.mod").c_str())), 0);
    ASSERT_EQ(m_pModule->Info->Areas.size(), 1u);
    EXPECT_STREQ(m_pModule->Info->Areas[0]->GetResRefStr().CStr(), "hall");
    // module.ifo and Module.IFO are one file.
    std::vector<std::string> l_infos;
    for (const auto& l_entry : fs::directory_iterator(WorkFolder())) {
        // CompareNoCase is true for equal names, so this collects every spelling of module.ifo. A
        // second spelling written by Save would appear as an extra entry.
        if (CTavString(l_entry.path().filename().string().c_str()).CompareNoCase(CTavString("module.ifo"))) {
            l_infos.push_back(l_entry.path().filename().string());
        }
    }
    EXPECT_EQ(l_infos, std::vector<std::string>{"module.ifo"});

    fs::remove(WorkFolder() + "/module.ifo");
    // A folder of that name makes it impossible to write the file, which Save has to report as 8.
    fs::create_directory(WorkFolder() + "/module.ifo");
    EXPECT_EQ(m_pModule->Save(CTavString(m_install.Path("modules/s.mod").c_str())), 8);
}

}  // namespace moduledocument_test
