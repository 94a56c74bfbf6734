// The main window's module documents end to end: archives made by the editor's own module
// document (or crafted byte by byte) opened, changed, saved and closed through the real window on
// an installation of its own, with every message read back as its talk-table reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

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
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/waypointdialog.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/blueprintdialogs.h"
#include "qdtoolset/itemgeneratordialog.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/encountercreaturelist.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/warning.h"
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

// A file that cannot be opened gives an empty string and no error, so comparing two reads proves
// something only where one of them is known to have content.
std::string ReadBytes(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    std::ostringstream l_out;
    l_out << l_in.rdbuf();
    return l_out.str();
}

// Replaces whatever the file held. The folder must exist already, since none is created here.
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
    // The form with an error code does not throw, so a missing folder gives an empty list. Names
    // of subfolders are listed too.
    for (const auto& r_entry : fs::directory_iterator(a_sFolder, l_error)) {
        l_names.push_back(r_entry.path().filename().string());
    }
    // A directory is read in no particular order; sorted, the list can be compared with a fixed
    // one.
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

// A file size limit for the test's own process, lifted again when it goes.
class FileSizeLimit {
public:
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, much as on a full disk, so the handler is set
    // before the limit. Only the soft limit is lowered, because an unprivileged process could not
    // raise the hard one again. The limit holds for each file the process writes, so an object of
    // this class belongs in the narrowest block possible.
    explicit FileSizeLimit(rlim_t a_nBytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit l_limit = m_old;
        l_limit.rlim_cur = a_nBytes;
        ::setrlimit(RLIMIT_FSIZE, &l_limit);
    }
    // The limit is lifted before the handler comes back; the other way round, a write in between
    // could still end the process.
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
    // The aliases, folders, talk table and key file must be there before StartUp reads them, and
    // the application windows are made for a frame that has started. A failing ASSERT_ leaves
    // early, perhaps before there is a frame, which TearDown allows for.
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
        // No sound object is made, which the start-up reports in a box. That box is cleared at the
        // end of SetUp, so Shown() starts empty in each test.
        m_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
        ASSERT_TRUE(m_pFrame->StartUp(m_startup));
        CreateApplicationWindows(m_pFrame.get());
        // Off for the whole fixture, so that modules naming haks open without a question; the hak
        // warning test turns it on again.
        g_pQDTOptions->DisplayHakWarning = 0;
        if (!m_bShowLater) {
            m_pFrame->show();
            // The tests send real mouse clicks, which need the window to be on the screen.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        }
        // The start-up's own report (no sound here) is not the tests'.
        m_prompter.Clear();
    }
    void TearDown() override
    {
        // Closes from the inside out: area view, module, application windows, then the frame. The
        // null test covers a SetUp that stopped before making the frame, and the working folder is
        // restored in either case.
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
        // A second module document beside the window's own, with its own work folder. The checks
        // here are EXPECT_, since ASSERT_ needs a function returning void, so the path is returned
        // even after a failed step.
        TModule l_module;
        l_module.New();
        EXPECT_FALSE(l_module.WorkFolder.IsEmpty());
        l_module.Info->Areas.push_back(std::make_unique<CResRef>("yard"));
        // The start area is named twice, in the list and as entry area; both mean the yard.are
        // written below.
        l_module.Info->EntryArea = CResRef("yard");
        for (const std::string& l_sHak : a_haks) {
            l_module.Info->HakPaks.emplace_back(l_sHak.c_str());
        }
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        EXPECT_TRUE(WriteBytes(l_sFolder + "/yard.are", "area bytes"));
        EXPECT_TRUE(WriteBytes(l_sFolder + "/hello.nss", "void main() {}\n"));
        const std::string l_sPath = ModulePath(a_sFile);
        EXPECT_EQ(l_module.Save(CTavString(l_sPath.c_str())), 0);
        // Read after Save and while l_module still lives, because the file lies in that document's
        // work folder.
        if (r_pInfo != nullptr) {
            *r_pInfo = ReadBytes(l_sFolder + "/module.ifo");
        }
        return l_sPath;
    }
    void Open(const std::string& a_sPath) { m_pFrame->OpenModule(CTavString(a_sPath.c_str())); }
    // Needs an open module, as Module is dereferenced here. Ask again after reopening, since the
    // folder belongs to the module now open.
    std::string WorkFolder() const { return qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr()); }
    std::string Caption() const { return m_pFrame->windowTitle().toStdString(); }
    // The references of the boxes shown so far.
    std::string Shown() const
    {
        // Joined by blanks in the order shown: two boxes give a text such as "#3890 #67408", none
        // gives an empty one. Reading takes nothing away, so earlier boxes stay in the text until
        // Clear().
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
            // Clicking the button instead of triggering the action also tests the way there: a
            // hidden button ends in the failure below, and a disabled one would ignore the click.
            if (l_pButton->defaultAction() == l_pAction && l_pButton->isVisible()) {
                QTest::mouseClick(l_pButton, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no visible button for " << a_pAction;
    }

    // Set before SetUp: the window is not shown there.
    bool m_bShowLater = false;
    // Members are destroyed in reverse order, so the installation's files outlast the prompter and
    // the frame.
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
    {
        // The archive editor sees the module in use, and the other way round.
        qdv::pakwright::TArchiveStream l_other;
        EXPECT_TRUE(qdv::pakwright::OpenArchiveStream(l_sPath, l_other));
    }
    EXPECT_EQ(Caption(), "#7791 - x.mod");
    EXPECT_FALSE(m_pFrame->Action("actSave")->isEnabled());

    // An edit: a new script in the work folder, and one "*" however often it is marked.
    ASSERT_TRUE(WriteBytes(WorkFolder() + "/added.nss", "int x;\n"));
    m_pFrame->SetModified(true);
    m_pFrame->SetModified(true);
    EXPECT_EQ(Caption(), "#7791 - x.mod*");
    // Taken before saving: the backup must equal these bytes, and the new archive must differ from
    // them.
    const std::string l_sBefore = ReadBytes(l_sPath);
    g_pQDTOptions->CreateBackupModules = 1;
    ClickButtonOf("actSave");
    // Waits for the modified state to go instead of testing it at once, so that the event loop can
    // run meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pFrame->IsModified(); })) << Shown();
    EXPECT_EQ(Caption(), "#7791 - x.mod");
    EXPECT_FALSE(m_pFrame->Action("actSave")->isEnabled());
    EXPECT_EQ(ReadBytes(ModulePath("x.BackupMod")), l_sBefore);
    EXPECT_NE(ReadBytes(l_sPath), l_sBefore);
    EXPECT_TRUE(m_pFrame->ModuleFileLocked()) << "the saved archive is held again";

    // Reopened, the work folder holds what was saved.
    m_pFrame->CloseModule(true);
    // With the module closed in between, the scripts checked below have to come out of the archive
    // and not out of an old work folder.
    ASSERT_EQ(m_pFrame->Module, nullptr);
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    EXPECT_EQ(ReadBytes(WorkFolder() + "/added.nss"), "int x;\n");
    EXPECT_EQ(ReadBytes(WorkFolder() + "/hello.nss"), "void main() {}\n");

    // Without the option no backup is made.
    fs::remove(ModulePath("x.BackupMod"));
    // The earlier backup has been deleted, as it would otherwise be taken for a new one.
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
    // A new module counts as modified from the start, before anything in it is edited.
    EXPECT_TRUE(m_pFrame->IsModified());
    m_pFrame->Module->Info->Areas.push_back(std::make_unique<CResRef>("yard"));
    m_pFrame->Module->Info->EntryArea = CResRef("yard");
    // The script is written before the limit applies, so it is the archive that fails: 256 KiB of
    // content against 64 KiB allowed.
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
    // Makes sure that the old archive itself fits under the limit, so that the failure below comes
    // from the added 256 KiB.
    ASSERT_LT(l_sBefore.size(), 64u * 1024);
    ASSERT_TRUE(WriteBytes(WorkFolder() + "/big.nss", std::string(256 * 1024, 'a')));
    m_pFrame->SetModified(true);
    // With no backup made, the old bytes can survive only in the archive itself.
    g_pQDTOptions->CreateBackupModules = 0;
    m_prompter.Clear();
    {
        const FileSizeLimit l_limit(64 * 1024);
        EXPECT_FALSE(m_pFrame->SaveModule());
    }
    EXPECT_EQ(ReadBytes(l_sPath), l_sBefore);
    EXPECT_NE(Shown().find("#67417"), std::string::npos) << Shown();
    EXPECT_EQ(Caption(), "#7791 - x.mod*");
    // The failed save must end with the archive held again, just as a successful one does.
    EXPECT_TRUE(m_pFrame->ModuleFileLocked());
}

TEST_F(ForgeModuleSave, SaveAsAsksUntilTheNameFitsAndVerifiesFirstWhenAsked)
{
    Open(MakeModule("x.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    const size_t l_nFolder = (m_install.Path("modules") + "/").size();
    // The path is folder, name and ".mod". For a folder part of 40 characters the first name gets
    // 217, and 40 + 217 + 4 = 261 is one more than the 260 allowed. The second name fits.
    std::vector<std::string> l_names = {std::string(260 - 3 - l_nFolder, 'n'), "renamed"};
    size_t l_nAsked = 0;
    bool l_bCancel = false;
    // When cancelled this answers false without showing the chooser. Otherwise the chooser's own
    // Execute() runs and the timer below answers it.
    m_pFrame->ModuleSelectRunner = [&](TdlgModuleSelect& r_chooser) {
        EXPECT_TRUE(r_chooser.IsSaveMode());
        return !l_bCancel && r_chooser.Execute();
    };
    int l_nVerified = 0;
    // Returns false as the verdict, and the save must go ahead all the same.
    m_pFrame->BuildModuleHandler = [&l_nVerified](bool a_bQuiet) {
        EXPECT_TRUE(a_bQuiet);
        ++l_nVerified;
        return false;
    };
    g_pQDTOptions->VerifyOnSave = 1;
    g_pQDTOptions->CreateBackupModules = 1;
    // The chooser's own window is answered as soon as it shows: the next name typed, then OK.
    QTimer l_ok;
    // Execute() blocks in an event loop of its own, in which this timer keeps firing. The visible
    // test skips a chooser that is not up, and the count keeps the index inside l_names once both
    // names are used.
    QObject::connect(&l_ok, &QTimer::timeout, [&] {
        for (QWidget* l_pWindow : QApplication::topLevelWidgets()) {
            auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(l_pWindow);
            if (l_pChooser != nullptr && l_pChooser->isVisible() && l_nAsked < l_names.size()) {
                l_pChooser->SetFileName(CTavString(l_names[l_nAsked++].c_str()));
                l_pChooser->bOk->click();
            }
        }
    });
    l_ok.start(10);
    m_pFrame->actSaveAsExecute();
    l_ok.stop();
    EXPECT_EQ(l_nAsked, 2u);
    EXPECT_EQ(Shown(), "#66497") << "the name too long is refused, and the verdict stops nothing";
    // Two names were asked for but only one verification ran, so the refused name did not cause
    // one.
    EXPECT_EQ(l_nVerified, 1);
    EXPECT_TRUE(fs::exists(ModulePath("renamed.mod")));
    EXPECT_FALSE(fs::exists(ModulePath("renamed.BackupMod"))) << "a new file has nothing to back up";
    EXPECT_EQ(Caption(), "#7791 - renamed.mod");
    EXPECT_EQ(g_pQDTOptions->slMRUList.front().toStdString(), ModulePath("renamed.mod"));

    // Cancelled, nothing is saved and the name stays.
    l_bCancel = true;
    // The timer is stopped by now, which does no harm: the runner answers false before the chooser
    // would show.
    m_pFrame->actSaveAsExecute();
    EXPECT_EQ(Caption(), "#7791 - renamed.mod");
}

// Archives that do not open, and what the window says.
struct CraftedCase {
    const char* m_pName;
    const char* m_pExpected;
};

// GoogleTest finds this function through the namespace of CraftedCase, so the two have to stay
// together. Without it a failing case would be printed as raw bytes.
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
        // A complete archive that names a hak absent from the hak folder. This is the one case
        // with two boxes, #3890 and then #67408.
        l_sPath = MakeModule("crafted.mod", {"nosuchhak"});
    } else if (l_sName == "TextFile") {
        // Plain text gets the same answer as an archive with another file type in its header,
        // #67409.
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

// The last argument names each case after m_pName, so these names must be unique and may hold only
// characters allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Archives, ForgeModuleOpenCrafted,
                         ::testing::Values(CraftedCase{"WrongHeader", "#67409"}, CraftedCase{"TextFile", "#67409"},
                                           CraftedCase{"NewerVersion", "#68799"},
                                           CraftedCase{"MissingHak", "#3890 #67408"}),
                         [](const ::testing::TestParamInfo<CraftedCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ForgeModuleOpen, PathLengthFreeSpaceAndMissingFile)
{
    // MODULES folder + name + ".mod" of exactly 260 characters opens; one more is refused.
    const size_t l_nFolder = (m_install.Path("modules") + "/").size();
    // Keeps the unsigned subtraction below from wrapping round: a folder part of 199 characters
    // still leaves 260 - 4 - 199 = 57 for the name.
    ASSERT_LT(l_nFolder, 200u);
    // For a folder part of 40 characters the name gets 216, and 40 + 216 + 4 = 260 just fits. The
    // "b" added further down makes it 261.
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
    // Holds l_nFree by reference, so the later change counts without setting the handler again.
    // The comparison is strict: an archive of 1000 bytes is refused with 2000 bytes free and opens
    // with 2001.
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

class ForgeModuleOpenBeforeShow : public ForgeModuleFixture {
protected:
    // SetUp reads the flag, and GoogleTest calls SetUp only after the constructor, so this is
    // early enough.
    ForgeModuleOpenBeforeShow() { m_bShowLater = true; }
};

// A module opened while the window has never been shown (a script, a test) stays open through
// the first show, which then has nothing left to open.
TEST_F(ForgeModuleOpenBeforeShow, TheModuleStaysOpenThroughTheFirstShow)
{
    Open(MakeModule("early.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    // Compared by address afterwards, because a module closed and opened again would show the same
    // caption.
    const TModule* l_pModule = m_pFrame->Module;
    m_pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    // Gives the one-time work up to 50 times 20 ms, one second, and leaves as soon as it is done.
    for (int i = 0; i < 50 && m_pFrame->StartupPending; ++i) {
        QTest::qWait(20);
    }
    EXPECT_FALSE(m_pFrame->StartupPending);
    EXPECT_EQ(m_pFrame->Module, l_pModule);
    EXPECT_NE(Caption().find("early"), std::string::npos) << Caption();
    EXPECT_EQ(Shown(), "") << "the open module's own work folder is no left-over to ask about";
    EXPECT_TRUE(fs::exists(WorkFolder() + "/module.ifo"));
}

TEST_F(ForgeModuleOpen, CancelOfTheSaveQuestionKeepsTheOpenModule)
{
    const std::string l_sFirst = MakeModule("first.mod");
    const std::string l_sSecond = MakeModule("second.mod");
    Open(l_sFirst);
    ASSERT_NE(m_pFrame->Module, nullptr);
    TModule* l_pFirst = m_pFrame->Module;
    m_pFrame->SetModified(true);
    // Queued before Open, since the question is put and answered inside that call.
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
    // Only its module info is wanted here: the archive below is put together by hand and needs a
    // real one.
    MakeModule("source.mod", {}, &l_sInfo);
    qdv::test::ErfWriter l_archive("MOD ", "V1.0");
    // Three names with path characters stand between two plain ones. They are passed over one by
    // one: the module still opens, and "fine", which comes after them, is still written.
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
    // Two places where "../x" could end up if it were joined to a folder path as it stands.
    EXPECT_FALSE(fs::exists(m_install.Path("modules/x.nss")));
    EXPECT_FALSE(fs::exists(m_install.Path("x.nss")));
    EXPECT_FALSE(fs::exists(WorkFolder() + "/a"));
    // On this platform "c:d" would be an ordinary file name inside the work folder, so only a look
    // through the names shows that it was left out.
    for (const std::string& l_sName : FilesOf(WorkFolder())) {
        EXPECT_EQ(l_sName.find_first_of("/:"), std::string::npos) << l_sName;
    }
}

TEST_F(ForgeModuleInUse, AnotherProgramsLockAsksAndSavingThenFails)
{
    const std::string l_sPath = MakeModule("held.mod");
    // One pipe tells this process that the lock is held, the other tells the child to end. Without
    // the first, Open could run before the lock is taken and would then meet no conflict.
    int l_aReady[2];
    int l_aDone[2];
    ASSERT_EQ(::pipe(l_aReady), 0);
    ASSERT_EQ(::pipe(l_aDone), 0);
    // The child opens the archive for itself, so its lock stands against the window's as that of
    // any other program would.
    const pid_t l_nChild = ::fork();
    ASSERT_GE(l_nChild, 0);
    if (l_nChild == 0) {
        // The other program: the archive editor's lock, held until the test is done.
        const int l_hFile = ::open(l_sPath.c_str(), O_RDWR);
        // Start and length stay 0, which means the whole file up to its end. The lock belongs to
        // the open file and lasts until that is closed, here by the end of the child.
        struct flock l_lock {};
        l_lock.l_type = F_WRLCK;
        l_lock.l_whence = SEEK_SET;
        // An 'n' lets the parent stop at its ASSERT_ instead of testing against a lock that was
        // not taken.
        const char l_cState = l_hFile >= 0 && ::fcntl(l_hFile, F_OFD_SETLK, &l_lock) == 0 ? 'y' : 'n';
        (void)!::write(l_aReady[1], &l_cState, 1);
        // Blocks with the lock held until the parent writes a byte. The child then leaves through
        // _exit, which skips the exit handlers and destructors copied from the test program.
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
    // After Yes the module is open without a lock of its own, and as long as the other lock lasts
    // a save must be refused and leave the file alone.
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
    // The lock goes with the child, so its end is awaited before the next save is tried.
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
    // Nine commands and three separators, which is the File menu without any recent files.
    ASSERT_EQ(l_pFile->actions().size(), 12) << "no separator of recent files before Exit";
    std::vector<std::string> l_paths;
    for (const char* l_pName : {"one.mod", "two.mod", "a&b.mod", "four.mod", "five.mod"}) {
        l_paths.push_back(MakeModule(l_pName));
        Open(l_paths.back());
        ASSERT_NE(m_pFrame->Module, nullptr) << l_pName << " " << Shown();
    }
    // A reference to the live list, so the checks after the menu click see the new order without
    // fetching it again.
    const QStringList& l_list = g_pQDTOptions->slMRUList;
    ASSERT_EQ(l_list.size(), 4);
    // The newest comes first and the list is cut at four: five, four, a&b, two. The first one
    // opened, one.mod, has dropped out.
    EXPECT_EQ(l_list[0].toStdString(), l_paths[4]);
    EXPECT_EQ(l_list[3].toStdString(), l_paths[1]);

    // The third, chosen from the menu: one "&" shown ("&&" in the caption), the right file
    // opened, and it goes to the top once.
    QAction* l_pThird = m_pFrame->Action("MRU2");
    // The names count from 0, so MRU2 is the third entry, a&b.mod.
    ASSERT_NE(l_pThird, nullptr);
    EXPECT_NE(l_pThird->text().toStdString().find("a&&b.mod"), std::string::npos);
    l_pThird->trigger();
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    EXPECT_EQ(m_pFrame->ModulePath.CStr(), l_paths[2]);
    EXPECT_EQ(Caption(), "#7791 - a&b.mod");
    // The file chosen moves up and is not added a second time: a&b, five, four, two. The length
    // stays four, so two.mod is not pushed out.
    ASSERT_EQ(l_list.size(), 4);
    EXPECT_EQ(l_list[0].toStdString(), l_paths[2]);
    EXPECT_EQ(l_list[1].toStdString(), l_paths[4]);
    EXPECT_EQ(l_list[2].toStdString(), l_paths[3]);
    EXPECT_EQ(l_list[3].toStdString(), l_paths[1]);
}

using ForgeTestModule = ForgeModuleFixture;
using ForgeSaveToSavegame = ForgeModuleFixture;
using ForgeEditBlueprint = ForgeModuleFixture;

// The stub client: records its arguments one a line, then ends.
void WriteStubClient(const qdv::test::TempInstall& a_install)
{
    const std::string l_sLog = a_install.Path("client-argv.txt");
    // One argument a line shows where arguments end: a name with a blank stays on one line if it
    // was passed whole and takes two if it was split.
    ASSERT_TRUE(a_install.WriteFile("qdclient", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                    l_sLog + "'\n"));
    // A written file is not executable by itself, and without this the client could not be
    // started.
    fs::permissions(a_install.Path("qdclient"), fs::perms::owner_all);
}

// Waits for the client the window started to end (its exit is the event), and answers its
// arguments.
std::string WaitForClient(TfrmFrame& r_frame, const qdv::test::TempInstall& a_install)
{
    // waitpid() reads 0 and negative values as a process group or any child, so a pid that was not
    // set must not reach it.
    if (r_frame.LastClientPid <= 0) {
        return "(not started)";
    }
    // Waiting for the exit and not for the file to appear makes sure that the log is complete when
    // it is read.
    int l_nStatus = 0;
    ::waitpid(r_frame.LastClientPid, &l_nStatus, 0);
    return ReadBytes(a_install.Path("client-argv.txt"));
}

TEST_F(ForgeTestModule, TheClientGetsTheNameAsOneArgumentOfTheLastSavedFile)
{
    WriteStubClient(m_install);
    const std::string l_sPath = MakeModule("my castle.mod");
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    g_pQDTOptions->MinimizeOnTest = 1;
    // Build > Test Module, by the mouse.
    QAction* l_pBuild = m_pFrame->Action("Build1");
    // A menu entry is no widget of its own, so the click goes to the middle of its place on the
    // menu bar, and below in the same way to its place in the open menu.
    QTest::mouseClick(m_pFrame->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      m_pFrame->menuBar()->actionGeometry(l_pBuild).center());
    QMenu* l_pMenu = l_pBuild->menu();
    ASSERT_TRUE(QTest::qWaitFor([l_pMenu] { return l_pMenu->isVisible(); }));
    QAction* l_pTest = m_pFrame->Action("miTestModule");
    ASSERT_TRUE(l_pTest->isEnabled());
    QTest::mouseClick(l_pMenu, Qt::LeftButton, Qt::NoModifier, l_pMenu->actionGeometry(l_pTest).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pFrame->LastClientPid > 0; })) << Shown();
    // The name arrives without its folder and without ".mod", and as one argument in spite of the
    // blank.
    EXPECT_EQ(WaitForClient(*m_pFrame, m_install), "+TestNewModule\nmy castle\n");
    EXPECT_TRUE(m_pFrame->isMinimized());
    m_pFrame->showNormal();

    // Modified, No: the client starts on the archive as last saved, which stays as it was.
    fs::remove(m_install.Path("client-argv.txt"));
    // The log of the first run has been deleted. LastClientPid still holds the first client's pid
    // if no second one starts, and the answer would then be empty instead of repeating the old
    // arguments.
    const std::string l_sSaved = ReadBytes(l_sPath);
    m_pFrame->SetModified(true);
    g_pQDTOptions->MinimizeOnTest = 0;
    m_prompter.Answer(Answer::kNo);
    m_pFrame->miTestModuleClick();
    EXPECT_EQ(Shown(), "#67395");
    EXPECT_EQ(WaitForClient(*m_pFrame, m_install), "+TestNewModule\nmy castle\n");
    EXPECT_EQ(ReadBytes(l_sPath), l_sSaved);
    EXPECT_TRUE(m_pFrame->IsModified());
    EXPECT_FALSE(m_pFrame->isMinimized()) << "MinimizeOnTest off leaves the window shown";

    // Cancel starts nothing.
    m_prompter.Clear();
    // Takes away the pid of the last run, which would otherwise look like a client started after
    // Cancel.
    m_pFrame->LastClientPid = 0;
    m_prompter.Answer(Answer::kCancel);
    m_pFrame->miTestModuleClick();
    EXPECT_EQ(m_pFrame->LastClientPid, 0);
}

TEST_F(ForgeTestModule, AMissingClientIsReportedAndTheWindowRestored)
{
    // No stub client is written in this test, so there is nothing that could be started.
    Open(MakeModule("castle.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    g_pQDTOptions->MinimizeOnTest = 1;
    m_pFrame->miTestModuleClick();
    EXPECT_EQ(m_pFrame->LastClientPid, 0);
    EXPECT_EQ(m_prompter.Texts().size(), 1);
    // Minimizing was switched on, so a window that is not minimized shows that the failed start
    // did not leave it hidden from the user.
    EXPECT_FALSE(m_pFrame->isMinimized());
}

TEST_F(ForgeSaveToSavegame, CopiesTheTwelveKindsAndRefusesWhatIsNoSavedGame)
{
    Open(MakeModule("castle.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    // Twelve of these kinds are to be copied; post.utw and yard.git are there to be left out.
    for (const char* l_pFile : {"talk.dlg", "hello.nss", "hello.ncs", "orc.utc", "sword.uti", "chest.utp", "gate.utd",
                                "bird.uts", "spawn.ute", "trap.utt", "shop.utm", "loot.utg", "post.utw", "yard.git"}) {
        ASSERT_TRUE(WriteBytes(WorkFolder() + "/" + l_pFile, std::string("new ") + l_pFile));
    }
    // A saved game with its own module info, area and an old script.
    std::string l_sInfo;
    MakeModule("unused.mod", {}, &l_sInfo);
    qdv::test::ErfWriter l_save("MOD ", "V1.0");
    // The names yard and hello occur in the edited module too. The script is of a kind that is
    // copied and gets replaced, while the area and the module info must stay the saved game's own.
    l_save.Add("module", 2014, l_sInfo);
    l_save.Add("yard", 2012, "saved area");
    l_save.Add("hello", 2009, "old script");
    const std::string l_sSave = m_install.Path("saves/game.sav");
    ASSERT_TRUE(WriteBytes(l_sSave, l_save.Build()));
    // Queued first, because the question for the file is answered while the action runs.
    m_prompter.AnswerFiles({QString::fromStdString(l_sSave)});
    m_pFrame->Action("actSaveToSavegame")->trigger();
    EXPECT_EQ(Shown(), "");

    // Read back through a document of its own.
    std::string l_sWork = WorkFolder();
    {
        // Unpacks the saved game into a work folder of its own, so that the checks cannot read the
        // edited module's files by mistake.
        TModule l_check;
        l_check.ArchivePath = CTavString(l_sSave.c_str());
        ASSERT_EQ(l_check.ReadArchive(), 0);
        const std::string l_sFolder = qdv::path::ToNative(l_check.WorkFolder.CStr());
        // The twelve copied files together with the saved game's module.ifo and yard.are make
        // fourteen.
        const std::vector<std::string> l_expected = {
            "bird.uts", "chest.utp", "gate.utd", "hello.ncs", "hello.nss", "loot.utg", "module.ifo", "orc.utc",
            "shop.utm", "spawn.ute", "sword.uti", "talk.dlg", "trap.utt", "yard.are"};
        EXPECT_EQ(FilesOf(l_sFolder), l_expected);
        EXPECT_EQ(ReadBytes(l_sFolder + "/hello.nss"), "new hello.nss");
        EXPECT_EQ(ReadBytes(l_sFolder + "/yard.are"), "saved area");
        EXPECT_EQ(ReadBytes(l_sFolder + "/module.ifo"), l_sInfo);
    }
    EXPECT_EQ(WorkFolder(), l_sWork) << "the edited module keeps its work folder";

    // A text file given the extension: 67409, the file unchanged.
    m_prompter.Clear();
    const std::string l_sText = m_install.Path("saves/notes.sav");
    // Padded well beyond 200 characters, so that it is refused for what it contains and not for
    // being short.
    ASSERT_TRUE(WriteBytes(l_sText, "just some notes, not an archive at all, long enough for a header? " +
                                        std::string(200, '.')));
    const std::string l_sTextBefore = ReadBytes(l_sText);
    m_prompter.AnswerFiles({QString::fromStdString(l_sText)});
    m_pFrame->actSaveToSavegameExecute();
    EXPECT_EQ(Shown(), "#67409");
    EXPECT_EQ(ReadBytes(l_sText), l_sTextBefore);

    // A new name: 67408 and no file left behind.
    m_prompter.Clear();
    m_prompter.AnswerFiles({QString::fromStdString(m_install.Path("saves/new.sav"))});
    m_pFrame->actSaveToSavegameExecute();
    EXPECT_EQ(Shown(), "#67408");
    EXPECT_FALSE(fs::exists(m_install.Path("saves/new.sav")));

    // A final write that fails is reported and leaves the saved game as it was.
    m_prompter.Clear();
    // Each copy fits under the limit; the archive of all of them does not.
    for (const char* l_pName : {"/big1.nss", "/big2.nss", "/big3.nss"}) {
        // 40 KiB each against a limit of 64 KiB, but 120 KiB together.
        ASSERT_TRUE(WriteBytes(WorkFolder() + l_pName, std::string(40 * 1024, 'h')));
    }
    const std::string l_sSaveBefore = ReadBytes(l_sSave);
    m_prompter.AnswerFiles({QString::fromStdString(l_sSave)});
    {
        const FileSizeLimit l_limit(64 * 1024);
        m_pFrame->actSaveToSavegameExecute();
    }
    // A different message from the #67417 of a failed module save, so the two failures can be told
    // apart.
    EXPECT_EQ(Shown(), "#67418");
    EXPECT_EQ(ReadBytes(l_sSave), l_sSaveBefore);
}

TEST_F(ForgeEditBlueprint, KindsTheirDialogsAndThePalette)
{
    Open(MakeModule("castle.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    // A creature blueprint under its old type, written by the editor's own blueprint class.
    {
        TQDCreatureTemplate l_orc;
        l_orc.LocalizedName.AddString(0, CTavString("Orc"));
        l_orc.m_nPaletteID = 3;
        // A value other than 0 means success here, unlike TModule::Save in MakeModule, which
        // answers 0.
        ASSERT_NE(l_orc.Save(CTavString((WorkFolder() + "/orc.btc").c_str())), 0);
        // The old type's files carry the old file type in their header.
        std::string l_sOld = ReadBytes(WorkFolder() + "/orc.btc");
        ASSERT_EQ(l_sOld.substr(0, 4), "UTC ");
        // Only the four bytes of the file type change; everything after them stays as the
        // blueprint class wrote it.
        ASSERT_TRUE(WriteBytes(WorkFolder() + "/orc.btc", "BTC " + l_sOld.substr(4)));
        TQDItemGeneratorTemplate l_loot;
        ASSERT_NE(l_loot.Save(CTavString((WorkFolder() + "/loot.utg").c_str())), 0);
    }
    // Loading the module's resources builds the rule tables again, the skill count with them; this
    // installation has no skills table, so the count stays and creatures keep their skills.
    SkillCount = 31;
    m_pFrame->LoadModuleHaks();
    ASSERT_NE(TwoDimArrays, nullptr);
    EXPECT_EQ(SkillCount, 31);
    SkillCount = 23;
    QTreeWidgetItem l_orcNode;
    // The node names the creature by its old type, 2026, for which orc.btc is the file. The edit
    // below has to load that and write orc.utc, type 2027.
    SetPaletteBlueprintData(&l_orcNode, 2026, CResRef("orc"));
    QTreeWidgetItem l_lootNode;
    SetPaletteBlueprintData(&l_lootNode, 2055, CResRef("loot"));

    // Without an area view nothing opens.
    std::vector<std::string> l_opened;
    // Takes the place of running the sheet modally. The sheet is shown so that it can be clicked,
    // its OK is pressed at once, and result() tells EditBlueprint how it ended.
    m_pFrame->BlueprintDialogRunner = [&l_opened](QDialog& r_dialog) {
        l_opened.push_back(r_dialog.objectName().toStdString());
        r_dialog.show();
        if (r_dialog.objectName() == QStringLiteral("dlgCreatureEdit")) {
            // The creature sheet asks for a portrait before it writes anything.
            auto& r_sheet = static_cast<TdlgCreatureEdit&>(r_dialog);
            r_sheet.PortraitId = 1;
            QTest::mouseClick(r_sheet.bOK, Qt::LeftButton);
        } else if (r_dialog.objectName() == QStringLiteral("dlgItemGeneratorEdit")) {
            QTest::mouseClick(static_cast<TdlgItemGeneratorEdit&>(r_dialog).bOk, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "no other sheet opens here";
            r_dialog.reject();
        }
        return r_dialog.result();
    };
    // 0 says that nothing was edited, and the empty list shows that the runner was not even
    // called.
    EXPECT_EQ(m_pFrame->EditBlueprint(&l_orcNode, false, false), 0);
    EXPECT_TRUE(l_opened.empty());

    TfrmViewerArea* l_pView = m_pFrame->CreateAreaView();
    ASSERT_NE(l_pView, nullptr);
    // Asked for by the current type, since the creature must end up there although its node still
    // carries the old one.
    QTreeWidget* l_pCustom = m_pFrame->fraPalettes->GetCustomTree(2027);
    ASSERT_NE(l_pCustom, nullptr);
    const int l_nBefore = l_pCustom->topLevelItemCount();
    EXPECT_EQ(m_pFrame->EditBlueprint(&l_orcNode, false, false), 1);
    EXPECT_EQ(l_opened, std::vector<std::string>{"dlgCreatureEdit"});
    EXPECT_TRUE(l_pView->IsModified());
    EXPECT_TRUE(fs::exists(WorkFolder() + "/orc.utc")) << "saved under the current type";
    // The edit leaves its node as the tree's current item, so the node can be checked without
    // searching for it.
    QTreeWidgetItem* l_pNode = l_pCustom->currentItem();
    ASSERT_NE(l_pNode, nullptr);
    EXPECT_EQ(GetPaletteNodeResType(l_pNode), 2027);
    EXPECT_STREQ(GetPaletteNodeResRef(l_pNode).GetTextStatic(), "orc");
    EXPECT_EQ(l_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_EQ(l_pView->PlacementTemplate, nullptr);

    // The item generator's OK adds no node and leaves nothing to place.
    int l_nNodes = 0;
    // Counts the nodes of all palette trees at any depth, so that a node added in an unexpected
    // tree would be noticed as well.
    for (QTreeWidget* l_pTree : m_pFrame->fraPalettes->findChildren<QTreeWidget*>()) {
        l_nNodes += static_cast<int>(l_pTree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive).size());
    }
    EXPECT_EQ(m_pFrame->EditBlueprint(&l_lootNode, false, false), 1);
    EXPECT_EQ(l_opened.back(), "dlgItemGeneratorEdit");
    int l_nAfter = 0;
    for (QTreeWidget* l_pTree : m_pFrame->fraPalettes->findChildren<QTreeWidget*>()) {
        l_nAfter += static_cast<int>(l_pTree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive).size());
    }
    EXPECT_EQ(l_nAfter, l_nNodes);
    EXPECT_GE(l_pCustom->topLevelItemCount(), l_nBefore);
    EXPECT_TRUE(m_pFrame->PlacementBlueprint.IsEmpty());

    // Choosing what to place: the view points at the frame's blueprint, cleared with none.
    const CResRef l_cOrc("orc");
    m_pFrame->SetPlacementBlueprint(2027, &l_cOrc);
    EXPECT_NE(l_pView->PlacementTemplate, nullptr);
    // The view holds the address of the frame's own blueprint and no copy, so the pointer has to
    // be cleared when nothing is to be placed any more.
    EXPECT_EQ(l_pView->PlacementTemplate, static_cast<void*>(m_pFrame->PlacementTemplate()));
    EXPECT_STREQ(m_pFrame->PlacementBlueprint.CStr(), "orc");
    m_pFrame->SetPlacementBlueprint(-1, nullptr);
    EXPECT_EQ(l_pView->PlacementTemplate, nullptr);
    m_pFrame->CloseAreaView();
}

TEST_F(ForgeEditBlueprint, AWaypointBlueprintOpensTheWaypointSheetWhichWritesIt)
{
    Open(MakeModule("castle.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    {
        TQDWaypointTemplate l_post;
        l_post.LocalizedName.AddString(0, CTavString("Post"));
        l_post.Tag = "post";
        l_post.m_nPaletteID = 2;
        ASSERT_NE(l_post.Save(CTavString((WorkFolder() + "/post.utw").c_str())), 0);
    }
    // The file was written straight into the work folder, so the resource manager has to read that
    // folder again before it can find "post" by name.
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    QTreeWidgetItem l_node;
    SetPaletteBlueprintData(&l_node, 2058, CResRef("post"));
    ASSERT_NE(m_pFrame->CreateAreaView(), nullptr);
    std::vector<std::string> l_opened;
    m_pFrame->BlueprintDialogRunner = [&l_opened](QDialog& r_dialog) {
        l_opened.push_back(r_dialog.objectName().toStdString());
        // Another dialog would have none of the fields used below, so it is reported and rejected
        // instead of being cast blindly.
        auto* l_pSheet = dynamic_cast<TdlgWaypointEdit*>(&r_dialog);
        EXPECT_NE(l_pSheet, nullptr);
        if (l_pSheet == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        EXPECT_EQ(l_pSheet->eTag->text(), QStringLiteral("post"));
        l_pSheet->show();
        // With the old text selected the typing replaces it; otherwise the new tag would be added
        // to "post".
        l_pSheet->eTag->selectAll();
        QTest::keyClicks(l_pSheet->eTag, QStringLiteral("post_two"));
        QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
        return l_pSheet->result();
    };
    EXPECT_EQ(m_pFrame->EditBlueprint(&l_node, false, false), 1);
    EXPECT_EQ(l_opened, std::vector<std::string>{"dlgWaypointEdit"});
    TQDWaypointTemplate l_saved;
    // Loaded afresh by name and type, so the new tag must have reached the file and not just the
    // sheet.
    ASSERT_EQ(l_saved.Load(CTavString("post"), 2058), 1);
    EXPECT_STREQ(l_saved.Tag.CStr(), "post_two");
    QTreeWidget* l_pCustom = m_pFrame->fraPalettes->GetCustomTree(2058);
    ASSERT_NE(l_pCustom, nullptr);
    ASSERT_NE(l_pCustom->currentItem(), nullptr);
    // The tag has changed but the resource name has not: the node still stands for "post".
    EXPECT_EQ(GetPaletteNodeResRef(l_pCustom->currentItem()), CResRef("post"));
}

TEST_F(ForgeEditBlueprint, TheHakWarningShowsOnceWhenNeverWarnAgainIsTicked)
{
    // A hak holding the creature, named by the module.
    qdv::test::ErfWriter l_hak("HAK ", "V1.0");
    l_hak.Add("orc", 2027, "hak creature");
    ASSERT_TRUE(m_install.WriteFile("hak/monsters.hak", l_hak.Build()));
    g_pQDTOptions->DisplayHakWarning = 1;
    // Two separate settings: the first brings the question when a module with haks opens, #67422,
    // the second the warning when a blueprint from a hak is edited. Ticking the warning's box must
    // set the second to 0.
    g_pQDTOptions->ResourceInHak = 1;
    // The hak question on open: No closes the module again.
    const std::string l_sPath = MakeModule("castle.mod", {"monsters"});
    m_prompter.Answer(Answer::kNo);
    Open(l_sPath);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(Shown(), "#67422");
    m_prompter.Answer(Answer::kYes);
    Open(l_sPath);
    ASSERT_NE(m_pFrame->Module, nullptr) << Shown();
    int l_nWarnings = 0;
    // This runner captures nothing, so it cannot count its calls in a local. The test reads the
    // outcome from ResourceInHak instead, which is 0 only if the warning ran and its box was
    // ticked.
    SetWarningRunner([](TdlgWarning& r_dialog) {
        r_dialog.xbNoDisplay->setChecked(true);
        return TdlgWarning::kResultOk;
    });
    QTreeWidgetItem l_node;
    SetPaletteBlueprintData(&l_node, 2027, CResRef("orc"));
    m_pFrame->BlueprintDialogRunner = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    // No area view is open here, so the warning has to come before the point where an edit without
    // a view ends.
    m_pFrame->EditBlueprint(&l_node, false, false);
    l_nWarnings = g_pQDTOptions->ResourceInHak == 0 ? 1 : 0;
    EXPECT_EQ(l_nWarnings, 1) << "the warning was shown and its box ticked";
    // Not again.
    SetWarningRunner([](TdlgWarning&) -> int {
        ADD_FAILURE() << "the hak warning showed again";
        return TdlgWarning::kResultOk;
    });
    m_pFrame->EditBlueprint(&l_node, false, false);
    // The runner is global; left in place, it would fail any later test that shows a warning.
    SetWarningRunner(nullptr);
}

using ForgeSelectionMode = ForgeModuleFixture;

TEST_F(ForgeSelectionMode, TheModeButtonsSwitchTheAreaViewAndDropWhatItPlaces)
{
    Open(MakeModule("castle.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    TfrmViewerArea* l_pView = m_pFrame->CreateAreaView();
    m_pFrame->EnableSelectModeButtons(true);
    // A missing control or one of another class gives null, which the ASSERT_ below catches before
    // anything is clicked.
    auto* l_pTerrain = qobject_cast<QToolButton*>(m_pFrame->Control("sbModeTerrain"));
    auto* l_pObject = qobject_cast<QToolButton*>(m_pFrame->Control("sbModeObject"));
    ASSERT_TRUE(l_pTerrain != nullptr && l_pObject != nullptr);
    QLabel* l_pHint = m_pFrame->sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel1"));
    ASSERT_NE(l_pHint, nullptr);

    QTest::mouseClick(l_pTerrain, Qt::LeftButton);
    EXPECT_EQ(l_pView->EditMode, TfrmViewerArea::SelectTiles);
    EXPECT_TRUE(m_pFrame->Action("actSelectTerrain")->isChecked());
    EXPECT_FALSE(m_pFrame->Action("actSelectObjects")->isChecked());
    EXPECT_EQ(l_pHint->text().toStdString(), "#52977");

    // Any pointer other than null serves here, because the test only checks that it is cleared.
    l_pView->PlacementTemplate = l_pView;
    m_pFrame->PlacementBlueprint = CTavString("orc");
    QTest::mouseClick(l_pObject, Qt::LeftButton);
    EXPECT_EQ(l_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_TRUE(m_pFrame->Action("actSelectObjects")->isChecked());
    // The view's pointer and the frame's blueprint name belong together, so changing the mode has
    // to clear both.
    EXPECT_EQ(l_pView->PlacementTemplate, nullptr);
    EXPECT_TRUE(m_pFrame->PlacementBlueprint.IsEmpty());
    m_pFrame->CloseAreaView();
}

using EncounterCreatureListEdit = ForgeModuleFixture;

TEST_F(EncounterCreatureListEdit, AnEditedCustomBlueprintMovesToItsNewPlaceAndACopyLeavesTheList)
{
    Open(MakeModule("castle.mod"));
    ASSERT_NE(m_pFrame->Module, nullptr);
    ASSERT_NE(m_pFrame->CreateAreaView(), nullptr);
    // Two creatures of equal rating on the custom palette: "Orc" sorts before "Pig".
    for (const char* l_pName : {"orc", "pig"}) {
        TQDCreatureTemplate l_creature;
        l_creature.FirstName.AddString(0, CTavString(l_pName[0] == 'o' ? "Orc" : "Pig"));
        l_creature.m_nPaletteID = 3;
        ASSERT_NE(l_creature.Save(CTavString((WorkFolder() + "/" + l_pName + ".utc").c_str())), 0);
    }
    // Both files were written directly, so they have to be made known before the palette and the
    // list look them up by name.
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    for (const char* l_pName : {"orc", "pig"}) {
        const CResRef l_cResRef(l_pName);
        CTavLocString l_sName;
        l_sName.AddString(0, CTavString(l_pName));
        TQDCustomPaletteDataStruct l_data;
        // The struct only points to the name and the resource reference, both locals of this pass,
        // so it must not be used after it.
        l_data.ResRef = &l_cResRef;
        l_data.PaletteID = 3;
        l_data.PaletteKind = 11;
        l_data.ResType = 2027;
        l_data.Name = &l_sName;
        ASSERT_NE(m_pFrame->fraPalettes->UpdateBlueprintNode(&l_data), nullptr);
    }
    TQDEncounterCreatureList l_list;
    TfraEncounterCreatureList l_frame(nullptr);
    l_frame.SetCreatureList(&l_list);
    l_frame.SetMainWindow(m_pFrame.get());
    l_frame.show();
    l_frame.pcCreaturePalettes->setCurrentWidget(l_frame.tsCustomPalette);
    // Passes over folder nodes, finds the blueprint by its resource name and makes it the current
    // item, which the add button and the edit actions then work on. Answers false if there is
    // none.
    const auto l_select = [&l_frame](const char* a_pResRef) {
        for (QTreeWidgetItem* l_pNode : l_frame.tvCustomCreatures->findItems(QStringLiteral("*"),
                                                                             Qt::MatchWildcard | Qt::MatchRecursive)) {
            if (IsPaletteBlueprint(l_pNode) && GetPaletteNodeResRef(l_pNode) == CResRef(a_pResRef)) {
                l_frame.tvCustomCreatures->setCurrentItem(l_pNode);
                return true;
            }
        }
        return false;
    };
    // Added in reverse, the pig first, so that the order Orc, Pig can come only from sorting.
    for (const char* l_pName : {"pig", "orc"}) {
        ASSERT_TRUE(l_select(l_pName)) << l_pName;
        QTest::mouseClick(l_frame.bAddCreature, Qt::LeftButton);
    }
    const auto l_names = [&l_list] {
        std::vector<std::string> l_texts;
        for (const auto& l_pEntry : l_list) {
            l_texts.emplace_back(l_pEntry->m_sName.CStr());
        }
        return l_texts;
    };
    ASSERT_EQ(l_names(), (std::vector<std::string>{"Orc", "Pig"}));

    // The orc renamed through its own sheet: its row moves behind the pig's under the new name.
    m_pFrame->BlueprintDialogRunner = [](QDialog& r_dialog) {
        auto* l_pSheet = dynamic_cast<TdlgCreatureEdit*>(&r_dialog);
        EXPECT_NE(l_pSheet, nullptr);
        if (l_pSheet == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        l_pSheet->show();
        l_pSheet->PortraitId = 1;
        l_pSheet->eFirstName->selectAll();
        QTest::keyClicks(l_pSheet->eFirstName, QStringLiteral("Rorc"));
        QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
        return l_pSheet->result();
    };
    ASSERT_TRUE(l_select("orc"));
    l_frame.actEditCreature->trigger();
    // The sheet rated the orc afresh as it saved it: the new entry takes the new rating's place.
    const TQDEncounterCreature l_rorc(CResRef("orc"), true);
    // Built anew from the saved blueprint, so its name and rating are what the list entry is
    // measured against.
    ASSERT_STREQ(l_rorc.m_sName.CStr(), "Rorc");
    ASSERT_EQ(l_list.size(), 2u);
    // The new rating may put the orc before or after the pig, so its row is looked up and not
    // taken as fixed.
    const size_t l_nRorc = l_list[0]->ResRef == CResRef("orc") ? 0 : 1;
    EXPECT_STREQ(l_list[l_nRorc]->m_sName.CStr(), "Rorc");
    EXPECT_EQ(l_list[l_nRorc]->CR, l_rorc.CR);
    size_t l_nPlace = 0;
    // The orc is already in the list, so the place found for an equal entry must be the one it
    // has. If the old row had only been renamed, the two could differ.
    EXPECT_TRUE(l_rorc.FindInsertPosition(l_list, l_nPlace));
    EXPECT_EQ(l_nPlace, l_nRorc) << "at its sorted place";
    // The grid's rows follow the list's indexes, and column 1 shows the name.
    ASSERT_NE(l_frame.sgCreatureList->item(static_cast<int>(l_nRorc), 1), nullptr);
    EXPECT_EQ(l_frame.sgCreatureList->item(static_cast<int>(l_nRorc), 1)->text(), QStringLiteral("Rorc"));

    // Edit Copy makes a new blueprint and leaves the list as it was.
    const std::vector<std::string> l_before = l_names();
    // The runner set above still types "Rorc" and presses OK for the copy too, so a copy that
    // reached the list would show as a changed name or a third entry.
    ASSERT_TRUE(l_select("pig"));
    l_frame.actEditCopy->trigger();
    EXPECT_EQ(l_names(), l_before);
    EXPECT_EQ(l_list.size(), 2u);
}

}  // namespace forgemodule_test
