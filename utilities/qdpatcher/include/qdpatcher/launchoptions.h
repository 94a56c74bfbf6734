// The updater's mode flags from its command line and its hold on the game's and the module editor's
// single-instance locks.
//
// Three programs start the updater: the launcher with "-launch"; the game client with the switch
// alone as the whole command line ("-internal", "-internaldmc"), which therefore arrives as
// argument zero; the self-update stub with a result word ("success", "failure1".."failure3") and
// possibly "-launch" or "-auto".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/instance.h"

namespace qdv::patcher {

inline constexpr const char* kGameLockName = "quarrydeep";
inline constexpr const char* kEditorLockName = "AmbervaleToolsetMutex";

struct LaunchOptions {
    bool bRelaunchLauncher = false;  // start qdv when the dialog closes
    bool bAutoStart = false;         // run at once, start the game after a successful run
    int nClientKind = 0;             // 0 none, 2 game client, 3 game-master client
    bool bInternalStart = false;     // started by the game client: the locks come later
    int nSelfUpdateMessage = 0;      // 0 or 2071-2074
    bool bGameRunning = false;
    bool bEditorRunning = false;
    // The updater's own handles of the two locks: open (and locked unless the flag above says the
    // program runs) or empty.
    std::unique_ptr<qdv::instance::FileLock> pGameLock;
    std::unique_ptr<qdv::instance::FileLock> pEditorLock;
};

// The one record of the process.
LaunchOptions& GetLaunchOptions();

// Fills the mode flags from the argument vector (argument zero first), as the start-up reads them;
// takes no lock.
void ReadCommandLine(const std::vector<std::string>& a_arguments, LaunchOptions& r_options);

// Opens one named lock and tries it without waiting. Answers whether another process holds it
// (the named mutex "already existed"); r_pLock is empty when the lock file cannot be opened.
bool TakeNamedLock(const std::string& a_sName, std::unique_ptr<qdv::instance::FileLock>& r_pLock);

// The start-up's lock step: unless internal start is set, both locks, setting the running flags.
void TakeStartupLocks(LaunchOptions& r_options);

// Releases and closes the handles still held.
void ReleaseLocks(LaunchOptions& r_options);

}  // namespace qdv::patcher
