// An installation for the configuration program's window tests: a talk table with the program's
// texts, the aliases of "qdv.ini" (when asked for), and fake programs (shell scripts) that append
// "<pid> <path> <arguments>" to starts.txt, an "xdg-open" among them on the PATH. The registry file
// and the "quarrydeep" lock lie in the installation, so that tests never meet the user's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance.h"
#include "platform/process.h"
#include "qdsetup/mainwindow.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdsetup_test {

inline const std::map<uint32_t, std::string>& SetupTexts()
{
    static const std::map<uint32_t, std::string> s_texts = {
        {36, "The last hardware scan did not finish."}, {38, "Scan interrupted"}, {40, "Community"},
        {41, "ReadMe"}, {44, "Quit"}, {66, "OK"}, {10333, "Quarrydeep Vigil Configuration"},
        {58261, "Scan your hardware now?"}, {63838, "Missing file"}, {67642, "The file %s is missing."},
        {68632, "Video Quality"}, {68634, "Resolution"}, {68637, "About the resolution."},
        {68639, "About the video quality."}, {68641, "Accept"}, {68642, "Change"},
        {68643, "The scan found these problems:"},
        // The options dialog and the OpenGL test.
        {67, "Cancel"}, {2966, "Default sound"}, {2967, "2D sound"}, {2968, "No sound"}, {7031, "No packs"},
        {7032, "Pack 16"}, {7033, "Pack 32"}, {7034, "Pack 64"}, {10363, "Options"}, {10365, "Use a pack:"},
        {10368, "OpenGL is not installed."}, {10374, "QDV OPENGL TEST"}, {10375, "%d bit colour"},
        {10510, "Unknown"}, {58264, "Choose a display mode first."}, {67583, "Best"}, {67584, "Good"},
        {67585, "Low"}, {67586, "Fast"}, {1572, "Refresh Rate:"}, {1592, "Performance"}, {2965, "Hardware mouse"},
        {5186, "Video Options"}, {10360, "CPU Speed:"}, {10406, "Report"}, {10703, "Video RAM:"},
        {58262, "Dedicated internet"}, {62018, "Sound"}, {67551, "Test"}, {68633, "Scan"},
        {68636, "Texture Packs"}};
    return s_texts;
}

class SetupInstall {
public:
    static constexpr const char* kFakePrograms[] = {"qdv", "qdboot", "qdclient", "bin/qdclient", "path/xdg-open",
                                                    "sentinel"};

    SetupInstall()
        : m_config("XDG_CONFIG_HOME", m_install.Path("config")),
          m_runtime("XDG_RUNTIME_DIR", m_install.Root()),
          m_path("PATH", m_install.Path("path") + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : ""))
    {
        EXPECT_TRUE(m_install.MakeDir("override"));
        EXPECT_TRUE(m_install.MakeDir("bin"));
        EXPECT_TRUE(m_install.MakeDir("path"));
        EXPECT_TRUE(m_install.MakeDir("docs"));
        EXPECT_TRUE(m_install.MakeDir("empty"));
        // The installation's own test tables.
        for (const char* l_pTable : {"qdsetup.2da", "qdsetup2.2da", "videoquality.2da"}) {
            std::error_code l_error;
            std::filesystem::copy_file(std::string(QDSETUP_RULES_FOLDER) + "/" + l_pTable,
                                       m_install.Path(std::string("override/") + l_pTable), l_error);
            EXPECT_FALSE(l_error) << l_pTable;
        }
        static const std::string s_table = qdv::test::BuildNumberedTalkTable(68730, SetupTexts());
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", s_table));
        for (const char* l_pProgram : kFakePrograms) {
            const std::string l_sRecord = m_install.Path("starts.txt");
            EXPECT_TRUE(m_install.WriteFile(l_pProgram, "#!/bin/sh\necho \"$$ $0 $*\" >> '" + l_sRecord + "'\n"));
            ::chmod(m_install.Path(l_pProgram).c_str(), 0755);
        }
    }

    const qdv::test::TempInstall& Install() const { return m_install; }
    std::string Root() const { return m_install.Root(); }
    std::string ProgramPath() const { return m_install.Path("qdsetup"); }
    void WriteGameSettings(bool a_bFirstRun) const
    {
        EXPECT_TRUE(m_install.WriteFile("qdv.ini", std::string("[Alias]\nHD0=.\\\nOVERRIDE=.\\override\n[Config]\n"
                                                               "FirstRun=") +
                                                       (a_bFirstRun ? "1" : "0") + "\n"));
    }

    // Every program started so far, "<path> <arguments>" in the order of their process ids. A
    // sentinel started last marks the end of what to wait for; a program started before it may
    // still be on its way to its record, so the caller names how many it expects at least.
    std::vector<std::string> Starts(size_t a_nExpected = 0) const
    {
        const std::string l_sSentinel = m_install.Path("sentinel");
        qdv::process::Start(l_sSentinel, {l_sSentinel});
        std::vector<std::pair<long, std::string>> l_lines;
        bool l_bSeen = false;
        for (int i = 0; i < 1000 && (!l_bSeen || l_lines.size() < a_nExpected); ++i) {
            l_bSeen = false;
            l_lines.clear();
            std::istringstream l_in(m_install.ReadFile("starts.txt"));
            std::string l_sLine;
            while (std::getline(l_in, l_sLine)) {
                const size_t l_nSpace = l_sLine.find(' ');
                std::string l_sStart = l_sLine.substr(l_nSpace + 1);
                while (!l_sStart.empty() && l_sStart.back() == ' ') {
                    l_sStart.pop_back();
                }
                if (l_sStart == l_sSentinel) {
                    l_bSeen = true;
                    continue;
                }
                l_lines.emplace_back(std::stol(l_sLine.substr(0, l_nSpace)), l_sStart);
            }
            if (!l_bSeen || l_lines.size() < a_nExpected) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_TRUE(l_bSeen) << "the sentinel program never ran";
        ::unlink(m_install.Path("starts.txt").c_str());
        std::sort(l_lines.begin(), l_lines.end());
        std::vector<std::string> l_starts;
        for (const auto& l_line : l_lines) {
            l_starts.push_back(l_line.second);
        }
        return l_starts;
    }

private:
    qdv::test::TempInstall m_install;
    qdv::test::ScopedEnvironment m_config;
    qdv::test::ScopedEnvironment m_runtime;
    qdv::test::ScopedEnvironment m_path;
};

