/*
 * Copies an installation into a temporary folder and points the global base library and resource
 * manager at objects of its own until Close clears both; LoadInGame swaps in a new resource
 * manager first.
 */
#include "testsupport/demogamecopy.h"

#include <filesystem>

#include "tavbase/tavdebug.h"

namespace qdv::test {

namespace {
// The demo's rules and module, read whole by the editor and by the game.
constexpr int64_t kResourceBytes = int64_t{8} << 30;
}  // namespace

DemoGameCopy::~DemoGameCopy()
{
    Close();
}

void DemoGameCopy::Open(const std::string& a_sDemoInstall, const char* a_pLogName)
{
    namespace fs = std::filesystem;
    fs::copy(a_sDemoInstall, m_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(m_install.Path("currentgame"));
    g_pTavBase = &m_base;
    m_base.LoadAliases("qdv.ini");
    m_base.m_pDebug->OpenLogFiles(a_pLogName, 100000000);
    m_bOpen = true;
    FreshResources();
}

void DemoGameCopy::FreshResources()
{
    // Destroys the old manager before the new one is built, so two never exist together.
    m_pResMan.reset();
    m_pResMan = std::make_unique<CTavResMan>(kResourceBytes);
    g_pTavResMan = m_pResMan.get();
}

int32_t DemoGameCopy::LoadInGame(const std::string& a_sName)
{
    FreshResources();
    return m_game.LoadModule(m_install, a_sName);
}

void DemoGameCopy::Close()
{
    if (!m_bOpen) {
        return;
    }
    m_bOpen = false;
    // The game stops first, while the resource manager and base library it uses still stand.
    m_game.Stop();
    m_pResMan.reset();
    g_pTavResMan = nullptr;
    m_base.m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;
}

}  // namespace qdv::test
