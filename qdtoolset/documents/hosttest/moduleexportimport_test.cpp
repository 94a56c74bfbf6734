// The game reads what the editor imports: demo_elder exported with what it needs from the demo
// module into a package, deleted from a second copy of the module and imported there, is the same
// bytes as the exported files, and the module saved with it runs in the real dedicated server.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/path.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/importexport.h"
#include "qdtoolset/moduleexport.h"
#include "qdtoolset/qdtexportchecks.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/erffile.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace moduleexportimport_test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that can't be opened yields an empty
// string, so the log can be polled before it exists.
std::string ReadWhole(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    std::ostringstream l_bytes;
    l_bytes << l_in.rdbuf();
    return l_bytes.str();
}

// One temporary copy of the demo installation serves the whole suite, while the globals are
// pointed at this fixture's own members for each test and cleared again in TearDown.
class ModuleExportImport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pInstall = new qdv::test::TempInstall();
        fs::copy(QDV_DEMO_INSTALL, s_pInstall->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite()
    {
        delete s_pInstall;
        s_pInstall = nullptr;
    }
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("moduleexportimport", 100000000);
        // The shift is done in 64 bits: 8 << 30 is 8589934592, which a 32-bit int can't hold.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pQDTOptions = &m_options;
        m_pResMan->AddKeyTableFile(BuildKeySearchOrder(TExpansionSwitches{}));
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // Published only once the table has opened, since the test later looks up its expected
        // message through GetTlkString.
        g_pTlkTable = &m_talk;
        // Every window is confirmed as it comes, nothing ticked for replacing.
        SetImportExportRunner([](TdlgImportExport& r_window) {
            r_window.bOk->click();
            return true;
        });
    }
    void TearDown() override
    {
        SetImportExportRunner(nullptr);
        g_pTlkTable = nullptr;
        g_pQDTOptions = nullptr;
        // The manager is destroyed while g_pTavBase and its own global are still set; the log
        // files close after it.
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    // Gives the native path of a file in the module's unpacked work folder, where the test
    // compares, deletes and looks for files directly on disk.
    static std::string WorkFile(const TModule& a_module, const std::string& a_sFile)
    {
        return qdv::path::ToNative(a_module.WorkFolder.CStr()) + "/" + a_sFile;
    }

    static qdv::test::TempInstall* s_pInstall;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    CTlkTable m_talk;
    qdv::test::ScriptedPrompter m_prompter;
};

qdv::test::TempInstall* ModuleExportImport::s_pInstall = nullptr;

