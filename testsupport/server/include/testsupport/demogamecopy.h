// A copy of the demo installation that the editor edits and the game's module loader then loads, in
// the test's own process: the installation copied into a temporary folder with its "currentgame",
// the base library pointed at its aliases (with log files of the caller's name) and a resource
// manager of its own, and the game of InProcessGame. The editor's host tests open a module of it,
// change it through the real sheets and save it; the game then reads what they wrote on fresh
// resources, as a later run of the game would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class DemoGameCopy {
public:
    DemoGameCopy() = default;
    ~DemoGameCopy();
    DemoGameCopy(const DemoGameCopy&) = delete;
    DemoGameCopy& operator=(const DemoGameCopy&) = delete;

    // Copies the demo installation built at a_sDemoInstall and sets the globals up on the copy.
    void Open(const std::string& a_sDemoInstall, const char* a_pLogName);
    // A resource manager of its own in place of the one there was: nothing the editor read stays.
    void FreshResources();
    // Fresh resources, then the game's module loader on modules/<name>.mod: the loader's result.
    int32_t LoadInGame(const std::string& a_sName = "demo");
    // The game stopped, the resource manager and the base library's globals taken away; again by the
    // destructor when the caller did not.
    void Close();

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    InProcessGame m_game;

private:
    bool m_bOpen = false;
};

}  // namespace qdv::test
