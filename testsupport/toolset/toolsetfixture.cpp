/*
 * Gives tests a Qt application that needs no display and an engine environment with a module in a
 * work folder. SetUp points the engine's globals at the fixture's own objects, and TearDown takes
 * them down in reverse order. The file helpers work in the same folder, and writing also refreshes
 * the resource manager's view of it.
 */
#include "testsupport/toolsetfixture.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

#include "tavbase/tavdebug.h"

namespace qdv::test {

void EnsureToolsetApplication()
{
    if (QApplication::instance() != nullptr) {
        return;
    }
    // Loading the preferences binds the editor to one processor; a test program is never bound.
    TQDTOptions::SetProcessorAffinity({[](uint64_t& r_nMask) {
                                           r_nMask = ~uint64_t{0};
                                           return true;
                                       },
                                       [](uint32_t) { return true; }});
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to these, so they must live as long as it does. The platform
    // variable is set first because Qt reads it during construction; the 0 keeps a value already
    // in the environment.
    static int s_nArgc = 1;
    static char s_aName[] = "qdtoolset_tests";
    static char* s_aArgv[] = {s_aName, nullptr};
    // Lives until the test program ends: Qt allows one application object per process.
    static QApplication* s_pApplication = new QApplication(s_nArgc, s_aArgv);
    (void)s_pApplication;
}

void ToolsetFixture::SetUp()
{
    EnsureToolsetApplication();
    g_pTavBase = &m_base;
    m_base.LoadAliases("qdv.ini");
    m_base.m_pDebug->OpenLogFiles("test", 10000000);
    // The shift needs 64 bits: 8 << 30 is 8 GiB, too large for a 32-bit int.
    m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
    g_pTavResMan = m_pResMan.get();
    g_pQDTOptions = &m_options;
    ASSERT_TRUE(m_install.MakeDir(kWorkFolder));
    m_pModule = std::make_unique<TModule>();
    ASSERT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0"));
}

void ToolsetFixture::TearDown()
{
    // The module goes first, while the globals it was created under are still set.
    m_pModule.reset();
    g_pQDTOptions = nullptr;
    m_pResMan.reset();
    g_pTavResMan = nullptr;
    m_base.m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;
}

bool ToolsetFixture::WriteWorkFile(std::string_view a_sFileName, std::string_view a_sContent)
{
    const bool l_bWritten = m_install.WriteFile(std::string(kWorkFolder) + "/" + std::string(a_sFileName), a_sContent);
    // Runs even after a failed write; the result tells only about the write.
    RescanWorkFolder();
    return l_bWritten;
}

std::string ToolsetFixture::ReadWorkFile(std::string_view a_sFileName) const
{
    return m_install.ReadFile(std::string(kWorkFolder) + "/" + std::string(a_sFileName));
}

bool ToolsetFixture::WorkFileExists(std::string_view a_sFileName) const
{
    return m_install.Exists(std::string(kWorkFolder) + "/" + std::string(a_sFileName));
}

void ToolsetFixture::RescanWorkFolder()
{
    m_pResMan->UpdateResourceDirectory(kWorkFolderDirectory);
}

}  // namespace qdv::test