// Runs a_action on the first modal dialog of type T once it is up (the start-up shows its dialogs
// modally from inside the window's constructor).
template <typename T>
void WhenModal(std::function<void(T&)> a_action)
{
    auto* l_pTimer = new QTimer(QCoreApplication::instance());
    l_pTimer->setInterval(1);
    QObject::connect(l_pTimer, &QTimer::timeout, l_pTimer, [l_pTimer, a_action] {
        if (auto* l_pDialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            l_pTimer->stop();
            l_pTimer->deleteLater();
            a_action(*l_pDialog);
        }
    });
    l_pTimer->start();
}

class SetupWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureQtApplication();
        char l_aFolder[4096];
        m_sWorkingFolder = ::getcwd(l_aFolder, sizeof(l_aFolder)) != nullptr ? l_aFolder : "/";
        m_pInstall = std::make_unique<SetupInstall>();
        ASSERT_TRUE(m_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0));
    }
    void TearDown() override
    {
        m_pForm.reset();
        m_lock.Close();
        m_pInstall.reset();
        if (::chdir(m_sWorkingFolder.c_str()) != 0) {
            ADD_FAILURE() << "cannot go back to " << m_sWorkingFolder;
        }
    }
    qdv::setup::TfrmMain& Open(QStringList a_arguments)
    {
        qdv::setup::SetupStart l_start;
        l_start.sProgramPath = m_pInstall->ProgramPath();
        a_arguments.prepend(QString::fromStdString(m_pInstall->ProgramPath()));
        l_start.arguments = a_arguments;
        l_start.pLock = &m_lock;
        // A scan finds no OpenGL driver: the machine's own would be loaded otherwise.
        l_start.bSystemOpenGLFolders = false;
        l_start.openGLFolders = {At("empty")};
        l_start.pDisplayModes = m_pDisplayModes;
        l_start.glTestSurface = m_glTestSurface;
        m_pForm = std::make_unique<qdv::setup::TfrmMain>(std::move(l_start));
        return *m_pForm;
    }
    std::string At(const std::string& a_sRelative) const { return m_pInstall->Install().Path(a_sRelative); }

    std::string m_sWorkingFolder;
    std::unique_ptr<SetupInstall> m_pInstall;
    qdv::instance::FileLock m_lock;
    qdv::test::ScriptedPrompter m_prompter;
    std::unique_ptr<qdv::setup::TfrmMain> m_pForm;
    // What the options dialog lists and where its test draws (set before Open).
    qdv::setup::DisplayModeSource* m_pDisplayModes = nullptr;
    qdv::setup::GLTestSurfaceFactory m_glTestSurface;
};

}  // namespace qdsetup_test
