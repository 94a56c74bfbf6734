// A window of the archive editor on the offscreen platform, with a scripted prompter, its
// settings in a folder of the test's own and helpers that write fixture files there.
#pragma once

#include "pakwright/frame.h"
#include "tavbase/erffile.h"
#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace pakwright_test {

namespace fs = std::filesystem;

// Base of the window tests. It owns the folder, the prompter and the window. Start is left to the
// test, so that files, settings and answers can be prepared first. Helpers that read the window
// need a Start before them.
class PakwrightWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        qdv::test::EnsureQtApplication();
        // Process id, suite and test name keep tests that run side by side apart. A folder left by
        // an earlier process with the same id is cleared next.
        m_folder = fs::temp_directory_path() /
                   ("pw_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_setup.sIniPath = Path("pakwright.ini");
    }
    void TearDown() override
    {
        // The window goes first, since it still writes its settings into the folder that the next
        // line deletes.
        m_pFrame.reset();
        fs::remove_all(m_folder);
    }

    qdv::pakwright::TfrmFrame& Start(const QStringList& a_arguments = {})
    {
        m_setup.arguments = a_arguments;
        // The new window is built before the assignment destroys the old one. A test that wants
        // the old settings stored first must reset m_pFrame itself.
        m_pFrame = std::make_unique<qdv::pakwright::TfrmFrame>(m_setup);
        return *m_pFrame;
    }
    std::string Path(const std::string& a_sRelative) const { return (m_folder / a_sRelative).string(); }
    QString QPath(const std::string& a_sRelative) const { return QString::fromStdString(Path(a_sRelative)); }
    std::string Put(const std::string& a_sRelative, const std::string& a_sBytes)
    {
        const fs::path l_path = m_folder / a_sRelative;
        fs::create_directories(l_path.parent_path());
        // Replaces an existing file. The temporary stream closes at the end of the statement, so
        // the bytes are on disk when the path is returned.
        std::ofstream(l_path, std::ios::binary) << a_sBytes;
        return l_path.string();
    }
    static std::string Read(const std::string& a_sPath)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream l_in(a_sPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    }
    // An archive of three resources: armour (uti), notes (txt), table (2da).
    std::string PutArchive(const std::string& a_sRelative, const std::string& a_sType = "HAK ",
                           const std::string& a_sVersion = "V1.0")
    {
        qdv::test::ErfWriter l_writer(a_sType, a_sVersion);
        l_writer.Add("armour", 2025, "armour bytes");
        l_writer.Add("notes", 10, "some notes");
        l_writer.Add("table", 2017, "2DA V2.0");
        return Put(a_sRelative, l_writer.Build());
    }
    // The archive that the file at the path holds.
    static std::unique_ptr<TERFFile> Load(const std::string& a_sPath)
    {
        auto l_pFile = std::make_unique<TERFFile>();
        // ASSERT cannot be used in a function that returns a value, so after a failed read the
        // test goes on with the object as it is.
        EXPECT_TRUE(l_pFile->ReadFromFile(a_sPath)) << a_sPath << ": " << l_pFile->GetReadError();
        return l_pFile;
    }
    // The names of the list's rows, top to bottom.
    QStringList RowNames() const
    {
        QStringList l_names;
        QTreeWidget* l_pList = m_pFrame->ResourceList();
        for (int i = 0; i < l_pList->topLevelItemCount(); ++i) {
            l_names.push_back(l_pList->topLevelItem(i)->text(0));
        }
        return l_names;
    }
    void Select(const QStringList& a_names)
    {
        QTreeWidget* l_pList = m_pFrame->ResourceList();
        for (int i = 0; i < l_pList->topLevelItemCount(); ++i) {
            // Sets every row, so a row not named loses its selection and an empty list clears it
            // all.
            l_pList->topLevelItem(i)->setSelected(a_names.contains(l_pList->topLevelItem(i)->text(0)));
        }
    }

    fs::path m_folder;
    qdv::pakwright::TFrameSetup m_setup;
    qdv::test::ScriptedPrompter m_prompter;
    // Declared last and so destroyed first, before the setup and the prompter.
    std::unique_ptr<qdv::pakwright::TfrmFrame> m_pFrame;
};

}  // namespace pakwright_test
