// A launcher installation for tests: the folders and files the installation check asks for, a key
// file and BIF with the launcher's pictures, a talk table with its captions, and fake programs
// (shell scripts) that append "<pid> <path> <arguments>" to starts.txt when they are started. The
// registry file and the "quarrydeep" lock lie in the installation too, so that tests never meet
// the user's own or each other's.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance.h"
#include "platform/localize.h"
#include "qdvlauncher/launcher.h"
#include "qdvlauncher/system.h"
#include "sound/openaldevice.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {

// The launcher's captions and the texts of its boxes.
inline const std::map<uint32_t, std::string>& LauncherTexts()
{
    static const std::map<uint32_t, std::string> s_texts = {
        {47, "Quarrydeep Vigil Launcher"}, {50, "This is the first version."}, {40044, "Expansion"},
        {53080, "Play"},  {53081, "Unused"},   {53082, "Toolset"}, {53083, "DM Client"}, {53084, "Readme"},
        {53085, "Options"}, {53086, "Update"}, {53087, "Exit"},     {63838, "Missing file"},
        {63840, "Version"}, {67642, "The file %s is missing."}};
    return s_texts;
}

// A talk table of every reference up to the launcher's highest, made once per test program.
inline const std::string& LauncherTalkTable()
{
    static const std::string s_table = BuildNumberedTalkTable(67643, LauncherTexts());
    return s_table;
}

// Bitmap bytes of a picture in one colour.
inline std::string BitmapBytes(int a_nWidth, int a_nHeight, QColor a_colour)
{
    QImage l_image(a_nWidth, a_nHeight, QImage::Format_RGB32);
    l_image.fill(a_colour);
    QByteArray l_bytes;
    QBuffer l_buffer(&l_bytes);
    l_buffer.open(QIODevice::WriteOnly);
    l_image.save(&l_buffer, "BMP");
    return std::string(l_bytes.constData(), static_cast<size_t>(l_bytes.size()));
}

class LauncherInstall {
public:
    static constexpr const char* kFakePrograms[] = {"qdboot", "qdclient", "qdsetup", "qdforge", "qdpatcher"};

    LauncherInstall()
        : m_config("XDG_CONFIG_HOME", m_install.Path("config")), m_runtime("XDG_RUNTIME_DIR", m_install.Root())
    {
        EXPECT_TRUE(m_install.MakeDir("override"));
        EXPECT_TRUE(m_install.MakeDir("data"));
        EXPECT_TRUE(m_install.MakeDir("docs"));
        BifWriter l_bif;
        const uint32_t l_nBackground = l_bif.Add(1, BitmapBytes(600, 560, QColor(10, 60, 10)));
        const uint32_t l_nPressed = l_bif.Add(1, BitmapBytes(174, 44, QColor(200, 40, 40)));
        const uint32_t l_nHover = l_bif.Add(1, BitmapBytes(174, 44, QColor(40, 40, 200)));
        const uint32_t l_nPressed2 = l_bif.Add(1, BitmapBytes(174, 44, QColor(200, 120, 40)));
        const uint32_t l_nHover2 = l_bif.Add(1, BitmapBytes(174, 44, QColor(40, 160, 200)));
        const std::string l_sBif = l_bif.Build();
        EXPECT_TRUE(m_install.WriteFile("data/launcher.bif", l_sBif));
        KeyWriter l_key;
        const uint32_t l_nArchive = l_key.AddBif("data\\launcher.bif", static_cast<uint32_t>(l_sBif.size()));
        l_key.AddKey("qdl_bg", 1, l_nArchive, l_nBackground);
        l_key.AddKey("qdlbut1c", 1, l_nArchive, l_nPressed);
        l_key.AddKey("qdlbut1h", 1, l_nArchive, l_nHover);
        l_key.AddKey("qdlbut2c", 1, l_nArchive, l_nPressed2);
        l_key.AddKey("qdlbut2h", 1, l_nArchive, l_nHover2);
        EXPECT_TRUE(m_install.WriteFile("chitin.key", l_key.Build()));
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", LauncherTalkTable()));
        for (const char* l_pProgram : kFakePrograms) {
            AddFakeProgram(l_pProgram);
        }
    }

