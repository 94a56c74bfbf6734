// Module-wide passes: which file each area's callback gets and in what order, which areas are
// written, stopping, names in any case, and every failure named in the answer with the area's
// files left as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/safewrite.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/toolsetfixture.h"

namespace gitpasses_test {

// What the callback saw and what it is told to do.
struct Recorder {
    struct Call {
        std::string m_sArea;
        TGITFile* m_pFile;
        size_t m_nWaypoints;
    };
    std::vector<Call> m_calls;
    QStringList* m_pExpectedList = nullptr;
    bool m_bListPassedThrough = true;
    bool m_bChange = false;
    bool m_bStopAtFirst = false;
    std::string m_sThrowFor;

    static bool Callback(void* a_pUserData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop)
    {
        auto* l_pSelf = static_cast<Recorder*>(a_pUserData);
        const std::string l_sArea = a_pFile->GetAreaResRef().GetResRefStr().CStr();
        l_pSelf->m_calls.push_back({l_sArea, a_pFile, a_pFile->Waypoints.size()});
        l_pSelf->m_bListPassedThrough = l_pSelf->m_bListPassedThrough && a_pList == l_pSelf->m_pExpectedList;
        const bool l_bThrow = !l_pSelf->m_sThrowFor.empty() && l_sArea == l_pSelf->m_sThrowFor;
        if (l_pSelf->m_bChange || l_bThrow) {
            a_pFile->Waypoints.push_back(std::make_unique<TQDWaypointInstance>(nullptr, nullptr));
            a_pFile->Waypoints.back()->Tag = CTavString("added");
        }
        if (l_bThrow) {
            throw std::runtime_error("callback failed");
        }
        if (l_pSelf->m_bStopAtFirst) {
            *r_pStop = true;
        }
        return l_pSelf->m_bChange;
    }
    std::vector<std::string> Areas() const
    {
        std::vector<std::string> l_areas;
        for (const Call& r_call : m_calls) {
            l_areas.push_back(r_call.m_sArea);
        }
        return l_areas;
    }
};

// Three areas in the work folder, each with one waypoint; "beta" is open in the area view.
class ProcessGitFiles : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        for (const char* l_pArea : {"alpha", "beta", "gamma"}) {
            WriteArea(std::string(l_pArea) + ".are");
        }
        RescanWorkFolder();
        m_pFrame = std::make_unique<TfrmFrame>();
    }
    void TearDown() override
    {
        m_pFrame.reset();
        m_pArea.reset();
        ToolsetFixture::TearDown();
    }

    std::string WorkPath(const std::string& a_sName) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sName);
    }
    void WriteArea(const std::string& a_sFile)
    {
        TGITFile l_file;
        l_file.Waypoints.push_back(std::make_unique<TQDWaypointInstance>(nullptr, nullptr));
        l_file.Waypoints.back()->Tag = CTavString("first");
        l_file.Waypoints.back()->Comment = CTavString("a comment");
        ASSERT_TRUE(l_file.Save(CTavString(WorkPath(a_sFile).c_str())));
    }
    std::string Bytes(const std::string& a_sName) const { return ReadWorkFile(a_sName); }
    size_t WaypointsOnDisk(const char* a_pArea)
    {
        RescanWorkFolder();
        TGITFile l_file;
        l_file.Load(CResRef(a_pArea));
        return l_file.Waypoints.size();
    }
    // Opens the area in the main window's view, its live file read from the work folder.
    void OpenArea(const char* a_pArea)
    {
        m_pArea = std::make_unique<TArea>(nullptr, 2, 2, nullptr);
        m_pArea->ResRef = CResRef(a_pArea);
        m_live.Load(CResRef(a_pArea));
        m_view.Area = m_pArea.get();
        m_view.GitFile = &m_live;
        m_pFrame->AreaView = &m_view;
    }

    std::unique_ptr<TfrmFrame> m_pFrame;
    std::unique_ptr<TArea> m_pArea;
    // The area view is a window: the application comes before it.
    struct ApplicationFirst {
        ApplicationFirst() { qdv::test::EnsureToolsetApplication(); }
    } m_applicationFirst;
    TfrmViewerArea m_view;
    TGITFile m_live;
    Recorder m_recorder;
    QStringList m_list;
};

