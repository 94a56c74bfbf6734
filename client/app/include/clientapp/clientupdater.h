// Starting the updater when the online service reports a newer client build. The updater lives
// beside the client's own program file ("qdpatcher" in the folder of /proc/self/exe) and is
// started with an argument vector, never through a shell; once it runs, the client ends.
#pragma once

#include <cstdint>
#include <string>

#include "tavbase/tavstring.h"

namespace qdv::client {

// Whether a reported latest-build text names a later build than the client's own; both read as
// 32-bit decimal numbers whatever the process locale, an empty report is never newer.
bool IsNewerBuild(const CTavString& a_sReported, const CTavString& a_sOwn);

// The updater's path: the override when one is set, else "qdpatcher" beside the running program
// ("" when the program's own path cannot be read).
std::string UpdaterProgramPath();
// Tests point the start at a stub of their own; an empty path goes back to the real one.
void SetUpdaterProgramPath(const std::string& a_sPath);

// Starts the updater with "-internal" ("-internaldmc" for a game master's client) and, when it
// started, posts the quit request. Whether it started.
bool StartUpdater(int32_t a_bDungeonMaster);

}  // namespace qdv::client