    const TempInstall& Install() const { return m_install; }
    std::string Root() const { return m_install.Root(); }
    std::string ProgramPath() const { return m_install.Path("qdv"); }
    std::string LockPath() const { return m_install.Path("quarrydeep"); }

    void AddFakeProgram(const std::string& a_sName) const
    {
        const std::string l_sRecord = m_install.Path("starts.txt");
        EXPECT_TRUE(m_install.WriteFile(a_sName, "#!/bin/sh\necho \"$$ $0 $*\" >> '" + l_sRecord + "'\n"));
        ::chmod(m_install.Path(a_sName).c_str(), 0755);
    }
    void Remove(const std::string& a_sName) const { ::unlink(m_install.Path(a_sName).c_str()); }
    void SetFirstRun(bool a_bFirstRun) const
    {
        EXPECT_TRUE(m_install.WriteFile("qdv.ini", std::string("[Config]\nFirstRun=") + (a_bFirstRun ? "1" : "0") + "\n"));
    }

    // The programs started so far, "<path> <arguments>" in the order they were started (by their
    // process ids), waiting up to ten seconds for a_nCount of them.
    std::vector<std::string> Starts(size_t a_nCount) const
    {
        std::vector<std::pair<long, std::string>> l_lines;
        for (int i = 0; i < 1000; ++i) {
            l_lines.clear();
            std::istringstream l_in(m_install.ReadFile("starts.txt"));
            std::string l_sLine;
            while (std::getline(l_in, l_sLine)) {
                const size_t l_nSpace = l_sLine.find(' ');
                l_lines.emplace_back(std::stol(l_sLine.substr(0, l_nSpace)), l_sLine.substr(l_nSpace + 1));
            }
            if (l_lines.size() >= a_nCount) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::sort(l_lines.begin(), l_lines.end());
        std::vector<std::string> l_starts;
        for (auto& l_line : l_lines) {
            // Trailing blank of a start without arguments.
            while (!l_line.second.empty() && l_line.second.back() == ' ') {
                l_line.second.pop_back();
            }
            l_starts.push_back(l_line.second);
        }
        return l_starts;
    }

private:
    TempInstall m_install;
    ScopedEnvironment m_config;
    ScopedEnvironment m_runtime;
};

// The launcher's window in a test: the offscreen application, a scripted prompter, the null sound
// device, the installation's lock, and the working folder put back afterwards.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        char l_aFolder[4096];
        m_sWorkingFolder = ::getcwd(l_aFolder, sizeof(l_aFolder)) != nullptr ? l_aFolder : "/";
        m_pInstall = std::make_unique<LauncherInstall>();
    }
    void TearDown() override
    {
        m_pForm.reset();
        m_lock.Close();
        m_pInstall.reset();
        EXPECT_EQ(::chdir(m_sWorkingFolder.c_str()), 0);
        launcher::SetApplicationTitle(QString());
        // The talk table's language chose the program's code page.
        forms::SetFontCharsetForLanguage(0);
    }

    launcher::TfrmQDVLauncher& Start(const QStringList& a_arguments = {})
    {
        EXPECT_TRUE(m_lock.Open(m_pInstall->LockPath(), 0));
        EXPECT_TRUE(m_lock.IsLocked());
        launcher::LauncherSetup l_setup;
        l_setup.sProgramPath = m_pInstall->ProgramPath();
        l_setup.arguments = QStringList{QString::fromStdString(m_pInstall->ProgramPath())} + a_arguments;
        l_setup.pLock = &m_lock;
        l_setup.pSoundDevice = qdv::sound::CreateNullSoundDevice();
        m_pForm = std::make_unique<launcher::TfrmQDVLauncher>(std::move(l_setup));
        return *m_pForm;
    }

    // Whether another program could take the "quarrydeep" lock now.
    bool LockIsFree() const
    {
        qdv::instance::FileLock l_other;
        return l_other.Open(m_pInstall->LockPath(), 0) && l_other.IsLocked();
    }

    ScriptedPrompter m_prompter;
    std::unique_ptr<LauncherInstall> m_pInstall;
    qdv::instance::FileLock m_lock;
    std::unique_ptr<launcher::TfrmQDVLauncher> m_pForm;
    std::string m_sWorkingFolder;
};

}  // namespace qdv::test
