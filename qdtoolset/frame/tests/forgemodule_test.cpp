// The main window's module documents end to end: archives made by the editor's own module
// document (or crafted byte by byte) opened, changed, saved and closed through the real window on
// an installation of its own, with every message read back as its talk-table reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "pakwright/commonfiles.h"
#include "platform/path.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/blueprintdialogs.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/welcome.h"
#include "sound/tavsound.h"
#include "testsupport/erfwriter.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace forgemodule_test {

namespace fs = std::filesystem;
using qdv::forms::Answer;

std::string ReadBytes(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    std::ostringstream l_out;
    l_out << l_in.rdbuf();
    return l_out.str();
}

bool WriteBytes(const std::string& a_sPath, const std::string& a_sBytes)
{
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out << a_sBytes;
    return static_cast<bool>(l_out);
}

// The file names of a folder.
std::vector<std::string> FilesOf(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    std::error_code l_error;
    for (const auto& r_entry : fs::directory_iterator(a_sFolder, l_error)) {
        l_names.push_back(r_entry.path().filename().string());
    }
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

// A file size limit for the test's own process, lifted again when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t a_nBytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit l_limit = m_old;
        l_limit.rlim_cur = a_nBytes;
        ::setrlimit(RLIMIT_FSIZE, &l_limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    sighandler_t m_oldHandler = SIG_DFL;
};

// An installation with the aliases, a talk table in which entry n reads "#n", and the base game's
// key file; the main window started on it.
class ForgeModuleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        m_sCwd = fs::current_path().string();
        ASSERT_TRUE(m_install.WriteFile(
            "qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\nHAK=.\\hak\nTLK=.\\tlk\n"));
        for (const char* l_pFolder : {"override", "modules", "hak", "tlk", "saves"}) {
            ASSERT_TRUE(m_install.MakeDir(l_pFolder));
        }
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(90000)));
        qdv::test::BifWriter l_bif;
        const uint32_t l_nIndex = l_bif.Add(2017, "2DA V2.0\n\nchitin\n");
        const std::string l_sBif = l_bif.Build();
        qdv::test::KeyWriter l_keys;
        l_keys.AddKey("fromchitin", 2017, l_keys.AddBif("data\\chitin.bif", static_cast<uint32_t>(l_sBif.size())),
                      l_nIndex);
        ASSERT_TRUE(m_install.WriteFile("data/chitin.bif", l_sBif));
        ASSERT_TRUE(m_install.WriteFile("chitin.key", l_keys.Build()));
        m_startup.sProgramFolder = m_install.Root().c_str();
        m_startup.registryKeyExists = [] { return true; };
        m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
        ASSERT_TRUE(m_pFrame->StartUp(m_startup));
        CreateApplicationWindows(m_pFrame.get());
        g_pQDTOptions->DisplayHakWarning = 0;
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        // The start-up's own report (no sound here) is not the tests'.
        m_prompter.Clear();
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr) {
            m_pFrame->CloseAreaView();
            m_pFrame->CloseModule(false);
            FreeApplicationWindows();
            m_pFrame->ShutDown();
            m_pFrame.reset();
        }
        fs::current_path(m_sCwd);
    }

    std::string ModulePath(const std::string& a_sName) const { return m_install.Path("modules/" + a_sName); }

    // A module archive written by the editor's own module document: one area (the start area),
    // a script, and the haks named; its module info's bytes into r_pInfo.
    std::string MakeModule(const std::string& a_sFile, const std::vector<std::string>& a_haks = {},
                           std::string* r_pInfo = nullptr)
    {
        TModule l_module;
        l_module.New();
        EXPECT_FALSE(l_module.WorkFolder.IsEmpty());
        l_module.Info->Areas.push_back(std::make_unique<CResRef>("yard"));
        l_module.Info->EntryArea = CResRef("yard");
        for (const std::string& l_sHak : a_haks) {
            l_module.Info->HakPaks.emplace_back(l_sHak.c_str());
        }
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        EXPECT_TRUE(WriteBytes(l_sFolder + "/yard.are", "area bytes"));
        EXPECT_TRUE(WriteBytes(l_sFolder + "/hello.nss", "void main() {}\n"));
        const std::string l_sPath = ModulePath(a_sFile);
        EXPECT_EQ(l_module.Save(CTavString(l_sPath.c_str())), 0);
        if (r_pInfo != nullptr) {
            *r_pInfo = ReadBytes(l_sFolder + "/module.ifo");
        }
        return l_sPath;
    }
    void Open(const std::string& a_sPath) { m_pFrame->OpenModule(CTavString(a_sPath.c_str())); }
    std::string WorkFolder() const { return qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr()); }
    std::string Caption() const { return m_pFrame->windowTitle().toStdString(); }
    // The references of the boxes shown so far.
    std::string Shown() const
    {
        std::string l_sTexts;
        for (const QString& l_sText : m_prompter.Texts()) {
            l_sTexts += (l_sTexts.empty() ? "" : " ") + l_sText.toStdString();
        }
        return l_sTexts;
    }
    // Clicks the tool button of an action, as the user saves from the File tool bar.
    void ClickButtonOf(const char* a_pAction)
    {
        QAction* l_pAction = m_pFrame->Action(a_pAction);
        for (QToolButton* l_pButton : m_pFrame->findChildren<QToolButton*>()) {
            if (l_pButton->defaultAction() == l_pAction && l_pButton->isVisible()) {
                QTest::mouseClick(l_pButton, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no visible button for " << a_pAction;
    }

    qdv::test::TempInstall m_install;
    qdv::test::ScriptedPrompter m_prompter;
    std::string m_sCwd;
    TFrameStartup m_startup;
    std::unique_ptr<TfrmFrame> m_pFrame;
};

using ForgeModuleSave = ForgeModuleFixture;
using ForgeModuleOpen = ForgeModuleFixture;
using ForgeModuleInUse = ForgeModuleFixture;
using ForgeRecentFiles = ForgeModuleFixture;

TEST_F(ForgeModuleSave, CaptionStarBackupAndReopenKeepTheResources)
{
    const std::string l_sPath = MakeModule("x.mod");
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    EXPECT_TRUE(m_pFrame->ModuleFileLocked());
    EXPECT_EQ(Caption(), "#7791 - x.mod");
    EXPECT_FALSE(m_pFrame->Action("actSave")->isEnabled());

    // An edit: a new script in the work folder, and one "*" however often it is marked.
    ASSERT_TRUE(WriteBytes(WorkFolder() + "/added.nss", "int x;\n"));
    m_pFrame->SetModified(true);
    m_pFrame->SetModified(true);
    EXPECT_EQ(Caption(), "#7791 - x.mod*");
    const std::string l_sBefore = ReadBytes(l_sPath);
    g_pQDTOptions->CreateBackupModules = 1;
    ClickButtonOf("actSave");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pFrame->IsModified(); })) << Shown();
    EXPECT_EQ(Caption(), "#7791 - x.mod");
    EXPECT_FALSE(m_pFrame->Action("actSave")->isEnabled());
    EXPECT_EQ(ReadBytes(ModulePath("x.BackupMod")), l_sBefore);
    EXPECT_NE(ReadBytes(l_sPath), l_sBefore);
    EXPECT_TRUE(m_pFrame->ModuleFileLocked()) << "the saved archive is held again";

    // Reopened, the work folder holds what was saved.
    m_pFrame->CloseModule(true);
    ASSERT_EQ(m_pFrame->Module, nullptr);
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    EXPECT_EQ(ReadBytes(WorkFolder() + "/added.nss"), "int x;\n");
    EXPECT_EQ(ReadBytes(WorkFolder() + "/hello.nss"), "void main() {}\n");

    // Without the option no backup is made.
    fs::remove(ModulePath("x.BackupMod"));
    g_pQDTOptions->CreateBackupModules = 0;
    m_pFrame->SetModified(true);
    EXPECT_TRUE(m_pFrame->SaveModule()) << Shown();
    EXPECT_FALSE(fs::exists(ModulePath("x.BackupMod")));
    EXPECT_EQ(Shown(), "");
}