TEST_F(ProcessGitFiles, ScratchLoadsAndTheLiveFileInListingOrder)
{
    OpenArea("beta");
    m_recorder.m_pExpectedList = &m_list;
    const QStringList l_failed = TGITFile::ProcessGitFiles(0, &m_list, false, &Recorder::Callback, &m_recorder);
    EXPECT_TRUE(l_failed.isEmpty());
    ASSERT_EQ(m_recorder.Areas(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_NE(m_recorder.m_calls[0].m_pFile, &m_live);
    EXPECT_EQ(m_recorder.m_calls[1].m_pFile, &m_live);
    EXPECT_NE(m_recorder.m_calls[2].m_pFile, &m_live);
    // Each scratch load holds its own area's objects only: the file is cleared between areas.
    EXPECT_EQ(m_recorder.m_calls[0].m_nWaypoints, 1u);
    EXPECT_EQ(m_recorder.m_calls[2].m_nWaypoints, 1u);
    EXPECT_TRUE(m_recorder.m_bListPassedThrough);
}

TEST_F(ProcessGitFiles, ChangedAreasAreWrittenByTheSaveRule)
{
    // Without save only the open area is written; with it every changed area is.
    for (const bool l_bSave : {false, true}) {
        SCOPED_TRACE(l_bSave ? "save" : "no save");
        for (const char* l_pArea : {"alpha", "beta", "gamma"}) {
            WriteArea(std::string(l_pArea) + ".are");
        }
        RescanWorkFolder();
        OpenArea("beta");
        m_recorder = Recorder();
        m_recorder.m_bChange = true;
        const QStringList l_failed = TGITFile::ProcessGitFiles(0, nullptr, l_bSave, &Recorder::Callback, &m_recorder);
        EXPECT_TRUE(l_failed.isEmpty());
        EXPECT_EQ(WaypointsOnDisk("alpha"), l_bSave ? 2u : 1u);
        EXPECT_EQ(WaypointsOnDisk("beta"), 2u);
        EXPECT_EQ(WaypointsOnDisk("gamma"), l_bSave ? 2u : 1u);
    }
}

TEST_F(ProcessGitFiles, StopEndsThePassAfterTheAreaThatSetIt)
{
    m_recorder.m_bChange = true;
    m_recorder.m_bStopAtFirst = true;
    const QStringList l_failed = TGITFile::ProcessGitFiles(0, nullptr, true, &Recorder::Callback, &m_recorder);
    EXPECT_TRUE(l_failed.isEmpty());
    EXPECT_EQ(m_recorder.Areas(), std::vector<std::string>{"alpha"});
    EXPECT_EQ(WaypointsOnDisk("alpha"), 2u);
    EXPECT_EQ(WaypointsOnDisk("beta"), 1u);
}

TEST_F(ProcessGitFiles, AnUpperCaseFileNameIsTheOpenArea)
{
    std::filesystem::rename(WorkPath("beta.git"), WorkPath("YARD.GIT"));
    std::filesystem::rename(WorkPath("beta.gic"), WorkPath("YARD.GIC"));
    RescanWorkFolder();
    OpenArea("yard");
    ASSERT_EQ(m_live.Waypoints.size(), 1u);
    m_recorder.m_bChange = true;
    const QStringList l_failed = TGITFile::ProcessGitFiles(0, nullptr, false, &Recorder::Callback, &m_recorder);
    EXPECT_TRUE(l_failed.isEmpty());
    // The listing sorts by bytes: the upper-case name comes first.
    ASSERT_EQ(m_recorder.Areas(), (std::vector<std::string>{"yard", "alpha", "gamma"}));
    EXPECT_EQ(m_recorder.m_calls[0].m_pFile, &m_live);
    // Written over the file that is there, not beside it.
    EXPECT_FALSE(WorkFileExists("yard.git"));
    EXPECT_EQ(WaypointsOnDisk("yard"), 2u);
}

TEST_F(ProcessGitFiles, AnAreaWhoseCallbackThrowsKeepsItsFilesAndIsNamed)
{
    OpenArea("beta");
    const std::string l_sGit = Bytes("alpha.git");
    const std::string l_sGic = Bytes("alpha.gic");
    m_recorder.m_sThrowFor = "alpha";
    const QStringList l_failed = TGITFile::ProcessGitFiles(0, nullptr, true, &Recorder::Callback, &m_recorder);
    EXPECT_EQ(l_failed, QStringList{QStringLiteral("alpha")});
    EXPECT_EQ(m_recorder.Areas(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_TRUE(Bytes("alpha.git") == l_sGit);
    EXPECT_TRUE(Bytes("alpha.gic") == l_sGic);

    // The same through the live file: the open area's files stay too.
    const std::string l_sOpenGit = Bytes("beta.git");
    m_recorder = Recorder();
    m_recorder.m_sThrowFor = "beta";
    EXPECT_EQ(TGITFile::ProcessGitFiles(0, nullptr, true, &Recorder::Callback, &m_recorder),
              QStringList{QStringLiteral("beta")});
    EXPECT_TRUE(Bytes("beta.git") == l_sOpenGit);
}

TEST_F(ProcessGitFiles, FailedSavesAreNamedAndLeaveTheFilesAsTheyWere)
{
    OpenArea("beta");
    std::vector<std::string> l_before;
    for (const char* l_pFile : {"alpha.git", "alpha.gic", "beta.git", "beta.gic", "gamma.git", "gamma.gic"}) {
        l_before.push_back(Bytes(l_pFile));
    }
    m_recorder.m_bChange = true;
    {
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        EXPECT_EQ(TGITFile::ProcessGitFiles(0, nullptr, true, &Recorder::Callback, &m_recorder),
                  (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    }
    size_t i = 0;
    for (const char* l_pFile : {"alpha.git", "alpha.gic", "beta.git", "beta.gic", "gamma.git", "gamma.gic"}) {
        EXPECT_TRUE(Bytes(l_pFile) == l_before[i++]) << l_pFile;
    }

    // Half a save: the instance file written, its comments blocked by a folder of their name. The
    // written instance file is put back.
    std::filesystem::remove(WorkPath("gamma.gic"));
    std::filesystem::create_directory(WorkPath("gamma.gic"));
    m_recorder = Recorder();
    m_recorder.m_bChange = true;
    EXPECT_EQ(TGITFile::ProcessGitFiles(0, nullptr, true, &Recorder::Callback, &m_recorder),
              QStringList{QStringLiteral("gamma")});
    EXPECT_TRUE(Bytes("gamma.git") == l_before[4]);
}

TEST_F(ProcessGitFiles, AnUnreadableInstanceFileIsNamedNotEmptied)
{
    ASSERT_TRUE(WriteWorkFile("alpha.git", "not an instance file"));
    // A name past sixteen characters is no resource name: it must not stand for the area whose
    // name is its first sixteen.
    WriteArea("abcdefghijklmnop.are");
    ASSERT_TRUE(WriteWorkFile("abcdefghijklmnopq.git", "another area"));
    m_recorder.m_bChange = true;
    EXPECT_EQ(TGITFile::ProcessGitFiles(0, nullptr, true, &Recorder::Callback, &m_recorder),
              (QStringList{QStringLiteral("abcdefghijklmnopq"), QStringLiteral("alpha")}));
    EXPECT_EQ(m_recorder.Areas(), (std::vector<std::string>{"abcdefghijklmnop", "beta", "gamma"}));
    EXPECT_EQ(ReadWorkFile("alpha.git"), "not an instance file");
    EXPECT_EQ(ReadWorkFile("abcdefghijklmnopq.git"), "another area");
}

TEST_F(ProcessGitFiles, OneAreaByName)
{
    OpenArea("beta");
    m_recorder.m_bChange = true;
    // A scratch area is written only with save; the open one whenever it changed.
    EXPECT_TRUE(TGITFile::ProcessGitFile(CResRef("alpha"), 0, nullptr, false, &Recorder::Callback, &m_recorder));
    EXPECT_EQ(WaypointsOnDisk("alpha"), 1u);
    EXPECT_TRUE(TGITFile::ProcessGitFile(CResRef("alpha"), 0, nullptr, true, &Recorder::Callback, &m_recorder));
    EXPECT_EQ(WaypointsOnDisk("alpha"), 2u);
    EXPECT_TRUE(TGITFile::ProcessGitFile(CResRef("beta"), 0, nullptr, false, &Recorder::Callback, &m_recorder));
    EXPECT_EQ(m_recorder.m_calls.back().m_pFile, &m_live);
    EXPECT_EQ(WaypointsOnDisk("beta"), 2u);

    // A missing area reaches the callback as an empty file; a throwing callback answers false.
    m_recorder = Recorder();
    EXPECT_TRUE(TGITFile::ProcessGitFile(CResRef("nowhere"), 0, nullptr, true, &Recorder::Callback, &m_recorder));
    ASSERT_EQ(m_recorder.m_calls.size(), 1u);
    EXPECT_EQ(m_recorder.m_calls[0].m_nWaypoints, 0u);
    const std::string l_sGit = Bytes("gamma.git");
    m_recorder.m_sThrowFor = "gamma";
    EXPECT_FALSE(TGITFile::ProcessGitFile(CResRef("gamma"), 0, nullptr, true, &Recorder::Callback, &m_recorder));
    EXPECT_TRUE(Bytes("gamma.git") == l_sGit);
}

}  // namespace gitpasses_test