// Export, deletion, import, save and server start form one chain, each step using what the
// previous one left on disk. The two modules live in separate scopes, so the first is gone before
// the second opens the same archive.
TEST_F(ModuleExportImport, TheElderImportedIntoASecondCopyIsTheExportedBytesAndTheModuleRuns)
{
    const std::string l_sArchive = s_pInstall->Path("modules/demo.mod");
    const std::string l_sPackage = s_pInstall->Path("erf/elder.erf");
    // name.ext -> the exported file's bytes, from the first copy.
    std::map<std::string, std::string> l_exported;
    {
        TModule l_first;
        ASSERT_EQ(l_first.Open(CTavString(l_sArchive.c_str())), 0);
        // The module carries its scripts compiled; their sources are the demo's own, as an author
        // working on the module has them.
        for (const auto& r_entry : fs::directory_iterator(QDV_DEMO_SCRIPTS)) {
            fs::copy_file(r_entry.path(), WorkFile(l_first, r_entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
        }
        // The sources were copied straight to disk, so the manager has to be told to look at the
        // work folder again before the export searches it.
        m_pResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        // The answer is queued before the export starts, ready for when it asks where to save the
        // package.
        m_prompter.AnswerFiles({QString::fromStdString(l_sPackage)});
        qdv::forms::FileRequest l_save;
        ASSERT_TRUE(ExportResource(CResRef("demo_elder"), 2027, &l_save, nullptr));
        // Exactly one message may have appeared; stopping here otherwise also keeps the index
        // below in range.
        ASSERT_EQ(m_prompter.Texts().size(), 1);
        EXPECT_EQ(m_prompter.Texts()[0], QString::fromLatin1(GetTlkString(67288).CStr())) << "every file went in";
        TERFFile l_archive;
        ASSERT_TRUE(l_archive.ReadFromFile(l_sPackage));
        const TERFResourceTypeTable& r_types = TERFResourceTypeTable::Get();
        for (int i = 0; i < l_archive.GetCount(); ++i) {
            const TERFKey* l_pKey = l_archive.GetKey(i);
            // This entry is left out of the map, so it is neither compared with a work file nor
            // expected after the import.
            if (l_pKey->GetName() == "ExportInfo") {
                continue;
            }
            // The extension brings its own dot: the name demo_elder with .utc gives
            // demo_elder.utc, the form used as the map's key.
            const std::string l_sFile = l_pKey->GetName() + r_types.ExtensionOfType(l_pKey->m_nType);
            const std::vector<uint8_t>& r_data = l_archive.GetResource(i)->m_data;
            EXPECT_EQ(std::string(r_data.begin(), r_data.end()), ReadWhole(WorkFile(l_first, l_sFile))) << l_sFile;
            // The bytes are copied into the map because they are needed after l_first and its work
            // folder are out of use.
            l_exported[l_sFile] = ReadWhole(WorkFile(l_first, l_sFile));
        }
    }
    // Checks for a minimum: the package may hold further files, and those are compared after the
    // import as well.
    for (const char* l_pFile : {"demo_elder.utc", "demo_elder.dlg", "demo_greeted.nss", "demo_greeted.ncs",
                                "demo_notgreeted.nss", "demo_notgreeted.ncs"}) {
        EXPECT_EQ(l_exported.count(l_pFile), 1u) << l_pFile << " travels with the elder";
    }

    // Forgets the export's message, so that the emptiness check below sees only what the import
    // says.
    m_prompter.Clear();
    {
        // The first copy was never saved, so this one opens the same archive contents, without the
        // script sources added above.
        TModule l_second;
        ASSERT_EQ(l_second.Open(CTavString(l_sArchive.c_str())), 0);
        for (const auto& r_file : l_exported) {
            // Removing a file that isn't there is no error, which matters for sources this copy
            // never had.
            fs::remove(WorkFile(l_second, r_file.first));
        }
        // Without this refresh the manager could still list the deleted files when the import
        // looks for existing resources.
        m_pResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        ASSERT_TRUE(ImportArchive(CTavString(l_sPackage.c_str())));
        EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(" | ").toStdString();
        for (const auto& r_file : l_exported) {
            // A resource the game itself carries (its default scripts in the override folder) is a
            // replace candidate the import window leaves unticked: the module keeps using the game's.
            if (fs::exists(s_pInstall->Path("override/" + r_file.first))) {
                EXPECT_FALSE(fs::exists(WorkFile(l_second, r_file.first))) << r_file.first;
                continue;
            }
            EXPECT_EQ(ReadWhole(WorkFile(l_second, r_file.first)), r_file.second) << r_file.first;
        }
        // No import folder may be left inside the work folder when the module is saved.
        EXPECT_FALSE(fs::exists(WorkFile(l_second, "import")));
        // Overwrites demo.mod in the temporary installation, which is the module the server is
        // told to load below.
        ASSERT_EQ(l_second.Save(CTavString(l_sArchive.c_str())), 0);
    }

    qdv::test::ServerProcess l_server;
    uint16_t l_nPort = 0;
    std::string l_sError;
    ASSERT_TRUE(l_server.StartServing(QDV_QDHOST, s_pInstall->Root(),
                                      {"-elc", "0", "-publicserver", "0", "-module", "demo"}, 60000, l_nPort,
                                      l_sError))
        << l_sError << "\n" << l_server.Output();
    // The module's load script prints its line once play has begun.
    const std::string l_sLog = s_pInstall->Path("logs.0/qdhostLog1.txt");
    const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waiting ends at the first of three events: the line appears, 60 seconds pass, or the server
    // exits. The last spares a full wait after a crash.
    while (ReadWhole(l_sLog).find("demo: the module is loaded") == std::string::npos &&
           std::chrono::steady_clock::now() < l_deadline && l_server.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The loop may have ended without the line, so the log is read afresh and this check decides;
    // on failure it prints the whole log.
    EXPECT_NE(ReadWhole(l_sLog).find("demo: the module is loaded"), std::string::npos) << ReadWhole(l_sLog);
    EXPECT_TRUE(l_server.Stop());
}

}  // namespace moduleexportimport_test