TEST_F(ForgeModuleSave, FailuresLeaveNoNewFileAndTheOldArchiveWhole)
{
    // A new module whose first save fails: the file the lock made goes again.
    m_pFrame->NewModule(CTavString("fresh"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    EXPECT_TRUE(m_pFrame->IsModified());
    m_pFrame->Module->Info->Areas.push_back(std::make_unique<CResRef>("yard"));
    m_pFrame->Module->Info->EntryArea = CResRef("yard");
    ASSERT_TRUE(WriteBytes(WorkFolder() + "/big.nss", std::string(256 * 1024, 'a')));
    m_pFrame->ModulePath = CTavString(ModulePath("fresh.mod").c_str());
    {
        const FileSizeLimit l_limit(64 * 1024);
        EXPECT_FALSE(m_pFrame->SaveModule());
    }
    EXPECT_FALSE(fs::exists(ModulePath("fresh.mod")));
    EXPECT_NE(Shown().find("#67417"), std::string::npos) << Shown();
    EXPECT_TRUE(m_pFrame->IsModified());
    m_pFrame->CloseModule(false);

    // An existing archive whose new form does not fit under the limit stays byte for byte.
    const std::string l_sPath = MakeModule("x.mod");
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr);
    const std::string l_sBefore = ReadBytes(l_sPath);
    ASSERT_LT(l_sBefore.size(), 64u * 1024);
    ASSERT_TRUE(WriteBytes(WorkFolder() + "/big.nss", std::string(256 * 1024, 'a')));
    m_pFrame->SetModified(true);
    g_pQDTOptions->CreateBackupModules = 0;
    m_prompter.Clear();
    {
        const FileSizeLimit l_limit(64 * 1024);
        EXPECT_FALSE(m_pFrame->SaveModule());
    }
    EXPECT_EQ(ReadBytes(l_sPath), l_sBefore);
    EXPECT_NE(Shown().find("#67417"), std::string::npos) << Shown();
    EXPECT_EQ(Caption(), "#7791 - x.mod*");
    EXPECT_TRUE(m_pFrame->ModuleFileLocked());
}

// Archives that do not open, and what the window says.
struct CraftedCase {
    const char* m_pName;
    const char* m_pExpected;
};

void PrintTo(const CraftedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ForgeModuleOpenCrafted : public ForgeModuleFixture, public ::testing::WithParamInterface<CraftedCase> {};

TEST_P(ForgeModuleOpenCrafted, ShowsTheLoadCodesMessageAndLeavesNoModule)
{
    const std::string l_sName = GetParam().m_pName;
    std::string l_sPath = ModulePath("crafted.mod");
    if (l_sName == "WrongHeader") {
        ASSERT_TRUE(WriteBytes(l_sPath, qdv::test::ErfWriter("ERF ", "V1.0").Build()));
    } else if (l_sName == "NewerVersion") {
        ASSERT_TRUE(WriteBytes(l_sPath, qdv::test::ErfWriter("MOD ", "V1.1").Build()));
    } else if (l_sName == "MissingHak") {
        l_sPath = MakeModule("crafted.mod", {"nosuchhak"});
    } else if (l_sName == "TextFile") {
        ASSERT_TRUE(WriteBytes(l_sPath, std::string(200, 'x')));
    }
    Open(l_sPath);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(Shown(), GetParam().m_pExpected);
    EXPECT_EQ(Caption(), "#7791");
    EXPECT_FALSE(m_pFrame->Action("actClose")->isEnabled());
    // Nothing of the failed load stays in the modules folder.
    EXPECT_EQ(FilesOf(m_install.Path("modules")), std::vector<std::string>{"crafted.mod"});
}

INSTANTIATE_TEST_SUITE_P(Archives, ForgeModuleOpenCrafted,
                         ::testing::Values(CraftedCase{"WrongHeader", "#67409"}, CraftedCase{"TextFile", "#67409"},
                                           CraftedCase{"NewerVersion", "#68799"},
                                           CraftedCase{"MissingHak", "#3890 #67408"}),
                         [](const ::testing::TestParamInfo<CraftedCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ForgeModuleOpen, PathLengthFreeSpaceAndMissingFile)
{
    // MODULES folder + name + ".mod" of exactly 260 characters opens; one more is refused.
    const size_t l_nFolder = (m_install.Path("modules") + "/").size();
    ASSERT_LT(l_nFolder, 200u);
    const std::string l_sFits(260 - 4 - l_nFolder, 'a');
    const std::string l_sPath = MakeModule(l_sFits + ".mod");
    Open(l_sPath);
    EXPECT_NE(m_pFrame->Module, nullptr) << Shown();
    m_pFrame->CloseModule(false);
    const std::string l_sLonger = MakeModule(l_sFits + "b.mod");
    Open(l_sLonger);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(Shown(), "#66497");

    // Twice the archive's size must be below the free space.
    m_prompter.Clear();
    const std::string l_sSmall = MakeModule("small.mod");
    const uint64_t l_nSize = fs::file_size(l_sSmall);
    uint64_t l_nFree = 2 * l_nSize;
    m_pFrame->FreeSpaceOf = [&l_nFree](const std::string&, uint64_t& r_nBytes) {
        r_nBytes = l_nFree;
        return true;
    };
    Open(l_sSmall);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(Shown(), "#67437");
    l_nFree = 2 * l_nSize + 1;
    Open(l_sSmall);
    EXPECT_NE(m_pFrame->Module, nullptr);

    // A missing file: the open module is closed first, and the name stays.
    m_prompter.Clear();
    Open(ModulePath("gone.mod"));
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(Shown(), "#67405");
}

TEST_F(ForgeModuleOpen, CancelOfTheSaveQuestionKeepsTheOpenModule)
{
    const std::string l_sFirst = MakeModule("first.mod");
    const std::string l_sSecond = MakeModule("second.mod");
    Open(l_sFirst);
    ASSERT_NE(m_pFrame->Module, nullptr);
    TModule* l_pFirst = m_pFrame->Module;
    m_pFrame->SetModified(true);
    m_prompter.Answer(Answer::kCancel);
    Open(l_sSecond);
    EXPECT_EQ(Shown(), "#67395");
    EXPECT_EQ(m_pFrame->Module, l_pFirst);
    EXPECT_EQ(Caption(), "#7791 - first.mod*");
    // No drops the changes and opens the other.
    m_prompter.Answer(Answer::kNo);
    Open(l_sSecond);
    ASSERT_NE(m_pFrame->Module, nullptr);
    EXPECT_EQ(Caption(), "#7791 - second.mod");
}

TEST_F(ForgeModuleOpen, UnsafeEntryNamesAreRefusedAndNothingIsWrittenOutside)
{
    std::string l_sInfo;
    MakeModule("source.mod", {}, &l_sInfo);
    qdv::test::ErfWriter l_archive("MOD ", "V1.0");
    l_archive.Add("module", 2014, l_sInfo);
    l_archive.Add("../x", 2009, "escaped");
    l_archive.Add("a/b", 2027, "nested");
    l_archive.Add("c:d", 2009, "drive");
    l_archive.Add("fine", 2009, "kept");
    const std::string l_sPath = ModulePath("crafted.mod");
    ASSERT_TRUE(WriteBytes(l_sPath, l_archive.Build()));
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    EXPECT_EQ(ReadBytes(WorkFolder() + "/fine.nss"), "kept");
    EXPECT_FALSE(fs::exists(m_install.Path("modules/x.nss")));
    EXPECT_FALSE(fs::exists(m_install.Path("x.nss")));
    EXPECT_FALSE(fs::exists(WorkFolder() + "/a"));
    for (const std::string& l_sName : FilesOf(WorkFolder())) {
        EXPECT_EQ(l_sName.find_first_of("/:"), std::string::npos) << l_sName;
    }
}

TEST_F(ForgeModuleInUse, AnotherProgramsLockAsksAndSavingThenFails)
{
    const std::string l_sPath = MakeModule("held.mod");
    int l_aReady[2];
    int l_aDone[2];
    ASSERT_EQ(::pipe(l_aReady), 0);
    ASSERT_EQ(::pipe(l_aDone), 0);
    const pid_t l_nChild = ::fork();
    ASSERT_GE(l_nChild, 0);
    if (l_nChild == 0) {
        // The other program: the archive editor's lock, held until the test is done.
        const int l_hFile = ::open(l_sPath.c_str(), O_RDWR);
        struct flock l_lock {};
        l_lock.l_type = F_WRLCK;
        l_lock.l_whence = SEEK_SET;
        const char l_cState = l_hFile >= 0 && ::fcntl(l_hFile, F_OFD_SETLK, &l_lock) == 0 ? 'y' : 'n';
        (void)!::write(l_aReady[1], &l_cState, 1);
        char l_c = 0;
        (void)!::read(l_aDone[0], &l_c, 1);
        ::_exit(0);
    }
    char l_cState = 0;
    ASSERT_EQ(::read(l_aReady[0], &l_cState, 1), 1);
    ASSERT_EQ(l_cState, 'y');

    // No leaves it closed; Yes opens it for reading only.
    m_prompter.Answer(Answer::kNo);
    Open(l_sPath);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(Shown(), "#67399");
    m_prompter.Answer(Answer::kYes);
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr);
    EXPECT_FALSE(m_pFrame->ModuleFileLocked());
    const std::string l_sBefore = ReadBytes(l_sPath);
    m_pFrame->SetModified(true);
    m_prompter.Clear();
    EXPECT_FALSE(m_pFrame->SaveModule());
    EXPECT_EQ(Shown(), "#67398");
    EXPECT_EQ(ReadBytes(l_sPath), l_sBefore);
    EXPECT_TRUE(m_pFrame->IsModified());

    (void)!::write(l_aDone[1], "x", 1);
    int l_nStatus = 0;
    EXPECT_EQ(::waitpid(l_nChild, &l_nStatus, 0), l_nChild);
    for (int l_h : {l_aReady[0], l_aReady[1], l_aDone[0], l_aDone[1]}) {
        ::close(l_h);
    }
    // The other program is gone: the module is the editor's to write again.
    EXPECT_TRUE(m_pFrame->SaveModule()) << Shown();
}

TEST_F(ForgeRecentFiles, FiveOpensKeepFourAndTheMenuOpensTheRightFile)
{
    QMenu* l_pFile = m_pFrame->findChild<QMenu*>(QStringLiteral("miFile"));
    EXPECT_EQ(m_pFrame->Action("MRUSeparator"), nullptr);
    ASSERT_EQ(l_pFile->actions().size(), 12) << "no separator of recent files before Exit";
    std::vector<std::string> l_paths;
    for (const char* l_pName : {"one.mod", "two.mod", "a&b.mod", "four.mod", "five.mod"}) {
        l_paths.push_back(MakeModule(l_pName));
        Open(l_paths.back());
        ASSERT_NE(m_pFrame->Module, nullptr) << l_pName << " " << Shown();
    }
    const QStringList& l_list = g_pQDTOptions->slMRUList;
    ASSERT_EQ(l_list.size(), 4);
    EXPECT_EQ(l_list[0].toStdString(), l_paths[4]);
    EXPECT_EQ(l_list[3].toStdString(), l_paths[1]);

    // The third, chosen from the menu: one "&" shown ("&&" in the caption), the right file
    // opened, and it goes to the top once.
    QAction* l_pThird = m_pFrame->Action("MRU2");
    ASSERT_NE(l_pThird, nullptr);
    EXPECT_NE(l_pThird->text().toStdString().find("a&&b.mod"), std::string::npos);
    l_pThird->trigger();
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    EXPECT_EQ(m_pFrame->ModulePath.CStr(), l_paths[2]);
    EXPECT_EQ(Caption(), "#7791 - a&b.mod");
    ASSERT_EQ(l_list.size(), 4);
    EXPECT_EQ(l_list[0].toStdString(), l_paths[2]);
    EXPECT_EQ(l_list[1].toStdString(), l_paths[4]);
    EXPECT_EQ(l_list[2].toStdString(), l_paths[3]);
    EXPECT_EQ(l_list[3].toStdString(), l_paths[1]);
}

}  // namespace forgemodule_test
